#include "core/events.h"

#include <string>

namespace rEri::ToolEventClass {

void EventAudioClip::Invoke(engine::AudioClip* value) const { eventAudioClip.Invoke(value); }

void EventBool::Invoke(bool value) const {
  eventBool.Invoke(value);
  eventReverse.Invoke(!value);
  if (value)
    eventTrue.Invoke();
  else
    eventFalse.Invoke();
}

void EventByte::Invoke(std::uint8_t value) const { eventByte.Invoke(value); }

void EventCollider::Invoke(yCollider* relay, bool entered) const {
  eventCollider.Invoke(relay, entered);
  eventBool.Invoke(entered);
}

void EventColor::Invoke(engine::Color value) const { eventColor.Invoke(value); }
void EventFloat::Invoke(float value) const { eventFloat.Invoke(value); }
void EventGameObject::Invoke(engine::GameObject* value) const {
  eventGameObject.Invoke(value);
}
void EventInt::Invoke(std::int32_t value) const { eventInt.Invoke(value); }
void EventLong::Invoke(std::int64_t value) const { eventLong.Invoke(value); }
void EventMaterial::Invoke(engine::Material* value) const { eventMaterial.Invoke(value); }
void EventObject::Invoke(engine::Object* value) const { eventObject.Invoke(value); }
void EventSprite::Invoke(engine::Sprite* value) const { eventSprite.Invoke(value); }
void EventString::Invoke(const std::string& value) const {
  const std::string text = value;  // a listener may change the caller's text
  eventString.Invoke(text);
}
void EventTexture::Invoke(engine::Texture* value) const { eventTexture.Invoke(value); }
void EventTimeSpan::Invoke(TimeSpan value) const { eventLong.Invoke(value); }
void EventTransform::Invoke(engine::Transform* value) const {
  eventTransform.Invoke(value);
}
void EventUnity::Invoke() const { eventUnity.Invoke(); }
void EventVector2::Invoke(engine::Vector2 value) const { eventVector2.Invoke(value); }
void EventVector3::Invoke(engine::Vector3 value) const { eventVector3.Invoke(value); }
void EventVector4::Invoke(engine::Vector4 value) const { eventVector4.Invoke(value); }
void EventWWW::Invoke(const WWWResult& value) const { eventWWW.Invoke(value); }

}  // namespace rEri::ToolEventClass
