#pragma once
// Screen-space UI elements as recorded state: an image with a sprite and a fill, a text and a
// button. Nothing draws them yet; scene code and tests read what they would show. Buttons take
// pointer taps: a press that begins on a button and ends on it clicks it.
#include <string>

#include "engine/math.h"

#include "engine/event.h"
#include "engine/object.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"

namespace engine {

class Image : public Component {
 public:
  const char* TypeName() const override { return "Image"; }

  Ref<Sprite> sprite;

  float fillAmount() const { return fillAmount_; }
  // Kept within 0..1; a value that is not a number is ignored.
  void fillAmount(float value);

 private:
  float fillAmount_ = 1;
};

class Text : public Component {
 public:
  const char* TypeName() const override { return "Text"; }

  std::string text;
  Color color = Color::white;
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
