/*
 * Tests two login managers, each against a fake SDK that records its calls: MnFacebook with a
 * social network and MnSocial with the platform's game service. Each fixture installs its fake,
 * then builds the manager with nodes for flags, ids, name and picture. The tests call the manager,
 * step frames so that the fake's answers arrive, and compare nodes, call record and log. Flags
 * decide what a call may do: a login under way blocks another one, and LoginSilent acts only while
 * the silent flag is set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/sdk_platform_social.h"
#include "engine/platform/sdk_social_network.h"
#include "runtime/kit/kit.h"
#include "services/configuration/mn_key.h"
#include "services/social/mn_facebook.h"
#include "services/social/mn_social.h"
#include "../services_support.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;
using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeString;
using yNode::NodeObject::NodeTexture;
using Texts = std::vector<std::string>;

// Answers from the fakes arrive on later frames, so the number of steps a test takes is part of
// what it checks.
void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::Engine::Step(0.02f);
}

std::string Text(const NodeString* n) { return n->Value().value_or(""); }

// Holds one scripted person, Ann with a 2x2 picture, and the nodes that MnFacebook writes to. A
// test that needs other SDK behaviour changes the fake before the call concerned.
class FacebookTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    fake = std::make_shared<engine::sdk::FakeSocialNetwork>();
    engine::sdk::SetSocialNetwork(fake);
    picture = engine::New<engine::Texture2D>(2, 2);
    // The fake's answer takes the texture as its second field, while the answer passed to
    // OnLoadPersonInfo further down takes it third, after the error text.
    fake->graph["/me"] = {R"({"id":"42","name":"Ann"})", nullptr, ""};
    fake->graph[MnFacebook::kPicturePath] = {"", picture, ""};
    isInit = testing::MakeNode<NodeBool>("fbIsInit", false);
    isActive = testing::MakeNode<NodeBool>("fbIsActive", false);
    isLogin = testing::MakeNode<NodeBool>("fbIsLogin", false);
    isSilent = testing::MakeNode<NodeBool>("fbIsSilent", false);
    token = testing::MakeNode<NodeString>("fbToken", "");
    // "Guest" is the node's default and not merely a first value: logging out brings it back.
    name = testing::MakeNode<NodeString>("fbName", "Guest");
    face = engine::Assets::Load<NodeTexture>("fbPicture");
  }

  // Links the nodes inside a build scope that closes on return. The check of the token node has
  // run by then, so settings it should see must be made before this call.
  MnFacebook* Make() {
    rEri::kit::BuildScope build;
    auto* fb = GameObject::Create("Facebook")->AddComponent<MnFacebook>();
    fb->permission = {"public_profile", "email"};
    fb->isInit = isInit;
    fb->isActive = isActive;
    fb->isLogin = isLogin;
    fb->isSilent = isSilent;
    fb->token = token;
    fb->personName = name;
    fb->personPicture = face;
    return fb;
  }

  std::shared_ptr<engine::sdk::FakeSocialNetwork> fake;
  engine::Texture2D* picture = nullptr;
  NodeBool *isInit, *isActive, *isLogin, *isSilent;
  NodeString *token, *name;
  NodeTexture* face;
};

// Login before any Init only starts the initialisation; after activation a second Login opens the
// dialog, and its success sets the token and loads name and picture.
TEST_F(FacebookTest, FirstLoginInitialisesThenASecondLogsInAndLoadsThePerson) {
  MnFacebook* fb = Make();
  fb->Login();
  // The complete record of the first Login: it asks whether the SDK is initialised, starts Init
  // and goes no further, without a login request.
  EXPECT_EQ(fake->calls.Texts(), (Texts{"IsInitialized()", "Init()"}));
  EXPECT_TRUE(fb->inInit);
  fb->Login();  // still initialising: nothing more
  EXPECT_EQ(fake->calls.Count("Init"), 1u);
  Frames(2);
  EXPECT_FALSE(fb->inInit);
  EXPECT_TRUE(isInit->Value());
  EXPECT_TRUE(isActive->Value());
  // The first Login is not remembered and carried out once the SDK is ready; the caller has to ask
  // again.
  EXPECT_FALSE(isLogin->Value());
  fake->calls.Clear();

  fb->Login();
  fb->Login();  // a dialog is under way
  EXPECT_TRUE(fb->inLogin);
  Frames(2);
  // Only one login request is recorded although Login was called twice. The token is read after
  // the SDK confirms the login, and both graph requests follow it.
  EXPECT_EQ(fake->calls.Texts(),
            (Texts{"IsLoggedIn()", "LogInWithReadPermissions(public_profile, email)", "IsLoggedIn()", "IsLoggedIn()",
                   "AccessToken()", "GraphGet(/me)", std::string("GraphGet(") + MnFacebook::kPicturePath + ")"}));
  EXPECT_FALSE(fb->inLogin);
  EXPECT_TRUE(isLogin->Value());
  EXPECT_TRUE(isSilent->Value());
  EXPECT_EQ(Text(token), fake->token);
  // The two graph requests were only sent during the previous frames; their answers need further
  // ones.
  Frames(2);
  EXPECT_EQ(Text(name), "Ann");
  EXPECT_EQ(face->Value().get(), picture);
}

TEST_F(FacebookTest, AnSdkAlreadyLoggedInSetsEverythingWithoutADialog) {
  fake->initialized = true;
  fake->loggedIn = true;
  MnFacebook* fb = Make();
  fb->Init();
  // With the SDK already logged in, the flag and the token are set before Login returns, as no
  // frame has run when they are checked. Only the name has to wait for its graph answer.
  fb->Login();
  EXPECT_EQ(fake->calls.Count("LogInWithReadPermissions"), 0u);
  EXPECT_EQ(fake->calls.Count("Init"), 0u);
  EXPECT_TRUE(isLogin->Value());
  EXPECT_EQ(Text(token), fake->token);
  Frames(2);
  EXPECT_EQ(Text(name), "Ann");
}

// Logout: nothing while logged out; otherwise the SDK logs out and token, flags, name and picture
// go back. A failed login empties the token and clears the silent flag, so LoginSilent stays idle.
TEST_F(FacebookTest, LogoutAndFailedLoginClearTheSession) {
  fake->initialized = true;
  MnFacebook* fb = Make();
  fb->Init();
  // isLogin is still false here, so Logout must return without reaching the SDK.
  fb->Logout();
  EXPECT_EQ(fake->calls.Count("LogOut"), 0u);

  fb->Login();
  // Four frames cover the login answer and then the graph answers, the same two steps the first
  // test takes as two plus two.
  Frames(4);
  ASSERT_TRUE(isLogin->Value());
  ASSERT_EQ(Text(name), "Ann");
  fb->Logout();
  EXPECT_EQ(fake->calls.Count("LogOut"), 1u);
  EXPECT_FALSE(isLogin->Value());
  EXPECT_FALSE(isSilent->Value());
  EXPECT_EQ(Text(token), "");
  EXPECT_EQ(Text(name), "Guest");
  EXPECT_EQ(face->Value().get(), nullptr);

  // Silent login while the last one succeeded... it did not (logged out): nothing.
  fake->calls.Clear();
  fb->LoginSilent();
  // The cleared silent flag stops LoginSilent before it even asks the SDK whether someone is
  // logged in.
  EXPECT_EQ(fake->calls.Count("IsLoggedIn"), 0u);

  fake->loginFails = true;
  // Set by hand, since Logout cleared it; without it LoginSilent would not get as far as the
  // failing login request.
  isSilent->Value(true);
  fb->LoginSilent();
  Frames(2);
  EXPECT_EQ(fake->calls.Count("LogInWithReadPermissions"), 1u);
  EXPECT_FALSE(isLogin->Value());
  // After a failure the flag is down again, so a later LoginSilent does not repeat the attempt,
  // and inLogin is released so that Login can be used.
  EXPECT_FALSE(isSilent->Value());
  EXPECT_EQ(Text(token), "");
  EXPECT_FALSE(fb->inLogin);
}

// Graph answers: only an answer carrying "name" (exactly) changes the name, only one carrying a
// texture changes the picture; errors and broken text are reported, bounded, and change nothing.
TEST_F(FacebookTest, PersonAnswersWithoutTheirPartLeaveTheNodes) {
  MnFacebook* fb = Make();
  isLogin->Value(true);
  // Answer text, error text, expected name and whether a warning is due. The number 17 is accepted
  // and becomes the text "17", "Name" with a capital does not match, and a wholly empty answer is
  // ignored without a report.
  struct Case {
    const char* raw;
    const char* error;
    const char* name;
    bool reported;
  } cases[] = {
      {R"({"name":"Bo"})", "", "Bo", false},
      {R"({"id":"1"})", "", "Guest", false},
      {R"({"Name":"Case"})", "", "Guest", false},
      {R"({"name":17})", "", "17", false},
      {"not json", "", "Guest", true},
      {"", "404 Not Found", "Guest", true},
      {"", "", "Guest", false},
  };
  for (const Case& c : cases) {
    // Every row starts from the default, so the "Bo" set by the first row cannot pass for a result
    // of a later one.
    name->Value(std::optional<std::string>("Guest"));
    engine::LogSink sink;
    fb->OnLoadPersonInfo({c.raw, c.error, nullptr});
    EXPECT_EQ(Text(name), c.name) << c.raw;
    EXPECT_EQ(sink.Count(LogType::Warning) > 0, c.reported) << c.raw;
  }
  // Valid text without a texture is no picture: the node stays empty until the answer that carries
  // one.
  fb->OnLoadPersonPicture({R"({"x":1})", "", nullptr});
  EXPECT_EQ(face->Value().get(), nullptr);
  fb->OnLoadPersonPicture({"", "", picture});
  EXPECT_EQ(face->Value().get(), picture);
}

// A token node authored with analytics or broadcast is reported when the manager starts and
// switched off; the token text reaches neither the log nor the SDK's call record.
TEST_F(FacebookTest, TheTokenNodeIsKeptOutOfAnalyticsBroadcastAndLogs) {
  token->nodeValue.nodeSetting.analytics = 1;
  token->nodeValue.nodeSetting.useRpc = true;
  fake->initialized = true;
  // Opened before Make so that it catches the start-up report and everything logged up to the end
  // of the login.
  engine::LogSink sink;
  MnFacebook* fb = Make();
  EXPECT_TRUE(sink.Contains(LogType::Warning, "Facebook:token:secret node, switched off for the run:analytics broadcast"));
  EXPECT_EQ(token->nodeValue.nodeSetting.analytics, 0);
  EXPECT_FALSE(token->nodeValue.nodeSetting.useRpc);
  fb->Init();
  fb->Login();
  Frames(4);
  // Proves that the secret reached its node; the two searches below mean something only once there
  // is a token that could have leaked.
  ASSERT_EQ(Text(token), fake->token);
  for (const auto& e : sink.Entries()) EXPECT_EQ(e.text.find(fake->token), std::string::npos) << e.text;
  for (const auto& t : fake->calls.Texts()) EXPECT_EQ(t.find(fake->token), std::string::npos) << t;
}

TEST_F(FacebookTest, TheNullSdkNeverCompletesSoInitStaysPending) {
  // Replaces the fake from SetUp with no SDK at all. Nothing answers the Init, so inInit stays set
  // over the frames, and the second Login neither finishes nor restarts it.
  engine::sdk::SetSocialNetwork(nullptr);
  MnFacebook* fb = Make();
  fb->Login();
  Frames(3);
  EXPECT_TRUE(fb->inInit);
  EXPECT_FALSE(isActive->Value());
  fb->Login();
  EXPECT_TRUE(fb->inInit);
}

// Unlike MnFacebook, whose inLogin is a plain flag, MnSocial keeps this state in a node, so the
// fixture supplies one. The manager is built in SetUp, and its build scope closes when SetUp
// returns.
class PlatformSocialTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    fake = std::make_shared<engine::sdk::FakePlatformSocial>();
    fake->userImage = engine::New<engine::Texture2D>(2, 2);
    engine::sdk::SetPlatformSocial(fake);
    // Callers pass the left-hand names; the SDK must receive the right-hand ids, so "Board-Best"
    // arrives as "board.best.7".
    MnKey::dictionary["Board-Best"] = "board.best.7";
    MnKey::dictionary["Ach-First"] = "ach.first";
    rEri::kit::BuildScope build;
    social = GameObject::Create("Social")->AddComponent<MnSocial>();
    social->inLogin = inLogin = testing::MakeNode<NodeBool>("soInLogin", false);
    social->isLogin = isLogin = testing::MakeNode<NodeBool>("soIsLogin", false);
    social->isSilent = isSilent = testing::MakeNode<NodeBool>("soIsSilent", false);
    social->userID = userID = testing::MakeNode<NodeString>("soUser", "none");
    social->personName = name = testing::MakeNode<NodeString>("soName", "Guest");
    social->personPicture = face = engine::Assets::Load<NodeTexture>("soPicture");
  }
  std::shared_ptr<engine::sdk::FakePlatformSocial> fake;
  MnSocial* social = nullptr;
  NodeBool *inLogin, *isLogin, *isSilent;
  NodeString *userID, *name;
  NodeTexture* face;
};

TEST_F(PlatformSocialTest, LoginTakesTheLocalUserOrFallsBackToDefaults) {
  social->Login();
  social->Login();  // under way
  EXPECT_TRUE(inLogin->Value());
  Frames(2);
  // One Authenticate for two Login calls; id, name and image are fetched only after it has
  // succeeded.
  EXPECT_EQ(fake->calls.Texts(), (Texts{"Authenticate()", "LocalUserId()", "LocalUserName()", "LocalUserImage()"}));
  EXPECT_TRUE(isLogin->Value());
  EXPECT_TRUE(isSilent->Value());
  EXPECT_FALSE(inLogin->Value());
  EXPECT_EQ(Text(userID), "P-1");
  EXPECT_EQ(Text(name), "Player One");
  EXPECT_EQ(face->Value().get(), fake->userImage.get());
  social->Login();  // logged in: nothing
  EXPECT_EQ(fake->calls.Count("Authenticate"), 1u);

  // The failure is fed straight to the handler. It puts the nodes back to their defaults "none"
  // and "Guest", empties the picture and clears the silent flag, which is why the LoginSilent
  // after it adds no Authenticate.
  social->OnLogin(false);
  EXPECT_EQ(Text(userID), "none");
  EXPECT_EQ(Text(name), "Guest");
  EXPECT_EQ(face->Value().get(), nullptr);
  EXPECT_FALSE(isLogin->Value());
  EXPECT_FALSE(isSilent->Value());
  social->LoginSilent();
  EXPECT_EQ(fake->calls.Count("Authenticate"), 1u);

  // Without a platform service authentication fails on the next frame.
  engine::sdk::SetPlatformSocial(nullptr);
  social->Login();
  Frames(1);
  EXPECT_FALSE(inLogin->Value());
  EXPECT_FALSE(isLogin->Value());
}

// Screens and reports need a login; a keyed screen only looks its id up; reports go to the
// configured ids and are skipped in the editor.
TEST_F(PlatformSocialTest, ScreensAndReportsNeedALoginAndUseConfiguredIds) {
  // Six calls run as one block in three situations: logged out, logged in, and logged in within
  // the editor. Logged in, they leave four records, because the two screens asked for by key do
  // not reach the SDK.
  auto act = [&] {
    social->ShowLeaderBoardUI("");
    social->ShowAchievementUI("");
    social->ShowLeaderBoardUI("Board-Best");
    social->ShowAchievementUI("Ach-First");
    social->ReportScore("Board-Best", 1250);
    social->ReportProgress("Ach-First", 0.5f);
  };
  act();
  EXPECT_TRUE(fake->calls.Texts().empty());
  isLogin->Value(true);
  act();
  EXPECT_EQ(fake->calls.Texts(), (Texts{"ShowLeaderboardUI()", "ShowAchievementsUI()", "ReportScore(1250, board.best.7)",
                                         "ReportProgress(ach.first, 0.5)"}));
  fake->calls.Clear();
  // A setting of the shared device object, so it is put back right after the calls and before the
  // checks.
  engine::Device().isEditor = true;
  act();
  engine::Device().isEditor = false;
  EXPECT_EQ(fake->calls.Count("ReportScore") + fake->calls.Count("ReportProgress"), 0u);
  // The editor holds back the reports alone; the leaderboard screen still opens.
  EXPECT_EQ(fake->calls.Count("ShowLeaderboardUI"), 1u);
  Frames(2);  // the completions do nothing
}

TEST_F(PlatformSocialTest, InitCallsTheShellsThatExist) {
  rEri::kit::BuildScope build;
  GameObject::Create("GameCenter")->AddComponent<MnGameCenter>();
  engine::LogSink sink;
  // Called once with only MnGameCenter present and again when all three shells exist; neither
  // round may log anything or touch the SDK.
  social->Init();
  auto* play = GameObject::Create("PlayService")->AddComponent<MnPlayService>();
  GameObject::Create("EveryPlay")->AddComponent<MnEveryPlay>();
  social->Init();
  play->OnLogin(true);
  play->ShowLeaderboardUI("x");
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_TRUE(fake->calls.Texts().empty());
}

}  // namespace
}  // namespace rEri
