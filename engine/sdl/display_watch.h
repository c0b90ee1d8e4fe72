#pragma once
// Xlib ends the process when the connection to the display breaks. Watching a window's display
// makes it return instead (the connection then stays dead), so the program can quit through its
// shutdown. Kept apart: Xlib's header defines names (None, Bool, Status) the engine uses.
struct SDL_Window;

namespace engine::sdl {

void WatchDisplay(SDL_Window* window);
// Whether a watched display's connection broke.
bool DisplayLost();

}  // namespace engine::sdl
