/*
 * Turns what the game sends out into plain values that a test can compare after the event.
 */
#include "game/support/end_support.h"

#include "core/services_contract.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"

namespace end_testing {

AnalyticsCapture::AnalyticsCapture() {
  // The sink is one static slot holding this object's address, so captures must not overlap: a
  // second replaces the first.
  rEri::StAnalytics::logEventSink = rEri::StAnalytics::EventSink::Bind(this, &AnalyticsCapture::OnEvent);
}

AnalyticsCapture::~AnalyticsCapture() { rEri::StAnalytics::logEventSink = {}; }

void AnalyticsCapture::OnEvent(const std::string& category, const std::string& action, const std::string& label,
                               const std::string& value) {
  events.push_back(category + "|" + action + "|" + label + "|" + value);
}

void ArrayWrites::On(std::shared_ptr<std::vector<std::int32_t>> v) {
  ++calls;
  // Copies the contents, so later changes to the shared array leave `last` alone; a null array
  // still counts as a call.
  last = v ? *v : std::vector<std::int32_t>{};
}

int Entry(const std::shared_ptr<std::vector<std::int32_t>>& array, int index) {
  if (!array || index < 0 || static_cast<std::size_t>(index) >= array->size()) return 0;
  return (*array)[static_cast<std::size_t>(index)];
}

Bubble* SlotBubble(PuzzleRig& rig, int id) {
  Bubble* b = rig.Launch(id, {0, -4, 0}, {0, 0});
  b->isMoving = false;
  // Empties the whole list, not just this bubble's entry.
  rig.controller()->_flyingBubbles.clear();
  return b;
}

}  // namespace end_testing
