#pragma once
// Each game is played as on a fresh installation, in a data folder of its own: no progress an
// earlier game saved, no free booster already given, and nothing written to the player's folder.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/prefs.h"
#include "engine/platform/storage.h"

namespace autoplay {

class FreshInstallation {
 public:
  FreshInstallation()
      : previous_(engine::Application::persistentDataPath()),
        folder_((std::filesystem::temp_directory_path() / ("tovrin-autoplay-" + std::to_string(::getpid()))).string()) {
    engine::Application::SetPersistentDataPath(folder_);
    Clear();
  }
  ~FreshInstallation() {
    Clear();
    engine::Application::SetPersistentDataPath(previous_);
  }
  FreshInstallation(const FreshInstallation&) = delete;
  FreshInstallation& operator=(const FreshInstallation&) = delete;

 private:
  void Clear() {
    engine::FileIO::DeleteDirectory(folder_);
    engine::PlayerPrefs::ReloadForTests();
  }
  std::string previous_;
  std::string folder_;
};

}  // namespace autoplay
