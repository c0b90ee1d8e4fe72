#pragma once
// One small component per social-network dialog or query, bound to a button: each passes fixed
// arguments to the SDK and keeps the answer only as a debug text (off in this system). The
// store, preview-picture and video links are configuration keys, so no link is authored here.
#include <string>

#include "core/lifecycle.h"
#include "engine/platform/sdk_social_network.h"

namespace rEri::yFacebook {

// Configuration keys (MnKey) of the links the dialogs pass.
inline constexpr const char* kStoreLinkKey = "Social-StoreLink";
inline constexpr const char* kPreviewPictureKey = "Social-PreviewPicture";
inline constexpr const char* kVideoLinkKey = "Social-VideoLink";

// The result texts every action writes; nothing for an empty answer.
class SocialAction : public BaseMono {
 public:
  virtual void Call() = 0;
  void OnResult(const engine::sdk::DialogResult& result);
  void OnGraphResult(const engine::sdk::GraphResult& result);

 protected:
  SocialAction() = default;
  SocialAction(const SocialAction&) = default;
  // The share dialogs also say how the share ended.
  virtual bool IsShare() const { return false; }
  engine::sdk::SocialNetworkSdk::DialogDone Done();
};

class AppInvite : public SocialAction {
 public:
  const char* TypeName() const override { return "rEri::yFacebook::AppInvite"; }
  void Call() override;
};

class AppRequest : public SocialAction {
 public:
  static constexpr const char* kMessage = "Here is a free gift!";
  const char* TypeName() const override { return "rEri::yFacebook::AppRequest"; }
  void Call() override;
};

class FeedShare : public SocialAction {
 public:
  const char* TypeName() const override { return "rEri::yFacebook::FeedShare"; }
  void Call() override;

 protected:
  bool IsShare() const override { return true; }
};

class ShareLink : public SocialAction {
 public:
  const char* TypeName() const override { return "rEri::yFacebook::ShareLink"; }
  void Call() override;

 protected:
  bool IsShare() const override { return true; }
};

class FetchDeferredAppLinkData : public SocialAction {
 public:
  const char* TypeName() const override { return "rEri::yFacebook::FetchDeferredAppLinkData"; }
  void Call() override;
};

class GetAppLink : public SocialAction {
 public:
  const char* TypeName() const override { return "rEri::yFacebook::GetAppLink"; }
  void Call() override;
};

class Friends : public SocialAction {
 public:
  std::string query = "/me/friends";
  const char* TypeName() const override { return "rEri::yFacebook::Friends"; }
  void Call() override;
};

class InvitableFriends : public SocialAction {
 public:
  std::string query = "me/invitable_friends?fields=id,name,picture.height(100).width(100)&limit=10";
  const char* TypeName() const override { return "rEri::yFacebook::InvitableFriends"; }
  void Call() override;
};

}  // namespace rEri::yFacebook
