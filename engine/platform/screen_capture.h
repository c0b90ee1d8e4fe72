#pragma once
// What the screen shows, taken at the end of a frame. A renderer (the SDL window) keeps the pixels
// of the frame it draws while a capture is asked for and hands them over here; without one (the
// headless game, the tests) the screen is a frame buffer that code fills like a renderer would.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// 8-bit RGBA, row 0 at the top.
struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

class ScreenCapture {
 public:
  // Asks the renderer to keep what it draws next (this frame, or the next one when asked between
  // frames). Harmless when asked twice.
  static void Request();
  // Whether a capture is asked for and not yet drawn or taken (the renderer reads it while drawing).
  static bool Requested();
  // A renderer draws the screen from now on (true) or no longer (false).
  static void SetRenderer(bool present);
  static bool HasRenderer();
  // The renderer's pixels of the frame it just drew for a request.
  static void Provide(ScreenPixels pixels);
  // The screen of this frame: what the renderer provided in this frame, else (without a renderer)
  // the frame buffer, sized to engine::Screen when it was never filled. False, with the reason,
  // when a renderer is present but provided nothing this frame.
  static bool Take(ScreenPixels& out, std::string* why);
  // The headless screen.
  static ScreenPixels& FrameBuffer();
  // Take, then PNG bytes; empty with the reason on failure.
  static std::vector<std::uint8_t> CapturePNG(std::string* why);
  static void ResetForTests();
};

}  // namespace engine
