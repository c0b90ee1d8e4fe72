// What a frame shows: every visible picture placed through the main camera in output pixels, in
// drawing order, and nothing of what is hidden.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/platform/animation.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/line_renderer.h"
#include "engine/platform/mesh.h"
#include "engine/platform/particles.h"
#include "engine/platform/renderer.h"
#include "engine/platform/rect_transform.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "engine/sdl/draw_list.h"
#include "scene_support.h"

using namespace engine;
using engine::sdl::CollectDrawList;
using engine::sdl::DrawItem;
using engine::sdl::DrawKind;
using engine::sdl::testing::kPpu;
using engine::sdl::testing::Named;

namespace {

// With a 540 by 960 screen, the tests expect the world origin at pixel (270, 480) and kPpu pixels
// to a world unit. That is where the numbers in the checks below come from.
class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    ResetDevice();
    Device().screenWidth = 540;
    Device().screenHeight = 960;
    engine::sdl::testing::MakeMainCamera();
  }
  void TearDown() override { Engine::Reset(); }

  // The name serves as both the object's and the picture's, so a test can recognise a draw item by
  // it.
  static SpriteRenderer* SpriteAt(const char* name, Vector3 at, int order = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite(Named(name));
    r->sortingOrder(order);
    return r;
  }

  static Image* ImageAt(const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    auto* img = go->AddComponent<Image>();
    img->sprite = Named(name);
    return img;
  }

  // Every picture is one world unit square, unless it is called "Wide".
  static std::vector<DrawItem> Collect() {
    // CollectDrawList asks this callback for a picture's size in world units, so no image files
    // are needed.
    return CollectDrawList([](const std::string& name) { return name == "Wide" ? Vector2(2, 1) : Vector2(1, 1); });
  }

  // Reduces a list to what order checks need. Texts get a prefix, since they are recognised by
  // their content and not by a picture name.
  static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const DrawItem& d : items) out.push_back(d.kind == DrawKind::Text ? "text:" + d.text : d.name);
    return out;
  }
};

// The two sprites share sorting order and depth, and the one created first comes first in the
// list.
TEST_F(DrawListTest, PlacesSpritesThroughTheCameraWithScaleTurnAndFlip) {
  SpriteAt("A", {1, 2, 0});
  SpriteRenderer* wide = SpriteAt("Wide", {-1, -1, 0});
  // A negative scale becomes a flip and its absolute value the size. The 2 by 1 picture scaled by
  // (-0.5, 2) is therefore drawn 1 unit wide and 2 high, with flipX set.
  wide->transform()->localScale({-0.5f, 2, 1});
  wide->transform()->localEulerAngles({0, 0, 90});
  wide->color(Color(1, 0, 0, 0.5f));

  const std::vector<DrawItem> items = Collect();
  ASSERT_EQ(items.size(), 2u);
  const DrawItem& a = items[0];
  EXPECT_EQ(a.kind, DrawKind::Sprite);
  EXPECT_NEAR(a.centre.x, 270 + kPpu, 0.01f);
  EXPECT_NEAR(a.centre.y, 480 - 2 * kPpu, 0.01f);  // y runs down the screen
  EXPECT_NEAR(a.size.x, kPpu, 0.01f);
  EXPECT_NEAR(a.angle, 0, 0.01f);
  EXPECT_FALSE(a.flipX);

  const DrawItem& w = items[1];
  EXPECT_NEAR(w.centre.x, 270 - kPpu, 0.01f);
  EXPECT_NEAR(w.centre.y, 480 + kPpu, 0.01f);
  EXPECT_NEAR(w.size.x, 2 * 0.5f * kPpu, 0.01f);  // the picture's own size times the scale's size
  EXPECT_NEAR(w.size.y, 2 * kPpu, 0.01f);
  EXPECT_TRUE(w.flipX);
  EXPECT_FALSE(w.flipY);
  EXPECT_NEAR(w.angle, -90, 0.01f);  // counter-clockwise in the world is clockwise on screen
  EXPECT_FLOAT_EQ(w.tint.r, 1);
  EXPECT_FLOAT_EQ(w.tint.a, 0.5f);
}

// The sorting order decides before depth: Below has the smallest z but order -1 and comes first,
// while Above comes after Front in spite of its z of 9. With equal order the larger z is drawn
// first, so Back at 3 precedes Front at -1. Ui is created first and still lands behind all sprites
// in the list, which puts it on top.
TEST_F(DrawListTest, OrdersBySortingOrderThenFarFirstAndTheUiOnTop) {
  ImageAt("Ui", {0, 0, 5});
  SpriteAt("Front", {0, 0, -1}, 0);
  SpriteAt("Back", {0, 0, 3}, 0);
  SpriteAt("Above", {0, 0, 9}, 2);
  SpriteAt("Below", {0, 0, -9}, -1);
  GameObject* label = GameObject::Create("Label");
  label->AddComponent<Text>()->text = "12";
  EXPECT_EQ(Names(Collect()), (std::vector<std::string>{"Below", "Back", "Front", "Above", "Ui", "text:12"}));
}

// Each object but the first is left out for a reason of its own: inactive, disabled, fully
// transparent, below an inactive parent, filled to 0, or without a picture or text.
TEST_F(DrawListTest, LeavesOutWhatIsHidden) {
  SpriteAt("Shown", {0, 0, 0});
  SpriteAt("InactiveObject", {0, 0, 0})->gameObject()->SetActive(false);
  SpriteAt("Disabled", {0, 0, 0})->enabled(false);
  SpriteAt("Clear", {0, 0, 0})->color(Color(1, 1, 1, 0));
  GameObject* parent = GameObject::Create("Parent");
  // The object itself stays active here; it is hidden by its parent being switched off.
  SpriteAt("UnderInactive", {0, 0, 0})->transform()->SetParent(parent->transform(), false);
  parent->SetActive(false);
  ImageAt("Empty", {0, 0, 0})->fillAmount(0);
  GameObject::Create("NoSprite")->AddComponent<SpriteRenderer>();
  GameObject::Create("NoText")->AddComponent<Text>();
  EXPECT_EQ(Names(Collect()), (std::vector<std::string>{"Shown"}));
}

TEST_F(DrawListTest, TextsCarryTheirColour) {
  auto* ink = GameObject::Create("Ink")->AddComponent<Text>();
  ink->text = "dark";
  ink->color = Color(0.2f, 0.1f, 0.3f, 1);
  GameObject::Create("Plain")->AddComponent<Text>()->text = "plain";
  const std::vector<DrawItem> items = Collect();
  ASSERT_EQ(items.size(), 2u);
  // The wanted colour is looked up by text, so this test does not depend on the order of the two
  // items. A text without a colour set draws white.
  for (const DrawItem& d : items) {
    const Color want = d.text == "dark" ? Color(0.2f, 0.1f, 0.3f, 1) : Color::white;
    EXPECT_FLOAT_EQ(d.tint.r, want.r) << d.text;
    EXPECT_FLOAT_EQ(d.tint.b, want.b) << d.text;
  }
}

TEST_F(DrawListTest, ImagesCarryTheirFillAndNothingDrawsWithoutACamera) {
  ImageAt("Water", {0, 0, 0})->fillAmount(0.25f);
  std::vector<DrawItem> items = Collect();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, DrawKind::Image);
  EXPECT_FLOAT_EQ(items[0].fill, 0.25f);

  // Without an active main camera there is nothing to place the pictures through, so the list is
  // empty even though Water is still visible.
  GameObject::Find("Main Camera")->SetActive(false);
  EXPECT_TRUE(Collect().empty());
}

// The alphas of all groups from the object up to the root are multiplied into the item's own
// alpha. A group fades images and texts, while sprites ignore it.
TEST_F(DrawListTest, CanvasGroupsFadeTheUiBelowThemAndImagesTakeTheirColourAndRectSize) {
  GameObject* panel = GameObject::Create("Panel");
  panel->AddComponent<CanvasGroup>()->alpha(0.5f);
  Image* tinted = ImageAt("Tinted", {0, 0, 0});
  tinted->color = Color(1, 0, 0, 0.8f);
  tinted->transform()->SetParent(panel->transform());
  GameObject* inner = GameObject::Create("Inner");
  inner->transform()->SetParent(panel->transform());
  // This group sits on the same object as the text and counts for it as well, together with the
  // one on the panel.
  inner->AddComponent<CanvasGroup>()->alpha(0.5f);
  auto* text = inner->AddComponent<Text>();
  text->text = "faded";
  Image* sized = ImageAt("Sized", {0, 0, 0});
  // The rect's size takes the place of the picture's own 1 by 1, so the image draws 2 by 3 units.
  sized->gameObject()->AddComponent<RectTransform>()->sizeDelta({2, 3});
  SpriteAt("Scene", {0, 0, 0})->gameObject()->AddComponent<CanvasGroup>()->alpha(0);  // no sprite fades
  ImageAt("Gone", {0, 0, 0})->gameObject()->AddComponent<CanvasGroup>()->alpha(0);

  const std::vector<DrawItem> items = Collect();
  EXPECT_EQ(Names(items), (std::vector<std::string>{"Scene", "Tinted", "text:faded", "Sized"}));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FLOAT_EQ(items[1].tint.r, 1);
  EXPECT_FLOAT_EQ(items[1].tint.g, 0);
  // The colour's 0.8 times the panel's 0.5.
  EXPECT_FLOAT_EQ(items[1].tint.a, 0.4f);
  // The text is opaque itself, so 0.5 of the inner group times 0.5 of the panel remain.
  EXPECT_FLOAT_EQ(items[2].tint.a, 0.25f);
  EXPECT_FLOAT_EQ(items[3].size.x, 2 * kPpu);
  EXPECT_FLOAT_EQ(items[3].size.y, 3 * kPpu);
  EXPECT_FLOAT_EQ(items[0].size.x, kPpu);
}

TEST_F(DrawListTest, LinesAndPlayingParticlesDraw) {
  GameObject* guide = GameObject::Create("Guide");
  auto* line = guide->AddComponent<LineRenderer>();
  line->positionCount(3);
  line->SetPosition(1, {0, 1, 0});
  line->SetPosition(2, {1, 2, 0});
  GameObject* burst = GameObject::Create("Burst");
  auto* ps = burst->AddComponent<ParticleSystem>();
  ps->Stop();  // it played on its enable
  Engine::Step(1.0f / 60);

  std::vector<DrawItem> items = Collect();
  // The stopped particle system adds nothing, which leaves the line.
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0].kind, DrawKind::Line);
  ASSERT_EQ(items[0].points.size(), 3u);
  EXPECT_NEAR(items[0].points[2].x, 270 + kPpu, 0.01f);
  EXPECT_NEAR(items[0].points[2].y, 480 - 2 * kPpu, 0.01f);

  // No frame runs between Play and Collect, so a playing system must have particles to show right
  // away.
  ps->Play();
  items = Collect();
  const auto dots = std::count_if(items.begin(), items.end(), [](const DrawItem& d) { return d.kind == DrawKind::Particle; });
  EXPECT_GT(dots, 0);
  ps->Stop();
  // Stopping also takes away the particles already out, and the line alone is left.
  EXPECT_EQ(Collect().size(), 1u);
}


// A mesh draws in its object's frame with its vertex colours; triangles that cover nothing are
// left out, and a mesh with none left draws nothing.
TEST_F(DrawListTest, MeshesDrawTheirCoveringTrianglesInTheObjectsFrame) {
  GameObject* go = GameObject::Create("Marks");
  go->transform()->position({1, 0, 0});
  go->transform()->localScale({2, 2, 2});
  Mesh* mesh = New<Mesh>();
  // The last vertex is used by none of the triangles that are kept, yet it stays in the points.
  // Vertices are not renumbered, so the indices remain valid as given.
  mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 0}});
  mesh->SetColors(std::vector<Color32>{{255, 255, 255, 200}, {255, 255, 255, 200}, {255, 0, 0, 100},
                                       {255, 255, 255, 0}, {255, 255, 255, 0}});
  // A quad, a triangle with a repeated corner, one with every corner transparent.
  mesh->SetTriangles(std::vector<int>{0, 2, 1, 2, 3, 1, 0, 0, 0, 3, 4, 3, 3, 4, 4});
  auto* filter = go->AddComponent<MeshFilter>();
  auto* renderer = go->AddComponent<MeshRenderer>();
  EXPECT_TRUE(Collect().empty()) << "no mesh in the filter";
  filter->sharedMesh(mesh);

  std::vector<DrawItem> items = Collect();
  ASSERT_EQ(items.size(), 1u);
  const DrawItem& d = items[0];
  EXPECT_EQ(d.kind, DrawKind::Mesh);
  // Triangle 2, 3, 1 stays although corner 3 has alpha 0, because its other corners are visible.
  EXPECT_EQ(d.indices, (std::vector<int>{0, 2, 1, 2, 3, 1}));
  ASSERT_EQ(d.points.size(), 5u);
  // Vertex (1, 1) scaled by 2 and moved by (1, 0) lies at (3, 2) in the world, that is 3 units
  // right of the screen's centre and 2 above it.
  EXPECT_NEAR(d.points[3].x, 270 + 3 * kPpu, 0.01f);
  EXPECT_NEAR(d.points[3].y, 480 - 2 * kPpu, 0.01f);
  ASSERT_EQ(d.colors.size(), 5u);
  EXPECT_EQ(d.colors[2], Color32(255, 0, 0, 100));

  mesh->SetColors(std::vector<Color32>(5, Color32(255, 255, 255, 0)));
  EXPECT_TRUE(Collect().empty()) << "every triangle transparent";
  // No colours at all means opaque white, unlike the transparent ones set before, so the mesh
  // shows again.
  mesh->SetColors({});
  ASSERT_EQ(Collect().size(), 1u) << "without colours the mesh is white";
  EXPECT_EQ(Collect()[0].colors[4], Color32(255, 255, 255, 255));
  renderer->enabled(false);
  EXPECT_TRUE(Collect().empty());
}

// A list kept from frame to frame reuses its items' storage: nothing of what an item held last
// frame shows in what takes its place.
TEST_F(DrawListTest, AKeptListShowsOnlyThisFramesScene) {
  // One list serves three frames. The first fills its items with points, flips, an angle, a tint
  // and a long text, and the second must show none of these.
  engine::sdl::DrawList list;
  auto sizeOf = [](const std::string&) { return Vector2(1, 1); };
  GameObject* guide = GameObject::Create("Guide");
  auto* line = guide->AddComponent<LineRenderer>();
  line->positionCount(2);
  line->SetPosition(1, {0, 1, 0});
  SpriteRenderer* turned = SpriteAt("Turned", {1, 0, 0});
  turned->transform()->localScale({-1, -1, 1});
  turned->transform()->localEulerAngles({0, 0, 30});
  turned->color(Color(1, 0, 0, 0.5f));
  GameObject* label = GameObject::Create("Label");
  label->AddComponent<Text>()->text = "a longer text than fits a short string";
  list.Collect(sizeOf);
  ASSERT_EQ(list.size(), 3u);

  // The next frame has two items instead of three, so used items are taken over and one is left
  // unused.
  DestroyImmediate(guide);
  DestroyImmediate(turned->gameObject());
  DestroyImmediate(label);
  SpriteAt("Plain", {0, 0, 0});
  ImageAt("Water", {0, 1, 0})->fillAmount(0.5f);
  list.Collect(sizeOf);
  ASSERT_EQ(list.size(), 2u);
  const DrawItem& plain = list[0];
  EXPECT_EQ(plain.kind, DrawKind::Sprite);
  EXPECT_EQ(plain.name, "Plain");
  // From here on each field that an item of the first frame had set must be back at its default,
  // whichever of the three stood in this place.
  EXPECT_TRUE(plain.points.empty());
  EXPECT_TRUE(plain.text.empty());
  EXPECT_FALSE(plain.flipX);
  EXPECT_FALSE(plain.flipY);
  EXPECT_FLOAT_EQ(plain.angle, 0);
  EXPECT_FLOAT_EQ(plain.tint.g, 1);
  EXPECT_FLOAT_EQ(plain.tint.a, 1);
  EXPECT_FLOAT_EQ(plain.fill, 1);
  const DrawItem& water = list[1];
  EXPECT_EQ(water.name, "Water");
  EXPECT_FLOAT_EQ(water.fill, 0.5f);
  EXPECT_TRUE(water.text.empty());

  // A frame that shows nothing must bring the size down to 0 instead of leaving the previous
  // frame's items in the list.
  GameObject::Find("Main Camera")->SetActive(false);
  list.Collect(sizeOf);
  EXPECT_EQ(list.size(), 0u);
}

// An animation's motion moves, scales, turns and fades its object and what hangs below it, about
// the object, at the time since it was played; once the object is used again it draws plain.
TEST_F(DrawListTest, AMotionChangesTheLookOfItsObjectAndItsChildren) {
  Motion grow;
  // At time 0 the object looks plain. At time 1 it is three times as large, at alpha 0.5, moved by
  // (1, 0) and turned by 90 degrees.
  grow.keys = {{0, 1, 1, {}, 0}, {1, 3, 0.5f, {1, 0}, 90}};
  Motions::Set("Grow", grow);
  SpriteRenderer* body = SpriteAt("Body", {0, 0, 0});
  SpriteRenderer* part = SpriteAt("Part", {1, 0, 0});
  // Part hangs 1 unit to the right of Body, so it shows that the motion is applied about Body and
  // not about each picture's own centre.
  part->transform()->SetParent(body->transform(), true);
  SpriteAt("Other", {-2, 0, 0});
  auto* animator = body->gameObject()->AddComponent<Animator>();
  animator->states = {"Grow"};
  animator->Play("Grow");
  // One second after Play the motion has reached its last key, so no value between keys comes into
  // the check.
  Engine::Step(1);

  struct Want {
    const char* name;
    float x, y;  // world units
    float size, angle, alpha;
  };
  // Part's offset (1, 0) grows to (3, 0), turns to (0, 3) and moves by (1, 0), which gives (1, 3).
  // Other is not below Body and stays as it was. Angles are negative because the screen turns the
  // other way.
  const Want wants[] = {{"Body", 1, 0, 3, -90, 0.5f}, {"Part", 1, 3, 3, -90, 0.5f}, {"Other", -2, 0, 1, 0, 1}};
  std::vector<DrawItem> items = Collect();
  ASSERT_EQ(items.size(), 3u);
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    const auto it = std::find_if(items.begin(), items.end(), [&](const DrawItem& d) { return d.name == w.name; });
    ASSERT_NE(it, items.end());
    EXPECT_NEAR(it->centre.x, 270 + w.x * kPpu, 0.05f);
    EXPECT_NEAR(it->centre.y, 480 - w.y * kPpu, 0.05f);
    EXPECT_NEAR(it->size.x, w.size * kPpu, 0.05f);
    EXPECT_NEAR(it->angle, w.angle, 0.01f);
    EXPECT_NEAR(it->tint.a, w.alpha, 1e-4f);
  }

  // Switching the object off and on ends the motion's effect, and Body is back at the centre, with
  // size 1 and full alpha, without another frame.
  body->gameObject()->SetActive(false);
  body->gameObject()->SetActive(true);
  items = Collect();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_NEAR(items[0].centre.x, 270, 0.05f);
  EXPECT_NEAR(items[0].size.x, kPpu, 0.05f);
  EXPECT_FLOAT_EQ(items[0].tint.a, 1);
  // Motions are registered by name outside the scene, so this one is removed to keep it out of
  // other tests.
  Motions::Clear();
}

}  // namespace
