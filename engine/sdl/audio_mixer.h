#pragma once
// The audio sources' sound: assets/sounds/<clip name>.wav through SDL2_mixer, each file loaded
// once. A clip without a file, or a machine without an audio device, stays silent. Every call
// still reaches the recorder, so what was asked stays visible.
#include <map>
#include <string>
#include <vector>

#include "engine/platform/media_record.h"

struct Mix_Chunk;

namespace engine::sdl {

class AudioMixer : public MediaBackend {
 public:
  // Opens the audio device; without one the mixer only records.
  explicit AudioMixer(std::string soundDir);
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  void Submit(MediaComponent& source, const MediaCall& call) override;
  bool open() const { return open_; }
  // How many sounds were started (with a device and a file).
  int started() const { return started_; }

 private:
  Mix_Chunk* Chunk(const std::string& name);
  void Halt(const MediaComponent* source);

  std::string dir_;
  bool open_ = false;
  int started_ = 0;
  std::map<std::string, Mix_Chunk*> chunks_;  // null: no such file
  std::map<int, const MediaComponent*> channels_;  // who started what plays on each channel
};

}  // namespace engine::sdl
