#pragma once
// Layout stand-ins, recorded state that scene code and tests read: a canvas scaler's reference
// resolution, and a scroll view whose normalized position places its content in its viewport.
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/rect_transform.h"
#include "engine/scene.h"

namespace engine {

// The UI lives in world units, so the reference resolution is recorded and scales nothing.
class CanvasScaler : public Component {
 public:
  const char* TypeName() const override { return "CanvasScaler"; }

  Vector2 referenceResolution{800, 600};
};

enum class ScrollMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component {
 public:
  const char* TypeName() const override { return "ScrollRect"; }

  Ref<RectTransform> content;
  // None: the scroll view's own rectangle is the view.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  ScrollMovementType movementType = ScrollMovementType::Elastic;
  Event<Vector2> onValueChanged;

  // 0 puts the content's left (bottom) edge on the view's, 1 its right (top) edge on the view's.
  Vector2 normalizedPosition() const { return normalized_; }
  // Records the position and places a content that is a child of the view; raises
  // onValueChanged when the position changes. A component that is not a number is ignored.
  void normalizedPosition(Vector2 value);

 private:
  void PlaceContent();

  Vector2 normalized_{0, 1};  // a list starts at its top-left
};

}  // namespace engine
