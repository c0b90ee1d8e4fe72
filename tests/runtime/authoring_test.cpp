// The scene-authoring kit: wiring with Connect and templates copied by Spawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_support.h"
#include "core/events.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "runtime/kit/connect.h"
#include "runtime/kit/template.h"

namespace rEri {
namespace {

using engine::GameObject;

// Shared by the components, the free function and the lambda, which have no common object to log
// to. It outlives a test, so SetUp clears it.
std::vector<std::string> g_calls;

// Puts the object's name in front of each entry, so the log shows which receiver was called.
class Target : public engine::Component {
 public:
  void OnVoid() { g_calls.push_back(gameObject()->name() + ":void"); }
  void OnFloat(float v) { g_calls.push_back(gameObject()->name() + ":" + std::to_string(v)); }
  void OnBool(bool v) { g_calls.push_back(gameObject()->name() + (v ? ":true" : ":false")); }
};

class Relay : public engine::Component {
 public:
  engine::VoidEvent onFire;
  ToolEventClass::EventFloat onFloat;
  ToolEventClass::EventBool onBool;
};

void Free() { g_calls.push_back("free"); }

class AuthoringTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_calls.clear();
  }
};

TEST_F(AuthoringTest, ConnectWiresOperationsAndFunctionsAsPersistentListeners) {
  auto* relay = GameObject::Create("Relay")->AddComponent<Relay>();
  auto* target = GameObject::Create("Target")->AddComponent<Target>();
  // The same operation is wired twice, by pointer and by Ref. Both wirings are kept: four are
  // counted in all, and Target:void appears twice, in the order of wiring.
  EXPECT_TRUE(kit::Connect(relay->onFire, target, &Target::OnVoid));
  EXPECT_TRUE(kit::Connect(relay->onFire, engine::Ref<Target>(target), &Target::OnVoid));
  EXPECT_TRUE(kit::Connect(relay->onFire, &Free));
  EXPECT_TRUE(kit::Connect(relay->onFire, [] { g_calls.push_back("lambda"); }));
  // Holders: their main port (the bool holder's is eventBool, not eventReverse).
  EXPECT_TRUE(kit::Connect(relay->onFloat, target, &Target::OnFloat));
  EXPECT_TRUE(kit::Connect(relay->onBool, target, &Target::OnBool));
  EXPECT_EQ(relay->onFire.GetPersistentEventCount(), 4);
  EXPECT_EQ(relay->onFire.GetRuntimeListenerCount(), 0);
  relay->onFire.Invoke();
  // std::to_string prints six decimals, so 0.5 is logged as 0.500000.
  relay->onFloat.Invoke(0.5f);
  relay->onBool.Invoke(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Target:void", "Target:void", "free", "lambda", "Target:0.500000",
                                               "Target:true"}));
  // A destroyed receiver is skipped; the function still runs.
  g_calls.clear();
  engine::DestroyImmediate(target->gameObject());
  relay->onFire.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"free", "lambda"}));
}

TEST_F(AuthoringTest, ConnectToNoReceiverIsReportedAndWiresNothing) {
  auto* relay = GameObject::Create("Relay")->AddComponent<Relay>();
  engine::LogSink sink;
  // A bare nullptr has no type; the cast gives Connect the receiver type, which the message then
  // names as Target.
  EXPECT_FALSE(kit::Connect(relay->onFire, static_cast<Target*>(nullptr), &Target::OnVoid));
  EXPECT_FALSE(kit::Connect(relay->onFloat, engine::Ref<Target>(), &Target::OnFloat));
  EXPECT_EQ(relay->onFire.GetPersistentEventCount(), 0);
  // Looks at the port inside the holder, the one Connect would have wired.
  EXPECT_EQ(relay->onFloat.eventFloat.GetPersistentEventCount(), 0);
  ASSERT_EQ(sink.Count(engine::LogType::Exception), 2u);
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "Connect:no Target receiver"));
}

// Counts its entries and hits.
class Part : public engine::Component {
 public:
  // Stands for configured state: Spawn must carry it over to the copy.
  int setting = 0;
  int awakes = 0;
  int starts = 0;
  int hits = 0;
  engine::VoidEvent onFire;
  void Hit() { ++hits; }

 protected:
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
};

TEST_F(AuthoringTest, ATemplateNeverComesAliveItsCopiesDoWithItsSettingsAndInnerWiring) {
  kit::Template bubble("Bubble");
  auto* body = bubble.Add<Part>();
  body->setting = 7;
  auto* glow = bubble.Add<Part>(bubble.Child("Glow"));
  auto* outside = GameObject::Create("Outside")->AddComponent<Part>();
  // One listener inside the template and one outside. Spawn has to redirect the first to the
  // copy's own part and leave the second as it is.
  kit::Connect(body->onFire, glow, &Part::Hit);
  kit::Connect(body->onFire, outside, &Part::Hit);
  // Gives the template two frames in which Awake or Start could run; its counters must stay at 0.
  engine::Engine::Run(2, 0.1f);
  EXPECT_FALSE(bubble.root()->activeSelf());
  EXPECT_EQ(body->awakes + glow->awakes, 0);

  GameObject* board = GameObject::Create("Board");
  // Takes a part of the template and returns the matching part of a new copy, so copy is the Part
  // on the copied root.
  Part* copy = bubble.Spawn(body, board->transform());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, body);
  EXPECT_TRUE(copy->gameObject()->activeInHierarchy());
  EXPECT_EQ(copy->transform()->parent(), board->transform());
  EXPECT_EQ(copy->setting, 7);
  EXPECT_EQ(copy->awakes, 1);
  Part* copyGlow = copy->transform()->Find("Glow")->gameObject()->GetComponent<Part>();
  ASSERT_NE(copyGlow, glow);
  EXPECT_EQ(copyGlow->awakes, 1);
  // Wiring inside the template points into the copy; wiring to outside objects stays.
  copy->onFire.Invoke();
  EXPECT_EQ(copyGlow->hits, 1);
  EXPECT_EQ(glow->hits, 0);
  EXPECT_EQ(outside->hits, 1);
  engine::Engine::Step(0.1f);
  EXPECT_EQ(copy->starts, 1);
  EXPECT_EQ(body->starts, 0);

  // A part on a child: the copy's counterpart.
  Part* second = bubble.Spawn(glow);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, copyGlow);
  EXPECT_EQ(second->gameObject()->name(), "Glow");
  // The whole template is copied even when a child's part is asked for: the new Glow sits under a
  // root with its setting of 7.
  EXPECT_EQ(second->transform()->parent()->GetComponent<Part>()->setting, 7);
}

TEST_F(AuthoringTest, SpawnOfAGoneTemplateOrAForeignPartIsReported) {
  kit::Template t("T");
  auto* foreign = GameObject::Create("Foreign")->AddComponent<Part>();
  engine::LogSink sink;
  // The part belongs to no object of t, so there is no counterpart to return and null comes back
  // with a logged exception.
  EXPECT_EQ(t.Spawn(foreign), nullptr);
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "Template:Spawn:the part is not in this template"));
  engine::DestroyImmediate(t.root());
  EXPECT_EQ(t.Spawn(), nullptr);
  EXPECT_EQ(t.Add<Part>(), nullptr);
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "Template:Spawn:the template is gone"));
  // Two entries for three refusals: both Spawn calls report, while Add on the gone template just
  // returns null.
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 2u);
}

}  // namespace
}  // namespace rEri
