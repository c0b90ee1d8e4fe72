// The lantern bar: four lanterns with their clips, water images, glows, particles and drain
// explosions, and the fill particles' templates.
#include <string>

#include "engine/platform/animation.h"
#include "engine/platform/particles.h"
#include "engine/platform/ui.h"
#include "game/controller/mn_prefab.h"
#include "game/lantern/bottle.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "runtime/kit/kit.h"

namespace {

using rEri::kit::Connect;

// A lantern's button: spends or offers its lantern (1 red, 2 blue, 3 green, 4 yellow).
class LanternButton : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "LanternButton"; }
  int type = 0;
  void Tap() {
    // The bar is looked up at each tap instead of being stored, so a tap while no Bottle exists
    // does nothing.
    if (Bottle* bar = Bottle::ins.get()) bar->UseBottle(type);
  }
};

// Builds a child that starts inactive. It passes no position, so the object sits at its parent's
// origin.
engine::GameObject* Hidden(const std::string& name, engine::GameObject* parent) {
  engine::GameObject* go = SceneChild(name.c_str(), parent);
  go->SetActive(false);
  return go;
}

// The lanterns sit in a row right of the launcher, above the shot counter.
constexpr float kBarY = -3.75f;
constexpr float kFirstX = 0.85f;
constexpr float kSpacing = 0.55f;

// References to one colour's fields in Bottle, so an assignment in Lantern lands directly in the
// component. Callers fill it by position, and four members share the GameObject type: swapping two
// of those in a caller's list still compiles but wires the wrong object.
struct LanternParts {
  engine::Ref<engine::GameObject>& object;
  engine::Ref<engine::Animation>& anim;
  engine::Ref<engine::Image>& water;
  engine::Ref<engine::GameObject>& glow;
  engine::Ref<engine::GameObject>& particle;
  engine::Ref<engine::GameObject>& explosion;
};

// Builds one lantern and stores its pieces through `parts`. The colour string forms the object,
// picture and clip names, so "Red" gives "LanternRed", "RedAppear" and "RedWater"; a change of
// spelling changes every one of those keys.
void Lantern(const std::string& colour, int type, float x, engine::GameObject* bar, const LanternParts& parts) {
  engine::GameObject* lantern = SceneChild(colour.c_str(), bar, {x, 0, 0});
  AddPicture(lantern, "Lantern" + colour);
  parts.object = lantern;
  auto* anim = lantern->AddComponent<engine::Animation>();
  // The clips are pushed in this order: Appear at index 0, Active at 1, Deactive at 2.
  for (const char* suffix : {"Appear", "Active", "Deactive"}) {
    anim->clips.push_back(
        SharedByName<engine::AnimationClip>(colour + suffix, [] { return engine::New<engine::AnimationClip>(); }));
  }
  parts.anim = anim;
  auto* water = AddPicture(SceneChild((colour + "Water").c_str(), lantern), "LanternWater" + colour);
  water->fillAmount(0);
  parts.water = water;
  auto* button = lantern->AddComponent<engine::Button>();
  // The tap area is 0.5 wide against a spacing of 0.55, which leaves a gap of 0.05 so that
  // neighbouring buttons do not overlap.
  button->size = {kSpacing - 0.05f, 0.6f};
  auto* tap = lantern->AddComponent<LanternButton>();
  tap->type = type;
  Connect(button->onClick, tap, &LanternButton::Tap);
  // These three hang from the bar and not from the lantern, so switching the lantern off below
  // does not govern them; each has its own active state.
  parts.glow = Hidden(colour + "Effect", bar);
  parts.particle = Hidden("Particle" + colour, bar);
  parts.explosion = Hidden(colour + "DrainExplosion", bar);
  lantern->SetActive(false);  // shown by the level's increments
}

// A fill particle's template: a particle system sent to its lantern.
MnPrefab::Tpl FillParticle(const std::string& colour, engine::Transform* parent) {
  rEri::kit::Template t(colour + "Particle", parent);
  t.Add<engine::ParticleSystem>();
  t.Add<engine::ParticleTarget>();
  return t.root();
}

}  // namespace

// Bottle is added first because its fields are the targets that each Lantern call writes through.
// The type numbers passed here are what LanternButton later hands to UseBottle, so they must keep
// to the 1 to 4 colour order.
void BuildLanterns(PuzzleScene&, engine::GameObject* root, MnPrefab& prefabs) {
  engine::GameObject* bar = SceneChild("Lanterns", root, {0, kBarY, 0});
  auto* bottle = bar->AddComponent<Bottle>();
  Bottle& b = *bottle;
  Lantern("Red", 1, kFirstX, bar,
          {b.bottleRed, b.redAnim, b.redWater, b.redEffect, b.ParticleRed, b.RedDrainExplosion});
  Lantern("Blue", 2, kFirstX + kSpacing, bar,
          {b.bottleBlue, b.blueAnim, b.blueWater, b.blueEffect, b.ParticleBlue, b.BlueDrainExplosion});
  Lantern("Green", 3, kFirstX + 2 * kSpacing, bar,
          {b.bottleGreen, b.greenAnim, b.greenWater, b.greenEffect, b.ParticleGreen, b.GreenDrainExplosion});
  Lantern("Yellow", 4, kFirstX + 3 * kSpacing, bar,
          {b.bottleYellow, b.yellowAnim, b.yellowWater, b.yellowEffect, b.ParticleYellow, b.YellowDrainExplosion});
  b.lastEffect = Hidden("LastEffect", bar);

  // The particle templates get a parent of their own beside the bar, and their roots go into the
  // prefab registry the caller passes in.
  engine::Transform* templates = SceneChild("LanternParticles", root)->transform();
  prefabs.RedParticle = FillParticle("Red", templates);
  prefabs.BlueParticle = FillParticle("Blue", templates);
  prefabs.YellowParticle = FillParticle("Yellow", templates);
  prefabs.GreenParticle = FillParticle("Green", templates);
}
