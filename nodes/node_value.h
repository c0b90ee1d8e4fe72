#pragma once
// Value nodes: the unit of shared, observable state. The asset form NodeX is a shared data asset
// that lives for the run; the scene form MonoX is a component that lives with its scene object.
// Each owns one typed value and forwards every member to it; the node adds only the hook-up of
// the value's life to its own (initialise when it comes alive, de-initialise when it goes) and
// the node interfaces.
//
// NodeValue<T> and MonoValue<T> (T the payload) are the generic forms, one behaviour for every
// payload; NodeX and MonoX hold the typed value as `nodeValue`.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "core/interfaces.h"
#include "core/value.h"
#include "nodes/node_void.h"
#include "nodes/save.h"
#include "nodes/values.h"

namespace rEri::yNode::NodeObject {

// The members of both forms; Base is the asset or the scene chain.
template <class Base, class T>
class ValueNode : public Base, public ICall {
 public:
  using PayloadType = T;
  using Callback = typename yValue<T>::Callback;

  // The typed value this node owns.
  virtual yValue<T>& Node() = 0;
  virtual const yValue<T>& Node() const = 0;

  // The node becomes the value's debug object, so its name is the value's Name.
  void SetDebug() override {
    NodeSetting& setting = Node().nodeSetting;
    setting.canDebug = this->CanDebug();
    setting.objDebug = static_cast<engine::Object*>(this);
    if (Key().empty()) this->KeyGuid();
  }
  // Every change of the state resets the value to its authored state and drops its listeners.
  void OnInit(bool init) override { Node().Init(init); }

  std::string Key() const override { return Node().nodeSetting.Key(); }
  void Key(const std::string& value) override { Node().nodeSetting.Key(value); }
  std::string Name() const override { return Node().nodeSetting.Name(); }
  void UseRpc(bool value) override { Node().nodeSetting.UseRpc(value); }
  void RpcTarget(yRpcTarget value) override { Node().nodeSetting.RpcTarget(value); }

  Token SerializedObjectRaw() const override { return Node().SerializedObject(); }
  // Null and "" are ignored; a text that does not convert throws ConvertError, nothing stored.
  void SerializedObjectRaw(const Token& value) override { Node().SerializedObject(value); }
  Token SerializedObjectName() const override { return Node().SerializedObjectName(); }

  T Value() const { return Node().Value(); }
  // The change gate, then the listeners (or, networked and owned here, the broadcast).
  void Value(const T& value) { Node().Value(value); }
  T ValueCache() const { return Node().ValueCache(); }
  void ValueCache(const T& value) { Node().ValueCache(value); }
  T ValueDefault() const { return Node().ValueDefault(); }
  void ValueDefault(const T& value) { Node().ValueDefault(value); }
  void ValueAdd(const T& value) { Node().ValueAdd(value); }
  void Refresh() { Node().Refresh(); }
  // Value = cache through the setter, then the cache becomes the default.
  void Consume() { Node().Consume(); }

  void Listener(bool register_, const Callback& call, bool onRegister) { Node().Listener(register_, call, onRegister); }
  void ListenerCall(bool register_, const ICall::Callback& call, bool onRegister) override {
    Node().ListenerCall(register_, call, onRegister);
  }
  void ListenerEditor(bool addition, BaseMono* call) override { Node().ListenerEditor(addition, call); }
  void CleanListener() { Node().CleanListener(); }
  void CallMulti() override { Node().CallMulti(); }

 protected:
  ValueNode() = default;
  ValueNode(const ValueNode&) = default;
};

// The asset form: initialised while the engine keeps the asset enabled; saved to its own file.
template <class T>
class NodeValue : public ValueNode<NodeSave, T> {
 protected:
  NodeValue() = default;
};

// The scene form: initialised from the component's creation to its destruction; saved to its
// own file.
template <class T>
class MonoValue : public ValueNode<MonoSave, T> {
 protected:
  MonoValue() = default;
  MonoValue(const MonoValue&) = default;
};

namespace detail {
template <class T>
T PayloadOf(const yValue<T>*);
}  // namespace detail

// A node of the typed value V in the form Form (NodeValue or MonoValue).
template <class V, template <class> class Form>
class ValueHolder : public Form<decltype(detail::PayloadOf(static_cast<V*>(nullptr)))> {
 public:
  using PayloadType = decltype(detail::PayloadOf(static_cast<V*>(nullptr)));

  // Made with the node, filled by authored data, never replaced or shared.
  V nodeValue;

  yValue<PayloadType>& Node() override { return nodeValue; }
  const yValue<PayloadType>& Node() const override { return nodeValue; }

  // Always a change, so every call runs the listeners.
  void Toggle()
    requires std::same_as<V, yValueClass::ValueBool>
  {
    this->Value(!this->Value());
  }
  // true adds 1, false adds -1.
  void ValueAddBool(bool value)
    requires std::same_as<V, yValueClass::ValueInt>
  {
    this->ValueAdd(value ? 1 : -1);
  }

 protected:
  ValueHolder() = default;
  ValueHolder(const ValueHolder&) = default;
};

template <class V>
using NodeOf = ValueHolder<V, NodeValue>;
template <class V>
using MonoOf = ValueHolder<V, MonoValue>;

// ---------------------------------------------------------------------------------------------
// Every payload kind, one line each: the typed value yValueClass::Value<Kind> gives the asset
// form Node<Kind> and the scene form Mono<Kind> (and node_value.cpp compiles their members once).
#define TOVRIN_VALUE_KINDS(X) \
  X(AnimationCurve)           \
  X(AudioClip)                \
  X(Bool)                     \
  X(BoolArray)                \
  X(Byte)                     \
  X(Camera)                   \
  X(Color)                    \
  X(Float)                    \
  X(FloatArray)               \
  X(GameObject)               \
  X(Int)                      \
  X(IntArray)                 \
  X(Long)                     \
  X(Material)                 \
  X(Sprite)                   \
  X(String)                   \
  X(Texture)                  \
  X(Texture2D)                \
  X(Transform)

#define TOVRIN_VALUE_NODE_FORMS(Kind)                                  \
  class Node##Kind final : public NodeOf<yValueClass::Value##Kind> {   \
   public:                                                             \
    const char* TypeName() const override { return "Node" #Kind; }     \
  };                                                                   \
  class Mono##Kind final : public MonoOf<yValueClass::Value##Kind> {   \
   public:                                                             \
    const char* TypeName() const override { return "Mono" #Kind; }     \
  };
TOVRIN_VALUE_KINDS(TOVRIN_VALUE_NODE_FORMS)
#undef TOVRIN_VALUE_NODE_FORMS

}  // namespace rEri::yNode::NodeObject
