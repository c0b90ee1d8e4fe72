#pragma once
// The application's static facts and its folder under the persistent-data directory. Saves and
// reports below the start-up managers use them, so they live in the core.
#include <string>

#include "engine/platform/device.h"

namespace rEri {

// Static application facts and the application's folder under the persistent-data directory.
class yApp final {
 public:
  yApp() = delete;

  // The application-wide debug switch of the static utility classes; the start-up manager turns
  // it off.
  inline static bool CanDebug = true;

  static constexpr engine::RuntimePlatform platformTarget = engine::RuntimePlatform::Android;

  // The persistent-data directory followed by "/Tovrin/".
  static std::string yPersistentDataPath();
  // yPersistentDataPath() + file, after creating the folder that holds it. An empty file gives
  // the folder itself. A name that would leave the folder (absolute, ".." segment, backslash,
  // NUL) is refused with a report "yApp.yPath:{0}:{1}" and gives "".
  static std::string yPath(const std::string& file);
  // Creates the folder part of path (everything before its last "/") with its missing parents;
  // a failure is reported as "yApp.CreateDirectory:{0}" and the call returns normally.
  static void CreateDirectory(const std::string& path);

  static void ResetForTests() { CanDebug = true; }
};

}  // namespace rEri
