// Linked into every test binary above the engine library: before each test the deployment
// settings, the HTTP layer and the URL opener's record start empty, links are recorded instead of
// opened, the quit drain waits for nothing, the clock is the wall clock again and the render
// settings are a new scene's; no screen
// capture is asked for and no share request is recorded.
#include <gtest/gtest.h>

#include "engine/platform/datetime.h"
#include "engine/platform/http.h"
#include "engine/platform/lighting.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/settings.h"
#include "engine/platform/share_intent.h"
#include "engine/platform/transport.h"
#include "engine/platform/url_open.h"

namespace {

class PlatformReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    engine::Http::ResetForTests();
    engine::Settings::ResetForTests();
    engine::Settings::Set("http.drainSeconds", "0");
    engine::UrlOpener::ResetForTests();
    engine::UrlOpener::recording(true);
    engine::Clock::ResetForTests();
    engine::RenderSettings::ResetForTests();
    engine::net::AttachTransport(nullptr);
    engine::ScreenCapture::ResetForTests();
    engine::ShareIntents::ResetForTests();
  }
};

const bool g_installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PlatformReset);
  return true;
}();

}  // namespace
