/*
 * Hands out the picture of the current frame, from the renderer's pixels when one is present and
 * from the headless frame buffer otherwise. One shared State links the calls: Request raises
 * pending, Provide stores pixels with their frame number, and Take accepts them only in that same
 * frame.
 */
#include "engine/platform/screen_capture.h"

#include <span>
#include <utility>

#include "engine/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/texture.h"

namespace engine {

namespace {

struct State {
  bool renderer = false;
  bool pending = false;  // asked for and not yet drawn or taken
  // The largest value stands for no frame yet; starting at 0 would match frame 0.
  std::uint64_t providedFrame = ~std::uint64_t{0};
  ScreenPixels provided;
  ScreenPixels frameBuffer;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void ScreenCapture::Request() { S().pending = true; }

bool ScreenCapture::Requested() { return S().pending; }

void ScreenCapture::SetRenderer(bool present) {
  S().renderer = present;
  if (!present) S().provided = {};
}

bool ScreenCapture::HasRenderer() { return S().renderer; }

void ScreenCapture::Provide(ScreenPixels pixels) {
  S().pending = false;
  S().provided = std::move(pixels);
  S().providedFrame = Time::frameCount();
}

ScreenPixels& ScreenCapture::FrameBuffer() { return S().frameBuffer; }

bool ScreenCapture::Take(ScreenPixels& out, std::string* why) {
  State& s = S();
  // Cleared even if the take fails, so another attempt needs a new Request.
  s.pending = false;
  if (s.renderer) {
    if (s.providedFrame != Time::frameCount() || s.provided.rgba.empty()) {
      if (why) *why = "the renderer kept no picture of this frame";
      return false;
    }
    // Copied rather than moved, so a second Take in this frame still succeeds.
    out = s.provided;
    return true;
  }
  ScreenPixels& fb = s.frameBuffer;
  // Negative sizes become 0 before the cast, which would otherwise wrap to a huge count. A 4 by 2
  // picture needs 32 bytes.
  const std::size_t need = static_cast<std::size_t>(fb.width > 0 ? fb.width : 0) *
                           static_cast<std::size_t>(fb.height > 0 ? fb.height : 0) * 4;
  // A buffer whose bytes do not fit its stated size is replaced by a black screen, losing its
  // contents.
  if (fb.width <= 0 || fb.height <= 0 || fb.rgba.size() != need) {
    fb.width = Screen::width();
    fb.height = Screen::height();
    fb.rgba.assign(static_cast<std::size_t>(fb.width) * static_cast<std::size_t>(fb.height) * 4, 0);
    for (std::size_t i = 3; i < fb.rgba.size(); i += 4) fb.rgba[i] = 255;  // opaque black
  }
  out = fb;
  return true;
}

std::vector<std::uint8_t> ScreenCapture::CapturePNG(std::string* why) {
  ScreenPixels p;
  if (!Take(p, why)) return {};
  std::vector<std::uint8_t> png = EncodePNG(p.width, p.height, std::span<const std::uint8_t>(p.rgba));
  // A failed Take has already given its reason, so only an encoding failure is reported here.
  if (png.empty() && why) *why = "the picture could not be encoded";
  return png;
}

void ScreenCapture::ResetForTests() { S() = State{}; }

}  // namespace engine
