#pragma once
// Material property access on a renderer's slot `index`, through the renderer's own copies
// (Instance: this renderer only) or its shared materials (Shared: every user of the material).
// Every operation reads the slot afresh; a slot the renderer does not have is reported and left
// alone.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/events.h"
#include "core/lifecycle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/media.h"
#include "engine/platform/renderer.h"

namespace rEri {

namespace ToolRenderer {

class RendererMaterial : public BaseM {
 public:
  engine::Ref<engine::Renderer> target;
  std::uint8_t index = 0;
  std::string property;

  // Entry `index` of VirtualMaterials(); none (reported) without such a slot.
  virtual engine::Material* VirtualMaterial();
  virtual std::vector<engine::Ref<engine::Material>> VirtualMaterials() = 0;
  virtual void VirtualMaterials(const std::vector<engine::Ref<engine::Material>>& list) = 0;

  float Float();
  void Float(float value);
  engine::Color Color();
  void Color(engine::Color value);
  engine::Texture* Texture();
  void Texture(engine::Texture* value);
  engine::Material* Material() { return VirtualMaterial(); }
  // Puts `value` in slot `index` and writes the whole array back.
  void Material(engine::Material* value);

 protected:
  RendererMaterial() = default;
  RendererMaterial(const RendererMaterial&) = default;
};

class RendererMaterialInstance : public RendererMaterial {
 public:
  const char* TypeName() const override { return "RendererMaterialInstance"; }
  std::vector<engine::Ref<engine::Material>> VirtualMaterials() override;
  void VirtualMaterials(const std::vector<engine::Ref<engine::Material>>& list) override;
};

class RendererMaterialShared : public RendererMaterial {
 public:
  const char* TypeName() const override { return "RendererMaterialShared"; }
  std::vector<engine::Ref<engine::Material>> VirtualMaterials() override;
  void VirtualMaterials(const std::vector<engine::Ref<engine::Material>>& list) override;
};

class RendererMaterialTexture : public BaseM {
 public:
  engine::Ref<RendererMaterial> target;
  ToolEventClass::EventTexture eventTexture;
  const char* TypeName() const override { return "RendererMaterialTexture"; }

  void Call();
};

}  // namespace ToolRenderer

namespace yTool {

// Hands out a fresh run-time copy of `target` on each Call and each enabling. It holds only the
// newest copy, so an earlier one is released once nothing else uses it.
class NewMaterial : public BaseMono {
 public:
  engine::Ref<engine::Material> target;
  ToolEventClass::EventMaterial eventMaterial;

  NewMaterial() = default;
  // A copy holds no copy of its own yet.
  NewMaterial(const NewMaterial& o) : BaseMono(o), target(o.target), eventMaterial(o.eventMaterial) {}
  const char* TypeName() const override { return "NewMaterial"; }

  void Call();

 protected:
  void OnEnabled() override { Call(); }
  void OnDestroyed() override { Hold(nullptr); }

 private:
  void Hold(engine::Material* m);
  engine::Ref<engine::Material> held_;
};

}  // namespace yTool
}  // namespace rEri
