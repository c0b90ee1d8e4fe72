/*
 * Runs the tutorial hints from the moment they appear until they are taken down. ShowTutorial
 * clears the shared wait flags and picks the list entries for a level and moment; ShowOne puts
 * each on the panel or the help card, or fills lanterns, and records it in shown_. LockGamePlay
 * then holds back input for a while, HideTutorial starts the wait that the hint's dismissal method
 * asks for, and Hide removes the hint. Routines carry a hint's id and look it up after each wait,
 * because shown_ can change in between.
 */
#include "game/tutorial/tutorial_controller.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/texture.h"
#include "engine/platform/ui.h"
#include "game/booster/booster_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/level/global_data.h"
#include "game/map/progress_save.h"

namespace {

using NodeIntRef = engine::Ref<rEri::yNode::NodeObject::NodeInt> MnProject::*;

using ButtonRef = engine::Ref<engine::GameObject> BoosterManager::*;

// The free boosters by the hint's `sui`: the booster bar's button and the count it adds to.
struct FreeBooster {
  const char* sui;
  ButtonRef button;
  NodeIntRef count;
};
// The rows hold pointers to members, so the table can be constant while the manager instances are
// looked up only when a booster is given.
const std::array<FreeBooster, 7> kFreeBoosters{{
    {"RainbowBubble", &BoosterManager::rainBow, &MnProject::itemRainbow},
    {"PrecisionReticle", &BoosterManager::superAim, &MnProject::itemSuperAim},
    {"BubbleQueue", &BoosterManager::superSwap, &MnProject::itemSuperSwap},
    {"DragonBubble", &BoosterManager::dragonBubble, &MnProject::itemDragonEgg},
    {"AntiVillain", &BoosterManager::antiVillain, &MnProject::itemAntiVillain},
    {"AntiDeath", &BoosterManager::antiDeath, &MnProject::itemAntiDeath},
    {"AntiLanternDrain", &BoosterManager::antiLaternDrain, &MnProject::itemAntiDrain},
}};

// Degrees about the z axis for a template that points up, since up needs no turn.
float ArrowAngle(Direction d) {
  switch (d) {
    case Direction::up: return 0;
    case Direction::down: return 180;
    case Direction::left: return 90;
    case Direction::right: return 270;
  }
  return -1;
}

// Gives 0 when there is no project or no selected-level node.
int SelectedLevel() {
  const MnProject* p = MnProject::ins.get();
  return p && p->selectedLevel ? p->selectedLevel->Value() : 0;
}

}  // namespace

// Holds the input lock for one lock routine; gives it back when the routine ends or is stopped.
struct TutorialController::LockHold {
  engine::Ref<TutorialController> owner;
  explicit LockHold(TutorialController* c) : owner(c) { c->HoldLock(); }
  // Resetting the owner makes a second call do nothing, so an early release followed by the
  // destructor lowers the lock count once.
  void Release() {
    if (TutorialController* c = owner.get()) c->ReleaseLock();
    owner.reset();
  }
  ~LockHold() { Release(); }
  LockHold(const LockHold&) = delete;
  LockHold& operator=(const LockHold&) = delete;
};

// A world has ten levels counted from 1: level 10 is world 1, level 10, while level 11 is world 2,
// level 1.
int TutorialController::WorldOf(int level) { return level / 10 + (level % 10 != 0 ? 1 : 0); }
int TutorialController::LevelInWorld(int level) { return level % 10 == 0 ? 10 : level % 10; }

void TutorialController::Awaked() {
  // Child 0 is the cat, which stays hidden until ShowCat runs for a picture hint.
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
  list = &GlobalData::lstTutorial;
}

void TutorialController::ShowTutorial(int level, TutorialAppear appear) {
  // Clearing these also ends the waits of hints still up from an earlier call, unless a hint of
  // this call sets the same flag again.
  isWaitingCoin = false;
  isWaitingClick = false;
  isWaitingSwap = false;
  FillLantern = 0;
  if (TutorialController* c = ins.get()) c->Show(level, appear);
}

void TutorialController::Show(int level, TutorialAppear appear) {
  // Without an owner, hiding an older hint can no longer clear a click wait that a new hint is
  // about to set.
  clickOwner_ = 0;
  if (!list) return;
  const int world = WorldOf(level);
  const int inWorld = LevelInWorld(level);
  // A copy: a hint's booster or lantern call must not see the list change under it.
  const std::vector<TutorialItem> entries = *list;
  for (const TutorialItem& entry : entries) {
    if (entry.world != world || entry.level != inWorld || entry.tutorialAppear != appear) continue;
    ShowOne(entry, appear);
  }
}

void TutorialController::ShowOne(const TutorialItem& entry, TutorialAppear appear) {
  ItemShowing = entry;
  // Comes before the arrows are made, because CheckFreeUse leaves the booster button's position in
  // arrowPos for CreateTutorialArrow.
  GiveFreeBooster(entry.sui);
  Shown hint;
  hint.id = ++nextId_;
  hint.item = entry;
  switch (entry.dismissMethod) {
    case DismissMethod::afterClick:
    case DismissMethod::eitherFiveSecondOrClick:
      isWaitingClick = true;
      // The flag is shared, so the latest click hint owns it and hiding an earlier one leaves it
      // set.
      clickOwner_ = hint.id;
      break;
    case DismissMethod::swapClick: isWaitingSwap = true; break;
    case DismissMethod::laternToFill: setFillLantern(entry); break;
    case DismissMethod::buySomething: isWaitingCoin = true; break;
    default: break;
  }
  if (!entry.useArtPrefab.empty()) {
    if (engine::Image* image = imageTutorial.get()) {
      // Cleared first, so a name that matches no icon shows no picture instead of the previous
      // hint's.
      image->sprite.reset();
      for (const auto& icon : TutorialIcon) {
        if (icon && icon->name() == entry.useArtPrefab) {
          image->sprite = icon;
          break;
        }
      }
    }
    if (engine::Text* text = textTutorial.get()) text->text = entry.text;
    if (engine::GameObject* panel = objTutorial.get()) panel->SetActive(true);
    // The panel is shared too: the last hint to take it becomes its owner, and Hide closes it only
    // for that owner.
    tutorialOwner_ = hint.id;
    hint.visible = true;
    hint.routines.push_back(StartCoroutine(ShowCat()));
    hint.arrows = CreateTutorialArrow(entry);
    if (appear == laternIsFull) MarkLanternShown();
  } else if (appear == laternFill) {
    if (GameplayController* c = GameplayController::ins.get()) {
      if (entry.fillHorz) c->UpdateBottleStatus(0, true);
      if (entry.fillBomb) c->UpdateBottleStatus(1, true);
      if (entry.fillFirework) c->UpdateBottleStatus(2, true);
      if (entry.fillSnake) c->UpdateBottleStatus(3, true);
    }
  } else {
    if (engine::GameObject* help = objHelp.get()) {
      help->SetActive(true);
      // The entry gives only x and y; the depth is kept from the help text, or from the card when
      // there is no text.
      const float z = textHelp ? textHelp->transform()->position().z : help->transform()->position().z;
      help->transform()->position({entry.xloc, entry.yloc, z});
    }
    if (engine::Text* text = textHelp.get()) text->text = entry.text;
    helpOwner_ = hint.id;
    hint.visible = true;
    hint.arrows = CreateTutorialArrow(entry);
    if (appear == laternIsFull) MarkLanternShown();
  }
  if (hint.visible) isShowingHelp = true;
  // Copied out because hint is moved from on the next line. The entry must be in shown_ before the
  // lock starts, since LockGamePlay finds it by this id.
  const int id = hint.id;
  shown_.push_back(std::move(hint));
  engine::Coroutine lock = StartCoroutine(LockGamePlay(id));
  if (Shown* s = Find(id)) s->routines.push_back(lock);
}

void TutorialController::GiveFreeBooster(const std::string& sui) {
  if (sui.empty()) return;
  const auto row = std::find_if(kFreeBoosters.begin(), kFreeBoosters.end(),
                                [&](const FreeBooster& b) { return sui == b.sui; });
  if (row == kFreeBoosters.end()) return;
  const BoosterManager* bar = BoosterManager::ins.get();
  const engine::GameObject* button = bar ? (bar->*(row->button)).get() : nullptr;
  // Checked before CheckFreeUse, which sets the given mark, so an absent button does not use up
  // the booster.
  if (!button) {
    engine::Debug::LogWarning("TutorialController:CheckFreeUse:NoButton:" + sui, this);
    return;
  }
  if (!CheckFreeUse(*button)) return;
  MnProject* project = MnProject::ins.get();
  if (project && project->*(row->count)) (project->*(row->count))->ValueAdd(1);
  // The mark alone on disk would lose the booster if the program ended before the next save of
  // the progress; the count goes first, so a crash between the two can only give it again.
  if (ProgressSave* save = progress.get()) save->Save();
  engine::PlayerPrefs::Save();
}

bool TutorialController::CheckFreeUse(const engine::GameObject& button) {
  // Set before the mark is read, so the arrow points at the button even when its booster was given
  // earlier.
  arrowPos = button.transform()->position();
  // The mark is tied to the button's object name: renaming the button makes its booster due again.
  const std::string key = "Promotion-" + button.name();
  if (engine::PlayerPrefs::GetInt(key, 0) == 1) return false;
  engine::PlayerPrefs::SetInt(key, 1);
  return true;
}

void TutorialController::setFillLantern(const TutorialItem& item) {
  // Counts add up over the hints of one call: an entry with fillBomb and fillHorz adds 2, and the
  // laternToFill wait lasts while the sum is above 0.
  FillLantern += (item.fillBomb ? 1 : 0) + (item.fillFirework ? 1 : 0) + (item.fillHorz ? 1 : 0) +
                 (item.fillSnake ? 1 : 0);
}

std::vector<engine::Ref<engine::GameObject>> TutorialController::CreateTutorialArrow(const TutorialItem& item) {
  std::vector<engine::Ref<engine::GameObject>> made;
  const engine::GameObject* arrow = objArrow.get();
  if (item.tutorialArrows.empty()) return made;
  if (!arrow) {
    engine::Debug::LogWarning("TutorialController:CreateTutorialArrow:NoArrowTemplate", this);
    return made;
  }
  engine::Transform* layer = arrow->transform()->parent();
  for (const TutorialArrowItem& a : item.tutorialArrows) {
    engine::Vector3 p{a.xloc, a.yloc - 0.4f, 0};
    // The button's position replaces the place of one arrow only and is then cleared. An arrow
    // with yloc 1 normally lands at y = 0.6; with a button at y = -4 it lands at -3.5, and the
    // arrows after it use their own places.
    if (arrowPos != engine::Vector3{0, 0, 0}) {
      p = {arrowPos.x, arrowPos.y + 0.5f, arrowPos.z};
      arrowPos = {0, 0, 0};
    }
    engine::GameObject* copy = engine::Instantiate(arrow, p, engine::Quaternion::identity);
    if (!copy) continue;
    copy->transform()->localRotation(engine::Quaternion::Euler(0, 0, ArrowAngle(a.direction)));
    copy->transform()->SetParent(layer, true);
    // Set after SetParent, because a local scale is measured against the new parent.
    copy->transform()->localScale({1, 1, 1});
    copy->SetActive(true);
    made.emplace_back(copy);
  }
  return made;
}

void TutorialController::MarkLanternShown() {
  Bottle::isShowed = true;
  Bottle::lastLevel = SelectedLevel();
}

// The pointer holds only until shown_ next grows or shrinks, so look the hint up again after
// starting a routine or hiding anything.
TutorialController::Shown* TutorialController::Find(int id) {
  for (Shown& s : shown_)
    if (s.id == id) return &s;
  return nullptr;
}

std::size_t TutorialController::ArrowCount() const {
  const engine::GameObject* arrow = objArrow.get();
  if (!arrow || !arrow->transform()->parent()) return 0;
  const int n = arrow->transform()->parent()->childCount();
  // One child is the template itself, so a layer with four children has three shown arrows.
  return n > 0 ? static_cast<std::size_t>(n - 1) : 0;
}

void TutorialController::RefreshShowing() {
  // Lantern fills never count here, as nothing was made visible for them.
  isShowingHelp = std::any_of(shown_.begin(), shown_.end(), [](const Shown& s) { return s.visible && !s.dismissing; });
}

void TutorialController::HideTutorial(int id) {
  Shown* s = Find(id);
  if (!s) return;
  // Marked before the wait starts, so isShowingHelp can turn false while the hint is still on
  // screen.
  s->dismissing = true;
  RefreshShowing();
  // Copied because s may no longer be valid once a started wait has hidden the hint.
  const DismissMethod method = s->item.dismissMethod;
  // A wait can hide the hint in its first step, so the entry is looked up again after each start.
  const auto start = [this, id](engine::Routine r) {
    engine::Coroutine c = StartCoroutine(std::move(r));
    if (Shown* again = Find(id)) again->routines.push_back(c);
  };
  const auto clickWait = [] { return isWaitingClick; };
  switch (method) {
    case DismissMethod::afterFiveSecond: start(WaitToFinishTime(id)); break;
    case DismissMethod::afterClick: start(WaitWhile(id, clickWait)); break;
    case DismissMethod::eitherFiveSecondOrClick:
      // Both waits run side by side, and the first to end calls Hide, which stops the other. The
      // second is started only if the first has not already hidden the hint.
      start(WaitToFinishTime(id));
      if (Find(id)) start(WaitWhile(id, clickWait));
      break;
    case DismissMethod::swapClick: start(WaitWhile(id, [] { return isWaitingSwap; })); break;
    case DismissMethod::laternToFill: start(WaitWhile(id, [] { return FillLantern > 0; })); break;
    case DismissMethod::buySomething: start(WaitWhile(id, [] { return isWaitingCoin; })); break;
    default: break;
  }
}

void TutorialController::Hide(int id) {
  const auto it = std::find_if(shown_.begin(), shown_.end(), [id](const Shown& s) { return s.id == id; });
  if (it == shown_.end()) return;
  // Taken out of the list before anything else, so a second Hide for the same id finds nothing and
  // returns.
  Shown hint = std::move(*it);
  shown_.erase(it);
  if (tutorialOwner_ == id) {
    if (engine::GameObject* panel = objTutorial.get()) panel->SetActive(false);
    tutorialOwner_ = 0;
  }
  if (helpOwner_ == id) {
    if (engine::GameObject* help = objHelp.get()) help->SetActive(false);
    helpOwner_ = 0;
  }
  for (auto& arrow : hint.arrows)
    if (engine::GameObject* a = arrow.get()) engine::Destroy(a);
  if (clickOwner_ == id) {
    isWaitingClick = false;
    clickOwner_ = 0;
  }
  RefreshShowing();
  // Kept for last, because the routine being stopped can be the very wait that called Hide.
  for (const engine::Coroutine& r : hint.routines) StopCoroutine(r);
}

void TutorialController::HoldLock() {
  ++locks_;
  GameplayController* c = GameplayController::ins.get();
  // If isShooting was already set by something else, it is left alone here and is not cleared at
  // the end either.
  if (c && !c->isShooting) {
    c->isShooting = true;
    lockSetShooting_ = true;
  }
}

void TutorialController::ReleaseLock() {
  // Two overlapping hints raise locks_ to 2: the first release leaves 1 and returns, the second
  // reaches 0 and clears isShooting.
  if (locks_ > 0) --locks_;
  if (locks_ > 0 || !lockSetShooting_) return;
  lockSetShooting_ = false;
  if (GameplayController* c = GameplayController::ins.get()) c->isShooting = false;
}

engine::Routine TutorialController::LockGamePlay(int id) {
  LockHold hold(this);
  co_await engine::WaitForSeconds{kLockSeconds};
  // Released by hand so that input is back before the dismissal wait starts, not only when this
  // routine ends.
  hold.Release();
  const Shown* s = Find(id);
  if (s && s->visible && !s->dismissing) HideTutorial(id);
  // A hint that showed nothing (a lantern fill) ends with its lock.
  if (s = Find(id); s && !s->visible) {
    shown_.erase(std::find_if(shown_.begin(), shown_.end(), [id](const Shown& h) { return h.id == id; }));
  }
}

engine::Routine TutorialController::ShowCat() {
  // The 0.3 seconds end within the 0.8 second lock, so the cat is up before the hint's dismissal
  // can begin.
  co_await engine::WaitForSeconds{kCatDelay};
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
}

engine::Routine TutorialController::WaitToFinishTime(int id) {
  // Counted from the end of the lock, so such a hint is up for about 0.8 + 5 = 5.8 seconds.
  co_await engine::WaitForSeconds{kHintSeconds};
  Hide(id);
}

engine::Routine TutorialController::WaitWhile(int id, bool (*waiting)()) {
  while (waiting()) co_await engine::NextFrame();
  Hide(id);
}
