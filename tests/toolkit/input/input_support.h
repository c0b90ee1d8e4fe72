#pragma once
// A 100 x 100 screen under an orthographic main camera showing 100 world units (one unit per
// pixel, world x = screen x - 50), one pointer target covering it, and a tick node.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/pointer.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "runtime/tick.h"
#include "toolkit/relay/relay_support.h"

namespace rEri::testing {

class InputTest : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    engine::ResetDevice();
    engine::Device().screenWidth = 100;
    engine::Device().screenHeight = 100;
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->tag("MainCamera");
    cam->transform()->position({0, 0, -10});
    auto* c = cam->AddComponent<engine::Camera>();
    c->orthographic(true);
    c->orthographicSize(50);
    tick = yNode::NodeKey<yNode::NodeObject::NodeFloat>("inputTick").Define({.value = 0, .isCompare = false});
  }
  void TearDown() override {
    RelayTest::TearDown();
    engine::ResetDevice();
  }

  // A component of class C on a new object that the pointer can hit anywhere on the screen.
  template <class C, class F>
  C* Make(const std::string& name, F configure) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetActive(false);
    go->AddComponent<engine::PointerTarget>()->size = {100, 100};
    C* c = go->AddComponent<C>();
    if constexpr (std::is_base_of_v<BaseTick, C>) c->tickTime = tick;
    configure(*c);
    go->SetActive(true);
    Frame();
    return c;
  }

  static yNode::NodeObject::NodeFloat* Axis(const std::string& name, const std::string& key = "") {
    return yNode::NodeKey<yNode::NodeObject::NodeFloat>(name).Define({.value = 0, .setting = {.key = key}});
  }

  static void Frame() { engine::Engine::Step(0.02f); }
  static void Touch(int finger, engine::TouchPhase phase, engine::Vector2 at) {
    engine::Input::TouchEvent(finger, phase, at);
    Frame();
  }
  void Tick(float dt = 0.02f) { tick->Value(dt); }

  yNode::NodeObject::NodeFloat* tick = nullptr;
};

inline void TraceFloat(ToolEventClass::EventFloat& h, const std::string& token) {
  h.eventFloat.AddListener(engine::Delegate<void(float)>::Lambda(
      nullptr, &h, [token](float v) { g_relayTrace.push_back(token + ":" + std::to_string(static_cast<int>(std::lround(v)))); }));
}

}  // namespace rEri::testing
