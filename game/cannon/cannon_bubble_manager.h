#pragma once
// A cannon on the board: fires a bubble of one of its colours every `freq` shots.
#include <vector>

#include "core/base.h"

class CannonBubbleManager : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "CannonBubbleManager"; }

  int _OrgPositionX = 0;
  int _OrgPositionY = 0;
  int range = 0;
  int freq = 0;
  std::vector<int> randomrange;
  int shotsSeen = 0;

  // Called one second after every launch.
  void Randomchance();
};
