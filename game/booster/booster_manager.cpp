/*
 * Handles the booster bar: a press is matched to a booster by the button's object name, tested
 * against the controller's state and the stock count, carried out, and only then paid for. Two
 * boosters hang a new part on the loaded bubble, super aim and super swap change how the launcher
 * works, and the counter-boosters act on the board. Separate entry points swap the dragon egg's
 * button with the counter-boosters, lock the whole bar and tint the board for the loaded bubble.
 * They reach the bar, controller and board through singletons and do nothing when the one they
 * need is absent.
 */
#include "game/booster/booster_manager.h"

#include <string>
#include <unordered_map>

#include "core/ext.h"
#include "engine/platform/renderer.h"
#include "engine/platform/ui.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/effect.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_prefab.h"
#include "game/controller/mn_project.h"

namespace {

using rEri::yDebug;
using NodeInt = rEri::yNode::NodeObject::NodeInt;

constexpr int kRainbow = 0, kSuperAim = 1, kSuperSwap = 2, kDragonEgg = 3, kAntiVillain = 4, kAntiDeath = 5;
// The seventh booster has no rule of its own here; its index stays named beside the others.
[[maybe_unused]] constexpr int kAntiDrain = 6;
// Controller states that refuse a press, and those that refuse a second loaded part.
constexpr int kDefeat = 4, kVictory = 5, kBoosterInUse = 100, kLanternInUse = 101;

engine::SpriteRenderer* RendererOf(engine::GameObject* part) {
  return part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void Tint(engine::GameObject* part, engine::Color32 colour) {
  if (engine::SpriteRenderer* r = RendererOf(part)) r->color(colour);
}

// Null for a missing part or one without children, so callers can pass the result straight to
// Tint, which ignores null.
engine::GameObject* LastChild(const engine::Ref<engine::GameObject>& part) {
  if (!part) return nullptr;
  engine::Transform* t = part->transform();
  const int n = t->childCount();
  engine::Transform* last = n > 0 ? t->GetChild(n - 1) : nullptr;
  return last ? last->gameObject() : nullptr;
}

// Looks at direct neighbours only, and skips links that have become null.
bool TouchesKind(const Bubble& b, int id) {
  for (const engine::Ref<Bubble>& n : b.linkedBubbles) {
    if (n && n->ID == id) return true;
  }
  return false;
}

// Without a project or a menu counter no menu counts as open, so this alone never blocks a press.
bool MenuOpen() {
  const MnProject* p = MnProject::ins.get();
  return p && p->menuCount && p->menuCount->Value() > 0;
}

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

int BoosterManager::BoosterIndex(const std::string& name) {
  // Built on the first call and kept. The position in kButtonNames is the index, so that list must
  // keep the order of the constants above: the name at position 3 runs the dragon egg's case.
  static const std::unordered_map<std::string, int> kIndex = [] {
    std::unordered_map<std::string, int> m;
    m.reserve(7);
    for (int i = 0; i < 7; ++i) m.emplace(kButtonNames[i], i);
    return m;
  }();
  const auto it = kIndex.find(name);
  return it == kIndex.end() ? -1 : it->second;
}

NodeInt* BoosterManager::Count(int index) const {
  MnProject* p = MnProject::ins.get();
  if (!p) return nullptr;
  // Same order as kButtonNames and the index constants; moving an entry would charge one booster's
  // stock for another's use.
  const engine::Ref<NodeInt>* nodes[7] = {&p->itemRainbow,     &p->itemSuperAim,  &p->itemSuperSwap, &p->itemDragonEgg,
                                          &p->itemAntiVillain, &p->itemAntiDeath, &p->itemAntiDrain};
  return index >= 0 && index < 7 ? nodes[index]->get() : nullptr;
}

// The count drops only at the very end. Each refusal before that returns early, so a press that
// had no effect costs nothing.
void BoosterManager::UseBooster(engine::GameObject* booster) {
  GameplayController* c = GameplayController::ins.get();
  if (!c || MenuOpen() || c->isShooting || c->State() == kDefeat || c->State() == kVictory) return;
  if (!booster) return;
  const int index = BoosterIndex(booster->name());
  if (index < 0) {
    yDebug::LogExceptionFormat(this, "BoosterManager:UseBooster:UnknownButton:{0}", booster->name());
    return;
  }
  NodeInt* count = Count(index);
  if (!count) {
    yDebug::LogExceptionFormat(this, "BoosterManager:UseBooster:NoCount:{0}", booster->name());
    return;
  }
  // An empty stock asks for the shop instead of running the booster.
  if (count->Value() < 1) {
    if (MnProject* p = MnProject::ins.get(); p && p->menuShop) p->menuShop->Value(true);
    return;
  }
  IBubbleBoard* board = c->bubbleBoard.get();
  switch (index) {
    case kRainbow:
    case kDragonEgg:
      // A swap's last step moves the loaded slot's parts: a part given meanwhile would be lost.
      if (c->State() == kBoosterInUse || c->State() == kLanternInUse || c->bubbleSwapping) return;
      if (!UseLoadedPart(index == kDragonEgg ? 15 : 9, index == kDragonEgg)) return;
      break;
    case kSuperAim:
      // A second press while super aim is on is refused before the count is touched.
      if (c->IsSuperAim()) return;
      c->PowerUp(2);
      c->IsSuperAim(true);
      if (Bubble* loaded = c->_loadedBubble.get(); loaded && loaded->ShowingPart)
        UpdateColor(loaded->ID, loaded->ShowingPart->name(), loaded->effectID);
      break;
    case kSuperSwap:
      // An active pointBubble2 means the swap is already in use, so it is not charged again.
      if (pointBubble2 && pointBubble2->activeSelf()) return;
      UseSuperSwap();
      break;
    default:
      // The counter-boosters work in any state the press guard lets through.
      if (board) board->ResetBadBubbles(index == kAntiVillain ? 1 : 0, index == kAntiVillain ? 14 : (index == kAntiDeath ? 13 : 64));
      // Turned off after one use; a later SetInteractable(true) turns it on again.
      SetInteractableButton(booster, false);
      break;
  }
  count->ValueAdd(-1);
  if (index == kSuperSwap) isBubbleQueue = true;
}

// Each step that can fail comes before the first change to the loaded bubble. False therefore
// means the bubble is as it was, and UseBooster keeps the count.
bool BoosterManager::UseLoadedPart(int templateId, bool dragon) {
  GameplayController* c = GameplayController::ins.get();
  Bubble* loaded = c ? c->_loadedBubble.get() : nullptr;
  if (!loaded || !loaded->ShowingPart || !MnPrefab::ins) return false;
  int unused = -1;
  const engine::GameObject* tpl = MnPrefab::ins->GetBubbleWithID(templateId, unused);
  if (!tpl) {
    yDebug::LogExceptionFormat(this, "BoosterManager:UseBooster:NoTemplate:{0}", templateId);
    return false;
  }
  engine::GameObject* part = engine::Instantiate(tpl);
  if (!part) return false;
  part->transform()->position(loaded->transform()->position());
  // Parenting with the world placement kept may rewrite the local scale, so the template's scale
  // is set after it.
  part->transform()->SetParent(loaded->ShowingPart->transform(), true);
  part->transform()->localScale(tpl->transform()->localScale());
  part->SetActive(true);
  (dragon ? loaded->dragonPart : loaded->rainbowPart) = part;
  // Both values are non-zero, which makes UpdateColor treat the shot as usable everywhere. 15 is
  // also the sum that the four elements reach in Bubble::UpdateEffectID.
  loaded->effectID = dragon ? 15 : 16;
  // Only the renderer goes off. The new part is a child of this body, so deactivating the body
  // would hide the part too.
  if (engine::SpriteRenderer* r = RendererOf(loaded->ShowingPart.get())) r->enabled(false);
  if (dragon && Effect::ins) Effect::ins->CreateBird();
  c->State(kBoosterInUse);
  if (c->IsSuperAim())
    UpdateColor(loaded->ID, dragon ? loaded->ShowingPart->name() : loaded->gameObject()->name(), loaded->effectID);
  return true;
}

void BoosterManager::UseSuperSwap() {
  Show(pointBubble2, true);
  if (GameplayController* c = GameplayController::ins.get()) c->FillPostWaitingSlot();
}

void BoosterManager::SetActiveAntiBooster(int id) {
  BoosterManager* bar = ins.get();
  if (!bar) return;
  // A level with several hazards shows each of their counter-boosters in the dragon egg's place;
  // any other kind shows the dragon egg again.
  const engine::Ref<engine::GameObject>* anti = id == 13 ? &bar->antiDeath
                                                : id == 64 ? &bar->antiLaternDrain
                                                : id == 14 ? &bar->antiVillain
                                                           : nullptr;
  if (anti) {
    // Hazards add up: after 13 and then 64, both buttons show and the set holds both. A repeated
    // kind changes nothing.
    bar->activeAntiBoosters.insert(id);
    Show(bar->dragonBubble, false);
    Show(*anti, true);
  } else {
    bar->activeAntiBoosters.clear();
    for (const auto* go : {&bar->antiVillain, &bar->antiDeath, &bar->antiLaternDrain}) Show(*go, false);
    Show(bar->dragonBubble, true);
  }
}

void BoosterManager::SetInteractable(bool v) {
  BoosterManager* bar = ins.get();
  if (!bar) return;
  bar->interactable = v;
  // Covers hidden buttons as well, so one shown later already has the right state.
  for (const auto* go : {&bar->rainBow, &bar->superAim, &bar->superSwap, &bar->dragonBubble, &bar->antiVillain,
                         &bar->antiDeath, &bar->antiLaternDrain})
    SetInteractableButton(go->get(), v);
}

void BoosterManager::SetInteractableButton(engine::GameObject* button, bool status) {
  if (engine::Button* b = button ? button->GetComponent<engine::Button>() : nullptr) b->interactable = status;
}

// For a chain or lock this is the part laid over the body, matching what UpdateColor dims for
// those kinds; null if the body has no children.
engine::GameObject* BoosterManager::TintedPart(const Bubble& b) {
  if (Bubble::IsChainID(b.ID) || Bubble::IsLockID(b.ID)) return LastChild(b.ShowingPart);
  return b.ShowingPart.get();
}

// Walks the whole board and picks a tint per bubble. With an effect on the shot nothing is dimmed;
// without one, a bubble keeps its normal tint only if it has the loaded colour and touches another
// of that colour. With id 2, two touching 2s stay bright and a lone 2 is dimmed.
void BoosterManager::UpdateColor(int id, const std::string& partName, int effectID) {
  GameplayController* c = GameplayController::ins.get();
  std::vector<engine::Ref<Bubble>>* list = c && c->bubbleBoard ? c->bubbleBoard->GetBubbleList() : nullptr;
  if (!list) return;
  for (const engine::Ref<Bubble>& ref : *list) {
    Bubble* b = ref.get();
    if (!b) continue;
    if (effectID != 0) {
      // An element, rainbow or dragon shot can use every bubble: nothing is dimmed.
      if (b->ID != 13 && b->ID != 10 && b->ID != 11 && b->effectID == 0) Tint(b->ShowingPart.get(), kNormalTint);
      continue;
    }
    if (b->ID == id) {
      const bool pair = TouchesKind(*b, id);
      Tint(b->ShowingPart.get(), pair ? kNormalTint : kDimTint);
      if (!pair) b->IsBlured(true);
    } else if (b->effectID != 0) {
      // A bubble carrying an element keeps its present tint, unless its kind matched above.
      continue;
    } else if (b->IsChain()) {
      Tint(LastChild(b->ShowingPart), kDimTint);
      b->IsBlured(true);
    } else if (b->IsLock()) {
      engine::GameObject* lock = LastChild(b->ShowingPart);
      // A lock that holds the loaded colour and touches it can open.
      if (!(lock && lock->name() == partName && TouchesKind(*b, id))) Tint(lock, kDimTint);
      b->IsBlured(true);
    } else {
      Tint(b->ShowingPart.get(), kDimTint);
      b->IsBlured(true);
    }
  }
}

void BoosterButton::Press() {
  if (BoosterManager* bar = BoosterManager::ins.get()) bar->UseBooster(gameObject());
}

void BoosterButton::Update() {
  // Rewritten on each update, so code that changes a count need not tell the button.
  if (label && count) label->text = std::to_string(count->Value());
}
