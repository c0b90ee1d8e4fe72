// The program: starts the engine on the boot scene and runs the frame loop.
#include <cstdio>

#include "platform/engine.h"
#include "platform/log.h"

int main() {
  engine::Debug::SetConsoleOutput(true);
  engine::Engine::Run(1, 0.0f);
  engine::Engine::Shutdown();
  std::puts("tovrin: engine started and stopped cleanly");
  return 0;
}
