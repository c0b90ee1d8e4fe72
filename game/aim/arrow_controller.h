#pragma once
// The aim guide: a dotted arm from the loaded bubble along the aim that stops where the shot
// would meet a bubble, and a second, bent arm from where the shot would bounce off a side wall
// or a bumper. The dots take the loaded bubble's colour.
//
// Node tree (scene data): the guide's object is turned to the aim by the controller; `arm0` is a
// child of it (its dots lie along its local x axis, 0.2 apart); `arm1` is also a child, placed at
// the bend by each update.
//
// A bend at a bumper is kept by the guide that found it (bendPosition, bendAngle). The main guide
// also publishes its bend class-wide (punchPosition, anglee), which the shot's flight follows; the
// branch guides do not, so updating them after the main guide never wipes its bend.
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/platform/renderer.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"

class GameplayController;

// The result of one probe.
struct CheckPos {
  bool check = false;     // the dot shows and the arm goes on
  float angle = -1;       // bend angle at a bumper, -1 for none
  engine::Vector3 position{0, 0, 0};  // the probe point when a bumper was met
};

class ArrowController : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "ArrowController"; }

  // Scene data.
  engine::Ref<engine::Transform> target;  // its rotation is the aim; a wall bend mirrors it
  engine::Ref<engine::Transform> arm0;
  engine::Ref<engine::Transform> arm1;
  int length0 = 0;
  int length1 = 0;
  engine::Ref<engine::GameObject> objDot;  // carries a sprite renderer
  std::vector<engine::Ref<engine::SpriteRenderer>> dots0;  // nearest first
  std::vector<engine::Ref<engine::SpriteRenderer>> dots1;
  engine::Ref<engine::Transform> objRedDot1;  // end markers of the arms
  engine::Ref<engine::Transform> objRedDot2;
  // Dot sprites: 0 blue, 1 red, 2 yellow, 3 green, 4 other kinds and element shots, 5 pink, 6 purple.
  std::vector<engine::Ref<engine::Sprite>> colorPack;
  // The game's controller: walls, the loaded bubble's node, the board.
  engine::Ref<GameplayController> controller;
  // Whether this guide's bend is the one the shot follows.
  bool publishesBend = true;

  // The main guide's bend at a bumper (zero when there is none) and the flight angle there.
  static inline engine::Vector3 punchPosition{0, 0, 0};
  static inline float anglee = 0;

  // Run-time state of the last update.
  bool stopped = false;
  int needExtend = 0;  // 0 none, -1 left wall, 1 right wall, 2 bumper
  float bounceY = 0;
  int currentID = -1;
  // This guide's own bend (zero when there is none).
  engine::Vector3 bendPosition{0, 0, 0};
  float bendAngle = 0;

  // Makes the dots of both arms (again, when called again).
  void CreateDots();
  // Places and shows the dots for the guide's rotation; `powerUp` is the super-aim form.
  void UpdateArrow(bool powerUp);
  CheckPos CheckDirection(engine::Vector3 pos, float angle);
  void SetHighlightVisible(bool visible);
  // The dots take the colour of a bubble kind and its element bits.
  void UpdateDotColor(int id, int effectID);

  // What the guide was last asked (read by tests).
  bool highlightVisible = false;
  int dotColorId = -1;
  int dotEffectId = 0;
  int updates = 0;
  bool lastUpgraded = false;
  float lastAngle = 0;  // the aim (degrees, [0, 360)) at the last update

 private:
  void UpdateSecondArm(bool powerUp);
  void PlaceSecondArm();
};
