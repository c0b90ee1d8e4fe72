#pragma once
// The persistent-data directory and whole-file operations on it. Nothing here throws: every
// operation reports failure with a text and leaves the old state.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FileResult {
  bool ok = false;
  std::string error;  // empty when ok
  explicit operator bool() const { return ok; }
};

template <class T>
struct Result {
  std::optional<T> value;  // set when ok
  std::string error;       // empty when ok
  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
};

class Application {
 public:
  // $TOVRIN_DATA_DIR if set, else $XDG_DATA_HOME/tovrin, else $HOME/.local/share/tovrin
  // (else "tovrin" in the working folder). Read on each call; no separator at the end.
  static std::string persistentDataPath();
  // Overrides the folder; an empty text goes back to the environment.
  static void SetPersistentDataPath(std::string path);
};

class FileIO {
 public:
  // Creates the folder with its missing parents; an existing folder is fine.
  static FileResult CreateDirectory(const std::string& path);
  // A file (anything but a folder) exists at path.
  static bool Exists(const std::string& path);
  static bool DirectoryExists(const std::string& path);

  // Reads take only regular files: a pipe, a device or a socket is refused without waiting on
  // it, and so is a file larger than MaxReadBytes(). A link is followed unless Links::Refuse
  // (save files: a link in the data folder could point anywhere).
  enum class Links { Follow, Refuse };
  static constexpr std::uint64_t kDefaultMaxReadBytes = 64ull * 1024 * 1024;
  // The set limit, else $TOVRIN_MAX_FILE_BYTES when it is a positive whole number, else the
  // default. Read on each call.
  static std::uint64_t MaxReadBytes();
  // 0 goes back to the environment and the default.
  static void SetMaxReadBytes(std::uint64_t bytes);

  // UTF-8 text; a leading UTF-8 byte-order mark is skipped. The bytes are not validated.
  static Result<std::string> ReadAllText(const std::string& path, Links links = Links::Follow);
  static Result<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path, Links links = Links::Follow);

  // What is at path itself; a link is not followed.
  enum class EntryKind { None, Regular, Directory, Link, Other };
  static EntryKind Entry(const std::string& path);
  // Renames whatever is at `from` (a link, a folder) to `to`, only when nothing is at `to`:
  // *taken tells that case from other failures. The bytes move untouched.
  static FileResult MoveNoReplace(const std::string& from, const std::string& to, bool* taken = nullptr);

  // Create or replace atomically: a reader sees the old or the new content, never a mix, and a
  // failed write leaves the old file. The folder must exist. Text is written as given (no BOM).
  static FileResult WriteAllText(const std::string& path, std::string_view text);
  static FileResult WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);

  // A missing file or folder counts as deleted. Delete refuses folders, DeleteDirectory files.
  static FileResult Delete(const std::string& path);
  static FileResult DeleteDirectory(const std::string& path);  // recursive
};

// Outside input (file content, keys, paths) as a report shows it: at most kReportTextLimit
// characters, control characters, invalid UTF-8 and (when quoted) quotes and backslashes
// escaped, so an input can neither flood the log nor forge a line of it. A longer input is cut
// and followed by its whole length: "abc"... (5000 bytes). Every report that quotes input uses
// this.
constexpr std::size_t kReportTextLimit = 120;
std::string ReportText(std::string_view input, bool quoted = true);

// A path as reports name it: relative to the persistent-data folder when below it, else as
// given; escaped and bounded as ReportText does, without quotes.
std::string ShownPath(std::string_view path);

// A relative path that stays below its base: refuses empty names, absolute names, ".."
// segments, backslashes and NUL. "/" separates sub-folders.
bool IsSafeRelativePath(std::string_view name, std::string* why = nullptr);

// base + "/" + relative when relative is safe, else nullopt with the reason in *why.
// Creates nothing.
std::optional<std::string> SafeJoin(std::string_view base, std::string_view relative,
                                    std::string* why = nullptr);

}  // namespace engine
