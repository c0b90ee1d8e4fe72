/*
 * Runs the spending, draining and filling of the lanterns as timed coroutines over the fill
 * amounts of their water images. A tap enters at UseBottle, which records the lantern's bit in
 * EffectID and starts UseBottleInside; that coroutine and DrainLantern both pass their water to
 * Empty, whose Reset lowers it step by step. Charge moves a counter that Reset watches, so a
 * refill wins over an emptying under way. Arrays picked by colour run blue, red, yellow, green, so
 * UseBottle first translates the button number through kButtons.
 */
#include "game/lantern/bottle.h"

#include <string>

#include "engine/platform/particles.h"
#include "game/booster/booster_manager.h"
#include "game/bubble/bubble.h"
#include "game/controller/configurations.h"
#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_prefab.h"
#include "game/controller/mn_project.h"
#include "game/controller/mn_sfx.h"
#include "game/lantern/cart_controller.h"
#include "game/tutorial/tutorial_controller.h"

namespace {

// Colour indexes in the bar's order of work: red, yellow, green, blue.
constexpr int kOrder[] = {1, 2, 3, 0};
// Prefixes of the clip names, by colour index: 1 with "Deactive" gives "RedDeactive", so the
// spelling must match the clips.
const char* const kNames[] = {"Blue", "Red", "Yellow", "Green"};

// What a lantern button (1 red, 2 blue, 3 green, 4 yellow) stands for.
struct Button {
  int colour;  // colour index
  int part;    // element kind given to the loaded bubble
  int bit;     // its bit in EffectID
  Configurations::BoosterItem item;
  int cost;
};
// Row `type` - 1 serves button `type`: button 4 reads colour index 2, part 8 and bit 8. The bits
// are distinct powers of two, so red and green spent on one shot give EffectID 1 + 4 = 5.
constexpr Button kButtons[] = {
    {1, 5, 1, Configurations::BoosterItem::LANDTERNFILL_RED, CoinManager::COST_RED_LANTERN},
    {0, 6, 2, Configurations::BoosterItem::LANDTERNFILL_BLUE, CoinManager::COST_BLUE_LANTERN},
    {3, 7, 4, Configurations::BoosterItem::LANDTERNFILL_GREEN, CoinManager::COST_GREEN_LANTERN},
    {2, 8, 8, Configurations::BoosterItem::LANDTERNFILL_YELLOW, CoinManager::COST_YELLOW_LANTERN},
};

// The manager's fills are listed by colour index, so blue reads horzFill and green snakeFill.
// Callers take a value above 0 to mean that the level uses the lantern; without a manager each one
// reads 0 and is skipped. The index is not checked and must be 0..3, as the entries of kOrder are.
float Increment(int colour) {
  const GameManager* m = GameManager::ins.get();
  if (!m) return 0;
  const float fills[] = {m->horzFill, m->bombFill, m->fireFill, m->snakeFill};
  return fills[colour];
}

int SelectedLevel() {
  const MnProject* p = MnProject::ins.get();
  return p && p->selectedLevel ? p->selectedLevel->Value() : 0;
}

void Show(const engine::Ref<engine::GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

void MoveTo(const engine::Ref<engine::GameObject>& obj, const engine::Ref<engine::Image>& at) {
  if (obj && at) obj->transform()->position(at->transform()->position());
}

}  // namespace

// Both are static and outlive the bar, so they are set anew here. UseBottleInside later compares
// lastLevel with the level selected by then.
void Bottle::Awaked() {
  isShowed = false;
  lastLevel = SelectedLevel();
}

engine::Image* Bottle::Water(int colour) const {
  switch (colour) {
    case 0: return blueWater.get();
    case 1: return redWater.get();
    case 2: return yellowWater.get();
    case 3: return greenWater.get();
    default: return nullptr;
  }
}

float Bottle::Fill(int colour) const {
  const engine::Image* w = Water(colour);
  return w ? w->fillAmount() : 0;
}

void Bottle::SetFill(int colour, float value) {
  if (engine::Image* w = Water(colour)) w->fillAmount(value);
}

void Bottle::Charge(int colour) {
  // SetFill tolerates a bad index, but the counter array does not.
  if (colour < 0 || colour > 3) return;
  ++charges_[static_cast<std::size_t>(colour)];
  SetFill(colour, 1);
}

std::array<float, 4> Bottle::Fills() const { return {Fill(0), Fill(1), Fill(2), Fill(3)}; }

void Bottle::SetFills(const std::array<float, 4>& values) {
  for (int colour = 0; colour < 4; ++colour) SetFill(colour, values[colour]);
}

// --- spending ------------------------------------------------------------------------------------

int Bottle::ButtonBit(int type) { return type >= 1 && type <= 4 ? kButtons[type - 1].bit : 0; }

int Bottle::ButtonColour(int type) { return type >= 1 && type <= 4 ? kButtons[type - 1].colour : -1; }

engine::GameObject* Bottle::ButtonObject(int type) const {
  const engine::Ref<engine::GameObject>* objects[] = {&bottleRed, &bottleBlue, &bottleGreen, &bottleYellow};
  return type >= 1 && type <= 4 ? objects[type - 1]->get() : nullptr;
}

bool Bottle::CheckValid(int type) const {
  const GameplayController* c = GameplayController::ins.get();
  if (c && c->State() == static_cast<int>(Configurations::State::USINGBOOSTER)) return false;
  if (type < 1 || type > 4) return false;
  // With EffectID 5, button 3 gives 5 & 4 = 4 and is refused, while button 2 gives 5 & 2 = 0 and
  // passes.
  return (EffectID & kButtons[type - 1].bit) == 0;
}

void Bottle::UseBottle(int type) {
  const MnProject* p = MnProject::ins.get();
  if (p && p->menuCount && p->menuCount->Value() > 0) return;
  GameplayController* c = GameplayController::ins.get();
  // A throw under way leaves within 0.2 s, long before a part could reach its bubble.
  if (c && (c->isShooting || c->isThrowing || c->State() == 4 || c->State() == 5)) return;
  // Sounds after the checks above, so a tap during a shot or under an open menu stays silent,
  // while a tap that leads to the buying popup is heard.
  MnSfx::LanternTap();
  if (type < 1 || type > 4) return;
  const Button& b = kButtons[type - 1];
  // The margin below 1 absorbs float rounding. CartController::BuyItem uses the same limit, so a
  // lantern that counts as full here is not sold a fill there.
  if (Fill(b.colour) < 0.999f) {
    const auto index = static_cast<std::size_t>(b.item);
    const std::string desc = p && index < p->descs.size() ? p->descs[index] : std::string();
    if (CartController* cart = CartController::ins.get()) cart->ShowBuyBoosterPopup(b.item, b.cost, desc);
    return;
  }
  if (!CheckValid(type)) return;
  // With the launcher empty (the last shot gone) the part would have no bubble and be lost.
  if (c && !c->_loadedBubble) return;
  const engine::Ref<engine::GameObject> lanterns[] = {bottleBlue, bottleRed, bottleYellow, bottleGreen};
  const engine::Ref<engine::GameObject> glows[] = {blueEffect, redEffect, yellowEffect, greenEffect};
  const engine::Ref<engine::Animation> anims[] = {blueAnim, redAnim, yellowAnim, greenAnim};
  const engine::Ref<engine::GameObject> particles[] = {ParticleBlue, ParticleRed, ParticleYellow, ParticleGreen};
  const engine::Ref<engine::GameObject>& glow = glows[b.colour];
  if (glow && lanterns[b.colour]) glow->transform()->position(lanterns[b.colour]->transform()->position());
  StartCoroutine(UseBottleInside(glow, b.part, anims[b.colour], {}, Water(b.colour), particles[b.colour],
                                 std::string(kNames[b.colour]) + "Deactive"));
  if (c) {
    if (const Bubble* loaded = c->_loadedBubble.get()) {
      const std::string part = loaded->ShowingPart ? loaded->ShowingPart->name() : std::string();
      BoosterManager::UpdateColor(loaded->ID, part, type);
    }
    c->State(static_cast<int>(Configurations::State::USINGLANTERN));
  }
  // Adding equals setting the bit only because CheckValid has refused a bit already set; adding
  // red twice would give 2, which is blue's bit.
  EffectID += b.bit;
}

// Counted from the tap, the water starts to fall after 0.45 s, the part reaches the loaded bubble
// after 1.75 s and the effects are hidden after 2.8 s. The swapping flag is held from start to
// end, so an early exit added between would have to clear it.
engine::Routine Bottle::UseBottleInside(engine::Ref<engine::GameObject> obj, int ID,
                                        engine::Ref<engine::Animation> anim, engine::Ref<engine::GameObject>,
                                        engine::Ref<engine::Image> water, engine::Ref<engine::GameObject> particle,
                                        std::string deactive) {
  // Looked up again after each wait, since the controller may be gone by then.
  auto controller = [] { return GameplayController::ins.get(); };
  if (GameplayController* c = controller()) c->SetBubbleSwapping(true);
  MoveTo(obj, water);
  Show(obj, true);
  co_await engine::WaitForSeconds{0.45f};

  Empty(particle, anim, water, deactive);
  co_await engine::WaitForSeconds{1.3f};

  Show(lastEffect, true);
  if (GameplayController* c = controller()) c->UpdateLoadedBubble(ID);
  co_await engine::WaitForSeconds{1.05f};

  Show(obj, false);
  Show(particle, false);
  Show(lastEffect, false);
  if (GameplayController* c = controller()) c->SetBubbleSwapping(false);
  --TutorialController::FillLantern;
  const int level = SelectedLevel();
  // The count has just dropped by one: from 1 it reaches 0 and lets the tutorial through, from 2
  // it stays at 1 and does not.
  if (lastLevel != level && !isShowed && TutorialController::FillLantern < 1) {
    co_await engine::WaitForSeconds{0.4f};
    TutorialController::ShowTutorial(level, TutorialController::laternIsFull);
  }
}

void Bottle::Empty(const engine::Ref<engine::GameObject>& shown, const engine::Ref<engine::Animation>& anim,
                   const engine::Ref<engine::Image>& water, const std::string& clip) {
  MoveTo(shown, water);
  Show(shown, true);
  if (anim) anim->Play(clip);
  // Not awaited: a full lantern needs about 50 steps of 0.02 s, roughly a second, while the caller
  // goes on with its own waits.
  StartCoroutine(Reset(water));
}

engine::Routine Bottle::Reset(engine::Ref<engine::Image> water) {
  // Finds the colour by comparing images, since only the image is passed in. An image that is none
  // of the four ends at 4 and is emptied without watching a counter.
  int colour = 0;
  while (colour < 4 && Water(colour) != water.get()) ++colour;
  // Taken before the first step. If Charge moves the count from 0 to 1 during a wait, the next
  // test fails and the new fill of 1 stays; otherwise it would sink to 0.98 and on down.
  const int charged = colour < 4 ? charges_[static_cast<std::size_t>(colour)] : 0;
  // The test for 4 comes before the counter is read, which keeps the index inside the array.
  while (water && water->fillAmount() > 0 && (colour == 4 || charges_[static_cast<std::size_t>(colour)] == charged)) {
    water->fillAmount(water->fillAmount() - 0.02f);
    co_await engine::WaitForSeconds{0.02f};
  }
}

// --- drain -----------------------------------------------------------------------------------

void Bottle::DrainLanterns() {
  Bottle* bar = ins.get();
  if (!bar) return;
  // Counts each call that finds a bar, even if no lantern is in use.
  ++bar->drainCount;
  const engine::Ref<engine::GameObject> explosions[] = {bar->BlueDrainExplosion, bar->RedDrainExplosion,
                                                         bar->YellowDrainExplosion, bar->GreenDrainExplosion};
  const engine::Ref<engine::Animation> anims[] = {bar->blueAnim, bar->redAnim, bar->yellowAnim, bar->greenAnim};
  for (int colour : kOrder) {
    if (Increment(colour) > 0)
      bar->StartCoroutine(bar->DrainLantern(explosions[colour], anims[colour], bar->Water(colour),
                                            std::string(kNames[colour]) + "Deactive"));
  }
}

engine::Routine Bottle::DrainLantern(engine::Ref<engine::GameObject> explosion, engine::Ref<engine::Animation> anim,
                                     engine::Ref<engine::Image> water, std::string deactive) {
  Empty(explosion, anim, water, deactive);
  // Leaves the explosion up somewhat longer than the roughly one second a full lantern takes to
  // empty.
  co_await engine::WaitForSeconds{1.5f};
  Show(explosion, false);
}

// --- start of a level ----------------------------------------------------------------------------

void Bottle::ShowBottles() {
  const engine::Ref<engine::GameObject> lanterns[] = {bottleBlue, bottleRed, bottleYellow, bottleGreen};
  for (int colour : kOrder) {
    // A lantern the level does not use is left as it is, not hidden, so it relies on starting
    // inactive in the scene.
    if (Increment(colour) > 0) Show(lanterns[colour], true);
  }
}

void Bottle::AppearBottles() {
  const engine::Ref<engine::Animation> anims[] = {blueAnim, redAnim, yellowAnim, greenAnim};
  for (int colour : kOrder) {
    if (Increment(colour) > 0 && anims[colour]) anims[colour]->Play(std::string(kNames[colour]) + "Appear");
  }
}

// --- fill flight ---------------------------------------------------------------------------------

engine::GameObject* Bottle::GetParticle(int ID, engine::Vector3 position) {
  const MnPrefab* prefab = MnPrefab::ins.get();
  // The index is checked before it reaches the arrays below.
  if (!prefab || ID < 0 || ID > 3) return nullptr;
  const MnPrefab::Tpl templates[] = {prefab->BlueParticle, prefab->RedParticle, prefab->YellowParticle,
                                     prefab->GreenParticle};
  const engine::Ref<engine::GameObject> lanterns[] = {bottleBlue, bottleRed, bottleYellow, bottleGreen};
  if (!templates[ID]) return nullptr;
  engine::GameObject* particle = engine::Instantiate(templates[ID].get(), position, engine::Quaternion::identity);
  if (auto* seek = particle->GetComponent<engine::ParticleTarget>())
    seek->target = lanterns[ID] ? lanterns[ID]->transform() : nullptr;
  return particle;
}

// The particle appears 0.3 s after the effect, and the lantern's status changes 1.3 s later, at
// 1.6 s, to give the particle time to fly. An index outside 0..3 ends it before anything is shown.
engine::Routine Bottle::PopLanternFill(int ID, engine::Vector3 position, engine::Ref<engine::GameObject> effect) {
  if (ID < 0 || ID > 3) co_return;
  Show(effect, true);
  if (effect) effect->transform()->position(position);
  co_await engine::WaitForSeconds{0.3f};
  engine::Ref<engine::GameObject> particle = GetParticle(ID, position);
  Show(particle, true);
  co_await engine::WaitForSeconds{1.3f};
  if (GameplayController* c = GameplayController::ins.get()) c->UpdateBottleStatus(ID, true);
  Show(effect, false);
  // Checked again because the particle may have gone during the wait; the half second lets it
  // linger after the fill.
  if (particle) engine::Destroy(particle.get(), 0.5f);
}
