/*
 * Converts between the transform's local position and a pivot position measured from the parent's
 * anchors. The position is kept only in the transform, while anchors, pivot and size delta are
 * kept here, so each position getter and setter goes through AnchorReference and ParentRect.
 * ParentRect asks the parent for its size, which asks its own parent in turn, so one read climbs
 * until a parent without a RectTransform ends the chain.
 */
#include "engine/platform/rect_transform.h"

namespace engine {

namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

void RectTransform::ParentRect(Vector2& size, Vector2& min) const {
  size = min = Vector2();
  const Transform* t = transform();
  const Transform* p = t ? t->parent() : nullptr;
  const RectTransform* rect = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  size = rect->size();
  // The local origin is the pivot, so a 200 by 100 parent with pivot (0.5, 0.5) has its lower-left
  // corner at (-100, -50).
  min = Vector2() - Mul(rect->pivot_, size);
}

Vector2 RectTransform::AnchorReference() const {
  Vector2 size, min;
  ParentRect(size, min);
  // The pivot picks a point between the two anchors; when they are equal it drops out.
  const Vector2 anchor = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
  return min + Mul(size, anchor);
}

Vector3 RectTransform::anchoredPosition3D() const {
  const Transform* t = transform();
  const Vector3 local = t ? t->localPosition() : Vector3();
  const Vector2 ref = AnchorReference();
  return {local.x - ref.x, local.y - ref.y, local.z};
}

void RectTransform::anchoredPosition3D(const Vector3& v) {
  Transform* t = transform();
  if (!t) return;
  const Vector2 ref = AnchorReference();
  t->localPosition({ref.x + v.x, ref.y + v.y, v.z});
}

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 p = anchoredPosition3D();
  return {p.x, p.y};
}

void RectTransform::anchoredPosition(Vector2 v) {
  anchoredPosition3D({v.x, v.y, anchoredPosition3D().z});
}

void RectTransform::anchorMin(Vector2 v) {
  // Read before the anchor changes, since the position is derived from it; writing it back
  // afterwards moves the transform instead.
  const Vector3 at = anchoredPosition3D();
  anchorMin_ = v;
  anchoredPosition3D(at);
}

void RectTransform::anchorMax(Vector2 v) {
  const Vector3 at = anchoredPosition3D();
  anchorMax_ = v;
  anchoredPosition3D(at);
}

void RectTransform::pivot(Vector2 v) {
  const Vector3 at = anchoredPosition3D();
  pivot_ = v;
  anchoredPosition3D(at);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Mul(sizeDelta_, Vector2(1, 1) - pivot_);
}

void RectTransform::offsetMin(Vector2 v) {
  // On one axis, with size delta 100, pivot 0.5 and position 0, this offset is -50. Setting -30
  // gives shift 20, size delta 80 and position 10, so the upper offset stays 50.
  const Vector2 shift = v - offsetMin();
  sizeDelta_ = sizeDelta_ - shift;
  anchoredPosition(anchoredPosition() + Mul(shift, Vector2(1, 1) - pivot_));
}

void RectTransform::offsetMax(Vector2 v) {
  const Vector2 shift = v - offsetMax();
  sizeDelta_ = sizeDelta_ + shift;
  anchoredPosition(anchoredPosition() + Mul(shift, pivot_));
}

Vector2 RectTransform::size() const {
  Vector2 parent, min;
  ParentRect(parent, min);
  return Mul(parent, anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float value) {
  Vector2 parent, min;
  ParentRect(parent, min);
  // A parent width of 200 with anchors 0.25 and 0.75 spans 100, so asking for 150 stores a delta
  // of 50.
  const Vector2 span = Mul(parent, anchorMax_ - anchorMin_);
  if (axis == RectAxis::Horizontal)
    sizeDelta_.x = value - span.x;
  else
    sizeDelta_.y = value - span.y;
}

}  // namespace engine
