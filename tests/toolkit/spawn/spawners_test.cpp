// The spawners of fresh copies: activation only on the local player's objects (or with
// spawnMulti), replacement with `destroy`, placing under or beside the target, untracked random
// copies; and the destroy and keep-across-loads tools.
#include "toolkit/spawn/spawners.h"

#include <gtest/gtest.h>

#include <string>

#include "core/player.h"
#include "engine/engine.h"
#include "toolkit/spawn/object_tools.h"
#include "toolkit/spawn/spawn_support.h"

namespace rEri::testing {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using ToolGameObject::RandomSpawnChild;
using ToolGameObject::SpawnChild;
using ToolGameObject::SpawnSibling;

// Builds small object trees, spawns into them by activation or by a direct call, and checks what
// remains after Engine::Step. A Ref taken before a destroy tells whether the copy itself is gone,
// apart from the spawner's own temp. Without destroyImmediate a destroyed object lives until the
// next step, so the tests look both before and after it. Shape supplies inactive templates whose
// odd pose and scale show up in a copy when a spawner fails to reset them.
class SpawnerTest : public SpawnTest {
 protected:
  // A template whose own pose and scale differ from the defaults.
  static GameObject* Shape(const char* name) {
    GameObject* t = GameObject::Create(name);
    t->SetActive(false);
    // Position 9 and scale 3 match neither the defaults nor the target. In the scale checks 1
    // therefore means reset, 2 the target's scale and 3 the template's own.
    t->transform()->localPosition({9, 9, 9});
    t->transform()->localScale({3, 3, 3});
    return t;
  }
};

// Ownership is set on the root's ViewId while the spawner sits on a child, so the spawner has to
// take it from above its own object.
TEST_F(SpawnerTest, SpawnChildActivationActsOnlyOnTheLocalPlayersObjectsOrWithSpawnMulti) {
  struct Case {
    bool mine;
    bool spawnMulti;
    bool acts;
    bool immediate = false;
  };
  // Rows that leave out the last value get immediate = false, so only the fourth expects the copy
  // to die during deactivation itself.
  for (Case c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true},
                 Case{true, false, true, true}}) {
    SCOPED_TRACE(std::string(c.mine ? "mine" : "another player's") + (c.spawnMulti ? ", spawnMulti" : "") +
                 (c.immediate ? ", destroyImmediate" : ""));
    GameObject* root = GameObject::Create("Player");
    // The tree stays inactive until the view, target, prefab and flags are set. Activating earlier
    // would run the spawner with its fields still empty.
    root->SetActive(false);
    auto* view = root->AddComponent<yView::ViewId>();
    view->id = "2";
    view->isMy = c.mine;
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetParent(root->transform(), false);
    auto* s = holder->AddComponent<SpawnChild>();
    s->target = Target();
    s->prefab = Shape("Hat");
    s->spawnMulti = c.spawnMulti;
    s->destroyImmediate = c.immediate;
    root->SetActive(true);
    // One frame passes before the check, so a copy counts whether it is made during activation or
    // on the first frame.
    Engine::Step(0.02f);

    ASSERT_EQ(s->temp.get() != nullptr, c.acts);
    // Deactivation clears temp, so a second handle is needed to follow the copy to its end.
    Ref<GameObject> live = s->temp;
    holder->SetActive(false);
    if (c.acts) {
      EXPECT_EQ(s->temp.get(), nullptr);
      EXPECT_EQ(live.IsDestroyed(), c.immediate) << "at once only with destroyImmediate";
      Engine::Step(0.02f);
      EXPECT_TRUE(live.IsDestroyed());
    }
    holder->SetActive(true);
    // Dropping the reference first means a non-null temp below can come only from the direct Spawn
    // call, not from a copy made by the reactivation.
    s->temp.reset();
    s->Spawn();  // the call works whoever owns the object
    EXPECT_NE(s->temp.get(), nullptr);
  }
}

// Runs the same two spawns with and without `destroy`. The flag decides whether the second call
// replaces the first copy or is refused.
TEST_F(SpawnerTest, SpawnChildPutsItsCopyAtTheTargetsLocalOriginAndReplacesItOnlyWithDestroy) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroy" : "keep");
    Transform* target = Target();
    GameObject* go = GameObject::Create("Spawner");
    auto* s = go->AddComponent<SpawnChild>();
    s->target = target;
    s->destroy = destroy;
    // Makes the old copy's end visible right after the second Spawn, with no frame in between.
    s->destroyImmediate = true;
    s->Spawn();
    EXPECT_EQ(s->temp.get(), nullptr) << "no template, no copy";

    // The template passed here is used although `prefab` is unset. It stands at 9 with scale 3, so
    // zeros and ones below prove a reset.
    s->Spawn(Shape("First"));
    Ref<GameObject> first = s->temp;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->parent(), target);
    ExpectNear(first->transform()->localPosition(), {0, 0, 0}, "local position");
    ExpectNear(first->transform()->localEulerAngles(), {0, 0, 0}, "local rotation");
    ExpectNear(first->transform()->localScale(), {1, 1, 1}, "local scale");

    s->Spawn(Shape("Second"));
    if (destroy) {
      EXPECT_TRUE(first.IsDestroyed()) << "destroyed at once with destroyImmediate";
      ASSERT_TRUE(s->temp);
      EXPECT_EQ(s->temp->name(), "Second(Clone)");
    } else {
      EXPECT_EQ(s->temp.get(), first.get()) << "a spawn while a copy lives does nothing";
      // A child count of 1 shows that the second copy was not made at all, rather than made and
      // left untracked.
      EXPECT_EQ(target->childCount(), 1);
    }
  }
}

// The flag affects scale alone: the template's 3 survives while its position 9 is still replaced
// by the local origin.
TEST_F(SpawnerTest, SpawnChildKeepsTheTemplatesScaleWithoutResetScale) {
  GameObject* go = GameObject::Create("Spawner");
  auto* s = go->AddComponent<SpawnChild>();
  s->target = Target();
  s->resetScale = false;
  s->Spawn(Shape("Hat"));
  ASSERT_TRUE(s->temp);
  ExpectNear(s->temp->transform()->localScale(), {3, 3, 3}, "local scale");
  ExpectNear(s->temp->transform()->localPosition(), {0, 0, 0}, "local position");
}

TEST_F(SpawnerTest, SpawnSiblingTakesTheTargetsWorldPoseBesideIt) {
  Transform* target = Target();
  GameObject* go = GameObject::Create("Spawner");
  auto* s = go->AddComponent<SpawnSibling>();
  s->target = target;
  s->prefab = Shape("Hat");
  s->Spawn();
  Ref<GameObject> copy = s->temp;
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->transform()->parent(), target->parent());
  ExpectNear(copy->transform()->position(), target->position(), "position");
  ExpectNear(copy->transform()->eulerAngles(), target->eulerAngles(), "rotation");
  ExpectNear(copy->transform()->localScale(), {2, 2, 2}, "the target's world scale");

  // Destroy drops temp at once, but the object lives on until the frame ends, which the separate
  // `copy` handle shows.
  s->Destroy();
  EXPECT_EQ(s->temp.get(), nullptr);
  EXPECT_TRUE(copy) << "destroyed at the end of the frame";
  Engine::Step(0.02f);
  EXPECT_TRUE(copy.IsDestroyed());
  s->Destroy();  // nothing live: nothing happens
}

TEST_F(SpawnerTest, RandomSpawnChildAddsUntrackedCopiesAtItsOwnOrigin) {
  GameObject* go = GameObject::Create("Spawner");
  // The spawner's own offset and scale must not leak into the copies' local values, which are
  // expected to be 0 and 1.
  go->transform()->position({5, 0, 0});
  go->transform()->localScale({2, 2, 2});
  auto* s = go->AddComponent<RandomSpawnChild>();
  s->Call();
  EXPECT_EQ(go->transform()->childCount(), 0) << "an empty array spawns nothing";

  s->array = {Shape("Red"), Shape("Blue")};
  // Nothing is replaced or refused between calls, so twelve calls leave twelve children. The count
  // is asserted before the loop below indexes them.
  for (int i = 0; i < 12; ++i) s->Call();
  ASSERT_EQ(go->transform()->childCount(), 12);
  int red = 0;
  for (int i = 0; i < 12; ++i) {
    Transform* c = go->transform()->GetChild(i);
    red += c->gameObject()->name() == "Red(Clone)";
    ExpectNear(c->localPosition(), {0, 0, 0}, "local position");
    ExpectNear(c->localScale(), {1, 1, 1}, "local scale");
  }
  // Both templates must turn up. With an even, independent pick, twelve calls would miss one of
  // them with a chance of 2 / 4096, about once in 2048 runs.
  EXPECT_GT(red, 0);
  EXPECT_LT(red, 12);
}

TEST_F(SpawnerTest, YDestroyDestroysItsTargetAtTheEndOfTheFrame) {
  GameObject* go = GameObject::Create("Tool");
  auto* d = go->AddComponent<ToolObject::yDestroy>();
  d->Call();  // no target: nothing
  Ref<GameObject> victim = GameObject::Create("Victim");
  d->target = victim.get();
  d->Call();
  EXPECT_TRUE(victim);
  Engine::Step(0.02f);
  EXPECT_TRUE(victim.IsDestroyed());
}

TEST_F(SpawnerTest, DontDestroyOnLoadKeepsItsObjectAcrossASceneLoadWhenSet) {
  engine::SceneManager::AddToBuild(0, "Empty", [](engine::SceneBuilder&) {});
  Ref<GameObject> kept = GameObject::Create("Kept");
  // Uses the component's default setting, so this half also pins that the default is to keep the
  // object.
  kept->AddComponent<ToolObject::DontDestroyOnLoad>();
  Ref<GameObject> dropped = GameObject::Create("Dropped");
  dropped->SetActive(false);  // created on activation, after its setting
  dropped->AddComponent<ToolObject::DontDestroyOnLoad>()->dontDestroy = false;
  dropped->SetActive(true);
  ASSERT_TRUE(engine::SceneManager::LoadScene(0));
  // The step carries out the load before the two handles are checked.
  Engine::Step(0.02f);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(dropped.IsDestroyed());
  // The build list is static and would otherwise carry scene 0 over into later tests.
  engine::SceneManager::ClearBuild();
}

}  // namespace
}  // namespace rEri::testing
