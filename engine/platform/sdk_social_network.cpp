#include "engine/platform/sdk_social_network.h"

#include <utility>

#include "engine/platform/settings.h"

namespace engine::sdk {

bool FakeSocialNetwork::IsInitialized() {
  calls.Record("IsInitialized");
  return initialized;
}

void FakeSocialNetwork::Init(InitDone done) {
  calls.Record("Init");
  Later(initFrames, [this, alive = alive_, done = std::move(done)] {
    if (!*alive) return;
    if (!initFails) initialized = true;
    if (done) done();
  });
}

void FakeSocialNetwork::ActivateApp() { calls.Record("ActivateApp"); }

bool FakeSocialNetwork::IsLoggedIn() {
  calls.Record("IsLoggedIn");
  return loggedIn;
}

void FakeSocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) {
  calls.Record("LogInWithReadPermissions", permissions);
  Later(loginFrames, [this, alive = alive_, done = std::move(done)] {
    if (!*alive) return;
    LoginResult result;
    if (loginFails) {
      result.error = "login failed";
    } else {
      loggedIn = true;
      result.rawResult = R"({"granted":true})";
    }
    if (done) done(result);
  });
}

std::string FakeSocialNetwork::AccessToken() {
  calls.Record("AccessToken");
  return loggedIn ? token : std::string();
}

void FakeSocialNetwork::LogOut() {
  calls.Record("LogOut");
  loggedIn = false;
}

void FakeSocialNetwork::Answer_(const std::map<std::string, Answer>& table, const std::string& path, GraphDone done) {
  GraphResult result;
  if (auto it = table.find(path); it != table.end()) {
    result.rawResult = it->second.rawResult;
    result.texture = it->second.texture;
    result.error = it->second.error;
  } else {
    result.error = "404 Not Found";
  }
  Later(graphFrames, [alive = alive_, done = std::move(done), result = std::move(result)] {
    if (*alive && done) done(result);
  });
}

void FakeSocialNetwork::GraphGet(const std::string& path, GraphDone done) {
  calls.Record("GraphGet", {path});
  Answer_(graph, path, std::move(done));
}

void FakeSocialNetwork::GraphDelete(const std::string& path, GraphDone done) {
  calls.Record("GraphDelete", {path});
  Answer_(graphDelete, path, std::move(done));
}

std::string GraphUrl(const std::string& path) {
  const std::string host = Settings::Get("social.graphHost");
  if (host.empty()) return {};
  std::string_view rest = path;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  return "https://" + host + "/" + std::string(rest);
}

namespace {
std::shared_ptr<SocialNetworkSdk>& Current() {
  static std::shared_ptr<SocialNetworkSdk> sdk = std::make_shared<NullSocialNetwork>();
  return sdk;
}
}  // namespace

SocialNetworkSdk& SocialNetwork() { return *Current(); }

void SetSocialNetwork(std::shared_ptr<SocialNetworkSdk> sdk) {
  Current() = sdk ? std::move(sdk) : std::make_shared<NullSocialNetwork>();
}

}  // namespace engine::sdk
