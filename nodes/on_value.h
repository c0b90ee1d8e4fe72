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

// The components over value nodes, one line each: Kind names the nodes (Node<Kind>, Mono<Kind>)
// and the component OnValue<Kind>; Holder names the event holder ToolEventClass::Event<Holder> it
// raises with the payload, kept in the field event<Holder>.
#define TOVRIN_ON_VALUE_KINDS(X)                         \
  X(AudioClip, AudioClip)                                \
  X(Bool, Bool)                                          \
  X(Byte, Byte)                                          \
  X(Color, Color)                                        \
  X(Float, Float)                                        \
  X(GameObject, GameObject)                              \
  X(Int, Int)                                            \
  X(Long, Long)                                          \
  X(Material, Material)                                  \
  X(Sprite, Sprite)                                      \
  X(String, String)                                      \
  X(Texture, Texture)                                    \
  X(Texture2D, Texture) /* a 2D texture is a texture */ \
  X(Transform, Transform)

#define TOVRIN_ON_VALUE_CLASS(Kind, Holder)                                                                   \
  class OnValue##Kind final                                                                                   \
      : public OnValueNodes<OnValue##Kind, yNode::NodeObject::Node##Kind, yNode::NodeObject::Mono##Kind,     \
                            yNode::NodeObject::Node##Kind::PayloadType> {                                     \
   public:                                                                                                    \
    ToolEventClass::Event##Holder event##Holder;                                                              \
    static constexpr auto kEvent = &OnValue##Kind::event##Holder;                                             \
    const char* TypeName() const override { return "OnValue" #Kind; }                                         \
  };
TOVRIN_ON_VALUE_KINDS(TOVRIN_ON_VALUE_CLASS)
#undef TOVRIN_ON_VALUE_CLASS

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
