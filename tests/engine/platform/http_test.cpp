// The HTTP layer against the local test server: every answer and failure a download can meet,
// each request pumped by frames until done or a 10 s real-time deadline.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "tests/support/test_server.h"

namespace {

using engine::Http;
using engine::HttpOptions;
using engine::Settings;
using engine::WebRequest;
using test_support::Listener;
using test_support::TestServer;

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
int ClosedPort() {
  // The address is zeroed and its port never set, so bind on port 0 lets the system choose a free
  // one, which getsockname then reads back.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // getsockname reads the buffer size from len and writes the real size back, hence a variable and
  // not a constant.
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  // The port is stored in network byte order; the URL needs the host's.
  return ntohs(a.sin_port);
}

// One server serves the whole suite, since its routes never change; the engine state, the CA
// setting and the server's request log are renewed before each test.
class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer;
    // The values are tied to the tests. "/big" is sized to lie above one body limit and exactly on
    // another, "/moved" carries X-Hop so that a header left over from the redirect would show, and
    // "/headers" has two names that differ only in case and a body of one byte, for a
    // Content-Length of 1.
    const nlohmann::json routes = {
        {"/ok", {{"body", "hello"}}},
        {"/empty", {{"status", 204}}},
        {"/boom", {{"status", 500}, {"body", "oops"}}},
        {"/silent", {{"action", "silence"}}},
        {"/close", {{"action", "close"}}},
        {"/cut", {{"action", "truncate"}, {"body", std::string(4000, 'y')}}},
        {"/moved", {{"redirect", "/ok"}, {"headers", {{"X-Hop", "1"}}}}},
        {"/loop", {{"redirect", "/loop"}}},
        {"/to-ftp", {{"redirect", "ftp://127.0.0.1/x"}}},
        {"/big", {{"body_size", 2000}}},
        {"/slow", {{"body", std::string(300, 'z')}, {"rate", 3000}, {"delay", 0.05}}},
        {"/headers",
         {{"headers", {{"X-Twice", "first"}, {"x-twice", "second"}, {"Content-Type", "text/plain"}}}, {"body", "h"}}},
    };
    // The reason is kept for SetUp, where a fatal assertion keeps each test body from running
    // against a server that did not start.
    if (!server_->Start(routes)) failure_ = server_->failure();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(failure_.empty()) << failure_;
    engine::Engine::Reset();
    // Set anew for each test, because the certificate test changes this same setting.
    Settings::Set("http.caFile", server_->caFile());
    // Tests compare the exact number of logged requests, so those of earlier tests must be gone.
    ASSERT_TRUE(server_->ClearRequests());
  }

  // Starts a request and steps the engine until it ends. A function that returns a value cannot
  // use ASSERT, so a request that missed the deadline is still returned, and a caller that depends
  // on completion checks isDone itself.
  static std::shared_ptr<WebRequest> Run(const std::string& url, const HttpOptions& o = {}) {
    std::shared_ptr<WebRequest> r = WebRequest::Get(url, o);
    EXPECT_TRUE(test_support::PumpUntilDone(*r)) << url;
    return r;
  }

  static TestServer* server_;
  static std::string failure_;
};
TestServer* HttpTest::server_ = nullptr;
std::string HttpTest::failure_;

struct Case {
  const char* name;
  // A function, because the address can only be built once the server is running.
  std::function<std::string(TestServer&)> url;
  // Changes the options after the loop has set its own defaults, so a case has the last word.
  std::function<void(HttpOptions&)> options;
  std::string error;  // exact, or a part of it when `part`
  bool part;
  // Stays 0 when no response arrived at all, as with a refused connection or a bad certificate.
  long code;
  std::string body;
  std::string status;  // the STATUS pseudo-header; empty: none
};

TEST_F(HttpTest, AnswersAndFailures) {
  const auto at = [](const char* path, Listener l = Listener::Leaf) {
    // Captures by copy: path and l are parameters of the outer lambda and are gone by the time the
    // loop calls this one.
    return [=](TestServer& s) { return s.Url(path, l); };
  };
  const auto none = [](HttpOptions&) {};
  // An error status keeps its body ("oops"), but a transfer that is cut off or too large leaves
  // the text empty while its code and STATUS remain. A redirect that cannot be followed reports
  // the 302 it stopped at. The body limit is inclusive: 2000 bytes pass with a limit of 2000 and
  // fail with 1000.
  const std::vector<Case> cases = {
      {"success", at("/ok"), none, "", false, 200, "hello", "HTTP/1.1 200 OK"},
      {"plain http", at("/ok", Listener::Http), none, "", false, 200, "hello", "HTTP/1.1 200 OK"},
      {"by name", [](TestServer& s) { return s.Url("/ok", Listener::Leaf, "localhost"); }, none, "", false, 200,
       "hello", "HTTP/1.1 200 OK"},
      {"no content", at("/empty"), none, "", false, 204, "", "HTTP/1.1 204 No Content"},
      {"not found", at("/missing"), none, "404 Not Found", false, 404, "not found", "HTTP/1.1 404 Not Found"},
      {"server error", at("/boom"), none, "500 Internal Server Error", false, 500, "oops",
       "HTTP/1.1 500 Internal Server Error"},
      {"redirect", at("/moved"), none, "", false, 200, "hello", "HTTP/1.1 200 OK"},
      {"redirect loop", at("/loop"), none, "Too many redirects", false, 302, "", "HTTP/1.1 302 Found"},
      {"redirect to ftp", at("/to-ftp"), none, "URL scheme not allowed", false, 302, "", "HTTP/1.1 302 Found"},
      {"refused", [](TestServer&) { return "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok"; }, none,
       "Cannot connect to destination host", false, 0, "", ""},
      {"time-out", at("/silent"), [](HttpOptions& o) { o.timeoutSeconds = 0.3; }, "Request timeout", false, 0, "", ""},
      {"expired certificate", at("/ok", Listener::Expired), none, "certificate has expired", true, 0, "", ""},
      {"other name", at("/ok", Listener::WrongName), none, "subject name", true, 0, "", ""},
      {"untrusted CA", at("/ok", Listener::Untrusted), none, "unable to get local issuer certificate", true, 0, "", ""},
      {"closed without answer", at("/close"), none, "Empty reply from server", false, 0, "", ""},
      {"closed mid-body", at("/cut"), none, "transfer closed", true, 200, "", "HTTP/1.1 200 OK"},
      {"body too large", at("/big"), [](HttpOptions& o) { o.maxBodyBytes = 1000; }, "body too large", false, 200, "",
       "HTTP/1.1 200 OK"},
      {"body at the limit", at("/big"), [](HttpOptions& o) { o.maxBodyBytes = 2000; }, "", false, 200,
       std::string(2000, 'x'), "HTTP/1.1 200 OK"},
      {"slow body", at("/slow"), none, "", false, 200, std::string(300, 'z'), "HTTP/1.1 200 OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpOptions o;
    // HTTP/2 status lines have no reason phrase, so the expected STATUS texts hold only with
    // HTTP/1.1.
    o.http11 = true;
    c.options(o);
    const auto r = Run(c.url(*server_), o);
    // The checks below mean nothing for a request still under way.
    ASSERT_TRUE(r->isDone());
    if (c.part)
      EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
    else
      EXPECT_EQ(r->error(), c.error);
    EXPECT_EQ(r->responseCode(), c.code);
    EXPECT_EQ(r->text(), c.body);
    const auto& h = r->GetResponseHeaders();
    // Looks before reading, because at() throws on a missing key.
    EXPECT_EQ(h.contains("STATUS") ? h.at("STATUS") : "", c.status);
    // A failed request must leave the running count just as a successful one does.
    EXPECT_EQ(Http::Running(), 0);
  }
}

TEST_F(HttpTest, HeadersAreUpperCasedAndTheFinalResponsesOnly) {
  const auto r = Run(server_->Url("/headers"));
  ASSERT_EQ(r->error(), "");
  const auto& h = r->GetResponseHeaders();
  // Both spellings fold into one name, and the later value replaces the earlier.
  EXPECT_EQ(h.at("X-TWICE"), "second");
  EXPECT_EQ(h.at("CONTENT-TYPE"), "text/plain");
  EXPECT_EQ(h.at("CONTENT-LENGTH"), "1");
  for (const auto& [name, value] : h)
    for (char ch : name) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << name;

  // After a redirect only the last response's headers are left.
  const auto moved = Run(server_->Url("/moved"));
  EXPECT_FALSE(moved->GetResponseHeaders().contains("X-HOP"));
  EXPECT_FALSE(moved->GetResponseHeaders().contains("LOCATION"));
  const auto seen = server_->Requests();
  // One request for "/headers", then two for "/moved", because the redirect was followed to "/ok".
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].path, "/moved");
  EXPECT_EQ(seen[2].path, "/ok");
}

TEST_F(HttpTest, TheRequestAsSent) {
  HttpOptions o;
  o.http11 = true;
  // The query must arrive byte for byte: a decoded "%20" or one escaped again to "%2520" would
  // fail below.
  const auto r = Run(server_->Url("/ok?v=1&t=event&ea=a%20b"), o);
  ASSERT_EQ(r->error(), "");
  const auto seen = server_->Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].version, "HTTP/1.1");
  EXPECT_EQ(seen[0].path, "/ok");
  EXPECT_EQ(seen[0].query, "v=1&t=event&ea=a%20b");
  EXPECT_EQ(seen[0].Header("Host"), "127.0.0.1:" + std::to_string(server_->port()));
}

TEST_F(HttpTest, RefusedSchemesContactNothing) {
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1:70/", "127.0.0.1/ok", ""}) {
    SCOPED_TRACE(url);
    // Not pumped: a refused URL is already done when Get returns. The last two have no scheme at
    // all and are refused too, not completed with a default one.
    const auto r = WebRequest::Get(url);
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "URL scheme not allowed");
    EXPECT_EQ(r->responseCode(), 0);
  }
  EXPECT_EQ(Http::Running(), 0);
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(HttpTest, CertificatesAreVerifiedWithoutTheTestCA) {
  // Without the test CA the server's certificate has no known issuer, so the request must fail and
  // deliver no body.
  Settings::Set("http.caFile", "");
  const auto r = Run(server_->Url("/ok"));
  EXPECT_NE(r->error().find("unable to get local issuer certificate"), std::string::npos) << r->error();
  EXPECT_EQ(r->text(), "");

  // A CA file that cannot be read fails the request; it never turns verification off.
  Settings::Set("http.caFile", "/nonexistent/ca.pem");
  const auto bad = Run(server_->Url("/ok"));
  EXPECT_EQ(bad->error(), "CA file cannot be read: /nonexistent/ca.pem");

  // The CA is trusted again on the next request, on a fresh connection.
  Settings::Set("http.caFile", server_->caFile());
  EXPECT_EQ(Run(server_->Url("/ok"))->error(), "");
}

TEST_F(HttpTest, TheTimeOutSetting) {
  // Run passes default options here, so the limit comes from the setting; the time-out case in the
  // table above gives it through HttpOptions.
  Settings::Set("http.timeout", "0.3");
  const auto r = Run(server_->Url("/silent"));
  EXPECT_EQ(r->error(), "Request timeout");
}

TEST_F(HttpTest, CompletesOnlyInThePump) {
  const auto r = WebRequest::Get(server_->Url("/ok"));
  // Get only starts the transfer. Callers may rely on the request not finishing between two engine
  // steps, however fast the server answers.
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(Http::Running(), 1);
  int frames = 0;
  // The frame cap ends the loop if the request never completes; the text check then fails instead
  // of the test hanging.
  while (!r->isDone() && frames < 100000) {
    engine::Engine::Step(1.0f / 60);
    ++frames;
  }
  EXPECT_EQ(r->text(), "hello");
  EXPECT_EQ(Http::Running(), 0);
}

TEST_F(HttpTest, AbortDrainAndTheCallerLettingGo) {
  const auto r = WebRequest::Get(server_->Url("/silent"));
  // Takes effect at once: done, error and running count all change without an engine step.
  r->Abort();
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(Http::Running(), 0);

  // A request nobody holds runs on to its end (fire and forget).
  WebRequest::Get(server_->Url("/ok?dropped"));
  EXPECT_EQ(Http::Running(), 1);
  // Pumping this request moves the dropped one along too. Either may finish first, so the loop
  // below steps on until both are gone.
  const auto next = Run(server_->Url("/ok"));
  for (int i = 0; i < 100000 && Http::Running() > 0; ++i) engine::Engine::Step(1.0f / 60);
  EXPECT_EQ(Http::Running(), 0);

  // Drain: what ends within the time ends well, the rest is aborted.
  const auto quick = WebRequest::Get(server_->Url("/ok"));
  const auto stuck = WebRequest::Get(server_->Url("/silent"));
  // Pumps by itself for up to half a second. "/silent" never answers, so it is sure to be the one
  // aborted.
  Http::Drain(0.5);
  EXPECT_EQ(quick->error(), "");
  EXPECT_EQ(quick->text(), "hello");
  EXPECT_EQ(stuck->error(), "Request aborted");
  EXPECT_EQ(Http::Running(), 0);

  // The setting (0 in tests) gives up at once.
  const auto late = WebRequest::Get(server_->Url("/silent"));
  // Called without a time, Drain takes its limit from the setting.
  Http::Drain();
  EXPECT_EQ(late->error(), "Request aborted");
}

}  // namespace
