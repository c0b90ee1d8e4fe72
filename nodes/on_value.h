#pragma once
// Value listener components: they turn changes of value nodes, and firings of event nodes, into
// scene events. Each lists the nodes it listens to (asset nodes in `target`, scene nodes in
// `targetMono`) and raises its event holder with the payload. They are registering components,
// so their subscriptions follow their active state, are filed under their `order` and, on
// per-player nodes, under their owner's player id.
//
// OnValueCall listens to the argument-less call port of anything listed (value nodes, event
// nodes, groups, or the components of scene objects); OnValueVoid to event nodes.
//
// With `forceClient` set the event runs under the local player id "0"; otherwise under the id
// current at the node's call. Either way the id current before the call is current afterwards,
// also when a listener of the event changes a node this same component listens to.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/events.h"
#include "core/lifecycle.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "engine/delegate.h"
#include "engine/object.h"

namespace rEri::yValueClass::Listener {

class OnValue : public BaseRegister {
 public:
  // Designer-set: raise the event under the local player id "0".
  bool forceClient = false;
  // The id saved while the event runs under the forced id; absent otherwise.
  std::optional<std::string> lastClient;

  // With forceClient: saves CurrentId in lastClient and makes "0" current.
  void TryForceClient();
  // Makes the saved id current again and clears it. Keyed on the saved id, not on forceClient,
  // so a listener that flips forceClient during the event neither leaks "0" nor restores nothing.
  void TryRestoreLastClient();

 protected:
  OnValue() = default;
  // A copy keeps the settings; a saved id belongs to a running call only.
  OnValue(const OnValue& o) : BaseRegister(o), forceClient(o.forceClient) {}

  // The frame of one OnCall: a nested call keeps the outer call's saved id aside, so each call
  // restores the id that was current when it began.
  class ForcedCall {
   public:
    explicit ForcedCall(OnValue& c) noexcept;
    ~ForcedCall();
    ForcedCall(const ForcedCall&) = delete;
    ForcedCall& operator=(const ForcedCall&) = delete;

   private:
    OnValue& c_;
    std::optional<std::string> outer_;
  };

  // ":OnCall:{0}[:{1}]" with the current id (and the value); only while debugging.
  void DebugOnCall(const std::string* valueText) const;
  // Reports the exception being handled (inside a catch only): a failed subscription of one
  // node ends only that node's step.
  void ReportFailure(const char* operation) const noexcept;
};

// The components over typed nodes (NodeT, MonoT) with the listener payload P (none for event
// nodes). Self names its event holder through the static member pointer `kEvent`.
template <class Self, class NodeT, class MonoT, class... P>
class OnValueNodes : public OnValue {
  static_assert(sizeof...(P) <= 1);

 public:
  std::vector<engine::Ref<NodeT>> target;
  std::vector<engine::Ref<MonoT>> targetMono;

  // Subscribes (true) or unsubscribes OnCall on every listed node, asset nodes first, each in
  // array order; a node that is missing or gone is skipped. Returns register_.
  bool Register(bool register_) override {
    for (const auto& node : target) Subscribe(node.get(), register_);
    for (const auto& node : targetMono) Subscribe(node.get(), register_);
    return register_;
  }

  // The listener the nodes call.
  void OnCall(const P&... value) {
    try {
      ForcedCall forced(*this);
      if (CanDebug()) {
        const std::string text = ValueText(value...);
        DebugOnCall(sizeof...(P) ? &text : nullptr);
      }
      (static_cast<Self*>(this)->*Self::kEvent).Invoke(EventArg(value)...);
    } catch (...) {
      ReportFailure("OnCall");
    }
  }

 protected:
  OnValueNodes() = default;
  OnValueNodes(const OnValueNodes&) = default;

 private:
  template <class N>
  void Subscribe(N* node, bool register_) noexcept {
    if (!node) return;
    try {
      node->ListenerEditor(register_, this);
      // A fresh callback each time: equal callbacks (same component, same operation) find
      // each other on removal.
      node->Listener(register_, engine::Bind(this, &OnValueNodes::OnCall), baseRegister.onRegister);
    } catch (...) {
      ReportFailure("Register");
    }
  }

  static std::string ValueText() { return {}; }
  template <class T>
  static std::string ValueText(const T& v) {
    return Payload<T>::ToText(v);
  }

  template <class T>
  static const T& EventArg(const T& v) {
    return v;
  }
  // Object links reach the event as the object, null when none or destroyed.
  template <class O>
  static O* EventArg(const engine::Ref<O>& v) {
    return v.get();
  }
  // The event takes a text: none becomes "".
  static std::string EventArg(const std::optional<std::string>& v) { return v.value_or(std::string()); }
};

class OnValueAudioClip final : public OnValueNodes<OnValueAudioClip, yNode::NodeObject::NodeAudioClip,
                                                   yNode::NodeObject::MonoAudioClip, engine::Ref<engine::AudioClip>> {
 public:
  ToolEventClass::EventAudioClip eventAudioClip;
  static constexpr auto kEvent = &OnValueAudioClip::eventAudioClip;
  const char* TypeName() const override { return "OnValueAudioClip"; }
};

class OnValueBool final
    : public OnValueNodes<OnValueBool, yNode::NodeObject::NodeBool, yNode::NodeObject::MonoBool, bool> {
 public:
  ToolEventClass::EventBool eventBool;
  static constexpr auto kEvent = &OnValueBool::eventBool;
  const char* TypeName() const override { return "OnValueBool"; }
};

class OnValueByte final
    : public OnValueNodes<OnValueByte, yNode::NodeObject::NodeByte, yNode::NodeObject::MonoByte, std::uint8_t> {
 public:
  ToolEventClass::EventByte eventByte;
  static constexpr auto kEvent = &OnValueByte::eventByte;
  const char* TypeName() const override { return "OnValueByte"; }
};

class OnValueColor final
    : public OnValueNodes<OnValueColor, yNode::NodeObject::NodeColor, yNode::NodeObject::MonoColor, engine::Color> {
 public:
  ToolEventClass::EventColor eventColor;
  static constexpr auto kEvent = &OnValueColor::eventColor;
  const char* TypeName() const override { return "OnValueColor"; }
};

class OnValueFloat final
    : public OnValueNodes<OnValueFloat, yNode::NodeObject::NodeFloat, yNode::NodeObject::MonoFloat, float> {
 public:
  ToolEventClass::EventFloat eventFloat;
  static constexpr auto kEvent = &OnValueFloat::eventFloat;
  const char* TypeName() const override { return "OnValueFloat"; }
};

class OnValueGameObject final
    : public OnValueNodes<OnValueGameObject, yNode::NodeObject::NodeGameObject, yNode::NodeObject::MonoGameObject,
                          engine::Ref<engine::GameObject>> {
 public:
  ToolEventClass::EventGameObject eventGameObject;
  static constexpr auto kEvent = &OnValueGameObject::eventGameObject;
  const char* TypeName() const override { return "OnValueGameObject"; }
};

class OnValueInt final
    : public OnValueNodes<OnValueInt, yNode::NodeObject::NodeInt, yNode::NodeObject::MonoInt, std::int32_t> {
 public:
  ToolEventClass::EventInt eventInt;
  static constexpr auto kEvent = &OnValueInt::eventInt;
  const char* TypeName() const override { return "OnValueInt"; }
};

class OnValueLong final
    : public OnValueNodes<OnValueLong, yNode::NodeObject::NodeLong, yNode::NodeObject::MonoLong, std::int64_t> {
 public:
  ToolEventClass::EventLong eventLong;
  static constexpr auto kEvent = &OnValueLong::eventLong;
  const char* TypeName() const override { return "OnValueLong"; }
};

class OnValueMaterial final : public OnValueNodes<OnValueMaterial, yNode::NodeObject::NodeMaterial,
                                                  yNode::NodeObject::MonoMaterial, engine::Ref<engine::Material>> {
 public:
  ToolEventClass::EventMaterial eventMaterial;
  static constexpr auto kEvent = &OnValueMaterial::eventMaterial;
  const char* TypeName() const override { return "OnValueMaterial"; }
};

class OnValueSprite final : public OnValueNodes<OnValueSprite, yNode::NodeObject::NodeSprite,
                                                yNode::NodeObject::MonoSprite, engine::Ref<engine::Sprite>> {
 public:
  ToolEventClass::EventSprite eventSprite;
  static constexpr auto kEvent = &OnValueSprite::eventSprite;
  const char* TypeName() const override { return "OnValueSprite"; }
};

class OnValueString final : public OnValueNodes<OnValueString, yNode::NodeObject::NodeString,
                                                yNode::NodeObject::MonoString, std::optional<std::string>> {
 public:
  ToolEventClass::EventString eventString;
  static constexpr auto kEvent = &OnValueString::eventString;
  const char* TypeName() const override { return "OnValueString"; }
};

class OnValueTexture final : public OnValueNodes<OnValueTexture, yNode::NodeObject::NodeTexture,
                                                 yNode::NodeObject::MonoTexture, engine::Ref<engine::Texture>> {
 public:
  ToolEventClass::EventTexture eventTexture;
  static constexpr auto kEvent = &OnValueTexture::eventTexture;
  const char* TypeName() const override { return "OnValueTexture"; }
};

// Raises the texture event: a 2D texture is a texture.
class OnValueTexture2D final : public OnValueNodes<OnValueTexture2D, yNode::NodeObject::NodeTexture2D,
                                                   yNode::NodeObject::MonoTexture2D, engine::Ref<engine::Texture2D>> {
 public:
  ToolEventClass::EventTexture eventTexture;
  static constexpr auto kEvent = &OnValueTexture2D::eventTexture;
  const char* TypeName() const override { return "OnValueTexture2D"; }
};

class OnValueTransform final : public OnValueNodes<OnValueTransform, yNode::NodeObject::NodeTransform,
                                                   yNode::NodeObject::MonoTransform, engine::Ref<engine::Transform>> {
 public:
  ToolEventClass::EventTransform eventTransform;
  static constexpr auto kEvent = &OnValueTransform::eventTransform;
  const char* TypeName() const override { return "OnValueTransform"; }
};

// Event nodes: the argument-less listener lists.
class OnValueVoid final : public OnValueNodes<OnValueVoid, yNode::NodeObject::NodeVoid, yNode::NodeObject::MonoVoid> {
 public:
  ToolEventClass::EventUnity eventUnity;
  static constexpr auto kEvent = &OnValueVoid::eventUnity;
  const char* TypeName() const override { return "OnValueVoid"; }
};

// The call port of anything listed: a value node calls after each accepted change, an event
// node at each firing, a group on a change of any member; a scene object contributes its
// components that have a call port, in component order.
class OnValueCall final : public OnValue {
 public:
  std::vector<engine::Ref<engine::Object>> target;
  ToolEventClass::EventUnity eventUnity;

  const char* TypeName() const override { return "OnValueCall"; }

  // Gathers the call ports afresh and subscribes (true) or unsubscribes OnCall on each, in
  // order. Returns register_.
  bool Register(bool register_) override;
  void OnCall();
};

}  // namespace rEri::yValueClass::Listener
