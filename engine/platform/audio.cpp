/*
 * Tracks what an audio source is playing and holds the mixer's parameter values. No timer runs:
 * Play stores a start time, PlayOneShot stores an end time, and isPlaying compares both with the
 * unscaled clock. Play and PlayOneShot first ask Refused, which logs the warning; Stop has no such
 * check and is submitted even on a disabled source.
 */
#include "engine/platform/audio.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {
// Seconds a clip sounds at `pitch`; infinite when the pitch holds it.
float SoundingTime(const AudioClip& c, float pitch) {
  // The sign of the pitch does not matter here: a 6 second clip takes 3 seconds at pitch 2 and at
  // pitch -2.
  const float speed = std::fabs(pitch);
  return speed > 0 ? c.length() / speed : INFINITY;
}
}  // namespace

// NaN keeps the old value, since std::clamp would let it through.
void AudioSource::volume(float v) { volume_ = std::isnan(v) ? volume_ : std::clamp(v, 0.0f, 1.0f); }
void AudioSource::pitch(float v) { pitch_ = std::isnan(v) ? pitch_ : std::clamp(v, -3.0f, 3.0f); }

bool AudioSource::Refused(const char* operation) {
  if (isActiveAndEnabled()) return false;
  Debug::LogWarning(fmt::format("AudioSource.{}: {} is not active and enabled", operation, Described()), this);
  return true;
}

void AudioSource::Play() {
  if (Refused("Play")) return;
  AudioClip* c = clip.get();
  Submit(MediaOp::Play, c ? c->name() : std::string(), volume_, Ref<Object>(c));
  // Without a clip the call is still submitted, with an empty name, but the source does not count
  // as playing.
  playing_ = c != nullptr;
  playStart_ = Time::unscaledTime();
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& c, float volumeScale) {
  if (Refused("PlayOneShot")) return;
  if (!c) {
    Debug::LogWarning(fmt::format("AudioSource.PlayOneShot: no clip on {}", Described()), this);
    return;
  }
  Submit(MediaOp::PlayOneShot, c->name(), volumeScale, Ref<Object>(c));
  // Taking the later end keeps a short one-shot from cutting off a longer one. The end is fixed
  // with the pitch at this moment, whereas isPlaying reads the current pitch for the main clip.
  oneShotsUntil_ = std::max(oneShotsUntil_, Time::unscaledTime() + SoundingTime(*c, pitch_));
}

void AudioSource::Stop() {
  Submit(MediaOp::Stop);
  playing_ = false;
  oneShotsUntil_ = -1;
}

bool AudioSource::isPlaying() const {
  const float now = Time::unscaledTime();
  if (now < oneShotsUntil_) return true;
  const AudioClip* c = clip.get();
  return playing_ && c && (loop || now - playStart_ < SoundingTime(*c, pitch_));
}

void AudioSource::OnDisable() {
  MediaComponent::OnDisable();
  playing_ = false;
  oneShotsUntil_ = -1;
}

void AudioMixer::Expose(const std::string& name, float value) { parameters_[name] = value; }

// Uses find so that setting an unknown name cannot add it; Expose is the way to create a
// parameter.
bool AudioMixer::SetFloat(const std::string& name, float value) {
  const auto it = parameters_.find(name);
  if (it == parameters_.end() || std::isnan(value)) return false;
  it->second = value;
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
  const auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  value = it->second;
  return true;
}

}  // namespace engine
