#include "game/scene/motions.h"

#include <string>

#include "engine/platform/animation.h"

namespace {

using engine::Motion;
using engine::MotionKey;

MotionKey Key(float time, float scale, float alpha = 1, float angle = 0, engine::Vector2 offset = {}) {
  return {time, scale, alpha, offset, angle};
}

void Set(const std::string& name, std::vector<MotionKey> keys, bool loop = false) {
  engine::Motions::Set(name, Motion{std::move(keys), loop});
}

}  // namespace

void RegisterMotions() {
  // A bubble's body. The pops and breaks end see-through: the game hides the object a little later.
  Set("Touched", {Key(0, 1), Key(0.08f, 1.12f), Key(0.18f, 0.95f), Key(0.28f, 1)});
  Set("Burst", {Key(0, 1), Key(0.08f, 1.25f), Key(0.22f, 1.5f, 0)});
  Set("Break", {Key(0, 1), Key(0.25f, 1.4f, 0)});
  Set("LockBreak", {Key(0, 1), Key(0.15f, 1.3f, 1, 15), Key(0.4f, 1.6f, 0, -10)});
  Set("IceBreak", {Key(0, 1), Key(0.25f, 1.3f, 0)});
  Set("DeathExplose", {Key(0, 1), Key(0.2f, 1.4f), Key(0.6f, 2.2f, 0)});
  // The question mark fades while its bubble takes another colour.
  Set("Fade", {Key(0, 1), Key(0.25f, 0.8f, 0.2f), Key(0.5f, 1)});

  // The element effects: each ball grows in and fades before the game takes it back.
  Set("FireActive", {Key(0, 0.6f), Key(0.25f, 1.2f), Key(0.8f, 1.3f, 0)});
  Set("EarthActive", {Key(0, 0.4f), Key(0.2f, 1.1f), Key(0.9f, 1.1f), Key(1.3f, 1.2f, 0)});
  Set("SunExplore", {Key(0, 0.3f), Key(0.6f, 1.6f, 0)});
  Set("WaterActive", {Key(0, 0.5f), Key(0.3f, 1.2f), Key(0.9f, 1.2f, 0)});
  Set("WaterExplore", {Key(0, 0.5f), Key(0.2f, 1.4f), Key(0.7f, 1.6f, 0)});

  // Lanterns: a bounce as one appears, a glow while it is full and ready.
  for (const char* colour : {"Blue", "Red", "Yellow", "Green"}) {
    Set(std::string(colour) + "Appear", {Key(0, 1), Key(0.12f, 1.25f), Key(0.3f, 1)});
    Set(std::string(colour) + "Active", {Key(0, 1), Key(0.4f, 1.1f), Key(0.8f, 1)}, true);
  }

  Set("KidsaveAppear", {Key(0, 0), Key(0.25f, 1.25f), Key(0.4f, 1)});

  // The smoke cover drifts while it stands, comes in, and thins away.
  Set("smoke_bubble", {Key(0, 1, 0.95f), Key(1, 1.06f, 0.85f, 4), Key(2, 1, 0.95f)}, true);
  Set("smoke_bubble2", {Key(0, 0.6f, 0), Key(0.5f, 1, 0.95f)});
  Set("smoke_bubble_fade_out", {Key(0, 1), Key(0.9f, 1.3f, 0)});
}
