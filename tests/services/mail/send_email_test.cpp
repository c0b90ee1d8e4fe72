// Feedback mail against a real SMTP server (aiosmtpd) on 127.0.0.1: the toasts, what the server
// receives, the refusals (account, certificates, no STARTTLS, the server's own), cancels, several
// sends at once, and the mailto: form.
#include "services/mail/send_email.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/encoding.h"
#include "engine/platform/settings.h"
#include "engine/platform/smtp.h"
#include "engine/platform/url_open.h"
#include "engine/scene.h"
#include "engine/threads.h"
#include "nodes/group.h"
#include "nodes/node_value.h"
#include "services/services_support.h"
#include "tests/support/smtp_test_server.h"

namespace rEri::testing {
namespace {

using engine::LogType;
using yNew::SendEmail;
using yNew::SendEmailExternal;
using namespace yNode::NodeObject;

constexpr const char* kUser = "player@tovrin.test";
constexpr const char* kPassword = "Pw-9f3c1e7a-secret";
constexpr const char* kSupport = "support@tovrin.test";
// The attached state as the group renders it.
constexpr const char* kBodyJson = "{\n  \"Coins\": 12,\n  \"Name\": \"Zo\xc3\xab + \\\"1\\\"\"\n}";

using Clock = std::chrono::steady_clock;

// A member node on a child of the (still inactive) feedback object, so its value is scene data.
template <class N, class V>
N* Member(engine::GameObject* parent, const char* name, const char* key, V value) {
  // The child goes under the inactive parent before the component is added, so key and value are
  // set before the node becomes active.
  engine::GameObject* child = engine::GameObject::Create(name);
  child->transform()->SetParent(parent->transform());
  auto* n = child->AddComponent<N>();
  n->nodeValue.nodeSetting.key = key;
  n->nodeValue.value = value;
  return n;
}

// Bad input gives a marker text and no exception, so a comparison fails with a readable
// difference.
std::string DecodeBase64(std::string_view text) {
  const auto bytes = engine::encoding::Base64Decode(text);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<not base64>");
}

// A received message split into its headers (folded lines joined) and its decoded body.
struct Parsed {
  // A list of pairs keeps the order of the headers and any repeats, which a map would hide.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Returns the first header with exactly this spelling. The marker tells a header that is missing
  // from one that is empty.
  std::string Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
      if (k == name) return v;
    return "<absent>";
  }
  // The subject with its RFC 2047 words decoded.
  std::string Subject() const {
    // For "=?UTF-8?B?Zm9v?= =?UTF-8?B?YmFy?=" the first word opens at 0 and closes at 14, which
    // gives "foo" and moves on to 16. The space at 16 is skipped, the second word gives "bar", and
    // the result is "foobar".
    std::string raw = Header("Subject"), out;
    std::size_t at = 0;
    while (at < raw.size()) {
      // A subject without encoded words takes the branch below on the first pass and is returned
      // as it stands.
      const std::size_t open = raw.find("=?UTF-8?B?", at);
      if (open == std::string::npos) {
        out += raw.substr(at);
        break;
      }
      if (open > at && out.empty()) out += raw.substr(at, open - at);
      // 10 is the length of "=?UTF-8?B?", so the search begins at the encoded text. The 2 added
      // further down steps over the closing "?=".
      const std::size_t close = raw.find("?=", open + 10);
      out += DecodeBase64(raw.substr(open + 10, close - open - 10));
      at = close + 2;
      while (at < raw.size() && raw[at] == ' ') ++at;  // the space between words is folding
    }
    return out;
  }
};

// Headers end at the first empty line. Without one, the whole content is read as headers and the
// body stays empty.
Parsed Parse(const std::string& content) {
  Parsed p;
  const std::size_t split = content.find("\r\n\r\n");
  std::string head = content.substr(0, split);
  std::string body = split == std::string::npos ? "" : content.substr(split + 4);
  std::size_t at = 0;
  // The last header line has no line break left, so its end is the end of the text; adding 2 then
  // moves past the size and ends the loop.
  while (at <= head.size()) {
    std::size_t end = head.find("\r\n", at);
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(at, end - at);
    // A line that begins with a space continues the header before it. It is appended with that
    // space, which is why Subject skips spaces between encoded words. A line with no ": " is
    // ignored.
    if (!line.empty() && line[0] == ' ' && !p.headers.empty())
      p.headers.back().second += line;
    else if (const std::size_t colon = line.find(": "); colon != std::string::npos)
      p.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    at = end + 2;
  }
  // The encoded body is broken into lines, so the breaks are taken out before it is decoded as one
  // text.
  std::string joined;
  for (const char c : body)
    if (c != '\r' && c != '\n') joined += c;
  p.body = DecodeBase64(joined);
  return p;
}

// One server serves the whole suite, and its lists of messages and logins keep growing. Each test
// therefore notes their sizes at the start and looks just at what came later. A test sets up the
// server's answers, calls the component, and steps frames until no send is under way.
class SendEmailTest : public ServicesTest {
 protected:
  static void SetUpTestSuite() {
    server_ = new test_support::SmtpTestServer();
    started_ = server_->Start(kUser, kPassword);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ServicesTest::SetUp();
    // A server that did not start fails every test with its own explanation, before any send is
    // tried.
    ASSERT_TRUE(started_) << server_->failure();
    // Takes back the answers an earlier test scripted. Scripting also releases a stalled DATA, so
    // this has to come before the wait for stalls to end.
    ASSERT_TRUE(server_->Script("ok", "ok"));
    // A stall left by an earlier test has ended before this one counts stalls.
    for (const auto deadline = Clock::now() + std::chrono::seconds(10); server_->Stalled() > 0;)
      ASSERT_LT(Clock::now(), deadline);
    // Taken after the stalls are over, so that nothing from an earlier test is counted as new.
    before_ = server_->Messages().size();
    authsBefore_ = server_->Auths().size();
    Configure("leaf");
    // Makes the client trust the authority behind the server's certificate; without it the TLS
    // checks would refuse the "leaf" listener too.
    engine::Settings::Set("smtp.caFile", server_->caFile());
    auto* go = engine::GameObject::Create("Feedback");
    // Inactive until every field is filled, so the nodes, the group and the mail component become
    // active with their final values.
    go->SetActive(false);
    auto* coins = Member<MonoInt>(go, "Coins", "coins", 12);
    auto* name = Member<MonoString>(go, "Name", "name", std::string("Zo\xc3\xab + \"1\""));
    group = go->AddComponent<MonoGroupBasic>();
    group->nodeValue.nodeSetting.key = "feedback";
    // The group refers to the nodes through their game objects. The expected JSON uses the object
    // names "Coins" and "Name", not the node keys "coins" and "name".
    group->nodeValue.arrayObject = {engine::Ref<engine::Object>(coins->gameObject()),
                                    engine::Ref<engine::Object>(name->gameObject())};
    email = go->AddComponent<SendEmail>();
    email->from = kUser;
    email->pass = kPassword;
    email->to = kSupport;
    email->subject = "Game feedback";
    email->nodeBody = engine::Ref<MonoGroup>(group);
    go->SetActive(true);
  }
  void TearDown() override {
    // Whatever happened, the password never reached a log entry.
    for (const auto& e : sink.Entries()) EXPECT_EQ(e.text.find(kPassword), std::string::npos) << e.text;
    if (server_) server_->Release();
    ServicesTest::TearDown();
  }

  // The listeners of the one server differ in port, certificate and offered features, so a test
  // picks a behaviour by picking a port.
  void Configure(const std::string& listener) {
    engine::Settings::Set("smtp.host", "127.0.0.1");
    engine::Settings::Set("smtp.port", std::to_string(server_->port(listener)));
  }
  // Steps frames until no send of the component is under way (15 s of real time at most).
  bool PumpUntilIdle(double seconds = 15) {
    // Completions are handled in a frame, so waiting alone would never end: the loop has to step.
    // The short sleep gives the worker threads real time to talk to the server.
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (email->SendsUnderWay() > 0) {
      if (Clock::now() > deadline) return false;
      engine::Engine::Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Steps no frames, because the send reaches the stall on its worker thread alone. No completion
  // is handled in the meantime.
  bool WaitStalled(int n) {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (server_->Stalled() < n)
      if (Clock::now() > deadline) return false;
    return true;
  }
  // The toasts, in order (no bar exists, so each shows as the facade's warning).
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    // 19 is the length of "StPopupBar:Message:". Other warnings are left out of the list.
    for (const auto& t : sink.Texts(LogType::Warning))
      if (t.rfind("StPopupBar:Message:", 0) == 0) out.push_back(t.substr(19));
    return out;
  }
  std::vector<test_support::ReceivedMail> NewMessages() {
    // The list is fetched once because both iterators must come from the same vector. The min
    // keeps the start inside it if the list is shorter than the noted size.
    auto all = server_->Messages();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(before_, all.size())), all.end()};
  }
  std::vector<test_support::SeenAuth> NewAuths() {
    auto all = server_->Auths();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(authsBefore_, all.size())), all.end()};
  }

  // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite, not by the
  // single tests.
  static test_support::SmtpTestServer* server_;
  static bool started_;
  std::size_t before_ = 0, authsBefore_ = 0;
  // A member and not a local, so it listens from before SetUp until TearDown has searched its
  // entries.
  engine::LogSink sink;
  MonoGroupBasic* group = nullptr;
  SendEmail* email = nullptr;
};

test_support::SmtpTestServer* SendEmailTest::server_ = nullptr;
bool SendEmailTest::started_ = false;

TEST_F(SendEmailTest, ASendArrivesWithTheSubjectAndTheGroupsIndentedJson) {
  struct Case {
    const char* what;
    std::string subject;
  };
  // An encoded word may be 75 characters long, 12 of them framing, which leaves 60 characters of
  // base64 or 45 bytes. After 44 letters, a cut at byte 45 would fall inside the first two-byte
  // character, and the subject would not decode correctly word by word.
  const Case cases[] = {
      {"plain ASCII", "Game feedback"},
      {"accents", "R\xc3\xbc" "ckmeldung zu Level 3"},
      // Longer than one encoded word, with two-byte characters across the word boundary.
      {"long", std::string(44, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9 " + std::string(60, 'b') + " \xe2\x82\xac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink.Clear();
    before_ = server_->Messages().size();
    email->subject = c.subject;
    email->Call();
    // Checked before any frame is stepped: Call itself marks the send and shows the first toast,
    // and the rest follows from the completion.
    EXPECT_TRUE(email->inCall);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"please wait"}));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"please wait", "send successfull"}));
    EXPECT_FALSE(email->inCall);
    EXPECT_EQ(email->smtpClient, nullptr);
    const auto got = NewMessages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].listener, "leaf");
    EXPECT_EQ(got[0].mailFrom, kUser);
    EXPECT_EQ(got[0].rcpt, (std::vector<std::string>{kSupport}));
    const Parsed p = Parse(got[0].content);
    EXPECT_EQ(p.Subject(), c.subject);
    // The body is compared after decoding, so this covers the group's indentation, the escaped
    // quotes and the two-byte character together.
    EXPECT_EQ(p.body, kBodyJson);
    EXPECT_EQ(p.Header("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(p.Header("Content-Transfer-Encoding"), "base64");
    EXPECT_EQ(p.Header("From"), std::string("<") + kUser + ">");
    EXPECT_EQ(p.Header("To"), std::string("<") + kSupport + ">");
    EXPECT_NE(p.Header("Date"), "<absent>");
    EXPECT_NE(p.Header("Message-ID").find("@tovrin.test>"), std::string::npos);
    EXPECT_EQ(sink.Count(LogType::Exception), 0u);
  }
  // AUTH came only over TLS, as the sender.
  const auto auths = NewAuths();
  // Without this, the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(auths.empty());
  for (const auto& a : auths) {
    EXPECT_TRUE(a.tls);
    EXPECT_EQ(a.user, kUser);
  }
}

TEST_F(SendEmailTest, EveryRefusalShowsSendFailedAndReportsTheError) {
  // Each case changes one thing against a working send: the password, a scripted answer or the
  // listener.
  struct Case {
    const char* what;
    std::string listener;
    std::string auth, data;
    std::string password;
    // Left empty for the certificate cases. An empty text is found in any string, so those cases
    // require a report but do not fix its wording.
    std::string errorPart;  // in the reported error
    bool authSeen;          // the server saw an AUTH
  };
  const Case cases[] = {
      {"wrong password", "leaf", "ok", "ok", "wrong-password", "Login denied", true},
      {"scripted 535", "leaf", "535", "ok", kPassword, "Login denied", true},
      {"550 on DATA", "leaf", "ok", "550", kPassword, "550", true},
      {"expired certificate", "expired", "ok", "ok", kPassword, "", false},
      {"wrong name", "wrongname", "ok", "ok", kPassword, "", false},
      {"untrusted certificate", "untrusted", "ok", "ok", kPassword, "", false},
      {"no STARTTLS offered", "plain", "ok", "ok", kPassword, "STARTTLS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink.Clear();
    // Both marks are moved for each case, so an AUTH seen in the case before does not count for
    // this one.
    before_ = server_->Messages().size();
    authsBefore_ = server_->Auths().size();
    ASSERT_TRUE(server_->Script(c.auth, c.data));
    Configure(c.listener);
    email->pass = c.password;
    email->Call();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"please wait", "send failed"}));
    const auto errors = sink.Texts(LogType::Exception);
    // Exactly one report for each failure; the toast tells the player and this entry holds the
    // cause.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Callback:Error:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.errorPart), std::string::npos) << errors[0];
    EXPECT_TRUE(NewMessages().empty());
    // Where the certificate or the missing STARTTLS ends the attempt, the server must not have
    // seen an AUTH at all: the password stays on this side.
    EXPECT_EQ(!NewAuths().empty(), c.authSeen);
    // The failed send let go of its client; the send stays marked until a cancel or a success.
    EXPECT_EQ(email->smtpClient, nullptr);
    EXPECT_TRUE(email->inCall);
    // TearDown looks for the usual password only, so the wrong one used by the first case is
    // searched for separately.
    for (const auto& e : sink.Entries()) EXPECT_EQ(e.text.find(c.password), std::string::npos) << e.text;
    // Clears the mark that a failure leaves behind, so the next case starts as an idle component.
    email->CallCancel();
    EXPECT_FALSE(email->inCall);
  }
}

TEST_F(SendEmailTest, NoServerConfiguredContactsNothingAndFails) {
  // The test server is still running, so the empty lists below show that the component does not
  // fall back to an earlier address.
  engine::Settings::Set("smtp.host", "");
  email->Call();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"please wait", "send failed"}));
  EXPECT_TRUE(NewAuths().empty());
  EXPECT_TRUE(NewMessages().empty());
}

TEST_F(SendEmailTest, ACancelFromTheMainThreadInAStalledDataShowsSendCancelled) {
  ASSERT_TRUE(server_->Script("ok", "stall"));
  email->Call();
  // The cancel must meet a transfer in progress. Without the wait it could come before the
  // connection is even made.
  ASSERT_TRUE(WaitStalled(1));
  const auto start = Clock::now();
  email->CallCancel();
  // No frame has run since the cancel, so the component lets go of the send at once and does not
  // wait for the worker to finish.
  EXPECT_FALSE(email->inCall);
  EXPECT_EQ(email->smtpClient, nullptr);
  ASSERT_TRUE(PumpUntilIdle());
  // The server would go on stalling, so finishing this soon means that the cancel breaks off the
  // transfer.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"please wait", "send cancelled"}));
  // A cancel is not an error: it gets its own toast and no report.
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
  // Nothing under way: a cancel does nothing.
  sink.Clear();
  email->CallCancel();
  engine::Engine::Step(1.0f / 60);
  EXPECT_TRUE(Toasts().empty());
  EXPECT_FALSE(email->inCall);
}

TEST_F(SendEmailTest, ASecondCallRunsBesideTheFirstAndEachCompletionClearsOnlyItsOwn) {
  // The first stalls in DATA; the second goes through while it waits.
  ASSERT_TRUE(server_->Script("ok", "stall"));
  email->Call();
  ASSERT_TRUE(WaitStalled(1));
  // Kept for the comparison below, since the second call puts its own client into the same field.
  const auto first = email->smtpClient;
  ASSERT_TRUE(server_->Script("ok", "ok"));  // also releases the stall: DATA answers 451
  // Set after the first call, so the subject tells which of the two messages arrived.
  email->subject = "second";
  email->Call();
  const auto second = email->smtpClient;
  EXPECT_NE(first, second);
  // No frame has run since the first call, so both sends still count, even if the first already
  // has its refusal.
  EXPECT_EQ(email->SendsUnderWay(), 2u);
  ASSERT_TRUE(PumpUntilIdle());
  const auto toasts = Toasts();
  // Two "please wait" and one result for each send. The two results can come in either order, so
  // they are counted and not compared as a list.
  ASSERT_EQ(toasts.size(), 4u);
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "send failed"), 1);
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "send successfull"), 1);
  ASSERT_EQ(NewMessages().size(), 1u);
  EXPECT_EQ(Parse(NewMessages()[0].content).Subject(), "second");
  // Whichever send ends last, neither completion may leave a client behind.
  EXPECT_EQ(email->smtpClient, nullptr);
  EXPECT_EQ(email->SendsUnderWay(), 0u);
}

TEST_F(SendEmailTest, ShutdownJoinsTheWorkerThreadOfAStalledSendAndNothingIsHeard) {
  ASSERT_TRUE(server_->Script("ok", "stall"));
  email->Call();
  ASSERT_TRUE(WaitStalled(1));
  engine::DestroyImmediate(email->gameObject());
  // The component is gone with its object, so the pointer is cleared and not used again.
  email = nullptr;
  // Shutdown aborts the stalled send and joins its worker well within its join time-out.
  const auto start = Clock::now();
  engine::MainThreadQueue::Shutdown();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 4.0);
  EXPECT_EQ(engine::MainThreadQueue::RunningWorkers(), 0u);
  // The queue is shared by the whole program; tests that follow need it open again.
  engine::MainThreadQueue::ReopenForTests();
  // One more frame gives a completion that was still queued the chance to run. The toasts below
  // show that none reached the destroyed component.
  engine::Engine::Step(1.0f / 60);
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"please wait"}));
}

TEST(SmtpMessage, AddressesThatCouldInjectHeadersAreRefused) {
  // The last entry has 250 letters and 5 more characters, 255 in all, one above the 254 that mail
  // standards leave for an address. The others carry line breaks, spaces, brackets, commas or
  // quotes, which have a meaning of their own in a header.
  const std::string bad[] = {"", "no-at-sign", "a@b\r\nBcc: x@y", "a b@c", "<a@b>", "a@b,c@d", "\"a\"@b",
                             std::string(250, 'a') + "@b.cd"};
  for (const auto& a : bad) {
    SCOPED_TRACE(a);
    std::string error;
    // Each address is tried as the sender and then as the recipient, because both end up in header
    // lines.
    EXPECT_FALSE(engine::BuildMailText({a, kSupport, "s", "b"}, {}, "id", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine::BuildMailText({kUser, a, "s", "b"}, {}, "id", &error));
  }
  // The body of 200 letters becomes 268 characters of base64, enough for three full lines of 76
  // and a rest of 40. The time is the clock's epoch, which makes the Date header predictable.
  const auto text = engine::BuildMailText({kUser, kSupport, "s\r\nBcc: x@y", std::string(200, 'x')},
                                          std::chrono::system_clock::time_point{}, "id");
  ASSERT_TRUE(text);
  // A subject with a line break is encoded, so it adds no header; body lines stay at 76.
  EXPECT_EQ(text->find("\r\nBcc:"), std::string::npos);
  EXPECT_NE(text->find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos);
  // Starts 4 characters after the blank line is found, at the first body line, and measures each
  // line without its line break.
  for (std::size_t at = text->find("\r\n\r\n") + 4; at < text->size();) {
    const std::size_t end = text->find("\r\n", at);
    EXPECT_LE(end - at, 76u);
    at = end + 2;
  }
}

// Needs no SMTP server: the mail goes out as a link, and the opener records it.
class SendEmailExternalTest : public ServicesTest {};

TEST_F(SendEmailExternalTest, EscapingTurnsSpacesIntoPercent20AndEscapesTheRest) {
  // A mailto link has to carry a space as "%20", because a "+" would be read as a plus sign there.
  // A real plus becomes "%2b", so the two stay distinct.
  const std::pair<std::string, std::string> cases[] = {
      {"Game feedback", "Game%20feedback"},
      {"a\nb", "a%0ab"},
      {"{\"a\": 1,}", "%7b%22a%22%3a%201%2c%7d"},
      {"1+1", "1%2b1"},
      {"caf\xc3\xa9", "caf%c3%a9"},
      {"x&y=z?#", "x%26y%3dz%3f%23"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SendEmailExternal::EscapeURL(in), out) << in;
}

TEST_F(SendEmailExternalTest, CallOpensTheMailtoLinkWithTheFramedState) {
  auto* go = engine::GameObject::Create("Feedback");
  // Built like the mail fixture's object: inactive until the node, the group and the link
  // component have their values.
  go->SetActive(false);
  auto* level = Member<MonoInt>(go, "Level", "level", 7);
  auto* group = go->AddComponent<MonoGroupBasic>();
  group->nodeValue.nodeSetting.key = "feedback";
  group->nodeValue.arrayObject = {engine::Ref<engine::Object>(level->gameObject())};
  auto* external = go->AddComponent<SendEmailExternal>();
  external->to = kSupport;
  external->subject = "Game feedback";
  external->nodeBody = engine::Ref<MonoGroup>(group);
  go->SetActive(true);
  external->Call();
  ASSERT_EQ(engine::UrlOpener::Recorded().size(), 1u);
  // Decoded, the body is the prompt, four line breaks, the ruled line, the request not to modify,
  // and then the state as {"Level": 7} spread over three lines with an indent of two spaces.
  EXPECT_EQ(engine::UrlOpener::Recorded()[0],
            "mailto:support@tovrin.test?subject=Game%20feedback&body="
            "Please%20Enter%20Your%20Message%20Here%0a%0a%0a%0a____________%0a"
            "Please%20Do%20Not%20Modify%20This%0a%7b%0a%20%20%22Level%22%3a%207%0a%7d");
  // Without a group nothing opens, and that is reported.
  engine::LogSink sink;
  external->nodeBody = {};
  external->Call();
  // Still the one link from the first call, so the refused call has recorded nothing.
  EXPECT_EQ(engine::UrlOpener::Recorded().size(), 1u);
  EXPECT_TRUE(sink.Contains(LogType::Warning, "SendEmailExternal:Call:nodeBody is not set"));
}

}  // namespace
}  // namespace rEri::testing
