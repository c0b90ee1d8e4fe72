/*
 * Implements the null and the scripted social service and holds the process's current one. The
 * fake records each call first; authentication and both reports then go through Answer, which
 * delivers the scripted result after the given frames. The current implementation sits in a
 * function-local pointer without a lock, created as the null one on first use.
 */
#include "engine/platform/sdk_platform_social.h"

#include <utility>

#include "engine/platform/text_format.h"

namespace engine::sdk {

void NullPlatformSocial::Authenticate(Done done) {
  Later(0, [done = std::move(done)] {
    if (done) done(false);
  });
}

void FakePlatformSocial::Answer(int frames, bool value, Done done) {
  // A negative count drops the request, for reports as well as authentication: done is never
  // called.
  if (frames < 0) return;
  // The flag is shared with the fake, whose destructor sets it to false, so an answer still
  // pending then is dropped. The value is fixed at the call; changing the script later affects
  // only later requests.
  Later(frames, [alive = alive_, value, done = std::move(done)] {
    if (*alive && done) done(value);
  });
}

void FakePlatformSocial::Authenticate(Done done) {
  calls.Record("Authenticate");
  Answer(authFrames, authSucceeds, std::move(done));
}

std::string FakePlatformSocial::LocalUserId() {
  calls.Record("LocalUserId");
  return userId;
}
std::string FakePlatformSocial::LocalUserName() {
  calls.Record("LocalUserName");
  return userName;
}
Ref<Texture2D> FakePlatformSocial::LocalUserImage() {
  calls.Record("LocalUserImage");
  return userImage;
}
void FakePlatformSocial::ShowLeaderboardUI() { calls.Record("ShowLeaderboardUI"); }
void FakePlatformSocial::ShowAchievementsUI() { calls.Record("ShowAchievementsUI"); }

void FakePlatformSocial::ReportScore(std::int64_t score, const std::string& boardId, Done done) {
  calls.Record("ReportScore", {text::Format("{0}", score), boardId});
  Answer(reportFrames, reportSucceeds, std::move(done));
}

void FakePlatformSocial::ReportProgress(const std::string& achievementId, double progress, Done done) {
  calls.Record("ReportProgress", {achievementId, text::Format("{0}", progress)});
  Answer(reportFrames, reportSucceeds, std::move(done));
}

namespace {
std::shared_ptr<PlatformSocialSdk>& Current() {
  static std::shared_ptr<PlatformSocialSdk> sdk = std::make_shared<NullPlatformSocial>();
  return sdk;
}
}  // namespace

PlatformSocialSdk& PlatformSocial() { return *Current(); }

void SetPlatformSocial(std::shared_ptr<PlatformSocialSdk> sdk) {
  Current() = sdk ? std::move(sdk) : std::make_shared<NullPlatformSocial>();
}

}  // namespace engine::sdk
