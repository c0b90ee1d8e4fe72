#include "game/controller/mn_prefab.h"

engine::GameObject* MnPrefab::GetBubbleWithID(int, int&) { return nullptr; }
int MnPrefab::GetRandomNormalBubble() { return 0; }
