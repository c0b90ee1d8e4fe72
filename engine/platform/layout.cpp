/*
 * Places a scroll view's content from a normalized position. The setter stores the value, moves
 * the content and only then raises the event, so listeners find the content already moved.
 */
#include "engine/platform/layout.h"

#include <cmath>

namespace engine {

void ScrollRect::normalizedPosition(Vector2 value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
  const bool changed = !(value.x == normalized_.x && value.y == normalized_.y);
  normalized_ = value;
  // Runs even for an unchanged value, so setting the same position again places the content anew
  // after a size change.
  PlaceContent();
  if (changed) onValueChanged.Invoke(normalized_);
}

void ScrollRect::PlaceContent() {
  RectTransform* view = viewport.get();
  if (!view) view = gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
  RectTransform* moved = content.get();
  if (!view || !moved || !moved->transform() || moved->transform()->parent() != view->transform()) return;
  const Vector2 viewSize = view->size();
  const Vector2 viewMin = Vector2() - Vector2(view->pivot().x * viewSize.x, view->pivot().y * viewSize.y);
  const Vector2 size = moved->size();
  // The content's lower-left corner in the view's space, then its pivot there.
  const Vector2 min(viewMin.x - (size.x - viewSize.x) * normalized_.x,
                    viewMin.y - (size.y - viewSize.y) * normalized_.y);
  const Vector3 local = moved->transform()->localPosition();
  moved->transform()->localPosition(
      {min.x + moved->pivot().x * size.x, min.y + moved->pivot().y * size.y, local.z});
}

}  // namespace engine
