#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/sdk_platform_social.h"
#include "engine/platform/sdk_push.h"
#include "engine/platform/sdk_social_network.h"
#include "engine/platform/settings.h"

namespace engine::sdk {
namespace {

class SdkSocialTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override {
    Engine::Reset();
    Settings::ResetForTests();
    SetSocialNetwork(nullptr);
    SetPush(nullptr);
    SetPlatformSocial(nullptr);
  }
};

// Graph requests are answered from the tables after their frames; an unknown path is a 404; an
// answer due after the fake is gone is dropped.
TEST_F(SdkSocialTest, GraphAnswersComeFromTheTablesAndDieWithTheFake) {
  auto fake = std::make_unique<FakeSocialNetwork>();
  fake->graph["/me"] = {R"({"name":"Ann"})", nullptr, ""};
  fake->graphDelete["1_2"] = {"true", nullptr, ""};
  fake->graphFrames = 2;
  std::vector<std::string> seen;
  auto keep = [&seen](const GraphResult& r) { seen.push_back(r.rawResult + "|" + r.error); };
  fake->GraphGet("/me", keep);
  fake->GraphGet("/you", keep);
  fake->GraphDelete("1_2", keep);
  Engine::Step(0.02f);
  EXPECT_TRUE(seen.empty());
  Engine::Step(0.02f);
  EXPECT_EQ(seen, (std::vector<std::string>{R"({"name":"Ann"}|)", "|404 Not Found", "true|"}));
  EXPECT_EQ(fake->calls.Texts(), (std::vector<std::string>{"GraphGet(/me)", "GraphGet(/you)", "GraphDelete(1_2)"}));

  seen.clear();
  fake->GraphGet("/me", keep);
  fake.reset();
  for (int i = 0; i < 3; ++i) Engine::Step(0.02f);
  EXPECT_TRUE(seen.empty());
}

TEST_F(SdkSocialTest, TheGraphHostIsASettingAndUnsetContactsNothing) {
  EXPECT_EQ(GraphUrl("/me"), "");
  Settings::Set("social.graphHost", "127.0.0.1:8443");
  EXPECT_EQ(GraphUrl("/me/apprequests"), "https://127.0.0.1:8443/me/apprequests");
  EXPECT_EQ(GraphUrl("42/picture?type=normal"), "https://127.0.0.1:8443/42/picture?type=normal");
}

TEST_F(SdkSocialTest, PushDataMustBeABoundedObject) {
  struct Case {
    std::string text;
    bool object;
  } cases[] = {
      {R"({"coins":1})", true},
      {"{}", true},
      {"[1]", false},
      {"7", false},
      {"{", false},
      {"{\"a\":\"" + std::string(kMaxPushDataBytes, 'x') + "\"}", false},
      {"{\"a\":" + std::string(20, '[') + std::string(20, ']') + "}", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ParsePushData(c.text, error).is_object(), c.object) << c.text.substr(0, 40);
    EXPECT_EQ(error.empty(), c.object) << c.text.substr(0, 40);
  }
}

// The shipped stand-ins contact nothing and never call back, except the platform's own social
// service, which has none to ask and answers false.
TEST_F(SdkSocialTest, TheNullStandInsAnswerNothing) {
  int calls = 0;
  SocialNetwork().Init([&] { ++calls; });
  SocialNetwork().LogInWithReadPermissions({"email"}, [&](const LoginResult&) { ++calls; });
  SocialNetwork().GraphGet("/me", [&](const GraphResult&) { ++calls; });
  Push().IdsAvailable([&](const std::string&, const std::string&) { ++calls; });
  PlatformSocial().ReportScore(1, "b", [&](bool) { ++calls; });
  int auth = -1;
  PlatformSocial().Authenticate([&](bool ok) { auth = ok ? 1 : 0; });
  for (int i = 0; i < 3; ++i) Engine::Step(0.02f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(auth, 0);
  EXPECT_FALSE(SocialNetwork().IsInitialized());
  EXPECT_EQ(SocialNetwork().AccessToken(), "");
}

}  // namespace
}  // namespace engine::sdk
