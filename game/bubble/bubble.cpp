#include "game/bubble/bubble.h"

void Bubble::Awake() {}
void Bubble::IsBlured(bool v) { isBlured = v; }
void Bubble::SetBubbleColor(int, int, bool, int, int) {}
void Bubble::UpdateEffectID(int) {}
void Bubble::AttachFire2(int) {}
void Bubble::ChangeRandomColor() {}
void Bubble::ResetBadBubble() {}
void Bubble::SetPartVisible() {}
bool Bubble::IsNormalID(int) { return false; }
bool Bubble::IsChain() { return false; }
bool Bubble::IsLock() { return false; }
bool Bubble::IsABounce() const { return false; }
bool Bubble::IsSmoke() const { return false; }
bool Bubble::IsCannon() const { return false; }
bool Bubble::IsChainID(int) { return false; }
bool Bubble::IsLockID(int) { return false; }
bool Bubble::IsBounceID(int) { return false; }
bool Bubble::IsSmokeID(int) { return false; }
bool Bubble::IsCannonID(int) { return false; }
int Bubble::LockLevelOf(int) { return 0; }
engine::Routine Bubble::Move() { co_return; }
