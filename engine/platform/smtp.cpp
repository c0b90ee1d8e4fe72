// One SMTP submission per worker thread: libcurl's easy interface with STARTTLS required. The
// worker shares only plain data with the handle (the text, the account, a cancel flag); its
// result reaches the handle through the main-thread queue, tested against a weak pointer.
#include "engine/platform/smtp.h"

#include <curl/curl.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <span>
#include <vector>

#include "engine/log.h"
#include "engine/platform/encoding.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "engine/threads.h"

namespace engine {
namespace {

constexpr double kDefaultTimeoutSeconds = 30;
constexpr double kMaxTimeoutSeconds = 600;
constexpr double kDefaultJoinSeconds = 5;
constexpr std::size_t kMaxAddressBytes = 254;
// Leaves room for the header name within the 998 characters a mail line may hold.
constexpr std::size_t kMaxPlainSubjectBytes = 900;
constexpr std::size_t kEncodedWordBytes = 45;  // 60 base64 characters: a word stays under 75
constexpr std::size_t kBodyLineChars = 76;

// Checks that an address can sit between '<' and '>' in a header and an SMTP command. Spaces, line
// breaks, brackets and non-ASCII bytes are refused; a line break would start a header or command
// of its own. The syntax is checked no further: "user@" passes. error may be null.
bool AddressOk(std::string_view a, std::string* error, std::string_view what) {
  const auto fail = [&](std::string_view why) {
    if (error) *error = std::string(what) + " address " + ReportText(a) + " " + std::string(why);
    return false;
  };
  if (a.empty()) return fail("is empty");
  if (a.size() > kMaxAddressBytes) return fail("is too long");
  if (a.find('@') == std::string_view::npos) return fail("has no @");
  for (const char ch : a) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || c == '<' || c == '>' || c == '"' || c == ',' || c == ';' || c == '(' ||
        c == ')' || c == '\\')
      return fail("has a character an address cannot carry");
  }
  return true;
}

// The host is pasted into the URL unescaped, so the allowed set keeps out ':', '/' and '@', which
// would change the port, path or user part. An IPv6 literal is therefore refused.
bool HostOk(std::string_view h) {
  if (h.empty() || h.size() > 253) return false;
  for (const char c : h)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
      return false;
  return h.front() != '-' && h.front() != '.';
}

std::string Base64(std::string_view text) {
  return encoding::Base64Encode(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string DateHeader(std::chrono::system_clock::time_point now) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  if (!::gmtime_r(&t, &tm)) tm = std::tm{};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[tm.tm_wday % 7], tm.tm_mday,
                kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string RandomId() {
  std::uint8_t bytes[16] = {};
  // Without random bytes the clock's count fills the first eight, lowest byte first, so ids still
  // vary with time. Either way the result is 32 hex digits.
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    const auto n = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(n >> (8 * i));
  }
  return encoding::ToHexLower(bytes);
}

// The transfer's own words, one line, with the password (should a server echo it) masked.
std::string OneLine(std::string text, const std::string& password) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  // An empty password would match everywhere and the loop would not end. The search resumes three
  // characters on, past the mask just written; a password of "*" would otherwise keep matching its
  // own mask.
  if (!password.empty())
    for (std::size_t at = text.find(password); at != std::string::npos; at = text.find(password, at + 3))
      text.replace(at, password.size(), "***");
  return text;
}

}  // namespace

// Returns printable ASCII of up to 900 bytes as it is, and anything else as UTF-8 base64 words on
// folded lines. A line break counts as unprintable, so it ends up inside the base64 and cannot
// begin a new header.
std::string EncodeMailSubject(std::string_view subject) {
  const bool plain = subject.size() <= kMaxPlainSubjectBytes &&
                     std::all_of(subject.begin(), subject.end(), [](char c) {
                       return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
                     });
  if (plain) return std::string(subject);
  std::string out;
  std::size_t at = 0;
  while (at < subject.size()) {
    // 45 bytes make 60 base64 characters and, with the 12 around them, a 72-character word. If 44
    // ASCII bytes precede a two-byte character, the cut at 45 falls inside it and moves back to
    // 44. Stopping at at + 1 keeps the loop advancing even on stray continuation bytes.
    std::size_t end = std::min(subject.size(), at + kEncodedWordBytes);
    // Back off to a code point's first byte so no word splits a character.
    while (end < subject.size() && end > at + 1 && (static_cast<unsigned char>(subject[end]) & 0xC0) == 0x80) --end;
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(subject.substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

std::optional<std::string> BuildMailText(const MailMessage& m, std::chrono::system_clock::time_point now,
                                         std::string_view messageId, std::string* error) {
  if (!AddressOk(m.from, error, "sender") || !AddressOk(m.to, error, "recipient")) return std::nullopt;
  // AddressOk has made sure of an '@', so rfind finds one. "user@" leaves an empty domain, for
  // which the Message-ID uses "localhost".
  const std::string domain = m.from.substr(m.from.rfind('@') + 1);
  std::string text;
  text += "Date: " + DateHeader(now) + "\r\n";
  text += "From: <" + m.from + ">\r\n";
  text += "To: <" + m.to + ">\r\n";
  text += "Subject: " + EncodeMailSubject(m.subject) + "\r\n";
  text += "Message-ID: <" + std::string(messageId) + "@" + (domain.empty() ? "localhost" : domain) + ">\r\n";
  text += "MIME-Version: 1.0\r\n";
  text += "Content-Type: text/plain; charset=UTF-8\r\n";
  text += "Content-Transfer-Encoding: base64\r\n\r\n";
  // Base64 keeps the body free of overlong lines and of lines starting with a dot, which SMTP
  // treats specially. A 100-byte body gives 136 characters: one line of 76 and one of 60. An empty
  // body adds nothing after the blank line that ends the headers.
  const std::string body = Base64(m.body);
  for (std::size_t i = 0; i < body.size(); i += kBodyLineChars) text += body.substr(i, kBodyLineChars) + "\r\n";
  return text;
}

// A send waiting for the server's answer to its message blocks inside the transfer library
// without asking the progress callback, so a cancel also shuts the transfer's sockets down: the
// blocked read returns at once. The sockets are opened and closed here, under one lock, so a
// cancel never touches a descriptor the transfer has already given back.
struct SmtpSend::Shared {
  std::atomic<bool> cancel{false};
  std::mutex socketMutex;
  std::vector<curl_socket_t> sockets;  // guarded by socketMutex

  void Interrupt() {
    // The flag is set before the lock is taken. A socket being opened meanwhile is then either in
    // the list already and shut down here, or OnOpen sees the flag and opens none.
    cancel.store(true);
    std::lock_guard lock(socketMutex);
    for (const curl_socket_t fd : sockets) ::shutdown(fd, SHUT_RDWR);
  }
  static curl_socket_t OnOpen(void* self, curlsocktype, curl_sockaddr* address) noexcept {
    auto* s = static_cast<Shared*>(self);
    std::lock_guard lock(s->socketMutex);
    if (s->cancel.load()) return CURL_SOCKET_BAD;
    const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd == CURL_SOCKET_BAD) return fd;
    // push_back can throw, and this noexcept function is called from C code, so the exception ends
    // here and the socket is closed rather than lost.
    try {
      s->sockets.push_back(fd);
    } catch (...) {
      ::close(fd);
      return CURL_SOCKET_BAD;
    }
    return fd;
  }
  static int OnClose(void* self, curl_socket_t fd) noexcept {
    auto* s = static_cast<Shared*>(self);
    std::lock_guard lock(s->socketMutex);
    // The entry goes before the descriptor is closed and under the same lock: once closed, its
    // number can be handed to an unrelated socket, which Interrupt would then shut down.
    s->sockets.erase(std::remove(s->sockets.begin(), s->sockets.end(), fd), s->sockets.end());
    return ::close(fd);
  }
  std::string url, from, to, user, password, caFile, text;
  long timeoutMs = 0;
  std::size_t sent = 0;
  bool caUnreadable = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Hands out the next piece of the text; sent is the position reached. Once the text is used up n
  // is 0, which libcurl takes as the end of the upload.
  static std::size_t OnRead(char* out, std::size_t size, std::size_t count, void* self) noexcept {
    auto* s = static_cast<Shared*>(self);
    const std::size_t n = std::min(size * count, s->text.size() - s->sent);
    std::copy_n(s->text.data() + s->sent, n, out);
    s->sent += n;
    return n;
  }
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    auto* s = static_cast<Shared*>(self);
    // A non-zero return makes libcurl abort, which Run reports as Cancelled; a shutdown of the
    // main-thread queue ends a transfer the same way.
    return s->cancel.load() || MainThreadQueue::IsShutDown() ? 1 : 0;
  }
  static CURLcode OnSslContext(CURL*, void* sslContext, void* self) noexcept {
    auto* s = static_cast<Shared*>(self);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (!store || X509_STORE_load_file(store, s->caFile.c_str()) != 1) {
      // Lets Run name the file in its error instead of passing on a general TLS failure.
      s->caUnreadable = true;
      return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
  }

  // Worker thread: the whole transfer. Returns the outcome and the error text.
  std::pair<Outcome, std::string> Run() {
    CURL* easy = curl_easy_init();
    if (!easy) return {Outcome::Failed, "no transfer could be made"};
    // libcurl keeps a pointer to this list rather than a copy, so it is freed after the transfer.
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + to + ">").c_str());
    bool ok = rcpt != nullptr;
    // After the first option that fails the rest are skipped, and ok being false keeps the
    // transfer from starting with, say, the TLS demand missing.
    const auto set = [&](CURLoption o, auto v) { ok = ok && curl_easy_setopt(easy, o, v) == CURLE_OK; };
    const std::string mailFrom = "<" + from + ">";
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "smtp");
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROXY, "");
    set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CA_CACHE_TIMEOUT, 0L);
    if (!caFile.empty()) {
      set(CURLOPT_SSL_CTX_FUNCTION, &Shared::OnSslContext);
      set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(this));
    }
    set(CURLOPT_USERNAME, user.c_str());
    set(CURLOPT_PASSWORD, password.c_str());
    set(CURLOPT_MAIL_FROM, mailFrom.c_str());
    set(CURLOPT_MAIL_RCPT, rcpt);
    set(CURLOPT_UPLOAD, 1L);
    set(CURLOPT_READFUNCTION, &Shared::OnRead);
    set(CURLOPT_READDATA, static_cast<void*>(this));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &Shared::OnProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    set(CURLOPT_TIMEOUT_MS, timeoutMs);
    set(CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    set(CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, timeoutMs / 1000));
    set(CURLOPT_OPENSOCKETFUNCTION, &Shared::OnOpen);
    set(CURLOPT_OPENSOCKETDATA, static_cast<void*>(this));
    set(CURLOPT_CLOSESOCKETFUNCTION, &Shared::OnClose);
    set(CURLOPT_CLOSESOCKETDATA, static_cast<void*>(this));
    std::pair<Outcome, std::string> result{Outcome::Sent, {}};
    if (!ok) {
      result = {Outcome::Failed, "the transfer could not be set up"};
    } else {
      const CURLcode rc = curl_easy_perform(easy);
      // Success is tested first, so a message the server took before a cancel got through counts
      // as Sent. The cancel flag is asked next because a socket shut down by Interrupt can surface
      // as an ordinary network error, not as an abort.
      if (rc == CURLE_OK) {
        result = {Outcome::Sent, {}};
      } else if (rc == CURLE_ABORTED_BY_CALLBACK || cancel.load()) {
        result = {Outcome::Cancelled, {}};
      } else if (caUnreadable) {
        result = {Outcome::Failed, "CA file cannot be read: " + ShownPath(caFile)};
      } else {
        std::string why;
        switch (rc) {
          case CURLE_COULDNT_CONNECT: why = "Cannot connect to destination host"; break;
          case CURLE_COULDNT_RESOLVE_HOST: why = "Cannot resolve destination host"; break;
          case CURLE_OPERATION_TIMEDOUT: why = "Request timeout"; break;
          case CURLE_USE_SSL_FAILED: why = "The server offers no STARTTLS"; break;
          case CURLE_LOGIN_DENIED: why = "Login denied"; break;
          default: why = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(rc)); break;
        }
        // The server's refusal code tells more than the transfer's words ("Weird server reply").
        long code = 0;
        if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code >= 400)
          why += " (" + std::to_string(code) + ")";
        result = {Outcome::Failed, OneLine(std::move(why), password)};
      }
    }
    curl_slist_free_all(rcpt);
    // Cleanup may close a connection that is still open and so call OnClose; it has to run while
    // this object is alive.
    curl_easy_cleanup(easy);
    // The password leaves memory with the transfer.
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
    return result;
  }
};

SmtpSend::~SmtpSend() = default;

namespace {
// Every send's shared part while its handle or worker lives, for the shutdown hook.
struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<SmtpSend::Shared>> live;  // guarded by mutex
};
Registry& Live() {
  static Registry* r = new Registry();  // never destroyed: a late worker may still look
  return *r;
}
void Register(const std::shared_ptr<SmtpSend::Shared>& shared) {
  static std::once_flag hook;
  std::call_once(hook, [] {
    MainThreadQueue::AddShutdownHook([] {
      // Strong references are gathered under the registry's lock and the interrupts follow after
      // it is released, so the registry stays free while sockets are shut down and no entry dies
      // midway.
      std::vector<std::shared_ptr<SmtpSend::Shared>> all;
      {
        Registry& r = Live();
        std::lock_guard lock(r.mutex);
        for (const auto& w : r.live)
          if (auto s = w.lock()) all.push_back(std::move(s));
      }
      for (const auto& s : all) s->Interrupt();
    });
  });
  Registry& r = Live();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.live, [](const auto& w) { return w.expired(); });
  r.live.push_back(shared);
}
}  // namespace

// Asks the worker to stop without waiting for it; the outcome arrives later through Complete. A
// send refused before its shared part was made has nothing to interrupt.
void SmtpSend::Cancel() {
  if (shared_) shared_->Interrupt();
}

void SmtpSend::Complete(Outcome outcome, std::string error) {
  if (outcome_ != Outcome::Running) return;
  outcome_ = outcome;
  error_ = std::move(error);
  // The callback is moved out and the member cleared before the call, so whatever it captured is
  // released afterwards, even a reference to this very send that would keep it alive.
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(*this);
}

// Refusals and results alike are posted to the main-thread queue instead of calling done directly.
// The caller must keep the returned handle: the posted tasks hold it weakly, and once it is gone
// done is not called. The transfer itself carries on, as the worker shares ownership of the data
// it needs.
std::shared_ptr<SmtpSend> SmtpSend::Start(const MailMessage& message, const SmtpAccount& account, Done done) {
  static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  std::shared_ptr<SmtpSend> send(new SmtpSend());
  send->done_ = std::move(done);
  const std::weak_ptr<SmtpSend> weak = send;
  const auto refuse = [&](std::string why) {
    MainThreadQueue::Post([weak, why = std::move(why)] {
      if (auto s = weak.lock()) s->Complete(Outcome::Failed, why);
    });
    return send;
  };
  if (!curlReady) return refuse("the transfer library did not start");
  if (!HostOk(account.host)) return refuse("mail server host " + ReportText(account.host) + " is not a host name");
  if (account.port < 1 || account.port > 65535) return refuse("mail server port " + std::to_string(account.port) + " is out of range");
  std::string error;
  std::optional<std::string> text = BuildMailText(message, std::chrono::system_clock::now(), RandomId(), &error);
  if (!text) return refuse(error);

  auto shared = std::make_shared<Shared>();
  shared->url = "smtp://" + account.host + ":" + std::to_string(account.port);
  shared->from = message.from;
  shared->to = message.to;
  shared->user = account.user;
  shared->password = account.password;
  shared->caFile = Settings::Get("smtp.caFile");
  shared->text = std::move(*text);
  double timeout = Settings::GetNumber("smtp.timeout", kDefaultTimeoutSeconds);
  // Zero and negative values fall back to 30 seconds and large ones stop at 600: 2.5 becomes 2500
  // ms, 5000 becomes 600000 ms.
  if (!(timeout > 0)) timeout = kDefaultTimeoutSeconds;
  shared->timeoutMs = static_cast<long>(std::llround(std::min(timeout, kMaxTimeoutSeconds) * 1000));
  double join = Settings::GetNumber("smtp.joinSeconds", kDefaultJoinSeconds);
  if (!(join >= 0)) join = kDefaultJoinSeconds;
  send->shared_ = shared;
  Register(shared);

  const bool started = MainThreadQueue::StartThread(
      [shared, weak] {
        auto [outcome, why] = shared->Run();
        MainThreadQueue::Post([weak, outcome = outcome, why = std::move(why)]() mutable {
          if (auto s = weak.lock()) s->Complete(outcome, std::move(why));
        });
      },
      join);
  if (!started) return refuse("no worker thread could be started");
  return send;
}

}  // namespace engine
