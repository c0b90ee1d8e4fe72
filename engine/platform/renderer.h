#pragma once
// The sprite renderer: which sprite an object shows, tinted by a colour, in a drawing order;
// and the 3D text's words and colour.
// The rendering back end draws it from these settings; every change is recorded
// (media_record.h) so tests can see when a sprite was swapped, tinted or hidden.
#include <string>

#include "engine/math.h"
#include "engine/platform/media_record.h"
#include "engine/platform/texture.h"

namespace engine {

class SpriteRenderer : public MediaComponent {
 public:
  SpriteRenderer() : MediaComponent(MediaKind::Sprite) {}
  const char* TypeName() const override { return "SpriteRenderer"; }

  // Reads none once the sprite is destroyed.
  Sprite* sprite() const { return sprite_.get(); }
  void sprite(const Ref<Sprite>& s);
  Color color() const { return color_; }
  void color(Color c);  // recorded as "RRGGBBAA"
  int sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int order);

 private:
  Ref<Sprite> sprite_;
  Color color_ = Color::white;
  int sortingOrder_ = 0;
};

// A 3D text: what it reads and its colour. No glyphs are drawn here; the back end renders them.
class TextMesh : public Component {
 public:
  const char* TypeName() const override { return "TextMesh"; }
  std::string text;
  Color color = Color::white;
};

}  // namespace engine
