#pragma once
// Sending one mail over SMTP (libcurl). The connection is always upgraded with STARTTLS before
// anything else is said (a server that offers no STARTTLS fails the send before AUTH), and the
// server's certificate is verified against the system's CAs plus the "smtp.caFile" setting's.
// The send runs on a worker thread of its own; its completion is handed to the main thread
// through the main-thread queue. Shutdown aborts a send still running (the progress callback
// sees it) and joins its worker within "smtp.joinSeconds" (default 5).
//
// The password is held only for the transfer: it is never logged, and error texts never carry it.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct MailMessage {
  std::string from;     // envelope sender and From header
  std::string to;       // the one recipient
  std::string subject;  // UTF-8; written as RFC 2047 encoded words when not plain ASCII
  std::string body;     // UTF-8; sent base64-encoded as text/plain; charset=UTF-8
};

struct SmtpAccount {
  std::string host;  // a host name or an IPv4 address
  int port = 587;
  std::string user;
  std::string password;
};

// The message as it goes over the wire (CRLF line ends): Date, From, To, Subject, Message-ID,
// MIME headers, then the body in base64 lines of 76 characters. nullopt, with the reason in
// *error, when an address cannot be written safely (empty, no "@", spaces, control characters,
// angle brackets, quotes, commas or semicolons, longer than 254 bytes).
std::optional<std::string> BuildMailText(const MailMessage& message, std::chrono::system_clock::time_point now,
                                         std::string_view messageId, std::string* error = nullptr);

// The subject header's value: the text itself when it is printable ASCII of at most 900 bytes,
// else "=?UTF-8?B?...?=" words of at most 45 bytes each (never splitting a code point), folded.
std::string EncodeMailSubject(std::string_view subject);

class SmtpSend {
 public:
  enum class Outcome { Running, Sent, Failed, Cancelled };
  using Done = std::function<void(SmtpSend& send)>;

  // Main thread. Starts the send and returns at once; `done` runs once on the main thread when
  // it has ended (also for a send refused before it started: a bad address or host, no thread).
  // If the handle is gone by then, nothing runs.
  static std::shared_ptr<SmtpSend> Start(const MailMessage& message, const SmtpAccount& account, Done done);

  ~SmtpSend();
  SmtpSend(const SmtpSend&) = delete;
  SmtpSend& operator=(const SmtpSend&) = delete;

  // Any thread. A running send stops at its next progress check and ends Cancelled.
  void Cancel();
  Outcome outcome() const { return outcome_; }
  bool isDone() const { return outcome_ != Outcome::Running; }
  // Main thread, once done: why it failed ("Login denied", a certificate failure, the server's
  // refusal...), empty otherwise.
  const std::string& error() const { return error_; }

  struct Shared;  // what the worker and the handle share

 private:
  SmtpSend() = default;
  void Complete(Outcome outcome, std::string error);

  std::shared_ptr<Shared> shared_;
  Done done_;
  Outcome outcome_ = Outcome::Running;
  std::string error_;
};

}  // namespace engine
