#pragma once
// HTTP GET on libcurl's multi interface. Requests run on no thread of their own: the frame loop
// pumps them once per frame on the main thread, so a request's results are only ever read there.
// Only http and https URLs are taken; redirects are followed; certificates are always verified
// (an extra CA file is a deployment setting). Results never throw: a failure is an error text.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct HttpOptions {
  // Seconds for the whole request; 0 takes the deployment setting "http.timeout".
  double timeoutSeconds = 0;
  // Speak HTTP/1.1 only (the measurement endpoint expects it).
  bool http11 = false;
  // Largest body kept; a longer one fails the request ("body too large").
  std::size_t maxBodyBytes = 16u << 20;
};

class WebRequest {
 public:
  // Starts a GET of `url`. A URL that is not http or https gives a request that is already done
  // with an error text, and nothing is contacted.
  static std::shared_ptr<WebRequest> Get(const std::string& url, const HttpOptions& options = {});
  // Whether `url` is one Get takes: http or https, the scheme compared without case.
  static bool IsWebURL(std::string_view url);
  // The file read-back: a read of a local regular file by its file URI (FileURI). It is done at
  // once: the text holds the file's bytes, or the error tells why it could not be read (not a
  // file URI, a relative path, missing, not a regular file, larger than maxBodyBytes).
  static std::shared_ptr<WebRequest> GetFile(const std::string& fileUri, const HttpOptions& options = {});
  // "file://" followed by the absolute path with each segment URL-escaped (a space as %20); empty
  // for a path that is not absolute.
  static std::string FileURI(std::string_view absolutePath);

  virtual ~WebRequest() = default;

  virtual const std::string& url() const = 0;
  virtual bool isDone() const = 0;
  // Empty when the request finished with a status below 400. Otherwise the transport's failure
  // ("Cannot connect to destination host", "Request timeout", a certificate failure ...) or, for an
  // HTTP error status, the status line without the protocol ("404 Not Found").
  virtual const std::string& error() const = 0;
  virtual long responseCode() const = 0;  // 0 before a status arrived
  virtual const std::string& text() const = 0;
  // Response headers by upper-cased name, the last of a repeated one; the status line of the final
  // response is under the pseudo-header "STATUS" ("HTTP/1.1 200 OK"). Empty when no response came.
  virtual const std::map<std::string, std::string>& GetResponseHeaders() const = 0;
  // Cancels a running request; it becomes done with the error "Request aborted".
  virtual void Abort() = 0;
};

class Http {
 public:
  // Main thread: drives every running request and completes the finished ones. The frame loop
  // calls it; tests that wait for an answer step frames.
  static void Pump();
  // Number of requests still running.
  static int Running();
  // At quit: pumps for at most `seconds` of real time (the setting "http.drainSeconds" when
  // negative), then aborts whatever still runs.
  static void Drain(double seconds = -1);
  static void ResetForTests();
};

}  // namespace engine
