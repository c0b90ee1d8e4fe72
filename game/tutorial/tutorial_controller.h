#pragma once
// The in-level tutorial: shows the hints of the tutorial list at moments of play (a picture panel
// with a cat figure, or a help text, either with arrows), gives a booster once per installation,
// fills lanterns, and holds back input until the player has done what the hint asks.
//
// Each shown hint is its own entry: its lock, its waits, its arrows and the panel it shows belong
// to it, so hiding one hint never takes away or cuts short another.
#include <string>
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "game/level/map_data.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

class ProgressSave;

class TutorialController : public rEri::SingletonM<TutorialController> {
 public:
  const char* TypeName() const override { return "TutorialController"; }

  // The moments of play a hint can appear at, as TutorialController::afterReadyGo and so on.
  using enum ::TutorialAppear;

  static inline bool isWaitingClick = false;
  static inline bool isWaitingSwap = false;
  static inline bool isWaitingCoin = false;
  // Lanterns the current hint still wants used.
  static inline int FillLantern = 0;

  // How long a hint holds back input, and how long the plain hints stay after that.
  static constexpr float kLockSeconds = 0.8f;
  static constexpr float kHintSeconds = 5.0f;
  static constexpr float kCatDelay = 0.3f;

  // ---- scene data ----
  engine::Ref<engine::GameObject> objTutorial;  // the picture panel
  engine::Ref<engine::Text> textTutorial;
  engine::Ref<engine::Image> imageTutorial;
  engine::Ref<engine::GameObject> objHelp;  // the help text
  engine::Ref<engine::Text> textHelp;
  // The arrow template: the first child of the arrow layer; every other child is a shown arrow.
  engine::Ref<engine::GameObject> objArrow;
  std::vector<engine::Ref<engine::Sprite>> TutorialIcon;
  // The scene's progress: a free booster is written with its mark.
  engine::Ref<ProgressSave> progress;

  // ---- state ----
  // Some hint is shown and its dismissal has not begun.
  bool isShowingHelp = false;
  TutorialItem ItemShowing;  // the last hint shown
  std::vector<TutorialItem>* list = nullptr;
  // Where the next arrow goes instead of its own place; zero means none.
  engine::Vector3 arrowPos{0, 0, 0};

  // Shows the hints of `level` for the moment `appear`. The waits are cleared on every call,
  // also when no instance exists.
  static void ShowTutorial(int level, TutorialAppear appear);
  // The world and level-in-world the tutorial list addresses level `level` by.
  static int WorldOf(int level);
  static int LevelInWorld(int level);

  // Points the next arrow at `button` and tells whether its free booster is still due, marking it
  // given ("Promotion-<button name>" in the key-value store).
  bool CheckFreeUse(const engine::GameObject& button);
  void setFillLantern(const TutorialItem& item);

  // Hints shown and not yet hidden (tests and the scene's own checks).
  std::size_t ShownCount() const { return shown_.size(); }
  // Arrow copies under the arrow layer.
  std::size_t ArrowCount() const;

 protected:
  void Awaked() override;

 private:
  struct Shown {
    int id = 0;
    TutorialItem item;
    bool visible = false;     // a panel or help text was shown for it
    bool dismissing = false;  // its dismissal wait has begun
    std::vector<engine::Ref<engine::GameObject>> arrows;
    std::vector<engine::Coroutine> routines;
  };

  void Show(int level, TutorialAppear appear);
  void ShowOne(const TutorialItem& entry, TutorialAppear appear);
  void GiveFreeBooster(const std::string& sui);
  std::vector<engine::Ref<engine::GameObject>> CreateTutorialArrow(const TutorialItem& item);
  void MarkLanternShown();
  Shown* Find(int id);
  void RefreshShowing();

  void HideTutorial(int id);
  void Hide(int id);
  engine::Routine LockGamePlay(int id);
  engine::Routine ShowCat();
  engine::Routine WaitToFinishTime(int id);
  // Hides hint `id` once `waiting` reads false (tested at once, then every frame).
  engine::Routine WaitWhile(int id, bool (*waiting)());

  // The input lock: isShooting is held while any hint's lock runs, and given back at the last
  // lock's end only when a lock set it.
  void HoldLock();
  void ReleaseLock();
  struct LockHold;

  std::vector<Shown> shown_;
  int nextId_ = 0;
  int tutorialOwner_ = 0;  // the hint shown on the picture panel, 0 none
  int helpOwner_ = 0;      // the hint shown on the help text
  int clickOwner_ = 0;     // the hint whose click wait is set
  int locks_ = 0;
  bool lockSetShooting_ = false;
};
