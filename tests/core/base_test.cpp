/*
 * Puts the component singleton, the asset singleton and the debug switch on real engine objects
 * and compares the hooks and log entries they leave with expected lists. The test types append
 * "<name>:<hook>" to one shared trace, so the order across several instances reads as one
 * sequence. The fixture resets the framework first and then empties that trace. Awaked appears as
 * soon as an object is activated, while Started needs an engine step, so a test that takes no step
 * expects no Started entry.
 */
#include "core/base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_support.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;
using engine::Ref;

std::vector<std::string> g_trace;

class Manager : public SingletonM<Manager> {
 protected:
  void Awaked() override { Hit("Awaked"); }
  void Started() override { Hit("Started"); }
  void OnDestroyed() override { Hit("OnDestroyed"); }

 private:
  // The name is read when the hook runs, so the OnDestroyed entry relies on the dying object still
  // giving its name.
  void Hit(const char* hook) { g_trace.push_back(gameObject()->name() + ":" + hook); }
};

// Another component on a manager's object, to see the whole object go.
class Passenger : public engine::Component {};

class Shared : public SingletonS<Shared> {
 protected:
  void Awaked() override { g_trace.push_back(name() + ":Awaked"); }
  void OnDestroyed() override { g_trace.push_back(name() + ":OnDestroyed"); }
};

class Switches : public BaseWork {
 public:
  // Counts the hook calls, which tells a real change of the switch from a repeated call with the
  // same value.
  int setDebugCalls = 0;
  void SetDebug() override { ++setDebugCalls; }
};

class AssetSwitches : public BaseWorkS {
 public:
  int setDebugCalls = 0;
  void SetDebug() override { ++setDebugCalls; }
};

class BaseTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_trace.clear();
  }
  // A manager on its own object; the object is inactive first when `keepOld` must be set
  // before the creation entry.
  static Manager* MakeManager(const std::string& name, bool keepOld, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    // The parent is set before activation, so the creation entry already finds the newcomer below
    // the old instance's object.
    if (parent) go->transform()->SetParent(parent->transform());
    go->SetActive(false);
    auto* m = go->AddComponent<Manager>();
    m->keepOld = keepOld;
    go->SetActive(true);
    return m;
  }
};

TEST_F(BaseTest, NewcomerReplacesOrKeepsTheOldInstance) {
  struct Case {
    bool keepOld;
    std::vector<std::string> trace;
    std::string warning;
    bool secondIsInstance;
  };
  // In the first case A goes before the step and so has no Started entry. In the second case B
  // goes instead and leaves no hook at all, not even OnDestroyed.
  const Case cases[] = {
      {false, {"A:Awaked", "A:OnDestroyed", "B:Awaked", "B:Started"}, "B:Replaced", true},
      {true, {"A:Awaked", "A:Started"}, "B:DestroyImmediate", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keepOld);
    // Both cases run inside one test, so the instance and the objects of the first must go before
    // the second. The trace is cleared afterwards, which also drops hooks that run during the
    // reset.
    testing::ResetFramework();
    g_trace.clear();
    Manager* a = MakeManager("A", false);
    // Taken as Ref because a Ref reads false once its target is destroyed, which a raw pointer
    // can't show.
    Ref<Passenger> passenger = a->gameObject()->AddComponent<Passenger>();
    Ref<GameObject> aObject = a->gameObject();
    engine::LogSink sink;

    Manager* b = MakeManager("B", c.keepOld);
    Ref<GameObject> bObject = b->gameObject();
    engine::Engine::Step(0.1f);

    EXPECT_EQ(g_trace, c.trace);
    EXPECT_EQ(sink.Texts(LogType::Warning), std::vector<std::string>{c.warning});
    if (c.secondIsInstance) {
      EXPECT_EQ(Manager::ins.get(), b);
      EXPECT_EQ(Manager::insBase.get(), b);
      EXPECT_FALSE(aObject);
      EXPECT_FALSE(passenger);
    } else {
      EXPECT_EQ(Manager::ins.get(), a);
      EXPECT_FALSE(bObject);
      EXPECT_TRUE(passenger);
    }
  }
}

TEST_F(BaseTest, DestroyedInstanceReadsAbsentAndTheNextOneTakesOverSilently) {
  Manager* a = MakeManager("A", false);
  engine::DestroyImmediate(a->gameObject());
  EXPECT_FALSE(Manager::ins);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A:Awaked", "A:OnDestroyed"}));

  engine::LogSink sink;
  Manager* c = MakeManager("C", true);  // keepOld has nothing to keep
  EXPECT_EQ(Manager::ins.get(), c);
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_EQ(g_trace.back(), "C:Awaked");
}

TEST_F(BaseTest, AwakeForcedOnTheInstanceDoesNothing) {
  Manager* a = MakeManager("A", false);
  engine::LogSink sink;
  // The creation entry runs a second time on the object that already is the instance. It must not
  // treat that object as its own predecessor: no second Awaked, no warning, and ins stays.
  a->AwakeForced();
  EXPECT_EQ(Manager::ins.get(), a);
  EXPECT_EQ(g_trace, std::vector<std::string>{"A:Awaked"});
  EXPECT_TRUE(sink.Entries().empty());
}

// The old instance's object takes the newcomer below it along: nobody may run Awaked on it.
TEST_F(BaseTest, NewcomerBelowTheReplacedObjectGoesWithIt) {
  Manager* a = MakeManager("A", false);
  engine::LogSink sink;
  Manager* b = MakeManager("B", false, a->gameObject());
  (void)b;
  // B logs its replacement, but destroying A's object takes B along before B could become the
  // instance. The result is an empty ins and a trace without B.
  EXPECT_FALSE(Manager::ins);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A:Awaked", "A:OnDestroyed"}));
  EXPECT_EQ(sink.Texts(LogType::Warning), std::vector<std::string>{"B:Replaced"});
}

TEST_F(BaseTest, AssetSingletonSkipsNewcomersAndAnyDisableClears) {
  engine::LogSink sink;
  Shared* a = engine::Assets::Load<Shared>("A");
  Shared* b = engine::Assets::Load<Shared>("B");
  EXPECT_EQ(Shared::ins.get(), a);
  // Creation and enable both find A in place.
  EXPECT_EQ(sink.Texts(LogType::Warning), (std::vector<std::string>{"B:Skip", "B:Skip"}));

  // B is not the instance here, yet disabling it clears the ins that pointed to A.
  engine::Assets::Disable(b);
  EXPECT_FALSE(Shared::ins);
  engine::Assets::Enable(b);
  EXPECT_EQ(Shared::ins.get(), b);

  // Unloading disables first, which already clears the instance: no destruction hook runs.
  engine::Assets::Unload(b);
  EXPECT_FALSE(Shared::ins);
  // B became the instance through Enable without an Awaked entry.
  EXPECT_EQ(g_trace, std::vector<std::string>{"A:Awaked"});
}

// The component root and the asset root share one body: the same steps on both.
template <class S>
void ExpectDebugSwitchLogsChangesOnlyAndReadsOff(S* s) {
  engine::LogSink sink;
  s->CanDebug(false);
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_EQ(s->setDebugCalls, 0);

  s->CanDebug(true);
  // The repeated call changes nothing, so one log entry and one SetDebug call are expected for the
  // two calls.
  s->CanDebug(true);
  EXPECT_EQ(sink.Texts(LogType::Log), std::vector<std::string>{"Box:CanDebug:True"});
  EXPECT_EQ(s->setDebugCalls, 1);
  // The setter stores the flag, while the getter without argument still returns false.
  EXPECT_TRUE(s->baseWork.canDebug);
  EXPECT_FALSE(s->CanDebug());
  EXPECT_TRUE(s->CanWork());
}

TEST_F(BaseTest, DebugSwitchLogsChangesOnlyAndStillReadsOff) {
  {
    SCOPED_TRACE("component");
    // Both roots are named "Box" because the shared body compares the log text
    // "Box:CanDebug:True".
    ExpectDebugSwitchLogsChangesOnlyAndReadsOff(GameObject::Create("Box")->AddComponent<Switches>());
  }
  {
    SCOPED_TRACE("asset");
    ExpectDebugSwitchLogsChangesOnlyAndReadsOff(engine::Assets::Load<AssetSwitches>("Box"));
  }
}

}  // namespace
}  // namespace rEri
