#pragma once
// The asset names the game's scenes ask for: every engine::Sprite and engine::AudioClip the boot,
// map and puzzle scenes create, found by building the scenes on a fresh engine.
#include <set>
#include <string>

namespace art_gen {

struct SceneNames {
  std::set<std::string> sprites;
  std::set<std::string> clips;
};

// Builds the three scenes (the engine and the game's state are reset before and after) and
// reads the names of every live sprite and clip. Unnamed objects are left out.
SceneNames CollectSceneNames();

// The names the window adds to the scene's UI besides those the scenes make.
const std::set<std::string>& UiSpriteNames();

// Every picture the game needs: the scenes' sprites and the UI's.
std::set<std::string> NeededSprites();

}  // namespace art_gen
