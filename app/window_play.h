#pragma once
// The program in a desktop window: the scene drawn every frame, the mouse playing, sounds from
// assets/sounds. With `autoplay` the automatic player plays as in the headless mode, but every
// button is pressed by a click through the window's own event queue. With a screenshot folder
// it saves map.png once the map shows, level.png (with level.cells, the board's bubbles on it)
// after the first shot, and victory.png once the victory panel is up.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/headless_play.h"

namespace app {

struct WindowPlayOptions {
  bool autoplay = false;
  std::string screenshotDir;
  double dt = 0;  // 0: the real clock
  // With a fixed dt, frames still wait for the real clock (a person plays).
  bool paced = false;
  // The automatic player presses buttons at once, as headless, and the mouse is left out: the
  // run replays a recording, or records one to replay headless.
  bool asHeadless = false;
  bool ignorePointer = false;
  // The map keeps the view it opens with (no centring, no wheel), as headless shows it, so that
  // recorded clicks on it land on the same buttons.
  bool fixedMapView = false;
  // Runs right before every engine frame (feeds a replay).
  std::function<void()> beforeStep;
  PlayOptions play;
};

class WindowPlay {
 public:
  // Null, with the reason, when no window can be opened (no display).
  static std::unique_ptr<WindowPlay> Open(const WindowPlayOptions& options, std::FILE* out, std::string* why);
  ~WindowPlay();
  WindowPlay(const WindowPlay&) = delete;
  WindowPlay& operator=(const WindowPlay&) = delete;

  // One frame: the window's events, the automatic player, the engine's frame, the screenshots.
  // False once the window was closed or the automatic player is done.
  bool Frame();
  const HeadlessPlay* autoplay() const;

 private:
  struct Impl;
  explicit WindowPlay(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
