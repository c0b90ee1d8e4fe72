#pragma once
// The named one-shot sounds, each played once on the effects source.
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/audio.h"
#include "engine/platform/media.h"

class MnSfx : public rEri::SingletonM<MnSfx> {
 public:
  const char* TypeName() const override { return "MnSfx"; }
  using Clip = engine::Ref<engine::AudioClip>;

  engine::Ref<engine::AudioSource> audioSourceFx;
  Clip sfxBomb, sfxSwap, sfxReadyGo, sfxPop, sfxMetalPop, sfxSpikePop, sfxSpikeHit, sfxBounce, sfxBounceHit,
      sfxParentHappy, sfxFailed1, sfxVillainLaugh, sfxVillainHit, sfxDeathActive, sfxDeathHit, sfxLanternTap,
      sfxCry, sfxFireworksShoot, sfxFireworksBurst;
  std::vector<Clip> sfxEffect;  // six clips: vine, fire, sun, water, dragon 1, dragon 2

  // Each plays on the live instance; nothing happens while there is none.
  static void DeathActive();
  static void DeathHit();
  static void VillainLaugh();
  static void Explosion();
  static void VillainHit();
  static void Fail();
  static void ReadyGo();
  static void Swap();
  static void Bounce();
  static void BounceHit();
  static void Pop();
  static void MetaPop();
  static void SpikePop();
  static void SpikeHit();
  static void LanternTap();
  static void ParentHappy();
  static void Cry();
  static void Vine();
  static void Fire();
  static void Sun();
  static void Water();
  static void Dragon1();
  static void Dragon2();
  static void FireworksShoot();
  static void FireworksBurst();
};
