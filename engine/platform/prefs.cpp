#include "engine/platform/prefs.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform/text_format.h"

namespace engine {
namespace {

using json = nlohmann::json;

struct PrefsState {
  std::mutex mutex;
  bool loaded = false;
  json entries = json::object();
};

PrefsState& State() {
  static PrefsState* s = new PrefsState();
  return *s;
}

std::string PrefsPath() { return Application::persistentDataPath() + "/prefs.json"; }

bool Supported(const json& v) { return v.is_number_integer() || v.is_number_float() || v.is_string(); }

// Warnings are logged after the lock is released: a log handler may use the store.
using Notes = std::vector<std::string>;

void Flush(const Notes& notes) {
  for (const auto& n : notes) Debug::LogWarning(n);
}

void EnsureLoaded(PrefsState& s, Notes& notes) {
  if (s.loaded) return;
  s.loaded = true;
  s.entries = json::object();
  const std::string path = PrefsPath();
  if (!FileIO::Exists(path)) return;
  auto text = FileIO::ReadAllText(path);
  if (!text) {
    notes.push_back("PlayerPrefs:Load:" + text.error);
    return;
  }
  json doc = json::parse(*text.value, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    // Keep the damaged file for inspection instead of overwriting it at the next Save.
    std::error_code ec;
    std::filesystem::rename(path, path + ".bad", ec);
    notes.push_back("PlayerPrefs:Load:corrupt file " + path +
                    (ec ? ", could not move it aside: " + ec.message() : ", moved to " + path + ".bad"));
    return;
  }
  bool dropped = false;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (Supported(it.value())) {
      s.entries[it.key()] = it.value();
    } else {
      dropped = true;
    }
  }
  if (dropped) notes.push_back("PlayerPrefs:Load:entries of unsupported kinds dropped from " + path);
}

// Runs f(entries) under the lock with the store loaded; never throws.
template <class F>
auto WithEntries(F&& f) -> decltype(f(std::declval<json&>())) {
  Notes notes;
  using R = decltype(f(std::declval<json&>()));
  R result{};
  {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    try {
      EnsureLoaded(s, notes);
      result = f(s.entries);
    } catch (const std::exception& e) {
      notes.push_back(std::string("PlayerPrefs:") + e.what());
    }
  }
  Flush(notes);
  return result;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return WithEntries([&](json& e) {
    auto it = e.find(std::string(key));
    if (it == e.end() || !it->is_number_integer()) return defaultValue;
    if (it->is_number_unsigned()) {
      const auto u = it->get<std::uint64_t>();
      return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : defaultValue;
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
  });
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  WithEntries([&](json& e) {
    e[std::string(key)] = value;
    return true;
  });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return WithEntries([&](json& e) {
    auto it = e.find(std::string(key));
    if (it == e.end() || !it->is_number_float()) return defaultValue;
    return text::NarrowToFloat(it->get<double>());
  });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Debug::LogWarning("PlayerPrefs:SetFloat:value not finite for key " + std::string(key));
    return;
  }
  WithEntries([&](json& e) {
    e[std::string(key)] = static_cast<double>(value);
    return true;
  });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return WithEntries([&](json& e) {
    auto it = e.find(std::string(key));
    if (it == e.end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
  });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  WithEntries([&](json& e) {
    e[std::string(key)] = std::string(value);
    return true;
  });
}

bool PlayerPrefs::HasKey(std::string_view key) {
  return WithEntries([&](json& e) { return e.contains(std::string(key)); });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  WithEntries([&](json& e) {
    e.erase(std::string(key));
    return true;
  });
}

void PlayerPrefs::DeleteAll() {
  WithEntries([&](json& e) {
    e = json::object();
    return true;
  });
}

FileResult PlayerPrefs::Save() {
  FileResult r = WithEntries([&](json& e) {
    FileResult out;
    const std::string folder = Application::persistentDataPath();
    out = FileIO::CreateDirectory(folder);
    if (!out) return out;
    // Invalid UTF-8 in a text is replaced rather than failing the whole save.
    const std::string text = e.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    return FileIO::WriteAllText(PrefsPath(), text);
  });
  if (!r.ok) {
    if (r.error.empty()) r.error = "PlayerPrefs:Save:failed";
    Debug::LogWarning("PlayerPrefs:Save:" + r.error);
  }
  return r;
}

void PlayerPrefs::ReloadForTests() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  s.loaded = false;
  s.entries = json::object();
}

}  // namespace engine
