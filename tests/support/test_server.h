#pragma once
// Starts tests/support/https_server.py (with /usr/bin/python3) on 127.0.0.1 and talks to it over
// its stdin and stdout: routes in, recorded requests out. Each run makes its own certificates in a
// temporary folder. Stopping closes the server's stdin, which ends it; so does the test process
// ending in any way. Link the library test_server_support (tests/CMakeLists.txt).
//
//   test_support::TestServer server;
//   ASSERT_TRUE(server.Start()) << server.failure();
//   server.Route("/doc", {{"body", "{}"}});
//   engine::Settings::Set("http.caFile", server.caFile());
//   auto r = engine::WebRequest::Get(server.Url("/doc"));
//   ASSERT_TRUE(test_support::PumpUntilDone(*r));
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/script_server.h"

namespace engine {
class WebRequest;
}

namespace test_support {

// Which listener: one per certificate kind, and plain HTTP.
enum class Listener { Leaf, Expired, WrongName, Untrusted, Http };

struct RecordedRequest {
  std::string listener;  // "leaf", "expired", "wrongname", "untrusted", "http"
  std::string method, version, path, query, body;  // version: "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  // The first header of that name, compared without case; empty when absent.
  std::string Header(std::string_view name) const;
};

class TestServer : public ScriptServer {
 public:

  // Starts the server with its routes (a path -> route object, as https_server.py describes);
  // false, with failure() saying why, when it does not answer within 10 s.
  bool Start(const nlohmann::json& routes = nlohmann::json::object());

  int port(Listener l = Listener::Leaf) const;
  // "https://127.0.0.1:<port><path>" ("http://" for Listener::Http); `host` may be "localhost".
  std::string Url(std::string_view path, Listener l = Listener::Leaf, std::string_view host = "127.0.0.1") const;
  // caFile(): the test CA to trust through the setting "http.caFile".

  // Sets one route; true once the server has taken it.
  bool Route(std::string_view path, const nlohmann::json& route);
  bool Routes(const nlohmann::json& routes);
  std::vector<RecordedRequest> Requests();
  bool ClearRequests();
  // Opens a gate that routes with "hold" wait on.
  bool Release(std::string_view gate);
};

// Steps frames (engine::Engine::Step, which pumps the HTTP layer) until the request is done or
// `seconds` of real time passed. False on the deadline.
bool PumpUntilDone(const engine::WebRequest& request, double seconds = 10);

}  // namespace test_support
