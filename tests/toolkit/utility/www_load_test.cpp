// The scene download against the local test server: one GET per new URL, the finished request to
// eventWWW under the id that set it, failures reported with no event, only http and https.
#include "toolkit/utility/www_load.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/player.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"
#include "runtime/startup.h"
#include "support/test_server.h"
#include "toolkit/relay/relay_support.h"

namespace rEri::yNew {
namespace {

// Downloads run against a server started anew for every test, and a listener on the loader's event
// stores each result as a Got. Since requests finish in real time while the engine moves by
// frames, PumpFor steps frames until the wanted results are in or nothing is running. Tests then
// compare what arrived with what the server was asked for, which tells a request that failed from
// one that was never sent.
struct Got {
  std::string text, id;
  bool texture = false;
  int width = 0;
};

class WwwLoadTest : public rEri::testing::RelayTest {
 protected:
  void SetUp() override {
    rEri::testing::RelayTest::SetUp();
    // The three routes cover a quick answer, one held back by 0.2 s so that it finishes later, and
    // one that fails with status 500.
    ASSERT_TRUE(server.Start({{"/doc", {{"body", "hello"}}},
                              {"/other", {{"body", "second"}, {"delay", 0.2}}},
                              {"/broken", {{"status", 500}, {"body", "no"}}}}))
        << server.failure();
    // Names the test server's own certificate file, so that https requests to it can be verified.
    engine::Settings::Set("http.caFile", server.caFile());
    engine::GameObject::Create("Host")->AddComponent<MnCoroutine>();
    loader = engine::GameObject::Create("Loader")->AddComponent<WwwLoad>();
    loader->eventWWW.eventWWW.AddListener(engine::Delegate<void(WWWResult)>::Lambda(
        nullptr, this, [this](const WWWResult& r) {
          // The id is read inside the listener, because it is in force only while the event is
          // raised. The texture is reduced to a flag and a width, so Got holds plain values.
          got.push_back({r.text, MnPlayer::CurrentId(), static_cast<bool>(r.texture),
                         r.texture ? r.texture->width() : 0});
        }));
  }
  // Frames until `n` events came, or no request runs any more, or 10 s of real time passed.
  void PumpFor(std::size_t n) {
    // The limit is real time, since the server answers in real time however much game time the
    // frames add up to.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
      engine::Engine::Step(1.0f / 60);
      // This ends the wait for failed or refused URLs, which never bring got up to n. It counts
      // all requests, so with two downloads the slower one keeps the loop going.
      if (engine::Http::Running() == 0) {
        engine::Engine::Step(1.0f / 60);  // the routine sees the finished request next frame
        break;
      }
      std::this_thread::yield();
    }
  }
  // Lists every request the server received, in order, so its length shows whether a URL was
  // fetched again.
  std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (const auto& r : server.Requests()) out.push_back(r.path);
    return out;
  }

  test_support::TestServer server;
  WwwLoad* loader = nullptr;
  std::vector<Got> got;
};

TEST_F(WwwLoadTest, ANewUrlIsFetchedOnceAndItsAnswerRaisedUnderTheSettingId) {
  MnPlayer::CurrentId("4");
  loader->Url(server.Url("/doc"));
  loader->Url(server.Url("/doc"));  // the same again: nothing
  loader->Url("");                  // empty: nothing, the last stays
  // The id changes before the answer arrives, so a loader that read the current id at the end
  // would report "0" instead of "4".
  MnPlayer::CurrentId("0");
  PumpFor(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, "hello");
  EXPECT_EQ(got[0].id, "4");
  EXPECT_FALSE(got[0].texture);
  // The id switched for the event is put back afterwards.
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
  EXPECT_EQ(Paths(), std::vector<std::string>{"/doc"});
  // The URL is read back under the id that set it.
  MnPlayer::CurrentId("4");
  EXPECT_EQ(loader->Url(), server.Url("/doc"));
}

TEST_F(WwwLoadTest, DownloadsRunOnWhileTheComponentIsInactiveAndEachRaisesItsOwn) {
  // The slow URL is set first, so results in order of arrival differ from the order of the
  // requests. Setting the second URL does not cancel the first.
  loader->Url(server.Url("/other"));
  loader->Url(server.Url("/doc"));
  // Only the loader is switched off. The Host object with the MnCoroutine stays active.
  loader->gameObject()->SetActive(false);
  PumpFor(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, "hello");  // the quicker one first
  EXPECT_EQ(got[1].text, "second");
}

TEST_F(WwwLoadTest, AFailureIsReportedWithNoEventAndTheSameUrlIsNotRetried) {
  engine::LogSink sink;
  const std::string broken = server.Url("/broken");
  loader->Url(broken);
  PumpFor(1);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "Loader:Error:500 Internal Server Error:" + broken))
      << (sink.Entries().empty() ? "" : sink.Entries().back().text);
  // A failed URL still counts as the last one set, so setting it again sends nothing and the
  // server has seen one request.
  loader->Url(broken);
  PumpFor(1);
  EXPECT_EQ(Paths().size(), 1u);
}

TEST_F(WwwLoadTest, OnlyHttpAndHttpsAreFetched) {
  engine::LogSink sink;
  // The last entry is the server's address with no scheme, which is refused like the others.
  for (const char* u : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "127.0.0.1/doc"}) {
    loader->Url(u);
    EXPECT_TRUE(sink.Contains(engine::LogType::Warning, std::string("Loader:Url:only http and https are fetched:") + u)) << u;
    // A refused URL is not stored either, so the value stays empty.
    EXPECT_EQ(loader->Url(), "") << u;
  }
  PumpFor(1);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(server.Requests().empty());
  // Asks for the server's plain http address, which also shows that the refusals left the loader
  // working.
  loader->Url(server.Url("/doc", test_support::Listener::Http));
  PumpFor(1);
  ASSERT_EQ(got.size(), 1u);
}

TEST_F(WwwLoadTest, APictureArrivesAsATexture) {
  const std::string file = std::string(TOVRIN_SOURCE_DIR) + "/fuzz/corpus/picture/small.png";
  ASSERT_TRUE(server.Route("/pic.png", {{"body_file", file}, {"headers", {{"Content-Type", "image/png"}}}}));
  loader->Url(server.Url("/pic.png"));
  PumpFor(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].texture);
  // The width comes from the decoded picture, so a texture that was created but never filled from
  // the file would not pass.
  EXPECT_EQ(got[0].width, 16);
}

}  // namespace
}  // namespace rEri::yNew
