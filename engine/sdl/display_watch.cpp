#include "engine/sdl/display_watch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace engine::sdl {
namespace {

std::atomic<bool> g_lost{false};
std::atomic<int> g_errors{0};

void OnLost(Display*, void*) { g_lost = true; }

// SDL keeps more than one connection to the display; whichever breaks first comes here, and its
// exit handler becomes ours before Xlib calls it.
// Xlib's default ends the process on any protocol error, and a display going away can answer
// requests in flight with errors before the connection breaks: counted and left to the frame loop.
int OnProtocolError(Display*, XErrorEvent*) {
  ++g_errors;
  return 0;
}

int OnIOError(Display* display) {
  g_lost = true;
  XSetIOErrorExitHandler(display, OnLost, nullptr);
  return 0;
}

}  // namespace

void WatchDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return;
  XSetIOErrorHandler(OnIOError);
  XSetErrorHandler(OnProtocolError);
  XSetIOErrorExitHandler(info.info.x11.display, OnLost, nullptr);
}

bool DisplayLost() { return g_lost; }

}  // namespace engine::sdl
