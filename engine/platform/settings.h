#pragma once
// Deployment settings: hosts, ports, CA files, credentials and links of outside services. They
// come from a JSON file (the program's --settings FILE); every entry can be overridden by an
// environment variable TOVRIN_<NAME> (the name upper-cased, '.' and '-' as '_'), which wins. The
// shipped defaults contact nothing. A secret's value is never logged, saved or sent.
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  // Reads a settings file: a JSON object whose members are strings, numbers or bools (kept as
  // text). A missing or broken file is reported (bounded) and leaves the settings as they were.
  static bool LoadFile(const std::string& path);
  // The value of `name`: the environment override, else the file's value, else `fallback`.
  static std::string Get(std::string_view name, std::string_view fallback = {});
  static double GetNumber(std::string_view name, double fallback);
  // Tests and the program's start-up set values directly (an environment override still wins).
  static void Set(std::string_view name, std::string_view value);
  // Names holding credentials: their values print as "***" in every report.
  static bool IsSecret(std::string_view name);
  static void ResetForTests();
};

}  // namespace engine
