/*
 * Drives the platform login and the calls that depend on it. Login sets inLogin and asks the SDK
 * to authenticate; OnLogin then fills or resets the profile nodes and settles the flags. The
 * screens and reports do nothing until isLogin is true, and an engine::Ref in each callback covers
 * an object that is gone when the answer comes.
 */
#include "services/social/mn_social.h"

#include "engine/platform/device.h"
#include "engine/platform/sdk_platform_social.h"
#include "services/configuration/mn_key.h"
#include "services/social/secret_node.h"

namespace rEri {

namespace {
engine::sdk::PlatformSocialSdk& Sdk() { return engine::sdk::PlatformSocial(); }
}  // namespace

void MnSocial::Init() {
  // Either singleton may be absent, and is then skipped.
  if (MnGameCenter* g = MnGameCenter::ins.get()) g->Init();
  if (MnPlayService* p = MnPlayService::ins.get()) p->Init();
}

void MnSocial::Login() {
  if (social::ValueOf(isLogin.get()) || social::ValueOf(inLogin.get())) return;
  // Set before the request, so an answer delivered during the call is not overwritten by a late
  // true.
  social::SetNode(inLogin.get(), true);
  engine::Ref<MnSocial> self(this);
  Sdk().Authenticate([self](bool success) {
    if (MnSocial* s = self.get()) s->OnLogin(success);
  });
}

void MnSocial::LoginSilent() {
  if (social::ValueOf(isSilent.get())) Login();
}

void MnSocial::OnLogin(bool success) {
  if (success) {
    social::SetNode(userID.get(), Sdk().LocalUserId());
    social::SetNode(personName.get(), Sdk().LocalUserName());
    if (NodeTexture* n = personPicture.get()) n->Value(engine::Ref<engine::Texture>(Sdk().LocalUserImage()));
  } else {
    // A failed login also clears the profile of an earlier user.
    social::ResetNode(userID.get());
    social::ResetNode(personName.get());
    social::ResetNode(personPicture.get());
  }
  // The flags follow the profile nodes, so whoever sees isLogin true can read the user at once.
  // inLogin drops last, which keeps Login blocked until everything is written.
  social::SetNode(isLogin.get(), success);
  social::SetNode(isSilent.get(), success);
  social::SetNode(inLogin.get(), false);
}

void MnSocial::ShowLeaderBoardUI(const std::string& key) {
  if (!social::ValueOf(isLogin.get())) return;
  if (key.empty()) {
    Sdk().ShowLeaderboardUI();
    return;
  }
  (void)MnKey::GetValue(key);
}

void MnSocial::ShowAchievementUI(const std::string& key) {
  if (!social::ValueOf(isLogin.get())) return;
  if (key.empty()) {
    Sdk().ShowAchievementsUI();
    return;
  }
  (void)MnKey::GetValue(key);
}

void MnSocial::ReportScore(const std::string& key, std::int64_t score) {
  // In the editor no score is sent, even when logged in. The key is a configuration name that
  // MnKey turns into the platform's id.
  if (!social::ValueOf(isLogin.get()) || engine::Device().isEditor) return;
  engine::Ref<MnSocial> self(this);
  Sdk().ReportScore(score, MnKey::GetValue(key), [self](bool ok) {
    if (MnSocial* s = self.get()) s->OnReportScore(ok);
  });
}

void MnSocial::ReportProgress(const std::string& key, float progress) {
  // The same two conditions as for scores; the progress is passed on without scaling or clamping.
  if (!social::ValueOf(isLogin.get()) || engine::Device().isEditor) return;
  engine::Ref<MnSocial> self(this);
  Sdk().ReportProgress(MnKey::GetValue(key), static_cast<double>(progress), [self](bool ok) {
    if (MnSocial* s = self.get()) s->OnReportProgress(ok);
  });
}

}  // namespace rEri
