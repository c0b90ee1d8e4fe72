// The small scene tools: object lists, calls by name (now and later), the frame-rate counter,
// peer-call targets and random clips.
#include "toolkit/utility/scene_tools.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/messages.h"
#include "engine/platform/random.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/values.h"
#include "runtime/startup.h"
#include "toolkit/relay/relay_support.h"

namespace rEri::yTool {
namespace {

using rEri::testing::g_relayTrace;
using Strings = std::vector<std::string>;
using Objects = std::vector<engine::Ref<engine::GameObject>>;

// Each test builds its tool on a fresh object, calls it directly or steps the engine, and compares
// the outcome with a short string or list. Object lists are read as one digit per object, while
// calls by name leave entries made of object name and frame number in g_relayTrace. CallByNameTest
// extends the fixture with a small tree of Bulb receivers, one of them inactive. Tests that depend
// on time use fixed steps, so the frame of each call can be worked out by hand.
class SceneToolsTest : public rEri::testing::RelayTest {
 protected:
  static Objects Make(std::initializer_list<const char*> names) {
    Objects out;
    for (const char* n : names) out.emplace_back(engine::GameObject::Create(n));
    return out;
  }
  // Gives one digit per object in list order, 1 for active, so "010" means that only the second of
  // three is on. It reads activeSelf, the object's own switch, and ignores parents.
  static std::string Active(const Objects& objects) {
    std::string s;
    for (const auto& o : objects) s += o->activeSelf() ? '1' : '0';
    return s;
  }
};

TEST_F(SceneToolsTest, ArrayGameObjectKeepsOnlyTheNamedObjectActive) {
  auto* tool = engine::GameObject::Create("tool")->AddComponent<ArrayGameObject>();
  tool->target = Make({"a", "b", "c"});
  tool->Name("b");
  EXPECT_EQ(Active(tool->target), "010");
  tool->Name("nobody");
  // A name that matches nothing still switches the others off, so the list can end up with no
  // active object.
  EXPECT_EQ(Active(tool->target), "000");
  // With CanWork off the call is ignored entirely: "a" is in the list, yet it stays inactive.
  tool->CanWork(false);
  tool->Name("a");
  EXPECT_EQ(Active(tool->target), "000");
}

TEST_F(SceneToolsTest, RefGameObjectArraySelectsWithinTheList) {
  struct Step {
    const char* op;
    std::int32_t arg;
    std::int32_t value;
    const char* active;
  };
  // Each step starts from the value the one before it left, so the order matters. Setting 7 in a
  // list of three gives 2, adding -5 gives -3 and so 0, and adding 1 gives 1. Adding INT_MAX to 1
  // would overflow 32 bits, but the result must still be the last index, 2. Setting INT_MIN gives
  // 0.
  const Step steps[] = {{"set", 7, 2, "001"},        {"add", -5, 0, "100"}, {"add", 1, 1, "010"},
                        {"add", INT_MAX, 2, "001"}, {"set", INT_MIN, 0, "100"}};
  auto* tool = engine::GameObject::Create("tool")->AddComponent<RefGameObjectArray>();
  tool->target = Make({"a", "b", "c"});
  tool->DisableAll();
  // Starts with the first object on, so the first step must also switch an object off to reach
  // "001".
  tool->target[0]->SetActive(true);
  for (const Step& s : steps) {
    if (std::string(s.op) == "set")
      tool->Value(s.arg);
    else
      tool->ValueAdd(s.arg);
    EXPECT_EQ(tool->Value(), s.value) << s.op << " " << s.arg;
    EXPECT_EQ(Active(tool->target), s.active) << s.op << " " << s.arg;
  }
  tool->DisableAll();
  EXPECT_EQ(Active(tool->target), "000");
}

TEST_F(SceneToolsTest, RefGameObjectArrayRegistrationLeavesExactlyTheSelection) {
  engine::GameObject* go = engine::GameObject::Create("tool");
  go->SetActive(false);
  auto* tool = go->AddComponent<RefGameObjectArray>();
  tool->baseRegister.onRegister = true;
  tool->target = Make({"a", "b", "c"});
  // Written straight to the field, so the setter has no chance to limit it. Registration has to
  // bring 9 back to 2, the last index.
  tool->value = 9;  // outside the list at its first use
  go->SetActive(true);
  engine::Engine::Step(0.1f);
  EXPECT_EQ(Active(tool->target), "001");
  // A second object is switched on behind the tool's back. It survives unregistering, and the next
  // registration clears it.
  tool->target[0]->SetActive(true);
  go->SetActive(false);  // unregistering changes nothing
  EXPECT_EQ(Active(tool->target), "101");
  go->SetActive(true);
  EXPECT_EQ(Active(tool->target), "001");
}

TEST_F(SceneToolsTest, EmptyListsDoNothing) {
  auto* refs = engine::GameObject::Create("refs")->AddComponent<RefGameObjectArray>();
  refs->Value(3);
  refs->ValueAdd(-1);
  refs->DisableAll();
  EXPECT_EQ(refs->Value(), 0);
  auto* clips = engine::GameObject::Create("clips")->AddComponent<ToolRandom::RandomAudioClip>();
  int raised = 0;
  clips->eventAudioClip.eventAudioClip.AddListener(
      engine::Delegate<void(engine::AudioClip*)>::Lambda(nullptr, clips, [&raised](engine::AudioClip*) { ++raised; }));
  engine::Random::InitState(5);
  // Keeps the first number this seed gives. After seeding again, the same number must still be
  // next once Call has run, which proves that Call drew none.
  const float next = engine::Random::value();
  engine::Random::InitState(5);
  clips->Call();
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(engine::Random::value(), next) << "an empty list draws nothing from the game's stream";
}

TEST_F(SceneToolsTest, RandomAudioClipDrawsFromTheGamesStream) {
  auto* tool = engine::GameObject::Create("clips")->AddComponent<ToolRandom::RandomAudioClip>();
  std::vector<engine::AudioClip*> clips;
  for (int i = 0; i < 4; ++i) {
    clips.push_back(engine::New<engine::AudioClip>(1.0f));
    tool->array.emplace_back(clips.back());
  }
  std::vector<engine::AudioClip*> got;
  tool->eventAudioClip.eventAudioClip.AddListener(
      engine::Delegate<void(engine::AudioClip*)>::Lambda(nullptr, tool, [&got](engine::AudioClip* c) { got.push_back(c); }));
  engine::Random::InitState(11);
  std::vector<engine::AudioClip*> expected;
  // Repeats the expected draws with the same seed: one Range(0, 4) per call, upper end excluded,
  // so the indexes are 0 to 3. An extra draw, or another way of picking, would make the two lists
  // differ.
  for (int i = 0; i < 40; ++i) expected.push_back(clips[static_cast<std::size_t>(engine::Random::Range(0, 4))]);
  engine::Random::InitState(11);
  for (int i = 0; i < 40; ++i) tool->Call();
  EXPECT_EQ(got, expected);
}

TEST_F(SceneToolsTest, FpsCounterReportsOncePerInterval) {
  auto* fps = engine::GameObject::Create("fps")->AddComponent<FPSCounter>();
  Strings seen;
  fps->eventFloat.eventFloat.AddListener(engine::Delegate<void(float)>::Lambda(
      nullptr, fps, [&seen](float v) { seen.push_back(std::to_string(engine::Time::frameCount()) + ":" + std::to_string(v)); }));
  for (int i = 0; i < 8; ++i) engine::Engine::Step(0.25f);
  // Four frames of 0.25 s make one second, so the rate is 4 / 1 = 4, reported on frame 4 and again
  // on frame 8. Each entry reads frame:rate.
  EXPECT_EQ(seen, (Strings{"4:4.000000", "8:4.000000"}));
  // Frames of no time never divide by zero, even with no interval.
  fps->intervalTime = 0;
  for (int i = 0; i < 3; ++i) engine::Engine::Step(0);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SceneToolsTest, SetRpcTargetPointsEveryListedNodeAtCreation) {
  auto* a = yNode::NodeKey<yNode::NodeObject::NodeInt>("a").Define();
  auto* b = yNode::NodeKey<yNode::NodeObject::NodeFloat>("b").Define();
  // The false pass has to come first, while the nodes still hold their default, All. After the
  // true pass they would keep OthersBuffered and the check for an ignored tool would fail.
  for (bool canWork : {false, true}) {
    engine::GameObject* go = engine::GameObject::Create("rpc");
    go->SetActive(false);
    auto* tool = go->AddComponent<SetRpcTarget>();
    tool->target = yRpcTarget::OthersBuffered;
    // The list holds a plain game object between the two nodes. It is not a node, and it must not
    // stop b after it from being reached.
    tool->arrayObject = {engine::Ref<engine::Object>(a), engine::Ref<engine::Object>(go), engine::Ref<engine::Object>(b)};
    tool->CanWork(canWork);
    go->SetActive(true);
    const yRpcTarget want = canWork ? yRpcTarget::OthersBuffered : yRpcTarget::All;
    EXPECT_EQ(a->Node().nodeSetting.RpcTarget(), want) << canWork;
    EXPECT_EQ(b->Node().nodeSetting.RpcTarget(), want) << canWork;
  }
}

// ---------------------------------------------------------------------------------------------
class Bulb : public engine::Component {
 public:
  const char* TypeName() const override { return "Bulb"; }
  // Records who was called and in which frame, so one entry such as "on@0" proves both the
  // receiver and the moment.
  void Light() { g_relayTrace.push_back(gameObject()->name() + "@" + std::to_string(engine::Time::frameCount())); }
};

class CallByNameTest : public SceneToolsTest {
 protected:
  void SetUp() override {
    SceneToolsTest::SetUp();
    // Registered methods are shared by the whole process, so they are cleared before and after
    // each test to keep other tests from finding Light.
    engine::Messages::Clear();
    engine::Messages::Register<Bulb>("Light", &Bulb::Light);
    root = engine::GameObject::Create("root");
    root->AddComponent<Bulb>();
    for (const char* n : {"on", "off"}) {
      engine::GameObject* child = engine::GameObject::Create(n);
      child->transform()->SetParent(root->transform());
      child->AddComponent<Bulb>();
    }
    // Switched off only after its Bulb is added, so "off" has a receiver that differs from the
    // others just by being inactive.
    root->transform()->Find("off")->gameObject()->SetActive(false);
  }
  void TearDown() override {
    SceneToolsTest::TearDown();
    engine::Messages::Clear();
  }
  engine::GameObject* root = nullptr;
};

TEST_F(CallByNameTest, BroadcastCallsNowOnTheActivePart) {
  auto* tool = engine::GameObject::Create("tool")->AddComponent<BroadcastMessage>();
  tool->target = root->transform();
  tool->methodName = "Light";
  engine::LogSink sink;
  tool->Broadcast();
  // No frame has been stepped, so the calls carry frame 0: they ran inside Broadcast, parent
  // before child, and skipped "off".
  EXPECT_EQ(g_relayTrace, (Strings{"root@0", "on@0"}));
  tool->methodName = "Missing";  // no receiver required by default
  tool->Broadcast();
  EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(CallByNameTest, InvokeChildCallsLaterOnTheHostAndSkipsTheGone) {
  engine::GameObject::Create("Host")->AddComponent<MnCoroutine>();
  struct Case {
    bool includeInactive;
    Strings expected;
  };
  // Only the names in these entries count, since the frame is worked out again below. "on" is
  // missing from both cases because its Bulb is destroyed before the delay ends.
  const Case cases[] = {{false, {"root@3"}}, {true, {"root@3", "off@3"}}};
  for (const Case& c : cases) {
    g_relayTrace.clear();
    auto* tool = engine::GameObject::Create("tool")->AddComponent<InvokeChild>();
    tool->target = root->transform();
    tool->methodName = "Light";
    tool->time = 0.25f;
    tool->includeInactive = c.includeInactive;
    const std::uint64_t start = engine::Time::frameCount();
    tool->InvokeMessage();
    // Destroyed between the request and the call, so the delayed call meets a receiver that was
    // there when it was scheduled and is now gone.
    engine::DestroyImmediate(root->transform()->Find("on")->GetComponent<Bulb>());
    // With steps of 0.1 s, the third frame is the first to pass 0.25 s, hence start + 3. The
    // fourth frame would show a call that repeats.
    for (int i = 0; i < 4; ++i) engine::Engine::Step(0.1f);
    Strings expected;
    for (const std::string& e : c.expected)
      expected.push_back(e.substr(0, e.find('@') + 1) + std::to_string(start + 3));
    EXPECT_EQ(g_relayTrace, expected) << c.includeInactive;
    // Gives "on" its receiver back, because the next case looks it up and destroys it again.
    root->transform()->Find("on")->gameObject()->AddComponent<Bulb>();
  }
}

TEST_F(CallByNameTest, InvokeChildWithoutAHostIsReported) {
  // The same setup as above but with no MnCoroutine in the scene, so nothing can carry the delay
  // and a warning names the tool's object and the method.
  auto* tool = engine::GameObject::Create("tool")->AddComponent<InvokeChild>();
  tool->target = root->transform();
  tool->methodName = "Light";
  engine::LogSink sink;
  tool->InvokeMessage();
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "tool:InvokeMessage:no routine host"));
}

}  // namespace
}  // namespace rEri::yTool
