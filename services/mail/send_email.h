#pragma once
// Player feedback to the support address with a value group's state attached: SendEmail submits
// the mail over SMTP (the server, its port and the account come from the deployment settings,
// falling back to the authored fields) and reports progress as toasts; SendEmailExternal opens
// the desktop's mail program with a prepared mailto: link.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/smtp.h"
#include "nodes/group.h"

namespace rEri::yNew {

class SendEmail : public BaseWork {
 public:
  // The deployment settings that win over the authored fields.
  static constexpr const char* kHostSetting = "smtp.host";
  static constexpr const char* kPortSetting = "smtp.port";
  static constexpr const char* kUserSetting = "smtp.user";
  static constexpr const char* kPasswordSetting = "smtp.password";
  static constexpr int kDefaultPort = 587;

  // The account's password: never logged, saved or shown. The setting smtp.password wins.
  std::string pass;
  // The sender address, also the account's user name unless smtp.user is set.
  std::string from;
  std::string to;
  std::string subject = "Subject";
  engine::Ref<yNode::NodeObject::MonoGroup> nodeBody;
  // A send is under way (after a failed one it stays set until CallCancel or a success).
  bool inCall = false;
  // The newest send.
  std::shared_ptr<engine::SmtpSend> smtpClient;

  SendEmail() = default;
  // A copy takes the authored fields, never the sends of its source.
  SendEmail(const SendEmail& other);
  const char* TypeName() const override { return "SendEmail"; }

  // Starts a send; a send already under way goes on independently.
  void Call();
  // Cancels every send under way (each then reports "send cancelled") and forgets them.
  void CallCancel();
  void ClearCache();
  // Main thread: one send has ended.
  void Callback(engine::SmtpSend& sender);

  // Sends started and not yet ended.
  std::size_t SendsUnderWay() const { return sends_.size(); }

 private:
  std::vector<std::shared_ptr<engine::SmtpSend>> sends_;
};

class SendEmailExternal : public BaseWork {
 public:
  std::string to;
  std::string subject = "Subject";
  engine::Ref<yNode::NodeObject::MonoGroup> nodeBody;

  const char* TypeName() const override { return "SendEmailExternal"; }

  // The lines above the attached state in the mail program's body.
  static constexpr const char* kFrame =
      "Please Enter Your Message Here\n\n\n\n____________\nPlease Do Not Modify This\n";

  // Builds the mailto: link and opens it (only the mailto scheme is allowed).
  void Call();
  // The link's escaping: URL escaping with every space as %20.
  static std::string EscapeURL(std::string_view text);
  // The link Call opens; empty when there is no group or it has no JSON form (reported).
  std::string BuildLink() const;
};

}  // namespace rEri::yNew
