#pragma once
// Renderers and their material slots; the sprite renderer: which sprite an object shows, tinted
// by a colour, in a drawing order; and the 3D text's words and colour.
// The rendering back end draws it from these settings; every change is recorded
// (media_record.h) so tests can see when a sprite was swapped, tinted or hidden.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/platform/media.h"
#include "engine/platform/media_record.h"
#include "engine/platform/texture.h"

namespace engine {

// What every renderer has: an array of material slots. The shared materials are the slots as
// set; materials() first replaces each slot that does not yet hold this renderer's own copy by
// a run-time copy (Material::Instance), so changes through it touch this renderer only. Each
// slot counts as a user of its material (Material::Retain), so a copy no slot holds any more is
// released; a copied renderer holds the same materials as its original.
class Renderer : public MediaComponent {
 public:
  const std::vector<Ref<Material>>& sharedMaterials() const { return slots_; }
  void sharedMaterials(const std::vector<Ref<Material>>& list);
  // The first slot; none without slots. Setting it replaces (or adds) the first slot.
  Material* sharedMaterial() const;
  void sharedMaterial(Material* m);

  const std::vector<Ref<Material>>& materials();
  void materials(const std::vector<Ref<Material>>& list) { sharedMaterials(list); }
  Material* material();
  void material(Material* m) { sharedMaterial(m); }

 protected:
  explicit Renderer(MediaKind kind) : MediaComponent(kind) {}
  Renderer(const Renderer& o);

  // Lets the materials go.
  void OnDestroy() override;

 private:
  void Hold(std::vector<Ref<Material>> list);

  std::vector<Ref<Material>> slots_;
  std::vector<bool> own_;  // per slot: holds this renderer's own copy
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() : Renderer(MediaKind::Sprite) {}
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
