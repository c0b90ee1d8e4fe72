/*
 * Runs the network login as a chain of SDK callbacks whose results land in value nodes. Init leads
 * to Activate once the SDK reports itself initialised. Login, its callback and Logout all pass
 * through IsLogin, which writes token, isLogin and isSilent together and, on success, starts the
 * two profile queries. Each callback holds an engine::Ref and checks it, so an answer that finds
 * the object gone does nothing.
 */
#include "services/social/mn_facebook.h"

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/record_mapper.h"
#include "engine/platform/storage.h"
#include "services/social/secret_node.h"

namespace rEri {

namespace {
engine::sdk::SocialNetworkSdk& Sdk() { return engine::sdk::SocialNetwork(); }

// The one member of "/me" the manager reads.
struct MeRecord {
  std::string name;
  bool hasName = false;
  void Fields(engine::json::RecordFields& f) { hasName = f.Text("name", name); }
};
}  // namespace

void MnFacebook::Awaked() { social::GuardSecretNode(token.get(), detail::ObjectName(this), "token"); }

void MnFacebook::Init() {
  // Links set after creation are checked here too (silent once switched off).
  social::GuardSecretNode(token.get(), detail::ObjectName(this), "token");
  const bool ready = Sdk().IsInitialized();
  social::SetNode(isInit.get(), ready);
  if (ready) {
    Activate();
    return;
  }
  // One waiting request is enough. OnInit clears the flag whatever the outcome, so Init can be
  // called again after a failed start.
  if (inInit) return;
  inInit = true;
  engine::Ref<MnFacebook> self(this);
  Sdk().Init([self] {
    if (MnFacebook* s = self.get()) s->OnInit();
  });
}

void MnFacebook::OnInit() {
  inInit = false;
  // The callback carries no result, so the SDK is asked again; only a true answer leads on to
  // activation.
  const bool ready = Sdk().IsInitialized();
  social::SetNode(isInit.get(), ready);
  if (ready) Activate();
}

void MnFacebook::Activate() {
  if (social::ValueOf(isActive.get())) return;
  Sdk().ActivateApp();
  social::SetNode(isActive.get(), true);
}

void MnFacebook::Login() {
  if (!social::ValueOf(isActive.get())) {
    Init();
    return;
  }
  // When the SDK already holds a login, no permission request is made; the nodes are just
  // refreshed from it.
  if (Sdk().IsLoggedIn()) {
    IsLogin(true);
    return;
  }
  if (inLogin) return;
  inLogin = true;
  engine::Ref<MnFacebook> self(this);
  Sdk().LogInWithReadPermissions(permission, [self](const engine::sdk::LoginResult& result) {
    if (MnFacebook* s = self.get()) s->LoginResult(result);
  });
}

// The result argument is not used: the SDK's own login state decides, so a cancelled or failed
// request ends in IsLogin(false) unless the SDK still counts the user as logged in.
void MnFacebook::LoginResult(const engine::sdk::LoginResult&) { IsLogin(Sdk().IsLoggedIn()); }

void MnFacebook::IsLogin(bool value) {
  inLogin = false;
  // The token is written before isLogin, so code that sees isLogin true finds the token already
  // set. LoadPerson comes last because it returns at once while isLogin is false.
  social::SetNode(token.get(), value ? Sdk().AccessToken() : std::string());
  social::SetNode(isLogin.get(), value);
  social::SetNode(isSilent.get(), value);
  if (value) LoadPerson();
}

void MnFacebook::LoginSilent() {
  if (social::ValueOf(isSilent.get())) Login();
}

void MnFacebook::Logout() {
  if (!social::ValueOf(isActive.get())) {
    Init();
    return;
  }
  if (!social::ValueOf(isLogin.get())) return;
  Sdk().LogOut();
  // IsLogin(false) empties the token and also clears isSilent, so LoginSilent does nothing after a
  // logout. It leaves the name and picture alone, which is why they are reset here.
  IsLogin(false);
  social::ResetNode(personName.get());
  social::ResetNode(personPicture.get());
}

void MnFacebook::LoadPerson() {
  if (!social::ValueOf(isLogin.get())) return;
  // Two independent queries: either can fail or answer first without holding up the other.
  engine::Ref<MnFacebook> self(this);
  Sdk().GraphGet("/me", [self](const engine::sdk::GraphResult& r) {
    if (MnFacebook* s = self.get()) s->OnLoadPersonInfo(r);
  });
  Sdk().GraphGet(kPicturePath, [self](const engine::sdk::GraphResult& r) {
    if (MnFacebook* s = self.get()) s->OnLoadPersonPicture(r);
  });
}

void MnFacebook::OnLoadPersonInfo(const engine::sdk::GraphResult& result) {
  if (!result.error.empty()) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":OnLoadPersonInfo:error:" + engine::ReportText(result.error, false), this);
    return;
  }
  if (result.rawResult.empty()) return;
  engine::json::RecordLimits limits;
  limits.ignoreCase = false;  // the answer's dictionary is keyed exactly
  MeRecord me;
  std::string error;
  if (!engine::json::ReadRecord(result.rawResult, me, error, limits)) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":OnLoadPersonInfo:" + error, this);
    return;
  }
  // An answer without a name leaves the node as it was, while a name that is present but empty is
  // written.
  if (me.hasName) social::SetNode(personName.get(), me.name);
}

void MnFacebook::OnLoadPersonPicture(const engine::sdk::GraphResult& result) {
  if (!result.texture) return;
  if (NodeTexture* n = personPicture.get()) n->Value(engine::Ref<engine::Texture>(result.texture));
}

}  // namespace rEri
