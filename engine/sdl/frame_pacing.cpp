/*
 * Turns a frame rate into a period, and a running due time into the wait after each frame.
 */
#include "engine/sdl/frame_pacing.h"

namespace engine::sdl {

namespace {
constexpr int kFallbackHz = 60;
}

double FramePeriod(int targetFrameRate, int displayHz) {
  const int hz = targetFrameRate > 0 ? targetFrameRate : displayHz > 0 ? displayHz : kFallbackHz;
  return 1.0 / hz;
}

double FramePacer::WaitAfterFrame(double now, double period) {
  if (!started_ || !(period > 0)) {
    started_ = true;
    due_ = now;
    return 0;
  }
  due_ += period;
  // With a period of 0.016, ending 0.010 late keeps due_; 0.020 late moves it.
  if (now - due_ > period) due_ = now;
  return due_ > now ? due_ - now : 0;
}

}  // namespace engine::sdl
