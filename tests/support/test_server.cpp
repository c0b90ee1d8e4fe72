#include "tests/support/test_server.h"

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

#include "engine/engine.h"
#include "engine/platform/http.h"

extern char** environ;

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

const char* ListenerName(Listener l) {
  switch (l) {
    case Listener::Leaf: return "leaf";
    case Listener::Expired: return "expired";
    case Listener::WrongName: return "wrongname";
    case Listener::Untrusted: return "untrusted";
    case Listener::Http: return "http";
  }
  return "leaf";
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (SameNoCase(k, name)) return v;
  return {};
}

bool TestServer::Start(const nlohmann::json& routes) {
  Stop();
  failure_.clear();
  ::signal(SIGPIPE, SIG_IGN);  // a server that died must fail the write, not end the tests
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string base = fs::temp_directory_path(ec).string() + "/tovrin-server-XXXXXX";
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
  const std::string script = std::string(TOVRIN_TEST_SUPPORT_DIR) + "/https_server.py";
  const std::string routeText = routes.dump();
  std::vector<std::string> args = {"/usr/bin/python3", script, "--dir", dir_, "--routes", routeText};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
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
  if (!ReadLine(line, 10)) {
    failure_ = "the server did not start within 10 s";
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

void TestServer::Stop() {
  if (toServer_ >= 0) ::close(toServer_);  // the server ends when its stdin closes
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

bool TestServer::ReadLine(std::string& line, double seconds) {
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

nlohmann::json TestServer::Command(const nlohmann::json& cmd) {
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

int TestServer::port(Listener l) const {
  const auto it = ports_.find(ListenerName(l));
  return it == ports_.end() ? 0 : it->second;
}

std::string TestServer::Url(std::string_view path, Listener l, std::string_view host) const {
  return std::string(l == Listener::Http ? "http://" : "https://") + std::string(host) + ":" +
         std::to_string(port(l)) + std::string(path);
}

bool TestServer::Route(std::string_view path, const nlohmann::json& route) {
  nlohmann::json cmd = route;
  cmd["op"] = "route";
  cmd["path"] = std::string(path);
  const nlohmann::json r = Command(cmd);
  return r.is_object() && r.value("ok", false);
}

bool TestServer::Release(std::string_view gate) {
  const nlohmann::json r = Command({{"op", "release"}, {"gate", std::string(gate)}});
  return r.is_object() && r.value("ok", false);
}

bool TestServer::Routes(const nlohmann::json& routes) {
  const nlohmann::json r = Command({{"op", "routes"}, {"routes", routes}});
  return r.is_object() && r.value("ok", false);
}

bool TestServer::ClearRequests() {
  const nlohmann::json r = Command({{"op", "clear"}});
  return r.is_object() && r.value("ok", false);
}

std::vector<RecordedRequest> TestServer::Requests() {
  std::vector<RecordedRequest> out;
  const nlohmann::json r = Command({{"op", "requests"}});
  if (!r.is_object() || !r.contains("requests")) return out;
  for (const auto& e : r["requests"]) {
    RecordedRequest q;
    q.listener = e.value("port", "");
    q.method = e.value("method", "");
    q.version = e.value("version", "");
    q.path = e.value("path", "");
    q.query = e.value("query", "");
    q.body = e.value("body", "");
    for (const auto& h : e["headers"]) q.headers.emplace_back(h[0].get<std::string>(), h[1].get<std::string>());
    out.push_back(std::move(q));
  }
  return out;
}

bool PumpUntilDone(const engine::WebRequest& request, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!request.isDone()) {
    if (Clock::now() > deadline) return false;
    engine::Engine::Step(1.0f / 60);
    std::this_thread::yield();
  }
  return true;
}

}  // namespace test_support
