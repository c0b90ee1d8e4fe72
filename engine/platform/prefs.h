#pragma once
// The persistent key-value store: int, float and text entries in "prefs.json" in the
// persistent-data folder. Loaded on first use; written only by Save, so the program saves
// before it exits. Each key holds one kind: reading it as another kind gives the default.
//
// Nothing the file held is lost by a later save: a file that cannot be read or is damaged is
// renamed to "prefs.json.bad" (".bad.1", ... up to ".bad.9"; earlier ones are never replaced)
// and the store starts empty; entries of other kinds (lists, bools, objects) are written to
// "prefs.json.unsupported" (the same numbering) and the rest is loaded. When that cannot be
// done, Save refuses to replace the file. Each case logs one warning.
#include <string>
#include <string_view>

#include "engine/platform/storage.h"

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  // A value that is not finite is refused with a warning (JSON has no form for it).
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the store atomically (creating the folder); on failure the file keeps its old
  // content, the entries stay in memory and a warning is logged.
  static FileResult Save();

  // Forgets the in-memory entries without saving; the next use loads the file again.
  static void ReloadForTests();
};

}  // namespace engine
