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
#include "engine/platform/datetime.h"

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

// A time span: the engine's signed 64-bit count of 100-nanosecond ticks.
using TimeSpan = engine::TimeSpan;

// What a finished web request hands to its listeners.
struct WWWResult {
  std::string text;
  std::vector<std::uint8_t> bytes;
  engine::Ref<engine::Texture2D> texture;  // none unless the request downloaded a texture
  std::string error;                       // empty when the request succeeded
};

// The event types and holders of one payload each, one line per kind: the kind, the engine
// event's payload, the holder's Invoke parameter, and the holder's one field.
#define TOVRIN_EVENT_KINDS(X)                                                                \
  X(AudioClip, engine::AudioClip*, engine::AudioClip*, eventAudioClip)                       \
  X(Byte, std::uint8_t, std::uint8_t, eventByte)                                             \
  X(Color, engine::Color, engine::Color, eventColor)                                         \
  X(Float, float, float, eventFloat)                                                         \
  X(GameObject, engine::GameObject*, engine::GameObject*, eventGameObject)                   \
  X(Int, std::int32_t, std::int32_t, eventInt)                                               \
  X(Long, std::int64_t, std::int64_t, eventLong)                                             \
  X(Material, engine::Material*, engine::Material*, eventMaterial)                           \
  X(Object, engine::Object*, engine::Object*, eventObject)                                   \
  X(Sprite, engine::Sprite*, engine::Sprite*, eventSprite)                                   \
  /* the holder raises a copy: every listener sees the text as it was when it was raised */  \
  X(String, std::string, const std::string&, eventString)                                    \
  X(Texture, engine::Texture*, engine::Texture*, eventTexture)                               \
  /* this field name: the scene data stores the listeners under it */                        \
  X(TimeSpan, TimeSpan, TimeSpan, eventLong)                                                 \
  X(Transform, engine::Transform*, engine::Transform*, eventTransform)                       \
  X(Vector3, engine::Vector3, engine::Vector3, eventVector3)                                 \
  X(Vector4, engine::Vector4, engine::Vector4, eventVector4)                                 \
  /* payloads reach listeners by reference: a download's bytes are not copied */            \
  X(WWW, WWWResult, const WWWResult&, eventWWW)

namespace ToolEvent {

#define TOVRIN_EVENT_TYPE(Kind, Payload, Param, field) using Event##Kind = engine::Event<Payload>;
TOVRIN_EVENT_KINDS(TOVRIN_EVENT_TYPE)
#undef TOVRIN_EVENT_TYPE

using EventBool = engine::Event<bool>;
// The other relay, and true when the contact began, false when it ended.
using EventCollider = engine::Event<yCollider*, bool>;
using EventVector2 = engine::Event<engine::Vector2>;

}  // namespace ToolEvent

// Every Invoke is synchronous and keeps no state. A listener that throws is logged by its event
// and the next listener runs (the engine event's behaviour), so nothing escapes Invoke.
namespace ToolEventClass {

#define TOVRIN_EVENT_HOLDER(Kind, Payload, Param, field) \
  struct Event##Kind {                                   \
    ToolEvent::Event##Kind field;                        \
    void Invoke(Param value) const;                      \
  };
TOVRIN_EVENT_KINDS(TOVRIN_EVENT_HOLDER)
#undef TOVRIN_EVENT_HOLDER

struct EventBool {
  ToolEvent::EventBool eventBool;
  ToolEvent::EventBool eventReverse;
  engine::VoidEvent eventTrue;
  engine::VoidEvent eventFalse;
  // eventBool(value), eventReverse(!value), then eventTrue or eventFalse.
  void Invoke(bool value) const;
};

struct EventCollider {
  ToolEvent::EventCollider eventCollider;
  EventBool eventBool;
  // eventCollider(relay, entered), then eventBool.Invoke(entered).
  void Invoke(yCollider* relay, bool entered) const;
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

}  // namespace ToolEventClass
}  // namespace rEri
