/*
 * Reads and writes one property, or the whole material, of a renderer's slot, and makes run-time
 * material copies. The accessors in the base class go through VirtualMaterial, which takes its
 * list from the subclass, so the subclass alone decides between the renderer's own materials and
 * the shared ones. NewMaterial stands apart and manages the lifetime of its copy by explicit
 * retain and release.
 */
#include "toolkit/utility/renderer_material.h"

#include <string>

#include "engine/log.h"
#include "engine/platform/texture.h"

namespace rEri {

namespace ToolRenderer {

engine::Material* RendererMaterial::VirtualMaterial() {
  const std::vector<engine::Ref<engine::Material>> list = VirtualMaterials();
  // A missing target gives an empty list and ends here too, reported as slot 0 of 0 when `index`
  // is 0. `index` is unsigned, so only the upper bound needs a check.
  if (index >= list.size()) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":VirtualMaterial:no material slot " + std::to_string(index) +
                                  " of " + std::to_string(list.size()),
                              this);
    return nullptr;
  }
  return list[index].get();
}

float RendererMaterial::Float() {
  engine::Material* m = VirtualMaterial();
  return m ? m->GetFloat(property) : 0.0f;
}
void RendererMaterial::Float(float value) {
  if (engine::Material* m = VirtualMaterial()) m->SetFloat(property, value);
}
engine::Color RendererMaterial::Color() {
  engine::Material* m = VirtualMaterial();
  // Transparent black stands for a missing slot, so callers cannot tell it from a material that
  // really has that colour.
  return m ? m->GetColor(property) : engine::Color(0, 0, 0, 0);
}
void RendererMaterial::Color(engine::Color value) {
  if (engine::Material* m = VirtualMaterial()) m->SetColor(property, value);
}
engine::Texture* RendererMaterial::Texture() {
  engine::Material* m = VirtualMaterial();
  return m ? m->GetTexture(property) : nullptr;
}
void RendererMaterial::Texture(engine::Texture* value) {
  if (engine::Material* m = VirtualMaterial()) m->SetTexture(property, value);
}

void RendererMaterial::Material(engine::Material* value) {
  std::vector<engine::Ref<engine::Material>> list = VirtualMaterials();
  if (index >= list.size()) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Material:no material slot " + std::to_string(index) +
                                  " of " + std::to_string(list.size()),
                              this);
    return;
  }
  list[index] = value;
  // The assignment above changed only the local list; this write hands it to the renderer.
  VirtualMaterials(list);
}

std::vector<engine::Ref<engine::Material>> RendererMaterialInstance::VirtualMaterials() {
  if (!target) return {};
  return target->materials();
}
void RendererMaterialInstance::VirtualMaterials(const std::vector<engine::Ref<engine::Material>>& list) {
  if (target) target->materials(list);
}

std::vector<engine::Ref<engine::Material>> RendererMaterialShared::VirtualMaterials() {
  if (!target) return {};
  return target->sharedMaterials();
}
void RendererMaterialShared::VirtualMaterials(const std::vector<engine::Ref<engine::Material>>& list) {
  if (target) target->sharedMaterials(list);
}

void RendererMaterialTexture::Call() {
  if (target) eventTexture.Invoke(target->Texture());
}

}  // namespace ToolRenderer

namespace yTool {

void NewMaterial::Call() {
  if (!target) return;
  engine::Material* copy = engine::Material::Instance(*target);
  // Held before the event, so the copy has an owner while listeners run. The previous copy loses
  // this component's hold at this point, before listeners receive the new one.
  Hold(copy);
  eventMaterial.Invoke(copy);
}

void NewMaterial::Hold(engine::Material* m) {
  // Retaining before releasing keeps the material alive when `m` is already the held one. A null
  // `m` just drops the current hold.
  if (m) m->Retain();
  if (engine::Material* old = held_.get()) old->Release();
  held_ = m;
}

}  // namespace yTool
}  // namespace rEri
