#include "tests/support/smtp_test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace test_support {
namespace {
using Clock = std::chrono::steady_clock;
}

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
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    failure_ = "no pipe";
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  const std::string script = std::string(TOVRIN_TEST_SUPPORT_DIR) + "/smtp_server.py";
  std::vector<std::string> args = {"/usr/bin/python3", script, "--dir", dir_, "--user", user};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The password goes by the environment, not the command line.
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("SMTP_TEST_PASSWORD=", 0) != 0) envText.emplace_back(*e);
  envText.push_back("SMTP_TEST_PASSWORD=" + password);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  ::close(out[1]);
  toServer_ = in[1];
  fromServer_ = out[0];
  if (rc != 0) {
    pid_ = -1;
    failure_ = "cannot start /usr/bin/python3";
    Stop();
    return false;
  }
  std::string line;
  if (!ReadLine(line, 20)) {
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
  if (toServer_ >= 0) ::close(toServer_);
  toServer_ = -1;
  if (pid_ > 0) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  pid_ = -1;
  if (fromServer_ >= 0) ::close(fromServer_);
  fromServer_ = -1;
  buffered_.clear();
  ports_.clear();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  dir_.clear();
}

bool SmtpTestServer::ReadLine(std::string& line, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const std::size_t nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || fromServer_ < 0) return false;
    pollfd p{fromServer_, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    char chunk[65536];
    const ssize_t got = ::read(fromServer_, chunk, sizeof chunk);
    if (got <= 0) return false;
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}

nlohmann::json SmtpTestServer::Command(const nlohmann::json& cmd) {
  if (toServer_ < 0) return nullptr;
  const std::string text = cmd.dump() + "\n";
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::write(toServer_, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    sent += static_cast<std::size_t>(n);
  }
  std::string line;
  if (!ReadLine(line, 10)) return nullptr;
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
