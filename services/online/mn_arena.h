#pragma once
// The room layer above the transport: the online settings, the room's wait and lock, the arena
// round with its countdown and one avatar per player, the spawn anchors, and the views bound to
// the room's players. Scene wiring calls these from the room callbacks; without a transport they
// stay dormant.
#include <string>
#include <vector>

#include "core/base.h"
#include "core/player.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "nodes/group.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "runtime/tick.h"

namespace rEri::yNew {

using NodeBoolRef = engine::Ref<yNode::NodeObject::NodeBool>;
using NodeIntRef = engine::Ref<yNode::NodeObject::NodeInt>;
using NodeFloatRef = engine::Ref<yNode::NodeObject::NodeFloat>;
using NodeStringRef = engine::Ref<yNode::NodeObject::NodeString>;
using NodeVoidRef = engine::Ref<yNode::NodeObject::NodeVoid>;
using NodeTransformRef = engine::Ref<yNode::NodeObject::NodeTransform>;

// The online settings; of these only maxPlayers is read here.
class MnNew : public SingletonM<MnNew> {
 public:
  NodeFloatRef smooth, prediction, lag, delta, deltaSent;
  NodeStringRef roomMap;
  NodeIntRef roomTier;
  NodeIntRef maxPlayers;  // the room size
  inline static float sendInterval = 0.05f;

  const char* TypeName() const override { return "MnNew"; }
  static void ResetForTests() { sendInterval = 0.05f; }
};

class MnPlayerData : public SingletonM<MnPlayerData> {
 public:
  engine::Ref<yNode::NodeObject::NodeGroupBasic> nodeGroup;
  const char* TypeName() const override { return "MnPlayerData"; }
};

// The waiting time after which a room with two or more players locks.
class MnRoom : public SingletonM<MnRoom> {
 public:
  NodeBoolRef isLock;
  NodeBoolRef inWait;
  NodeFloatRef timeWait;  // seconds left; its starting value is scene data

  const char* TypeName() const override { return "MnRoom"; }

  // Starts (true) or stops the waiting countdown on the routine host; the same state does nothing.
  void SetWait(bool value);
  // In a room only: locks when single-player, full, or the wait is over with two or more players.
  void TryLockRoom();

 private:
  static engine::Routine eWait(engine::Ref<MnRoom> self);
  engine::Coroutine wait_;
};

// The arena round: reset, countdown, started, finished; one avatar per table index.
class MnArena : public SingletonM<MnArena> {
 public:
  int startTime = 3;  // seconds of real time
  NodeBoolRef isAction;
  bool isStarted = false;
  bool isFinished = false;
  bool isWinner = false;
  engine::Ref<View> myAvatar;
  std::vector<engine::Ref<View>> onlineAvatars;
  engine::Ref<engine::GameObject> avatarBase;  // the template; carries a View
  NodeIntRef onSpawnAvatar;  // the spawned player's id as a number
  NodeVoidRef onSpawnAvatarMy;
  NodeVoidRef onRoundStarter;
  NodeIntRef onStartCounterUpdate;
  bool inCounter = false;
  NodeVoidRef onRoundStarted, onRoundEnded, onLeaveArena;

  const char* TypeName() const override { return "MnArena"; }

  void ResetRound() { NewOnlineAvatars(); }
  // Flags false, every avatar destroyed, one empty slot per player.
  void NewOnlineAvatars();
  void DestroyAvatarAll();
  // Under the id of the player to spawn: its avatar at the anchor of its index. A slot past the
  // end (a player who joined after the reset) grows the list; an id that is not a decimal integer
  // is reported and leaves onSpawnAvatar alone.
  void SpawnAvatar();
  void DestroyAvatarPlayer();
  void RoundStarter();
  void RoundStarterStop();
  void RoundStarted();
  void RoundEnded(bool winner);
  void LeaveArena();

 private:
  static engine::Routine eCounter(engine::Ref<MnArena> self, int from);
  engine::Coroutine delayed_, counter_;
};

// The anchor of an avatar by table index; the base places every avatar under its own object.
class SpawnerMulti : public SingletonM<SpawnerMulti> {
 public:
  const char* TypeName() const override { return "SpawnerMulti"; }
  virtual engine::Transform* ParentTransform(int index, int max);
};

// Turns the pivot round the vertical axis by the player's share of the circle.
class SpawnerCircle : public SpawnerMulti {
 public:
  engine::Ref<engine::GameObject> spawnPivot, spawnParent;
  const char* TypeName() const override { return "SpawnerCircle"; }
  engine::Transform* ParentTransform(int index, int max) override;
};

// One authored anchor per index; an index without one falls back to the spawner's object.
class SpawnerConstant : public SpawnerMulti {
 public:
  std::vector<engine::Ref<engine::GameObject>> tranforms;
  const char* TypeName() const override { return "SpawnerConstant"; }
  engine::Transform* ParentTransform(int index, int max) override;
};

// A pool of views made from a template, enabled one per player.
class ViewIdGroup : public BaseM {
 public:
  int siblingOffset = 0;
  engine::Ref<View> template_;
  engine::Ref<engine::GameObject> parent;
  std::vector<engine::Ref<View>> groupEntry;

  const char* TypeName() const override { return "ViewIdGroup"; }
  void DisableAndSpawn(int count);
  // Under the current id; an index outside the pool is reported.
  void EnableEntry(int index);
};

// Authored views, one per table index, taking the listed players' ids.
class ViewIndexList : public BaseM {
 public:
  std::vector<engine::Ref<View>> onlineAvatar;
  const char* TypeName() const override { return "ViewIndexList"; }
  // Players beyond the authored views are reported and left without a view.
  void Refresh();
};

// The front and rear avatars by local depth, each tick.
class ArenaOrderByDistance : public BaseTick {
 public:
  std::vector<engine::Ref<View>> sorting;
  NodeTransformRef avatarNull, avatarFirst, avatarLast;
  const char* TypeName() const override { return "ArenaOrderByDistance"; }

 protected:
  void Tick(float dt) override;
};

class BuilderAllOnline : public BaseM {
 public:
  const char* TypeName() const override { return "BuilderAllOnline"; }
  void BuildClientAvatar() {}
};

}  // namespace rEri::yNew
