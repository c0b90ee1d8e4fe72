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
  // Every file member is checked before any is taken; a member of another kind, or a name that
  // is empty or longer than 200 bytes, is reported and skipped. Values read merge over the ones
  // set before. A file is at most 1 MiB.
  static bool LoadFile(const std::string& path);
  // The same for a file's text; `origin` names it in reports.
  static bool LoadText(std::string_view text, std::string_view origin);
  // The value of `name`: the environment override, else the file's value, else `fallback`.
  static std::string Get(std::string_view name, std::string_view fallback = {});
  // A value that is not a finite decimal number gives `fallback`, reported once per name.
  static double GetNumber(std::string_view name, double fallback);
  // Tests and the program's start-up set values directly (an environment override still wins).
  static void Set(std::string_view name, std::string_view value);
  // Names holding credentials: their values print as "***" in every report. The rule: the name,
  // in any case, contains "password", "passwd", "passphrase", "secret", "token", "key" or
  // "credential". Tracking and application ids name none of these and are public.
  static bool IsSecret(std::string_view name);
  // The value as a report shows it: "***" for a secret that is set, else quoted and bounded.
  static std::string Shown(std::string_view name);
  static void ResetForTests();
};

}  // namespace engine
