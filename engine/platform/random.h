#pragma once
// The process-wide random stream: a Mersenne twister with its own range mapping, so a seed gives
// the same numbers with every standard library. Tests may replace the generator with a script.
#include <cstdint>
#include <functional>

#include "engine/math.h"

namespace engine {

class Random {
 public:
  // Reseeds the generator (the stream starts seeded with 0).
  static void InitState(std::uint32_t seed);

  // Uniform in [min, maxExclusive); min when maxExclusive <= min.
  static int Range(int min, int maxExclusive);
  // Uniform between both bounds, both reachable; min > max runs the other way.
  static float Range(float min, float maxInclusive);
  // Uniform in [0, 1], both ends included.
  static float value();
  // Uniform point inside the ball of radius 1.
  static Vector3 insideUnitSphere();

  // Replaces the generator with a scripted source of 32-bit words (an empty one resets).
  // The source must not call Random itself.
  static void SetSource(std::function<std::uint32_t()> source);
  static void ResetSource();
};

}  // namespace engine
