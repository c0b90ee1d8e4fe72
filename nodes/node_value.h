#pragma once
// Value nodes: the unit of shared, observable state. The asset form NodeX is a shared data asset
// that lives for the run; the scene form MonoX is a component that lives with its scene object.
// Each owns one typed value and forwards every member to it; the node adds only the hook-up of
// the value's life to its own (initialise when it comes alive, de-initialise when it goes) and
// the node interfaces.
//
// NodeValue<T> and MonoValue<T> (T the payload) are the generic forms, one behaviour for every
// payload; NodeX and MonoX hold the typed value as `nodeValue`.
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

 protected:
  ValueHolder() = default;
  ValueHolder(const ValueHolder&) = default;
};

template <class V>
using NodeOf = ValueHolder<V, NodeValue>;
template <class V>
using MonoOf = ValueHolder<V, MonoValue>;

// ---------------------------------------------------------------------------------------------
// Asset forms.

class NodeAnimationCurve final : public NodeOf<yValueClass::ValueAnimationCurve> {
 public:
  const char* TypeName() const override { return "NodeAnimationCurve"; }
};
class NodeAudioClip final : public NodeOf<yValueClass::ValueAudioClip> {
 public:
  const char* TypeName() const override { return "NodeAudioClip"; }
};
class NodeBool final : public NodeOf<yValueClass::ValueBool> {
 public:
  const char* TypeName() const override { return "NodeBool"; }
  // Always a change, so every call runs the listeners.
  void Toggle() { Value(!Value()); }
};
class NodeBoolArray final : public NodeOf<yValueClass::ValueBoolArray> {
 public:
  const char* TypeName() const override { return "NodeBoolArray"; }
};
class NodeByte final : public NodeOf<yValueClass::ValueByte> {
 public:
  const char* TypeName() const override { return "NodeByte"; }
};
class NodeCamera final : public NodeOf<yValueClass::ValueCamera> {
 public:
  const char* TypeName() const override { return "NodeCamera"; }
};
class NodeColor final : public NodeOf<yValueClass::ValueColor> {
 public:
  const char* TypeName() const override { return "NodeColor"; }
};
class NodeFloat final : public NodeOf<yValueClass::ValueFloat> {
 public:
  const char* TypeName() const override { return "NodeFloat"; }
};
class NodeFloatArray final : public NodeOf<yValueClass::ValueFloatArray> {
 public:
  const char* TypeName() const override { return "NodeFloatArray"; }
};
class NodeGameObject final : public NodeOf<yValueClass::ValueGameObject> {
 public:
  const char* TypeName() const override { return "NodeGameObject"; }
};
class NodeInt final : public NodeOf<yValueClass::ValueInt> {
 public:
  const char* TypeName() const override { return "NodeInt"; }
  // true adds 1, false adds -1.
  void ValueAddBool(bool value) { ValueAdd(value ? 1 : -1); }
};
class NodeIntArray final : public NodeOf<yValueClass::ValueIntArray> {
 public:
  const char* TypeName() const override { return "NodeIntArray"; }
};
class NodeLong final : public NodeOf<yValueClass::ValueLong> {
 public:
  const char* TypeName() const override { return "NodeLong"; }
};
class NodeMaterial final : public NodeOf<yValueClass::ValueMaterial> {
 public:
  const char* TypeName() const override { return "NodeMaterial"; }
};
class NodeSprite final : public NodeOf<yValueClass::ValueSprite> {
 public:
  const char* TypeName() const override { return "NodeSprite"; }
};
class NodeString final : public NodeOf<yValueClass::ValueString> {
 public:
  const char* TypeName() const override { return "NodeString"; }
};
class NodeTexture final : public NodeOf<yValueClass::ValueTexture> {
 public:
  const char* TypeName() const override { return "NodeTexture"; }
};
class NodeTexture2D final : public NodeOf<yValueClass::ValueTexture2D> {
 public:
  const char* TypeName() const override { return "NodeTexture2D"; }
};
class NodeTransform final : public NodeOf<yValueClass::ValueTransform> {
 public:
  const char* TypeName() const override { return "NodeTransform"; }
};

// ---------------------------------------------------------------------------------------------
// Scene forms.

class MonoAnimationCurve final : public MonoOf<yValueClass::ValueAnimationCurve> {
 public:
  const char* TypeName() const override { return "MonoAnimationCurve"; }
};
class MonoAudioClip final : public MonoOf<yValueClass::ValueAudioClip> {
 public:
  const char* TypeName() const override { return "MonoAudioClip"; }
};
class MonoBool final : public MonoOf<yValueClass::ValueBool> {
 public:
  const char* TypeName() const override { return "MonoBool"; }
  void Toggle() { Value(!Value()); }
};
class MonoBoolArray final : public MonoOf<yValueClass::ValueBoolArray> {
 public:
  const char* TypeName() const override { return "MonoBoolArray"; }
};
class MonoByte final : public MonoOf<yValueClass::ValueByte> {
 public:
  const char* TypeName() const override { return "MonoByte"; }
};
class MonoCamera final : public MonoOf<yValueClass::ValueCamera> {
 public:
  const char* TypeName() const override { return "MonoCamera"; }
};
class MonoColor final : public MonoOf<yValueClass::ValueColor> {
 public:
  const char* TypeName() const override { return "MonoColor"; }
};
class MonoFloat final : public MonoOf<yValueClass::ValueFloat> {
 public:
  const char* TypeName() const override { return "MonoFloat"; }
};
class MonoFloatArray final : public MonoOf<yValueClass::ValueFloatArray> {
 public:
  const char* TypeName() const override { return "MonoFloatArray"; }
};
class MonoGameObject final : public MonoOf<yValueClass::ValueGameObject> {
 public:
  const char* TypeName() const override { return "MonoGameObject"; }
};
class MonoInt final : public MonoOf<yValueClass::ValueInt> {
 public:
  const char* TypeName() const override { return "MonoInt"; }
  void ValueAddBool(bool value) { ValueAdd(value ? 1 : -1); }
};
class MonoIntArray final : public MonoOf<yValueClass::ValueIntArray> {
 public:
  const char* TypeName() const override { return "MonoIntArray"; }
};
class MonoLong final : public MonoOf<yValueClass::ValueLong> {
 public:
  const char* TypeName() const override { return "MonoLong"; }
};
class MonoMaterial final : public MonoOf<yValueClass::ValueMaterial> {
 public:
  const char* TypeName() const override { return "MonoMaterial"; }
};
class MonoSprite final : public MonoOf<yValueClass::ValueSprite> {
 public:
  const char* TypeName() const override { return "MonoSprite"; }
};
class MonoString final : public MonoOf<yValueClass::ValueString> {
 public:
  const char* TypeName() const override { return "MonoString"; }
};
class MonoTexture final : public MonoOf<yValueClass::ValueTexture> {
 public:
  const char* TypeName() const override { return "MonoTexture"; }
};
class MonoTexture2D final : public MonoOf<yValueClass::ValueTexture2D> {
 public:
  const char* TypeName() const override { return "MonoTexture2D"; }
};
class MonoTransform final : public MonoOf<yValueClass::ValueTransform> {
 public:
  const char* TypeName() const override { return "MonoTransform"; }
};

}  // namespace rEri::yNode::NodeObject
