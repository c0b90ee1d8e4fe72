#pragma once
// The picture holder: shows a delivered texture on a UI image at a set size. Whoever fetches the
// picture at `url` hands the texture to MyPictureCallback, which cuts the real-size rectangle
// from its lower-left corner, shows it and announces it.
#include <cstdint>
#include <string>

#include "core/base.h"
#include "engine/delegate.h"
#include "engine/object.h"
#include "engine/platform/texture.h"
#include "engine/platform/ui.h"

namespace rEri {

class yPhoto : public BaseM {
 public:
  engine::Ref<engine::Image> photo;
  std::string url;  // set by the holder's user; the holder itself never reads it
  std::int32_t width = 0, height = 0;          // the size shown, in UI units
  std::int32_t realWidth = 0, realHeight = 0;  // the pixels cut from a delivered texture
  engine::Ref<engine::Sprite> sprite;          // the picture last shown
  engine::Delegate<void(engine::Sprite*)> onPhotoLoaded;

  const char* TypeName() const override { return "yPhoto"; }

  void SetSize(std::int32_t w, std::int32_t h) { width = w, height = h; }
  void SetRealSize(std::int32_t w, std::int32_t h) { realWidth = w, realHeight = h; }
  // Shows the stored sprite again; nothing without one.
  virtual void Load();
  // Stores the sprite; shows it opaque white at (width, height), or for none only gives the image
  // the native size of what it already shows.
  void SetPhoto(engine::Sprite* s);
  // A delivered texture: none shows the stored sprite again. A texture smaller than the real
  // size, or a real size that is not positive, is refused with a warning and changes nothing.
  virtual void MyPictureCallback(engine::Texture2D* texture);
  virtual void OnPhotoLoaded(engine::Sprite* s);
};

}  // namespace rEri
