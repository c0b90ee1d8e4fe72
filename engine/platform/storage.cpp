/*
 * Reads, writes, moves and deletes whole files through POSIX calls and turns their failures into
 * texts. Both kinds of read end in ReadFile, which checks the opened file before taking its bytes,
 * and both kinds of write end in AtomicWrite, which fills a temporary and renames it over the
 * target. Failure builds the error texts and shortens the path through ShownPath, which asks for
 * the persistent-data folder and so takes g_pathMutex. The state shared between calls is that
 * folder override, the read limit and the counter for temporary names. ReportText is the common
 * escaping step for text that goes into reports.
 */
#include "engine/platform/storage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Not recursive, and Failure locks it indirectly through ShownPath: building an error text while
// holding it would deadlock.
std::mutex g_pathMutex;
std::string g_pathOverride;  // guarded by g_pathMutex

// Joins operation, path and reason with colons. With the data folder at "/d", a refused Delete of
// "/d/saves" gives "FileIO.Delete:saves:is a directory". The path is escaped by ShownPath; `why`
// is appended as it is.
std::string Failure(std::string_view op, std::string_view path, std::string_view why) {
  std::string s = "FileIO.";
  s += op;
  s += ':';
  s += ShownPath(path);
  s += ':';
  s += why;
  return s;
}

// Takes the code as an argument because errno can be changed by any later call: read it right
// after the call that failed.
std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// The largest 64-bit value has 20 digits, so 24 bytes always suffice and the conversion result
// needs no check.
std::string Number(unsigned long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A variable that is set but empty counts as unset, so the callers fall through to their next
// choice.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

std::atomic<std::uint64_t> g_maxReadBytes{0};  // 0: the environment, else the default

// Reads the whole file; errno-style failure text in *error. The open does not wait (a pipe
// without writer would block it), and only a regular file is read, so a device or a pipe can
// neither hang the read nor feed it without end.
bool ReadFile(const std::string& path, std::string& out, std::string& error, FileIO::Links links) {
  // O_NOFOLLOW looks at the last path component alone: links among the parent folders are still
  // followed with Links::Refuse.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == FileIO::Links::Refuse ? O_NOFOLLOW : 0));
  if (fd < 0) {
    // ELOOP also means too long a chain of links, so it is worded as a refusal only when refusing
    // was asked for.
    error = errno == ELOOP && links == FileIO::Links::Refuse ? "a symbolic link, not followed" : ErrnoText(errno);
    return false;
  }
  // Closes the descriptor on every way out below, the early returns and the exceptions included.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  // Asks the open descriptor and not the path, so the file examined is the file read even if the
  // path is renamed or replaced meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "is a directory";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return false;
  }
  // Taken once, so both checks and the error text use the same number even if SetMaxReadBytes runs
  // during the read.
  const std::uint64_t limit = FileIO::MaxReadBytes();
  const auto overLimit = [&] {
    error = "over the size limit of " + Number(limit) + " bytes";
    return false;
  };
  // Comes before the reserve below, so an oversized file is refused without allocating memory for
  // it.
  if (static_cast<std::uint64_t>(st.st_size) > limit) return overLimit();
  try {
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // The end is found by read returning 0, not by counting up to st_size. A file that shrinks
      // just ends earlier, and one that reports size 0 but has content is still read.
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        error = ErrnoText(errno);
        return false;
      }
      // The file may grow while it is read.
      if (out.size() + static_cast<std::size_t>(n) > limit) return overLimit();
      // If a later read fails, `out` keeps the part read so far; both callers drop it and return
      // the error alone.
      out.append(buf, static_cast<std::size_t>(n));
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

// write may take fewer bytes than offered: of 10 bytes it may accept 4, then `data` moves on by 4
// and 6 are left. Size 0 succeeds without touching `data`, which may then be null. `err` is set on
// failure only.
bool WriteFully(int fd, const char* data, std::size_t size, int& err) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Together with the process id this keeps the temporaries of parallel writes apart, also when two
// threads write the same target.
std::atomic<unsigned long long> g_tempCounter{0};

// Temporary file in the target's folder, flushed and synced, renamed over the target; then the
// folder is synced so the rename itself survives a crash.
std::string TempPrefix(const fs::path& target) {
  // For "saves/a.txt" this is ".a.txt.tmp.", to which AtomicWrite adds the process id, a dot and
  // the counter. SweepStaleTemporaries reads the id back out of the name, so the two must agree on
  // this layout.
  return std::string(".").append(target.filename().string()).append(".tmp.");
}

// A temporary whose process is gone was cut off by a kill and will never be renamed: removed,
// best effort. Temporaries of live processes (this one included) are left alone.
void SweepStaleTemporaries(const fs::path& target, const fs::path& folder) noexcept {
  // Path and string work can throw. It is swallowed here because the sweep runs after the new
  // content is in place and must not turn that write into a failure.
  try {
    const std::string prefix = TempPrefix(target);
    const pid_t self = ::getpid();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
      const char* first = name.data() + prefix.size();
      const char* last = name.data() + name.size();
      long long pid = 0;
      const auto parsed = std::from_chars(first, last, pid);
      // The id must be followed by a dot: ".a.txt.tmp.1234.0" parses as 1234, while
      // ".a.txt.tmp.1234" is skipped. The end is tested before *parsed.ptr is read. Zero and
      // negative ids are excluded because kill would take them for process groups, and the upper
      // bound keeps the cast to pid_t from changing the number.
      if (parsed.ec != std::errc() || parsed.ptr == last || *parsed.ptr != '.' || pid <= 0 ||
          pid > std::numeric_limits<pid_t>::max() || static_cast<pid_t>(pid) == self)
        continue;
      // Signal 0 sends nothing and just tests for the process. Only ESRCH proves that it is gone;
      // EPERM means it lives under another user, so its file stays.
      if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  } catch (...) {
  }
}

// The target is untouched until the rename, so every failure before it leaves the old file. If the
// target is a symbolic link, the rename replaces the link itself and not the file it points to.
FileResult AtomicWrite(std::string_view op, const std::string& path, const char* data, std::size_t size) {
  FileResult r;
  try {
    if (path.empty()) {
      r.error = Failure(op, path, "empty path");
      return r;
    }
    const fs::path target(path);
    // Refuses a path that ends in a separator, such as "saves/".
    if (!target.has_filename()) {
      r.error = Failure(op, path, "no file name");
      return r;
    }
    // A bare "a.txt" has no parent path; "." gives the temporary and the folder sync a folder to
    // work in.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Placed beside the target because rename cannot cross file systems. For "saves/a.txt",
    // process 1234 and counter 0 this is "saves/.a.txt.tmp.1234.0".
    const std::string temp =
        (folder / (TempPrefix(target) + Number(static_cast<unsigned long long>(::getpid())) +
                   "." + Number(g_tempCounter.fetch_add(1))))
            .string();

    // O_EXCL makes an existing entry of that name, a link included, fail the write instead of
    // being written through.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      r.error = Failure(op, path, ErrnoText(errno));
      return r;
    }
    int err = 0;
    bool good = WriteFully(fd, data, size, err);
    // Must come before the rename: otherwise a crash could leave the target's name on content that
    // had not reached the disk.
    if (good && ::fsync(fd) != 0) {
      err = errno;
      good = false;
    }
    // close runs even after an earlier failure, but its error counts only when nothing failed
    // before, so the first cause is reported. Some file systems report a failed write only here.
    if (::close(fd) != 0 && good) {
      err = errno;
      good = false;
    }
    if (good && ::rename(temp.c_str(), path.c_str()) != 0) {
      err = errno;
      good = false;
    }
    // The cause was saved in `err`, so the unlink may change errno without spoiling the text.
    if (!good) {
      ::unlink(temp.c_str());
      r.error = Failure(op, path, ErrnoText(err));
      return r;
    }
    // Best effort: some file systems cannot sync a folder, and the new content is in place.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
    // Runs only after a successful write and looks only for temporaries of this same target.
    SweepStaleTemporaries(target, folder);
    r.ok = true;
  } catch (const std::exception& e) {
    r.error = Failure(op, path, e.what());
  }
  return r;
}

}  // namespace

std::string Application::persistentDataPath() {
  {
    // The copy to return is made under the lock, so a SetPersistentDataPath on another thread
    // cannot change the text halfway through.
    std::lock_guard lock(g_pathMutex);
    if (!g_pathOverride.empty()) return g_pathOverride;
  }
  if (const char* d = Env("TOVRIN_DATA_DIR")) return d;
  if (const char* x = Env("XDG_DATA_HOME")) return std::string(x) + "/tovrin";
  if (const char* h = Env("HOME")) return std::string(h) + "/.local/share/tovrin";
  return "tovrin";
}

// Moves no files. Besides later persistentDataPath calls it affects error texts, since ShownPath
// shortens paths by the folder set at that moment.
void Application::SetPersistentDataPath(std::string path) {
  std::lock_guard lock(g_pathMutex);
  g_pathOverride = std::move(path);
}

FileResult FileIO::CreateDirectory(const std::string& path) {
  FileResult r;
  try {
    if (path.empty()) {
      r.error = Failure("CreateDirectory", path, "empty path");
      return r;
    }
    std::error_code ec;
    // The return value is ignored because false also means that the folder already existed; `ec`
    // and the check below decide.
    fs::create_directories(path, ec);
    if (ec) {
      r.error = Failure("CreateDirectory", path, ec.message());
      return r;
    }
    if (!fs::is_directory(path, ec)) {
      r.error = Failure("CreateDirectory", path, "not a directory");
      return r;
    }
    r.ok = true;
  } catch (const std::exception& e) {
    r.error = Failure("CreateDirectory", path, e.what());
  }
  return r;
}

// stat follows links, so a link to a file counts as that file and a dangling link as nothing.
// Entry does see the link itself.
bool FileIO::Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FileIO::DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::uint64_t FileIO::MaxReadBytes() {
  if (const std::uint64_t set = g_maxReadBytes.load()) return set;
  if (const char* env = Env("TOVRIN_MAX_FILE_BYTES")) {
    std::uint64_t v = 0;
    const char* last = env + std::char_traits<char>::length(env);
    // The whole text must be a number: "1048576" is taken, while "64M", "-5", "0" or a value
    // beyond 64 bits falls back to the default.
    const auto parsed = std::from_chars(env, last, v);
    if (parsed.ec == std::errc() && parsed.ptr == last && v > 0) return v;
  }
  return kDefaultMaxReadBytes;
}

void FileIO::SetMaxReadBytes(std::uint64_t bytes) { g_maxReadBytes.store(bytes); }

Result<std::string> FileIO::ReadAllText(const std::string& path, Links links) {
  Result<std::string> r;
  std::string text, error;
  if (!ReadFile(path, text, error, links)) {
    r.error = Failure("ReadAllText", path, error);
    return r;
  }
  // The casts matter where char is signed: the byte 0xEF would otherwise compare as a negative
  // number. One mark is removed; it still counted towards the size limit in ReadFile.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.erase(0, 3);
  r.value = std::move(text);
  return r;
}

Result<std::vector<std::uint8_t>> FileIO::ReadAllBytes(const std::string& path, Links links) {
  Result<std::vector<std::uint8_t>> r;
  std::string data, error;
  if (!ReadFile(path, data, error, links)) {
    r.error = Failure("ReadAllBytes", path, error);
    return r;
  }
  try {
    // The bytes are held twice during this copy. If the allocation fails, `value` stays empty and
    // the result reads as failed.
    r.value.emplace(data.begin(), data.end());
  } catch (const std::exception& e) {
    r.error = Failure("ReadAllBytes", path, e.what());
  }
  return r;
}

// None also covers a path that lstat could not examine, for example for lack of permission.
FileIO::EntryKind FileIO::Entry(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return EntryKind::None;
  if (S_ISREG(st.st_mode)) return EntryKind::Regular;
  if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  return EntryKind::Other;
}

FileResult FileIO::MoveNoReplace(const std::string& from, const std::string& to, bool* taken) {
  FileResult r;
  // Cleared first, so the caller gets a defined value on every return, the empty-path refusal
  // included.
  if (taken) *taken = false;
  if (from.empty() || to.empty()) {
    r.error = Failure("MoveNoReplace", from, "empty path");
    return r;
  }
  // The kernel checks and renames in one step, so nothing can appear at `to` in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    r.ok = true;
    return r;
  }
  int err = errno;
  // A file system without the no-replace rename: check, then rename (one process per folder).
  if (err == EINVAL || err == ENOSYS) {
    // Reports an occupied target with the same code as renameat2 does, so both ways set *taken
    // below.
    if (Entry(to) != EntryKind::None) {
      err = EEXIST;
    } else if (::rename(from.c_str(), to.c_str()) == 0) {
      r.ok = true;
      return r;
    } else {
      err = errno;
    }
  }
  if (err == EEXIST && taken) *taken = true;
  r.error = Failure("MoveNoReplace", from, ErrnoText(err));
  return r;
}

FileResult FileIO::WriteAllText(const std::string& path, std::string_view text) {
  return AtomicWrite("WriteAllText", path, text.data(), text.size());
}

FileResult FileIO::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  return AtomicWrite("WriteAllBytes", path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

FileResult FileIO::Delete(const std::string& path) {
  FileResult r;
  if (path.empty()) {
    r.error = Failure("Delete", path, "empty path");
    return r;
  }
  // lstat makes a link count as itself: the link is removed, its target stays, and a dangling link
  // can be deleted too.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      r.ok = true;
      return r;
    }
    r.error = Failure("Delete", path, ErrnoText(errno));
    return r;
  }
  if (S_ISDIR(st.st_mode)) {
    r.error = Failure("Delete", path, "is a directory");
    return r;
  }
  // ENOENT is accepted once more because the file can vanish between the lstat and this call.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    r.error = Failure("Delete", path, ErrnoText(errno));
    return r;
  }
  r.ok = true;
  return r;
}

FileResult FileIO::DeleteDirectory(const std::string& path) {
  FileResult r;
  try {
    if (path.empty()) {
      r.error = Failure("DeleteDirectory", path, "empty path");
      return r;
    }
    const fs::path p(path);
    // "/" has nothing after its root, so the recursive removal below cannot be started on it.
    if (p.relative_path().empty()) {
      r.error = Failure("DeleteDirectory", path, "refusing to delete a root folder");
      return r;
    }
    std::error_code ec;
    // Does not follow links, so a link to a folder is refused below as not a directory.
    const fs::file_status st = fs::symlink_status(p, ec);
    // A missing path may come with `ec` set as well, so the type is looked at before the error is
    // reported.
    if (ec || st.type() == fs::file_type::not_found) {
      if (st.type() == fs::file_type::not_found) {
        r.ok = true;
      } else {
        r.error = Failure("DeleteDirectory", path, ec.message());
      }
      return r;
    }
    if (st.type() != fs::file_type::directory) {
      r.error = Failure("DeleteDirectory", path, "not a directory");
      return r;
    }
    // Not atomic: when it fails midway, what was already removed stays removed.
    fs::remove_all(p, ec);
    if (ec) {
      r.error = Failure("DeleteDirectory", path, ec.message());
      return r;
    }
    r.ok = true;
  } catch (const std::exception& e) {
    r.error = Failure("DeleteDirectory", path, e.what());
  }
  return r;
}

// The limit counts pieces of input, not output: an ASCII character, a valid UTF-8 sequence or one
// invalid byte is one piece. As an escape takes up to six characters, 120 newlines come out as 240
// characters.
std::string ReportText(std::string_view input, bool quoted) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(std::min(input.size(), kReportTextLimit) + 16);
  if (quoted) out += '"';
  const auto escapeByte = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  std::size_t i = 0;
  std::size_t shown = 0;
  while (i < input.size() && shown < kReportTextLimit) {
    const auto c = static_cast<unsigned char>(input[i]);
    ++shown;
    if (c < 0x80) {
      ++i;
      if (c == '\n') {
        out += "\\n";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c == '\t') {
        out += "\\t";
      } else if (c < 0x20 || c == 0x7F) {
        escapeByte(c);
      } else if (quoted && (c == '"' || c == '\\')) {
        // Keeps quoted output unambiguous: a backslash followed by n in the input shows two
        // backslashes, while a real newline shows one.
        out += '\\';
        out += static_cast<char>(c);
      } else {
        out += static_cast<char>(c);
      }
      continue;
    }
    // A whole UTF-8 sequence passes unless it is a C1 control; anything else is shown as bytes.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // A stray continuation byte has length 0 and fails here. The length check also guards the loop
    // below, so a sequence cut off by the end of the input is not read past.
    bool whole = length > 0 && c <= 0xF4 && i + length <= input.size();
    // Keeps the payload bits of the lead byte; the loop adds six for each further byte. C3 A9
    // gives 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t point = length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(input[i + k]);
      whole = (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    // The smallest code point that needs this many bytes. C0 AF decodes to 0x2F, a slash in
    // overlong form, and is shown as bytes because 0x2F is below 0x80.
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (whole && (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))) whole = false;
    if (!whole) {
      // Only the lead byte is used up, so the next one is judged afresh: E2 41 becomes \xE2
      // followed by a plain A.
      escapeByte(c);
      ++i;
      continue;
    }
    if (point < 0xA0) {
      out += "\\u00";
      out += kHex[point >> 4];
      out += kHex[point & 15];
    } else {
      out.append(input.substr(i, length));
    }
    i += length;
  }
  if (quoted) out += '"';
  if (i < input.size()) {
    out += "... (";
    out += Number(input.size());
    out += " bytes)";
  }
  return out;
}

std::string ShownPath(std::string_view path) {
  std::string base = Application::persistentDataPath();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // The separator test keeps sibling folders apart: with base "/d", "/d/a" becomes "a" while
  // "/d2/a" stays whole. The comparison is textual; "..", links and relative spellings are not
  // resolved.
  if (path.size() > base.size() + 1 && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/')
    path.remove_prefix(base.size() + 1);
  return ReportText(path, false);
}

// Looks at the text alone and never at the disk, so links below the base are not considered.
bool IsSafeRelativePath(std::string_view name, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return refuse("empty name");
  // A NUL would end the name early once it is passed on as a C string, so the name opened would
  // differ from the one checked.
  if (name.find('\0') != std::string_view::npos) return refuse("NUL in name");
  if (name.find('\\') != std::string_view::npos) return refuse("backslash in name");
  if (name.front() == '/') return refuse("absolute name");
  std::size_t start = 0;
  // Compares whole segments: "a/../b" is refused at its second one, while "a..b", "." and empty
  // segments pass. After a trailing slash `start` equals the size, which gives one last empty
  // segment before the loop ends.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return refuse("\"..\" segment in name");
    start = end + 1;
  }
  if (why) why->clear();
  return true;
}

std::optional<std::string> SafeJoin(std::string_view base, std::string_view relative, std::string* why) {
  if (!IsSafeRelativePath(relative, why)) return std::nullopt;
  try {
    std::string out(base);
    // An empty base adds no slash, since that would turn the relative name into an absolute one.
    if (!out.empty() && out.back() != '/') out += '/';
    out += relative;
    return out;
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
