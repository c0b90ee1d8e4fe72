/*
 * Turns a bubble ID into the template object to build it from. Plain kinds return their own link,
 * colours go through a checked list lookup, and the chain, lock and bumper families share one
 * template that is turned to suit the ID. The result is the registered template itself, not a
 * copy, and is null when its link is empty. An ID with no case is logged and replaced by a random
 * colour.
 */
#include "game/controller/mn_prefab.h"

#include <string>

#include "engine/log.h"
#include "engine/platform/random.h"
#include "game/controller/mn_project.h"

namespace {

// A position outside the list gives null, so a short template list never causes a read past its
// end.
engine::GameObject* Entry(const std::vector<MnPrefab::Tpl>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(i)].get();
}

// Triples of chains, locks and bumpers are turned 0, -60 and +60 degrees by their place.
engine::GameObject* Turned(const MnPrefab::Tpl& tpl, int step) {
  // The step is used as an index unchecked, so callers must pass 0, 1 or 2; ID 18 gives 18 - 16 =
  // 2, which is +60 degrees.
  static constexpr float kAngles[] = {0.0f, -60.0f, 60.0f};
  engine::GameObject* go = tpl.get();
  // This rotates the shared template, so the angle stays until the next call for it. Step 0 must
  // therefore write its 0 degrees too, or it would inherit an earlier turn.
  if (go) go->transform()->localRotation(engine::Quaternion::Euler(0, 0, kAngles[step]));
  return go;
}

}  // namespace

engine::GameObject* MnPrefab::GetBubbleWithID(int id, int& index) {
  switch (id) {
    case 0: case 1: case 2: case 3: case 4: {
      // An empty or absent colour entry falls back to the first colour.
      engine::GameObject* go = Entry(NormalBubblePrefabs, id % 5);
      return go ? go : Entry(NormalBubblePrefabs, 0);
    }
    case 5: return firePrefab.get();
    case 6: return waterPrefab.get();
    case 7: return leafPrefab.get();
    case 8: return sunPrefab.get();
    case 9: return rainbowPrefab.get();
    case 10: return metalPrefab.get();
    case 11: return spikePrefab.get();
    case 12: return icePrefab.get();
    case 13: return Entry(SpecialPrefabs, 2);
    case 15: return dragonEgg.get();
    case 16: case 17: case 18: return Turned(chain16Prefab, id - 16);
    case 19: case 20: case 21: return Turned(lock19Prefab, id - 19);
    // A missing bumper entry becomes an empty reference, which Turned passes back as null.
    case 22: return Turned(BumperPrefabs.size() > 0 ? BumperPrefabs[0] : Tpl{}, 0);
    case 23: return Turned(BumperPrefabs.size() > 1 ? BumperPrefabs[1] : Tpl{}, 0);
    case 26: return Question.get();
    case 27: case 28: case 50: case 51: case 52: case 53: case 54:
      return Entry(NormalBubblePrefabs, GetRandomNormalBubble());
    // IDs 29 and 30 continue the family of 22, so subtracting 28 gives steps 1 and 2; 33 and 34 do
    // the same for 23.
    case 29: case 30: return Turned(BumperPrefabs.size() > 0 ? BumperPrefabs[0] : Tpl{}, id - 28);
    case 33: case 34: return Turned(BumperPrefabs.size() > 1 ? BumperPrefabs[1] : Tpl{}, id - 32);
    case 35: case 36: case 37: return Turned(chain35Prefab, id - 35);
    case 38: case 39: case 40: return Turned(chain38Prefab, id - 38);
    case 41: case 42: case 43: return Turned(BumperPrefabs.size() > 2 ? BumperPrefabs[2] : Tpl{}, id - 41);
    case 44: case 45: case 46: return Turned(lock44Prefab, id - 44);
    case 47: case 48: case 49: return Turned(lock47Prefab, id - 47);
    case 63: return Entry(SpecialPrefabs, 3);
    case 64: return LanternDrain.get();
    case 65: case 66: case 67: case 68: return giftPrefab.get();
    case 69: return Entry(NormalBubblePrefabs, 4);
    case 70: return Entry(NormalBubblePrefabs, 5);
    case 72: case 73: case 76: case 77: return smokePrefab.get();
    case 78: case 79: case 80: case 81: case 82: case 83: return cannonPrefab.get();
    case 100: return KidPrefab.get();
    case 156: return dragonEffect.get();
    case 157: return scoredTextPrefab.get();
    case 200: return DogPrefab.get();
    case 300: return PlusPrefab.get();
    default: break;
  }
  engine::Debug::Log("WARNING !!!!!!!!!!!!!!!!!!! ID NOT EXIST  -> " + std::to_string(id), this);
  const int colour = engine::Random::Range(0, 4);
  // Tells the caller which colour replaced the unknown ID.
  index = colour;
  return Entry(NormalBubblePrefabs, colour);
}

int MnPrefab::GetRandomNormalBubble() {
  int level = 0;
  // Without a project or level node the level counts as 0, which keeps the draw to four colours.
  if (MnProject::ins && MnProject::ins->selectedLevel) level = MnProject::ins->selectedLevel->Value();
  return engine::Random::Range(0, level <= 210 ? 4 : 6);
}
