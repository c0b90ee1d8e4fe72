#pragma once
// A freed kid: turns toward the nearer screen edge, shows the kid-saved display, completes the
// level once the goal count has reached its target, then jumps beside that edge.
#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"

class Kid : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "Kid"; }

  engine::Ref<engine::GameObject> child;      // hidden when the kid is freed (scene data)
  engine::Ref<engine::Transform> _transform;  // own placement, taken at creation
  engine::Ref<engine::GameObject> kitList;    // "KitList", found at creation
  engine::Ref<engine::GameObject> kidsaved;   // "KidSaved", found at creation
  engine::Vector3 destination{0, 0, 0};
  float finallyY = 0;
  float distance1 = 0;  // to the middle of the screen's left edge
  float distance2 = 0;  // to the middle of its right edge

  // Frees the kid (its bubble popped or dropped).
  void Move();
  void SetParent();
  engine::Routine ActiveNormalState();
  engine::Routine tweenTo(engine::Vector3 destination, float duration, float delayTime, engine::Vector3 manipulate);
  engine::Routine ShowKidSave();
  engine::Routine NonActiveObj(float t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void MeasureEdges();
  // Faces the nearer edge; a kid exactly between them faces left.
  void FaceNearerEdge();
};
