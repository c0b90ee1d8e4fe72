// Feeds arbitrary bytes, as a downloaded picture, to the decode path and then to the picture
// holder with a real size taken from the input. Nothing may read outside a texture, and no
// texture beyond the pixel budget may be made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/texture.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "toolkit/base/photo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Reports stay in memory, cleared each input; the console would take a line per refusal.
  static engine::LogSink quiet = [] {
    engine::Debug::SetConsoleOutput(false);
    return engine::LogSink();
  }();
  engine::Engine::Reset();
  engine::Texture2D* texture = engine::DecodePicture(std::span<const std::uint8_t>(data, size));
  if (texture) {
    if (static_cast<long long>(texture->width()) * texture->height() > engine::kMaxPicturePixels) std::abort();
    engine::GameObject* go = engine::GameObject::Create("photo");
    auto* holder = go->AddComponent<rEri::yPhoto>();
    holder->photo = go->AddComponent<engine::Image>();
    // The real size from the last bytes, so it is often larger than the picture.
    const int w = size >= 1 ? data[size - 1] : 0;
    const int h = size >= 2 ? data[size - 2] : 0;
    holder->SetSize(90, 90);
    holder->SetRealSize(w, h);
    holder->MyPictureCallback(texture);
    if (engine::Sprite* s = holder->sprite.get()) {
      const engine::Rect& r = s->rect();
      if (r.width > texture->width() || r.height > texture->height()) std::abort();
      (void)texture->GetPixel(static_cast<int>(r.width) - 1, static_cast<int>(r.height) - 1);
    }
  }
  quiet.Clear();
  return 0;
}
