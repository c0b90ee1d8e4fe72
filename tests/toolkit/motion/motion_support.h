#pragma once
// A clean world around each motion test, one tick node the ticked components listen to, and a
// main camera on a fixed square screen.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "engine/engine.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "runtime/tick.h"
#include "toolkit/relay/relay_support.h"

namespace rEri::testing {

class MotionTest : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    engine::ResetDevice();
    engine::Device().screenWidth = 100;
    engine::Device().screenHeight = 100;
    tick = yNode::NodeKey<yNode::NodeObject::NodeFloat>("motionTick").Define({.value = 0, .isCompare = false});
  }
  void TearDown() override {
    RelayTest::TearDown();
    engine::ResetDevice();
  }

  // A component of class C on a new inactive object at `at`, set up by `configure`, then
  // activated and taken through its first frame (where it registers).
  template <class C, class F>
  C* Make(const std::string& name, const engine::Vector3& at, F configure) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetActive(false);
    go->transform()->position(at);
    C* c = go->AddComponent<C>();
    if constexpr (std::is_base_of_v<BaseTick, C>) c->tickTime = tick;
    configure(*c);
    go->SetActive(true);
    engine::Engine::Step(0.01f);
    return c;
  }

  // An orthographic main camera at `at` looking along +z, half a view of 5 units: on the square
  // screen the viewport x of a point is (x - at.x) / 10 + 0.5, its depth z - at.z.
  static engine::Camera* MainCamera(const engine::Vector3& at = {}) {
    engine::GameObject* go = engine::GameObject::Create("Camera");
    go->tag("MainCamera");
    go->transform()->position(at);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic(true);
    cam->orthographicSize(5);
    return cam;
  }

  void Tick(float dt = 0.02f) { tick->Value(dt); }

  yNode::NodeObject::NodeFloat* tick = nullptr;
};

}  // namespace rEri::testing
