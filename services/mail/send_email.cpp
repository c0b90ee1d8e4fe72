/*
 * Sends the JSON text of a node group as a mail body, over SMTP or through a mailto: link. Both
 * ways get the text from BodyJson and stop without sending when it yields none, since it has then
 * logged a warning. On the SMTP way Call puts a handle in sends_, and Callback later takes that
 * handle out and turns its outcome into a toast. CallCancel only requests the cancel and resets
 * the visible state, so a cancelled send stays in sends_ until its own Callback.
 */
#include "services/mail/send_email.h"

#include <algorithm>

#include "core/ext.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/platform/encoding.h"
#include "engine/platform/json_text.h"
#include "engine/platform/settings.h"
#include "engine/platform/text_format.h"
#include "engine/platform/url_open.h"
#include "services/messages/mn_popup_bar.h"

namespace rEri::yNew {
namespace {

constexpr const char* kPleaseWait = "please wait";
constexpr const char* kFailed = "send failed";
constexpr const char* kCancelled = "send cancelled";
constexpr const char* kSuccess = "send successfull";

// The group's named JSON form as indented text; nullopt (reported by the group or here) when
// there is none.
std::optional<std::string> BodyJson(const engine::Ref<yNode::NodeObject::MonoGroup>& group, const char* who,
                                    const engine::Object* context) {
  yNode::NodeObject::MonoGroup* g = group.get();
  if (!g) {
    engine::Debug::LogWarning(std::string(who) + ":Call:nodeBody is not set", context);
    return std::nullopt;
  }
  const Token form = g->SerializedObjectName();
  if (form.is_discarded()) {
    engine::Debug::LogWarning(std::string(who) + ":Call:nodeBody has no JSON form", context);
    return std::nullopt;
  }
  return engine::json::Render(form);
}

}  // namespace

// The state members left out of the list start at their defaults: inCall false, smtpClient null,
// sends_ empty.
SendEmail::SendEmail(const SendEmail& other)
    : BaseWork(other), pass(other.pass), from(other.from), to(other.to), subject(other.subject),
      nodeBody(other.nodeBody) {}

void SendEmail::Call() {
  const std::optional<std::string> body = BodyJson(nodeBody, "SendEmail", this);
  if (!body) return;
  engine::MailMessage message{from, to, subject, *body};
  engine::SmtpAccount account;
  account.host = engine::Settings::Get(kHostSetting);
  // The setting passes through float, which holds whole numbers exactly up to 16777216, so a port
  // (65535 at most) arrives unchanged.
  account.port = engine::Mathf::ToIntSaturated(
      static_cast<float>(engine::Settings::GetNumber(kPortSetting, kDefaultPort)));
  account.user = engine::Settings::Get(kUserSetting, from);
  account.password = engine::Settings::Get(kPasswordSetting, pass);
  // The handler holds a Ref and tests it on completion, so a null result drops the report and
  // Callback is not called.
  const engine::Ref<SendEmail> self(this);
  auto send = engine::SmtpSend::Start(message, account, [self](engine::SmtpSend& sender) {
    if (SendEmail* me = self.get()) me->Callback(sender);
  });
  // The push copies the pointer and must come before the move, which leaves `send` empty.
  sends_.push_back(send);
  smtpClient = std::move(send);
  inCall = true;
  StPopupBar::MessageLocalized(kPleaseWait);
}

void SendEmail::CallCancel() {
  // After a failed send inCall is still set while sends_ is empty; the loop below then does
  // nothing and only the flag and smtpClient are reset.
  if (!inCall && sends_.empty()) return;
  // Each keeps its handle until its completion reports the cancel.
  for (const auto& s : sends_) s->Cancel();
  inCall = true;  // ClearCache acts only while a send is under way
  ClearCache();
}

void SendEmail::ClearCache() {
  if (!inCall) return;
  smtpClient.reset();
  inCall = false;
}

void SendEmail::Callback(engine::SmtpSend& sender) {
  // Only this send's own handle is released; another send under way keeps going.
  std::shared_ptr<engine::SmtpSend> held;
  const auto it = std::find_if(sends_.begin(), sends_.end(), [&](const auto& s) { return s.get() == &sender; });
  if (it != sends_.end()) {
    // A share is taken before the erase because `sender` is still read below for its outcome and
    // error, and the list may hold its last owner.
    held = *it;
    sends_.erase(it);
  }
  // When the newest send ends, smtpClient steps back to the latest one left: of A, B and C, the
  // end of C makes it B, while the end of A leaves it at C.
  if (smtpClient.get() == &sender) smtpClient = sends_.empty() ? nullptr : sends_.back();
  switch (sender.outcome()) {
    case engine::SmtpSend::Outcome::Failed:
      yDebug::LogExceptionFormat(this, "Callback:Error:{0}", sender.error());
      StPopupBar::MessageLocalized(kFailed);
      break;
    case engine::SmtpSend::Outcome::Cancelled:
      StPopupBar::MessageLocalized(kCancelled);
      break;
    case engine::SmtpSend::Outcome::Sent:
      StPopupBar::MessageLocalized(kSuccess);
      // With two sends under way, the success of the first leaves inCall set because the other is
      // still listed.
      if (sends_.empty()) ClearCache();
      break;
    case engine::SmtpSend::Outcome::Running:
      break;
  }
}

std::string SendEmailExternal::EscapeURL(std::string_view text) {
  const std::string escaped = engine::encoding::EscapeURL(text);
  std::string out;
  out.reserve(escaped.size() + escaped.size() / 4);
  for (const char c : escaped) {
    // A '+' in a mailto: link stands for itself and not for a space. The swap cannot tell an
    // escaped space from a plus in the text, so it relies on the engine's escaping to write the
    // latter as %2B.
    if (c == '+')
      out += "%20";
    else
      out += c;
  }
  return out;
}

std::string SendEmailExternal::BuildLink() const {
  const std::optional<std::string> json = BodyJson(nodeBody, "SendEmailExternal", this);
  // Empty is a clear sign of failure for Call, since a built link has at least its mailto: prefix.
  if (!json) return {};
  const std::string body = std::string(kFrame) + *json;
  return engine::text::Format("mailto:{0}?subject={1}&body={2}", to, EscapeURL(subject), EscapeURL(body));
}

void SendEmailExternal::Call() {
  const std::string link = BuildLink();
  if (link.empty()) return;
  engine::OpenURL(link, {"mailto"});
}

}  // namespace rEri::yNew
