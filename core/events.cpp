#include "core/events.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/log.h"

namespace rEri::ToolEventClass {
namespace {

void Report(const char* where, const char* what) noexcept {
  try {
    engine::Debug::LogException(engine::Exception{"Exception", std::string(where) + ":" + what});
  } catch (...) {  // out of memory while reporting: nothing sensible is left to do
  }
}

// A throwing listener ends this event's call only.
template <class Ev, class... A>
void Raise(const char* where, const Ev& ev, A&&... args) noexcept {
  try {
    ev.Invoke(std::forward<A>(args)...);
  } catch (const std::exception& e) {
    Report(where, e.what());
  } catch (...) {
    Report(where, "unknown exception");
  }
}

}  // namespace

void EventAudioClip::Invoke(engine::AudioClip* value) const { Raise("EventAudioClip:Invoke", eventAudioClip, value); }

void EventBool::Invoke(bool value) const {
  Raise("EventBool:Invoke", eventBool, value);
  Raise("EventBool:Invoke", eventReverse, !value);
  if (value)
    Raise("EventBool:Invoke", eventTrue);
  else
    Raise("EventBool:Invoke", eventFalse);
}

void EventByte::Invoke(std::uint8_t value) const { Raise("EventByte:Invoke", eventByte, value); }

void EventCollider::Invoke(yCollider* relay, bool entered) const {
  Raise("EventCollider:Invoke", eventCollider, relay, entered);
  eventBool.Invoke(entered);
}

void EventColor::Invoke(engine::Color value) const { Raise("EventColor:Invoke", eventColor, value); }
void EventFloat::Invoke(float value) const { Raise("EventFloat:Invoke", eventFloat, value); }
void EventGameObject::Invoke(engine::GameObject* value) const {
  Raise("EventGameObject:Invoke", eventGameObject, value);
}
void EventInt::Invoke(std::int32_t value) const { Raise("EventInt:Invoke", eventInt, value); }
void EventLong::Invoke(std::int64_t value) const { Raise("EventLong:Invoke", eventLong, value); }
void EventMaterial::Invoke(engine::Material* value) const { Raise("EventMaterial:Invoke", eventMaterial, value); }
void EventObject::Invoke(engine::Object* value) const { Raise("EventObject:Invoke", eventObject, value); }
void EventSprite::Invoke(engine::Sprite* value) const { Raise("EventSprite:Invoke", eventSprite, value); }
void EventString::Invoke(const std::string& value) const { Raise("EventString:Invoke", eventString, value); }
void EventTexture::Invoke(engine::Texture* value) const { Raise("EventTexture:Invoke", eventTexture, value); }
void EventTimeSpan::Invoke(TimeSpan value) const { Raise("EventTimeSpan:Invoke", eventLong, value); }
void EventTransform::Invoke(engine::Transform* value) const {
  Raise("EventTransform:Invoke", eventTransform, value);
}
void EventUnity::Invoke() const { Raise("EventUnity:Invoke", eventUnity); }
void EventVector2::Invoke(engine::Vector2 value) const { Raise("EventVector2:Invoke", eventVector2, value); }
void EventVector3::Invoke(engine::Vector3 value) const { Raise("EventVector3:Invoke", eventVector3, value); }
void EventVector4::Invoke(engine::Vector4 value) const { Raise("EventVector4:Invoke", eventVector4, value); }
void EventWWW::Invoke(const WWWResult& value) const { Raise("EventWWW:Invoke", eventWWW, value); }

}  // namespace rEri::ToolEventClass
