#include "engine/platform/prefs.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "engine/log.h"
#include "engine/platform/text_format.h"

namespace engine {
namespace {

using json = nlohmann::json;

struct PrefsState {
  std::mutex mutex;
  bool loaded = false;
  json entries = json::object();
  // Set when the file could be neither read nor kept aside: saving would replace it.
  std::string blocked;
};

PrefsState& State() {
  static PrefsState* s = new PrefsState();
  return *s;
}

constexpr const char* kFileName = "prefs.json";
std::string PrefsPath() { return Application::persistentDataPath() + "/" + kFileName; }

bool Supported(const json& v) { return v.is_number_integer() || v.is_number_float() || v.is_string(); }

// Warnings are logged after the lock is released: a log handler may use the store.
using Notes = std::vector<std::string>;

void Flush(const Notes& notes) {
  for (const auto& n : notes) Debug::LogWarning(n);
}

// Files kept aside are never replaced: each goes to the first free one of
// "prefs.json.<tag>", "prefs.json.<tag>.1", ... up to kAsidePlaces names.
constexpr int kAsidePlaces = 10;

std::string AsideName(const char* tag, int i) {
  std::string name = std::string(kFileName) + "." + tag;
  if (i > 0) name += "." + std::to_string(i);
  return name;
}

// Anything at path, even a dangling link, and any doubt take the name.
bool Taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Puts the store's file (text null) or text under a free aside name: that name, or "" with the
// reason in why. A text already kept under one of the names is not kept twice.
std::string PutAside(const char* tag, const std::string* text, std::string& why) {
  const std::string folder = Application::persistentDataPath() + "/";
  for (int i = 0; i < kAsidePlaces; ++i) {
    const std::string name = AsideName(tag, i);
    const std::string path = folder + name;
    if (Taken(path)) {
      if (!text) continue;
      const auto old = FileIO::ReadAllText(path);
      if (old && *old.value == *text) return name;
      continue;
    }
    if (text) {
      const FileResult r = FileIO::WriteAllText(path, *text);
      if (r) return name;
      why = r.error;
      return {};
    }
    std::error_code ec;
    std::filesystem::rename(PrefsPath(), path, ec);
    if (!ec) return name;
    why = ec.message();
    return {};
  }
  why = "no free name left for it (" + AsideName(tag, 0) + " to " + AsideName(tag, kAsidePlaces - 1) + ")";
  return {};
}

// The file could not be used: it is moved aside so the next save cannot replace it, or, when
// that fails, the store refuses to save.
void SetAside(PrefsState& s, Notes& notes, const std::string& problem) {
  std::string why;
  const std::string name = PutAside("bad", nullptr, why);
  if (!name.empty()) {
    notes.push_back("PlayerPrefs:Load:" + std::string(kFileName) + ":" + problem + "; moved to " + name);
    return;
  }
  s.blocked = std::string(kFileName) + ":" + problem + "; could not move it aside (" + why + "), so it is not saved over";
  notes.push_back("PlayerPrefs:Load:" + s.blocked);
}

void EnsureLoaded(PrefsState& s, Notes& notes) {
  if (s.loaded) return;
  s.loaded = true;
  s.entries = json::object();
  s.blocked.clear();
  const std::string path = PrefsPath();
  if (!FileIO::Exists(path)) return;
  auto text = FileIO::ReadAllText(path);
  if (!text) {
    SetAside(s, notes, "could not be read: " + text.error);
    return;
  }
  json doc = json::parse(*text.value, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    SetAside(s, notes, "damaged");
    return;
  }
  json unsupported = json::object();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (Supported(it.value())) {
      s.entries[it.key()] = it.value();
    } else {
      unsupported[it.key()] = it.value();
    }
  }
  if (unsupported.empty()) return;
  std::string why;
  const std::string aside = unsupported.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  const std::string name = PutAside("unsupported", &aside, why);
  const std::string count = std::to_string(unsupported.size());
  if (!name.empty()) {
    notes.push_back("PlayerPrefs:Load:" + std::string(kFileName) + ":" + count +
                    " entries of unsupported kinds kept in " + name);
    return;
  }
  s.blocked = std::string(kFileName) + ":" + count + " entries of unsupported kinds could not be kept aside (" + why +
              "), so it is not saved over";
  notes.push_back("PlayerPrefs:Load:" + s.blocked);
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
    Debug::LogWarning("PlayerPrefs:SetFloat:value not finite for key " + ReportText(key));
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
    if (!State().blocked.empty()) {
      out.error = State().blocked;
      return out;
    }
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
  s.blocked.clear();
}

}  // namespace engine
