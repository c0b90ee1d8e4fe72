// The screenshot and the share: the capture at the end of the frame, written as PNG into the
// application folder and read back a second later; the recorded share request; the default text;
// which paths and names are taken.
#include "toolkit/share/share.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/share_intent.h"
#include "engine/platform/storage.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"
#include "runtime/startup.h"
#include "services/configuration/mn_key.h"
#include "toolkit/relay/relay_support.h"
#include "toolkit/share/share_path.h"

namespace rEri::ToolOther {
namespace {

namespace fs = std::filesystem;

// Every test gets its own data folder under the system's temp directory, on top of the relay
// reset. The engine's persistent path points there, so paths, captures and attachments resolve
// inside a tree the test can fill and inspect. Tests create a host or component, step the engine
// by hand, and then read the files, the fired events, the log sink or the recorded share intents.
class ShareTest : public rEri::testing::RelayTest {
 protected:
  void SetUp() override {
    rEri::testing::RelayTest::SetUp();
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the name, so the folder is wiped before use.
    base_ = fs::temp_directory_path() / ("tovrin-share-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_);
    engine::Application::SetPersistentDataPath(base_.string());
    // Asked for only after the persistent path is set, so that it lies under base_. Tests append
    // file names straight to this string, which therefore has to end in a separator, and Write
    // needs the folder to exist because an ofstream creates no directories.
    folder_ = yApp::yPath("");
  }
  void TearDown() override {
    engine::Application::SetPersistentDataPath("");
    // The error_code overload keeps a failed removal from throwing, so the relay teardown below
    // still runs.
    std::error_code ec;
    fs::remove_all(base_, ec);
    rEri::testing::RelayTest::TearDown();
  }
  // Engine time moves only through these calls, at 1/60 s a frame: 70 steps are about 1.17 s,
  // enough to pass the one-second wait before the read-back.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(1.0f / 60);
  }
  // A 4 x 2 headless screen: red, green, blue, white over four greys.
  static void FillScreen() {
    engine::ScreenPixels& fb = engine::ScreenCapture::FrameBuffer();
    fb.width = 4;
    fb.height = 2;
    // Four bytes a pixel, so 4 x 2 needs 32 bytes, with the top row first. Textures count their
    // rows from the bottom instead.
    fb.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
               10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255};
  }
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(fs::path(folder_) / name) << content;
  }

  fs::path base_;
  std::string folder_;
};

TEST_F(ShareTest, TwoCallsInOneFrameWriteOnePictureAndEachReportsItOnceASecondLater) {
  // The capture's coroutine runs on this object and not on the camera, so it has to exist before
  // Call.
  engine::GameObject::Create("Host")->AddComponent<MnCoroutine>();
  auto* shot = engine::GameObject::Create("Camera")->AddComponent<CaptureScreenShot>();
  std::vector<std::pair<std::string, float>> got;
  shot->capturePath.eventString.AddListener(engine::Delegate<void(std::string)>::Lambda(
      nullptr, this, [&](const std::string& p) { got.push_back({p, engine::Time::realtimeSinceStartup()}); }));
  // The second byte of this text is 't', while a PNG signature has 'P' there. That is how the
  // check on byte 1 tells the new picture from the old file.
  Write("Screenshot.png", "stale");
  FillScreen();
  Steps(1);
  // Both calls happen in the same frame, so one start time serves both. The 0.05 s tolerance below
  // equals three frames.
  const float calledAt = engine::Time::realtimeSinceStartup();
  shot->Call();
  shot->Call();
  // Deactivated at once: the capture runs on the host and still finishes.
  shot->gameObject()->SetActive(false);
  Steps(1);
  const std::string path = folder_ + "Screenshot.png";
  auto bytes = engine::FileIO::ReadAllBytes(path);
  ASSERT_TRUE(bytes.ok()) << bytes.error;
  EXPECT_EQ(bytes.value->at(1), 'P');  // written at the end of the call's frame, the stale file gone
  EXPECT_TRUE(got.empty());
  // With the step above this makes 51 frames, or 0.85 s. The next 20 bring it to 71 frames, about
  // 1.18 s, so the events must fall between the two checks.
  Steps(50);
  EXPECT_TRUE(got.empty()) << "before a second of real time";
  Steps(20);
  ASSERT_EQ(got.size(), 2u);
  for (const auto& [p, at] : got) {
    EXPECT_EQ(p, path);
    EXPECT_NEAR(at - calledAt, 1.0f, 0.05f);
  }
  // The file is the screen.
  engine::Texture2D* back = engine::DecodePicture(std::span<const std::uint8_t>(*bytes.value));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->width(), 4);
  ASSERT_EQ(back->height(), 2);
  // A pixel's index is row times width plus column: the red corner is 1 * 4 + 0 = 4, and the last
  // grey, at the bottom right, is 0 * 4 + 3 = 3.
  EXPECT_EQ(back->GetPixels32()[1 * back->width() + 0], engine::Color32(255, 0, 0, 255));  // top-left; texture rows from the bottom
  EXPECT_EQ(back->GetPixels32()[0 * back->width() + 3], engine::Color32(40, 40, 40, 255));
}

TEST_F(ShareTest, AFileThatCannotBeReadBackIsReportedAndNothingFires) {
  engine::GameObject::Create("Host")->AddComponent<MnCoroutine>();
  auto* shot = engine::GameObject::Create("Camera")->AddComponent<CaptureScreenShot>();
  int fired = 0;
  shot->capturePath.eventString.AddListener(
      engine::Delegate<void(std::string)>::Lambda(nullptr, this, [&](const std::string&) { ++fired; }));
  engine::LogSink sink;
  shot->Call();
  Steps(2);
  // Replaced by a folder before the read-back.
  const std::string path = folder_ + "Screenshot.png";
  // The successful delete also proves that the picture had been written. It has to go first,
  // because a directory cannot be created where a file of that name stands.
  ASSERT_TRUE(engine::FileIO::Delete(path));
  fs::create_directory(path);
  Steps(70);
  EXPECT_EQ(fired, 0);
  // The first check finds the object and the step that failed, the second the path that could not
  // be read.
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "Camera:eCapture:error:")) ;
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "Tovrin/Screenshot.png"));
}

TEST_F(ShareTest, FileNamesThatAreNotPlainAreReportedAndNothingIsWritten) {
  engine::GameObject::Create("Host")->AddComponent<MnCoroutine>();
  auto* shot = engine::GameObject::Create("Camera")->AddComponent<CaptureScreenShot>();
  int fired = 0;
  shot->capturePath.eventString.AddListener(
      engine::Delegate<void(std::string)>::Lambda(nullptr, this, [&](const std::string&) { ++fired; }));
  struct Case {
    const char* name;
    bool reported;
  };
  // An empty name is the one case that stays silent. It still has to write nothing and fire
  // nothing, like the reported ones.
  const Case cases[] = {{"", false}, {"../up.png", true}, {"sub/in.png", true}, {"a\\b.png", true},
                        {"..", true}, {"/abs.png", true}};
  for (const Case& c : cases) {
    // A fresh sink for each name, so that a report from an earlier case cannot satisfy this one.
    // The 70 frames let a capture run its full course before the next name is set.
    engine::LogSink sink;
    shot->fileName = c.name;
    shot->Call();
    Steps(70);
    EXPECT_EQ(sink.Contains(engine::LogType::Exception, "Camera:eCapture:fileName:"), c.reported) << c.name;
  }
  EXPECT_EQ(fired, 0);
  // The folder sits directly under base_, so this is where "../up.png" would have landed.
  EXPECT_FALSE(fs::exists(base_ / "up.png"));
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(ShareTest, TheRecordedRequestCarriesTextTypeAttachmentAndChooser) {
  Write("shot one.png", "png");
  auto* share = engine::GameObject::Create("Share")->AddComponent<Share>();
  share->Text("hello");
  share->Call();  // no path: the text alone, the default type
  share->Path(folder_ + "shot one.png");
  share->Type("image/png");
  share->Chooser(true);
  share->Call();
  const auto& sent = engine::ShareIntents::Recorded();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].action, "android.intent.action.SEND");
  EXPECT_EQ(sent[0].type, "image/jpeg");
  // Comparing the whole map also proves that no stream extra was added when no path was set.
  EXPECT_EQ(sent[0].extras, (std::map<std::string, std::string>{{"android.intent.extra.TEXT", "hello"}}));
  EXPECT_FALSE(sent[0].chooser);
  EXPECT_TRUE(sent[0].started);
  EXPECT_EQ(sent[1].type, "image/png");
  EXPECT_EQ(sent[1].extras.at("android.intent.extra.STREAM"),
            engine::WebRequest::FileURI(folder_ + "shot one.png"));
  // rfind with position 0 can match only at the start, so this is a prefix test. The next line
  // checks that the space in the name is escaped.
  EXPECT_EQ(sent[1].extras.at("android.intent.extra.STREAM").rfind("file:///", 0), 0u);
  EXPECT_NE(sent[1].extras.at("android.intent.extra.STREAM").find("shot%20one.png"), std::string::npos);
  EXPECT_TRUE(sent[1].chooser);
  EXPECT_EQ(sent[1].chooserTitle, "Share");
}

TEST_F(ShareTest, OnlyARegularFileInsideTheFolderIsAttachedAnyOtherIsReportedAndTheTextGoesAlone) {
  Write("shot.png", "png");
  fs::create_directories(fs::path(folder_) / "sub");
  Write("sub/inner.png", "png");
  // This file exists and can be read, so the cases that lead to it are refused for where it lies
  // and not for being absent.
  std::ofstream(base_ / "outside.sav") << "save";
  fs::create_symlink(base_ / "outside.sav", fs::path(folder_) / "link.png");
  fs::create_symlink(fs::path(folder_) / "shot.png", fs::path(folder_) / "inner-link.png");
  struct Case {
    std::string path;
    bool attached;
  };
  // Paths are judged by where they resolve, not by how they are spelled: "sub/../shot.png" and the
  // inner link pass, while a link that sits in the folder but leads out of it fails. The last
  // entry is 5001 characters long, beyond the 4096 that Linux allows for a path.
  const std::vector<Case> cases = {
      {folder_ + "shot.png", true},
      {folder_ + "sub/inner.png", true},
      {folder_ + "inner-link.png", true},      // a link to a file inside
      {folder_ + "sub/../shot.png", true},     // still inside once resolved
      {folder_ + "link.png", false},           // a link out of the folder
      {folder_ + "../outside.sav", false},
      {(base_ / "outside.sav").string(), false},
      {folder_ + "missing.png", false},
      {folder_ + "sub", false},                // a folder
      {folder_, false},
      {"Tovrin/shot.png", false},              // relative
      {"/etc/passwd", false},
      {std::string(5000, '/') + "x", false},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that entry 0 below is this case's own request.
    engine::ShareIntents::ResetForTests();
    engine::LogSink sink;
    ShareCross::Share("t", c.path, false, "image/png");
    // A refused path still sends one request. Stopping here on failure also protects the access to
    // entry 0.
    ASSERT_EQ(engine::ShareIntents::Recorded().size(), 1u) << c.path.substr(0, 80);
    const auto& extras = engine::ShareIntents::Recorded()[0].extras;
    EXPECT_EQ(extras.count("android.intent.extra.STREAM") == 1, c.attached) << c.path.substr(0, 80);
    EXPECT_EQ(extras.at("android.intent.extra.TEXT"), "t");
    EXPECT_EQ(sink.Contains(engine::LogType::Exception, "ShareCross:path:"), !c.attached) << c.path.substr(0, 80);
  }
}

TEST_F(ShareTest, DefaultTextIsTheSentenceWithTheHashtagThenALineFeedAndTheLink) {
  MnKey::AddDocument("keys", R"({"App-Hashtag":"#game","App-CrossLink":"https://example.invalid/t"})");
  auto* share = engine::GameObject::Create("Share")->AddComponent<Share>();
  share->DefaultText();
  EXPECT_EQ(share->text, "i am playing #game\nhttps://example.invalid/t");
  // The second call has to replace the text of the first, not keep it. Both lookups now give
  // nothing, leaving the fixed words, their trailing space and the line feed.
  MnKey::ResetForTests();
  share->DefaultText();  // no keys: the sentence with nothing in place, and an empty link
  EXPECT_EQ(share->text, "i am playing \n");
}

// A plain TEST without the fixture, since the check looks at the string alone and needs neither
// engine nor folder.
TEST(SharePath, PlainFileNames) {
  struct Case {
    std::string name;
    bool plain;
  };
  // The explicit length 3 keeps the zero byte inside the string; without it the name would end at
  // "a" and pass. Two dots in a row are refused even in mid-name, and the length limit lies
  // between 255 and 256.
  const std::vector<Case> cases = {
      {"Screenshot.png", true}, {"shot 2.png", true}, {"été.png", true},  {"", false},
      {".", false},             {"..", false},        {"a..b", false},   {"a/b", false},
      {"/x", false},            {"a\\b", false},      {std::string("a\0b", 3), false},
      {"a\nb", false},          {std::string(255, 'a'), true},          {std::string(256, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ToolShare::IsPlainFileName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace rEri::ToolOther
