/*
 * Keeps material slots, their use counts and the marks for private copies in step, and submits
 * sprite changes as media operations. Slots change only through Hold, and its callers then set
 * own_ to the new slot count, because materials() reads both by the same index.
 */
#include "engine/platform/renderer.h"

#include "engine/color_text.h"

namespace engine {

// The copy shares the original's materials, so none is marked as its own and materials() will make
// fresh ones for it.
Renderer::Renderer(const Renderer& o) : MediaComponent(o) {
  Hold(o.slots_);
  own_.assign(slots_.size(), false);
}

void Renderer::OnDestroy() {
  Hold({});
  own_.clear();
}

// Retains the new list before releasing the old one, so a material in both never loses its last
// user in between.
void Renderer::Hold(std::vector<Ref<Material>> list) {
  for (const Ref<Material>& m : list)
    if (Material* p = m.get()) p->Retain();
  std::vector<Ref<Material>> old = std::move(slots_);
  slots_ = std::move(list);
  for (const Ref<Material>& m : old)
    if (Material* p = m.get()) p->Release();
}

void Renderer::sharedMaterials(const std::vector<Ref<Material>>& list) {
  std::vector<bool> own(list.size(), false);
  // A private copy stays marked even if it moved to another slot; otherwise handing back the list
  // from materials() would make the next call copy it again.
  for (std::size_t i = 0; i < list.size(); ++i)
    for (std::size_t j = 0; j < slots_.size(); ++j)
      if (own_[j] && list[i].SameTarget(slots_[j])) own[i] = true;
  Hold(list);
  own_ = std::move(own);
}

Material* Renderer::sharedMaterial() const { return slots_.empty() ? nullptr : slots_.front().get(); }

void Renderer::sharedMaterial(Material* m) {
  std::vector<Ref<Material>> list = slots_;
  if (list.empty())
    list.emplace_back(m);
  else
    list.front() = Ref<Material>(m);
  sharedMaterials(list);
}

const std::vector<Ref<Material>>& Renderer::materials() {
  bool copied = false;
  std::vector<Ref<Material>> list = slots_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Material* m = list[i].get();
    if (!m || own_[i]) continue;
    list[i] = Material::Instance(*m);
    copied = true;
  }
  if (copied) {
    Hold(std::move(list));
    // By now each slot is empty, already private or just copied.
    own_.assign(slots_.size(), true);
  }
  return slots_;
}

Material* Renderer::material() {
  const std::vector<Ref<Material>>& list = materials();
  return list.empty() ? nullptr : list.front().get();
}

void SpriteRenderer::sprite(const Ref<Sprite>& s) {
  sprite_ = s;
  // With no sprite, the operation carries an empty name and an empty reference.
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
