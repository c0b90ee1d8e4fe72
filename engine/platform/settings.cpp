/*
 * Keeps settings as text in one process-wide map and answers lookups from the environment first,
 * then the map, then the caller's fallback. LoadFile passes a file's text on to LoadText, where
 * entries are validated into a local map and merged under the lock. GetNumber parses what Get
 * returns and remembers the names it has complained about; storing a name again clears that
 * memory. Its warning shows the value through Shown, which masks secrets.
 */
#include "engine/platform/settings.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "engine/log.h"
#include "engine/platform/storage.h"

namespace engine {
namespace {

constexpr std::size_t kMaxFileBytes = 1u << 20;
constexpr std::size_t kMaxNameBytes = 200;

// One mutex guards both containers. std::less<> lets find take a string_view without building a
// string.
struct Store {
  std::mutex lock;
  std::map<std::string, std::string, std::less<>> values;
  std::set<std::string, std::less<>> reportedNumbers;  // names whose bad number text was reported
};
Store& S() {
  static Store s;
  return s;
}

// "smtp.caFile" becomes "TOVRIN_SMTP_CAFILE". Names that differ only in letter case, or in '.'
// against '-' or '_', share one override.
std::string EnvironmentName(std::string_view name) {
  std::string env = "TOVRIN_";
  for (char c : name) {
    if (c == '.' || c == '-') c = '_';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    env += c;
  }
  return env;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A file's member as the text a setting keeps, or nullopt for a kind settings do not take.
std::optional<std::string> ValueText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_float() && !std::isfinite(v.get<double>())) return std::nullopt;  // 1e999
  if (v.is_number()) return v.dump();
  return std::nullopt;
}

}  // namespace

bool Settings::LoadText(std::string_view text, std::string_view origin) {
  const auto fail = [&](std::string_view why) {
    Debug::LogError("Settings:LoadFile:" + std::string(origin) + ":" + std::string(why) + "; the settings stay as they were");
    return false;
  };
  if (text.size() > kMaxFileBytes) return fail("larger than " + std::to_string(kMaxFileBytes) + " bytes");
  // The last argument turns exceptions off, so broken text yields a discarded value that the next
  // line tests.
  const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) return fail("not JSON");
  if (!doc.is_object()) return fail("not a JSON object");
  std::map<std::string, std::string, std::less<>> read;
  for (const auto& [name, value] : doc.items()) {
    std::optional<std::string> v;
    if (!name.empty() && name.size() <= kMaxNameBytes) v = ValueText(value);
    if (!v) {
      Debug::LogWarning("Settings:LoadFile:" + std::string(origin) + ":" + ReportText(name) +
                        ":skipped (a setting is a non-empty name of at most " + std::to_string(kMaxNameBytes) +
                        " bytes with a string, number or bool)");
      continue;
    }
    read[name] = std::move(*v);
  }
  std::lock_guard<std::mutex> hold(S().lock);
  for (auto& [name, value] : read) {
    // A new value gets a fresh chance to be reported by GetNumber.
    S().reportedNumbers.erase(name);
    S().values[name] = std::move(value);
  }
  return true;
}

bool Settings::LoadFile(const std::string& path) {
  const Result<std::string> text = FileIO::ReadAllText(path);
  if (!text) {
    Debug::LogError("Settings:LoadFile:" + ShownPath(path) + ":cannot be read (" + ReportText(text.error, false) +
                    "); the settings stay as they were");
    return false;
  }
  return LoadText(*text.value, ShownPath(path));
}

std::string Settings::Get(std::string_view name, std::string_view fallback) {
  // An override that is set but empty still wins: the result is "", not the file's value or the
  // fallback.
  if (const char* env = std::getenv(EnvironmentName(name).c_str())) return env;
  std::lock_guard<std::mutex> hold(S().lock);
  const auto it = S().values.find(name);
  return it == S().values.end() ? std::string(fallback) : it->second;
}

double Settings::GetNumber(std::string_view name, double fallback) {
  const std::string text = Get(name);
  if (text.empty()) return fallback;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text has to be consumed: "30s" stops at the 's' and is refused, and "inf" parses but
  // fails the finite test.
  if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(v)) return v;
  bool report = false;
  {
    std::lock_guard<std::mutex> hold(S().lock);
    // insert tells whether the name is new, which limits the report to once per name. The warning
    // waits until the lock is released because Shown calls Get, which takes the same non-recursive
    // mutex.
    report = S().reportedNumbers.insert(std::string(name)).second;
  }
  if (report)
    Debug::LogWarning("Settings:GetNumber:" + ReportText(name) + ":not a number: " + Shown(name) + "; taking " +
                      std::to_string(fallback));
  return fallback;
}

void Settings::Set(std::string_view name, std::string_view value) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().reportedNumbers.erase(std::string(name));
  S().values[std::string(name)] = std::string(value);
}

bool Settings::IsSecret(std::string_view name) {
  const std::string n = Lower(name);
  // A substring match errs towards masking: "monkey.count" is a secret too because it contains
  // "key".
  for (const char* word : {"password", "passwd", "passphrase", "secret", "token", "key", "credential"})
    if (n.find(word) != std::string::npos) return true;
  return false;
}

std::string Settings::Shown(std::string_view name) {
  const std::string value = Get(name);
  // An empty secret prints as "" so that a report tells an unset credential from a hidden one.
  if (IsSecret(name)) return value.empty() ? "\"\"" : "***";
  return ReportText(value);
}

void Settings::ResetForTests() {
  std::lock_guard<std::mutex> hold(S().lock);
  S().values.clear();
  S().reportedNumbers.clear();
}

}  // namespace engine
