#pragma once
// Visual effects of the board; they change no game state. One recycled effect object serves the
// fire, earth, sun and water sprites (taken from a queue and returned when its time is up); leaf
// curtains keep one spare object per kind.
#include <deque>
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/animation.h"
#include "engine/routine.h"
#include "engine/scene.h"

class IBubbleBoard;

class Effect : public rEri::SingletonM<Effect> {
 public:
  const char* TypeName() const override { return "Effect"; }
  using Tpl = engine::Ref<engine::GameObject>;

  std::deque<Tpl> EffectBubbles;  // returned effect objects, oldest first
  Tpl Tree1Green, Tree3Green, Tree11Green, Tree3Red;  // spare leaf curtains of kinds 0..3
  Tpl effect;  // template: a sprite whose animator has the states "FireActive", "EarthActive",
               // "SunExplore", "WaterActive" and "WaterExplore"
  std::vector<Tpl> LeafPrefabs;  // leaf curtains by kind 0..3
  Tpl BirdPrefab, Bird2, bird3;
  std::vector<Tpl> birds;  // third and fourth bird
  Tpl Crystal, DragonBurst, Particle, CombineFirstEffect;
  Tpl tmp, newPrefab;
  engine::Ref<engine::GameObject> Bird2NewPrefab, bird4Prefab, bird5Prefab;
  float BIRD_FLY_TIME = 2;
  float VINE_TIME = 2;
  // The board whose cells the effects are placed on; the controller's board when none.
  engine::Ref<IBubbleBoard> board;

  engine::Routine ActiveFire(int x, int y, engine::Ref<engine::Transform> parent);
  void CreateFireBall(int x, int y, int angle, engine::Transform* parent);
  engine::Routine ActiveEarthRun(int x, int y, engine::Ref<engine::Transform> parent);
  void ActiveEarth(int x, int y, engine::Transform* parent);
  void ActiveEarthFire(int x, int y, engine::Transform* parent);
  void CreateEarthBall(int x, int y, engine::Transform* parent, int type);
  engine::Routine ActiveWaterCombineEffect(engine::Ref<engine::Transform> placement, int fromCol, int toCol,
                                           int fromRow, int toRow, int type);
  engine::Routine ActiveFireCombineEffect(engine::Ref<engine::Transform> placement, int fromColumn, int toColumn,
                                          int fromRow, int toRow);
  void BreakLeafBubble(engine::Vector3 pos, int type);
  void Spawner(int type, engine::Vector3 pos, const Tpl& tpl, float TIME, engine::Transform* parent);
  engine::Routine HiddenEffect(int type, Tpl object, float waitTime);
  void BurstDragon(engine::Vector3 pos);
  void EnableBird();
  void DisableBird();
  void CreateBird();
  void CreateCrystal() {}
  // A copy of BirdPrefab at its template's place; nothing calls it.
  engine::Ref<engine::SkeletonAnimation> BirdFlying();

  // Cells at hex distance d from (x, y), odd rows shifted, row by row from the lowest.
  static std::vector<std::pair<int, int>> Ring(int x, int y, int d);

 private:
  engine::Vector3 CellCentre(int x, int y) const;
  engine::GameObject* TakeEffect(const engine::Vector3& at, const engine::Quaternion& rotation);
  Tpl* Spare(int type);
  // Starts a sweep's effect on (column, row) under `parent` and hands it back after `seconds`.
  void Sweep(engine::Transform* parent, int column, int row, const engine::Quaternion* rotation, const char* state,
             float seconds);
};
