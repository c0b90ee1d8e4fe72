/*
 * Builds an inactive object tree and turns copies of it into live objects. Spawn copies the tree
 * and then activates the copy. SpawnPart must also find one component inside the copy, so it notes
 * the part's place in the template as child indices plus a position in the component list, and
 * follows the same steps in the copy. Both start from root_, whose target may be gone by then.
 */
#include "runtime/kit/template.h"

#include <cstddef>
#include <vector>

#include "core/ext.h"

namespace rEri::kit {

namespace {
// Child indices from the root down to `go`; false when `go` is outside the tree.
bool PathFrom(const engine::GameObject* root, const engine::GameObject* go, std::vector<int>& path) {
  // The climb ends at the template's root or at a null parent, and the latter means go belongs to
  // another tree. When go is the root itself, no index is collected and the path stays empty.
  for (const engine::Transform* t = go->transform(); t; t = t->parent()) {
    if (t == root->transform()) {
      path.assign(path.rbegin(), path.rend());
      return true;
    }
    path.push_back(t->GetSiblingIndex());
  }
  return false;
}
}  // namespace

Template::Template(std::string name, engine::Transform* parent) {
  engine::GameObject* go = engine::GameObject::Create(std::move(name));
  go->SetActive(false);
  if (parent) go->transform()->SetParent(parent, false);
  root_ = go;
}

engine::GameObject* Template::Child(std::string name, engine::GameObject* parent) const {
  // A null parent falls back to the root, so null comes back only when no parent was given and the
  // root is gone too.
  engine::GameObject* under = parent ? parent : root();
  if (!under) return nullptr;
  engine::GameObject* go = engine::GameObject::Create(std::move(name));
  go->transform()->SetParent(under->transform(), false);
  return go;
}

engine::GameObject* Template::Spawn(engine::Transform* parent) const {
  const engine::GameObject* from = root();
  if (!from) {
    yDebug::LogExceptionFormat("Template:Spawn:the template is gone");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(from, parent, false);
  if (copy) copy->SetActive(true);
  return copy;
}

engine::Component* Template::SpawnPart(const engine::Component* part, engine::Transform* parent) const {
  const engine::GameObject* from = root();
  if (!from) {
    Spawn(parent);  // reports
    return nullptr;
  }
  // The path is worked out before Spawn, so a part from elsewhere leaves no stray copy in the
  // scene.
  std::vector<int> path;
  if (!part || !PathFrom(from, part->gameObject(), path)) {
    yDebug::LogExceptionFormat(from, "Template:Spawn:the part is not in this template");
    return nullptr;
  }
  // The position is found by pointer, not by type, so two components of the same class on one
  // object stay distinct.
  const auto& parts = part->gameObject()->components();
  std::size_t index = 0;
  while (index < parts.size() && parts[index] != part) ++index;
  engine::GameObject* copy = Spawn(parent);
  if (!copy) return nullptr;
  engine::GameObject* at = copy;
  for (int i : path) at = at->transform()->GetChild(i)->gameObject();
  return index < at->components().size() ? at->components()[index] : nullptr;
}

}  // namespace rEri::kit
