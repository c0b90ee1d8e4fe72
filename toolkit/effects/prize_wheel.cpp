/*
 * Drives a prize wheel and a ring of bulbs with coroutines. On the wheel, a drawn slot becomes a
 * stop angle, eSpin turns the body there over time, and EndSpin lowers the spin flags on every way
 * out; the prize call follows only a completed spin. On the lights, each routine ends by starting
 * the next one, so a pattern runs until StopAllCoroutines breaks the chain.
 */
#include "toolkit/effects/prize_wheel.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/random.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "toolkit/logic/random_blocks.h"

namespace rEri::yNew {
namespace {
void Warn(const engine::Object* self, const char* what) {
  engine::Debug::LogWarning(detail::ObjectName(self) + ":" + what, self);
}
}  // namespace

void FortuneWheel::Call() {
  if (ToolRandom::LuckyIndex* lucky = luckyIndex.get()) {
    const std::int32_t index = lucky->GetRandom();
    if (index < 0 || static_cast<std::size_t>(index) >= rotArray.size()) {
      Warn(this, "Call:no stop angle for the slot drawn");
      return;
    }
    Call(static_cast<float>(rotArray[static_cast<std::size_t>(index)]));
    return;
  }
  Warn(this, "Call:no lucky index");
}

// The node, when there is one, outranks the wheel's own flag, so a spin announced there by
// something else also blocks this wheel.
bool FortuneWheel::Spinning() const {
  if (const yNode::NodeObject::NodeBool* n = inSpin.get()) return n->Value();
  return spinning_;
}

void FortuneWheel::Call(float value) {
  if (Spinning()) return;
  if (!std::isfinite(value)) {
    Warn(this, "Call:the stop angle is not a number");
    return;
  }
  // Both flags go up before the coroutine starts, so an EndSpin made by the routine is not
  // overwritten here.
  spinning_ = true;
  if (yNode::NodeObject::NodeBool* n = inSpin.get()) n->Value(true);
  if (!StartCoroutine(eSpin(value))) EndSpin();  // an inactive wheel does not spin
}

void FortuneWheel::EndSpin() {
  spinning_ = false;
  if (yNode::NodeObject::NodeBool* n = inSpin.get()) n->Value(false);
}

void FortuneWheel::OnDisable() {
  // Tests the wheel's own flag, not the node, so a wheel that is not turning leaves the node's
  // value alone.
  if (!spinning_) return;
  StopAllCoroutines();
  EndSpin();
}

engine::Routine FortuneWheel::eSpin(float value) {
  engine::Ref<engine::Rigidbody2D> body = rigid;
  if (!body) {
    Warn(this, "eSpin:no rigid body to turn");
    EndSpin();
    co_return;
  }
  // fmod keeps the sign of the rotation, so -30 starts at -30.
  const float rotStart = std::fmod(body->rotation(), 360.0f);
  body->rotation(rotStart);
  // With loop 5, a start of -30 and value 90 the total is 1800 + 30 - 90 = 1740, which ends at
  // 1710, the same angle as -90.
  const float total = static_cast<float>(loop) * 360.0f - rotStart - value;
  const float length = static_cast<float>(duration);
  float timer = 0;
  while (timer < length) {
    const float t = timer / length;
    const float progress = curve ? curve->Evaluate(t) : t;
    body->MoveRotation(rotStart + total * progress);
    timer += engine::Time::deltaTime();
    co_await engine::WaitForEndOfFrame{};
    if (!body) {
      Warn(this, "eSpin:the rigid body went during the spin");
      EndSpin();
      co_return;
    }
  }
  // The loop ends before t reaches 1, so the exact stop is set here whatever the curve gives. A
  // duration of 0 comes straight here.
  body->MoveRotation(rotStart + total);
  // The flags drop before the prize call, so its receiver can start another spin.
  EndSpin();
  if (yNode::NodeObject::NodeVoid* n = onPrize.get()) n->Call();
}

// ---------------------------------------------------------------------------------------------
void CasinoLights::Show(std::int32_t index, const engine::Ref<engine::Sprite>& s) {
  if (index < 0 || index >= Bulbs()) return;
  if (engine::Image* image = array[static_cast<std::size_t>(index)].get()) image->sprite = s;
}

void CasinoLights::Animate(bool value) {
  StopAllCoroutines();
  for (std::int32_t i = 0; i < Bulbs(); ++i) Show(i, Off());
  if (value) {
    for (std::int32_t start : {0, 9, 18, 27}) StartCoroutine(Play(start));
  } else {
    StartCoroutine(Idle(Off(), On()));
  }
}

engine::Routine CasinoLights::Play(std::int32_t index) {
  co_await engine::WaitForSeconds{0.05f};
  // A pair needs index + 1 as well. From 9 in a ring of 36 the pairs run up to 33 and 34; 35 has
  // no partner, so the next lap starts at 0.
  if (index >= Bulbs() - 1) {
    StartCoroutine(Play(0));
    co_return;
  }
  Show(index, On());
  Show(index + 1, On());
  co_await engine::WaitForSeconds{0.1f};
  Show(index, Off());
  Show(index + 1, Off());
  StartCoroutine(Play(index + 2));
}

engine::Routine CasinoLights::Idle(engine::Ref<engine::Sprite> sp1, engine::Ref<engine::Sprite> sp2) {
  co_await engine::WaitForSeconds{0.2f};
  ++count;
  for (std::int32_t i = 0; i < Bulbs(); ++i) Show(i, i % 2 == 0 ? sp1 : sp2);
  // The limit is drawn anew at each step: below 10 steps the blink always goes on, and after that
  // a sweep may cut in.
  if (count < engine::Random::Range(10, 30)) {
    StartCoroutine(Idle(sp2, sp1));
  } else {
    StartCoroutine(Symetric(0));
  }
}

engine::Routine CasinoLights::Symetric(std::int32_t index) {
  if (index >= Bulbs()) {
    count = 0;
    StartCoroutine(Idle(Off(), On()));
    co_return;
  }
  Show(index, On());
  co_await engine::WaitForSeconds{0.05f};
  Show(index, Off());
  co_await engine::NextFrame();
  StartCoroutine(Symetric(index + 1));
}

}  // namespace rEri::yNew
