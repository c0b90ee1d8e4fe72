#pragma once
// Visual effects of the board; they change no game state.
#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"

class Effect : public rEri::SingletonM<Effect> {
 public:
  const char* TypeName() const override { return "Effect"; }

  engine::Ref<engine::GameObject> Bird2NewPrefab, bird4Prefab, bird5Prefab;

  engine::Routine ActiveFire(int x, int y, engine::Ref<engine::Transform> parent);
  engine::Routine ActiveEarthRun(int x, int y, engine::Ref<engine::Transform> parent);
  void ActiveEarth(int x, int y, engine::Transform* parent);
  void ActiveEarthFire(int x, int y, engine::Transform* parent);
  engine::Routine ActiveWaterCombineEffect(engine::Ref<engine::Transform> placement, int fromCol, int toCol,
                                           int fromRow, int toRow, int type);
  engine::Routine ActiveFireCombineEffect(engine::Ref<engine::Transform> placement, int fromColumn, int toColumn,
                                          int fromRow, int toRow);
  void BreakLeafBubble(engine::Vector3 pos, int type);
  void BurstDragon(engine::Vector3 pos);
  void EnableBird();
  void DisableBird();
  void CreateBird() {}
  void CreateCrystal() {}
};
