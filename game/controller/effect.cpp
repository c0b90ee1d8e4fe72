#include "game/controller/effect.h"

engine::Routine Effect::ActiveFire(int, int, engine::Ref<engine::Transform>) { co_return; }
engine::Routine Effect::ActiveEarthRun(int, int, engine::Ref<engine::Transform>) { co_return; }
void Effect::ActiveEarth(int, int, engine::Transform*) {}
void Effect::ActiveEarthFire(int, int, engine::Transform*) {}
engine::Routine Effect::ActiveWaterCombineEffect(engine::Ref<engine::Transform>, int, int, int, int, int) { co_return; }
engine::Routine Effect::ActiveFireCombineEffect(engine::Ref<engine::Transform>, int, int, int, int) { co_return; }
void Effect::BreakLeafBubble(engine::Vector3, int) {}
void Effect::BurstDragon(engine::Vector3) {}
void Effect::EnableBird() {}
void Effect::DisableBird() {}
