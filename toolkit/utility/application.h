#pragma once
// Application facts as events: reachability on each tick, the editor flag, the running platform
// and the build target.
#include <string>
#include <vector>

#include "core/base.h"
#include "core/events.h"
#include "core/lifecycle.h"
#include "engine/platform/device.h"
#include "runtime/tick.h"

namespace rEri::ToolApplication {

// On every tick: whether the device's reachability is the one asked for.
class ApplicationInternetReachability : public BaseTick {
 public:
  engine::NetworkReachability networkReachability = engine::NetworkReachability::NotReachable;
  ToolEventClass::EventBool eventBool;
  const char* TypeName() const override { return "ApplicationInternetReachability"; }

 protected:
  void Tick(float tickTime) override;
};

// At creation: whether the system runs inside the engine's editor (never on a device).
class ApplicationIsEditor : public BaseM {
 public:
  ToolEventClass::EventBool eventBool;
  const char* TypeName() const override { return "ApplicationIsEditor"; }

 protected:
  void Awake() override;
};

// At creation: whether the running platform is listed.
class ApplicationPlatform : public BaseM {
 public:
  std::vector<engine::RuntimePlatform> array;
  ToolEventClass::EventBool eventBool;
  const char* TypeName() const override { return "ApplicationPlatform"; }

 protected:
  void Awake() override;
};

// At creation: whether the build's target platform is listed.
class ApplicationTarget : public BaseM {
 public:
  std::vector<engine::RuntimePlatform> array;
  ToolEventClass::EventBool eventBool;
  const char* TypeName() const override { return "ApplicationTarget"; }

 protected:
  void Awake() override;
};

// Opens `value` (or a given link) in the platform's URL opener; only http and https links.
class ApplicationOpenURL : public BaseM {
 public:
  std::string value;
  const char* TypeName() const override { return "ApplicationOpenURL"; }

  const std::string& Value() const { return value; }
  void Value(const std::string& v) { value = v; }
  void OpenURL() { OpenURL(value); }
  // Nothing for an empty link; any other scheme is refused with a warning.
  void OpenURL(const std::string& url);
};

// A quit the player confirms: TryQuit asks through the modal window, and only an accept quits.
// A declined window leaves nothing behind, so a later TryQuit asks again.
class ApplicationQuit : public BaseMono {
 public:
  const char* TypeName() const override { return "ApplicationQuit"; }

  void TryQuit();
  // The window's answer: removes itself first, then quits on true.
  void Listener(bool result);
  void Quit();
};

}  // namespace rEri::ToolApplication
