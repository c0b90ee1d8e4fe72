/*
 * Collects the headers of an HTTP response from single raw lines, under upper-case names and
 * within limits on bytes and count. A status line starts the collection over, so after redirects
 * the last response's headers remain. Lines must come in the order received, because a folded line
 * extends the header named in last_. bytes_ has to follow the changes to headers_ for the byte
 * limit to hold.
 */
#include "engine/platform/http_headers.h"

namespace engine {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

void HttpHeaderCollector::Clear() {
  headers_.clear();
  status_.clear();
  last_.clear();
  bytes_ = 0;
  dropped_ = 0;
}

void HttpHeaderCollector::Line(std::string_view raw) {
  while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
  if (raw.empty()) {  // the blank line closing a header block
    last_.clear();
    return;
  }
  if (raw.substr(0, 5) == "HTTP/") {
    headers_.clear();
    last_.clear();
    bytes_ = 0;
    // The status line is cut to kMaxBytes on its own and is not counted in bytes_.
    status_ = std::string(Trim(raw.substr(0, kMaxBytes)));
    headers_["STATUS"] = status_;
    return;
  }
  if (IsBlank(raw.front())) {  // obsolete line folding: the value goes on
    const std::string_view more = Trim(raw);
    if (last_.empty() || more.empty()) return;
    if (bytes_ + more.size() + 1 > kMaxBytes) {
      ++dropped_;
      return;
    }
    bytes_ += more.size() + 1;
    std::string& value = headers_[last_];
    if (!value.empty()) value += ' ';
    value += more;
    return;
  }
  const std::size_t colon = raw.find(':');
  if (colon == std::string_view::npos || colon == 0) return;
  const std::string_view name = raw.substr(0, colon);
  for (char c : name)
    if (IsBlank(c) || static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return;  // not a header name
  std::string key = Upper(name);
  if (key == "STATUS") return;  // a server cannot forge the status line
  const std::string_view value = Trim(raw.substr(colon + 1));
  auto it = headers_.find(key);
  // A repeated name replaces the value, so the old bytes are given back: ETAG with a 3-byte value
  // counts 7, and a new 5-byte value makes it 7 - 3 + 5 = 9.
  const std::size_t old = it == headers_.end() ? 0 : it->second.size();
  const std::size_t grow = it == headers_.end() ? key.size() + value.size() : value.size();
  // The + 1 is for the STATUS entry, which shares the map.
  if (bytes_ - old + grow > kMaxBytes || (it == headers_.end() && headers_.size() >= kMaxHeaders + 1)) {
    ++dropped_;
    // Folded lines after a dropped header must not extend the header before it.
    last_.clear();
    return;
  }
  bytes_ = bytes_ - old + grow;
  if (it == headers_.end())
    it = headers_.emplace(std::move(key), std::string(value)).first;
  else
    it->second.assign(value);
  last_ = it->first;
}

std::string HttpHeaderCollector::StatusWithoutProtocol() const {
  const std::size_t space = status_.find(' ');
  // "HTTP/1.1 404 Not Found" gives "404 Not Found"; without a space the result is empty.
  if (space == std::string::npos) return {};
  return std::string(Trim(std::string_view(status_).substr(space + 1)));
}

}  // namespace engine
