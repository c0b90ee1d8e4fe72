#include "game/support/puzzle_rig.h"

struct PuzzleRig::Impl {};
PuzzleRig::PuzzleRig(const std::vector<std::string>&, RigOptions) : impl_(new Impl) {}
PuzzleRig::PuzzleRig(const MapData&, RigOptions) : impl_(new Impl) {}
PuzzleRig::~PuzzleRig() { delete impl_; }
GameplayController* PuzzleRig::controller() const { return nullptr; }
BubbleBoard* PuzzleRig::board() const { return nullptr; }
Bubble* PuzzleRig::At(int, int) const { return nullptr; }
void PuzzleRig::Step(int, float) {}
void PuzzleRig::StepSeconds(float, float) {}
Bubble* PuzzleRig::Shoot(int, float, int) { return nullptr; }
Bubble* PuzzleRig::Launch(int, engine::Vector3, engine::Vector2, int) { return nullptr; }
bool PuzzleRig::StepUntilLanded(int) { return false; }
