#pragma once
// A clean world for the spawner tests: a real pool with its container, templates with their
// back-link, the device in play and the random stream at a fixed seed.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/random.h"
#include "engine/scene.h"
#include "services/application/mn_pool.h"
#include "services/application/pool_self.h"
#include "toolkit/relay/relay_support.h"

namespace rEri::testing {

class SpawnTest : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    engine::ResetDevice();
    engine::Random::ResetSource();
    engine::Random::InitState(7);
    engine::GameObject* go = engine::GameObject::Create("Pool");
    pool = go->AddComponent<MnPool>();
    engine::GameObject* box = engine::GameObject::Create("Container");
    box->transform()->position({50, 0, 0});
    pool->container = box->transform();
  }
  void TearDown() override {
    engine::ResetDevice();
    RelayTest::TearDown();
  }

  // A template with its back-link on a child, stored with the given active state.
  static engine::GameObject* Template(const char* name, bool active = false) {
    engine::GameObject* t = engine::GameObject::Create(name);
    t->SetActive(false);
    engine::GameObject* body = engine::GameObject::Create("Body");
    body->transform()->SetParent(t->transform(), false);
    body->AddComponent<ToolPool::PoolSelf>()->trans = t->transform();
    t->SetActive(active);
    return t;
  }

  // A target at a pose that differs from every default, under a scaled parent.
  static engine::Transform* Target(const char* name = "Target") {
    engine::GameObject* parent = engine::GameObject::Create("Holder");
    parent->transform()->position({1, 2, 3});
    engine::GameObject* t = engine::GameObject::Create(name);
    t->transform()->SetParent(parent->transform(), false);
    t->transform()->localPosition({4, 0, 0});
    t->transform()->localEulerAngles({0, 90, 0});
    t->transform()->localScale({2, 2, 2});
    return t->transform();
  }

  MnPool* pool = nullptr;
};

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

}  // namespace rEri::testing
