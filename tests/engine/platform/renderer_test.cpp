/*
 * Tests SpriteRenderer's visible state and the record it keeps of changes, then how renderers
 * share and copy materials. Setters update the state and add a call stamped with frame and time,
 * and Engine::Step moves the clock between them. Materials are shared until material() is called,
 * which gives the renderer a copy of its own that is released once no slot holds it. Each test
 * resets the engine before and after, since objects and clock are global.
 */
#include "engine/platform/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"

using namespace engine;

namespace {

using Texts = std::vector<std::string>;

class SpriteRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Also takes the clock back to frame 0, on which the stamps expected below depend.
    Engine::Reset();
    texture_ = New<Texture2D>(4, 4);
  }
  void TearDown() override { Engine::Reset(); }

  Sprite* MakeSprite(const std::string& name) {
    Sprite* s = Sprite::Create(texture_, {0, 0, 4, 4}, {0.5f, 0.5f});
    // The record prints a sprite by name, as in Sprite(blue), so the tests need distinct names.
    s->name(name);
    return s;
  }

  Texture2D* texture_ = nullptr;
};

TEST_F(SpriteRendererTest, RecordsSwapsTintsOrderAndTheEnabledFlag) {
  SpriteRenderer* r = GameObject::Create("ShowingPart")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(r->color(), Color::white);
  EXPECT_EQ(r->sortingOrder(), 0);
  EXPECT_EQ(r->sprite(), nullptr);
  Sprite* blue = MakeSprite("blue");
  Sprite* bad = MakeSprite("transparentBubble");
  r->sprite(blue);
  Engine::Step(0.1f);
  r->sortingOrder(2);
  r->color(Color(1, 1, 1, 0.5f));
  r->enabled(false);
  // A change made while disabled is still applied and recorded, but marked inactive.
  r->sprite(bad);
  Engine::Step(0.1f);
  r->enabled(true);
  r->sprite(nullptr);
  // AddComponent itself produces the first Enable(). Each Step adds one frame and 0.1 to the
  // stamps. Alpha 0.5 is 127.5 out of 255, written rounded up as hex 80.
  EXPECT_EQ(r->record().StampedTexts(), (Texts{
                                            "frame 0 t=0.000 Enable()",
                                            "frame 0 t=0.000 Sprite(blue)",
                                            "frame 1 t=0.100 SortingOrder(2)",
                                            "frame 1 t=0.100 Color(FFFFFF80)",
                                            "frame 1 t=0.100 Disable()",
                                            "frame 1 t=0.100 Sprite(transparentBubble) inactive",
                                            "frame 2 t=0.200 Enable()",
                                            "frame 2 t=0.200 Sprite()",
                                        }));
  // Counting from zero, call 5 is the swap to the second sprite; the record refers to the object
  // as well as its name.
  EXPECT_EQ(r->record().calls()[5].object.get(), bad);
  EXPECT_EQ(r->sortingOrder(), 2);
  EXPECT_EQ(r->color(), Color(1, 1, 1, 0.5f));
}

TEST_F(SpriteRendererTest, DestroyedSpriteReadsAsNone) {
  SpriteRenderer* r = GameObject::Create("dot")->AddComponent<SpriteRenderer>();
  Sprite* s = MakeSprite("dot");
  r->sprite(s);
  DestroyImmediate(s);
  EXPECT_EQ(r->sprite(), nullptr);
  // The call stays in the record, but its reference to the destroyed sprite now tests false.
  EXPECT_FALSE(r->record().calls().back().object);
}

TEST_F(SpriteRendererTest, CopyKeepsTheLookAndStartsAnEmptyRecord) {
  SpriteRenderer* r = GameObject::Create("body")->AddComponent<SpriteRenderer>();
  Sprite* s = MakeSprite("red");
  r->sprite(s);
  r->color(Color::red);
  r->sortingOrder(1);
  SpriteRenderer* copy = Instantiate(r);
  EXPECT_EQ(copy->sprite(), s);
  EXPECT_EQ(copy->color(), Color::red);
  EXPECT_EQ(copy->sortingOrder(), 1);
  // The look is carried over without going through the record, so only the copy's own Enable()
  // appears.
  EXPECT_EQ(copy->record().Texts(), (Texts{"Enable()"}));
}

}  // namespace

namespace {

class RendererMaterialsTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

TEST_F(RendererMaterialsTest, SharedSlotsAreSharedAndOwnMaterialsAreCopiesMadeOnce) {
  auto* shared = New<Material>();
  shared->color(Color(1, 0, 0, 1));
  auto* a = GameObject::Create("a")->AddComponent<SpriteRenderer>();
  auto* b = GameObject::Create("b")->AddComponent<SpriteRenderer>();
  a->sharedMaterials({shared, nullptr});
  b->sharedMaterial(shared);
  // One slot of a and one of b hold it. The null in a's second slot is kept as a slot, as the size
  // below shows.
  EXPECT_EQ(shared->users(), 2);
  EXPECT_EQ(a->sharedMaterials().size(), 2u);

  // Puts the copy into a's first slot in place of the shared material, so the user count drops
  // from 2 to 1 further down.
  Material* own = a->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->materials()[0].get(), own) << "the copy is made once";
  EXPECT_EQ(a->materials()[1].get(), nullptr);
  own->color(Color(0, 1, 0, 1));
  EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(shared->users(), 1);

  // A copy no slot holds is released; the asset stays.
  const Ref<Material> ownRef(own);
  // Putting the shared material back leaves the copy without a slot, and the next Step releases
  // it.
  a->sharedMaterials({shared});
  Engine::Step(0.1f);
  EXPECT_FALSE(ownRef);
  Material* again = a->material();
  const Ref<Material> againRef(again);
  Destroy(a->gameObject());
  Engine::Run(2, 0.1f);  // the renderer goes at the end of one frame, its copy at the next
  EXPECT_FALSE(againRef);
  // The remaining user is b. Destroying a takes its copy along but not the shared asset.
  EXPECT_EQ(shared->users(), 1);
  EXPECT_TRUE(shared->IsAlive());
}

TEST_F(RendererMaterialsTest, ACopiedRendererHoldsTheSameMaterials) {
  auto* m = New<Material>();
  GameObject* go = GameObject::Create("r");
  go->AddComponent<SpriteRenderer>()->sharedMaterial(m);
  GameObject* copy = Instantiate(go);
  EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sharedMaterial(), m);
  // Instantiating the object copies the reference, not the material, so both renderers count as
  // users.
  EXPECT_EQ(m->users(), 2);
}

}  // namespace
