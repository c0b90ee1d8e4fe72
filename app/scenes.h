#pragma once
namespace app {
// Adds every scene of the game to the engine's build list (index 0 opens first).
void RegisterScenes();
}  // namespace app
