#pragma once
// Collects a response's header lines as the transfer delivers them, one raw line at a time (with
// or without its CR LF). A status line ("HTTP/1.1 200 OK") starts a new response: the headers of
// an interim (100 Continue) or redirect response are dropped, so what is left belongs to the final
// one. Names are upper-cased; the last of a repeated name wins; a folded continuation line is
// joined to the header before it. Bounded: past kMaxBytes of kept text or kMaxHeaders names,
// further headers are dropped (and counted).
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class HttpHeaderCollector {
 public:
  static constexpr std::size_t kMaxBytes = 64u << 10;
  static constexpr std::size_t kMaxHeaders = 200;

  void Line(std::string_view raw);
  void Clear();

  // Upper-cased name -> value; the status line is under "STATUS".
  const std::map<std::string, std::string>& headers() const { return headers_; }
  std::map<std::string, std::string>& headers() { return headers_; }
  // The final status line ("HTTP/1.1 404 Not Found"), empty before one came.
  const std::string& status() const { return status_; }
  // The status line without its protocol ("404 Not Found"); the code alone when it has no reason.
  std::string StatusWithoutProtocol() const;
  std::size_t dropped() const { return dropped_; }

 private:
  std::map<std::string, std::string> headers_;
  std::string status_;
  std::string last_;  // name of the header a continuation line extends
  std::size_t bytes_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace engine
