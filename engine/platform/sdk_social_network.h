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

  FakeSocialNetwork() = default;
  FakeSocialNetwork(const FakeSocialNetwork&) = delete;
  FakeSocialNetwork& operator=(const FakeSocialNetwork&) = delete;
  ~FakeSocialNetwork() override { *alive_ = false; }

 private:
  void Answer_(const std::map<std::string, Answer>& table, const std::string& path, GraphDone done);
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
