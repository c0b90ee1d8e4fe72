#pragma once
// Device facts read from the operating system, for the program; tests keep the settable defaults
// of device.h and call these with sources of their own. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/device.h"

namespace engine {

// The engine's English name of the language of a POSIX locale text ("de_DE.UTF-8" and "de" give
// "German", "zh_TW" gives "ChineseTraditional"). The C and POSIX locales and an empty text give
// "English"; a language the engine has no name for gives "Unknown".
std::string_view LanguageForLocale(std::string_view locale);

// 32 lower-case hex digits: the first 16 bytes of SHA-256 over the machine id, a line feed and
// the application id. So no two applications share an id and the machine id never shows.
std::string DeviceIdFor(std::string_view machineId, std::string_view applicationId);

struct SystemSources {
  // Read in order; the first that holds a machine id (32 hex digits and an optional line end, as
  // systemd writes it) gives it.
  std::vector<std::string> machineIdFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
  // Where a random machine id is made once when no file above holds one ("machine-id" there).
  std::string dataFolder;
  std::string locale;             // the messages locale text ("" reads as English)
  int processors = 0;             // logical processors; 0 when unknown
  std::uint64_t memoryBytes = 0;  // physical memory; 0 when unknown

  // This machine now: the files above, the persistent-data folder, LC_ALL, LC_MESSAGES or LANG
  // (the first set), the online processors and the physical memory.
  static SystemSources Current();
};

// The file a random machine id is kept in, below SystemSources::dataFolder.
inline constexpr std::string_view kStoredMachineIdFile = "machine-id";

// The machine id (32 lower-case hex digits) from the first file that holds one, else the one
// kept in the data folder, made there on first use. A kept file that cannot be read or written
// is reported, and a random id serves this run only.
std::string MachineId(const SystemSources& sources);

// `base` with what the system tells: processor count, memory (MB), language, and the device id
// over the machine id and base.applicationIdentifier. An unknown count or memory keeps base's.
DeviceFacts SystemDeviceFacts(const SystemSources& sources, DeviceFacts base = {});

}  // namespace engine
