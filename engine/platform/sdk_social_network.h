#pragma once
// The social network's SDK: initialisation, app activation, login with read permissions, the
// access token and Graph requests. The shipped implementation is the null one: it contacts
// nothing, never completes its initialisation and answers no request.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/platform/sdk_kit.h"
#include "engine/platform/texture.h"

namespace engine::sdk {

struct GraphResult {
  std::string rawResult;   // the answer's JSON text, "" for none
  std::string error;       // "" when the request succeeded
  Ref<Texture2D> texture;  // set for a picture answer
};

// The answer of a dialog or app-link operation (invite, request, share, app links).
struct DialogResult {
  std::string rawResult;  // "" for none
  std::string error;      // "" unless it failed
  bool cancelled = false;
  std::string postId;     // a share's post, "" without one
};

// An app request. No recipients, no exclusions and no maximum mean "let the dialog choose".
struct AppRequestArgs {
  enum class Action { None, Send, AskFor, Turn };
  std::string message;
  Action action = Action::None;
  std::string objectId;
  std::vector<std::string> to;
  std::vector<std::string> filters;
  std::vector<std::string> excludeIds;
  int maxRecipients = 0;  // 0: none
  std::string data;
  std::string title;
};

struct FeedShareArgs {
  std::string toId;
  std::string link;
  std::string linkName;
  std::string linkCaption;
  std::string linkDescription;
  std::string picture;
  std::string mediaSource;
};

struct ShareLinkArgs {
  std::string contentLink;
  std::string contentTitle;
  std::string contentDescription;
  std::string photo;
};

struct LoginResult {
  std::string rawResult;
  std::string error;
  bool cancelled = false;
};

class SocialNetworkSdk {
 public:
  using InitDone = std::function<void()>;
  using LoginDone = std::function<void(const LoginResult&)>;
  using GraphDone = std::function<void(const GraphResult&)>;
  using DialogDone = std::function<void(const DialogResult&)>;

  virtual ~SocialNetworkSdk() = default;
  virtual bool IsInitialized() = 0;
  virtual void Init(InitDone done) = 0;
  virtual void ActivateApp() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) = 0;
  // The current login's token text, "" when logged out. Never logged or recorded.
  virtual std::string AccessToken() = 0;
  virtual void LogOut() = 0;
  // Paths are relative to the Graph host ("/me", "me/picture?...", "<id>").
  virtual void GraphGet(const std::string& path, GraphDone done) = 0;
  virtual void GraphDelete(const std::string& path, GraphDone done) = 0;
  // The SDK's own dialogs and app-link queries; the base answers none of them.
  virtual void AppInvite(const std::string& /*appLink*/, const std::string& /*previewImage*/, DialogDone) {}
  virtual void AppRequest(const AppRequestArgs&, DialogDone) {}
  virtual void FeedShare(const FeedShareArgs&, DialogDone) {}
  virtual void ShareLink(const ShareLinkArgs&, DialogDone) {}
  virtual void FetchDeferredAppLinkData(DialogDone) {}
  virtual void GetAppLink(DialogDone) {}
};

class NullSocialNetwork final : public SocialNetworkSdk {
 public:
  bool IsInitialized() override { return false; }
  void Init(InitDone) override {}
  void ActivateApp() override {}
  bool IsLoggedIn() override { return false; }
  void LogInWithReadPermissions(const std::vector<std::string>&, LoginDone) override {}
  std::string AccessToken() override { return {}; }
  void LogOut() override {}
  void GraphGet(const std::string&, GraphDone) override {}
  void GraphDelete(const std::string&, GraphDone) override {}
};

// Scripted: Init completes after initFrames (initialised unless initFails); a login answers after
// loginFrames, logged in with `token` unless loginFails; Graph requests are answered after
// graphFrames from the tables (by exact path), a path they lack with the error "404 Not Found".
// Every call is recorded, in order; the token never is.
class FakeSocialNetwork final : public SocialNetworkSdk {
 public:
  struct Answer {
    std::string rawResult;
    Ref<Texture2D> texture;
    std::string error;
  };

  bool initialized = false;
  bool loggedIn = false;
  bool initFails = false;
  bool loginFails = false;
  std::string token = "scripted-access-token";
  int initFrames = 1;
  int loginFrames = 1;
  int graphFrames = 1;
  std::map<std::string, Answer> graph;        // GET
  std::map<std::string, Answer> graphDelete;  // DELETE
  // Dialog answers by operation name ("AppInvite", "AppRequest", ...); an operation the table
  // lacks is never answered (a dialog left open).
  std::map<std::string, DialogResult> dialogs;
  CallRecorder calls;

  bool IsInitialized() override;
  void Init(InitDone done) override;
  void ActivateApp() override;
  bool IsLoggedIn() override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) override;
  std::string AccessToken() override;
  void LogOut() override;
  void GraphGet(const std::string& path, GraphDone done) override;
  void GraphDelete(const std::string& path, GraphDone done) override;
  // Recorded with every argument as text: lists joined by ",", the action by name.
  void AppInvite(const std::string& appLink, const std::string& previewImage, DialogDone done) override;
  void AppRequest(const AppRequestArgs& args, DialogDone done) override;
  void FeedShare(const FeedShareArgs& args, DialogDone done) override;
  void ShareLink(const ShareLinkArgs& args, DialogDone done) override;
  void FetchDeferredAppLinkData(DialogDone done) override;
  void GetAppLink(DialogDone done) override;

  FakeSocialNetwork() = default;
  FakeSocialNetwork(const FakeSocialNetwork&) = delete;
  FakeSocialNetwork& operator=(const FakeSocialNetwork&) = delete;
  ~FakeSocialNetwork() override { *alive_ = false; }

 private:
  void Answer_(const std::map<std::string, Answer>& table, const std::string& path, GraphDone done);
  void Dialog_(const std::string& name, std::vector<std::string> args, DialogDone done);
  // A scripted answer that comes after the fake is gone does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The full address of a Graph path on the host named by the setting "social.graphHost"
// ("https://<host>/<path>"); "" while the setting is empty, so nothing is contacted by default.
std::string GraphUrl(const std::string& path);

SocialNetworkSdk& SocialNetwork();
// nullptr goes back to the null implementation.
void SetSocialNetwork(std::shared_ptr<SocialNetworkSdk> sdk);

}  // namespace engine::sdk
