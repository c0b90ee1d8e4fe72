// HTTP GET on one libcurl multi handle, driven only from the main thread: Get adds a transfer,
// Pump (the frame loop's transfer pump) moves every transfer on without waiting and completes the
// finished ones. No thread of ours is involved, so a request's fields change only inside Pump.
#include "engine/platform/http.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/http_headers.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"

namespace engine {
namespace {

constexpr double kDefaultTimeoutSeconds = 30;
constexpr double kDefaultDrainSeconds = 2;
constexpr long kMaxRedirects = 10;
// A timeout above a day is taken as a day (curl takes a long of milliseconds).
constexpr double kMaxTimeoutSeconds = 86400;

constexpr const char* kAborted = "Request aborted";
constexpr const char* kSchemeRefused = "URL scheme not allowed";
constexpr const char* kBodyTooLarge = "body too large";

// Only `s` is folded to lower case, so `prefix` must be given in lower case. The folding covers
// ASCII letters and does not depend on the locale.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}


// One transfer and its results. easy_ is set only between a successful Start and Release; a
// request refused before Start has none and is finished through Fail alone. curl holds raw
// pointers to this object, so it must not move or die while easy_ is live.
class Request final : public WebRequest {
 public:
  Request(std::string url, const HttpOptions& options) : url_(std::move(url)), options_(options) {}
  ~Request() override { Release(); }

  const std::string& url() const override { return url_; }
  bool isDone() const override { return done_; }
  const std::string& error() const override { return error_; }
  long responseCode() const override { return code_; }
  const std::string& text() const override { return text_; }
  const std::map<std::string, std::string>& GetResponseHeaders() const override { return headers_.headers(); }
  void Abort() override;

  bool Start(bool freshConnection);
  void Finish(CURLcode rc);
  // Only records the outcome; the curl handle and the running list are left to the caller.
  void Fail(std::string error) {
    error_ = std::move(error);
    done_ = true;
  }
  CURL* easy() const { return easy_; }

 private:
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) noexcept;
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) noexcept;
  static CURLcode OnSslContext(CURL*, void* sslContext, void* self) noexcept;
  std::string TransportError(CURLcode rc) const;
  void Release();

  std::string url_;
  HttpOptions options_;
  std::string error_;
  std::string text_;
  long code_ = 0;
  bool done_ = false;
  // Set by the callbacks, because curl itself then reports just a general failure; TransportError
  // turns these flags into the real reason.
  bool tooLarge_ = false;
  bool caUnreadable_ = false;
  // Kept as a member because OnSslContext reads it later, during the handshake inside Pump.
  std::string caFile_;
  HttpHeaderCollector headers_;
  CURL* easy_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

struct State {
  CURLM* multi = nullptr;
  // Shares ownership, so a transfer goes on even when the caller has dropped its pointer.
  std::vector<std::shared_ptr<Request>> running;
  std::string caFile;  // the CA file the multi handle's kept connections were verified with
  bool pumping = false;
  std::uint64_t asked = 0;  // every Get, refused ones included
};
State g;

// The list is moved out first because Abort calls Remove, which would otherwise erase from the
// vector being walked. The local copy also keeps the requests alive until the loop ends.
void AbortAll() {
  std::vector<std::shared_ptr<Request>> all = std::move(g.running);
  g.running.clear();
  for (auto& r : all) r->Abort();
}

// The static makes curl's global start happen once; a failure is remembered and not tried again.
bool GlobalInit() {
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ok;
}

// The request's own value comes first, then the setting, then the default. The tests are written
// as !(t > 0) so that NaN falls through like zero or a negative number. With no option and a
// setting of -5 the result is 30; an option of 100000 gives 86400.
double TimeoutSeconds(const HttpOptions& o) {
  double t = o.timeoutSeconds;
  if (!(t > 0)) t = Settings::GetNumber("http.timeout", kDefaultTimeoutSeconds);
  if (!(t > 0)) t = kDefaultTimeoutSeconds;
  return std::min(t, kMaxTimeoutSeconds);
}

void Remove(Request* r) {
  auto it = std::find_if(g.running.begin(), g.running.end(), [r](const auto& p) { return p.get() == r; });
  if (it != g.running.end()) g.running.erase(it);
}

// The easy handle must leave the multi handle before it is cleaned up. Calling this twice does no
// harm, since easy_ is null after the first time, and that lets Finish, Abort and the destructor
// all use it.
void Request::Release() {
  if (!easy_) return;
  if (g.multi) curl_multi_remove_handle(g.multi, easy_);
  curl_easy_cleanup(easy_);
  easy_ = nullptr;
}

void Request::Abort() {
  if (done_) return;
  Release();
  Fail(kAborted);
  // Comes last: the list may hold the last reference, and erasing it would then destroy this
  // object.
  Remove(this);
}

std::size_t Request::OnBody(char* data, std::size_t size, std::size_t count, void* self) noexcept {
  auto* r = static_cast<Request*>(self);
  const std::size_t n = size * count;
  // Compares with the room left instead of adding, so the sum cannot overflow. With a limit of 10
  // and 7 bytes held, a chunk of 4 exceeds the 3 left and fails the request. The inner min keeps
  // the subtraction from going below zero.
  if (n > r->options_.maxBodyBytes - std::min(r->text_.size(), r->options_.maxBodyBytes)) {
    r->tooLarge_ = true;
    return 0;  // anything but n ends the transfer
  }
  try {
    // An exception must not pass through curl's C code, so a failed allocation is reported as a
    // body that is too large.
    r->text_.append(data, n);
  } catch (...) {
    r->tooLarge_ = true;
    return 0;
  }
  return n;
}

// curl hands over one header line per call, including those of redirect responses; the collector
// sorts them out. Returning 0 ends the transfer.
std::size_t Request::OnHeader(char* data, std::size_t size, std::size_t count, void* self) noexcept {
  auto* r = static_cast<Request*>(self);
  const std::size_t n = size * count;
  try {
    r->headers_.Line(std::string_view(data, n));
  } catch (...) {
    return 0;
  }
  return n;
}

// Adds the deployment's CA file to the certificates the connection trusts (the system's stay).
CURLcode Request::OnSslContext(CURL*, void* sslContext, void* self) noexcept {
  auto* r = static_cast<Request*>(self);
  // The store still belongs to the SSL context, so it is not freed here.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (!store || X509_STORE_load_file(store, r->caFile_.c_str()) != 1) {
    r->caUnreadable_ = true;
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

// Sets up the easy handle and adds it to the multi handle, which must exist already. Nothing is
// sent until Pump runs. On false, easy_ is null again and the caller records the error.
bool Request::Start(bool freshConnection) {
  easy_ = curl_easy_init();
  if (!easy_) return false;
  caFile_ = Settings::Get("http.caFile");
  const long timeoutMs = static_cast<long>(std::llround(TimeoutSeconds(options_) * 1000));
  bool ok = true;
  // After the first refused option the rest are skipped and the start fails, so no transfer runs
  // with, for example, its certificate checks unset.
  const auto set = [&](CURLoption o, auto v) { ok = ok && curl_easy_setopt(easy_, o, v) == CURLE_OK; };
  set(CURLOPT_URL, url_.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(this));
  set(CURLOPT_ERRORBUFFER, errorBuffer_);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set(CURLOPT_TIMEOUT_MS, timeoutMs);
  set(CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Hosts come only from the deployment's settings: no proxy from the environment.
  set(CURLOPT_PROXY, "");
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  // No certificate store kept between transfers: each one trusts what the settings say now.
  set(CURLOPT_CA_CACHE_TIMEOUT, 0L);
  // The callback runs when a TLS connection is set up; a plain http request does not reach it.
  if (!caFile_.empty()) {
    set(CURLOPT_SSL_CTX_FUNCTION, &Request::OnSslContext);
    set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(this));
  }
  set(CURLOPT_HTTP_VERSION, options_.http11 ? static_cast<long>(CURL_HTTP_VERSION_1_1) : static_cast<long>(CURL_HTTP_VERSION_NONE));
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::size_t>(options_.maxBodyBytes, INT64_MAX)));
  set(CURLOPT_WRITEFUNCTION, &Request::OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_HEADERFUNCTION, &Request::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));
  // Used when the CA file differs from the one the kept connections were verified with: no old
  // connection is taken, and this one is not left for later requests.
  if (freshConnection) {
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
  }
  if (ok) ok = curl_multi_add_handle(g.multi, easy_) == CURLM_OK;
  if (!ok) {
    // The handle is not in the multi handle at this point, so a plain cleanup is enough.
    curl_easy_cleanup(easy_);
    easy_ = nullptr;
  }
  return ok;
}

std::string Request::TransportError(CURLcode rc) const {
  // The flags are tested before the curl code, which in these cases names only the symptom, such
  // as a write error.
  if (tooLarge_ || rc == CURLE_FILESIZE_EXCEEDED) return kBodyTooLarge;
  if (caUnreadable_) return "CA file cannot be read: " + ShownPath(caFile_);
  switch (rc) {
    case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
    case CURLE_COULDNT_RESOLVE_HOST: return "Cannot resolve destination host";
    case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
    case CURLE_TOO_MANY_REDIRECTS: return "Too many redirects";
    case CURLE_UNSUPPORTED_PROTOCOL: return kSchemeRefused;
    case CURLE_URL_MALFORMAT: return "Malformed URL";
    default: break;
  }
  // The transport's own words (certificate problems name the check that failed); one line.
  std::string text = errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(rc));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

// Ends a transfer that curl reports as done. A transport failure drops the partial body, while an
// HTTP error status keeps the body and headers for the caller to read.
void Request::Finish(CURLcode rc) {
  // Must come before Release, which frees the handle that the code is read from.
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code_);
  if (rc != CURLE_OK) {
    text_.clear();
    Fail(TransportError(rc));
  } else if (code_ >= 400) {
    std::string status = headers_.StatusWithoutProtocol();
    // A status line without a usable text leaves the bare number, such as "404".
    Fail(status.empty() ? std::to_string(code_) : std::move(status));
  } else {
    done_ = true;
  }
  Release();
}

// Makes the multi handle on first use and again after a change of CA file. While transfers still
// run it cannot be replaced, so g.caFile keeps the old name and Get asks for a fresh connection
// instead.
void EnsureMulti(const std::string& caFile) {
  if (g.multi && caFile != g.caFile && g.running.empty()) {
    // Kept connections were verified against other certificates: start over with none.
    curl_multi_cleanup(g.multi);
    g.multi = nullptr;
  }
  if (g.multi) return;
  g.multi = curl_multi_init();
  g.caFile = caFile;
  Engine::SetTransferPump(&Http::Pump);
}

}  // namespace

bool WebRequest::IsWebURL(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// Failures come back as a finished request with an error text; only when the request object itself
// cannot be made is the result null.
std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, const HttpOptions& options) {
  ++g.asked;
  std::shared_ptr<Request> r;
  try {
    r = std::make_shared<Request>(url, options);
  } catch (...) {
    return nullptr;
  }
  try {
    if (!WebRequest::IsWebURL(url)) {
      r->Fail(kSchemeRefused);
      return r;
    }
    if (!GlobalInit()) {
      r->Fail("HTTP layer could not start");
      return r;
    }
    const std::string caFile = Settings::Get("http.caFile");
    EnsureMulti(caFile);
    if (!g.multi || !r->Start(caFile != g.caFile)) {
      r->Fail("HTTP layer could not start the request");
      return r;
    }
    // Joins the list only after Start has succeeded. If this throws, the Abort below takes the
    // handle back out of curl.
    g.running.push_back(r);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Http:Get:") + e.what());
    r->Abort();
    if (!r->isDone()) r->Fail(kAborted);
  }
  return r;
}

void Http::Pump() {
  // A nested call returns at once, so the list and curl's message queue are worked on by one Pump
  // at a time.
  if (!g.multi || g.running.empty() || g.pumping) return;
  g.pumping = true;
  try {
    int active = 0;
    curl_multi_perform(g.multi, &active);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(g.multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      const auto it = std::find_if(g.running.begin(), g.running.end(),
                                   [easy = m->easy_handle](const auto& r) { return r->easy() == easy; });
      // No request owns this handle, so it is only taken out of the multi handle.
      if (it == g.running.end()) {
        curl_multi_remove_handle(g.multi, m->easy_handle);
        continue;
      }
      // Holds the request alive across the erase, which may drop the last other reference. It
      // leaves the list before Finish, so Running no longer counts it.
      std::shared_ptr<Request> r = *it;
      g.running.erase(it);
      // The result is passed by value, since Finish removes the handle and the message does not
      // outlive that.
      r->Finish(m->data.result);
    }
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Http:Pump:") + e.what());
  }
  g.pumping = false;
}

int Http::Running() { return static_cast<int>(g.running.size()); }

std::uint64_t Http::Asked() { return g.asked; }

void Http::Drain(double seconds) {
  // NaN counts as negative here and takes the setting; a setting that is itself negative or NaN
  // becomes 0, which aborts without pumping.
  if (seconds < 0 || std::isnan(seconds)) seconds = Settings::GetNumber("http.drainSeconds", kDefaultDrainSeconds);
  if (!(seconds >= 0)) seconds = 0;
  seconds = std::min(seconds, kMaxTimeoutSeconds);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (g.multi && !g.running.empty()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // Sleeps until there is socket activity, but at most 100 ms, so the deadline is checked
    // regularly. With 0.4 ms left the cast gives 0, and the lower bound of 1 avoids a busy loop.
    curl_multi_poll(g.multi, nullptr, 0, static_cast<int>(std::clamp<long long>(wait, 1, 100)), nullptr);
    Pump();
  }
  AbortAll();  // whatever still runs is given up
}

void Http::ResetForTests() {
  // Runs first, while the multi handle still exists for the easy handles to be removed from.
  AbortAll();
  if (g.multi) curl_multi_cleanup(g.multi);
  g.multi = nullptr;
  g.caFile.clear();
  g.asked = 0;
}

}  // namespace engine
