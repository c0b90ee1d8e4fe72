/*
 * Builds in code the template objects for bubbles, their overlays and the effects, and files them
 * in the fields of MnPrefab and Effect. Two helpers cover the plain cases: Body gives a sprite and
 * an animator with the shared body states, Mark gives a sprite alone. Parts that need a child, an
 * extra component or states of their own are put together in blocks. Several fields are lists read
 * by position, so the order in which they are filled is part of the result.
 */
#include "game/scene/bubble_templates.h"

#include "game/scene/ui_art.h"

#include <string>
#include <vector>

#include "engine/platform/animation.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/renderer.h"
#include "engine/platform/texture.h"
#include "game/bubble/bubble.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/effect/bird_fly.h"
#include "game/controller/effect.h"
#include "game/controller/mn_prefab.h"
#include "game/controller/moving_queue.h"
#include "game/kid/kid.h"
#include "runtime/kit/kit.h"

namespace {

using rEri::kit::Template;

// The states the pop, drop and rescue sequences play on a body.
const std::vector<std::string> kBodyStates = {"Touched", "Break", "Burst", "LockBreak", "IceBreak", "DeathExplose"};

engine::Ref<engine::Sprite> MakeSprite(const std::string& name) { return NamedSprite(name); }

// Callers pass null for `on` to mean the template's root, and a child such as Puff to mean that
// child. An empty sprite still leaves a renderer behind, just with no sprite set.
engine::SpriteRenderer* AddRenderer(const Template& t, engine::GameObject* on, const engine::Ref<engine::Sprite>& sprite) {
  auto* r = t.Add<engine::SpriteRenderer>(on);
  if (r && sprite) r->sprite(sprite);
  return r;
}

// A shown part: a sprite renderer and an animator with the body states.
engine::GameObject* Body(const std::string& name, engine::Transform* parent, const engine::Ref<engine::Sprite>& sprite = {}) {
  Template t(name, parent);
  // Without a sprite argument the part's name picks the sprite: "Fire" gets "Fire". The colour
  // bodies need the argument, because "BubbleBlue" uses the sprite "bubble_Blue".
  AddRenderer(t, nullptr, sprite ? sprite : MakeSprite(name));
  t.Add<engine::Animator>()->states = kBodyStates;
  return t.root();
}

// A sign or mark shown beside a body.
engine::GameObject* Mark(const std::string& name, engine::Transform* parent) {
  Template t(name, parent);
  // No animator is added, so the body states cannot be played on a mark; use Body for a part that
  // has to break or burst.
  AddRenderer(t, nullptr, MakeSprite(name));
  return t.root();
}

}  // namespace

// The bare bubble gets a mover and a collider but no renderer; the coloured bodies are separate
// templates made by BuildBubbleRegistry.
engine::GameObject* BuildBubbleTemplate(engine::Transform* parent) {
  rEri::kit::BuildScope build;
  Template t("Bubble", parent);
  auto* bubble = t.Add<Bubble>();
  auto* mover = t.Add<MovingQueue>();
  auto* collider = t.Add<engine::CircleCollider2D>();
  // Taken from Bubble's own constant, so the collider and the code that uses the constant stay in
  // step.
  collider->radius(Bubble::BUBBLE_COLLIDE_RADIUS);
  bubble->movingQueue = mover;
  // Only a popped bubble whose kill ID is 0 thaws its iced neighbours; every board bubble should.
  bubble->KillID = 0;
  return t.root();
}

void BuildBubbleRegistry(MnPrefab& registry, engine::Transform* parent) {
  rEri::kit::BuildScope build;
  // The order sets the index, Blue 0 to Pink 5. Moving a name changes the colour behind each index
  // after it.
  static const char* const kColours[] = {"Blue", "Red", "Yellow", "Green", "Purple", "Pink"};
  // Cleared so that a second call refills the lists instead of doubling them to twelve entries.
  registry.NormalBubblePrefabs.clear();
  registry.bubbleSprites.clear();
  for (const char* colour : kColours) {
    engine::Ref<engine::Sprite> sprite = MakeSprite(std::string("bubble_") + colour);
    // Sprite and body are appended in the same pass, so one index gives the same colour in both
    // lists.
    registry.bubbleSprites.push_back(sprite);
    registry.NormalBubblePrefabs.push_back(Body(std::string("Bubble") + colour, parent, sprite));
  }

  {
    Template q("Question", parent);
    AddRenderer(q, nullptr, MakeSprite("Question"));
    // Has the single state "Fade" and none of the body states.
    q.Add<engine::Animator>()->states = {"Fade"};
    registry.Question = q.root();
  }
  {
    Template kid("Kid", parent);
    AddRenderer(kid, nullptr, MakeSprite("Kid"));
    kid.Add<engine::Animator>()->states = {"Idle", "Saved"};
    // The bubble shell around the kid, hidden once the kid is freed.
    kid.Add<Kid>()->child = kid.Child("Shell");
    registry.KidPrefab = kid.root();
  }
  // Field and object names differ here: DogPrefab holds the "MinusTwo" mark and PlusPrefab the
  // "PlusTwo" one.
  registry.DogPrefab = Mark("MinusTwo", parent);
  registry.PlusPrefab = Mark("PlusTwo", parent);
  registry.LanternFill = Mark("LanternFill", parent);
  // A body, unlike the still LanternFill mark, so it can play the body states.
  registry.LanternDrain = Body("LanternDrain", parent);

  registry.firePrefab = Body("Fire", parent);
  registry.waterPrefab = Body("Water", parent);
  registry.leafPrefab = Body("Leaf", parent);
  registry.sunPrefab = Body("Sun", parent);
  registry.rainbowPrefab = Body("Rainbow", parent);

  registry.chain16Prefab = Body("Chain16", parent);
  registry.chain35Prefab = Body("Chain35", parent);
  registry.chain38Prefab = Body("Chain38", parent);
  registry.lock19Prefab = Body("Lock19", parent);
  registry.lock44Prefab = Body("Lock44", parent);
  registry.lock47Prefab = Body("Lock47", parent);

  // The round bumper bounces by its kind alone; the bar bumpers tell a side hit from a face hit
  // by whether a small circle at the shot overlaps their thin box.
  registry.BumperPrefabs.clear();
  {
    engine::GameObject* round = Body("Bumper22", parent);
    round->AddComponent<engine::CircleCollider2D>()->radius(0.3f);
    // First in the list: Bumper22 is index 0, then the loop adds Bumper23 at 1 and Bumper41 at 2.
    registry.BumperPrefabs.push_back(round);
    for (const char* name : {"Bumper23", "Bumper41"}) {
      engine::GameObject* bar = Body(name, parent);
      // The box reaches 0.3 from its centre along the bar, as far as the round bumper's radius,
      // but only 0.05 across it. That thinness is what separates a side hit from a face hit.
      bar->AddComponent<engine::BoxCollider2D>()->size({0.6f, 0.1f});
      registry.BumperPrefabs.push_back(bar);
    }
  }

  {
    Template smoke("Smoke", parent);
    AddRenderer(smoke, nullptr, MakeSprite("Smoke"));
    smoke.Add<engine::Animator>()->states = kBodyStates;
    // The skeleton animation sits on a child, apart from the sprite and animator on the root.
    smoke.Add<engine::SkeletonAnimation>(smoke.Child("Cover"))->animations = {"smoke_bubble_fade_out", "smoke_bubble2", "smoke_bubble"};
    registry.smokePrefab = smoke.root();
  }
  {
    Template cannon("Cannon", parent);
    AddRenderer(cannon, nullptr, MakeSprite("Cannon"));
    cannon.Add<engine::Animator>()->states = kBodyStates;
    cannon.Add<CannonBubbleManager>();
    registry.cannonPrefab = cannon.root();
  }

  registry.icePrefab = Body("Ice", parent);
  registry.metalPrefab = Body("Metal", parent);
  registry.spikePrefab = Body("Spike", parent);
  // Four empty slots fix the positions: Death goes to 2 and Cloud to 3, while 0 and 1 stay null
  // here. Code that indexes this list has to allow for an empty entry.
  registry.SpecialPrefabs.assign(4, {});
  registry.SpecialPrefabs[2] = Body("Death", parent);
  {
    Template cloud("Cloud", parent);
    AddRenderer(cloud, nullptr, MakeSprite("Cloud"));
    cloud.Add<engine::Animator>()->states = kBodyStates;
    engine::GameObject* puff = cloud.Child("Puff");
    AddRenderer(cloud, puff, MakeSprite("CloudPuff"));
    // The puff has an animator of its own, so it can play a body state separately from the cloud
    // around it.
    cloud.Add<engine::Animator>(puff)->states = kBodyStates;
    registry.SpecialPrefabs[3] = cloud.root();
  }
  registry.giftPrefab = Body("Gift", parent);
  registry.giftExplosion = Body("GiftExplosion", parent);
  registry.face = Mark("Face", parent);
  registry.face->AddComponent<MovingQueue>();  // the freed kid's face flies to the goal icon
  registry.dragonEgg = Body("DragonEgg", parent);
  registry.dragonEffect = Body("DragonEffect", parent);
  registry.scoredTextPrefab = Mark("ScoredText", parent);
  registry.CloudExplosion = Body("CloudExplosion", parent);
}

void BuildEffectTemplates(Effect& effects, engine::Transform* parent) {
  rEri::kit::BuildScope build;
  {
    Template fx("Effect", parent);
    AddRenderer(fx, nullptr, MakeSprite("Effect"));
    // One object carries the states of several effects, and the state name chooses which is shown.
    fx.Add<engine::Animator>()->states = {"FireActive", "EarthActive", "SunExplore", "WaterActive", "WaterExplore"};
    effects.effect = fx.root();
  }
  // Emptied before the refill for the same reason as the colour lists: a repeated build must not
  // add the leaves twice.
  effects.LeafPrefabs.clear();
  for (const char* name : {"Tree1Green", "Tree3Green", "Tree11Green", "Tree3Red"}) effects.LeafPrefabs.push_back(Mark(name, parent));
  effects.DragonBurst = Mark("DragonBurst", parent);
  effects.CombineFirstEffect = Mark("CombineFirstEffect", parent);
  // Returns a Ref so that the result fits the single fields as well as the birds list. The
  // animator is added without any states set here.
  auto bird = [&](const char* name) {
    Template b(name, parent);
    AddRenderer(b, nullptr, MakeSprite(name));
    b.Add<engine::Animator>();
    return engine::Ref<engine::GameObject>(b.root());
  };
  effects.Bird2 = bird("Bird2");
  effects.Bird2->AddComponent<BirdFly>();  // the flight of all four
  effects.bird3 = bird("Bird3");
  // Assigning the whole list replaces its old entries, so no clear is needed.
  effects.birds = {bird("Bird4"), bird("Bird5")};
}
