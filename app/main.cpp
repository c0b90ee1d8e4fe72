// The program: registers the build scenes, opens the first one and runs the frame loop on a real
// clock for a number of frames (or until something asks to quit).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/threads.h"
#include "runtime/node_port.h"

namespace {

void Usage() {
  std::puts(
      "usage: tovrin [--frames N] [--dt SECONDS]\n"
      "  --frames N    stop after N frames (default 300)\n"
      "  --dt SECONDS  run on a fixed delta, as fast as possible, instead of the real clock\n"
      "               (the real clock paces frames at 60 per second)");
}

bool ParseInt(const char* s, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 300;
  double fixedDt = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    }
    if (a == "--frames" && i + 1 < argc) {
      if (!ParseInt(argv[++i], frames)) {
        std::fprintf(stderr, "tovrin: --frames needs a whole number\n");
        return 2;
      }
    } else if (a == "--dt" && i + 1 < argc) {
      fixedDt = std::atof(argv[++i]);
    } else {
      Usage();
      return 2;
    }
  }

  // Keep our lines in order with the log's, also when the output is piped.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  engine::MainThread::Bind();
  engine::Debug::SetConsoleOutput(true);
  rEri::InstallNodePort();
  app::RegisterScenes();
  if (!engine::SceneManager::LoadScene(0)) return 1;
  std::printf("tovrin: opened scene 0 \"%s\"\n", engine::SceneManager::activeSceneName().c_str());

  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  long ran = 0;
  for (; ran < frames && !engine::Engine::quitRequested(); ++ran) {
    float dt;
    if (fixedDt >= 0) {
      dt = static_cast<float>(fixedDt);
    } else {
      // Headless: pace the frames instead of spinning.
      std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
      const auto now = clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    engine::Engine::Step(dt);
  }
  std::printf("tovrin: ran %ld frames; active scene %d \"%s\"\n", ran, engine::SceneManager::activeSceneIndex(),
              engine::SceneManager::activeSceneName().c_str());
  engine::Engine::Shutdown();
  std::puts("tovrin: shut down cleanly");
  return 0;
}
