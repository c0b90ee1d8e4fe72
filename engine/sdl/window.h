#pragma once
// The desktop window: a portrait SDL2 window whose renderer draws the scene after each frame's
// Render phase (draw_list.h), its events as pointer input, focus and screen size for the game,
// and screenshots of what it shows. It follows the device record's frame rate (the program's
// loop waits through WaitForNextFrame) and sleep setting (the screen saver).
#include <memory>
#include <string>
#include <string_view>

#include "engine/sdl/art.h"
#include "engine/sdl/frame_pacing.h"
#include "engine/sdl/input_map.h"

namespace engine::sdl {

struct WindowOptions {
  int width = 540;  // window points
  int height = 960;
  std::string title = "Tovrin";
  std::string artDir;  // folder of <sprite name>.png
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  bool vsync = true;
  bool software = false;  // the software renderer, e.g. under a virtual display
};

// Whether a GL renderer's name (GL_RENDERER) is one that rasterises on the processor.
bool IsSoftwareGlRenderer(std::string_view glRenderer);

class Window {
 public:
  // Null, with the reason, when there is no display (SDL's video does not start) or the window
  // or its renderer cannot be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* why);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Takes the window's events: pointer input, focus (Engine::SetFocus and SetPause), size
  // (engine::Screen follows the drawable). Turns the screen saver off while the device record's
  // sleepTimeout is kSleepNeverSleep and on otherwise. False once the window was asked to close.
  bool PumpEvents();
  // Seconds a frame lasts at the device record's targetFrameRate, or at the display's rate for -1.
  double framePeriod() const;
  // Waits, after a frame's work, until the next frame of `period` seconds is due (FramePacer).
  void WaitForNextFrame(double period);
  // Draws the scene and shows it; the Render hook calls it every frame.
  void Draw();
  // The next Draw keeps what it drew (lastCapture) and writes it to `path` as PNG unless the
  // path is empty. Call Draw for it to happen.
  void RequestCapture(std::string path);
  // What the last capturing Draw drew, top row first.
  const Picture& lastCapture() const;
  // The mouse wheel's clicks since the last call, up positive.
  int TakeWheel();

  Viewport viewport() const;
  // SDL's name of the renderer in use ("software", "opengl", ...).
  std::string rendererName() const;
  // A click at engine screen pixels, through SDL's own event queue (as a user's click comes).
  void PushClick(Vector2 screen);
  // The left button's press, a move and the release, each through the queue on its own.
  enum class Mouse { Press, Move, Release };
  void PushMouse(Mouse what, Vector2 screen);
  // The engine screen point a mouse event lands on for `screen`: its nearest whole window point.
  Vector2 SnapPoint(Vector2 screen) const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
