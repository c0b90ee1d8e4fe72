#include "game/cannon/cannon_bubble_manager.h"

void CannonBubbleManager::Randomchance() {}
