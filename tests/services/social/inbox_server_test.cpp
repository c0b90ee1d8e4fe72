// The inbox's sender pictures from a small Graph emulator on the local HTTPS test server: the
// picture path of each sender id, failures that leave the image as it was, ids that never reach
// the server, and a rebuild that overtakes a slow picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "engine/platform/texture.h"
#include "inbox_support.h"
#include "support/test_server.h"

namespace rEri {
namespace {

using engine::LogType;
using testing::InboxAnswer;
using test_support::TestServer;

class InboxServerTest : public testing::InboxTest {
 protected:
  void SetUp() override {
    InboxTest::SetUp();
    ASSERT_TRUE(server.Start()) << server.failure();
    engine::Settings::Set("http.caFile", server.caFile());
    engine::Settings::Set("http.timeout", "5");
    engine::Settings::Set("social.graphHost", "127.0.0.1:" + std::to_string(server.port()));
    dir_ = std::filesystem::path(engine::Application::persistentDataPath()) / "inbox_pictures";
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    InboxTest::TearDown();
  }

  std::string Picture(const std::string& name, int w, int h) {
    auto* t = engine::New<engine::Texture2D>(w, h);
    const std::vector<std::uint8_t> png = t->EncodeToPNG();
    engine::Destroy(t);
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return path.string();
  }

  void Show(const std::string& raw) {
    fake->graph[yFacebook::ListRequest::kRequestsPath] = {raw, nullptr, ""};
    list->Refresh();
    Frames(2);
  }

  template <class F>
  static bool StepUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::Engine::Step(0.02f);
    }
    return true;
  }

  int Width(std::size_t row) const {
    const auto& t = list->requests[row]->imageSender->texture;
    return t ? t->width() : -1;
  }

  TestServer server;
  std::filesystem::path dir_;
};

// Each sender's picture comes from "<id>/picture?type=normal&height=128&width=128" on the Graph
// host; a 404 or a body that is no picture leaves the image as it was (reported), and a row with
// an unusable sender id or no sender sends nothing.
TEST_F(InboxServerTest, SenderPicturesComeFromTheirGraphPaths) {
  ASSERT_TRUE(server.Routes({
      {"/42/picture", {{"body_file", Picture("a.png", 3, 2)}, {"delay", 0.2}}},
      {"/88/picture", {{"body", "<html>no picture</html>"}, {"headers", {{"Content-Type", "image/png"}}}}},
      {"/99_1/picture", {{"body_file", Picture("b.png", 5, 1)}}},
      {"/me/picture", {{"body_file", Picture("c.png", 7, 7)}}},
  }));
  engine::LogSink sink;
  Show(InboxAnswer({{"1", "42", "Ann", "1"},
                    {"2", "77", "Bob", "2"},
                    {"3", "88", "Cy", "3"},
                    {"4", "me", "Dee", "4"},
                    {"5", "", "", "5", false},
                    {"6", "99_1", "Fay", "6"}}));
  ASSERT_EQ(list->requests.size(), 6u);
  ASSERT_TRUE(StepUntil([&] { return server.Requests().size() >= 4 && engine::Http::Running() == 0; }));
  Frames(2);

  EXPECT_EQ(Width(0), 3);
  for (std::size_t row : {1u, 2u, 3u, 4u}) EXPECT_EQ(list->requests[row]->imageSender->texture.get(), placeholder) << row;
  EXPECT_EQ(Width(5), 5);

  std::multiset<std::string> paths;
  for (const auto& r : server.Requests()) {
    paths.insert(r.path);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.query, "type=normal&height=128&width=128");
  }
  EXPECT_EQ(paths, (std::multiset<std::string>{"/42/picture", "/77/picture", "/88/picture", "/99_1/picture"}));

  std::vector<std::string> reports;
  for (const auto& e : sink.Entries())
    if (e.type != LogType::Log) reports.push_back(e.text);
  ASSERT_EQ(reports.size(), 4u) << ::testing::PrintToString(reports);
  const auto count = [&](const std::string& part) {
    std::size_t n = 0;
    for (const auto& r : reports) n += r.find(part) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("InfoRequest:OnLoadPicture:error:404 Not Found"), 1u);
  EXPECT_EQ(count("InfoRequest:OnLoadPicture:error:not a PNG or JPEG picture"), 1u);
  EXPECT_EQ(count("DecodePicture: 23 bytes that are neither PNG nor JPEG"), 1u);
  EXPECT_EQ(count(":Setup:sender id is not digits and underscores:\"me\""), 1u);
}

// A rebuild while a slow picture is still coming: the old row is gone and takes nothing; the new
// row shows its own sender's picture.
TEST_F(InboxServerTest, ARebuildOvertakesASlowPicture) {
  ASSERT_TRUE(server.Routes({
      {"/42/picture", {{"body_file", Picture("slow.png", 3, 2)}, {"delay", 0.6}}},
      {"/43/picture", {{"body_file", Picture("fast.png", 4, 1)}}},
  }));
  Show(InboxAnswer({{"1", "42", "Ann", "1"}}));
  ASSERT_TRUE(StepUntil([&] { return server.Requests().size() == 1; }));
  const engine::Ref<yFacebook::InfoRequest> old = list->requests[0];
  Show(InboxAnswer({{"2", "43", "Bob", "2"}}));
  EXPECT_FALSE(old);
  ASSERT_TRUE(StepUntil([&] { return engine::Http::Running() == 0 && Width(0) == 4; }));
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(800)) engine::Engine::Step(0.02f);
  EXPECT_EQ(Width(0), 4);
  ASSERT_EQ(list->requests.size(), 1u);
  EXPECT_EQ(list->requests[0]->textSender->text, "Bob");
}

}  // namespace
}  // namespace rEri
