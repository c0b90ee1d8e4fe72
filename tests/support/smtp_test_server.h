#pragma once
// Starts tests/support/smtp_server.py (aiosmtpd under /usr/bin/python3) on 127.0.0.1 and talks to
// it over its stdin and stdout. One listener per certificate kind offers STARTTLS and requires
// it before AUTH; "plain" offers none. Each run makes its own certificates; stopping closes the
// server's stdin, which ends it.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/script_server.h"

namespace test_support {

struct ReceivedMail {
  std::string listener, mailFrom, content;
  std::vector<std::string> rcpt;
};

struct SeenAuth {
  std::string listener, mechanism, user;
  bool tls = false, ok = false;
};

class SmtpTestServer : public ScriptServer {
 public:

  // The account the server takes: `user` with `password`.
  bool Start(const std::string& user, const std::string& password);
  // "leaf", "expired", "wrongname", "untrusted" or "plain".
  int port(const std::string& listener) const;

  // auth: "ok" or "535"; data: "ok", "550" or "stall".
  bool Script(const std::string& auth, const std::string& data);
  std::vector<ReceivedMail> Messages();
  std::vector<SeenAuth> Auths();
  int Stalled();
  bool Release();
};

}  // namespace test_support
