/*
 * Turns the pointer calls an object receives into events, axis values and a click sound. The press
 * counter and the pinch both keep state between calls: a down opens it, drags read it and an up
 * closes it, so they rely on seeing the down before the rest. The pinch keeps a record per pointer
 * id and measures between two of them. The drag output accumulates movement and writes the running
 * sum to its axis nodes, while a click restarts the sound of the shared click source.
 */
#include "toolkit/input/pointer_handlers.h"

#include <cmath>
#include <memory>

#include "nodes/node_value.h"

namespace rEri {
namespace ToolPointer {

void PointerClick::OnPointerClick(const engine::PointerEventData&) {
  if (CanWork()) pointerClick.Invoke();
}

void PointerDown::OnPointerDown(const engine::PointerEventData&) {
  if (!CanWork()) return;
  // The count before this press decides: with cumulative, two fingers going down and up give
  // counts 0, 1, 2, 1, 0 and raise just true at the start and false at the end.
  const int before = pointerCountCurrent++;
  if (before == 0 || !cumulative) pointerDown.Invoke(true);
}

void PointerDown::OnPointerUp(const engine::PointerEventData&) {
  if (!CanWork()) return;
  // An up without its down (after a reset with a finger still down) would lose the next press.
  if (pointerCountCurrent <= 0) return;
  const int before = pointerCountCurrent--;
  if (before == 1 || !cumulative) pointerDown.Invoke(false);
}

void PointerDown::Reset() {
  // A zero count means no press is open, so nothing is raised. Otherwise one false closes the
  // press however many pointers were down, even while the work switch is off.
  if (pointerCountCurrent == 0) return;
  pointerCountCurrent = 0;
  pointerDown.Invoke(false);
}

void PointerUp::OnPointerDown(const engine::PointerEventData&) {
  if (CanWork()) pointerUp.Invoke(false);
}
void PointerUp::OnPointerUp(const engine::PointerEventData&) {
  if (CanWork()) pointerUp.Invoke(true);
}

void PointerExit::OnPointerEnter(const engine::PointerEventData&) {
  if (CanWork()) pointerExit.Invoke(false);
}
void PointerExit::OnPointerExit(const engine::PointerEventData&) {
  if (CanWork()) pointerExit.Invoke(true);
}

void PointerDrag::OnDrag(const engine::PointerEventData& e) {
  // Each call passes on its own pointer's delta, so with pointerCount 2 both moving fingers
  // contribute their movement separately.
  if (pointerCountCurrent != pointerCount) return;
  pointerDragX.Invoke(e.delta.x);
  pointerDragY.Invoke(e.delta.y);
}

void PointerPinch::OnPointerDown(const engine::PointerEventData& e) {
  // Zero means there is no earlier distance. Without this reset, a changed set of fingers would
  // show up as a sudden jump in the pinch.
  lastDistance = 0;
  PointerData data;
  // The record holds its own copy of the event, so it doesn't depend on the caller's object after
  // this call.
  data.pointer = std::make_shared<engine::PointerEventData>(e);
  data.SetPosition(e.position);
  dictionary[e.pointerId] = data;
}

void PointerPinch::OnPointerUp(const engine::PointerEventData& e) {
  lastDistance = 0;
  dictionary.erase(e.pointerId);
}

void PointerPinch::OnDrag(const engine::PointerEventData& e) {
  auto it = dictionary.find(e.pointerId);
  if (it == dictionary.end()) return;
  it->second.SetPosition(e.position);
  Evaluate();
}

void PointerPinch::Evaluate() {
  if (dictionary.size() != 2) return;
  const engine::Vector2 a = dictionary.begin()->second.lastPosition;
  const engine::Vector2 b = std::next(dictionary.begin())->second.lastPosition;
  const float d = std::hypot(a.x - b.x, a.y - b.y);
  currentDistance = d;
  // The first measurement only sets the base: distances 100 then 130 raise 0 and then 30.
  if (lastDistance == 0) lastDistance = d;
  deltaDistance = d - lastDistance;
  lastDistance = d;
  pointerPinch.Invoke(deltaDistance);
}

void PointerScroll::OnScroll(const engine::PointerEventData& e) {
  pointerScrollX.Invoke(e.scrollDelta.x * multiplier.x);
  pointerScrollY.Invoke(e.scrollDelta.y * multiplier.y);
}

}  // namespace ToolPointer

namespace yInput {

void TouchDrag::OnPointerDown(const engine::PointerEventData& e) {
  // Starting from the press point makes the first delta zero, so a new press continues from the
  // stored output. Dragging from x 50 to 60 with multiplier 2 then adds 20.
  vectorPrev = e.position;
  Refresh(e.position);
}

void TouchDrag::Refresh(engine::Vector2 position) {
  vectorDelta = {position.x - vectorPrev.x, position.y - vectorPrev.y};
  vectorPrev = position;
  vectorOutput = {vectorOutput.x + vectorDelta.x * multiplier.x, vectorOutput.y + vectorDelta.y * multiplier.y};
  if (yNode::NodeObject::NodeFloat* x = axisX.get()) x->Value(vectorOutput.x);
  if (yNode::NodeObject::NodeFloat* y = axisY.get()) y->Value(vectorOutput.y);
}

}  // namespace yInput

void SfxClick::OnPointerClick(const engine::PointerEventData&) {
  SfxClickSource* source = SfxClickSource::ins.get();
  if (!source) return;
  if (engine::AudioSource* audio = source->target.get()) {
    audio->Stop();
    audio->Play();
  }
}

}  // namespace rEri
