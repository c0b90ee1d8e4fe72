// The pool: reuse in first-in first-out order, new copies with their back-link, returns made
// while disabling merged on the next frame, and the returns it refuses.
#include "services/application/mn_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "services/application/pool_self.h"
#include "services/services_support.h"

namespace rEri::testing {
namespace {

using engine::Engine;
using engine::GameObject;
using ToolPool::PoolSelf;

// Exercises the round trip of a copy: Get hands it out, it is moved or activated, and Add or the
// copy's own PoolSelf gives it back. An immediate return goes straight into the template's queue,
// while one made during disabling waits in a second list until a frame is stepped. The tests
// follow a copy through both counts, its parent and its active state. Each test gets a new pool, a
// container and an inactive template.
class MnPoolTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    GameObject* go = GameObject::Create("Pool");
    pool = go->AddComponent<MnPool>();
    container = GameObject::Create("Container");
    // Away from the origin, so a copy that is not placed at the container would show.
    container->transform()->position({3, 4, 0});
    pool->container = container->transform();
    prefab = Template("Coin", true);
  }

  // A template with its back-link, stored inactive.
  GameObject* Template(const char* name, bool backLink) {
    GameObject* t = GameObject::Create(name);
    t->SetActive(false);
    if (backLink) {
      // The link sits on a child and not on the root, so it has to be searched for below the copy.
      // Only trans is filled in here; prefab is left for the pool to set.
      GameObject* body = GameObject::Create("Body");
      body->transform()->SetParent(t->transform(), false);
      body->AddComponent<PoolSelf>()->trans = t->transform();
    }
    return t;
  }

  MnPool* pool = nullptr;
  GameObject* container = nullptr;
  GameObject* prefab = nullptr;
};

TEST_F(MnPoolTest, NewCopiesAreInactiveUnderTheContainerNamedAfterTheTemplateWithTheirBackLink) {
  prefab->SetActive(true);  // an active template gives inactive copies too
  GameObject* a = pool->Get(prefab);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, prefab);
  EXPECT_EQ(a->name(), "Coin");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), container->transform());
  EXPECT_EQ(a->transform()->position(), (engine::Vector3{3, 4, 0}));
  // The copy is inactive, so the search has to include inactive objects.
  PoolSelf* back = a->GetComponentInChildren<PoolSelf>(true);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->prefab.get(), prefab);
  EXPECT_EQ(back->trans.get(), a->transform()) << "the link inside the copy points into the copy";
}

TEST_F(MnPoolTest, ReturnsComeBackOldestFirstAtOnceOrOnTheNextFrame) {
  GameObject* a = pool->Get(prefab);
  GameObject* b = pool->Get(prefab);
  GameObject* c = pool->Get(prefab);
  GameObject* elsewhere = GameObject::Create("Elsewhere");
  // Moved away from the container, so the parent shows exactly when each return takes effect.
  for (GameObject* go : {a, b, c}) go->transform()->SetParent(elsewhere->transform(), false);
  b->SetActive(true);

  pool->Add(prefab, b, false);
  EXPECT_EQ(b->transform()->parent(), container->transform());
  EXPECT_TRUE(b->activeSelf()) << "Add leaves the active state alone";
  // Both wait behind b, which is already queued. The merge appends them in the order they were
  // added, giving b, a, c.
  pool->Add(prefab, a, true);
  pool->Add(prefab, c, true);
  EXPECT_EQ(pool->QueuedCount(prefab), 1u);
  EXPECT_EQ(pool->DeferredCount(prefab), 2u);
  EXPECT_EQ(a->transform()->parent(), elsewhere->transform()) << "a deferred return waits";
  EXPECT_TRUE(pool->enabled());

  Engine::Step(1.0f / 60);
  EXPECT_FALSE(pool->enabled()) << "the pool runs only while returns wait";
  EXPECT_EQ(pool->DeferredCount(prefab), 0u);
  EXPECT_EQ(a->transform()->parent(), container->transform());
  std::vector<GameObject*> got;
  // Three copies are queued, so the fourth Get finds the queue empty.
  for (int i = 0; i < 4; ++i) got.push_back(pool->Get(prefab));
  EXPECT_EQ(got[0], b);
  EXPECT_EQ(got[1], a);
  EXPECT_EQ(got[2], c);
  EXPECT_FALSE(b->activeSelf()) << "Get makes a reused copy inactive";
  for (GameObject* go : {a, b, c}) EXPECT_NE(got[3], go) << "an empty queue makes a new copy";
}

TEST_F(MnPoolTest, RefusedReturnsLeaveThePoolAsItWas) {
  GameObject* a = pool->Get(prefab);
  GameObject* b = pool->Get(prefab);
  GameObject* d = pool->Get(prefab);
  engine::LogSink sink;
  struct Case {
    const char* what;
    GameObject* instance;
    bool inDisable;
    // A missing copy is ignored silently; each repeated return gives one warning.
    std::size_t warnings;
  };
  // The state every row must leave untouched: a queued and b deferred. No frame is stepped inside
  // the loop, so b stays deferred throughout.
  pool->Add(prefab, a, false);
  pool->Add(prefab, b, true);
  const Case cases[] = {{"missing copy", nullptr, false, 0},
                        {"queued again", a, false, 1},
                        {"queued again while disabling", a, true, 1},
                        {"deferred again", b, true, 1},
                        {"deferred, then at once", b, false, 1}};
  for (const Case& c : cases) {
    sink.Clear();
    pool->Add(prefab, c.instance, c.inDisable);
    EXPECT_EQ(sink.Count(engine::LogType::Warning), c.warnings) << c.what;
    EXPECT_EQ(pool->QueuedCount(prefab), 1u) << c.what;
    EXPECT_EQ(pool->DeferredCount(prefab), 1u) << c.what;
  }
  // Two returns now wait, b and d, but only b survives to the merge: one queued plus one merged
  // makes two.
  pool->Add(prefab, d, true);
  engine::DestroyImmediate(d);  // destroyed while waiting: skipped at the merge
  Engine::Step(1.0f / 60);
  EXPECT_EQ(pool->QueuedCount(prefab), 2u);
  EXPECT_EQ(pool->Get(prefab), a);
  EXPECT_EQ(pool->Get(prefab), b);
}

TEST_F(MnPoolTest, ATemplateWithoutBackLinkIsReportedOnceAndAPoolSelfSendsItsCopyBack) {
  GameObject* bare = Template("Bare", false);
  engine::LogSink sink;
  // Two copies of the same template, yet a single warning: the report belongs to the template, not
  // to each copy.
  pool->Get(bare);
  pool->Get(bare);
  EXPECT_EQ(sink.Count(engine::LogType::Warning), 1u);
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "Bare"));

  GameObject* a = pool->Get(prefab);
  a->SetActive(true);
  // Work deactivates the copy and files a deferred return, so the copy can be had again only after
  // the next frame.
  a->GetComponentInChildren<PoolSelf>(true)->Work();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool->DeferredCount(prefab), 1u);
  Engine::Step(1.0f / 60);
  EXPECT_EQ(pool->Get(prefab), a);

  // A copy the pool did not make is only deactivated.
  GameObject* own = engine::Instantiate(prefab);
  // This copy was cloned directly, so no Get has set the prefab in its link and there is no queue
  // it could go back to.
  own->SetActive(true);
  own->GetComponentInChildren<PoolSelf>(true)->Work();
  EXPECT_FALSE(own->activeSelf());
  EXPECT_EQ(pool->DeferredCount(prefab), 0u);
}

}  // namespace
}  // namespace rEri::testing
