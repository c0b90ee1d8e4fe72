#include "game/lantern/bottle.h"

void Bottle::DrainLanterns() {}
void Bottle::ShowBottles() {}
void Bottle::AppearBottles() {}
engine::Routine Bottle::PopLanternFill(int, engine::Vector3, engine::Ref<engine::GameObject>) { co_return; }
