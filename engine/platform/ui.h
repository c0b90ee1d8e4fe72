#pragma once
// UI elements as recorded state: graphics (an image with a sprite and a fill, a text), a button,
// a slider and a canvas group. The window draws images and texts at their objects, tinted by
// their colour and faded by the canvas groups above them; scene code and tests read what they
// would show. Buttons take pointer taps: a press that begins on a button and ends on it clicks
// it.
#include <string>

#include "engine/math.h"

#include "engine/event.h"
#include "engine/object.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"

namespace engine {

// What images and texts share: a colour and whether the graphic takes pointer hits.
class Graphic : public Component {
 public:
  Color color = Color::white;
  // Off: taps pass through it (a button whose object has graphics, none of them taking hits,
  // cannot be tapped).
  bool raycastTarget = true;

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
};

class Image : public Graphic {
 public:
  const char* TypeName() const override { return "Image"; }

  Ref<Sprite> sprite;

  float fillAmount() const { return fillAmount_; }
  // Kept within 0..1; a value that is not a number is ignored.
  void fillAmount(float value);

  // Sizes the object's rect (added when missing) to the sprite's own size in world units;
  // nothing without a sprite.
  void SetNativeSize();

 private:
  float fillAmount_ = 1;
};

// Shows a texture as it is (the part uvRect names, in 0..1 texture space), without a sprite.
class RawImage : public Graphic {
 public:
  const char* TypeName() const override { return "RawImage"; }

  Ref<Texture> texture;
  Rect uvRect{0, 0, 1, 1};
};

class Text : public Graphic {
 public:
  const char* TypeName() const override { return "Text"; }

  std::string text;
};

// Fades every image and text on its object and below it: the alphas of all groups above a
// graphic multiply its own.
class CanvasGroup : public Component {
 public:
  const char* TypeName() const override { return "CanvasGroup"; }

  float alpha() const { return alpha_; }
  // Kept within 0..1; a value that is not a number is ignored.
  void alpha(float value);

  // The product of the alphas of the enabled groups on the object and its ancestors.
  static float AlphaAt(const GameObject& go);

 private:
  float alpha_ = 1;
};

// A value between two limits, optionally whole. Every way of setting the value keeps it within
// the limits (and rounds it when whole), and raises onValueChanged when the value changes.
class Slider : public Component {
 public:
  const char* TypeName() const override { return "Slider"; }

  Event<float> onValueChanged;

  float minValue() const { return min_; }
  void minValue(float v);
  float maxValue() const { return max_; }
  void maxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void wholeNumbers(bool v);
  float value() const { return value_; }
  // A value that is not a number is ignored.
  void value(float v);

 private:
  float Fit(float v) const;
  void Apply(float v);

  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
  float value_ = 0;
};

class Button : public Component {
 public:
  const char* TypeName() const override { return "Button"; }

  Event<> onClick;
  bool interactable = true;

  // The tap area: a rectangle of this many world units centred on the object.
  Vector2 size{0.7f, 0.7f};

  // A tap: raises onClick while the button is interactable and enabled in an active object.
  void Click();
  // The tap area's centre through the main camera, in screen pixels; false without a camera.
  bool ScreenPoint(Vector2& out) const;
  // Whether a screen point falls in the tap area, through the main camera.
  bool Contains(Vector2 screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The pointer's way to the buttons, run in each frame's Input phase while any button is enabled:
// a press of mouse button 0, or of the first touch, on a button captures the pointer; its release
// on the same button clicks it. A captured pointer belongs to the buttons until it is released,
// so the game's own pointer reading (aiming) ignores it.
class UiPointer {
 public:
  // The topmost enabled button whose tap area holds the point (the one enabled last), or null.
  static Button* ButtonAt(Vector2 screen);
  // A press began on a button and has not ended before this frame (its release frame included).
  static bool Captured();
};

}  // namespace engine
