#include "game/kid/kid.h"

void Kid::Move() { moved = true; }
