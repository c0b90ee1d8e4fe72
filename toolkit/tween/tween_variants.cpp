/*
 * Turns a ratio into a value, mostly by blending between two ends, and writes it to a scene object
 * or sends it through an event. The ratio comes from SetBaseRatio, so it can lie outside 0..1
 * unless the tween is clamped. A missing target is skipped without a report. Many of these depend
 * on the ratio alone and can be repeated freely; the add, shake, threshold and reparenting tweens
 * differ, as noted at each.
 */
#include "toolkit/tween/tween_variants.h"

#include "core/ext.h"
#include "core/mathy.h"
#include "engine/platform/random.h"

namespace rEri::ToolTween {

namespace {

// Nothing is clamped, so a ratio past the ends overshoots: from 2 to 6 at 1.5 gives 8.
float Lerp(float a, float b, float r) { return a + (b - a) * r; }
engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, float r) { return engine::Vector2::LerpUnclamped(a, b, r); }
engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float r) { return engine::Vector3::LerpUnclamped(a, b, r); }
engine::Color Lerp(engine::Color a, engine::Color b, float r) { return engine::Color::LerpUnclamped(a, b, r); }
engine::Vector3 Scaled(engine::Vector3 a, engine::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace

void InverseLerpFloat::SetRatio(float r) {
  // Equal bounds would divide by zero, so they send 0. With min 2 and max 4, a ratio of 3 sends
  // 0.5 and 5 sends 1; swapped bounds simply run the other way.
  eventFloat.Invoke(min == max ? 0.0f : engine::Mathf::Clamp01((r - min) / (max - min)));
}

void TweenAnchoredPosition::SetRatio(float r) {
  if (auto* t = target.get()) t->anchoredPosition3D(Lerp(from, to, r));
}
void TweenAudioPitch::SetRatio(float r) {
  if (auto* t = target.get()) t->pitch(Lerp(from, to, r));
}
void TweenAudioVolume::SetRatio(float r) {
  if (auto* t = target.get()) t->volume(Lerp(from, to, r));
}
void TweenCameraFov::SetRatio(float r) {
  if (auto* t = target.get()) t->fieldOfView(Lerp(from, to, r));
}
void TweenCanvasAlpha::SetRatio(float r) {
  if (auto* t = target.get()) t->alpha(Lerp(from, to, r));
}
void TweenGraphicAlpha::SetRatio(float r) {
  // Only alpha is written, so a colour set by other code keeps its red, green and blue.
  if (auto* t = target.get()) t->color.a = Lerp(from, to, r);
}
void TweenGraphicColor::SetRatio(float r) {
  if (auto* t = target.get()) t->color = Lerp(from, to, r);
}
void TweenImageFill::SetRatio(float r) {
  if (auto* t = target.get()) t->fillAmount(Lerp(from, to, r));
}
void TweenLocalEuler::SetRatio(float r) {
  if (auto* t = target.get()) t->localEulerAngles(Lerp(from, to, r));
}
void TweenLocalEulerShake::SetRatio(float r) {
  // The blended value acts as a limit per axis, scaled by a random point in the unit sphere. Each
  // call gives new angles around zero, even at the same ratio, and replaces the object's own
  // rotation.
  if (auto* t = target.get()) t->localEulerAngles(Scaled(Lerp(from, to, r), engine::Random::insideUnitSphere()));
}
void TweenLocalEulerSlerp::SetRatio(float r) {
  if (auto* t = target.get()) t->localEulerAngles(engine::Vector3::SlerpUnclamped(from, to, r));
}
void TweenLocalPosition::SetRatio(float r) {
  if (auto* t = target.get()) t->localPosition(Lerp(from, to, r));
}
void TweenLocalPositionShake::SetRatio(float r) {
  // As with the shaken angles, the offset is around the local origin and not around where the
  // object stood.
  if (auto* t = target.get()) t->localPosition(Scaled(Lerp(from, to, r), engine::Random::insideUnitSphere()));
}
void TweenLocalScale::SetRatio(float r) {
  if (auto* t = target.get()) t->localScale(Lerp(from, to, r));
}
void TweenSliderValue::SetRatio(float r) {
  if (auto* t = target.get()) t->value(Lerp(from, to, r));
}
void TweenSpriteRendererColor::SetRatio(float r) {
  if (auto* t = target.get()) t->color(Lerp(from, to, r));
}
void TweenVideoPlayerAlpha::SetRatio(float r) {
  if (auto* t = target.get()) t->targetCameraAlpha(Lerp(from, to, r));
}

void TweenLocalEulerAdd::SetRatio(float r) {
  // Adds to the current angles, so calls accumulate: with min 0 and max 10 on an axis, two calls
  // at 0.5 turn it by 10 in total.
  if (auto* t = target.get()) t->localEulerAngles(t->localEulerAngles() + Lerp(min, max, r));
}
void TweenLocalPositionAdd::SetRatio(float r) {
  // This accumulates too, which makes the movement depend on how often the ratio is set.
  if (auto* t = target.get()) t->localPosition(t->localPosition() + Lerp(min, max, r));
}

void TweenFloat::SetRatio(float r) { eventFloat.Invoke(Lerp(from, to, r)); }
void TweenInt::SetRatio(float r) { eventInt.Invoke(Mathy::MathInt::LerpUnclamped(from, to, r)); }
void TweenVector3::SetRatio(float r) { eventVector3.Invoke(Lerp(from, to, r)); }
void TweenGradient::SetRatio(float r) { eventColor.Invoke(fromTo.Evaluate(r)); }

void TweenBool::SetRatio(float r) {
  // A ratio equal to the threshold counts as not above it. result holds the last state, so the
  // event fires only on a crossing, and a first ratio that agrees with the initial result sends
  // nothing.
  const bool above = r > threshold;
  if (above == result) return;
  result = above;
  eventBool.Invoke(above);
}

void TweenGameObject::SetRatio(float r) {
  // With threshold 0.5 a ratio of 0.7 shows the object, or hides it when reverse is set.
  if (auto* t = target.get()) t->SetActive((r > threshold) != reverse);
}

void TweenGraphicRaycast::SetRatio(float r) {
  if (auto* t = target.get()) t->raycastTarget = r > threshold;
}

void TweenAudioMixerFloat::To(float v) {
  // Reads the mixer's present value into from, so the next run starts where the sound is now; it
  // has to happen before ratios are applied towards the new end.
  if (const auto* t = target.get()) t->GetFloat(key, from);
  to = v;
}

void TweenAudioMixerFloat::SetRatio(float r) {
  if (auto* t = target.get()) t->SetFloat(key, Lerp(from, to, r));
}

void TweenMaterialColor::SetRatio(float r) {
  if (auto* m = material.get()) m->SetColor(propertyName, Lerp(from, to, r));
}

void TweenMaterialOffset::SetRatio(float r) {
  if (auto* m = material.get()) m->SetTextureOffset(propertyName, Lerp(from, to, r));
}

void TweenParticleSimulationSpeed::Prepare() {
  // The module's address is cached here, so a changed target takes effect only after another
  // Prepare.
  engine::ParticleSystem* p = target.get();
  module = p ? &p->main() : nullptr;
  // Kept beside the raw pointer because that pointer cannot tell when its system has been
  // destroyed.
  moduleOwner_ = p;
}

void TweenParticleSimulationSpeed::SetRatio(float r) {
  // The cached module lives in its system: never write it once that is gone.
  if (module && moduleOwner_) module->simulationSpeed = Lerp(from, to, r);
}

void TweenRectAnchor::SetRatio(float r) {
  if (auto* t = target.get()) {
    // Both corners follow the same ratio, each between its own pair of ends.
    t->anchorMin(Lerp(fromMin, toMin, r));
    t->anchorMax(Lerp(fromMax, toMax, r));
  }
}

void TweenRectOffset::SetRatio(float r) {
  if (auto* t = target.get()) {
    t->offsetMin(Lerp(fromMin, toMin, r));
    t->offsetMax(Lerp(fromMax, toMax, r));
  }
}

void TweenRectSize::SetRatio(float r) {
  if (auto* t = target.get()) t->SetSizeWithCurrentAnchors(axis, Lerp(from, to, r));
}

void TweenSetParent::SetRatio(float r) {
  engine::Transform* t = target.get();
  engine::Transform* parent = to.get();
  // Reaching the threshold exactly is enough here, unlike in TweenBool. Falling below it again
  // does not restore the old parent.
  if (r < threshold || !t || !parent) return;
  t->SetParent(parent, true);
  // The world pose was kept by SetParent, so without this reset the object would stay where it was
  // in the world.
  if (!worldPositionStays) ExtTransform::ResetTransform(t, true);
}

void TweenTransform::SetRatio(float r) {
  if (from && to) ExtTransform::Lerp(target.get(), from.get(), to.get(), r, false);
}

void TweenTransformPosition::SetRatio(float r) {
  engine::Transform* t = target.get();
  // The ends are read at each call, so the blend follows them if they move.
  if (t && from && to) t->position(Lerp(from->position(), to->position(), r));
}

void TweenTransformRotation::SetRatio(float r) {
  engine::Transform* t = target.get();
  // Needs both ends as well; with either one missing the rotation is left alone.
  if (t && from && to) t->rotation(engine::Quaternion::LerpUnclamped(from->rotation(), to->rotation(), r));
}

void TweenTransformTo::SetRatio(float r) {
  if (to) ExtTransform::LerpTo(target.get(), to.get(), r, false);
}

}  // namespace rEri::ToolTween
