#pragma once
// The game controller: the shooter, its queue and flying shots, the kill and drop lists the board
// fills, the lists of question, smoke and cannon bubbles, the play-area walls and the victory and
// defeat announcements. This is the part the board and the bubbles talk to; the launcher, aiming
// and end-of-level sequences grow on it.
#include <string>
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "game/bubble/bubble.h"

class BubbleBoard;
class IBubbleBoard;
class CannonBubbleManager;
namespace engine {
class Animation;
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
  static constexpr float _FlyingSpeedDiv = 4;

  // Scene data.
  engine::Ref<engine::GameObject> ModePuzzlePrefab;
  engine::Ref<engine::Transform> BoardAttachPoint;
  engine::Ref<engine::GameObject> BubblePrefab;
  engine::Ref<engine::Transform> LoadedPosition;
  engine::Ref<engine::Transform> PosWaitingPosition;
  engine::Ref<engine::Transform> transformIconRescue;
  // The side-wall colliders; UpdateWalls puts their inner faces on LeftWall and RightWall.
  engine::Ref<engine::Transform> LeftWallObject;
  engine::Ref<engine::Transform> RightWallObject;

  bool callStarted = false;
  bool gameStarted = false;
  bool gameEnded = false;
  bool isShooting = false;
  bool needUpdateArrowPosition = false;
  bool needUpdateBullet = false;
  bool NeedUpdateQuestionBubble = false;
  bool NeedExecutingBubbleList = false;
  bool NeedUpdateFlyingBubbles = false;
  bool needUpdateHUD = false;
  bool needUpdateRemainBubble = false;
  bool bubbleSwapping = false;
  bool arrowUpgraded = false;
  float waitToFinishTime = 0;
  float LowestBubblePos = 0;
  float LowestBubblePosY = 0;
  int ReduedShootBubble = 0;
  int AddedShootBubble = 0;
  // This shot's balance of minus-two and plus-two hits; each shot sets it to 0.
  int minusAmount = 0;
  int shootScoredCount = 0;
  int shootDropedCount = 0;
  // Shots of the level (the record's moves).
  int BUBBLE_SHOOT = 0;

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

  // Phase: 0 resumed, 4 defeat, 5 victory, 100 booster in use, 101 lantern in use, 102 after a shot.
  int State() const { return state_; }
  void State(int v) { state_ = v; }
  bool IsSuperAim() const { return isSuperAim_; }
  void IsSuperAim(bool v) { isSuperAim_ = v; }

  // Builds the level: walls and bubble size, the board from ModePuzzlePrefab under
  // BoardAttachPoint, the level's numbers into the game state; then the game is in play.
  void StartGame();
  // Side walls from the screen and the main camera's orthographic size.
  void UpdateWalls();

  // Flight step for an angle in degrees: (cos a, sin a) / 4.
  static engine::Vector2 GetVelocity(float angle);
  int onBubbleMove(const engine::Vector3& position, Bubble* b);
  // A shot that left the play area below after a bounce, or found no cell: it pops on its own
  // and its turn is resolved.
  void ShotFellOut(Bubble* b);
  std::vector<engine::Ref<Bubble>>& GetQueueBubble() { return lstQueueBubble; }
  // The lowest of a list: the first bubble's world position lowered by 0.2 (and 1 in depth),
  // replaced only by a bubble more than 0.2 below it.
  static engine::Vector3 CalculateLowestPosition(const std::vector<engine::Ref<Bubble>>& list);

  void AddBubbleToKillList(Bubble* b);
  void AddBubbleToDropList(Bubble* b);
  engine::Routine ExecuteBubbleLists();
  void GiveBubblePoint(int point);
  void AddRescuedKidBubble();
  void AddToLstSmokeBubble(Bubble* b);
  void RemoveToLstSmokeBubble(Bubble* b);
  void AddToListCannon(CannonBubbleManager* c);
  void RemoveToListCannon(CannonBubbleManager* c);
  void UpdateBottleStatus(int bubbleType, bool isForced);
  engine::Routine FillLantern(int colour, float fill, engine::Ref<engine::Animation> anim, std::string animationName,
                              bool isForced);
  void PopLanternFill(int ID, engine::Vector3 position);
  engine::Routine ReduceShootTrigger(engine::Vector3 position);
  engine::Routine AddShootTrigger(engine::Vector3 position);
  engine::Routine UpdateQuestionBubble(engine::Ref<Bubble> b);
  // Re-rolls every question bubble not marked to go, after `waitTime` s.
  engine::Routine UpdateQuestionMarkBubbles(float waitTime);
  // A blank (inactive) copy of BubblePrefab appended to the queue.
  Bubble* NewQueueBubble();
  void UpdateFlyingBubbles();
  bool HasAnyChance() const;
  void AnnounceVictory();
  void AnnounceDefeated();
  void SetBubbleSwapping(bool swapping) { bubbleSwapping = swapping; }

  // The launch's effect on the lanterns and cannons: the loaded element is spent, and a second
  // later every cannon of the level takes its chance to fire, in list order.
  void ShootBubble();
  engine::Routine CannonsAfterShot();
  // 2 turns on the upgraded aim line; 1 makes the loaded (else the waiting) bubble a question
  // bubble, 0 a random-colour bubble; other values do nothing.
  void PowerUp(int id);
  // Gives the loaded bubble the element part of `bubbleId` (5..8).
  void UpdateLoadedBubble(int bubbleId);

  // Counts of the sequences started (the sequences themselves come with the end-of-level work).
  int victoryAnnounced = 0;
  int defeatAnnounced = 0;

 protected:
  void Started() override;
  void Update() override;

 private:
  // The hit's floating text: a 0.4 s pause, its 0.6 s flight to the counter, then the count
  // is refreshed. (The texts themselves come with the HUD.)
  engine::Routine TriggerTextFlight();

  int state_ = 0;
  bool isSuperAim_ = false;
};
