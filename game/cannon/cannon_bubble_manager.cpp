#include "game/cannon/cannon_bubble_manager.h"

void CannonBubbleManager::Randomchance() {
  if (++count < freq) return;
  count = 0;
  ++firings;
}
