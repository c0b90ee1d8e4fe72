// Downloads and cross-promotion against the local HTTPS test server: real parallel transfers,
// slow pictures overtaken by later ones, 404s and bodies that are not pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "showcase_support.h"
#include "support/test_server.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace rEri {
namespace {

using engine::LogType;
using test_support::TestServer;

// A w x h picture file: PNG, or JPEG through the Debian stb writer.
std::string WritePicture(const std::filesystem::path& dir, const std::string& name, int w, int h, bool jpeg) {
  // One flat grey is enough, as the tests look only at the width and height of the decoded
  // pictures.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w * h * 3), 200);
  std::vector<std::uint8_t> bytes;
  // The stb writer takes a plain function pointer, so the lambda captures nothing and reaches the
  // vector through `ctx`. It may be called several times for one picture, hence the append.
  auto sink = [](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
  };
  if (jpeg) {
    stbi_write_jpg_to_func(sink, &bytes, w, h, 3, rgb.data(), 90);
  } else {
    // The last argument is the length of a row in bytes; rows are packed without padding, so it is
    // w * 3.
    stbi_write_png_to_func(sink, &bytes, w, h, 3, rgb.data(), w * 3);
  }
  const auto path = dir / name;
  // The stream is a temporary and closes at the end of this statement, so the file is complete on
  // disk before its path is returned and its size is read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// Fixture that puts a real HTTPS server behind the showcase objects of the base class. A test
// first sets routes, then starts loading and steps the engine until the transfers have ended.
class ShowcaseServerTest : public testing::ShowcaseTest {
 protected:
  void SetUp() override {
    ShowcaseTest::SetUp();
    // The settings below need the running server, and a failed assertion here keeps the test body
    // from running against no server.
    ASSERT_TRUE(server.Start()) << server.failure();
    // The client has to know the test server's own certificate authority, or the HTTPS connections
    // would be refused.
    engine::Settings::Set("http.caFile", server.caFile());
    engine::Settings::Set("http.timeout", "5");
    dir_ = assets_;
  }
  // Counts the requests the server really received for exactly this path, which shows both
  // repeated downloads and ones that must not happen.
  std::size_t RequestsTo(const std::string& path) {
    std::size_t n = 0;
    for (const auto& r : server.Requests()) n += r.path == path;
    return n;
  }
  TestServer server;
  std::filesystem::path dir_;
};

TEST_F(ShowcaseServerTest, ShowcaseSlotOrderWithRealParallelDownloadsAndFailures) {
  const std::string png3x2 = WritePicture(dir_, "a.png", 3, 2, false);
  const std::string jpg4x4 = WritePicture(dir_, "b.jpg", 4, 4, true);
  const std::string png5x1 = WritePicture(dir_, "c.png", 5, 1, false);
  const std::string png1x1 = WritePicture(dir_, "d.png", 1, 1, false);
  // A double, because the slow route's rate is this size divided by 0.3: the body then takes about
  // 0.3 s however long the encoded picture turns out.
  const auto size = [](const std::string& f) { return static_cast<double>(std::filesystem::file_size(f)); };
  ASSERT_TRUE(server.Routes({
      // The first picture is held until the ones after it have arrived, then trickles in.
      {"/p/slow.png", {{"body_file", png3x2}, {"hold", "slow"}, {"rate", size(png3x2) / 0.3}, {"headers", {{"Content-Type", "image/png"}}}}},
      {"/p/b.jpg", {{"body_file", jpg4x4}, {"headers", {{"Content-Type", "image/jpeg"}}}}},
      {"/p/c.png", {{"body_file", png5x1}}},
      {"/p/text.png", {{"body", "<html>not a picture</html>"}, {"headers", {{"Content-Type", "image/png"}}}}},
      {"/p/d.png", {{"body_file", png1x1}, {"delay", 0.3}}},
  }));
  const nlohmann::json doc = {
      {"infoShowcase",
       {{{"nameShort", "alpha"}, {"name", "Alpha"}, {"link", "https://store.test/alpha"},
         {"arrayImage", {server.Url("/p/slow.png"), server.Url("/p/b.jpg"), server.Url("/p/missing.png"), server.Url("/p/c.png")}}},
        {{"nameShort", "tovrin"}, {"name", "Us"}, {"arrayImage", {server.Url("/p/us.png")}}},
        {{"nameShort", "beta"}, {"name", "Beta"}, {"link", "https://store.test/beta"},
         {"arrayImage", {server.Url("/p/d.png"), server.Url("/p/text.png"), server.Url("/p/c.png")}}},
        {{"nameShort", "gamma"}, {"name", "Gamma"},
         {"arrayImage", {"file:///etc/passwd", server.Url("/p/b.jpg")}}}}}};
  ASSERT_TRUE(server.Route("/showcase.json", {{"body", doc.dump()}}));
  MnKey::dictionary["MnShowcase"] = server.Url("/showcase.json");
  // Four picture slots per button, matching the four digits that Shown returns below.
  Build(4);

  engine::LogSink sink;
  manager->Init();
  engine::Engine::Step(2.9f);
  EXPECT_EQ(RequestsTo("/showcase.json"), 0u);  // the document waits 3 s of game time
  // The flag is raised once the document has been read, so the list may be looked at from here on.
  ASSERT_TRUE(StepUntil([&] { return manager->showcaseLoaded->Value(); }));
  ASSERT_EQ(manager->itemShowcase.size(), 3u);  // our own entry is left out
  bar->Setup();
  ASSERT_EQ(bar->buttons.size(), 3u);
  auto* alpha = bar->buttons[0].get();
  auto* beta = bar->buttons[1].get();
  auto* gamma = bar->buttons[2].get();
  const auto& alphaPictures = manager->itemShowcase[0]->arrayImage;

  // The JPEG after the slow PNG arrives first and waits for it.
  ASSERT_TRUE(StepUntil([&] { return alphaPictures[1]->texture && alphaPictures[3]->texture; }));
  // The second and fourth pictures are here while the first is still held. Nothing may be shown
  // yet, since a slot appears only when the ones before it are ready.
  EXPECT_FALSE(alphaPictures[0]->texture);
  EXPECT_EQ(testing::ShowcaseTest::Shown(alpha), "0000");
  // Released only after that check, so the overtaking is forced by the server and not left to
  // timing.
  ASSERT_TRUE(server.Release("slow"));

  ASSERT_TRUE(StepUntil([&] { return engine::Http::Running() == 0 && alphaPictures[0]->texture; }));
  // A few more frames let the buttons take up the pictures that arrived last.
  for (int i = 0; i < 3; ++i) engine::Engine::Step(0.02f);
  EXPECT_EQ(testing::ShowcaseTest::Shown(alpha), "1100");  // the 404 hides it and the ones after
  EXPECT_EQ(alpha->arrayImage[0]->texture->width(), 3);
  EXPECT_EQ(alpha->arrayImage[1]->texture->height(), 4);
  // The third picture did load, but it stays hidden behind the failed second one.
  EXPECT_EQ(testing::ShowcaseTest::Shown(beta), "1000");  // the text body is no picture
  // The picture after the refused URL loads as well, yet the failed first slot hides it.
  EXPECT_EQ(testing::ShowcaseTest::Shown(gamma), "0000");  // a file URL is never fetched
  EXPECT_EQ(alpha->textName->text, "Alpha");
  EXPECT_EQ(RequestsTo("/p/us.png"), 0u);
  EXPECT_EQ(RequestsTo("/p/c.png"), 2u);  // each entry downloads its own

  std::vector<std::string> reports;
  // Cuts each entry after its first space, which drops the leading "Exception:" and leaves the
  // message to compare.
  for (const auto& e : sink.Entries())
    if (e.type == LogType::Exception) reports.push_back(e.text.substr(e.text.find(' ') + 1));
  // Exactly three failures: the 404, the text body and the file URL. A hidden picture that loaded
  // properly adds no report.
  ASSERT_EQ(reports.size(), 3u) << ::testing::PrintToString(reports);
  // Searches instead of comparing by position, because parallel downloads may fail in any order.
  const auto has = [&](const std::string& text) {
    for (const auto& r : reports)
      if (r == text) return true;
    return false;
  };
  EXPECT_TRUE(has("LoadTexture:error:404 Not Found:" + server.Url("/p/missing.png"))) << ::testing::PrintToString(reports);
  EXPECT_TRUE(has("LoadTexture:error:not a PNG or JPEG picture:" + server.Url("/p/text.png"))) << ::testing::PrintToString(reports);
  EXPECT_TRUE(has("LoadTexture:error:URL scheme not allowed:file:///etc/passwd")) << ::testing::PrintToString(reports);
}

TEST_F(ShowcaseServerTest, AFailedDocumentIsReportedAndLeavesTheListEmpty) {
  struct Case {
    const char* name;
    nlohmann::json route;
    const char* report;  // after "Showcase:eLoad:error:"
  };
  const Case cases[] = {
      {"404", {{"status", 404}}, "404 Not Found:"},
      {"not-json", {{"body", "<html></html>"}}, "not JSON:"},
      {"closed", {{"action", "close"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the objects and state of the previous case, so an empty list cannot be mixed up with
    // one left over.
    Reset();
    ASSERT_TRUE(server.Route(std::string("/") + c.name, c.route));
    MnKey::dictionary["MnShowcase"] = server.Url(std::string("/") + c.name);
    Build();
    engine::LogSink sink;
    manager->Init();
    // Covers the 3 s of game time the manager waits before it asks for the document.
    engine::Engine::Step(3.0f);
    // The report is what to wait for: the empty list and the unset flag checked next would also
    // hold before anything had been loaded.
    ASSERT_TRUE(StepUntil([&] { return sink.Count(LogType::Exception) > 0; }));
    EXPECT_TRUE(manager->itemShowcase.empty());
    EXPECT_FALSE(manager->showcaseLoaded->Value());
    const std::string text = sink.Entries().back().text;
    // rfind with position 0 looks only at the very start, so this is a prefix check; whatever
    // follows the error, such as the URL, is left open.
    EXPECT_EQ(text.rfind(std::string("Exception: Showcase:eLoad:error:") + c.report, 0), 0u) << text;
  }
}

TEST_F(ShowcaseServerTest, TheSameTextureUrlDownloadsOnceAndANewOneAgain) {
  const std::string png = WritePicture(dir_, "a.png", 2, 3, false);
  ASSERT_TRUE(server.Route("/a.png", {{"body_file", png}}));
  ASSERT_TRUE(server.Route("/b.png", {{"body_file", png}}));
  Host();
  engine::GameObject* go = engine::GameObject::Create("Picture");
  auto* load = go->AddComponent<ToolWWW::LoadTextureM>();
  // Counts the textures handed over, which together with the server's request count tells a
  // skipped download from one that never finished.
  struct Seen {
    int count = 0;
    void On(engine::Texture*) { ++count; }
  } seen;
  load->loadTexture->eventTexture.eventTexture.AddListener(
      engine::Delegate<void(engine::Texture*)>::Bind(&seen, &Seen::On));
  load->Value(server.Url("/a.png"));
  // Set again while the first download is still under way: it must start no second transfer and
  // raise no second event.
  load->Value(server.Url("/a.png"));
  ASSERT_TRUE(StepUntil([&] { return seen.count == 1 && engine::Http::Running() == 0; }));
  EXPECT_EQ(load->loadTexture->texture->height(), 3);
  // The same URL after its download has finished is skipped too. The next one serves the same file
  // under another URL and is fetched, so the URL decides and not the content.
  load->Value(server.Url("/a.png"));
  load->Value(server.Url("/b.png"));
  ASSERT_TRUE(StepUntil([&] { return seen.count == 2 && engine::Http::Running() == 0; }));
  EXPECT_EQ(RequestsTo("/a.png"), 1u);
  EXPECT_EQ(RequestsTo("/b.png"), 1u);

  // Destroyed mid-download: the transfer is aborted and nothing is raised.
  ASSERT_TRUE(server.Route("/slow.png", {{"body_file", png}, {"delay", 0.5}}));
  load->Value(server.Url("/slow.png"));
  // A short step gets the request going, and the server's delay of 0.5 s keeps it open while the
  // object is destroyed.
  engine::Engine::Step(0.02f);
  engine::DestroyImmediate(go);
  ASSERT_TRUE(StepUntil([&] { return engine::Http::Running() == 0; }));
  // Still the two events from before; the aborted transfer adds none.
  EXPECT_EQ(seen.count, 2);
}

TEST_F(ShowcaseServerTest, LoadUrlHandsOverEveryOutcomeAndLoadPictureReportsOnlyFailures) {
  ASSERT_TRUE(server.Route("/ok", {{"body", "hello"}}));
  ASSERT_TRUE(server.Route("/slow", {{"body", "late"}, {"delay", 0.5}}));
  Host();
  std::vector<std::string> got;
  // Joins error and body into one string. A 404 still hands over its body, giving "404 Not
  // Found|not found", while a success has nothing before the bar.
  const auto record = [&](const engine::WebRequest& r) { got.push_back(r.error() + "|" + r.text()); };
  LoadUrl::Load(server.Url("/ok"), record);
  LoadUrl::Load(server.Url("/gone"), record);
  LoadUrl::Load("", record);
  engine::GameObject* owner = engine::GameObject::Create("Owner");
  // The owner ties the request's life to an object. It is destroyed below before the delayed
  // answer arrives, so "late" must never be recorded.
  LoadUrl::Load(server.Url("/slow"), record, owner);
  engine::Engine::Step(0.02f);
  engine::DestroyImmediate(owner);
  ASSERT_TRUE(StepUntil([&] { return got.size() >= 2 && engine::Http::Running() == 0; }));
  // Extra frames give a callback that should not come the chance to show up before the list is
  // compared.
  for (int i = 0; i < 3; ++i) engine::Engine::Step(0.02f);
  // The two answers may arrive in either order. Sorted, the one starting with "4" comes before the
  // one starting with the bar.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"404 Not Found|not found", "|hello"}));

  // Opened only now, so it holds nothing from the LoadUrl calls above.
  engine::LogSink sink;
  // The body "hello" is no picture, yet no report is expected: here only a failed transfer counts.
  LoadPicture::Load(server.Url("/ok"));
  LoadPicture::Load(server.Url("/gone"));
  ASSERT_TRUE(StepUntil([&] { return sink.Count(LogType::Exception) > 0 && engine::Http::Running() == 0; }));
  for (int i = 0; i < 3; ++i) engine::Engine::Step(0.02f);
  // Exactly one report from two loads, so the successful one stayed silent.
  ASSERT_EQ(sink.Count(LogType::Exception), 1u);
  EXPECT_EQ(sink.Entries().back().text, "Exception: LoadPicture:error:404 Not Found:" + server.Url("/gone"));
}

}  // namespace
}  // namespace rEri
