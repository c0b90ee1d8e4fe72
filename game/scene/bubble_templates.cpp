#include "game/scene/bubble_templates.h"

engine::GameObject* BuildBubbleTemplate(engine::Transform*) { return nullptr; }
void BuildBubbleRegistry(MnPrefab&, engine::Transform*) {}
