#pragma once
// A UI rectangle on an object: anchors in its parent's rectangle, a pivot and a size, measured in
// world units (the UI here lives in the world). The anchored position is the pivot's place
// relative to the anchors' reference point; it is read from and written to the transform's local
// position, so the object is drawn where the rectangle says and a move of the transform moves
// the rectangle.
//
// The parent's rectangle is the RectTransform of the parent object (none: a zero-size rectangle
// at the parent's origin). A later change of the parent's rectangle does not move its children.
#include "engine/math.h"
#include "engine/scene.h"

namespace engine {

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
 public:
  const char* TypeName() const override { return "RectTransform"; }

  Vector3 anchoredPosition3D() const;
  void anchoredPosition3D(const Vector3& v);
  Vector2 anchoredPosition() const;
  // Keeps the local z.
  void anchoredPosition(Vector2 v);

  // Changing the anchors or the pivot keeps the anchored position and the size delta.
  Vector2 anchorMin() const { return anchorMin_; }
  void anchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void anchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void pivot(Vector2 v);

  // The rectangle's size minus the span of the anchors in the parent.
  Vector2 sizeDelta() const { return sizeDelta_; }
  void sizeDelta(Vector2 v) { sizeDelta_ = v; }

  // The corners relative to the anchors: lower-left to the minimum anchor, upper-right to the
  // maximum one. Setting one corner keeps the other in place.
  Vector2 offsetMin() const;
  void offsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void offsetMax(Vector2 v);

  // The rectangle's own size.
  Vector2 size() const;
  // Makes the size along `axis` `value`, keeping the anchors and the pivot's place.
  void SetSizeWithCurrentAnchors(RectAxis axis, float value);

 private:
  // The parent's rectangle: its size and its lower-left corner in the parent's local space.
  void ParentRect(Vector2& size, Vector2& min) const;
  // The anchors' reference point for the pivot, in the parent's local space.
  Vector2 AnchorReference() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{0, 0};
};

}  // namespace engine
