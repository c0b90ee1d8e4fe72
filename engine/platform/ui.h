#pragma once
// Screen-space UI elements as recorded state: an image with a sprite and a fill, a text and a
// button. Nothing draws them yet; scene code and tests read what they would show.
#include <string>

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
};

class Button : public Component {
 public:
  const char* TypeName() const override { return "Button"; }

  Event<> onClick;
  bool interactable = true;

  // A tap: raises onClick while the button is interactable and enabled in an active object.
  void Click();
};

}  // namespace engine
