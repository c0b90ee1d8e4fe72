#pragma once
// The scenes' pictures by name: the window back end draws assets/art/<name>.png for a sprite of
// that name (a placeholder where the picture is missing).
#include <string>

#include "engine/platform/renderer.h"
#include "engine/platform/texture.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"

engine::Ref<engine::Sprite> NamedSprite(const std::string& name);
// A UI image showing the named picture on `go`.
engine::Image* AddPicture(engine::GameObject* go, const std::string& sprite);
// A scene sprite of the named picture on `go`, drawn in `sortingOrder`.
engine::SpriteRenderer* AddSprite(engine::GameObject* go, const std::string& sprite, int sortingOrder = 0);
