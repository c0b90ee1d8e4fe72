#pragma once
// Templates: inactive object trees that scene code fills once and copies with engine::Instantiate.
// The root is made inactive before anything is added, so no entry of the template itself ever
// runs; each copy comes alive when Spawn activates it, with every field at its template value
// and its wiring re-pointed into the copy.
//
//   kit::Template bubble("Bubble");
//   auto* view = bubble.Add<BubbleView>();
//   view->radius = 0.5f;
//   Connect(view->onPop, bubble.Add<PopSound>(bubble.Child("Sound")), &PopSound::Play);
//   BubbleView* first = bubble.Spawn(view, board);  // the copy's BubbleView
#include <string>

#include "engine/object.h"
#include "engine/scene.h"

namespace rEri::kit {

class Template {
 public:
  // An inactive root at the scene root, or under `parent`.
  explicit Template(std::string name, engine::Transform* parent = nullptr);

  engine::GameObject* root() const { return root_.get(); }
  // A child object under `parent` (the root when null).
  engine::GameObject* Child(std::string name, engine::GameObject* parent = nullptr) const;
  // A component on `on` (the root when null); set its fields before the first Spawn.
  template <class C>
  C* Add(engine::GameObject* on = nullptr) const {
    engine::GameObject* go = on ? on : root();
    return go ? go->template AddComponent<C>() : nullptr;
  }

  // An active copy under `parent`; null (reported) once the template is gone.
  engine::GameObject* Spawn(engine::Transform* parent = nullptr) const;
  // The copy's counterpart of `part`, a component of this template.
  template <class C>
  C* Spawn(const C* part, engine::Transform* parent = nullptr) const {
    return static_cast<C*>(SpawnPart(part, parent));
  }

 private:
  engine::Component* SpawnPart(const engine::Component* part, engine::Transform* parent) const;
  engine::Ref<engine::GameObject> root_;
};

}  // namespace rEri::kit
