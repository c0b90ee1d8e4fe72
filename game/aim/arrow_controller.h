#pragma once
// The aim guide: a dotted line from the launcher along the aim. Its class-wide bend point and
// angle are followed by the shot's flight.
//
// A stand-in for now: it lays no dots and finds no bend, it records what it is asked. With no
// bend point (punchPosition stays (0, 0, 0)) shots fly straight and bounce off the walls.
#include "core/base.h"
#include "engine/math.h"

class ArrowController : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "ArrowController"; }

  static inline engine::Vector3 punchPosition{0, 0, 0};
  static inline float anglee = 0;

  // Makes the line's dots.
  void CreateDots();
  // Recomputes the line along its object's rotation; `upgraded` is the super-aim form.
  void UpdateArrow(bool upgraded);
  void SetHighlightVisible(bool visible);
  // The dots take the colour of a bubble kind and its element bits.
  void UpdateDotColor(int id, int effectID);

  // What the line shows (read by tests and by a renderer).
  bool dotsCreated = false;
  bool highlightVisible = false;
  int dotColorId = -1;
  int dotEffectId = 0;
  int updates = 0;
  bool lastUpgraded = false;
  // The line's direction (degrees, [0, 360)) at the last recompute.
  float lastAngle = 0;
};
