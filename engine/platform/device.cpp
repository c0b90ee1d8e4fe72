/*
 * Keeps two process-wide records: the live facts, which callers read and may change in place, and
 * the defaults that ResetDevice copies over them. SetDeviceDefaults replaces both. Screen reads
 * the live record on each call, so changes show at once.
 */
#include "engine/platform/device.h"

#include <utility>

namespace engine {

std::string_view PlatformName(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor: return "LinuxEditor";
  }
  return "Unknown";
}

DeviceFacts& Device() {
  static DeviceFacts facts;
  return facts;
}

namespace {

DeviceFacts& Defaults() {
  static DeviceFacts facts;
  return facts;
}

}  // namespace

void ResetDevice() { Device() = Defaults(); }

void SetDeviceDefaults(DeviceFacts facts) {
  Defaults() = std::move(facts);
  Device() = Defaults();
}

int Screen::width() { return Device().screenWidth; }
int Screen::height() { return Device().screenHeight; }
float Screen::dpi() { return Device().dpi; }

}  // namespace engine
