/*
 * Turns calls into "op" commands for the mail server script and its JSON answers into plain
 * structs, flags and counts. The commands go through ScriptServer::Command, so Start has to
 * succeed first. An answer that is no object reads as false, 0 or an empty list, which means a
 * silent server and one with nothing to report look alike here.
 */
#include "tests/support/smtp_test_server.h"

#include <cstdlib>

namespace test_support {

bool SmtpTestServer::Start(const std::string& user, const std::string& password) {
  // The password goes by the environment, not the command line.
  return StartScript("tovrin-smtp", "smtp_server.py", {"--user", user}, {{"SMTP_TEST_PASSWORD", password}}, 20);
}

int SmtpTestServer::port(const std::string& listener) const { return PortOf(listener); }

bool SmtpTestServer::Script(const std::string& auth, const std::string& data) {
  const nlohmann::json r = Command({{"op", "script"}, {"auth", auth}, {"data", data}});
  return r.is_object() && r.value("ok", false);
}

std::vector<ReceivedMail> SmtpTestServer::Messages() {
  std::vector<ReceivedMail> out;
  const nlohmann::json r = Command({{"op", "messages"}});
  if (!r.is_object() || !r.contains("messages")) return out;
  for (const auto& e : r["messages"]) {
    ReceivedMail m;
    m.listener = e.value("listener", "");
    m.mailFrom = e.value("mail_from", "");
    m.content = e.value("content", "");
    // The fields above fall back to empty text, but "rcpt" has to be present in the entry, as a
    // list of strings.
    for (const auto& t : e["rcpt"]) m.rcpt.push_back(t.get<std::string>());
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<SeenAuth> SmtpTestServer::Auths() {
  std::vector<SeenAuth> out;
  const nlohmann::json r = Command({{"op", "auths"}});
  if (!r.is_object() || !r.contains("auths")) return out;
  for (const auto& e : r["auths"])
    out.push_back({e.value("listener", ""), e.value("mechanism", ""), e.value("user", ""), e.value("tls", false),
                   e.value("ok", false)});
  return out;
}

int SmtpTestServer::Stalled() {
  const nlohmann::json r = Command({{"op", "stalled"}});
  // A missing "stalled" member also counts as 0.
  return r.is_object() ? r.value("stalled", 0) : 0;
}

bool SmtpTestServer::Release() {
  const nlohmann::json r = Command({{"op", "release"}});
  return r.is_object() && r.value("ok", false);
}

}  // namespace test_support
