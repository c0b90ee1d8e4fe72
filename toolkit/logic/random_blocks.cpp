/*
 * Picks a weighted index by walking running sums, and raises plain random floats.
 */
#include "toolkit/logic/random_blocks.h"

#include <numeric>

#include "engine/platform/random.h"

namespace rEri::ToolRandom {

void LuckyIndex::LuckMax(float value) { luckMax = std::accumulate(arrayLuck.begin(), arrayLuck.end(), 0.0f) + value; }

std::int32_t LuckyIndex::GetRandom() {
  if (luckMax == 0) LuckMax(0);
  const float r = engine::Random::Range(0.0f, luckMax);
  float sum = 0;
  for (std::size_t i = 0; i < arrayLuck.size(); ++i) {
    sum += arrayLuck[i];
    // Weights 1 and 3 give a range of 4: a draw of 0.5 picks index 0, a draw of 1 picks index 1.
    if (sum > r) return static_cast<std::int32_t>(i);
  }
  return 0;
}

void RandomFloat::Call() { eventFloat.Invoke(engine::Random::Range(min, max)); }

}  // namespace rEri::ToolRandom
