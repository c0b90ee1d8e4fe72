#pragma once
// Moves its object along a line with an optional arc, in unscaled time.
#include <functional>

#include "core/base.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/scene.h"

class MovingQueue : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "MovingQueue"; }
  using NextAction = std::function<engine::Routine()>;

  float TimeMoved = 0;  // unscaled seconds spent moving by the tweens, never reset
  bool isMoving = false;

  void moveTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate, NextAction nextAction,
              float delayTime);
  engine::Routine tweenTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                          NextAction nextAction, float delayTime);
  engine::Routine tweenToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                               NextAction nextAction);
  void moveToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate, NextAction nextAction);
  // Pulls the object into `destination`, faster as it nears, shrinking it over the last half
  // second less than `duration`; the object is destroyed 0.5 s after it arrives.
  void SuckInto(engine::Vector3 destination, float duration, engine::Vector3 manipulate, NextAction nextAction);
  engine::Routine SuckInto1(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                            NextAction nextAction);
  // Local-scale tween; it ends once the x scale is below 0.1.
  engine::Routine ScaleTo(engine::Vector3 scale, float duration);

 private:
  struct Glide {
    bool local;
    engine::Vector3 start, destination, manipulate;
    float duration;
    float elapsed = 0;
  };
  // One frame of a tween; true once it has snapped to its destination.
  bool Advance(Glide& g);
};
