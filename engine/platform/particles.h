#pragma once
// The particle-system stand-in: plays for its duration in game time (scaled by its simulation
// speed), or until stopped when it loops, and records every call (media_record.h). Emitting and
// drawing particles belongs to the rendering back end.
#include "engine/platform/media_record.h"

namespace engine {

class ParticleSystem : public MediaComponent {
 public:
  // The main settings.
  struct MainModule {
    float duration = 5.0f;  // seconds of simulation time
    bool loop = true;
    bool playOnAwake = true;  // plays each time the system becomes active and enabled
    float simulationSpeed = 1.0f;  // negative counts as 0
  };

  ParticleSystem() : MediaComponent(MediaKind::Particles) {}
  // A copy keeps the settings and is not playing.
  ParticleSystem(const ParticleSystem& o) : MediaComponent(o), main_(o.main_) {}
  const char* TypeName() const override { return "ParticleSystem"; }

  MainModule& main() { return main_; }
  const MainModule& main() const { return main_; }

  // Starts from the beginning unless already playing. An inactive or disabled system does not
  // play; the call is recorded (marked inactive).
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // Simulation seconds since the play began.
  float time() const { return elapsed_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // A non-looping system ends once its duration has run (recorded as Ended).
  void Update() override;

 private:
  MainModule main_;
  bool playing_ = false;
  float elapsed_ = 0;
  std::uint64_t playFrame_ = 0;  // the frame whose time had passed before the play began
};

// Sends the particles of its object's system to a point: the transform they travel to. Recorded
// state only; the rendering back end moves them.
class ParticleTarget : public Component {
 public:
  const char* TypeName() const override { return "ParticleTarget"; }

  Ref<Transform> target;
};

}  // namespace engine
