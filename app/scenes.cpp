// The build list: each scene is the function that creates its objects and wires them.
//
// Scene 0 "Boot" holds the boot component, which loads scene 1 on its first frame. Scene 1
// "Game" holds the managers and the tick source; for now its only content reports what ran:
// the tick nodes once a second and at the end, a delayed call and a worker hand-off.
#include "app/scenes.h"

#include <string>

#include "core/lifecycle.h"
#include "core/player.h"
#include "runtime/startup.h"
#include "runtime/tick.h"
#include "nodes/node_value.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/platform/text_format.h"

namespace app {

namespace {

using rEri::yNode::NodeObject::NodeBool;
using rEri::yNode::NodeObject::NodeFloat;

// Raises its event on its first frame: the scene wiring of a lifecycle relay.
class StartRelay : public engine::Component {
 public:
  engine::VoidEvent onStart;
  const char* TypeName() const override { return "StartRelay"; }

 protected:
  void Start() override { onStart.Invoke(); }
};

void BootFinished() {
  engine::Debug::Log("boot: finished: scene 1 \"" + engine::SceneManager::activeSceneName() + "\" is loaded");
}

void BootScene(engine::SceneBuilder& s) {
  engine::GameObject* boot = s.Object("Boot");
  auto* init = boot->AddComponent<rEri::ApplicationInit>();
  init->finished.eventUnity.AddPersistentListener(engine::VoidEvent::Listener::Function(&BootFinished));
  boot->AddComponent<StartRelay>()->onStart.AddPersistentListener(engine::Bind(init, &rEri::ApplicationInit::Call));
}

// ---------------------------------------------------------------------------------------------
// Tick nodes repeat their values, so their equality gate is off.
NodeFloat* TickNode(const std::string& name, float value = 0) {
  return engine::Assets::Load<NodeFloat>(name, [value](NodeFloat& n) {
    n.nodeValue.isCompare = false;
    n.nodeValue.value = value;
  });
}

std::string F(float v) { return engine::text::FormatFixed(v, 3); }

// Counts the frames that reached the ticked components.
class FrameCounter : public rEri::BaseTick {
 public:
  int frames = 0;
  const char* TypeName() const override { return "FrameCounter"; }

 protected:
  void Tick(float) override { ++frames; }
};

// Ticked once a second by the interval node: a line of the tick nodes, and one at the end.
class TickReport : public rEri::BaseTick {
 public:
  engine::Ref<FrameCounter> counter;
  const char* TypeName() const override { return "TickReport"; }

 protected:
  void Tick(float interval) override { Line("tick: +" + F(interval) + " s"); }
  void OnDestroyed() override {
    Line("tick: end");
    rEri::BaseTick::OnDestroyed();
  }

 private:
  void Line(const std::string& head) {
    auto v = [](const char* node) {
      const NodeFloat* n = engine::Assets::Find<NodeFloat>(node);
      return n ? F(n->Value()) : std::string("-");
    };
    const int frames = counter ? counter->frames : 0;
    engine::Debug::Log(head + ": frames " + std::to_string(frames) + ", unscaled start " + v("tickUnscaledStart") +
                       ", start " + v("tickStart") + ", unscaled smooth " + v("tickUnscaledSmooth") + ", update " +
                       v("tickUpdate") + ", fixed " + v("tickFixed"));
  }
};

// On its first frame: a delayed call on the routine host and a worker that hands a result back.
class GameProbe : public engine::Component {
 public:
  const char* TypeName() const override { return "GameProbe"; }

 protected:
  void Start() override {
    if (rEri::MnCoroutine* host = rEri::MnCoroutine::ins.get())
      host->WaitForSecondsRealtime(0.5f,
                                   {this, [] { engine::Debug::Log("coroutine: delayed call after 0.5 s of real time"); }});
    rEri::MnThread::StartThread([self = engine::Ref<engine::Object>(this)] {
      long sum = 0;
      for (int i = 1; i <= 100; ++i) sum += i;
      rEri::MnThread::Register({self, [sum] {
                                  engine::Debug::Log("thread: worker result " + std::to_string(sum) +
                                                     " handed to the main thread");
                                }});
    });
  }
};

template <class C>
C* Manager(engine::SceneBuilder& s, const char* name) {
  return s.Object(name)->AddComponent<C>();
}

void GameScene(engine::SceneBuilder& s) {
  auto* singleton = Manager<rEri::MnSingleton>(s, "MnSingleton");
  singleton->nodeDebug = engine::Assets::Load<NodeBool>("nodeDebug", [](NodeBool& n) { n.nodeValue.value = true; });
  Manager<rEri::MnPlayer>(s, "MnPlayer");
  Manager<rEri::MnCoroutine>(s, "MnCoroutine");
  Manager<rEri::MnThread>(s, "MnThread");
  auto* time = Manager<rEri::MnTime>(s, "MnTime");
  time->timeScale = engine::Assets::Load<NodeFloat>("timeScale", [](NodeFloat& n) { n.nodeValue.value = 1; });
  time->timeScaleCache = engine::Assets::Load<NodeFloat>("timeScaleCache", [](NodeFloat& n) { n.nodeValue.value = 1; });
  time->timePause = engine::Assets::Load<NodeBool>("timePause");

  auto* tick = s.Object("Tick")->AddComponent<rEri::yTick::Tick>();
  tick->isAppPause = engine::Assets::Load<NodeBool>("isAppPause");
  tick->tickUpdate = TickNode("tickUpdate");
  tick->tickUnscaledUpdate = TickNode("tickUnscaledUpdate");
  tick->tickSmooth = TickNode("tickSmooth");
  tick->tickUnscaledSmooth = TickNode("tickUnscaledSmooth");
  tick->tickLate = TickNode("tickLate");
  tick->tickUnscaledLate = TickNode("tickUnscaledLate");
  tick->tickFixed = TickNode("tickFixed");
  tick->tickUnscaledFixed = TickNode("tickUnscaledFixed");
  tick->tickStart = TickNode("tickStart");
  tick->tickUnscaledStart = TickNode("tickUnscaledStart");
  tick->tickLevel = TickNode("tickLevel");
  tick->tickUnscaledLevel = TickNode("tickUnscaledLevel");
  tick->tickIntervalGroup.tickInterval.push_back({true, 1.0f, TickNode("tickSecond")});

  engine::GameObject* report = s.Object("TickReport");
  auto* counter = report->AddComponent<FrameCounter>();
  counter->tickTime = tick->tickUnscaledUpdate;
  auto* line = report->AddComponent<TickReport>();
  line->tickTime = engine::Assets::Find<NodeFloat>("tickSecond");
  line->counter = counter;

  s.Object("GameProbe")->AddComponent<GameProbe>();
}

}  // namespace

void RegisterScenes() {
  // Project setting: the tick sources run before the other components' per-frame calls
  // (Tickp1 after them).
  engine::ExecutionOrder::Set<rEri::yTick::Tickn1>(-2);
  engine::ExecutionOrder::Set<rEri::yTick::Tick>(-1);
  engine::ExecutionOrder::Set<rEri::yTick::Tickp1>(1);
  engine::SceneManager::AddToBuild(0, "Boot", BootScene);
  engine::SceneManager::AddToBuild(1, "Game", GameScene);
}

}  // namespace app
