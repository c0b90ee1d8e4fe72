#pragma once
// The audio-source stand-in: plays its clip, or one-shots over it, and records every call
// (media_record.h). Sound output belongs to the audio back end. The audio mixer asset holds the
// float parameters its designer exposed.
//
// Audio runs in unscaled time: a clip plays for its length divided by the pitch's size whatever
// the time scale (a pitch of 0 holds it until stopped). A call on an inactive or disabled
// source is refused with a warning, and disabling a source silences it.
#include <map>
#include <string>

#include "engine/platform/media.h"
#include "engine/platform/media_record.h"

namespace engine {

class AudioSource : public MediaComponent {
 public:
  AudioSource() : MediaComponent(MediaKind::Audio) {}
  // A copy keeps the clip and the settings and is silent.
  AudioSource(const AudioSource& o)
      : MediaComponent(o), clip(o.clip), loop(o.loop), volume_(o.volume_), pitch_(o.pitch_) {}
  const char* TypeName() const override { return "AudioSource"; }

  Ref<AudioClip> clip;
  bool loop = false;

  float volume() const { return volume_; }
  void volume(float v);  // limited to 0..1
  float pitch() const { return pitch_; }
  void pitch(float v);  // limited to -3..3

  // Plays `clip` from its start, replacing what it played (not the one-shots).
  void Play();
  // Plays `c` once over whatever plays, at volume() * volumeScale; `clip` stays.
  void PlayOneShot(const Ref<AudioClip>& c, float volumeScale = 1.0f);
  // Silences the clip and the one-shots.
  void Stop();
  bool isPlaying() const;

 protected:
  void OnDisable() override;

 private:
  bool Refused(const char* operation);

  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool playing_ = false;
  float playStart_ = 0;       // unscaled time of the Play
  float oneShotsUntil_ = -1;  // unscaled time the last one-shot ends
};

// A mixer: named float parameters, exposed in its scene data; only those can be read or set.
class AudioMixer : public Object {
 public:
  const char* TypeName() const override { return "AudioMixer"; }

  // Exposes a parameter (scene data) with its value.
  void Expose(const std::string& name, float value);
  // False, and no change, for a name not exposed or a value that is not a number.
  bool SetFloat(const std::string& name, float value);
  // False, and `value` untouched, for a name not exposed.
  bool GetFloat(const std::string& name, float& value) const;

 private:
  std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace engine
