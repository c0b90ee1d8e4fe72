/*
 * Each Call gathers its arguments, taking links from MnKey, and hands them to the SDK with a
 * callback into the shared base class. Dialog answers arrive in OnResult through Done, and graph
 * queries arrive in OnGraphResult through GraphQuery. Both handlers only log, so an action keeps
 * no state from its answer.
 */
#include "services/social/social_actions.h"

#include "engine/log.h"
#include "engine/platform/storage.h"
#include "services/configuration/mn_key.h"

namespace rEri::yFacebook {

namespace {
engine::sdk::SocialNetworkSdk& Sdk() { return engine::sdk::SocialNetwork(); }
}  // namespace

// The returned callback holds a Ref, not a bare pointer, so an answer that comes after the
// component is gone is dropped.
engine::sdk::SocialNetworkSdk::DialogDone SocialAction::Done() {
  engine::Ref<SocialAction> self(this);
  return [self](const engine::sdk::DialogResult& r) {
    if (SocialAction* s = self.get()) s->OnResult(r);
  };
}

void SocialAction::OnResult(const engine::sdk::DialogResult& result) {
  // This comes before the share checks, so a cancelled share with an empty raw answer logs nothing
  // either.
  if (result.rawResult.empty() || !CanDebug()) return;
  const std::string name = detail::ObjectName(this);
  engine::Debug::Log(name + ":Callback:" + engine::ReportText(result.rawResult), this);
  if (!IsShare()) return;
  // Cancelling counts as an error here, even when the error text is empty. Otherwise a missing
  // post id is logged as plain success.
  if (result.cancelled || !result.error.empty())
    engine::Debug::Log(name + ":Error:" + engine::ReportText(result.error), this);
  else if (result.postId.empty())
    engine::Debug::Log(name + ":Success", this);
  else
    engine::Debug::Log(name + ":PostId:" + engine::ReportText(result.postId), this);
}

void SocialAction::OnGraphResult(const engine::sdk::GraphResult& result) {
  if (result.rawResult.empty() || !CanDebug()) return;
  engine::Debug::Log(detail::ObjectName(this) + ":Callback:" + engine::ReportText(result.rawResult), this);
}

void AppInvite::Call() { Sdk().AppInvite(MnKey::GetValue(kStoreLinkKey), MnKey::GetValue(kPreviewPictureKey), Done()); }

void AppRequest::Call() {
  engine::sdk::AppRequestArgs args;
  args.message = kMessage;
  args.filters = {"app_users"};
  Sdk().AppRequest(args, Done());
}

void FeedShare::Call() {
  engine::sdk::FeedShareArgs args;
  args.link = MnKey::GetValue(kStoreLinkKey);
  args.linkName = "linkName";
  args.linkCaption = "linkCaption";
  args.linkDescription = "linkDescription";
  args.picture = MnKey::GetValue(kPreviewPictureKey);
  args.mediaSource = MnKey::GetValue(kVideoLinkKey);
  Sdk().FeedShare(args, Done());
}

void ShareLink::Call() {
  engine::sdk::ShareLinkArgs args;
  args.contentLink = MnKey::GetValue(kStoreLinkKey);
  args.contentTitle = "contentTitle";
  args.contentDescription = "contentDescription";
  args.photo = MnKey::GetValue(kPreviewPictureKey);
  Sdk().ShareLink(args, Done());
}

void FetchDeferredAppLinkData::Call() { Sdk().FetchDeferredAppLinkData(Done()); }

void GetAppLink::Call() { Sdk().GetAppLink(Done()); }

namespace {
// Shared by both friend queries. It takes the base type because the answer handling is the same
// and only the query text differs.
void GraphQuery(SocialAction* action, const std::string& query) {
  engine::Ref<SocialAction> self(action);
  Sdk().GraphGet(query, [self](const engine::sdk::GraphResult& r) {
    if (SocialAction* s = self.get()) s->OnGraphResult(r);
  });
}
}  // namespace

void Friends::Call() { GraphQuery(this, query); }

void InvitableFriends::Call() { GraphQuery(this, query); }

}  // namespace rEri::yFacebook
