/*
 * Reads and writes single elements of a shared array node, tolerating missing arrays and short
 * lengths.
 */
#include "game/map/level_progress.h"

#include <memory>
#include <vector>

namespace level_progress {

int At(const MonoIntArray* array, int index) {
  if (!array || index < 0) return 0;
  const auto values = array->Value();
  if (!values || static_cast<std::size_t>(index) >= values->size()) return 0;
  return (*values)[static_cast<std::size_t>(index)];
}

void Set(MonoIntArray* array, int index, int value) {
  if (!array || index < 0) return;
  // The old array is copied, not edited, so its other holders keep their values. Writing index 5
  // of three elements gives six, with zeros at 3 and 4.
  const auto old = array->Value();
  auto values = old ? std::make_shared<std::vector<std::int32_t>>(*old) : std::make_shared<std::vector<std::int32_t>>();
  if (static_cast<std::size_t>(index) >= values->size()) values->resize(static_cast<std::size_t>(index) + 1, 0);
  (*values)[static_cast<std::size_t>(index)] = value;
  array->Value(values);
}

}  // namespace level_progress
