#pragma once
// Output ports of components. rEri::ToolEvent holds one engine event type per payload kind;
// rEri::ToolEventClass holds the records that components keep by value and wire in scene data.
// The field names of the holders are part of the scene data's format.
//
// Object payloads are plain pointers: an event call is synchronous, and an object destroyed
// during it keeps its memory until the end of the frame (listeners test IsAlive() if they care).
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class Transform;
class Texture;
class Texture2D;
class Sprite;
class Material;
class AudioClip;
}  // namespace engine

namespace rEri {

class yCollider;  // the contact relay of the component toolkit

// A time span: a signed 64-bit count of 100-nanosecond ticks (the unit of the system's date and
// time values), so spans up to about 29,000 years either way.
struct TimeSpan {
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 600'000'000;
  static constexpr std::int64_t TicksPerHour = 36'000'000'000;
  static constexpr std::int64_t TicksPerDay = 864'000'000'000;

  std::int64_t ticks = 0;

  friend constexpr bool operator==(const TimeSpan&, const TimeSpan&) = default;
  friend constexpr auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

// What a finished web request hands to its listeners.
struct WWWResult {
  std::string text;
  std::vector<std::uint8_t> bytes;
  engine::Ref<engine::Texture2D> texture;  // none unless the request downloaded a texture
  std::string error;                       // empty when the request succeeded
};

namespace ToolEvent {

using EventAudioClip = engine::Event<engine::AudioClip*>;
using EventBool = engine::Event<bool>;
using EventByte = engine::Event<std::uint8_t>;
// The other relay, and true when the contact began, false when it ended.
using EventCollider = engine::Event<yCollider*, bool>;
using EventColor = engine::Event<engine::Color>;
using EventFloat = engine::Event<float>;
using EventGameObject = engine::Event<engine::GameObject*>;
using EventInt = engine::Event<std::int32_t>;
using EventLong = engine::Event<std::int64_t>;
using EventMaterial = engine::Event<engine::Material*>;
using EventObject = engine::Event<engine::Object*>;
using EventSprite = engine::Event<engine::Sprite*>;
// Payloads reach listeners by reference; the text holder raises a copy, so every listener sees
// the text as it was when the event was raised.
using EventString = engine::Event<std::string>;
using EventTexture = engine::Event<engine::Texture*>;
using EventTimeSpan = engine::Event<TimeSpan>;
using EventTransform = engine::Event<engine::Transform*>;
using EventVector2 = engine::Event<engine::Vector2>;
using EventVector3 = engine::Event<engine::Vector3>;
using EventVector4 = engine::Event<engine::Vector4>;
using EventWWW = engine::Event<WWWResult>;

}  // namespace ToolEvent

// Every Invoke is synchronous and keeps no state. A listener that throws is logged by its event
// and the next listener runs (the engine event's behaviour), so nothing escapes Invoke.
namespace ToolEventClass {

struct EventAudioClip {
  ToolEvent::EventAudioClip eventAudioClip;
  void Invoke(engine::AudioClip* value) const;
};

struct EventBool {
  ToolEvent::EventBool eventBool;
  ToolEvent::EventBool eventReverse;
  engine::VoidEvent eventTrue;
  engine::VoidEvent eventFalse;
  // eventBool(value), eventReverse(!value), then eventTrue or eventFalse.
  void Invoke(bool value) const;
};

struct EventByte {
  ToolEvent::EventByte eventByte;
  void Invoke(std::uint8_t value) const;
};

struct EventCollider {
  ToolEvent::EventCollider eventCollider;
  EventBool eventBool;
  // eventCollider(relay, entered), then eventBool.Invoke(entered).
  void Invoke(yCollider* relay, bool entered) const;
};

struct EventColor {
  ToolEvent::EventColor eventColor;
  void Invoke(engine::Color value) const;
};

struct EventFloat {
  ToolEvent::EventFloat eventFloat;
  void Invoke(float value) const;
};

struct EventGameObject {
  ToolEvent::EventGameObject eventGameObject;
  void Invoke(engine::GameObject* value) const;
};

struct EventInt {
  ToolEvent::EventInt eventInt;
  void Invoke(std::int32_t value) const;
};

struct EventLong {
  ToolEvent::EventLong eventLong;
  void Invoke(std::int64_t value) const;
};

struct EventMaterial {
  ToolEvent::EventMaterial eventMaterial;
  void Invoke(engine::Material* value) const;
};

struct EventObject {
  ToolEvent::EventObject eventObject;
  void Invoke(engine::Object* value) const;
};

struct EventSprite {
  ToolEvent::EventSprite eventSprite;
  void Invoke(engine::Sprite* value) const;
};

struct EventString {
  ToolEvent::EventString eventString;
  void Invoke(const std::string& value) const;
};

struct EventTexture {
  ToolEvent::EventTexture eventTexture;
  void Invoke(engine::Texture* value) const;
};

struct EventTimeSpan {
  ToolEvent::EventTimeSpan eventLong;  // this name: the scene data stores the listeners under it
  void Invoke(TimeSpan value) const;
};

struct EventTransform {
  ToolEvent::EventTransform eventTransform;
  void Invoke(engine::Transform* value) const;
};

struct EventUnity {
  engine::VoidEvent eventUnity;
  void Invoke() const;
};

struct EventVector2 {
  ToolEvent::EventVector2 eventVector2;
  void Invoke(engine::Vector2 value) const;
  void Invoke(float x, float y) const { Invoke(engine::Vector2(x, y)); }
};

struct EventVector3 {
  ToolEvent::EventVector3 eventVector3;
  void Invoke(engine::Vector3 value) const;
};

struct EventVector4 {
  ToolEvent::EventVector4 eventVector4;
  void Invoke(engine::Vector4 value) const;
};

struct EventWWW {
  ToolEvent::EventWWW eventWWW;
  void Invoke(const WWWResult& value) const;
};

}  // namespace ToolEventClass
}  // namespace rEri
