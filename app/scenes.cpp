// The build list: each scene is the function that creates its objects and wires them.
//
// Scene 0 "Boot" holds the boot component, which loads scene 1 on its first frame. Scene 1
// "Game" holds the managers and the tick rig; for now its only content reports what ran: the
// tick nodes once a second and at the end, a delayed call and a worker hand-off.
#include "app/scenes.h"

#include <string>

#include "core/lifecycle.h"
#include "core/player.h"
#include "runtime/kit/kit.h"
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

using rEri::kit::Connect;
using rEri::yNode::NodeKey;
using rEri::yNode::NodeObject::NodeBool;
using rEri::yNode::NodeObject::NodeFloat;

constexpr NodeKey<NodeBool> kNodeDebug{"nodeDebug"};
constexpr NodeKey<NodeFloat> kTickSecond{"tickSecond"};

// Raises its event on its first frame: the scene wiring of a lifecycle relay.
class StartRelay : public engine::Component {
 public:
  engine::VoidEvent onStart;

 protected:
  void Start() override { onStart.Invoke(); }
};

void BootFinished() {
  engine::Debug::Log("boot: finished: scene 1 \"" + engine::SceneManager::activeSceneName() + "\" is loaded");
}

void BootScene(engine::SceneBuilder& s) {
  engine::GameObject* boot = s.Object("Boot");
  auto* init = boot->AddComponent<rEri::ApplicationInit>();
  Connect(init->finished, &BootFinished);
  Connect(boot->AddComponent<StartRelay>()->onStart, init, &rEri::ApplicationInit::Call);
}

// ---------------------------------------------------------------------------------------------
std::string F(float v) { return engine::text::FormatFixed(v, 3); }

// Counts the frames that reached the ticked components.
class FrameCounter : public rEri::BaseTick {
 public:
  int frames = 0;

 protected:
  void Tick(float) override { ++frames; }
};

// Ticked once a second by the interval node: a line of the tick nodes, and one at the end.
class TickReport : public rEri::BaseTick {
 public:
  engine::Ref<FrameCounter> counter;
  engine::Ref<NodeFloat> unscaledStart, start, unscaledSmooth, update, fixed;

 protected:
  void Tick(float interval) override { Line("tick: +" + F(interval) + " s"); }
  void OnDestroyed() override {
    Line("tick: end");
    rEri::BaseTick::OnDestroyed();
  }

 private:
  void Line(const std::string& head) {
    auto v = [](const engine::Ref<NodeFloat>& n) { return n ? F(n->Value()) : std::string("-"); };
    const int frames = counter ? counter->frames : 0;
    engine::Debug::Log(head + ": frames " + std::to_string(frames) + ", unscaled start " + v(unscaledStart) +
                       ", start " + v(start) + ", unscaled smooth " + v(unscaledSmooth) + ", update " + v(update) +
                       ", fixed " + v(fixed));
  }
};

// On its first frame: a delayed call on the routine host and a worker that hands a result back.
class GameProbe : public engine::Component {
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

void GameScene(engine::SceneBuilder& s) {
  namespace kit = rEri::kit;
  s.Object("MnSingleton")->AddComponent<rEri::MnSingleton>()->nodeDebug = kNodeDebug.Define({.value = true});
  s.Object("MnPlayer")->AddComponent<rEri::MnPlayer>();
  s.Object("MnCoroutine")->AddComponent<rEri::MnCoroutine>();
  s.Object("MnThread")->AddComponent<rEri::MnThread>();
  const kit::TickRig rig = kit::BuildTickRig();
  rig.tick->tickIntervalGroup.tickInterval.push_back({true, 1.0f, kit::DefineTickNode(kTickSecond)});

  engine::GameObject* report = s.Object("TickReport");
  auto* counter = report->AddComponent<FrameCounter>();
  counter->tickTime = kit::kTickUnscaledUpdate.Get();
  auto* line = report->AddComponent<TickReport>();
  line->tickTime = kTickSecond.Get();
  line->counter = counter;
  line->unscaledStart = kit::kTickUnscaledStart.Get();
  line->start = kit::kTickStart.Get();
  line->unscaledSmooth = kit::kTickUnscaledSmooth.Get();
  line->update = kit::kTickUpdate.Get();
  line->fixed = kit::kTickFixed.Get();

  s.Object("GameProbe")->AddComponent<GameProbe>();
}

}  // namespace

void RegisterScenes() {
  engine::SceneManager::AddToBuild(0, "Boot", BootScene);
  engine::SceneManager::AddToBuild(1, "Game", GameScene);
}

}  // namespace app
