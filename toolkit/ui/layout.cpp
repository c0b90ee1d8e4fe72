/*
 * Fits UI to edge margins and works out where a scroll view should stand to centre a widget.
 * CanvasBanner and CanvasResolution keep their margins in an offsetMin and offsetMax pair and push
 * both out through Work after a change, the first to a rect's offsets, the second to the canvas
 * scaler's reference resolution. ScrollRectFocus gathers its rects in Awake; Call then compares
 * the widget's centre with the viewport's and raises the resulting normalised position as an
 * event, without scrolling anything itself.
 */
#include "toolkit/ui/layout.h"

#include "engine/log.h"
#include "engine/platform/device.h"

namespace rEri::ToolUI {

// Canvas units per screen pixel along x for axis 0, else along y. A canvas 1920 units wide on a
// 960 pixel screen gives 2, so PixelLeft(50) stores 100. On false, out is not written and must not
// be read.
bool CanvasBanner::UnitsPerPixel(int axis, float& out) const {
  const engine::RectTransform* canvas = rectCanvas.get();
  const int pixels = axis == 0 ? engine::Screen::width() : engine::Screen::height();
  if (!canvas || pixels <= 0) return false;
  const engine::Vector2 units = canvas->sizeDelta();
  out = (axis == 0 ? units.x : units.y) / static_cast<float>(pixels);
  return true;
}

void CanvasBanner::PixelLeft(float v) {
  float k;
  if (UnitsPerPixel(0, k)) SizeLeft(k * v);
}
void CanvasBanner::PixelRight(float v) {
  float k;
  if (UnitsPerPixel(0, k)) SizeRight(k * v);
}
void CanvasBanner::PixelBottom(float v) {
  float k;
  if (UnitsPerPixel(1, k)) SizeBottom(k * v);
}
void CanvasBanner::PixelTop(float v) {
  float k;
  if (UnitsPerPixel(1, k)) SizeTop(k * v);
}

void CanvasBanner::SizeLeft(float v) {
  offsetMin.x = v;
  Work();
}
void CanvasBanner::SizeRight(float v) {
  // Negated because offsetMax is measured from the upper right anchor: a margin of 100 becomes
  // -100 and pulls the edge inwards.
  offsetMax.x = -v;
  Work();
}
void CanvasBanner::SizeBottom(float v) {
  offsetMin.y = v;
  Work();
}
void CanvasBanner::SizeTop(float v) {
  offsetMax.y = -v;
  Work();
}

// The setters store their margin before calling this, so one set while work is not possible is
// still applied by the next call that gets through.
void CanvasBanner::Work() {
  if (!CanWork()) return;
  engine::RectTransform* rect = rectTransform.get();
  if (!rect) return;
  rect->offsetMin(offsetMin);
  rect->offsetMax(offsetMax);
}

void CanvasResolution::Awake() {
  // Kept as the base that Work adds the offsets to. Adding them to the scaler's current value
  // instead would pile them up with each call.
  if (const engine::CanvasScaler* scaler = canvasScaler.get()) referenceResolution = scaler->referenceResolution;
}

void CanvasResolution::SizeLeft(float v) {
  offsetMin.x = v;
  Work();
}
void CanvasResolution::SizeRight(float v) {
  offsetMax.x = -v;
  Work();
}
void CanvasResolution::SizeBottom(float v) {
  offsetMin.y = v;
  Work();
}
void CanvasResolution::SizeTop(float v) {
  offsetMax.y = -v;
  Work();
}

void CanvasResolution::Work() {
  if (!CanWork()) return;
  engine::CanvasScaler* scaler = canvasScaler.get();
  if (!scaler) return;
  scaler->referenceResolution = referenceResolution + offsetMin + offsetMax;
}

}  // namespace rEri::ToolUI

namespace rEri::yNew {

void ScrollRectFocus::Awake() {
  // Gaps are not reported here; Call names the first missing piece when it is needed.
  if (gameObject()) mTrans = gameObject()->GetComponent<engine::RectTransform>();
  engine::ScrollRect* scroll = scrollRect.get();
  if (!scroll) return;
  if (scroll->gameObject()) transScrollRect = scroll->gameObject()->GetComponent<engine::RectTransform>();
  transContent = scroll->content;
  transViewport = scroll->viewport;
}

// World position of the rect's centre, whatever its pivot. With pivot (0, 0) and size 200 by 100
// the centre lies (100, 50) from the pivot; the sum is made in the parent's space, then taken to
// world space.
engine::Vector3 ScrollRectFocus::GetWidgetWorldPoint(const engine::RectTransform& r) {
  const engine::Vector2 size = r.size();
  const engine::Vector3 offset((0.5f - r.pivot().x) * size.x, (0.5f - r.pivot().y) * size.y, 0);
  const engine::Transform* t = r.transform();
  if (!t) return offset;
  const engine::Vector3 local = t->localPosition() + offset;
  return t->parent() ? t->parent()->TransformPoint(local) : local;
}

engine::Vector3 ScrollRectFocus::GetWorldPointInWidget(const engine::RectTransform& r, const engine::Vector3& p) {
  const engine::Transform* t = r.transform();
  return t ? t->InverseTransformPoint(p) : p;
}

void ScrollRectFocus::Call() {
  if (!CanWork()) return;
  engine::ScrollRect* scroll = scrollRect.get();
  const char* missing = !mTrans.get()             ? "mTrans"
                        : !scroll                 ? "scrollRect"
                        : !transScrollRect.get()  ? "transScrollRect"
                        : !transContent.get()     ? "transContent"
                        : !transViewport.get()    ? "transViewport"
                                                  : nullptr;
  if (missing) {
    if (!reported_) {
      reported_ = true;
      engine::Debug::LogWarning(detail::ObjectName(this) + ":Call:no " + missing + "; nothing raised", this);
    }
    return;
  }
  // Both centres go into the scroll rect's own space, so their difference is in the same units as
  // the sizes below.
  const engine::Vector3 item = GetWorldPointInWidget(*transScrollRect, GetWidgetWorldPoint(*mTrans));
  const engine::Vector3 view = GetWorldPointInWidget(*transScrollRect, GetWidgetWorldPoint(*transViewport));
  engine::Vector2 d(view.x - item.x, view.y - item.y);
  // A zero difference leaves the position on a disabled axis unshifted.
  if (!scroll->horizontal) d.x = 0;
  if (!scroll->vertical) d.y = 0;
  const engine::Vector2 content = transContent->size();
  const engine::Vector2 frame = transScrollRect->size();
  // Content as long as the view cannot scroll that way: that axis keeps its position.
  const float spanX = content.x - frame.x;
  const float spanY = content.y - frame.y;
  // With content 1000 wide in a frame of 400, the span is 600. An item 300 to the right of the
  // view's centre gives d.x -300 and n.x -0.5, so position 0 becomes 0.5.
  const engine::Vector2 n(spanX != 0 ? d.x / spanX : 0, spanY != 0 ? d.y / spanY : 0);
  engine::Vector2 p = scroll->normalizedPosition() - n;
  // An item near the content's end cannot be centred without scrolling past it, so the position
  // stops at 0 or 1 unless movement is unrestricted.
  if (scroll->movementType != engine::ScrollMovementType::Unrestricted) {
    p.x = engine::Mathf::Clamp01(p.x);
    p.y = engine::Mathf::Clamp01(p.y);
  }
  eventNormalizedPosition.Invoke(p);
}

}  // namespace rEri::yNew
