#pragma once
// The platform's own social service: authentication of the local user, the leaderboard and
// achievement screens, and score and progress reports. The shipped implementation is the null
// one: it contacts nothing, and authentication fails on the next frame (there is no service).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/platform/sdk_kit.h"
#include "engine/platform/texture.h"

namespace engine::sdk {

class PlatformSocialSdk {
 public:
  using Done = std::function<void(bool success)>;

  virtual ~PlatformSocialSdk() = default;
  virtual void Authenticate(Done done) = 0;
  virtual std::string LocalUserId() = 0;
  virtual std::string LocalUserName() = 0;
  virtual Ref<Texture2D> LocalUserImage() = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ReportScore(std::int64_t score, const std::string& boardId, Done done) = 0;
  virtual void ReportProgress(const std::string& achievementId, double progress, Done done) = 0;
};

class NullPlatformSocial final : public PlatformSocialSdk {
 public:
  void Authenticate(Done done) override;
  std::string LocalUserId() override { return {}; }
  std::string LocalUserName() override { return {}; }
  Ref<Texture2D> LocalUserImage() override { return nullptr; }
  void ShowLeaderboardUI() override {}
  void ShowAchievementsUI() override {}
  void ReportScore(std::int64_t, const std::string&, Done) override {}
  void ReportProgress(const std::string&, double, Done) override {}
};

// Scripted: authentication answers `authSucceeds` after authFrames (never, while authFrames < 0);
// reports answer `reportSucceeds` after reportFrames. Every call is recorded, in order.
class FakePlatformSocial final : public PlatformSocialSdk {
 public:
  bool authSucceeds = true;
  bool reportSucceeds = true;
  int authFrames = 1;
  int reportFrames = 1;
  std::string userId = "P-1";
  std::string userName = "Player One";
  Ref<Texture2D> userImage;
  CallRecorder calls;

  void Authenticate(Done done) override;
  std::string LocalUserId() override;
  std::string LocalUserName() override;
  Ref<Texture2D> LocalUserImage() override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;
  void ReportScore(std::int64_t score, const std::string& boardId, Done done) override;
  void ReportProgress(const std::string& achievementId, double progress, Done done) override;

  FakePlatformSocial() = default;
  FakePlatformSocial(const FakePlatformSocial&) = delete;
  FakePlatformSocial& operator=(const FakePlatformSocial&) = delete;
  ~FakePlatformSocial() override { *alive_ = false; }

 private:
  void Answer(int frames, bool value, Done done);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

PlatformSocialSdk& PlatformSocial();
// nullptr goes back to the null implementation.
void SetPlatformSocial(std::shared_ptr<PlatformSocialSdk> sdk);

}  // namespace engine::sdk
