/*
 * Puts named pictures on game objects, as UI images or as scene sprites, taking each from one
 * shared store so that equal names give the same sprite object.
 */
#include "game/scene/ui_art.h"

engine::Ref<engine::Sprite> NamedSprite(const std::string& name) {
  return SharedByName<engine::Sprite>(name, [] { return engine::New<engine::Sprite>(); });
}

engine::Image* AddPicture(engine::GameObject* go, const std::string& sprite) {
  auto* image = go->AddComponent<engine::Image>();
  image->sprite = NamedSprite(sprite);
  return image;
}

engine::SpriteRenderer* AddSprite(engine::GameObject* go, const std::string& sprite, int sortingOrder) {
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->sprite(NamedSprite(sprite));
  r->sortingOrder(sortingOrder);
  return r;
}
