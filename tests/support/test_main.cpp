// Shared test entry: every test binary runs with its own temporary data folder and no console log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/log.h"
#include "engine/threads.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tovrin-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ::setenv("TOVRIN_DATA_DIR", dir.c_str(), 1);
  engine::Debug::SetConsoleOutput(false);
  const int rc = RUN_ALL_TESTS();
  // Workers that finished since the last start are still joinable: join them as the program does.
  engine::MainThreadQueue::Shutdown();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return rc;
}
