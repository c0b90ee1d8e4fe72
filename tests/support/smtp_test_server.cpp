#include "tests/support/smtp_test_server.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>

namespace test_support {

bool SmtpTestServer::Start(const std::string& user, const std::string& password) {
  Stop();
  failure_.clear();
  ::signal(SIGPIPE, SIG_IGN);
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string base = fs::temp_directory_path(ec).string() + "/tovrin-smtp-XXXXXX";
  if (!::mkdtemp(base.data())) {
    failure_ = "no temporary folder";
    return false;
  }
  dir_ = base;
  const std::string script = std::string(TOVRIN_TEST_SUPPORT_DIR) + "/smtp_server.py";
  // The password goes by the environment, not the command line.
  if (!child_.Start({"/usr/bin/python3", script, "--dir", dir_, "--user", user}, {{"SMTP_TEST_PASSWORD", password}})) {
    failure_ = "cannot start /usr/bin/python3";
    Stop();
    return false;
  }
  std::string line;
  if (!child_.ReadLine(line, 20)) {
    failure_ = "the server did not start within 20 s";
    Stop();
    return false;
  }
  const nlohmann::json hello = nlohmann::json::parse(line, nullptr, false);
  if (!hello.is_object() || !hello.contains("ca") || !hello.contains("ports")) {
    failure_ = "unexpected first line: " + line;
    Stop();
    return false;
  }
  caFile_ = hello["ca"].get<std::string>();
  for (const auto& [k, v] : hello["ports"].items()) ports_[k] = v.get<int>();
  return true;
}

void SmtpTestServer::Stop() {
  child_.Stop();  // the server ends when its stdin closes
  ports_.clear();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  dir_.clear();
}

nlohmann::json SmtpTestServer::Command(const nlohmann::json& cmd) {
  std::string line;
  if (!child_.WriteLine(cmd.dump()) || !child_.ReadLine(line, 10)) return nullptr;
  return nlohmann::json::parse(line, nullptr, false);
}

int SmtpTestServer::port(const std::string& listener) const {
  const auto it = ports_.find(listener);
  return it == ports_.end() ? 0 : it->second;
}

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
  return r.is_object() ? r.value("stalled", 0) : 0;
}

bool SmtpTestServer::Release() {
  const nlohmann::json r = Command({{"op", "release"}});
  return r.is_object() && r.value("ok", false);
}

}  // namespace test_support
