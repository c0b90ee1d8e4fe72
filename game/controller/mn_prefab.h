#pragma once
// The template registry: the template object of each bubble kind, part and effect.
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"

class MnPrefab : public rEri::SingletonM<MnPrefab> {
 public:
  const char* TypeName() const override { return "MnPrefab"; }
  using Tpl = engine::Ref<engine::GameObject>;

  Tpl ComboPrefab;
  std::vector<Tpl> NormalBubblePrefabs;
  std::vector<engine::Ref<engine::Sprite>> bubbleSprites;
  Tpl KidPrefab, DogPrefab, PlusPrefab, Question, LanternFill, LanternDrain, CloudExplosion;
  std::vector<Tpl> SpecialPrefabs;
  std::vector<Tpl> BumperPrefabs;
  Tpl rainbowPrefab;
  Tpl lock19Prefab, lock44Prefab, lock47Prefab;
  Tpl chain16Prefab, chain35Prefab, chain38Prefab;
  Tpl metalPrefab, spikePrefab, icePrefab;
  Tpl firePrefab, waterPrefab, leafPrefab, sunPrefab;
  Tpl giftPrefab, giftExplosion, smokePrefab, cannonPrefab;
  Tpl dragonEffect, dragonEgg, scoredTextPrefab;
  Tpl RedParticle, BlueParticle, GreenParticle, YellowParticle;
  Tpl face;

  // The template of a kind; only the fallback for an unknown ID writes `index` (a colour 0..3).
  engine::GameObject* GetBubbleWithID(int id, int& index);
  // 0..3 up to level 210, 0..5 from level 211.
  int GetRandomNormalBubble();
};
