#pragma once
// Frame pacing for the program's real loop, as arithmetic on a steady clock's seconds, so tests
// give the times and nothing sleeps.
namespace engine::sdl {

// Seconds a frame lasts at `targetFrameRate` frames a second; a rate of 0 or less asks for the
// display's rate (`displayHz`, 0 when unknown: 60).
double FramePeriod(int targetFrameRate, int displayHz);

// Frames keep to a schedule of one period each, so the time a wait oversleeps is taken from the
// next wait instead of adding up. A frame late by more than a period (a stall, a slow machine)
// starts the schedule again from its end rather than hurrying the frames after it.
class FramePacer {
 public:
  // Called as a frame's work ends at `now`: the seconds to wait before the next frame begins.
  double WaitAfterFrame(double now, double period);

 private:
  bool started_ = false;
  double due_ = 0;  // when the frame that just ended was due to end
};

}  // namespace engine::sdl
