/*
 * Implements the update listeners shared by all remote-settings SDKs, the scripted SDK, and the
 * holder of the process's current one. In the fake, ForceUpdate snapshots the scripted values and
 * makes them live some frames later, then raises the update event. Reads look only at the live
 * values, so a scripted value stays invisible until an update has arrived.
 */
#include "engine/platform/sdk_remote_settings.h"

#include <algorithm>
#include <utility>

#include "engine/platform/text_format.h"

namespace engine::sdk {

void RemoteSettingsSdk::AddUpdated(const Listener& listener) {
  // Empty and duplicate listeners are ignored, so a listener is called once per update and one
  // removal is enough.
  if (!listener || std::find(updated_.begin(), updated_.end(), listener) != updated_.end()) return;
  updated_.push_back(listener);
}

void RemoteSettingsSdk::RemoveUpdated(const Listener& listener) { std::erase(updated_, listener); }

void RemoteSettingsSdk::RaiseUpdated() {
  // Changes made by a listener during the round count from the next one: a listener removed midway
  // is still in this copy.
  const std::vector<Listener> listeners = updated_;
  for (const Listener& l : listeners) l();
}

namespace {
std::string TextOf(const FakeRemoteSettings::Value& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return x;
        } else {
          return text::Format("{0}", x);
        }
      },
      v);
}
}  // namespace

template <class T>
T FakeRemoteSettings::Read(const char* op, const std::string& key, const T& fallback) {
  calls.Record(op, {key});
  auto it = live_.find(key);
  if (it == live_.end()) return fallback;
  // The stored type must match exactly, with no conversion: an int 3 read through GetFloat gives
  // the fallback.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

bool FakeRemoteSettings::GetBool(const std::string& key, bool fallback) { return Read("GetBool", key, fallback); }
int FakeRemoteSettings::GetInt(const std::string& key, int fallback) { return Read("GetInt", key, fallback); }
float FakeRemoteSettings::GetFloat(const std::string& key, float fallback) { return Read("GetFloat", key, fallback); }
std::string FakeRemoteSettings::GetString(const std::string& key, const std::string& fallback) {
  return Read("GetString", key, fallback);
}

void FakeRemoteSettings::ForceUpdate() {
  std::vector<std::string> args;
  for (const auto& [k, v] : values) args.push_back(k + "=" + TextOf(v));
  calls.Record("ForceUpdate", std::move(args));
  // The values are copied at the request, so edits made before the update arrives wait for the
  // next ForceUpdate.
  Later(updateFrames, [this, alive = alive_, next = values] {
    if (!*alive) return;
    // Must come before RaiseUpdated, so that listeners reading settings get the new values. Keys
    // absent from the snapshot disappear.
    live_ = next;
    calls.Record("Updated");
    RaiseUpdated();
  });
}

namespace {
std::shared_ptr<RemoteSettingsSdk>& Current() {
  static std::shared_ptr<RemoteSettingsSdk> sdk = std::make_shared<NullRemoteSettings>();
  return sdk;
}
}  // namespace

RemoteSettingsSdk& RemoteSettings() { return *Current(); }

void SetRemoteSettings(std::shared_ptr<RemoteSettingsSdk> sdk) {
  Current() = sdk ? std::move(sdk) : std::make_shared<NullRemoteSettings>();
}

}  // namespace engine::sdk
