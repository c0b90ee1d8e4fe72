#include "tests/support/test_server.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/engine.h"
#include "engine/platform/http.h"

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
  const std::string script = std::string(TOVRIN_TEST_SUPPORT_DIR) + "/https_server.py";
  if (!child_.Start({"/usr/bin/python3", script, "--dir", dir_, "--routes", routes.dump()})) {
    failure_ = "cannot start /usr/bin/python3";
    Stop();
    return false;
  }
  std::string line;
  if (!child_.ReadLine(line, 10)) {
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
  child_.Stop();  // the server ends when its stdin closes
  ports_.clear();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  dir_.clear();
}

nlohmann::json TestServer::Command(const nlohmann::json& cmd) {
  std::string line;
  if (!child_.WriteLine(cmd.dump()) || !child_.ReadLine(line, 10)) return nullptr;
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
