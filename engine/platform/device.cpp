#include "engine/platform/device.h"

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

void ResetDevice() { Device() = DeviceFacts{}; }

int Screen::width() { return Device().screenWidth; }
int Screen::height() { return Device().screenHeight; }
float Screen::dpi() { return Device().dpi; }

}  // namespace engine
