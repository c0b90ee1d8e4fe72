#pragma once
// The game controller: one level of the puzzle game. It builds the board, runs the start phases
// and the frame step, the launcher with its queue, the touch aim, the shot and its flight hooks,
// the kill and drop lists the board fills, the shot triggers and timed bubble kinds, and the
// victory and defeat sequences. The code is split by theme: controller_start.cpp (start, frame
// step), controller_queue.cpp (queue, loading, swap), controller_aim.cpp (touch aim, aim lines),
// controller_shot.cpp (throw, launch, flight), gameplay_controller.cpp (lists, score),
// controller_lantern.cpp (lanterns, the loaded element), controller_booster.cpp (booster effects),
// controller_triggers.cpp (shot triggers, question, smoke, cannons) and controller_end.cpp
// (victory, defeat, the object mover).
#include <initializer_list>
#include <string>
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "game/bubble/bubble.h"

class ArrowController;
class BubbleBoard;
class IBubbleBoard;
class CannonBubbleManager;
namespace engine {
class Animation;
class Collider2D;
}

class GameplayController : public rEri::SingletonM<GameplayController> {
 public:
  const char* TypeName() const override { return "GameplayController"; }

  // Play-area bounds; LeftWall and RightWall follow the screen at game start.
  static inline float LeftWall = -2;
  static inline float RightWall = 2;
  static inline float TopWall = 3;
  static inline float BotWall = 0;
  static inline float TopLimit = 3;
  static inline float BotLimit = 0;
  static inline float DROP_DELAY_TIME = 0;
  static inline bool WAIT_TO_KILL = false;
  static constexpr float SHOOT_DELAY_TIME = 0.5f;
  // Degrees above the horizontal: every aim rises at least this much.
  static constexpr float kMinAimElevation = 8.0f;
  static constexpr float _FlyingSpeedDiv = 4;

  // ---- scene data ----
  float moveTimeARow = 0.15f;
  engine::Ref<engine::GameObject> ModePuzzlePrefab;
  engine::Ref<engine::Transform> BoardAttachPoint;
  engine::Ref<engine::GameObject> BubblePrefab;
  engine::Ref<engine::Transform> LoadedPosition;
  engine::Ref<engine::Transform> WaitingPosition;
  engine::Ref<engine::Transform> PosWaitingPosition;
  engine::Ref<engine::Collider2D> touchableArea;
  engine::Ref<engine::Collider2D> swapBubbleArea;
  engine::Ref<engine::GameObject> shootArrowPrefab;
  engine::Ref<ArrowController> _shootArrow;
  engine::Ref<engine::Transform> transformBubbleCounter;
  engine::Ref<engine::Transform> transformIconRescue;
  engine::Ref<engine::GameObject> subBubbleTextPrefab;
  engine::Ref<engine::GameObject> addBubbleTextPrefab;
  // The side-wall colliders; UpdateWalls puts their inner faces on LeftWall and RightWall.
  engine::Ref<engine::Transform> LeftWallObject;
  engine::Ref<engine::Transform> RightWallObject;

  // ---- run-time state ----
  int SHOOT_COUNT = 0;
  float LowestBubblePos = 0;
  float LowestBubblePosY = 0;
  float shootDelay = 0;
  // Shots of the level (the record's moves).
  int BUBBLE_SHOOT = 0;
  int stateIdx = 1;
  engine::Ref<ArrowController> _shootArrow1;
  engine::Ref<ArrowController> _shootArrow2;
  bool _usingArrow = false;
  bool _displayingArrow = false;
  bool _arrowUpgraded = false;
  bool needUpdateArrowPosition = true;
  engine::Vector3 MouseLastPosition{0, 0, 0};
  bool gameStarted = false;
  bool gameEnded = false;
  bool gamePaused = false;
  bool allLoadingDone = false;
  bool callStarted = false;
  // Set while the swap runs or a lantern's part passes to the loaded bubble; each holds it for
  // itself, so the end of one does not lift the other's.
  bool bubbleSwapping = false;
  bool swapHold = false;
  int lanternHolds = 0;
  bool needUpdateBullet = true;
  bool needUpdateHUD = false;
  bool NeedUpdateQuestionBubble = false;
  bool isThrowing = false;
  int shootScoredCount = 0;
  int shootDropedCount = 0;
  bool isAntiVillain = false;
  bool isAntiDeath = false;
  bool isAntiLaternDrain = false;
  bool startGamePhase1Ended = false;
  float camMoveTime = 0;
  bool NeedUpdateFlyingBubbles = false;
  bool needUpdateRemainBubble = false;
  bool isShooting = false;
  int ReduedShootBubble = 0;
  // This shot's balance of minus-two and plus-two hits; each shot sets it to 0.
  int minusAmount = 0;
  int AddedShootBubble = 0;
  int curState = 0;
  int curIdx = 0;
  // Pose kind: 0 calm, 1 few moves left, 4 lost, 5 won.
  int BigCatState = 0;
  float waitToFinishTime = 0;
  bool NeedExecutingBubbleList = false;

  engine::Ref<BubbleBoard> bubbleBoard;
  engine::Ref<Bubble> _loadedBubble;
  engine::Ref<Bubble> _waitingBubble;
  engine::Ref<Bubble> _postWaitingBubble;
  std::vector<engine::Ref<Bubble>> lstQueueBubble;
  std::vector<engine::Ref<Bubble>> _flyingBubbles;
  std::vector<engine::Ref<Bubble>> KillList;
  std::vector<engine::Ref<Bubble>> DropList;
  std::vector<engine::Ref<Bubble>> lstQuestion;
  std::vector<engine::Ref<Bubble>> lstSmokeBubble;
  std::vector<engine::Ref<CannonBubbleManager>> lstCannon;
  // Bubbles listed to pop and to drop in this game (what a report of the shots counts).
  int killListed = 0;
  int dropListed = 0;

  // Phase: 0 playing, 4 defeat, 5 victory, 100 booster in use, 101 lantern in use, 102 after a shot.
  int State() const { return state_; }
  void State(int v) { state_ = v; }
  bool IsSuperAim() const { return isSuperAim_; }
  void IsSuperAim(bool v) { isSuperAim_ = v; }

  // ---- start and frame step (controller_start.cpp) ----
  // Builds the level: walls and bubble size, the board from ModePuzzlePrefab under
  // BoardAttachPoint, the level's numbers into the game state, the queue and the first waiting
  // bubble, the main aim line's dots.
  void StartGame();
  // Side walls from the screen and the main camera's orthographic size.
  void UpdateWalls();
  engine::Routine StartTheGamePhase1();
  engine::Routine StartTheGamePhase2();

  // ---- queue and loading (controller_queue.cpp) ----
  void InitPoolingBubble();
  Bubble* CreateQueueBubble();
  void CreateBubbleBullet(int id);
  void UpdateBarrel();
  // Takes the queue's last bubble into the post-waiting slot with a colour from the board; false
  // with an empty queue.
  bool FillPostWaitingSlot();
  void LoadBubbleBullet();
  void UpdateBulletBubbles();
  bool ExistInBubbleBoard(int ID) const;
  void UpdateHUD();
  void InitBubbles();
  std::vector<engine::Ref<Bubble>>& GetQueueBubble() { return lstQueueBubble; }
  engine::Routine SwappingBubble();
  void SwapShowingPartChild(engine::GameObject* obj);
  // Sends each of `swapped` still in a slot to that slot's place (a swap cut short).
  void PlaceSwapLeftovers(std::initializer_list<engine::Ref<Bubble>> swapped);
  // A lantern's hold, taken (true) and given back (false).
  void SetBubbleSwapping(bool swapping) {
    lanternHolds = swapping ? lanternHolds + 1 : (lanternHolds > 0 ? lanternHolds - 1 : 0);
    bubbleSwapping = swapHold || lanternHolds > 0;
  }
  void EndSwapHold() {
    swapHold = false;
    bubbleSwapping = lanternHolds > 0;
  }
  // The queue exists once InitPoolingBubble made it (never with 0 moves or fewer).
  bool hasQueue = false;
  // Local scale of a launcher bubble: the board's x scale times BUBBLE_SCALE.
  float LauncherScale() const;
  // A launcher bubble reports its flight steps to onBubbleMove.
  void GiveLauncherCallback(Bubble& b);
  // The colour of the next waiting bubble: the forced first and second colours, the post-waiting
  // bubble's kind, else one from the board; -1 for none.
  int DrawColour();

  // ---- touch aim and aim lines (controller_aim.cpp) ----
  void UpdateTouchInput();
  void TouchBegan(engine::Vector3 touch);
  void TouchMoved(engine::Vector3 touch);
  void TouchEnded(engine::Vector3 touch);
  void UpdateArrow();
  // The aim angle of a world point from LoadedPosition, in degrees, not limited.
  float AimAngle(engine::Vector3 point) const;
  static int GetStateIndex(float angle);
  void SetAnimation(int state, int stateIdx);
  static float GetArrow1Angle(float angle);
  static float GetArrow2Angle(float angle);
  void CreateBranchArrow();
  void DestroyBranchArrow();

  // ---- throw, launch and flight (controller_shot.cpp) ----
  engine::Routine WaitThrow(engine::Vector3 touch);
  // Launches the loaded bubble toward the world point `pos`; refused (false) while nothing is
  // loaded, the loaded bubble moves, the shot delay runs or the board scrolls.
  bool ShootBubble(engine::Vector3 pos);
  // Flight step for an angle in degrees: (cos a, sin a) / 4.
  static engine::Vector2 GetVelocity(float angle);
  void UpdateFlyingBubbles();
  int onBubbleMove(const engine::Vector3& position, Bubble* b);
  // A shot that left the play area below, or found no cell: it pops on its own and its turn is
  // resolved.
  void ShotFellOut(Bubble* b);

  // ---- kill and drop lists, score (gameplay_controller.cpp); lanterns and the loaded element
  // (controller_lantern.cpp); booster effects (controller_booster.cpp) ----
  // The lowest of a list: the first bubble's world position lowered by 0.2 (and 1 in depth),
  // replaced only by a bubble more than 0.2 below it.
  static engine::Vector3 CalculateLowestPosition(const std::vector<engine::Ref<Bubble>>& list);
  void AddBubbleToKillList(Bubble* b);
  void AddBubbleToDropList(Bubble* b);
  bool IsKillOrDropListed(const Bubble* b) const;
  engine::Routine ExecuteBubbleLists();
  void GiveBubblePoint(int point);
  void AddRescuedKidBubble();
  void IncreaseResource();
  void SetComboCount(int inc);
  void UpdateBottleStatus(int bubbleType, bool isForced);
  engine::Routine FillLantern(int colour, float fill, engine::Ref<engine::Animation> anim, std::string animationName,
                              bool isForced);
  void PopLanternFill(int ID, engine::Vector3 position);
  // 2 turns on the upgraded aim line; 1 makes the loaded (else the waiting) bubble a question
  // bubble, 0 a random-colour bubble; other values do nothing.
  void PowerUp(int id);
  // Gives the loaded bubble the element part of `bubbleId` (5..8).
  void UpdateLoadedBubble(int bubbleId);
  // The super-aim tint of the board (the booster bar's hook).
  engine::Routine ToogleBlurBubbles(bool isBlur, float delay);

  // ---- shot triggers and timed kinds (controller_triggers.cpp) ----
  engine::Routine ReduceShootTrigger(engine::Vector3 position);
  engine::Routine AddShootTrigger(engine::Vector3 position);
  // Appends `value` blank bubbles to the queue (none for 0 or less) and refreshes the count.
  void AddBubbles(int value);
  bool HasAnyChance() const;
  engine::Routine UpdateQuestionBubble(engine::Ref<Bubble> b);
  // Re-rolls every question bubble not marked to go, after `waitTime` s.
  engine::Routine UpdateQuestionMarkBubbles(float waitTime);
  engine::Routine UpdateSmokeBubble();
  engine::Routine UpdateSmokeAnimation(engine::Ref<engine::GameObject> smoke);
  // A second after a shot every cannon of the level takes its chance to fire, in list order.
  engine::Routine UpdateCannonBubble();
  void AddToLstSmokeBubble(Bubble* b);
  void RemoveToLstSmokeBubble(Bubble* b);
  void AddToListCannon(CannonBubbleManager* c);
  void RemoveToListCannon(CannonBubbleManager* c);
  // A blank (inactive) copy of BubblePrefab appended to the queue.
  Bubble* NewQueueBubble();

  // ---- victory and defeat (controller_end.cpp) ----
  void AnnounceVictory();
  void AnnounceDefeated();
  void ShowLoseMenu();
  engine::Routine StartVictorySequence();
  engine::Routine StartDefeatSequence();
  engine::Routine ShowLoseMenuSequence();
  void move(engine::GameObject* obj, engine::Vector3 destination, float duration, engine::Vector3 manipulate,
            float delayTime);
  engine::Routine tweenTo(engine::Ref<engine::GameObject> obj, engine::Vector3 destination, float duration,
                          engine::Vector3 manipulate, float delayTime);
  // Announcements taken (tests read them).
  int victoryAnnounced = 0;
  int defeatAnnounced = 0;

 protected:
  void Started() override;
  void OnEnable() override;
  void Update() override;
  void OnApplicationFocus(bool focus) override;

 private:
  int state_ = 0;
  bool isSuperAim_ = false;
};
