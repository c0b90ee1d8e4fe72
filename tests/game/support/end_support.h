#pragma once
// Helpers for the end-of-level tests: analytics and array-write capture, and a level brought to
// the point where the board has announced its end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/support/puzzle_rig.h"

class Bubble;

namespace end_testing {

// Receives every analytics event as "category|action|label|value" while it lives.
class AnalyticsCapture {
 public:
  AnalyticsCapture();
  ~AnalyticsCapture();
  AnalyticsCapture(const AnalyticsCapture&) = delete;
  AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;
  void OnEvent(const std::string& category, const std::string& action, const std::string& label,
               const std::string& value);
  std::vector<std::string> events;
};

// Counts the writes that reach an int-array node's listeners, with the last array seen.
struct ArrayWrites {
  void On(std::shared_ptr<std::vector<std::int32_t>> v);
  int calls = 0;
  std::vector<std::int32_t> last;
};

// The stored entry of a per-level array node, 0 when missing.
int Entry(const std::shared_ptr<std::vector<std::int32_t>>& array, int index);

// A loaded launcher slot: a bubble of kind `id` at the loaded position, not moving.
Bubble* SlotBubble(PuzzleRig& rig, int id);

}  // namespace end_testing
