/*
 * Runs MnOneSignal against a fake push SDK that records calls as text and delivers ids and
 * notifications on demand. SetUp installs the fake, fills the keys and makes the nodes; Make links
 * those nodes to a new component, which the tests then drive through its methods, engine frames or
 * the fake's deliver functions. Results are read from the nodes, the fake's call record and a
 * LogSink. The ids arrive with later frames, whereas a delivered notification has taken effect
 * when the call returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/player.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/sdk_push.h"
#include "runtime/kit/kit.h"
#include "services/configuration/mn_key.h"
#include "services/social/mn_one_signal.h"
#include "../services_support.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;
using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeFloat;
using yNode::NodeObject::NodeInt;
using yNode::NodeObject::NodeString;
using Texts = std::vector<std::string>;

void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::Engine::Step(0.02f);
}

// A node without a value reads as "", so these checks cannot tell a missing text from an empty
// one.
std::string Text(const NodeString* n) { return n->Value().value_or(""); }

class PushTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    fake = std::make_shared<engine::sdk::FakePush>();
    // The test keeps its own shared pointer to the installed object, so it can script answers and
    // read the call record while the component uses the same fake.
    engine::sdk::SetPush(fake);
    MnKey::dictionary["OneSignal-Id"] = "app-1";
    MnKey::dictionary["Google-Project-Number"] = "99";
    isInit = testing::MakeNode<NodeBool>("osIsInit", false);
    userID = testing::MakeNode<NodeString>("osUser", "");
    pushToken = testing::MakeNode<NodeString>("osToken", "");
    lastId = testing::MakeNode<NodeString>("osLast", "");
    coins = testing::MakeNode<NodeInt>("coins", 0);
    gift = testing::MakeNode<NodeString>("gift", "none");
    speed = testing::MakeNode<NodeFloat>("speed", 1.0f);
  }

  // The nodes are linked after AddComponent, yet the component's start-up check of pushToken
  // already sees them: the build scope stays open until the return, and that check has run by the
  // time the caller gets the pointer. Settings a test wants checked at start-up must therefore be
  // made before calling Make.
  MnOneSignal* Make(std::vector<engine::Object*> payloadNodes) {
    rEri::kit::BuildScope build;
    auto* os = GameObject::Create("OneSignal")->AddComponent<MnOneSignal>();
    os->isInit = isInit;
    os->userID = userID;
    os->pushToken = pushToken;
    os->lastNotificationId = lastId;
    for (engine::Object* o : payloadNodes) os->arrayPayload.emplace_back(o);
    return os;
  }

  std::shared_ptr<engine::sdk::FakePush> fake;
  NodeBool* isInit;
  NodeString *userID, *pushToken, *lastId, *gift;
  NodeInt* coins;
  NodeFloat* speed;
};

TEST_F(PushTest, InitStartsTheSdkInOrderAndTheIdsFinishIt) {
  MnOneSignal* os = Make({coins});
  os->Init();
  // The whole sequence is recorded before a frame has passed. Both notification handlers are
  // registered between StartInit and EndInit, and the ids are requested only after EndInit.
  EXPECT_EQ(fake->calls.Texts(),
            (Texts{"SetLogLevel(None, None)", "SetInFocusDisplaying(Notification)", "StartInit(app-1, 99)",
                   "HandleNotificationReceived()", "HandleNotificationOpened()", "EndInit()", "IdsAvailable()",
                   "SetInFocusDisplaying(Notification)"}));
  EXPECT_TRUE(os->inInit);
  os->Init();  // under way
  EXPECT_EQ(fake->calls.Count("StartInit"), 1u);
  // The fake answers IdsAvailable within these two frames; that answer, not the return of Init,
  // sets isInit and clears inInit.
  Frames(2);
  EXPECT_TRUE(isInit->Value());
  EXPECT_FALSE(os->inInit);
  EXPECT_EQ(Text(userID), "scripted-user");
  EXPECT_EQ(Text(pushToken), "scripted-push-token");
  os->Init();  // done
  EXPECT_EQ(fake->calls.Count("StartInit"), 1u);
  ASSERT_EQ(os->dictPayload.size(), 1u);
  EXPECT_EQ(os->dictPayload[0].first, "coins");
}

TEST_F(PushTest, IdsThatNeverComeLeaveTheStartUpPending) {
  // A negative frame count makes the fake withhold the ids. The component has no time-out within
  // the frames run here, so inInit stays set.
  fake->idsFrames = -1;
  MnOneSignal* pending = Make({});
  pending->Init();
  Frames(3);
  EXPECT_TRUE(pending->inInit);
  EXPECT_FALSE(isInit->Value());
}

// Only the last applied id counts: the same notification twice in a row is applied once, then
// refused with the toast; after another one it is applied again.
TEST_F(PushTest, AnOpenedNotificationIsAppliedOncePerIdInARow) {
  MnOneSignal* os = Make({coins});
  os->Init();
  engine::LogSink sink;
  // No frame has run since Init, so the ids are still outstanding; notifications are handled all
  // the same. Clearing the record makes the ClearNotifications counts below start from zero.
  fake->calls.Clear();
  fake->deliverOpened("n1", R"({"coins":5})");
  EXPECT_EQ(coins->Value(), 5);
  EXPECT_EQ(Text(lastId), "n1");
  EXPECT_EQ(fake->calls.Count("ClearNotifications"), 1u);

  // Back to 0, so that a wrongly repeated payload would show as 5.
  coins->Value(0);
  fake->deliverOpened("n1", R"({"coins":5})");
  EXPECT_EQ(coins->Value(), 0);
  EXPECT_TRUE(sink.Contains(LogType::Warning, std::string("StPopupBar:Message:") + MnOneSignal::kUsed));
  EXPECT_EQ(fake->calls.Count("ClearNotifications"), 1u);

  // n2 replaces n1 as the last id, which lets n1 through again: coins go 0, 2, 5, and the two
  // deliveries raise the ClearNotifications count from 1 to 3.
  fake->deliverOpened("n2", R"({"coins":2})");
  fake->deliverOpened("n1", R"({"coins":5})");
  EXPECT_EQ(coins->Value(), 5);
  EXPECT_EQ(fake->calls.Count("ClearNotifications"), 3u);

  // No additional data: ignored silently, the last id stays.
  sink.Clear();
  for (const char* data : {"", "{}", "not json", "[1]"}) fake->deliverOpened("n3", data);
  EXPECT_EQ(Text(lastId), "n1");
  EXPECT_TRUE(sink.Entries().empty());

  // A notification arriving while the game runs shows its toast.
  fake->deliverReceived("n4");
  EXPECT_TRUE(sink.Contains(LogType::Warning, std::string("StPopupBar:Message:") + MnOneSignal::kReceived));
}

// The data sets exactly the registered keys, each through its node's conversion, under player id
// "0", and the id is put back; a value that does not convert is reported and skipped; unknown keys
// are ignored; a duplicate registration is reported and the first node kept; oversize data is
// refused whole.
TEST_F(PushTest, PayloadDataSetsOnlyRegisteredKeysThroughTheirConversions) {
  NodeInt* twin = testing::MakeNode<NodeInt>("twinCoins", 0);
  // A separate node under the key of coins. It is registered last, so it is the one left out: four
  // nodes give three entries.
  twin->nodeValue.nodeSetting.key = "coins";
  engine::LogSink sink;
  MnOneSignal* os = Make({coins, gift, speed, twin});
  os->Init();
  EXPECT_TRUE(sink.Contains(LogType::Warning, "OneSignal:InitPayload:duplicate key:coins"));
  ASSERT_EQ(os->dictPayload.size(), 3u);

  // Static because the listener is passed as a plain function pointer (the + forces the
  // conversion), and such a lambda cannot capture locals.
  static std::vector<std::string> seenIds;
  coins->ListenerCall(true, ICall::Callback::Function(+[] { seenIds.push_back(MnPlayer::CurrentId()); }), false);
  MnPlayer::CurrentId("7");
  // Each row gives the data and the node values expected afterwards, starting from 0, "none" and
  // 1.0. In the second row the texts "30" and "2.5" become the int 30 and the float 2.5; in the
  // third "abc" fails for coins, but gift still becomes "cap".
  struct Case {
    const char* data;
    int coins;
    const char* gift;
    float speed;
    bool reported;
  } cases[] = {
      {R"({"coins":12,"gift":"hat","other":"x"})", 12, "hat", 1.0f, false},
      {R"({"coins":"30","speed":"2.5"})", 30, "none", 2.5f, false},
      {R"({"coins":"abc","gift":"cap"})", 0, "cap", 1.0f, true},
      {R"({"unknown":1})", 0, "none", 1.0f, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    coins->Value(0);
    gift->Value(std::optional<std::string>("none"));
    speed->Value(1.0f);
    // Emptied after the resets, because setting coins back to 0 can itself call the listener, and
    // that happens under player "7".
    seenIds.clear();
    sink.Clear();
    // A new id per row (id0 to id3) keeps the repeat check from refusing a row.
    fake->deliverOpened("id" + std::to_string(n++), c.data);
    EXPECT_EQ(coins->Value(), c.coins) << c.data;
    EXPECT_EQ(Text(gift), c.gift) << c.data;
    EXPECT_FLOAT_EQ(speed->Value(), c.speed) << c.data;
    EXPECT_EQ(sink.Count(LogType::Warning) > 0, c.reported) << c.data;
    EXPECT_EQ(MnPlayer::CurrentId(), "7");
    EXPECT_EQ(seenIds.empty(), c.coins == 0) << c.data;
    for (const std::string& id : seenIds) EXPECT_EQ(id, "0") << c.data;
  }
  EXPECT_EQ(twin->Value(), 0);

  // The gift text alone fills the limit, so the surrounding JSON pushes the data over it. coins
  // stands first in the text, so its staying at 0 shows that nothing was applied before the
  // refusal.
  const std::string big = R"({"coins":1,"gift":")" + std::string(MnOneSignal::kMaxPayloadBytes, 'g') + "\"}";
  coins->Value(0);
  sink.Clear();
  fake->deliverOpened("big", big);
  EXPECT_EQ(coins->Value(), 0);
  EXPECT_NE(Text(lastId), "big");
  EXPECT_EQ(sink.Count(LogType::Warning), 1u);
  MnPlayer::CurrentId("0");
}

TEST_F(PushTest, TagsConsentAndExternalIdReachTheSdk) {
  MnOneSignal* os = Make({});
  NodeInt* twin = testing::MakeNode<NodeInt>("twinCoins", 9);
  twin->nodeValue.nodeSetting.key = "coins";
  coins->Value(3);
  // Tags are sent as key=value text in array order. twin shares the key coins, so its 9 is
  // reported and dropped and the earlier 3 is sent. The empty external id further down makes no
  // SDK call.
  os->arrayTag = {coins, gift, twin};
  engine::LogSink sink;
  os->SendTags();
  os->UserDidProvideConsent(true);
  os->SetExternalUserId("");
  os->SetExternalUserId("u-5");
  EXPECT_EQ(fake->calls.Texts(),
            (Texts{"SendTags(coins=3, gift=none)", "UserDidProvideConsent(true)", "SetExternalUserId(u-5)"}));
  EXPECT_TRUE(sink.Contains(LogType::Warning, "OneSignal:SendTags:duplicate key:coins"));
}

TEST_F(PushTest, ThePushTokenNodeIsKeptOutOfAnalyticsAndBroadcast) {
  pushToken->nodeValue.nodeSetting.useRpc = true;
  engine::LogSink sink;
  MnOneSignal* os = Make({});
  EXPECT_TRUE(sink.Contains(LogType::Warning, "OneSignal:pushToken:secret node, switched off for the run:broadcast"));
  EXPECT_FALSE(pushToken->nodeValue.nodeSetting.useRpc);
  os->Init();
  Frames(2);
  // The token must really have arrived, otherwise the searches below would pass without proving
  // anything.
  ASSERT_EQ(Text(pushToken), fake->pushToken);
  for (const auto& e : sink.Entries()) EXPECT_EQ(e.text.find(fake->pushToken), std::string::npos) << e.text;
  for (const auto& t : fake->calls.Texts()) EXPECT_EQ(t.find(fake->pushToken), std::string::npos) << t;
}

TEST_F(PushTest, APushTokenNodeLinkedAfterCreationIsGuardedAtInit) {
  MnOneSignal* os = Make({});
  NodeString* late = testing::MakeNode<NodeString>("osLateToken", "");
  late->nodeValue.nodeSetting.analytics = 2;
  // Replaces the node that was checked when Make returned, so only a second check inside Init can
  // catch the analytics setting of this one.
  os->pushToken = late;
  engine::LogSink sink;
  os->Init();
  EXPECT_TRUE(sink.Contains(LogType::Warning, "OneSignal:pushToken:secret node, switched off for the run:analytics"));
  EXPECT_EQ(late->nodeValue.nodeSetting.analytics, 0);
}

}  // namespace
}  // namespace rEri
