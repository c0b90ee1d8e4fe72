#pragma once
// A prize screen: FortuneWheel turns a 2D body to a slot drawn by weight and reports when it
// stops; CasinoLights runs a ring of bulbs as four chasing pairs, or as an idle blink broken by a
// sweep around the ring.
#include <cstdint>
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/media.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/texture.h"
#include "engine/platform/ui.h"
#include "engine/routine.h"

namespace rEri {
namespace yNode::NodeObject {
class NodeBool;
class NodeVoid;
}  // namespace yNode::NodeObject
namespace ToolRandom {
class LuckyIndex;
}
}  // namespace rEri

namespace rEri::yNew {

class FortuneWheel : public BaseM {
 public:
  FortuneWheel() = default;
  FortuneWheel(const FortuneWheel&) = default;
  const char* TypeName() const override { return "FortuneWheel"; }

  engine::Ref<engine::Rigidbody2D> rigid;
  std::int32_t loop = 0;      // whole turns of a spin
  std::int32_t duration = 0;  // scaled seconds
  engine::Ref<engine::AnimationCurve> curve;  // absent: a straight line
  engine::Ref<ToolRandom::LuckyIndex> luckyIndex;
  std::vector<std::int32_t> rotArray;  // stop angle of each slot, by slot index
  engine::Ref<yNode::NodeObject::NodeBool> inSpin;
  engine::Ref<yNode::NodeObject::NodeVoid> onPrize;

  // Spins to the slot the lucky index draws. The draw is made even while a spin runs.
  void Call();
  // Spins so that the wheel stops at -value (mod 360). Ignored while a spin runs.
  void Call(float value);

 protected:
  // A wheel switched off mid-spin stops there, clears inSpin and pays nothing.
  void OnDisable() override;

 private:
  engine::Routine eSpin(float value);
  bool Spinning() const;
  void EndSpin();

  bool spinning_ = false;  // this wheel started the spin under way
};

class CasinoLights : public BaseWork {
 public:
  CasinoLights() = default;
  CasinoLights(const CasinoLights&) = default;
  const char* TypeName() const override { return "CasinoLights"; }

  std::vector<engine::Ref<engine::Sprite>> sprite{2};  // 0 the bulb off, 1 on
  std::vector<engine::Ref<engine::Image>> array;      // the bulbs in ring order
  std::int32_t count = 0;                              // idle steps since the last sweep

  // True starts the chase, false the idle blink; either stops what ran before.
  void Animate(bool value);

 protected:
  void OnDisable() override { StopAllCoroutines(); }

 private:
  engine::Routine Play(std::int32_t index);
  engine::Routine Idle(engine::Ref<engine::Sprite> sp1, engine::Ref<engine::Sprite> sp2);
  engine::Routine Symetric(std::int32_t index);
  engine::Ref<engine::Sprite> Off() const { return sprite.empty() ? engine::Ref<engine::Sprite>() : sprite[0]; }
  engine::Ref<engine::Sprite> On() const { return sprite.size() < 2 ? engine::Ref<engine::Sprite>() : sprite[1]; }
  void Show(std::int32_t index, const engine::Ref<engine::Sprite>& s);
  std::int32_t Bulbs() const { return static_cast<std::int32_t>(array.size()); }
};

}  // namespace rEri::yNew
