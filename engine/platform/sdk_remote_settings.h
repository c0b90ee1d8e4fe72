#pragma once
// The engine's remote-settings service: named values fetched from outside, and an update event
// raised on the main thread when a fetch has finished. The shipped implementation is the null one:
// it fetches nothing, never raises the event, and every value reads as the caller's fallback.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/delegate.h"
#include "engine/platform/sdk_kit.h"

namespace engine::sdk {

class RemoteSettingsSdk {
 public:
  using Listener = Delegate<void()>;

  virtual ~RemoteSettingsSdk() = default;
  virtual bool GetBool(const std::string& key, bool fallback) = 0;
  virtual int GetInt(const std::string& key, int fallback) = 0;
  virtual float GetFloat(const std::string& key, float fallback) = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback) = 0;
  // Asks for the values again; the update event follows when they have arrived.
  virtual void ForceUpdate() = 0;

  // Main thread. A listener whose receiver is gone is skipped; adding one already there does nothing.
  void AddUpdated(const Listener& listener);
  void RemoveUpdated(const Listener& listener);
  std::size_t UpdatedCount() const { return updated_.size(); }

 protected:
  // Calls the listeners in the order they were added (on a copy: a listener may remove itself).
  void RaiseUpdated();

 private:
  std::vector<Listener> updated_;
};

class NullRemoteSettings final : public RemoteSettingsSdk {
 public:
  bool GetBool(const std::string&, bool fallback) override { return fallback; }
  int GetInt(const std::string&, int fallback) override { return fallback; }
  float GetFloat(const std::string&, float fallback) override { return fallback; }
  std::string GetString(const std::string&, const std::string& fallback) override { return fallback; }
  void ForceUpdate() override {}
};

// Scripted: each ForceUpdate takes `values` as the service's values and raises the update event
// `updateFrames` frames later. Reads and updates are recorded.
class FakeRemoteSettings final : public RemoteSettingsSdk {
 public:
  using Value = std::variant<bool, int, float, std::string>;

  std::map<std::string, Value> values;
  int updateFrames = 1;
  CallRecorder calls;

  bool GetBool(const std::string& key, bool fallback) override;
  int GetInt(const std::string& key, int fallback) override;
  float GetFloat(const std::string& key, float fallback) override;
  std::string GetString(const std::string& key, const std::string& fallback) override;
  void ForceUpdate() override;

 private:
  template <class T>
  T Read(const char* op, const std::string& key, const T& fallback);
  std::map<std::string, Value> live_;
  // A scripted update that comes after the fake is gone does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  FakeRemoteSettings() = default;
  FakeRemoteSettings(const FakeRemoteSettings&) = delete;
  FakeRemoteSettings& operator=(const FakeRemoteSettings&) = delete;
  ~FakeRemoteSettings() override { *alive_ = false; }
};

// The process's implementation: the null one unless a test or the program installs another.
RemoteSettingsSdk& RemoteSettings();
// nullptr goes back to the null implementation.
void SetRemoteSettings(std::shared_ptr<RemoteSettingsSdk> sdk);

}  // namespace engine::sdk
