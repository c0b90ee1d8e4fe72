#include "game/bubble/bubble.h"

int Bubble::CalculatePoint(engine::Vector3, bool, int) const { return 0; }
void Bubble::DisconnectBubble(bool) {}
engine::Routine Bubble::Defrost(int) { co_return; }
engine::Routine Bubble::GetGift(engine::Ref<Bubble>) { co_return; }
void Bubble::UnLock() {}
engine::Routine Bubble::UnLockChildren() { co_return; }
engine::Routine Bubble::CreateKid(float) { co_return; }
engine::Routine Bubble::ActiveDeath() { co_return; }
engine::Routine Bubble::Kill(engine::Vector3, int) { co_return; }
engine::Routine Bubble::Drop(engine::Vector3, int) { co_return; }
engine::Routine Bubble::ShootUp(int) { co_return; }
void Bubble::ActiveSunEffect() {}
void Bubble::ActiveSunFireEffect() {}
void Bubble::HideAllPart() {}
engine::Routine Bubble::tweenTo(engine::Vector3, float, engine::Vector3) { co_return; }
engine::Routine Bubble::tweenToLocal(engine::Vector3, float, engine::Vector3) { co_return; }
void Bubble::moveTo(engine::Vector3, float, engine::Vector3) {}
void Bubble::moveToLocal(engine::Vector3, float, engine::Vector3) {}
