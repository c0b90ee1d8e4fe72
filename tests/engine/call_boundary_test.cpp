// Every call the engine makes into other code is a boundary: whatever it throws is logged at
// exception level with its context, that call ends and the frame goes on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/threads.h"

using namespace engine;

namespace {

// Throws once, from the entry it is armed for.
class Faulty : public Component {
 public:
  // Name of the entry that will throw. A text that matches no entry, such as "routine start",
  // leaves the component quiet.
  std::string armed;
  std::function<void()> fault;
  int calls = 0;
  void Hit() { ++calls; }

 protected:
  void Awake() override { Maybe("Awake"); }
  void OnEnable() override { Maybe("OnEnable"); }
  void Start() override { Maybe("Start"); }
  void Update() override { Maybe("Update"); }
  void LateUpdate() override { Maybe("LateUpdate"); }
  void FixedUpdate() override { Maybe("FixedUpdate"); }
  void OnDisable() override { Maybe("OnDisable"); }
  void OnDestroy() override { Maybe("OnDestroy"); }

 private:
  void Maybe(const char* entry) {
    if (armed != entry) return;
    // Disarmed before the throw, because nothing after it would run. Otherwise Update would throw
    // again on the following frames, and the tests expect a single entry.
    armed.clear();
    fault();
  }
};

// A second component whose count shows whether the frames went on: three frames must give three
// updates despite the fault elsewhere.
class Bystander : public Component {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

// Throws before the first suspension when firstStep is set, otherwise when resumed after one
// frame. The function is taken by value, so it lives in the coroutine frame and is still there on
// resumption.
Routine Faults(std::function<void()> fault, bool firstStep) {
  if (firstStep) fault();
  co_await NextFrame();
  fault();
}

struct ThrowForm {
  const char* name;
  std::function<void()> fault;
  const char* logged;  // part of the logged text
  bool namesType;      // the text names the link's type
};

// Two faults come from using a link and two are plain throws. The int carries no message, so the
// log can say no more than "unknown exception", and only the link errors can name a type.
std::vector<ThrowForm> Forms() {
  return {
      {"absent link", [] { Ref<Faulty> none; none->Hit(); }, "never set", true},
      {"destroyed link",
       [] {
         // The link is taken while the component lives and its object is destroyed afterwards, so
         // the dereference meets a dead target and not an unset link.
         Ref<Faulty> gone(GameObject::Create("gone")->AddComponent<Faulty>());
         DestroyImmediate(gone->gameObject());
         (*gone).Hit();
       },
       "destroyed", true},
      {"non-standard throw", [] { throw 42; }, "unknown exception", false},
      {"standard throw", [] { throw std::runtime_error("boom"); }, "boom", false},
  };
}

// Gives null for no entry as well as for more than one, so a single null check in the tests covers
// a missing log and a repeated one.
const LogEntry* OnlyException(const LogSink& sink) {
  const LogEntry* found = nullptr;
  for (const LogEntry& l : sink.Entries())
    if (l.type == LogType::Exception) {
      if (found) return nullptr;
      found = &l;
    }
  return found;
}

class CallBoundaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // Equal to the frame step the tests pass in, so that fixed-step code gets its turn within
    // their three frames.
    Time::fixedDeltaTime(0.02f);
  }
  void TearDown() override { Engine::Reset(); }
};

// Asking a link is harmless, using it is not: get() and the bool test report null for both links,
// while the arrow and the star throw. The error still tells the unset link from the destroyed one
// and names the type.
TEST_F(CallBoundaryTest, DereferenceOfAnAbsentLinkRaisesTheMissingReferenceErrorAndChecksDoNot) {
  Ref<Faulty> none;
  Ref<Faulty> gone(GameObject::Create("gone")->AddComponent<Faulty>());
  DestroyImmediate(gone->gameObject());
  struct Case {
    const char* name;
    const Ref<Faulty>& link;
    bool destroyed;
  };
  for (const Case& c : {Case{"none", none, false}, Case{"destroyed", gone, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.link.get(), nullptr);
    EXPECT_FALSE(c.link);
    for (int form = 0; form < 2; ++form) {
      try {
        if (form == 0)
          c.link->Hit();
        else
          (*c.link).Hit();
        ADD_FAILURE() << "no error raised";
      } catch (const MissingReferenceError& e) {
        EXPECT_EQ(e.destroyed(), c.destroyed);
        EXPECT_NE(e.typeName().find("Faulty"), std::string::npos) << e.typeName();
        EXPECT_NE(std::string(e.what()).find(c.destroyed ? "destroyed" : "never set"), std::string::npos);
      }
    }
  }
}

// Component calls: the entry's name and the component are in the log entry.
TEST_F(CallBoundaryTest, ComponentCallsLogWithTheComponentAndTheFrameGoesOn) {
  const char* entries[] = {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "FixedUpdate", "OnDisable",
                           "OnDestroy", "routine start", "routine resume"};
  for (const ThrowForm& form : Forms())
    for (const char* entry : entries) {
      SCOPED_TRACE(std::string(form.name) + " in " + entry);
      Engine::Reset();
      LogSink sink;
      Bystander* other = GameObject::Create("other")->AddComponent<Bystander>();
      GameObject* go = GameObject::Create("faulty");
      // Kept inactive until the fault is armed; otherwise Awake and OnEnable would already have
      // run when the component was added.
      go->SetActive(false);
      Faulty* f = go->AddComponent<Faulty>();
      f->armed = entry;
      f->fault = form.fault;
      go->SetActive(true);
      const std::string e = entry;
      // The fault comes from the coroutine alone in these two cases, since the armed text matches
      // no entry of the component.
      if (e.starts_with("routine")) f->StartCoroutine(Faults(form.fault, e == "routine start"));
      Engine::Run(3, 0.02f);
      EXPECT_EQ(other->updates, 3);
      // OnDisable and OnDestroy get their turn here at the latest, so the log is examined only
      // afterwards.
      DestroyImmediate(go);
      const LogEntry* logged = OnlyException(sink);
      ASSERT_NE(logged, nullptr) << sink.Count(LogType::Exception) << " exception entries";
      // The component has been destroyed by now, so its address may be compared but not
      // dereferenced.
      EXPECT_EQ(logged->context, f);
      EXPECT_NE(logged->text.find(form.logged), std::string::npos) << logged->text;
      if (form.namesType) {
        EXPECT_NE(logged->text.find("Faulty"), std::string::npos) << logged->text;
      }
      // The routine labels belong to this test and are no entry names, so they are not looked for
      // in the log.
      if (!e.starts_with("routine")) {
        EXPECT_NE(logged->text.find(entry), std::string::npos) << logged->text;
      }
    }
}

// Calls the frame loop makes into code that is not a component entry.
TEST_F(CallBoundaryTest, EngineCallsIntoOtherCodeLogAndTheFrameGoesOn) {
  struct Call {
    const char* name;
    const char* logged;
    // Receives the fault and installs it at one particular place where the engine calls out.
    std::function<void(std::function<void()>)> arm;
  };
  const Call calls[] = {
      {"frame hook", "hook",
       [](std::function<void()> f) {
         // The hook runs on every frame but may fault once. The flag is shared through a pointer,
         // so copies of the stored function use the same one, and it is cleared before the throw.
         Engine::AddFrameHook([f, once = std::make_shared<bool>(true)] {
           if (std::exchange(*once, false)) f();
         });
       }},
      {"fixed hook", "hook",
       [](std::function<void()> f) {
         Engine::AddFixedHook([f, once = std::make_shared<bool>(true)] {
           if (std::exchange(*once, false)) f();
         });
       }},
      {"input hook", "Input hook",
       [](std::function<void()> f) {
         Engine::AddHook(FramePhase::Input, "pointer", [f, once = std::make_shared<bool>(true)] {
           if (std::exchange(*once, false)) f();
         });
       }},
      {"scene load completion", "AsyncOperation",
       [](std::function<void()> f) {
         SceneManager::AddToBuild(0, "Empty", [](SceneBuilder&) {});
         SceneManager::LoadSceneAsync(0)->OnCompleted(f);
       }},
      {"completion callback on a done operation", "AsyncOperation",
       [](std::function<void()> f) {
         // The operation is complete already, so the callback runs inside OnCompleted, outside the
         // frame loop. The guard therefore has to sit in the operation itself.
         AsyncOperation op;
         op.Complete();
         op.OnCompleted(f);
       }},
      {"completion run by the caller", "AsyncOperation",
       [](std::function<void()> f) {
         AsyncOperation op;
         op.OnCompleted(f);
         op.Complete();
       }},
      {"main-thread callback", "MainThreadQueue", [](std::function<void()> f) { MainThreadQueue::Post(f); }},
  };
  for (const ThrowForm& form : Forms())
    for (const Call& call : calls) {
      SCOPED_TRACE(std::string(form.name) + " in " + call.name);
      Engine::Reset();
      SceneManager::ClearBuild();
      LogSink sink;
      Bystander* other = GameObject::Create("other")->AddComponent<Bystander>();
      // The scene load among the cases would otherwise take this object away with the old scene,
      // and its count would not reach 3.
      DontDestroyOnLoad(other->gameObject());
      // Arming is covered too, because two of the calls run their callback right there and not
      // during a frame.
      EXPECT_NO_THROW({
        call.arm(form.fault);
        Engine::Run(3, 0.02f);
      });
      EXPECT_EQ(other->updates, 3);
      const LogEntry* logged = OnlyException(sink);
      ASSERT_NE(logged, nullptr) << sink.Count(LogType::Exception) << " exception entries";
      EXPECT_NE(logged->text.find(form.logged), std::string::npos) << logged->text;
      EXPECT_NE(logged->text.find(call.logged), std::string::npos) << logged->text;
    }
  SceneManager::ClearBuild();
}

// A copy constructor that throws: the copy is abandoned whole, the template stays.
class Uncopyable : public Component {
 public:
  // Has to be declared, since the copy constructor below suppresses the implicit default one.
  Uncopyable() = default;
  // The base part has already been copied when this throws, so the failure strikes a half-built
  // component.
  Uncopyable(const Uncopyable& o) : Component(o) { throw 42; }
};

TEST_F(CallBoundaryTest, ThrowingCopyConstructorAbandonsTheWholeCopy) {
  LogSink sink;
  GameObject* tpl = GameObject::Create("tpl");
  GameObject::Create("child")->transform()->SetParent(tpl->transform());
  // Placed on the child, so the failure comes from inside the hierarchy and the copy of the root
  // has to be given up with it.
  tpl->transform()->GetChild(0)->gameObject()->AddComponent<Uncopyable>();
  // Taken once the template is complete; an object left over from the abandoned copy would raise
  // this count.
  const std::size_t before = ObjectStore::LiveCount();
  GameObject* copy = nullptr;
  EXPECT_NO_THROW(copy = Instantiate(tpl));
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(ObjectStore::LiveCount(), before);
  EXPECT_EQ(GameObject::Find("tpl(Clone)"), nullptr);
  const LogEntry* logged = OnlyException(sink);
  ASSERT_NE(logged, nullptr);
  EXPECT_EQ(logged->context, tpl);
  EXPECT_NE(logged->text.find("Instantiate"), std::string::npos) << logged->text;
  // Runs one more frame, in which a remnant of the copy still registered with the engine would be
  // reached.
  Engine::Step(0.02f);
}

}  // namespace
