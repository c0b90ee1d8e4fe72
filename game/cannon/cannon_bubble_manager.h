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
  int count = 0;    // shots counted since the last firing
  int firings = 0;  // firings due so far (the cannon's own shot comes with its firing code)

  // One shot of the player has happened: every `freq` shots (every shot for 0 or 1) the cannon
  // is due to fire.
  void Randomchance();
};
