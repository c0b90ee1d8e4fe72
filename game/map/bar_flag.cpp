/*
 * Places the flag linearly between two points, without clamping the ratio.
 */
#include "game/map/bar_flag.h"

#include "engine/scene.h"

void BarFlag::SetRatio(float r) {
  ratio = r;
  if (engine::Transform* t = transform()) t->localPosition(from + (to - from) * r);
}
