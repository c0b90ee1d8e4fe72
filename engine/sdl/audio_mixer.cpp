/*
 * Turns media calls from audio sources into SDL_mixer playback. Submit records each call first,
 * then, if the device opened, looks up the sound by name and plays it on a free channel. The
 * channel map remembers which source started what, so that Stop, Disable or a new Play can halt
 * that source's sounds.
 */
#include "engine/sdl/audio_mixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/platform/audio.h"

namespace engine::sdl {

AudioMixer::AudioMixer(std::string soundDir) : dir_(std::move(soundDir)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(std::string("audio: no sound (") + SDL_GetError() + ")");
    return;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Debug::LogWarning(std::string("audio: no sound (") + Mix_GetError() + ")");
    // Undoes the successful subsystem start above, because the destructor does nothing while open_
    // is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // At most sixteen sounds play at once; with no channel free, Mix_PlayChannel returns -1 and the
  // sound is dropped.
  Mix_AllocateChannels(16);
  open_ = true;
}

AudioMixer::~AudioMixer() {
  if (!open_) return;
  // Playback stops before the chunks it reads from are freed, and they are freed before the device
  // closes.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* AudioMixer::Chunk(const std::string& name) {
  const auto it = chunks_.find(name);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  // Names come from the scenes; one with a path in it is not a clip file of ours.
  if (!name.empty() && name.find_first_of("/\\") == std::string::npos)
    chunk = Mix_LoadWAV((dir_ + "/" + name + ".wav").c_str());
  // A failed load is stored as null too, so a missing file is tried only once.
  chunks_[name] = chunk;
  return chunk;
}

void AudioMixer::Halt(const MediaComponent* source) {
  for (auto it = channels_.begin(); it != channels_.end();) {
    if (it->second == source) {
      if (Mix_Playing(it->first)) Mix_HaltChannel(it->first);
      it = channels_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioMixer::Submit(MediaComponent& source, const MediaCall& call) {
  MediaRecorder::Instance().Submit(source, call);
  if (!open_) return;
  switch (call.op) {
    case MediaOp::Play:
    case MediaOp::PlayOneShot: {
      if (!call.active) return;
      const auto* audio = dynamic_cast<const AudioSource*>(&source);
      // Play replaces the source's earlier sounds, even if the new clip has no file, while
      // PlayOneShot overlaps them.
      if (call.op == MediaOp::Play) Halt(&source);
      Mix_Chunk* chunk = Chunk(call.arg);
      if (!chunk) return;
      float volume = audio ? audio->volume() : 1.0f;
      if (call.op == MediaOp::PlayOneShot) volume *= call.value;
      // A NaN would pass through clamp, and converting it to int is undefined.
      if (!std::isfinite(volume)) return;
      Mix_VolumeChunk(chunk, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
      const bool loop = call.op == MediaOp::Play && audio && audio->loop;
      const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
      if (channel >= 0) {
        // Overwrites the entry of a finished sound, so a later Halt by its source leaves the
        // reused channel alone.
        channels_[channel] = &source;
        ++started_;
      }
      return;
    }
    case MediaOp::Stop:
    case MediaOp::Disable:
      Halt(&source);
      return;
    default:
      return;
  }
}

}  // namespace engine::sdl
