#include "engine/platform/renderer.h"

#include "engine/color_text.h"

namespace engine {

void SpriteRenderer::sprite(const Ref<Sprite>& s) {
  sprite_ = s;
  Sprite* p = s.get();
  Submit(MediaOp::Sprite, p ? p->name() : std::string(), 0, Ref<Object>(p));
}

void SpriteRenderer::color(Color c) {
  color_ = c;
  Submit(MediaOp::Color, ToHtmlStringRGBA(c));
}

void SpriteRenderer::sortingOrder(int order) {
  sortingOrder_ = order;
  Submit(MediaOp::SortingOrder, {}, static_cast<float>(order));
}

}  // namespace engine
