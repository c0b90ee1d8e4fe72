/*
 * Drives the HTTPS test server: routes go in as JSON commands, the requests it saw come back as
 * RecordedRequest values, and PumpUntilDone runs engine frames while a request is under way. The
 * commands share ScriptServer::Command, where a missing or malformed answer becomes false or an
 * empty list. Ports are known once Start has succeeded; before that a URL carries port 0.
 */
#include "tests/support/test_server.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/engine.h"
#include "engine/platform/http.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// The names are the keys of the port map from the hello line, so they must match the script's own.
// The return after the switch serves values outside the enum.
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

// The cast to unsigned char is needed because tolower is undefined for negative char values.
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
  return StartScript("tovrin-server", "https_server.py", {"--routes", routes.dump()}, {}, 10);
}

int TestServer::port(Listener l) const { return PortOf(ListenerName(l)); }

std::string TestServer::Url(std::string_view path, Listener l, std::string_view host) const {
  return std::string(l == Listener::Http ? "http://" : "https://") + std::string(host) + ":" +
         std::to_string(port(l)) + std::string(path);
}

bool TestServer::Route(std::string_view path, const nlohmann::json& route) {
  nlohmann::json cmd = route;
  // Written after the copy, so "op" and "path" replace members of the same name in the route.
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
    // A header arrives as a [name, value] pair; a list keeps repeated names and their order.
    for (const auto& h : e["headers"]) q.headers.emplace_back(h[0].get<std::string>(), h[1].get<std::string>());
    out.push_back(std::move(q));
  }
  return out;
}

bool PumpUntilDone(const engine::WebRequest& request, double seconds) {
  // The limit is real time on a steady clock, while a step advances the engine by 1/60 s however
  // long it took. A request that is already done returns true without a step.
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!request.isDone()) {
    if (Clock::now() > deadline) return false;
    engine::Engine::Step(1.0f / 60);
    std::this_thread::yield();
  }
  return true;
}

}  // namespace test_support
