#include "game/controller/mn_sfx.h"

void MnSfx::DeathActive() {}
void MnSfx::DeathHit() {}
void MnSfx::VillainLaugh() {}
void MnSfx::Explosion() {}
void MnSfx::VillainHit() {}
void MnSfx::Fail() {}
void MnSfx::ReadyGo() {}
void MnSfx::Swap() {}
void MnSfx::Bounce() {}
void MnSfx::BounceHit() {}
void MnSfx::Pop() {}
void MnSfx::MetaPop() {}
void MnSfx::SpikePop() {}
void MnSfx::SpikeHit() {}
void MnSfx::LanternTap() {}
void MnSfx::ParentHappy() {}
void MnSfx::Cry() {}
void MnSfx::Vine() {}
void MnSfx::Fire() {}
void MnSfx::Sun() {}
void MnSfx::Water() {}
void MnSfx::Dragon1() {}
void MnSfx::Dragon2() {}
void MnSfx::FireworksShoot() {}
void MnSfx::FireworksBurst() {}
