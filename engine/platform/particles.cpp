#include "engine/platform/particles.h"

#include "engine/engine.h"

namespace engine {

void ParticleSystem::Play() {
  Submit(MediaOp::Play);
  if (playing_ || !isActiveAndEnabled()) return;
  playing_ = true;
  elapsed_ = 0;
  playFrame_ = Time::frameCount();
}

void ParticleSystem::Stop() {
  Submit(MediaOp::Stop);
  playing_ = false;
}

void ParticleSystem::OnEnable() {
  MediaComponent::OnEnable();
  if (main_.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  MediaComponent::OnDisable();
  playing_ = false;
}

void ParticleSystem::Update() {
  // The frame in which the play began has run its time before the play.
  if (!playing_ || Time::frameCount() == playFrame_) return;
  elapsed_ += Time::deltaTime() * (main_.simulationSpeed > 0 ? main_.simulationSpeed : 0.0f);
  // Written so that a NaN duration ends at once rather than never.
  if (!main_.loop && !(elapsed_ < main_.duration)) {
    playing_ = false;
    Submit(MediaOp::Ended);
  }
}

}  // namespace engine
