#pragma once
// The node bases every node kind stands on (value nodes, event nodes, groups), and the event
// nodes: nodes without payload whose firing runs their listeners in registration order, or,
// while networked and owned here, hands the firing to the peers.
//
// Chains: asset form NodeInit -> NodeBase -> (save level) -> ...; scene form MonoInit ->
// MonoBase -> (save level) -> .... Event nodes stand on NodeBase and MonoBase directly: they
// have no save file. This header holds no save level, so the save level can build on it.
#include <memory>
#include <string>
#include <vector>

#include "core/action_sorted.h"
#include "core/base.h"
#include "core/interfaces.h"
#include "core/lifecycle.h"
#include "core/node_setting.h"
#include "core/services_contract.h"

namespace rEri::yNode::NodeObject {

// The scene form of the init level: initialised when the engine creates the component and
// de-initialised when it is destroyed, outside the id bracket and whatever the work switch.
class MonoInit : public BaseWork {
 public:
  bool isInit = false;

  // Runs OnInit(value) and SetDebug() when value differs from isInit.
  virtual void Init(bool value);
  virtual void OnInit(bool) {}
  // Init(!isInit) twice: an initialised node comes back to its authored state.
  void ReInit();

 protected:
  MonoInit() = default;
  // A copy is a new component: it initialises on its own creation.
  MonoInit(const MonoInit& o) : BaseWork(o) {}

  void Awake() final { Init(true); }
  void OnDestroy() final { Init(false); }
};

// The base level: the key, name, peer and text members every node has, over the asset
// (NodeInit) or the scene (MonoInit) form of the init level.
template <class InitLevel>
class NodeLevel : public InitLevel, public ISerializableObject, public IRpc {
 public:
  void Init(bool value) override { InitLevel::Init(value); }

  std::string Key() const override = 0;
  // Keys are authored data: the write is ignored.
  virtual void Key(const std::string& value) = 0;
  std::string Name() const override = 0;
  void UseRpc(bool value) override = 0;
  void RpcTarget(yRpcTarget value) override = 0;
  Token SerializedObjectRaw() const override = 0;
  void SerializedObjectRaw(const Token& value) override = 0;
  // The save form: the plain form, except for the protected group forms.
  virtual Token SerializedObject() const { return SerializedObjectRaw(); }
  virtual void SerializedObject(const Token& value) { SerializedObjectRaw(value); }
  Token SerializedObjectName() const override = 0;
  virtual void CallMulti() {}

  void KeyName() final {}
  void KeyGuid() final {}

 protected:
  NodeLevel() = default;
  NodeLevel(const NodeLevel&) = default;
};

using NodeBase = NodeLevel<NodeInit>;
using MonoBase = NodeLevel<MonoInit>;

}  // namespace rEri::yNode::NodeObject

namespace rEri::yValueClass {

// The event value: settings, an ordered list of argument-less listeners, and one "Void"
// analytics event per flush.
class ValueVoid : public IAnalyticsSend {
 public:
  using Callback = ActionSortedBase<>::Callback;

  NodeSetting nodeSetting;
  bool isInit = false;
  // Queued for analytics and not sent yet.
  bool analyticsRegister = false;

  ValueVoid();
  // A copy (of a copied scene node) carries the settings; its run-time state starts afresh.
  ValueVoid(const ValueVoid& other);
  ValueVoid& operator=(const ValueVoid&) = delete;
  ~ValueVoid() override = default;

  // Each change of the state drops every listener (the new list is per player when isMulti).
  void Init(bool init);
  void Init();
  void CleanListener();
  // Adds (register_) or removes under the current registration order; with register_ and
  // onRegister the callback also runs at once, without firing and without analytics.
  void Listener(bool register_, const Callback& call, bool onRegister);
  void ListenerEditor(bool addition, BaseMono* call) {
    (void)addition;
    (void)call;
  }

  // Networked, not applying a received message, and acting for the local player: sends;
  // otherwise runs the local listeners.
  virtual void Call();
  // Sends [Key, ""] to the peers when a transport exists.
  void CallMulti();
  // Runs the listeners under the caller's id, which is restored afterwards.
  void CallClient();
  void AnalyticsSend() override;

 private:
  void AnalyticsRegister();
  void DebugLog(const std::string& text) const;

  std::unique_ptr<ActionSortedBase<>> actionSortedBase;
  // Lists replaced during a pass stay alive until the outermost pass ends.
  int passDepth = 0;
  std::vector<std::unique_ptr<ActionSortedBase<>>> retired;
};

}  // namespace rEri::yValueClass

namespace rEri::yNode::NodeObject {

// The event node members, the same in both forms; Base is NodeBase or MonoBase.
template <class Base>
class VoidNode : public Base, public ICall {
 public:
  using Callback = yValueClass::ValueVoid::Callback;

  yValueClass::ValueVoid nodeValue;

  yValueClass::ValueVoid& Node() { return nodeValue; }
  const yValueClass::ValueVoid& Node() const { return nodeValue; }

  void SetDebug() override {
    nodeValue.nodeSetting.canDebug = this->CanDebug();
    nodeValue.nodeSetting.objDebug = static_cast<engine::Object*>(this);
    if (Key().empty()) this->KeyGuid();
  }
  void OnInit(bool init) override { nodeValue.Init(init); }

  std::string Key() const override { return nodeValue.nodeSetting.Key(); }
  void Key(const std::string& value) override { nodeValue.nodeSetting.Key(value); }
  std::string Name() const override { return nodeValue.nodeSetting.Name(); }
  void UseRpc(bool value) override { nodeValue.nodeSetting.UseRpc(value); }
  void RpcTarget(yRpcTarget value) override { nodeValue.nodeSetting.RpcTarget(value); }

  Token SerializedObjectRaw() const override { return Token(""); }
  // Whatever arrives, absent included, fires the event once.
  void SerializedObjectRaw(const Token& value) override {
    (void)value;
    nodeValue.Call();
  }
  Token SerializedObjectName() const override { return Token(""); }

  void Call() { nodeValue.Call(); }
  void Listener(bool register_, const Callback& call, bool onRegister) {
    nodeValue.Listener(register_, call, onRegister);
  }
  void ListenerCall(bool register_, const Callback& call, bool onRegister) override {
    nodeValue.Listener(register_, call, onRegister);
  }
  void ListenerEditor(bool addition, BaseMono* call) override { nodeValue.ListenerEditor(addition, call); }
  void CleanListener() { nodeValue.CleanListener(); }
  void CallMulti() override { nodeValue.CallMulti(); }

 protected:
  VoidNode() = default;
  VoidNode(const VoidNode&) = default;
};

class NodeVoid final : public VoidNode<NodeBase> {
 public:
  const char* TypeName() const override { return "NodeVoid"; }
};

class MonoVoid final : public VoidNode<MonoBase> {
 public:
  MonoVoid() = default;
  MonoVoid(const MonoVoid&) = default;
  const char* TypeName() const override { return "MonoVoid"; }
};

}  // namespace rEri::yNode::NodeObject
