#pragma once
// Recording and replaying the pointer input. The recorder reads, in every frame's input phase,
// what the engine took that frame (the mouse's moves and button edges, the touches) and keeps it
// as events in screen fractions. The replay feeds them back before the frame of the same number
// runs, so the frame takes the same input whatever screen size the program has.
#include <cstdint>

#include "app/input_file.h"
#include "engine/math.h"

namespace app {

class InputRecorder {
 public:
  explicit InputRecorder(InputRecording& into);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

 private:
  void Take();
  InputRecording& into_;
  int hook_ = 0;
  engine::Vector2 mouse_{};
};

class InputReplay {
 public:
  explicit InputReplay(const InputRecording& from) : from_(from) {}
  // Feeds the events of the frame about to run; call right before Engine::Step.
  void Feed();
  // Whether the recorded run's frames have all run.
  bool done() const;

 private:
  const InputRecording& from_;
  std::size_t next_ = 0;
};

}  // namespace app
