// Material access through a renderer's own copies or its shared materials, and fresh material
// copies whose earlier ones are released once unused.
#include "toolkit/utility/renderer_material.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"
#include "toolkit/relay/relay_support.h"

namespace rEri {
namespace {

using Materials = std::vector<engine::Ref<engine::Material>>;

// Two renderers start out sharing the same two materials, so a write through one of them shows
// whether it stayed private or reached the other. Access adds an accessor for one slot of a
// renderer, and the tests compare the renderers' lists and the materials themselves afterwards.
// The last test needs no accessor: it counts the copies a NewMaterial hands out and steps the
// engine before checking which of them are gone.
class RendererMaterialTest : public rEri::testing::RelayTest {
 protected:
  void SetUp() override {
    rEri::testing::RelayTest::SetUp();
    first = engine::New<engine::Material>();
    second = engine::New<engine::Material>();
    // Only the second material gets a _Glow value, so a reading of 1 can only have come from slot
    // 1.
    second->SetFloat("_Glow", 1);
    a = engine::GameObject::Create("a")->AddComponent<engine::SpriteRenderer>();
    b = engine::GameObject::Create("b")->AddComponent<engine::SpriteRenderer>();
    a->sharedMaterials({first, second});
    b->sharedMaterials({first, second});
  }
  template <class T>
  T* Access(engine::Renderer* on, std::uint8_t slot) {
    // The accessor sits on the renderer's own object but still needs target set by hand. Tests
    // choose its kind through T, instance or shared, and everything else stays the same.
    auto* m = on->gameObject()->AddComponent<T>();
    m->target = on;
    m->index = slot;
    m->property = "_Glow";
    return m;
  }

  engine::Material* first = nullptr;
  engine::Material* second = nullptr;
  engine::SpriteRenderer* a = nullptr;
  engine::SpriteRenderer* b = nullptr;
};

TEST_F(RendererMaterialTest, InstanceTouchesOneRendererAndSharedEveryUser) {
  auto* own = Access<ToolRenderer::RendererMaterialInstance>(a, 1);
  EXPECT_FLOAT_EQ(own->Float(), 1);  // the copy carries the shared value
  own->Float(5);
  EXPECT_FLOAT_EQ(own->Float(), 5);
  EXPECT_FLOAT_EQ(second->GetFloat("_Glow"), 1);
  // The copy takes the slot in a's own list, so sharedMaterials() now returns it there, while b
  // still lists the original.
  EXPECT_NE(a->sharedMaterials()[1].get(), second);
  EXPECT_EQ(b->sharedMaterials()[1].get(), second);

  auto* shared = Access<ToolRenderer::RendererMaterialShared>(b, 1);
  shared->Color(engine::Color(0, 1, 0, 1));
  // The write lands in the material itself, so whichever renderer still lists it sees the new
  // colour.
  EXPECT_EQ(second->GetColor("_Glow"), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(shared->Color(), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(shared->Material(), second);
}

TEST_F(RendererMaterialTest, MaterialWritePutsOneSlotAndMissingSlotsAreReported) {
  auto* shared = Access<ToolRenderer::RendererMaterialShared>(a, 0);
  auto* other = engine::New<engine::Material>();
  shared->Material(other);
  // Assigning a material swaps the entry in one renderer's list. Slot 1 of a and the whole list of
  // b stay as they were, unlike a property write, which goes into the shared material.
  EXPECT_EQ(a->sharedMaterials(), (Materials{other, second}));
  EXPECT_EQ(b->sharedMaterials(), (Materials{first, second}));

  // Index 2 is the first one past a list of two, the nearest value that must be refused.
  auto* beyond = Access<ToolRenderer::RendererMaterialShared>(a, 2);
  engine::LogSink sink;
  beyond->Float(3);
  beyond->Material(other);
  EXPECT_FLOAT_EQ(beyond->Float(), 0);
  EXPECT_EQ(a->sharedMaterials(), (Materials{other, second}));
  // One warning for each access: the Float write, the Material write and the Float read, which
  // falls back to 0.
  EXPECT_EQ(sink.Count(engine::LogType::Warning), 3u);
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "a:Material:no material slot 2 of 2"));
}

TEST_F(RendererMaterialTest, TextureRelayRaisesTheSlotsTexture) {
  auto* texture = engine::New<engine::Texture2D>(4, 4);
  second->SetTexture("_Glow", texture);
  auto* access = Access<ToolRenderer::RendererMaterialShared>(a, 1);
  auto* relay = a->gameObject()->AddComponent<ToolRenderer::RendererMaterialTexture>();
  // The relay does not name a renderer or slot itself. It takes both from the accessor, here slot
  // 1 of a, where the texture was just set.
  relay->target = access;
  std::vector<engine::Texture*> got;
  relay->eventTexture.eventTexture.AddListener(
      engine::Delegate<void(engine::Texture*)>::Lambda(nullptr, relay, [&got](engine::Texture* t) { got.push_back(t); }));
  relay->Call();
  EXPECT_EQ(got, std::vector<engine::Texture*>{texture});
}

TEST_F(RendererMaterialTest, NewMaterialReleasesEarlierCopiesOnceUnused) {
  engine::GameObject* go = engine::GameObject::Create("maker");
  // The object is inactive while target and listener are set, because enabling already hands out a
  // copy and the listener would otherwise miss it.
  go->SetActive(false);
  auto* maker = go->AddComponent<yTool::NewMaterial>();
  maker->target = second;
  // These references do not keep a material alive: one tests false once its material is destroyed,
  // which is how the checks below tell released copies from living ones.
  std::vector<engine::Ref<engine::Material>> made;
  maker->eventMaterial.eventMaterial.AddListener(engine::Delegate<void(engine::Material*)>::Lambda(
      nullptr, maker, [&made](engine::Material* m) { made.emplace_back(m); }));
  go->SetActive(true);
  engine::Engine::Step(0.1f);  // the first enable hands out a copy
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FLOAT_EQ(made[0]->GetFloat("_Glow"), 1);
  EXPECT_NE(made[0].get(), second);

  b->sharedMaterial(made[0].get());  // a renderer keeps the first copy
  maker->Call();
  maker->Call();
  // Unused copies are checked only after a frame has passed, not straight after Call.
  engine::Engine::Step(0.1f);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_TRUE(made[0]) << "still used by a renderer";
  EXPECT_FALSE(made[1]) << "nothing uses it any more";
  EXPECT_TRUE(made[2]) << "the maker holds the newest";
  // Three copies exist so far, and switching the object off and on makes the fourth, so made[3] is
  // the newest when the maker is destroyed.
  go->SetActive(false);
  go->SetActive(true);  // each enabling hands out another
  engine::DestroyImmediate(go);
  engine::Engine::Step(0.1f);
  ASSERT_EQ(made.size(), 4u);
  // With the maker gone and no renderer using them, the last two copies are released as well.
  EXPECT_FALSE(made[2]);
  EXPECT_FALSE(made[3]);
  EXPECT_TRUE(second) << "the source is an asset";
}

}  // namespace
}  // namespace rEri
