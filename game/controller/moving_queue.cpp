/*
 * Moves its object along a path with an optional arc, one step a frame, in world or local space,
 * or sucks it into a point while shrinking it. The public starters stop every running coroutine
 * first, so a new motion replaces the old one instead of fighting it over the position. Both
 * glides share Advance, while the suck has its own step. Unscaled time drives them all, so they go
 * on when the game's time scale is 0.
 */
#include "game/controller/moving_queue.h"

#include "engine/engine.h"
#include "engine/math.h"

namespace {

engine::Vector3 Mix(const engine::Vector3& a, const engine::Vector3& b, float f) {
  // The clamp makes a late frame land on b instead of overshooting it.
  f = f < 0 ? 0 : (f > 1 ? 1 : f);
  return a + (b - a) * f;
}

// Elapsed over duration; a zero duration counts as already done.
float Progress(float t, float duration) { return duration == 0 ? 1 : t / duration; }

}  // namespace

bool MovingQueue::Advance(Glide& g) {
  engine::Transform* t = transform();
  const engine::Vector3 now = g.local ? t->localPosition() : t->position();
  // Tested before the step, so a zero duration snaps straight to the destination and never reaches
  // the division below.
  if ((now - g.destination).magnitude() < 0.05f || g.elapsed >= g.duration) {
    if (g.local) t->localPosition(g.destination);
    else t->position(g.destination);
    return true;
  }
  const float dt = engine::Time::unscaledDeltaTime();
  g.elapsed += dt;
  TimeMoved += dt;
  // The arc rises to its peak at half the duration and is back to nothing at the end.
  const float half = g.duration * 0.5f;
  // The wave is in seconds, and Mix caps it at 1. With a duration of 1 it peaks at 0.5, so a
  // manipulate of 2 lifts the path by 1 at most.
  const float wave = half > 0 ? engine::Mathf::PingPong(g.elapsed, half) : 0;
  const engine::Vector3 p = Mix(g.start, g.destination, g.elapsed / g.duration) + Mix({0, 0, 0}, g.manipulate, wave);
  if (g.local) t->localPosition(p);
  else t->position(p);
  return false;
}

void MovingQueue::moveTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                         NextAction nextAction, float delayTime) {
  StopAllCoroutines();
  StartCoroutine(tweenTo(destination, duration, manipulate, std::move(nextAction), delayTime));
}

engine::Routine MovingQueue::tweenTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                                     NextAction, float delayTime) {
  isMoving = true;
  if (delayTime > 0) co_await engine::WaitForSeconds{delayTime};
  // The start is read after the delay, so the glide sets out from wherever the object is by then.
  Glide g{false, transform()->position(), destination, manipulate, duration};
  while (!Advance(g)) co_await engine::NextFrame();
  isMoving = false;
}

engine::Routine MovingQueue::tweenToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                                          NextAction nextAction) {
  Glide g{true, transform()->localPosition(), destination, manipulate, duration};
  while (!Advance(g)) co_await engine::NextFrame();
  // Runs as its own coroutine once the object is exactly in place; an empty action is skipped.
  if (nextAction) StartCoroutine(nextAction());
}

void MovingQueue::moveToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                              NextAction nextAction) {
  StopAllCoroutines();
  StartCoroutine(tweenToLocal(destination, duration, manipulate, std::move(nextAction)));
}

void MovingQueue::SuckInto(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                           NextAction nextAction) {
  StopAllCoroutines();
  StartCoroutine(SuckInto1(destination, duration, manipulate, std::move(nextAction)));
  // The shrink is timed to run half a second shorter than the pull: 1.5 s for a duration of 2.
  StartCoroutine(ScaleTo({0, 0, 0}, duration - 0.5f));
}

engine::Routine MovingQueue::SuckInto1(engine::Vector3 destination, float duration, engine::Vector3 manipulate,
                                       NextAction) {
  engine::Transform* t = transform();
  float elapsed = 0;
  t->position(t->position() + engine::Vector3{0, 0, -1});
  while ((t->position() - destination).magnitude() >= 0.01f) {
    const float dt = engine::Time::unscaledDeltaTime();
    elapsed += dt;
    TimeMoved += dt;
    // From where it is now, so the pull speeds up; the arc's half-period is the whole duration.
    const float wave = duration > 0 ? engine::Mathf::PingPong(elapsed, duration) : 0;
    // Without an arc, a duration of 1 in steps of 0.25 leaves 0.75, 0.375, 0.094 and then 0 of the
    // distance.
    t->position(Mix(t->position(), destination, Progress(elapsed, duration)) + Mix({0, 0, 0}, manipulate, wave));
    co_await engine::NextFrame();
  }
  t->position(destination);
  // The object outlives its arrival by half a second, then is destroyed.
  engine::Destroy(gameObject(), 0.5f);
}

engine::Routine MovingQueue::ScaleTo(engine::Vector3 scale, float duration) {
  engine::Transform* t = transform();
  const engine::Vector3 start = t->localScale();
  float elapsed = 0;
  // Only x is tested: from a scale of 1 towards 0 the loop ends just under 0.1, not at exactly 0.
  while (t->localScale().x >= 0.1f) {
    elapsed += engine::Time::unscaledDeltaTime();
    t->localScale(Mix(start, scale, Progress(elapsed, duration)));
    co_await engine::NextFrame();
  }
}
