/*
 * Lets game code play a sound by name without holding the MnSfx instance. Each named call goes to
 * one of two helpers, which find the live instance and its effects source at that moment and do
 * nothing if either is absent.
 */
#include "game/controller/mn_sfx.h"

namespace {

// Takes a pointer to a member, so callers can name a clip before any instance is known; the field
// is read only after the checks.
void PlayOnce(MnSfx::Clip MnSfx::*clip) {
  MnSfx* sfx = MnSfx::ins.get();
  if (!sfx || !sfx->audioSourceFx) return;
  sfx->audioSourceFx->PlayOneShot(sfx->*clip);
}

void PlayEffect(std::size_t entry) {
  MnSfx* sfx = MnSfx::ins.get();
  // A short list silences only the entries it lacks: with four clips, Water (3) plays and Dragon1
  // (4) does not.
  if (!sfx || !sfx->audioSourceFx || entry >= sfx->sfxEffect.size()) return;
  sfx->audioSourceFx->PlayOneShot(sfx->sfxEffect[entry]);
}

}  // namespace

void MnSfx::DeathActive() { PlayOnce(&MnSfx::sfxDeathActive); }
void MnSfx::DeathHit() { PlayOnce(&MnSfx::sfxDeathHit); }
void MnSfx::VillainLaugh() { PlayOnce(&MnSfx::sfxVillainLaugh); }
void MnSfx::Explosion() { PlayOnce(&MnSfx::sfxBomb); }
void MnSfx::VillainHit() { PlayOnce(&MnSfx::sfxVillainHit); }
void MnSfx::Fail() { PlayOnce(&MnSfx::sfxFailed1); }
void MnSfx::ReadyGo() { PlayOnce(&MnSfx::sfxReadyGo); }
void MnSfx::Swap() { PlayOnce(&MnSfx::sfxSwap); }
void MnSfx::Bounce() { PlayOnce(&MnSfx::sfxBounce); }
void MnSfx::BounceHit() { PlayOnce(&MnSfx::sfxBounceHit); }
void MnSfx::Pop() { PlayOnce(&MnSfx::sfxPop); }
void MnSfx::MetaPop() { PlayOnce(&MnSfx::sfxMetalPop); }
void MnSfx::SpikePop() { PlayOnce(&MnSfx::sfxSpikePop); }
void MnSfx::SpikeHit() { PlayOnce(&MnSfx::sfxSpikeHit); }
void MnSfx::LanternTap() { PlayOnce(&MnSfx::sfxLanternTap); }
void MnSfx::ParentHappy() { PlayOnce(&MnSfx::sfxParentHappy); }
void MnSfx::Cry() { PlayOnce(&MnSfx::sfxCry); }
// These numbers are positions in sfxEffect, so the list's order must match them.
void MnSfx::Vine() { PlayEffect(0); }
void MnSfx::Fire() { PlayEffect(1); }
void MnSfx::Sun() { PlayEffect(2); }
void MnSfx::Water() { PlayEffect(3); }
void MnSfx::Dragon1() { PlayEffect(4); }
void MnSfx::Dragon2() { PlayEffect(5); }
void MnSfx::FireworksShoot() { PlayOnce(&MnSfx::sfxFireworksShoot); }
void MnSfx::FireworksBurst() { PlayOnce(&MnSfx::sfxFireworksBurst); }
