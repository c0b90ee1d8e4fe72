#pragma once
// The bubbles' scene data: the bubble template the board and the shooter copy, and every kind,
// accessory, part and effect template of the registry, built with the scene-authoring kit.
#include "engine/object.h"
#include "engine/scene.h"

class Effect;
class MnPrefab;

// The bubble object: Bubble, MovingQueue and a circle collider on an inactive template root.
engine::GameObject* BuildBubbleTemplate(engine::Transform* parent = nullptr);

// Fills every template field of the registry with our own templates (bodies with sprite
// renderers and animator states, accessories, element parts, smoke with its cover child, cannons
// with their manager, bumpers with colliders). The templates live under `parent`.
void BuildBubbleRegistry(MnPrefab& registry, engine::Transform* parent = nullptr);

// Fills the effects manager's templates: the recycled effect sprite with its five states, the
// four leaf curtains, the dragon burst, the sun run's opening burst and the four birds (each with
// an animator for the "fly" flag). The templates live under `parent`.
void BuildEffectTemplates(Effect& effects, engine::Transform* parent = nullptr);
