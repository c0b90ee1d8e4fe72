#pragma once
// Canvas layout and scroll focus: moving a panel's edges inward (in canvas units or in screen
// pixels), widening a canvas scaler's reference resolution by edge amounts, and the normalized
// scroll position that centres an element in its scroll view.
#include "core/base.h"
#include "core/events.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/layout.h"
#include "engine/platform/rect_transform.h"

namespace rEri::ToolUI {

// The right and top edges are stored negated in offsetMax, as upper-corner offsets are. The
// setters apply; enabling the component does not.
class CanvasBanner : public BaseWork {
 public:
  const char* TypeName() const override { return "CanvasBanner"; }
  engine::Ref<engine::RectTransform> rectCanvas;  // its size delta gives the canvas units
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector2 offsetMin;  // left, bottom
  engine::Vector2 offsetMax;  // -right, -top

  // Pixel forms convert screen pixels to canvas units; they do nothing without a canvas or
  // with an empty screen.
  void PixelLeft(float v);
  void PixelRight(float v);
  void PixelBottom(float v);
  void PixelTop(float v);
  void SizeLeft(float v);
  void SizeRight(float v);
  void SizeBottom(float v);
  void SizeTop(float v);
  // Sets rectTransform's corner offsets.
  void Work();

 private:
  // Canvas units per screen pixel along x (0) or y (1); false when there is no conversion.
  bool UnitsPerPixel(int axis, float& out) const;
};

// The pixel and size forms are the same here.
class CanvasResolution : public BaseWork {
 public:
  const char* TypeName() const override { return "CanvasResolution"; }
  engine::Ref<engine::CanvasScaler> canvasScaler;
  engine::Vector2 referenceResolution;  // taken from canvasScaler at creation
  engine::Vector2 offsetMin;            // left, bottom
  engine::Vector2 offsetMax;            // -right, -top

  void PixelLeft(float v) { SizeLeft(v); }
  void PixelRight(float v) { SizeRight(v); }
  void PixelBottom(float v) { SizeBottom(v); }
  void PixelTop(float v) { SizeTop(v); }
  void SizeLeft(float v);
  void SizeRight(float v);
  void SizeBottom(float v);
  void SizeTop(float v);
  // canvasScaler's reference resolution = referenceResolution + offsetMin + offsetMax.
  void Work();

 protected:
  void Awake() override;
};

}  // namespace rEri::ToolUI

namespace rEri::yNew {

// Raises the normalized position that brings its own element to the centre of the scroll
// view's viewport; it never moves the scroll view itself.
class ScrollRectFocus : public BaseWork {
 public:
  const char* TypeName() const override { return "ScrollRectFocus"; }
  engine::Ref<engine::RectTransform> mTrans;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> transScrollRect;
  engine::Ref<engine::RectTransform> transContent;
  engine::Ref<engine::RectTransform> transViewport;
  ToolEventClass::EventVector2 eventNormalizedPosition;

  // An axis whose content is as long as the scroll view keeps its position (clamped unless the
  // movement is unrestricted). A missing rectangle is reported once and nothing is raised.
  void Call();

  // The centre of r in world space.
  static engine::Vector3 GetWidgetWorldPoint(const engine::RectTransform& r);
  // A world point in r's local space.
  static engine::Vector3 GetWorldPointInWidget(const engine::RectTransform& r, const engine::Vector3& p);

 protected:
  void Awake() override;

 private:
  bool reported_ = false;
};

}  // namespace rEri::yNew
