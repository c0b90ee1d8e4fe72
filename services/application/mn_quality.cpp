/*
 * Turns device facts into a quality level and applies it. Init scores before it applies, because
 * Score stores the automatic level in qualityAuto and QualityLevel(-1) reads it from there. A
 * user's choice equal to the automatic level is stored as -1, so it goes on meaning automatic.
 */
#include "services/application/mn_quality.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/device.h"

namespace rEri {

namespace {
// Gives 0 to `cap`: 8 processors against 4 make a ratio of 2, cut to 1.25 at the default cap. A
// positive value over a zero reference is infinite and also ends at the cap.
float Part(float value, float reference, float cap) {
  const float ratio = value / reference;
  if (std::isnan(ratio)) return 0;  // 0 / 0: nothing to compare
  return std::clamp(ratio, 0.0f, cap);
}
}  // namespace

float MnQuality::ScorePlatform::score() const {
  return engine::Device().platform == engine::RuntimePlatform::Android ? scoreAndroid : scoreDefault;
}

int MnQuality::AutoLevel(float final, const std::vector<float>& thresholds) {
  // The size is made signed before the subtraction, so an empty list gives -1 and the loop does
  // not run. For thresholds 0.5, 0.75 and 1, a score of 0.75 passes the first two and gets level
  // 2.
  const int last = static_cast<int>(thresholds.size()) - 1;
  int i = 0;
  while (i < last && !(final < thresholds[static_cast<std::size_t>(i)])) ++i;
  return i;
}

int MnQuality::Score() {
  const engine::DeviceFacts& d = engine::Device();
  const SystemDefault& r = systemDefault;
  ScoreSystem& s = scoreSystem;
  const float cap = r.scoreMax;
  s.processorCount = Part(static_cast<float>(d.processorCount), static_cast<float>(r.processorCount), cap);
  s.systemMemorySize = Part(static_cast<float>(d.systemMemorySize), static_cast<float>(r.systemMemorySize), cap);
  s.graphicsMemorySize =
      Part(static_cast<float>(d.graphicsMemorySize), static_cast<float>(r.graphicsMemorySize), cap);
  s.graphicsShaderLevel =
      Part(static_cast<float>(d.graphicsShaderLevel), static_cast<float>(r.graphicsShaderLevel), cap);
  // A larger screen has more pixels to fill, so it scores lower.
  const float pixels = static_cast<float>(engine::Screen::width()) * static_cast<float>(engine::Screen::height());
  // The reference is on top here: 1600x900 against a 1920x1080 screen gives about 0.69.
  s.screen = Part(r.screen.x * r.screen.y, pixels, cap);
  const float hardware = s.processorCount + s.systemMemorySize + s.graphicsMemorySize + s.graphicsShaderLevel;
  s.hardware = hardware * 0.25f;
  s.system = (hardware + s.screen) / 5;
  // The screen part does not count toward the level. Four hardware parts of 1 with a platform
  // factor of 0.5 give a final score of 0.5.
  s.final = s.hardware * scorePlatform.score();
  const int level = AutoLevel(s.final, scoreQuality);
  if (qualityAuto) qualityAuto->Value(level);
  return level;
}

void MnQuality::Init() {
  engine::DeviceFacts& d = engine::Device();
  if (neverSleep) d.sleepTimeout = engine::kSleepNeverSleep;
  d.targetFrameRate = targetFrameRate;
  Score();
  QualityLevel(QualitySetting());
}

int MnQuality::QualitySetting() const { return qualitySetting ? qualitySetting->Value() : -1; }

void MnQuality::QualitySetting(int value) {
  if (!qualitySetting) return;
  const bool automatic = qualityAuto && value == qualityAuto->Value();
  qualitySetting->Value(automatic ? -1 : value);
}

int MnQuality::QualityLevel() {
  const int level = engine::Device().qualityLevel;
  if (qualityLevel) qualityLevel->Value(level);
  return level;
}

void MnQuality::QualityLevel(int value) {
  if (value == -1) value = qualityAuto ? qualityAuto->Value() : 0;
  engine::DeviceFacts& d = engine::Device();
  if (value == d.qualityLevel) return;
  // Our engine has no switch that is expensive to make, so applyExpensive changes nothing.
  d.qualityLevel = value;
  if (qualityLevel) qualityLevel->Value(value);
  // Passes on the resolved level, not the -1 it may have come from; QualitySetting turns it back
  // into -1 when it matches the automatic level.
  QualitySetting(value);
}

}  // namespace rEri
