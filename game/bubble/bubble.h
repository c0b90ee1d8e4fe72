#pragma once
// One bubble of a level: on the board, in the shooter's queue, in flight or fired by a cannon.
// It holds its kind, accessory, element effect, lock level, grid cell and neighbour links, builds
// its look from the template registry whenever its kind is set, steps its own flight, and runs
// its own pop, drop and rescue sequences.
#include <functional>
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/animation.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/texture.h"
#include "engine/routine.h"
#include "engine/scene.h"

class Bubble;
class MovingQueue;

// Flight callback: (new world position, bubble) -> 0 go on, 1 left wall, 2 right wall, 3 top,
// 4 fell out below after a bounce.
using MotionDetectionDelegate = std::function<int(const engine::Vector3&, Bubble*)>;

class Bubble : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "Bubble"; }

  // Class-wide values; the controller recomputes them from the screen when a game starts.
  static inline float BUBBLE_RADIUS = 0.43f;
  static inline float BUBBLE_COLLIDE_RADIUS = 0.32f;
  static inline float BUBBLE_SCALE = 1.0f;
  // A flight moves this many times the shot's velocity a frame.
  static constexpr float kFlightFactor = 1.2f;
  // A flight that has not landed after this many steps (20 s at 60 frames a second; the lowest
  // aim crosses a tall field in a few) falls out, so no turn waits for ever.
  static constexpr int kMaxFlightSteps = 1200;

  bool isVisited = false;
  bool isAddedToContainer = false;
  engine::Ref<engine::GameObject> ShowingPart;
  engine::Ref<engine::GameObject> AccessoryPart;
  engine::Ref<engine::GameObject> firePart, vinePart, sunPart, waterPart;
  engine::Ref<engine::GameObject> rainbowPart, dragonPart;
  int ID = 0;
  int special = 0;
  int subID = 0;
  int dataValue = -1;
  int counterID = 0;
  int _positionX = -1;
  int _positionY = -1;
  engine::Ref<Bubble> touchedBubble;
  int KillID = -1;
  int effectID = 0;
  int FrostedState = 0;
  int Lock = 0;
  bool markedToKill = false;
  bool isInSpecialList = false;
  bool isBounced = false;
  bool isForceKill = false;
  std::vector<engine::Ref<Bubble>> linkedBubbles;
  std::vector<engine::Ref<Bubble>> linkedSpecialList;
  std::vector<engine::Ref<Bubble>> ChainList;
  engine::Ref<MovingQueue> movingQueue;  // scene data
  bool isMoving = false;
  engine::Vector2 velocity{0, 0};
  engine::Ref<engine::Transform> m_transform;
  engine::Ref<engine::Transform> s_transform;
  engine::Ref<engine::Transform> a_transform;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Rigidbody2D> rigid;
  bool isBlured = false;
  engine::Ref<engine::Sprite> origSprite;
  MotionDetectionDelegate motionDelegate;
  bool metWall = false;
  engine::Ref<Bubble> rootDelay;
  int dieDelayCount = 0;
  int eachBubblePoint = 0;
  int comboPoint = 0;

  // Properties.
  void MotionDelegate(MotionDetectionDelegate d) { motionDelegate = std::move(d); }
  bool IsBlured() const { return isBlured; }
  void IsBlured(bool v);
  engine::GameObject* _rainbowPart() const { return rainbowPart.get(); }
  void _rainbowPart(engine::GameObject* p) { rainbowPart = p; }
  engine::GameObject* _dragonPart() const { return dragonPart.get(); }
  void _dragonPart(engine::GameObject* p) { dragonPart = p; }

  // Kind and look.
  void SetBubbleColor(int typeId, int special, bool animateTouch, int subID, int value);
  void UpdateEffectID(int id);
  void AttachFire2(int id);
  void ChangeRandomColor();
  void ResetBadBubble();
  void SetPartVisible();

  // Kind tests; IsChain and IsLock also set Lock for their IDs.
  static bool IsNormalID(int id);
  bool IsNormalID() const { return IsNormalID(ID); }
  bool IsChain();
  bool IsLock();
  bool IsABounce() const;
  bool IsSmoke() const;
  bool IsCannon() const;
  static bool IsChainID(int id);
  static bool IsLockID(int id);
  static bool IsBounceID(int id);
  static bool IsSmokeID(int id);
  static bool IsCannonID(int id);
  // The lock level of a lock or chain ID (1, 3 or 2), 0 for any other ID.
  static int LockLevelOf(int id);

  // Flight: one step per frame while isMoving.
  engine::Routine Move();

  // Pop, drop, score.
  int CalculatePoint(engine::Vector3 lowestPosition, bool isUnlink, int count) const;
  void DisconnectBubble(bool isKilled);
  engine::Routine Defrost(int newID);
  engine::Routine GetGift(engine::Ref<Bubble> b);
  void UnLock();
  engine::Routine UnLockChildren();
  engine::Routine CreateKid(float delay);
  engine::Routine ActiveDeath();
  engine::Routine Kill(engine::Vector3 lowestPosition, int killLength);
  engine::Routine Drop(engine::Vector3 lowestPostion, int dropLength);
  engine::Routine ShootUp(int point);
  void ActiveSunEffect();
  void ActiveSunFireEffect();
  void HideAllPart();
  engine::Routine tweenTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate);
  engine::Routine tweenToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate);
  void moveTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate);
  void moveToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate);

 protected:
  void Awake() override;

 private:
  // The element row of a pop (effectID 1..16), nested in Kill.
  engine::Routine ElementPop();
};
