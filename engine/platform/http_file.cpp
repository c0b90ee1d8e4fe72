// The file read-back of the HTTP layer: local files by file URI, read at once, with a request's
// results so callers wait on it like on a download.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/encoding.h"
#include "engine/platform/http.h"
#include "engine/platform/storage.h"

namespace engine {

namespace {

constexpr std::string_view kFileScheme = "file://";

class FileRequest final : public WebRequest {
 public:
  FileRequest(std::string url, std::string error, std::string text)
      : url_(std::move(url)), error_(std::move(error)), text_(std::move(text)) {}
  const std::string& url() const override { return url_; }
  bool isDone() const override { return true; }
  const std::string& error() const override { return error_; }
  long responseCode() const override { return 0; }
  const std::string& text() const override { return text_; }
  const std::map<std::string, std::string>& GetResponseHeaders() const override { return headers_; }
  void Abort() override {}

 private:
  std::string url_;
  std::string error_;
  std::string text_;
  std::map<std::string, std::string> headers_;
};

bool SchemeIsFile(std::string_view uri) {
  if (uri.size() < kFileScheme.size()) return false;
  for (std::size_t i = 0; i < kFileScheme.size(); ++i) {
    char c = uri[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kFileScheme[i]) return false;
  }
  return true;
}

}  // namespace

std::string WebRequest::FileURI(std::string_view absolutePath) {
  if (absolutePath.empty() || absolutePath.front() != '/') return {};
  std::string out(kFileScheme);
  std::size_t start = 1;
  while (true) {
    const std::size_t slash = absolutePath.find('/', start);
    const std::string_view seg = absolutePath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    out += '/';
    // EscapeURL writes a space as "+" and a literal "+" as "%2b", so every "+" here is a space.
    for (char c : encoding::EscapeURL(seg)) {
      if (c == '+') out += "%20";
      else out += c;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

std::shared_ptr<WebRequest> WebRequest::GetFile(const std::string& fileUri, const HttpOptions& options) {
  auto fail = [&](std::string why) { return std::make_shared<FileRequest>(fileUri, std::move(why), std::string()); };
  if (!SchemeIsFile(fileUri)) return fail("URL scheme not allowed");
  // A host part ("file://host/...") is not a local file; the path must start right after the scheme.
  const std::string path = encoding::UnEscapeURL(std::string_view(fileUri).substr(kFileScheme.size()));
  if (path.empty() || path.front() != '/') return fail("not an absolute file path");
  if (path.find('\0') != std::string::npos) return fail("not an absolute file path");
  if (FileIO::Entry(path) == FileIO::EntryKind::None) return fail("Cannot open file: " + ShownPath(path));
  auto bytes = FileIO::ReadAllBytes(path);
  if (!bytes) return fail("Cannot read file: " + bytes.error);
  if (bytes.value->size() > options.maxBodyBytes) return fail("body too large");
  return std::make_shared<FileRequest>(fileUri, std::string(),
                                       std::string(bytes.value->begin(), bytes.value->end()));
}

}  // namespace engine
