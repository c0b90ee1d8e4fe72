/*
 * Plays the social SDK from a script and holds the instance the program talks to. A fake operation
 * records its name, then hands any delayed answer to Later with a frame count. Graph requests
 * share one path through Answer_, dialogs another through Dialog_; both look the answer up in
 * public tables that a test fills beforehand. SetSocialNetwork swaps the process-wide instance and
 * SocialNetwork hands it out, starting with the null one.
 */
#include "engine/platform/sdk_social_network.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/settings.h"

namespace engine::sdk {

bool FakeSocialNetwork::IsInitialized() {
  calls.Record("IsInitialized");
  return initialized;
}

void FakeSocialNetwork::Init(InitDone done) {
  calls.Record("Init");
  // The flag is captured by value and tested before a member is touched, since `this` may dangle
  // by the time the callback runs. initFails is read at that point, while initFrames is read now.
  Later(initFrames, [this, alive = alive_, done = std::move(done)] {
    if (!*alive) return;
    if (!initFails) initialized = true;
    // done carries no result and runs after a failure too, so a caller has to ask IsInitialized()
    // how it went.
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

// The answer is copied from the table before the wait, so editing the table afterwards does not
// change a pending request, and the callback needs no `this`.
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

// The name is both the recorded call and the key into dialogs. Recording comes before the lookup,
// so an operation without an answer still shows up in calls.
void FakeSocialNetwork::Dialog_(const std::string& name, std::vector<std::string> args, DialogDone done) {
  calls.Record(name, std::move(args));
  auto it = dialogs.find(name);
  if (it == dialogs.end()) return;
  Later(graphFrames, [alive = alive_, done = std::move(done), result = it->second] {
    if (*alive && done) done(result);
  });
}

namespace {
std::string Joined(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& item : list) {
    if (!out.empty()) out += ',';
    out += item;
  }
  return out;
}

const char* ActionName(AppRequestArgs::Action a) {
  switch (a) {
    case AppRequestArgs::Action::Send: return "Send";
    case AppRequestArgs::Action::AskFor: return "AskFor";
    case AppRequestArgs::Action::Turn: return "Turn";
    case AppRequestArgs::Action::None: break;
  }
  return "None";
}
}  // namespace

void FakeSocialNetwork::AppInvite(const std::string& appLink, const std::string& previewImage, DialogDone done) {
  Dialog_("AppInvite", {appLink, previewImage}, std::move(done));
}

void FakeSocialNetwork::AppRequest(const AppRequestArgs& a, DialogDone done) {
  // Arguments are recorded by position: an unset field stays as an empty string, so the ones after
  // it do not shift.
  Dialog_("AppRequest",
          {a.message, ActionName(a.action), a.objectId, Joined(a.to), Joined(a.filters), Joined(a.excludeIds),
           std::to_string(a.maxRecipients), a.data, a.title},
          std::move(done));
}

void FakeSocialNetwork::FeedShare(const FeedShareArgs& a, DialogDone done) {
  Dialog_("FeedShare", {a.toId, a.link, a.linkName, a.linkCaption, a.linkDescription, a.picture, a.mediaSource},
          std::move(done));
}

void FakeSocialNetwork::ShareLink(const ShareLinkArgs& a, DialogDone done) {
  Dialog_("ShareLink", {a.contentLink, a.contentTitle, a.contentDescription, a.photo}, std::move(done));
}

void FakeSocialNetwork::FetchDeferredAppLinkData(DialogDone done) {
  Dialog_("FetchDeferredAppLinkData", {}, std::move(done));
}

void FakeSocialNetwork::GetAppLink(DialogDone done) { Dialog_("GetAppLink", {}, std::move(done)); }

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
  // A null pointer is replaced here, so Current() is never empty and SocialNetwork() can
  // dereference it untested. References handed out earlier dangle once the old instance loses its
  // last owner.
  Current() = sdk ? std::move(sdk) : std::make_shared<NullSocialNetwork>();
}

}  // namespace engine::sdk
