#pragma once
// The text of an input recording: the run it came from (seed, levels, frame delta, who played)
// and every pointer event the engine got, each with the frame that took it. Positions are
// fractions of the screen's width and height from its bottom-left corner, so a recording made
// on one screen size replays on another. A recording is outside input: the parser checks every
// field and refuses the file with one line naming the first fault.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct RecordedEvent {
  enum class Kind { Move, Down, Up, Touch };
  std::int64_t frame = 0;  // the engine frame (Time::frameCount) whose input phase took it
  Kind kind = Kind::Move;
  int button = 0;  // mouse button 0..2, or the touch's finger id
  int phase = 0;   // engine::TouchPhase of a touch
  double x = 0, y = 0;
};

struct InputRecording {
  std::uint32_t seed = 1;
  int first = 0, last = 0;  // the levels played; 0 0: the first level not yet won
  double dt = 1.0 / 60.0;
  bool autoplay = false;  // the automatic player played (its navigation is not pointer input)
  std::int64_t frames = 0;  // frames the recorded run stepped
  std::vector<RecordedEvent> events;
};

inline constexpr std::size_t kMaxRecordingBytes = 64u << 20;

std::string FormatRecording(const InputRecording& r);
// False, with one line naming the first fault and its line number in `why`.
bool ParseRecording(std::string_view text, InputRecording& out, std::string* why);

}  // namespace app
