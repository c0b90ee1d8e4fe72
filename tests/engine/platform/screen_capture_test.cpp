// The screen capture without a window (the frame buffer), with a renderer that did or did not
// keep its frame, the PNG encoder of raw pixels, and the file read-back by file URI.
#include "engine/platform/screen_capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/texture.h"

namespace {

namespace fs = std::filesystem;
using engine::ScreenCapture;
using engine::ScreenPixels;
using engine::WebRequest;

TEST(ScreenCapture, HeadlessTheFrameBufferElseABlackScreenOfTheScreenSize) {
  engine::Engine::Reset();
  ScreenPixels p;
  std::string why;
  ASSERT_TRUE(ScreenCapture::Take(p, &why));
  EXPECT_EQ(p.width, engine::Screen::width());
  EXPECT_EQ(p.height, engine::Screen::height());
  ASSERT_EQ(p.rgba.size(), static_cast<std::size_t>(p.width) * p.height * 4);
  EXPECT_EQ(p.rgba[0], 0);
  EXPECT_EQ(p.rgba[3], 255);
  ScreenCapture::FrameBuffer() = {1, 1, {1, 2, 3, 4}};
  ASSERT_TRUE(ScreenCapture::Take(p, &why));
  EXPECT_EQ(p.rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(ScreenCapture, WithARendererOnlyWhatItKeptThisFrame) {
  engine::Engine::Reset();
  ScreenCapture::SetRenderer(true);
  ScreenPixels p;
  std::string why;
  EXPECT_FALSE(ScreenCapture::Requested());
  ScreenCapture::Request();
  EXPECT_TRUE(ScreenCapture::Requested());
  EXPECT_FALSE(ScreenCapture::Take(p, &why));  // nothing drawn yet
  EXPECT_FALSE(why.empty());
  ScreenCapture::Provide({1, 1, {9, 9, 9, 255}});
  ASSERT_TRUE(ScreenCapture::Take(p, &why));
  ASSERT_TRUE(ScreenCapture::Take(p, &why));  // a second taker in the same frame gets it too
  EXPECT_EQ(p.rgba[0], 9);
  engine::Engine::Step(1.0f / 60);
  EXPECT_FALSE(ScreenCapture::Requested());
  EXPECT_FALSE(ScreenCapture::Take(p, &why));  // last frame's picture is not this frame's
  ScreenCapture::SetRenderer(false);
}

TEST(ScreenCapture, PngOfRawPixelsDecodesToThemAndBadSizesGiveNothing) {
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 128};  // 2 x 1
  const auto png = engine::EncodePNG(2, 1, rgba);
  engine::Texture2D* t = engine::DecodePicture(png);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetPixels32()[0 * t->width() + 0], engine::Color32(255, 0, 0, 255));
  EXPECT_EQ(t->GetPixels32()[0 * t->width() + 1], engine::Color32(0, 0, 255, 128));
  EXPECT_TRUE(engine::EncodePNG(3, 1, rgba).empty());
  EXPECT_TRUE(engine::EncodePNG(0, 0, {}).empty());
  EXPECT_TRUE(engine::EncodePNG(-2, -1, rgba).empty());
}

TEST(FileReadBack, FileUrisEscapeEachSegmentAndNeedAnAbsolutePath) {
  struct Case {
    const char* path;
    const char* uri;
  };
  const Case cases[] = {{"/a/b.png", "file:///a/b.png"},
                        {"/data/Tovrin/shot one.png", "file:///data/Tovrin/shot%20one.png"},
                        {"/x/a+b%c#d?.png", "file:///x/a%2bb%25c%23d%3f.png"},
                        {"/", "file:///"},
                        {"rel/a.png", ""},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(WebRequest::FileURI(c.path), c.uri) << c.path;
}

TEST(FileReadBack, ReadsARegularFileByItsUriAndReportsEveryOtherCase) {
  const fs::path dir = fs::temp_directory_path() / ("tovrin-fileread-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "a folder");
  std::ofstream(dir / "a file+1.bin", std::ios::binary) << std::string("x\0y", 3);
  const std::string good = WebRequest::FileURI((dir / "a file+1.bin").string());
  auto r = WebRequest::GetFile(good);
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->text(), std::string("x\0y", 3));
  EXPECT_EQ(r->url(), good);
  struct Case {
    std::string uri;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1/x", "URL scheme not allowed"},
      {"file:" + (dir / "a file+1.bin").string(), "URL scheme not allowed"},
      {"file://host/etc/hosts", "not an absolute file path"},
      {"file:///" + good.substr(7), ""},  // four slashes still name the file
      {WebRequest::FileURI((dir / "missing").string()), "Cannot open file"},
      {WebRequest::FileURI((dir / "a folder").string()), "Cannot read file"},
      {"file://" + dir.string() + "/a%00b", "not an absolute file path"},
  };
  for (const Case& c : cases) {
    auto q = WebRequest::GetFile(c.uri);
    EXPECT_TRUE(q->isDone());
    if (*c.error == '\0')
      EXPECT_EQ(q->error(), "") << c.uri;
    else
      EXPECT_EQ(q->error().rfind(c.error, 0), 0u) << c.uri << " -> " << q->error();
  }
  engine::HttpOptions small;
  small.maxBodyBytes = 2;
  EXPECT_EQ(WebRequest::GetFile(good, small)->error(), "body too large");
  fs::remove_all(dir);
}

}  // namespace
