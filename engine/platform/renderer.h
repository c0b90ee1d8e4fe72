#pragma once
// The sprite renderer: which sprite an object shows, tinted by a colour, in a drawing order.
// The rendering back end draws it from these settings; every change is recorded
// (media_record.h) so tests can see when a sprite was swapped, tinted or hidden.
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

}  // namespace engine
