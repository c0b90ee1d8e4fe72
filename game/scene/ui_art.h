#pragma once
// The scenes' pictures by name: the window back end draws assets/art/<name>.png for a sprite of
// that name (a placeholder where the picture is missing).
#include <string>
#include <unordered_map>

#include "engine/platform/renderer.h"
#include "engine/platform/texture.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"

// Assets the scenes name (pictures, clips) are shared: one object of kind T per name, made by
// `make` the first time it is asked for and again only after an engine reset cleared it, so
// building a scene again makes none.
template <class T, class Make>
engine::Ref<T> SharedByName(const std::string& name, Make&& make) {
  static std::unordered_map<std::string, engine::Ref<T>> made;
  engine::Ref<T>& kept = made[name];
  if (!kept) {
    T* object = make();
    object->name(name);
    kept = object;
  }
  return kept;
}

engine::Ref<engine::Sprite> NamedSprite(const std::string& name);
// A UI image showing the named picture on `go`.
engine::Image* AddPicture(engine::GameObject* go, const std::string& sprite);
// A scene sprite of the named picture on `go`, drawn in `sortingOrder`.
engine::SpriteRenderer* AddSprite(engine::GameObject* go, const std::string& sprite, int sortingOrder = 0);
