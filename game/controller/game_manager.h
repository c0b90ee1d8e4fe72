#pragma once
// Status of the level being played: lantern increments, forced first shots, star thresholds.
#include <array>
#include <string>

#include "core/base.h"

class GameManager : public rEri::SingletonM<GameManager> {
 public:
  const char* TypeName() const override { return "GameManager"; }

  int ComboCount = 0;
  int CurrentResource = 0;
  int RequiredResource = 1;
  float bombFill = 0;
  float horzFill = 0;
  float snakeFill = 0;
  float fireFill = 0;
  int forcedFirstBubble = -1;
  int forcedSecondBubble = -1;
  int ind = 0;
  std::string sui;
  bool isCompleted = false;
  std::array<int, 3> StarTargets{};

  void ResetStatus();
  // The stars a won game records: 3 from the third target, 2 from the second, never fewer than 1
  // (the first target only places its flag on the star bar).
  static int StarsFor(int score, const std::array<int, 3>& targets) {
    return score >= targets[2] ? 3 : score >= targets[1] ? 2 : 1;
  }

 protected:
  void OnEnable() override;
};
