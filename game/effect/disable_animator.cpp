/*
 * Takes both kinds of animation component at creation, so that later clip events can work with
 * either, both or neither.
 */
#include "game/effect/disable_animator.h"

void DisableAnimator::Awake() {
  animator = GetComponent<engine::Animator>();
  animationA = GetComponent<engine::Animation>();
}

void DisableAnimator::disableAnimator() {
  if (animator && animator->enabled()) animator->enabled(false);
  if (animationA) animationA->enabled(false);
}

void DisableAnimator::Suicide() { engine::Destroy(gameObject(), 0.1f); }
