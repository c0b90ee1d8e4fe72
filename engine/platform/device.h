#pragma once
// Facts about the device and the application, one settable record. The defaults describe a
// portrait phone; tests and the program set what they need. Main thread only.
#include <string>
#include <string_view>

namespace engine {

// The engine's platform numbering.
enum class RuntimePlatform : int { Android = 11, LinuxPlayer = 13, LinuxEditor = 16 };
std::string_view PlatformName(RuntimePlatform p);  // "Android", "LinuxPlayer", "LinuxEditor"

enum class NetworkReachability : int { NotReachable = 0, CarrierDataNetwork = 1, LocalAreaNetwork = 2 };

// sleepTimeout values besides a number of seconds.
inline constexpr int kSleepNeverSleep = -1;
inline constexpr int kSleepSystemSetting = -2;

struct DeviceFacts {
  int screenWidth = 1080;  // pixels
  int screenHeight = 1920;
  float dpi = 440.0f;  // 0 when the device does not report it

  std::string deviceUniqueIdentifier = "headless-device";
  int processorCount = 8;
  int systemMemorySize = 4096;    // MB
  int graphicsMemorySize = 1024;  // MB
  int graphicsShaderLevel = 50;

  RuntimePlatform platform = RuntimePlatform::Android;
  std::string applicationIdentifier = "com.tovrin.game";
  std::string productName = "Tovrin";
  std::string version = "1.0";
  std::string buildGUID = "00000000000000000000000000000000";
  std::string installerName;
  std::string installMode = "Unknown";
  std::string sandboxType = "Unknown";
  std::string systemLanguage = "English";
  bool isEditor = false;
  bool isPlaying = true;
  NetworkReachability internetReachability = NetworkReachability::LocalAreaNetwork;

  int targetFrameRate = -1;  // frames a second the window paces to; -1: the display's rate
  int sleepTimeout = kSleepSystemSetting;  // kSleepNeverSleep keeps the screen saver off
  int qualityLevel = 2;
  int qualityLevelCount = 3;
};

DeviceFacts& Device();
// Back to the defaults: the record below, or the one SetDeviceDefaults gave.
void ResetDevice();
// The record ResetDevice goes back to from now on, also set at once: the program gives the
// system's facts (device_system.h), so a fresh start keeps them. DeviceFacts{} undoes it.
void SetDeviceDefaults(DeviceFacts facts);

struct Screen {
  static int width();
  static int height();
  static float dpi();
};

}  // namespace engine
