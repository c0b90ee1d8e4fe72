// The pool spawners and the pre-filler on the real pool: where the copy goes, its active state,
// returns made while disabling that wait for the pool's next frame, and the queue each copy
// returns to.
#include "toolkit/spawn/pool_spawners.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "toolkit/spawn/spawn_support.h"

namespace rEri::testing {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Transform;
using ToolGameObject::PoolChild;
using ToolGameObject::PoolSibling;
using ToolGameObject::RandomPoolChild;

// Puts a spawner of type T on a new active object. The fields are filled in after AddComponent, so
// tests step the engine once and find the copy in temp afterwards. From then on the object's
// active state drives everything: switching it off gives the copy back, switching it on fetches
// one again. A null prefab leaves the field untouched, which suits RandomPoolChild, whose template
// comes from its array, and the tests of missing pieces.
template <class T>
T* Spawner(Transform* target, GameObject* prefab) {
  GameObject* go = GameObject::Create("Spawner");
  auto* s = go->AddComponent<T>();
  s->target = target;
  if (prefab) s->prefab = prefab;
  return s;
}

class PoolSpawnerTest : public SpawnTest {};

TEST_F(PoolSpawnerTest, PoolChildTogglesOneCopyThroughThePoolWithTheTemplatesActiveState) {
  // Both passes share one pool. Counts are kept per template and each pass makes its own, so the
  // first pass does not disturb the second.
  for (bool templateActive : {true, false}) {
    SCOPED_TRACE(templateActive ? "active template" : "inactive template");
    GameObject* prefab = Template("Coin", templateActive);
    Transform* target = Target();
    PoolChild* s = Spawner<PoolChild>(target, prefab);
    Engine::Step(0.02f);

    GameObject* first = s->temp.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->parent(), target);
    EXPECT_EQ(first->activeSelf(), templateActive);
    ExpectNear(first->transform()->position(), target->position(), "position");
    ExpectNear(first->transform()->localPosition(), {0, 0, 0}, "local position");
    // The target has scale 2 under an unscaled holder, so a copy with local scale 1 shows a world
    // scale of 2.
    ExpectNear(first->transform()->lossyScale(), {2, 2, 2}, "world scale: the target's, kept under it");

    // The spawner lets go of its copy at once, but the pool only notes it as deferred. The next
    // step moves it into the queue and under the container, so the counts go from 1 deferred and 0
    // queued to 0 and 1.
    s->gameObject()->SetActive(false);
    EXPECT_EQ(s->temp.get(), nullptr);
    EXPECT_EQ(pool->DeferredCount(prefab), 1u) << "returned while disabling: deferred";
    EXPECT_EQ(pool->QueuedCount(prefab), 0u);
    Engine::Step(0.02f);
    EXPECT_EQ(pool->QueuedCount(prefab), 1u);
    EXPECT_EQ(first->transform()->parent(), pool->container.get());

    s->gameObject()->SetActive(true);
    EXPECT_EQ(s->temp.get(), first) << "the next activation reuses the queued copy";
    EXPECT_EQ(pool->QueuedCount(prefab), 0u);
    EXPECT_EQ(first->transform()->parent(), target);
    EXPECT_EQ(first->activeSelf(), templateActive);
  }
}

TEST_F(PoolSpawnerTest, PoolSiblingPlacesItsCopyBesideTheTargetActiveAsTheTemplateIs) {
  GameObject* prefab = Template("Coin", true);
  Transform* target = Target();
  PoolSibling* s = Spawner<PoolSibling>(target, prefab);
  Engine::Step(0.02f);

  GameObject* copy = s->temp.get();
  ASSERT_NE(copy, nullptr);
  // The parent is the holder, not the target, so the copy inherits nothing from the target and has
  // to be given its position, rotation and world scale.
  EXPECT_EQ(copy->transform()->parent(), target->parent());
  EXPECT_TRUE(copy->activeSelf());
  ExpectNear(copy->transform()->position(), target->position(), "position");
  ExpectNear(copy->transform()->eulerAngles(), target->eulerAngles(), "rotation");
  ExpectNear(copy->transform()->localScale(), {2, 2, 2}, "the target's world scale");

  engine::Destroy(s);  // the component alone: disabled first, so the return waits
  Engine::Step(0.02f);
  // After one step the return may be in either place, so only the sum is fixed. The second step
  // settles it in the queue.
  EXPECT_EQ(pool->QueuedCount(prefab) + pool->DeferredCount(prefab), 1u);
  Engine::Step(0.02f);
  EXPECT_EQ(pool->QueuedCount(prefab), 1u);
  EXPECT_EQ(copy->transform()->parent(), pool->container.get());
}

TEST_F(PoolSpawnerTest, RandomPoolChildReturnsEachCopyToTheQueueOfTheTemplateItDrew) {
  GameObject* red = Template("Red", true);
  GameObject* blue = Template("Blue", true);
  RandomPoolChild* s = Spawner<RandomPoolChild>(Target(), nullptr);
  s->array = {red, blue};
  Engine::Step(0.02f);

  std::set<std::string> drawn;
  // The copy seen in a round was drawn by the step before the loop or by the last line of the
  // round before. With an even draw, 20 rounds would miss one of the two templates about twice in
  // a million runs, and the fixture's fixed seed makes the sequence repeatable.
  for (int i = 0; i < 20; ++i) {
    GameObject* copy = s->temp.get();
    ASSERT_NE(copy, nullptr);
    // Read before the spawner is switched off, because the next activation draws again and may put
    // another template in this field.
    GameObject* from = s->prefab.get();
    ASSERT_TRUE(from == red || from == blue);
    EXPECT_EQ(copy->name(), from->name());
    EXPECT_TRUE(copy->activeSelf()) << "active as its template";
    drawn.insert(from->name());
    const std::size_t before = pool->QueuedCount(from);
    s->gameObject()->SetActive(false);
    Engine::Step(0.02f);
    EXPECT_EQ(pool->QueuedCount(from), before + 1) << "back to " << from->name();
    s->gameObject()->SetActive(true);
  }
  EXPECT_EQ(drawn.size(), 2u) << "both templates are drawn";
}

TEST_F(PoolSpawnerTest, MissingPiecesSpawnNothingAndReportNothing) {
  // Opened before the spawners exist, so it hears both the failed spawns and the despawns further
  // down.
  engine::LogSink sink;
  GameObject* prefab = Template("Coin", true);
  PoolChild* noTemplate = Spawner<PoolChild>(Target(), nullptr);
  PoolChild* noTarget = Spawner<PoolChild>(nullptr, prefab);
  PoolSibling* noTemplateBeside = Spawner<PoolSibling>(Target(), nullptr);
  RandomPoolChild* emptyArray = Spawner<RandomPoolChild>(Target(), nullptr);
  RandomPoolChild* nullEntry = Spawner<RandomPoolChild>(Target(), nullptr);
  // One entry that holds null, as opposed to the array with no entries above.
  nullEntry->array.resize(1);
  Engine::Step(0.02f);
  EXPECT_EQ(noTemplate->temp.get(), nullptr);
  EXPECT_EQ(noTarget->temp.get(), nullptr);
  EXPECT_EQ(noTemplateBeside->temp.get(), nullptr);
  EXPECT_EQ(emptyArray->temp.get(), nullptr);
  EXPECT_EQ(nullEntry->temp.get(), nullptr);
  for (auto* go : {noTemplate->gameObject(), noTarget->gameObject(), noTemplateBeside->gameObject(),
                   emptyArray->gameObject(), nullEntry->gameObject()})
    go->SetActive(false);  // a despawn without a live copy does nothing
  Engine::Step(0.02f);
  EXPECT_EQ(pool->QueuedCount(prefab), 0u);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(sink.Entries().empty()) << sink.Entries().front().text;
}

TEST_F(PoolSpawnerTest, ACopyDestroyedWhileLiveCountsAsAbsent) {
  GameObject* prefab = Template("Coin", true);
  PoolChild* s = Spawner<PoolChild>(Target(), prefab);
  Engine::Step(0.02f);
  GameObject* first = s->temp.get();
  // Destroyed behind the spawner's back, without passing through the pool. Switching off must then
  // return nothing, and switching on must fetch a new copy.
  engine::DestroyImmediate(first);
  s->gameObject()->SetActive(false);
  s->gameObject()->SetActive(true);
  ASSERT_NE(s->temp.get(), nullptr);
  EXPECT_NE(s->temp.get(), first);
  Engine::Step(0.02f);
  // Zero because the dead copy was never queued and the new one is still in use.
  EXPECT_EQ(pool->QueuedCount(prefab), 0u);
}

TEST_F(PoolSpawnerTest, PoolChildOutsidePlayMakesAndDestroysPlainCopies) {
  // Has to be set before the spawner's first frame, which is when it makes its copy. The fixture's
  // teardown resets the device, so later tests are in play again.
  engine::Device().isPlaying = false;
  GameObject* prefab = Template("Coin", true);
  Transform* target = Target();
  PoolChild* s = Spawner<PoolChild>(target, prefab);
  Engine::Step(0.02f);
  // A Ref rather than a plain pointer, because it can still be asked whether its object is
  // destroyed.
  engine::Ref<GameObject> copy = s->temp;
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->transform()->parent(), target);
  s->gameObject()->SetActive(false);
  EXPECT_TRUE(copy.IsDestroyed()) << "destroyed at once";
  Engine::Step(0.02f);
  EXPECT_EQ(pool->QueuedCount(prefab) + pool->DeferredCount(prefab), 0u);
}

// ---------------------------------------------------------------------------------------------
TEST_F(PoolSpawnerTest, PoolAddQueuesCountCopiesOfEachTemplateInOrderWithTheirBackLink) {
  GameObject* a = Template("A", true);
  GameObject* b = Template("B", false);
  GameObject* go = GameObject::Create("Filler");
  // Switched off while the component is added, so that the templates and the count are in place
  // before the activation that fills the pool.
  go->SetActive(false);
  auto* fill = go->AddComponent<ToolPool::PoolAdd>();
  // The null in the middle has to be skipped without ending the fill: two templates times three
  // copies give the 6 children counted below.
  fill->value = {a, nullptr, b};
  fill->count = 3;
  go->SetActive(true);
  Engine::Step(0.02f);

  EXPECT_EQ(pool->QueuedCount(a), 3u);
  EXPECT_EQ(pool->QueuedCount(b), 3u);
  Transform* box = pool->container.get();
  ASSERT_EQ(box->childCount(), 6);
  std::string order;
  for (int i = 0; i < box->childCount(); ++i) {
    GameObject* c = box->GetChild(i)->gameObject();
    order += c->name().substr(0, 1);
    EXPECT_EQ(c->activeSelf(), c->name()[0] == 'A') << "the template's active state";
    ExpectNear(c->transform()->position(), box->position(), "at the container");
  }
  // All copies of one template come before the next one's; filling in turns would read "ABABAB".
  EXPECT_EQ(order, "AAABBB");

  // The first copy made comes out first, and its back-link sends it home.
  GameObject* firstA = box->GetChild(0)->gameObject();
  // The queue hands out its oldest copy first. This leaves 2 queued, and the return through the
  // back-link brings it to 3 again.
  EXPECT_EQ(pool->Get(a), firstA);
  // The back-link sits on a child of the copy, hence the search through children; true includes
  // inactive ones.
  auto* back = firstA->GetComponentInChildren<ToolPool::PoolSelf>(true);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->prefab.get(), a);
  back->Work();
  Engine::Step(0.02f);
  EXPECT_EQ(pool->QueuedCount(a), 3u);

  go->SetActive(false);  // unregistering takes nothing back
  EXPECT_EQ(pool->QueuedCount(a), 3u);
  // Filling adds to what is queued instead of topping it up to count, so 3 become 6, and without a
  // step in between.
  go->SetActive(true);  // each registration fills again
  EXPECT_EQ(pool->QueuedCount(a), 6u);
}

}  // namespace
}  // namespace rEri::testing
