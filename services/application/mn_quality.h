#pragma once
// The graphics quality manager: scores the device against a reference device, picks the
// automatic quality level from ascending thresholds, applies the user's choice (or the automatic
// level) and asks for the frame rate and the never-sleeping screen.
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "nodes/node_value.h"

namespace rEri {

class MnQuality : public SingletonM<MnQuality> {
 public:
  using NodeInt = yNode::NodeObject::NodeInt;

  // The reference device.
  struct SystemDefault {
    float scoreMax = 1.25f;  // the cap of each part
    int processorCount = 4;
    int systemMemorySize = 2048;    // MB
    int graphicsMemorySize = 1024;  // MB
    int graphicsShaderLevel = 30;
    engine::Vector2 screen{1600, 900};  // pixels
  };
  // This device's parts, each a capped ratio to the reference.
  struct ScoreSystem {
    float processorCount = 0;
    float systemMemorySize = 0;
    float graphicsMemorySize = 0;
    float graphicsShaderLevel = 0;
    float screen = 0;
    float hardware = 0;  // the mean of the four hardware parts
    float system = 0;    // the mean of all five, for display
    float final = 0;     // chooses the level
  };
  struct ScorePlatform {
    float scoreAndroid = 0.5f;
    float scoreIOS = 1;
    float scoreDefault = 1;
    float score() const;  // the factor of the platform the device reports
  };

  const char* TypeName() const override { return "MnQuality"; }

  engine::Ref<NodeInt> qualityAuto;     // the automatic level
  engine::Ref<NodeInt> qualitySetting;  // the user's choice, -1 for automatic
  engine::Ref<NodeInt> qualityLevel;    // the level applied
  bool neverSleep = true;
  int targetFrameRate = 30;
  bool applyExpensive = true;
  SystemDefault systemDefault;
  ScoreSystem scoreSystem;
  ScorePlatform scorePlatform;
  std::vector<float> scoreQuality;  // ascending, one per level

  // Asks for the frame rate and the sleep setting, scores the device and applies the choice.
  void Init() override;
  // Scores the device into scoreSystem and returns the automatic level (also stored).
  int Score();

  int QualitySetting() const;
  void QualitySetting(int value);
  int QualityLevel();
  void QualityLevel(int value);

  // The automatic level for a final score: the first index whose threshold is above the score,
  // the last index at most; 0 for no thresholds.
  static int AutoLevel(float final, const std::vector<float>& thresholds);

 protected:
  void Awaked() override { Init(); }
};

}  // namespace rEri
