/*
 * Turns a texture fetched elsewhere into a sprite, stores and shows it, and only then announces
 * it, so a listener finds the image already changed. Both pairs of sizes are read at delivery and
 * must be set before it.
 */
#include "toolkit/base/photo.h"

#include <string>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/platform/rect_transform.h"
#include "engine/scene.h"

namespace rEri {

void yPhoto::Load() {
  if (sprite) SetPhoto(sprite.get());
}

// The sprite is stored before the image is checked, so a picture that arrives while there is no
// image is kept for a later Load.
void yPhoto::SetPhoto(engine::Sprite* s) {
  sprite = s;
  if (!photo) return;
  if (!s) {
    photo->SetNativeSize();
    return;
  }
  photo->sprite = s;
  photo->color = engine::Color::white;
  engine::GameObject* go = photo->gameObject();
  auto* rect = go->GetComponent<engine::RectTransform>();
  if (!rect) rect = go->AddComponent<engine::RectTransform>();
  rect->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, static_cast<float>(width));
  rect->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, static_cast<float>(height));
}

void yPhoto::MyPictureCallback(engine::Texture2D* texture) {
  if (!texture) {
    Load();
    return;
  }
  // The test comes before any sprite is made, so the old picture stays: a 256x256 texture with a
  // real size of 300x200 stops here.
  if (realWidth < 1 || realHeight < 1 || realWidth > texture->width() || realHeight > texture->height()) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":MyPictureCallback:a " + std::to_string(texture->width()) +
                                  "x" + std::to_string(texture->height()) + " picture has no " +
                                  std::to_string(realWidth) + "x" + std::to_string(realHeight) + " rectangle",
                              this);
    return;
  }
  engine::Sprite* s = engine::Sprite::Create(
      texture, engine::Rect(0, 0, static_cast<float>(realWidth), static_cast<float>(realHeight)), {0.5f, 0.5f}, 100.0f);
  if (!s) return;
  SetPhoto(s);
  OnPhotoLoaded(s);
}

void yPhoto::OnPhotoLoaded(engine::Sprite* s) {
  if (onPhotoLoaded) onPhotoLoaded(s);
}

}  // namespace rEri
