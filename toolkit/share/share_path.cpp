/*
 * Decides which names and paths the share code may use. IsPlainFileName looks only at the
 * characters of a name, while IsAttachablePath resolves the path and the folder on disk and
 * compares them. Both return false through Refuse, which also fills in the reason when the caller
 * asked for one.
 */
#include "toolkit/share/share_path.h"

#include <filesystem>
#include <system_error>

namespace rEri::ToolShare {

namespace fs = std::filesystem;

namespace {
bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}
constexpr std::size_t kMaxPath = 4096;
}  // namespace

bool IsPlainFileName(std::string_view name, std::string* why) {
  if (name.empty()) return Refuse(why, "empty name");
  if (name.size() > 255) return Refuse(why, "name too long");
  // The search matches anywhere in the name, so "a..b.png" is refused as well.
  if (name == "." || name.find("..") != std::string_view::npos) return Refuse(why, "the name holds \"..\" or is \".\"");
  for (char c : name) {
    if (c == '/' || c == '\\') return Refuse(why, "the name holds a separator");
    // Where char is signed, bytes from 0x80 up are negative; without the cast, UTF-8 letters would
    // count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return Refuse(why, "the name holds a control character");
  }
  return true;
}

bool IsAttachablePath(std::string_view path, std::string_view folder, std::string* why) {
  try {
    if (path.empty() || path.front() != '/') return Refuse(why, "not an absolute path");
    if (path.size() > kMaxPath) return Refuse(why, "path too long");
    if (path.find('\0') != std::string_view::npos) return Refuse(why, "the path holds NUL");
    if (folder.empty() || folder.find('\0') != std::string_view::npos) return Refuse(why, "no application folder");
    std::error_code ec;
    // Links and ".." are resolved before the comparison, so a link inside the folder that points
    // elsewhere is judged by its destination.
    const fs::path file = fs::canonical(fs::path(path), ec);
    if (ec) return Refuse(why, "no such file");
    const fs::path base = fs::canonical(fs::path(folder), ec);
    if (ec) return Refuse(why, "no application folder");
    if (!fs::is_regular_file(file, ec) || ec) return Refuse(why, "not a regular file");
    // Inside: the folder's components are a proper prefix of the file's.
    auto f = file.begin();
    // Comparing whole components keeps "/data/app2/x.png" out of "/data/app", which a plain text
    // prefix test would let in.
    for (auto b = base.begin(); b != base.end(); ++b, ++f) {
      if (b->empty()) continue;  // a trailing separator of the folder
      if (f == file.end() || *f != *b) return Refuse(why, "outside the application folder");
    }
    if (f == file.end()) return Refuse(why, "outside the application folder");
    return true;
  } catch (...) {
    return Refuse(why, "the path could not be checked");
  }
}

}  // namespace rEri::ToolShare
