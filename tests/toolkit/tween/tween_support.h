#pragma once
// A tick node, a tween that records the ratios it is given, and a motor wired to both.
#include <string>
#include <vector>

#include "core/core_support.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "toolkit/tween/tween.h"
#include "toolkit/tween/tweener.h"

namespace rEri::testing {

class RecordingTween : public ToolTween::Tween {
 public:
  std::vector<float> ratios;
  int prepared = 0;
  void Prepare() override { ++prepared; }

 protected:
  void SetRatio(float ratio) override { ratios.push_back(ratio); }
};

inline yNode::NodeObject::NodeFloat* TweenTickNode(const std::string& name = "tweenTick") {
  return yNode::NodeKey<yNode::NodeObject::NodeFloat>(name).Define({.value = 0, .isCompare = false});
}

class TweenRigTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    tick = TweenTickNode();
  }

  // A recording tween on an object of its own; its enable ratio is cleared.
  RecordingTween* Recorded(const std::string& name = "shown") {
    auto* t = engine::GameObject::Create(name)->AddComponent<RecordingTween>();
    t->ratios.clear();
    return t;
  }

  // A motor on an inactive object, set up by `configure`, then activated (with playAuto it
  // plays forward from 0, from the first frame on). Its events append F, B and C to `events`.
  template <class M = ToolTweener::TweenerCurve, class F>
  M* Motor(const std::vector<engine::GameObject*>& targets, F configure, bool activate = true) {
    engine::GameObject* go = engine::GameObject::Create("motor");
    go->SetActive(false);
    M* m = go->AddComponent<M>();
    m->tickTime = tick;
    for (engine::GameObject* t : targets) m->target.emplace_back(t);
    const auto note = [this](const char* token) {
      return engine::VoidEvent::Listener::Lambda(nullptr, this, [this, token] { events += token; });
    };
    m->onFinishForward.eventUnity.AddListener(note("F"));
    m->onFinishBackward.eventUnity.AddListener(note("B"));
    m->onComplete.eventUnity.AddListener(note("C"));
    configure(*m);
    if (activate) Activate(go);
    return m;
  }

  // The framework's enable step runs on the first frame.
  static void Activate(engine::GameObject* go) {
    go->SetActive(true);
    engine::Engine::Step(0.01f);
  }

  void Tick(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) tick->Value(dt);
  }

  yNode::NodeObject::NodeFloat* tick = nullptr;
  std::string events;
};

}  // namespace rEri::testing
