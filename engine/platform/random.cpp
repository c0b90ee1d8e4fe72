#include "engine/platform/random.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <random>
#include <utility>

namespace engine {
namespace {

struct RandomState {
  std::mutex mutex;
  std::mt19937 engine{0u};
  std::function<std::uint32_t()> source;
};

RandomState& State() {
  static RandomState s;
  return s;
}

// Caller holds the lock.
std::uint32_t Next(RandomState& s) { return s.source ? s.source() : static_cast<std::uint32_t>(s.engine()); }

// Maps a word to [0, 1] with both ends reachable.
double Unit(std::uint32_t word) { return static_cast<double>(word) / 4294967295.0; }

float Between(float min, float max, double u) {
  // std::lerp is exact at both ends and monotonic in between.
  return static_cast<float>(std::lerp(static_cast<double>(min), static_cast<double>(max), u));
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
  RandomState& s = State();
  std::lock_guard lock(s.mutex);
  s.engine.seed(seed);
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  RandomState& s = State();
  std::lock_guard lock(s.mutex);
  // Multiply-shift with rejection of the few words that would favour low results. The bound on
  // retries only matters for a scripted source that repeats a rejected word forever.
  std::uint64_t m = static_cast<std::uint64_t>(Next(s)) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
    for (int tries = 0; low < threshold && tries < 64; ++tries) {
      m = static_cast<std::uint64_t>(Next(s)) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float min, float maxInclusive) {
  RandomState& s = State();
  std::lock_guard lock(s.mutex);
  return Between(min, maxInclusive, Unit(Next(s)));
}

float Random::value() { return Range(0.0f, 1.0f); }

Vector3 Random::insideUnitSphere() {
  RandomState& s = State();
  std::lock_guard lock(s.mutex);
  // Height, angle and cube-root radius: uniform in the ball with exactly three words, no loop.
  const double z = 2.0 * Unit(Next(s)) - 1.0;
  const double phi = 2.0 * std::numbers::pi * Unit(Next(s));
  const double r = std::cbrt(Unit(Next(s)));
  const double ring = std::sqrt(std::max(0.0, 1.0 - z * z));
  return Vector3(static_cast<float>(r * ring * std::cos(phi)), static_cast<float>(r * ring * std::sin(phi)),
                 static_cast<float>(r * z));
}

void Random::SetSource(std::function<std::uint32_t()> source) {
  RandomState& s = State();
  std::lock_guard lock(s.mutex);
  s.source = std::move(source);
}

void Random::ResetSource() { SetSource(nullptr); }

}  // namespace engine
