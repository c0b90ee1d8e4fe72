/*
 * Runs a freed kid's exit as a chain of coroutines. Move picks a target beside the nearer screen
 * edge and starts tweenTo, which after a short delay starts NonActiveObj and then waits without
 * moving the kid; the change of place is NonActiveObj's single jump. When the wait ends, tweenTo
 * starts the display and compares the goal counts. MeasureEdges has to run before FaceNearerEdge,
 * which reads the distances it stores.
 */
#include "game/kid/kid.h"

#include "engine/engine.h"
#include "engine/platform/animation.h"
#include "engine/platform/camera.h"
#include "engine/platform/random.h"
#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"

void Kid::Awake() {
  _transform = transform();
  kitList = engine::GameObject::Find("KitList");
  kidsaved = engine::GameObject::Find("KidSaved");
}

void Kid::Start() { StartCoroutine(ActiveNormalState()); }

void Kid::MeasureEdges() {
  // Without a main camera the earlier distances stay; at first both are 0, a tie, which counts as
  // the left edge.
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector3 left = camera->ViewportToWorldPoint({0, 0.5f, 1});
  const engine::Vector3 right = camera->ViewportToWorldPoint({1, 0.5f, 1});
  const engine::Vector3 at = transform()->position();
  distance1 = engine::Vector3::Distance(at, left);
  distance2 = engine::Vector3::Distance(at, right);
}

void Kid::FaceNearerEdge() {
  engine::Vector3 scale = transform()->localScale();
  if (distance2 < distance1) {
    if (scale.x < 0) scale.x = -scale.x;
  } else if (scale.x > 0) {
    scale.x = -scale.x;
  }
  transform()->localScale(scale);
}

engine::Routine Kid::ActiveNormalState() {
  co_await engine::WaitForSeconds{0.05f};
  MeasureEdges();
  FaceNearerEdge();
}

void Kid::Move() {
  if (child) child->SetActive(false);
  MeasureEdges();
  finallyY = engine::Random::Range(-3.38f, 3.24f);
  engine::Vector3 scale = transform()->localScale();
  // With distances of 5 to the left and 2 to the right, the target x is 3 and the x scale turns
  // positive, which faces right.
  if (distance1 > distance2) {
    destination = {3, finallyY, 0};
    if (scale.x < 0) scale.x = -scale.x;
  } else {
    if (scale.x > 0) scale.x = -scale.x;
    destination = {-3, finallyY, 0};
  }
  transform()->localScale(scale);
  transform()->position(transform()->position() + engine::Vector3{0, -0.3f, 0});
  // A quarter second per unit: 6 units give 1.5 s. Beyond 11.2 units the jump after 2.8 s can end
  // the wait first.
  const float duration = engine::Vector3::Distance(transform()->position(), destination) * 0.25f;
  StartCoroutine(tweenTo(destination, duration, 0.9f, {0, 0, 0}));
}

// The kid waits where it is for the display; NonActiveObj puts it at the edge later.
engine::Routine Kid::tweenTo(engine::Vector3 target, float duration, float delayTime, engine::Vector3) {
  co_await engine::WaitForSeconds{delayTime};
  MeasureEdges();
  FaceNearerEdge();
  StartCoroutine(NonActiveObj(2.8f));
  float elapsed = 0;
  while (engine::Vector3::Distance(transform()->position(), target) >= 0.05f && elapsed < duration) {
    elapsed += engine::Time::unscaledDeltaTime();
    co_await engine::NextFrame();
  }
  // Started without waiting for it, so the goal check is not held back by the display's 1.1 s.
  StartCoroutine(ShowKidSave());
  const MnProject* p = MnProject::ins.get();
  // Kids freed beyond the goal (a gift added some) complete the level as well.
  if (p && p->goalCurrent && p->goalTarget && p->goalCurrent->Value() >= p->goalTarget->Value())
    if (GameManager* m = GameManager::ins.get()) m->isCompleted = true;
}

engine::Routine Kid::NonActiveObj(float t) {
  co_await engine::WaitForSeconds{t};
  // Reads the field, not a parameter, so the jump goes to the target of the latest Move.
  transform()->position(destination);
}

engine::Routine Kid::ShowKidSave() {
  if (kidsaved)
    if (auto* anim = kidsaved->GetComponent<engine::Animation>()) anim->Play("KidsaveAppear");
  co_await engine::WaitForSeconds{1.1f};
}

void Kid::SetParent() {
  if (kitList) transform()->SetParent(kitList->transform(), true);
}
