// The remote document and the analytics hits against the local HTTPS test server.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/encoding.h"
#include "runtime/kit/kit.h"
#include "services/analytics/analytics_front.h"
#include "services/configuration/mn_key.h"
#include "services/configuration/mn_remote.h"
#include "support/test_server.h"
#include "analytics_support.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;
using test_support::Listener;
using test_support::TestServer;
using yNode::NodeObject::NodeBool;

// Runs remote-document loads and analytics hits as real HTTPS requests and checks what the server
// recorded or what the client logged. The base fixture starts the server, hands its CA file to the
// HTTP settings and adds a routine host. The document tests store a URL in the key table, build a
// loader and step frames until its flag or an exception log appears. The hit tests send through a
// logger or the facade, step frames until the requests are recorded, then compare the decoded
// queries field by field. Waiting between sends matters, since requests in flight together have no
// fixed arrival order.
class ServerTest : public testing::AnalyticsRigTest {
 protected:
  // The base SetUp resets the engine and the services, so the routine host has to be created after
  // it. If the server does not start, ASSERT_TRUE leaves this function before the setting and the
  // host are made.
  void SetUp() override {
    AnalyticsRigTest::SetUp();
    ASSERT_TRUE(server.Start()) << server.failure();
    engine::Settings::Set("http.caFile", server.caFile());
    Host();
  }
  TestServer server;
};

// ---------------------------------------------------------------------------------------------
class RemoteServerTest : public ServerTest {};

// A row passes when the loaded flag and the test-device flag agree with the table and, for a
// failing row, when the log gives both the reason and the URL.
TEST_F(RemoteServerTest, TheRemoteDocumentLoadsOnceOrReportsWhy) {
  // Keeps the silent route short enough to fail inside StepUntil's limit of ten seconds.
  engine::Settings::Set("http.timeout", "1");
  struct Case {
    const char* name;
    nlohmann::json route;  // null: the URL points at a closed port
    bool loaded;
    const char* report;  // after "Remote:LoadEnum:error:"
    // Picks the listener the URL points at. Only the certificate rows name another one, and they
    // must fail although their route has a valid JSON body.
    Listener listener = Listener::Leaf;
  };
  const Case cases[] = {
      {"success", {{"body", R"({"arrayTestDevice":["headless-device"]})"}}, true, nullptr},
      {"404", {{"status", 404}}, false, "404 Not Found:"},
      {"500", {{"status", 500}}, false, "500 Internal Server Error:"},
      {"redirect", {{"redirect", "/r2"}}, true, nullptr},
      {"malformed", {{"body", "{\"arrayTestDevice\":["}}, false, "not JSON"},
      {"not-an-object", {{"body", "[\"headless-device\"]"}}, false, "not a JSON object:"},
      {"time-out", {{"action", "silence"}}, false, "Request timeout:"},
      {"refused", nullptr, false, "Cannot connect to destination host:"},
      {"expired", {{"body", "{}"}}, false, "", Listener::Expired},
      {"wrong-name", {{"body", "{}"}}, false, "", Listener::WrongName},
      {"untrusted", {{"body", "{}"}}, false, "", Listener::Untrusted},
  };
  // Target of the redirect row. Reset never touches the server, so registering the route once
  // before the loop is enough.
  ASSERT_TRUE(server.Route("/r2", {{"body", R"({"arrayTestDevice":["headless-device"]})"}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from reset state, so a flag set by an earlier successful row cannot pass for
    // this row's result. The routine host is made anew after the reset.
    Reset();
    Host();
    std::string url = server.Url(std::string("/") + c.name, c.listener);
    if (c.route.is_null()) {
      // The URL is replaced before it goes into the key table, so the check of the report below
      // looks for this address and not for the server's.
      url = "https://127.0.0.1:1/remote.json";
    } else {
      ASSERT_TRUE(server.Route(std::string("/") + c.name, c.route));
    }
    MnKey::dictionary["MnRemote"] = url;
    engine::LogSink sink;
    MnRemote* remote = nullptr;
    MnTestDevice* check = nullptr;
    {
      rEri::kit::BuildScope build;
      GameObject* go = GameObject::Create("Remote");
      remote = go->AddComponent<MnRemote>();
      remote->isRemoteLoaded = engine::Assets::Load<NodeBool>("isRemoteLoaded");
      check = go->AddComponent<MnTestDevice>();
      check->isTestDevice = engine::Assets::Load<NodeBool>("isTestDevice");
    }
    // Either outcome ends the wait: the flag on success, an exception log on failure. If neither
    // comes within the limit, the row fails here instead of comparing a flag that was never
    // settled.
    ASSERT_TRUE(StepUntil([&] { return remote->isRemoteLoaded->Value() || sink.Count(LogType::Exception) > 0; }));
    EXPECT_EQ(remote->isRemoteLoaded->Value(), c.loaded);
    // Work must follow the document: the rows that load list this device, and after a failed load
    // the flag has to stay false.
    check->Work();
    EXPECT_EQ(check->isTestDevice->Value(), c.loaded);
    if (c.report) {
      // Only the first entry is read, so the load failure must be the first thing logged after the
      // sink was created.
      const std::string report = sink.Entries().at(0).text;
      EXPECT_NE(report.find(std::string("Remote:LoadEnum:error:") + c.report), std::string::npos) << report;
      EXPECT_NE(report.find(url), std::string::npos) << report;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The query of every recorded hit, decoded by Python's parse_qsl into "key=value" texts (a line
// break in a value shown as \n).
std::vector<std::vector<std::string>> Decode(const std::vector<test_support::RecordedRequest>& requests) {
  std::string args;
  for (const auto& r : requests) {
    // Hex digits need no shell quoting, whatever the query contains. The leading x keeps an empty
    // query as an argument of its own, and the script strips it: "v=1" travels as x763d31.
    std::vector<std::uint8_t> bytes(r.query.begin(), r.query.end());
    args += " x" + engine::encoding::ToHexLower(bytes);
  }
  // The script prints one line for each query with tabs between the pairs. Blank values are kept,
  // and strict parsing raises an error on a malformed pair, which ends Python with a failure
  // status.
  const std::string command =
      "/usr/bin/python3 -c 'import sys, urllib.parse as u\n"
      "for a in sys.argv[1:]:\n"
      "  q = bytes.fromhex(a[1:]).decode()\n"
      "  print(\"\\t\".join(k + \"=\" + v.replace(\"\\n\", \"\\\\n\") for k, v in u.parse_qsl(q, keep_blank_values=True, strict_parsing=True)))' " +
      args;
  std::vector<std::vector<std::string>> out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  // A failed script yields no hits at all, even if some lines were printed, so the size checks in
  // the tests catch a query that Python refuses.
  if (::pclose(p) != 0) return out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Without a final line break, end is npos and the length becomes huge; substr clamps it to the
    // rest of the text.
    const std::string line = text.substr(start, end - start);
    std::vector<std::string> fields;
    std::size_t f = 0;
    // The comparison includes the end of the line, so a trailing tab still gives a last empty
    // field. For "a=1", tab, "b=2" the first tab is at 3, f moves to 4, and the second pass takes
    // the rest and stops.
    while (f <= line.size()) {
      const std::size_t t = line.find('\t', f);
      fields.push_back(line.substr(f, t == std::string::npos ? std::string::npos : t - f));
      if (t == std::string::npos) break;
      f = t + 1;
    }
    out.push_back(fields);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

class HitServerTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ASSERT_TRUE(server.Route("/collect", {{"body", ""}}));
    // Host and port together send the tracker's hits to the listener whose certificate the client
    // accepts.
    engine::Settings::Set("analytics.host", "127.0.0.1");
    engine::Settings::Set("analytics.port", std::to_string(server.port(Listener::Leaf)));
    // A fixed seed makes runs repeatable. The tests still do not depend on particular values: they
    // take z from the received hit or leave it out.
    yAnalyticsGoogle::GoogleAnalyticsPlatform::SeedCacheBuster(7);
  }
  // The front of the boot scene, with the identity from the key table.
  void MakeFront(bool init = true) {
    // The assignment replaces the whole key table, so entries from earlier setup are gone. These
    // two values come back in the hits as tid=UA-9 and at the start of av.
    MnKey::dictionary = {{"Google-Analytics-Id", "UA-9"}, {"App-NameShort", "Tov"}};
    rEri::kit::BuildScope build;
    GameObject* go = GameObject::Create("Analytics");
    go->AddComponent<MnAnalytics>();
    GameObject* g = GameObject::Create("Google");
    // The parent link lets a test destroy the whole manager through the front's parent.
    g->transform()->SetParent(go->transform());
    tracker = g->AddComponent<yAnalyticsGoogle::GoogleAnalyticsPlatform>();
    // A fixed client id makes the cid field of the expected identity predictable.
    tracker->clientId = "client";
    logger = g->AddComponent<yAnalyticsGoogle::GoogleAnalyticsVy>();
    logger->tracker = tracker;
    front = g->AddComponent<Analytics::MnAnalyticsGoogle>();
    front->tracker = tracker;
    front->logger = logger;
    (void)init;
  }
  // Waits until the server has `n` hits and a few frames more; the decoded hits.
  std::vector<std::vector<std::string>> Hits(std::size_t n) {
    // The count n is the total recorded since the server started, not the number of new hits, so
    // callers pass a growing number. EXPECT is used because gtest's ASSERT macros cannot return
    // from a function with a result.
    std::vector<test_support::RecordedRequest> got;
    EXPECT_TRUE(StepUntil([&] {
      got = server.Requests();
      return got.size() >= n && engine::Http::Running() == 0;
    }));
    // The extra frames give a surplus hit time to show up, which turns "at least n" into an exact
    // count.
    for (int i = 0; i < 3; ++i) engine::Engine::Step(0.02f);
    got = server.Requests();
    EXPECT_EQ(got.size(), n);
    for (const auto& r : got) {
      EXPECT_EQ(r.path, "/collect");
      EXPECT_EQ(r.version, "HTTP/1.1");
    }
    return Decode(got);
  }
  yAnalyticsGoogle::GoogleAnalyticsPlatform* tracker = nullptr;
  yAnalyticsGoogle::GoogleAnalyticsVy* logger = nullptr;
  Analytics::MnAnalyticsGoogle* front = nullptr;
};

// The parameters every hit of the front carries after its own: its identity first.
std::vector<std::string> Identity() {
  // Eight fields in the order they are sent. The tests that cut the identity off with begin() + 8
  // depend on this number.
  return {"v=1", "ul=en", "sr=1080x1920", "an=Tovrin", "tid=UA-9", "aid=com.tovrin.game", "cid=client",
          "av=Tov-1-Android"};
}
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Every hit type reaches the server; each arrives as composed, the texts decoded exactly.
TEST_F(HitServerTest, EveryHitTypeArrivesDecodedAsSent) {
  MakeFront();
  // Without the launch event Init sends nothing, so the session start is still pending and the
  // first screen below carries sc=start.
  front->sendLaunchEvent = false;
  front->Init();
  // The texts contain characters with a meaning in a query, such as &, =, + and ?. Left unescaped,
  // an & would split a pair and a + would decode as a space.
  const std::function<void()> sends[] = {
      [&] { logger->LogScreen("Map: 1 & more"); },
      [&] { logger->LogEvent("Finish", "Win", "3", "12"); },
      [&] { logger->LogTransaction("T 1", "Store/è", 1.5, 0.1, 0, "EUR"); },
      [&] { logger->LogItem("T 1", "Coins+", "SKU=1", "Pack", 0.99, 3, ""); },
      [&] { logger->LogSocial("net", "like", "http://x/y?q=1"); },
      [&] { logger->LogTiming("load", 250, "map", "first"); },
      [&] { logger->LogException("boom!\n", true); },
  };
  std::vector<std::vector<std::string>> hits;
  for (std::size_t i = 0; i < std::size(sends); ++i) {
    sends[i]();
    hits = Hits(i + 1);  // one at a time: hits in flight may arrive in any order
  }
  ASSERT_EQ(hits.size(), 7u);
  // Taken from the received hit itself, so the comparison fixes only that z comes last; its value
  // is checked in the loop below.
  auto z = [&](std::size_t i) { return hits[i].back(); };
  // Field order does not always follow argument order. The transaction's 1.5, 0.1 and 0 arrive as
  // tr=1.5, ts=0, tt=0.1, and the timing's "map" and "first" arrive as utl=first before utv=map.
  const std::vector<std::vector<std::string>> expected = {
      With(Identity(), {"t=appview", "cd=Map: 1 & more", "did=tovrin", "sc=start", z(0)}),
      With(Identity(), {"t=event", "ec=Finish", "ea=Win", "el=3", "ev=12", "did=tovrin", z(1)}),
      With(Identity(), {"t=transaction", "ti=T 1", "ta=Store/è", "tr=1.5", "ts=0", "tt=0.1", "cu=EUR", "did=tovrin", z(2)}),
      With(Identity(), {"t=item", "ti=T 1", "in=Coins+", "ic=SKU=1", "iv=Pack", "ip=0.99", "iq=3", "did=tovrin", z(3)}),
      With(Identity(), {"t=social", "sn=net", "sa=like", "st=http://x/y?q=1", "did=tovrin", z(4)}),
      With(Identity(), {"t=timing", "utc=load", "utt=250", "utl=first", "utv=map", "did=tovrin", z(5)}),
      With(Identity(), {"t=exception", "exd=boom!\\n", "exf=True", "did=tovrin", z(6)}),
  };
  EXPECT_EQ(hits, expected);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    // rfind from position 0 tests for the prefix. It is an ASSERT so that stoi never runs on a
    // field of another kind.
    ASSERT_EQ(z(i).rfind("z=", 0), 0u);
    const int v = std::stoi(z(i).substr(2));
    EXPECT_TRUE(v >= 0 && v < 500) << z(i);
  }
}

// The front: nothing before Init; Init once sends the launch screen with the session start and
// the launch event; the facade's events follow; disabling sends "end" with the session end.
TEST_F(HitServerTest, TheFrontSendsTheLaunchOnceThenTheFacadesHitsAndTheEnd) {
  MakeFront();
  StAnalytics::LogEvent("Early", "Dropped", "", "0");  // before Init: never sent
  StAnalytics::LogScreen("early");
  front->Init();
  ASSERT_EQ(Hits(2).size(), 2u);
  // A second Init must add no hit: the next total is three, and the third hit is the Finish event.
  front->Init();
  StAnalytics::LogEvent("Finish", "Win", "4", "9");
  StAnalytics::LogScreen("");  // refused with a warning
  ASSERT_EQ(Hits(3).size(), 3u);
  front->enabled(false);
  const auto hits = Hits(4);
  ASSERT_EQ(hits.size(), 4u);
  std::vector<std::vector<std::string>> own;
  // The launch screen, for example, has 13 fields: eight of identity, four of its own and z, so
  // the four in the middle remain.
  for (auto h : hits) own.push_back(std::vector<std::string>(h.begin() + 8, h.end() - 1));  // no identity, no z
  // The two launch hits are in flight together and may arrive in either order.
  if (own[0][0] == "t=event") std::swap(own[0], own[1]);
  EXPECT_EQ(own, (std::vector<std::vector<std::string>>{
                     {"t=appview", "cd=start", "did=tovrin", "sc=start"},
                     {"t=event", "ec=Google Analytics", "ea=Auto Instrumentation", "el=Game Launch", "ev=0", "did=tovrin"},
                     {"t=event", "ec=Finish", "ea=Win", "el=4", "ev=9", "did=tovrin"},
                     {"t=appview", "cd=end", "did=tovrin", "sc=end"},
                 }));

  // A destroyed manager takes the facade's sinks with it: dropped silently.
  engine::DestroyImmediate(front->gameObject()->transform()->parent()->gameObject());
  // Created after the destruction, so only what the two facade calls log is counted.
  engine::LogSink sink;
  StAnalytics::LogEvent("After", "Gone", "", "0");
  StAnalytics::LogScreen("gone");
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_EQ(Hits(4).size(), 4u);
}

// Disabled before any hit has left, the front's "end" carries the session start; the end waits
// for the next hit.
TEST_F(HitServerTest, AnEndBeforeAnyHitCarriesTheStartAndTheEndWaits) {
  MakeFront();
  front->sendLaunchEvent = false;
  front->Init();
  front->enabled(false);
  // Waiting for the end hit before the next send fixes the arrival order that hits[0] and hits[1]
  // rely on.
  ASSERT_EQ(Hits(1).size(), 1u);
  logger->LogScreen("after");
  const auto hits = Hits(2);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(hits[0].begin() + 8, hits[0].end() - 1),
            (std::vector<std::string>{"t=appview", "cd=end", "did=tovrin", "sc=start"}));
  EXPECT_EQ(std::vector<std::string>(hits[1].begin() + 8, hits[1].end() - 1),
            (std::vector<std::string>{"t=appview", "cd=after", "did=tovrin", "sc=end"}));
}

TEST_F(HitServerTest, AHitWhoseConnectionClosesIsReportedAndLost) {
  // Replaces the answer set up by the fixture before the first hit is sent.
  ASSERT_TRUE(server.Route("/collect", {{"action", "close"}}));
  MakeFront();
  front->sendLaunchEvent = false;
  front->Init();
  engine::LogSink sink;
  logger->LogScreen("s");
  ASSERT_TRUE(StepUntil([&] { return sink.Count(LogType::Exception) > 0; }));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Google:TrySend:")) << sink.Entries()[0].text;

  // An answered hit with another status is not reported.
  ASSERT_TRUE(server.Route("/collect", {{"status", 500}}));
  // Drops the report of the closed connection, so the final emptiness check speaks only for the
  // second hit.
  sink.Clear();
  logger->LogScreen("t");
  // The total of two is the closed hit, which the server also recorded, and this one; sending the
  // first again would add a third.
  ASSERT_TRUE(StepUntil([&] { return engine::Http::Running() == 0 && server.Requests().size() == 2; }));
  // A few more frames give a late report the chance to appear before the log is declared empty.
  for (int i = 0; i < 5; ++i) engine::Engine::Step(0.02f);
  EXPECT_TRUE(sink.Entries().empty());
}

}  // namespace
}  // namespace rEri
