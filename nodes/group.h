#pragma once
// Value groups: designer-listed value nodes (and other groups) gathered into one unit with one
// JSON form, indexed, ordered, random and keyed access, and one call port for every member.
//
// Forms of a group:
// - plain form {"Values": {key: member plain form, ...}}, members in order: what peers receive,
//   what an enclosing group nests, what the basic group saves;
// - save form: the plain form here; the protected groups (nodes/group_protected.h) replace it;
// - name form {name: member name form, ...}: a readable report.
//
// Failure reports. No operation throws. A form that cannot be built (a member without a key or
// name, two members with the same key or name, an event-node member, a member that is gone, a
// group nested in itself) is reported and comes back as a discarded token
// (Token::value_t::discarded): whoever needed it (a save, a peer send, an enclosing group)
// writes or sends nothing. A text that does not apply is reported and changes nothing; a member
// whose value does not convert is reported and skipped, the others are applied.
//
// The designer text `keyEncrypt` of the protected forms is a built-in key: the environment
// variable TOVRIN_SAVE_KEY, when set and not empty, replaces the authored text of every group,
// so a deployment can change it (files saved under the old key no longer load). The pass
// phrase is never logged.
#include <cstdint>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/node_setting.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "nodes/save.h"
#include "engine/object.h"

namespace rEri::yValueClass {

// A gathered member: the engine object it lives in (checked before every use) and its port.
template <class I>
struct GroupMember {
  engine::Ref<engine::Object> object;
  I* node = nullptr;
  // Null once the member's object is gone.
  I* get() const { return object ? node : nullptr; }
};

class ValueGroup {
 public:
  // The environment variable that replaces the authored keyEncrypt (see the header comment).
  static constexpr const char* kKeyEncryptVariable = "TOVRIN_SAVE_KEY";

  NodeSetting nodeSetting;
  // Designer-set part of the protected forms' pass phrase.
  std::string keyEncrypt;
  // Designer-set string nodes whose current values end the pass phrase.
  std::vector<engine::Ref<yNode::NodeObject::NodeString>> nodeEncrypt;
  int indexCurrent = 0;
  // The members, rebuilt from arrayObject at every initialisation change.
  std::vector<GroupMember<ISerializableObject>> iSerializableObject;
  std::vector<GroupMember<ICall>> iCall;
  // Designer-set entries: value nodes, groups, or scene objects whose components are members.
  std::vector<engine::Ref<engine::Object>> arrayObject;
  bool isInit = false;

  ValueGroup() = default;
  // A copy (of a copied scene group) carries the authored data and gathers its own members.
  ValueGroup(const ValueGroup& other);
  ValueGroup& operator=(const ValueGroup&) = delete;
  virtual ~ValueGroup() = default;

  // Initialises (true) or de-initialises (false); repeating the current state does nothing.
  // Both gather the members again. Initialising initialises every member; de-initialising
  // de-initialises only scene-node members: an asset node goes down only with its own disable.
  void Init(bool value);
  // Gathers the members and sets indexCurrent to 0. An entry that is missing, or neither a
  // scene object nor a node with both member ports, is reported and leaves no members.
  void Init();

  int IndexCurrent() const { return indexCurrent; }
  // Null when the group has no members or the member's object is gone.
  ISerializableObject* GetByIndex(int value);
  ISerializableObject* GetByOrder(int value);
  ISerializableObject* GetByRandom();
  // The first member with that key, else member 0.
  ISerializableObject* GetByKey(const std::string& value);

  const std::vector<engine::Ref<engine::Object>>& ArrayObject() const { return arrayObject; }
  const std::string& Key() const { return nodeSetting.Key(); }
  std::string Name() const { return nodeSetting.Name(); }

  // The authored keyEncrypt, or its replacement from the environment.
  std::string KeyEncryptText() const;
  // Key, KeyEncryptText and KeyExtra joined: the protected forms' pass phrase, built afresh.
  std::string KeyEncrypt() const;
  // The current values of the nodeEncrypt nodes joined in order (a missing node or text: "").
  std::string KeyExtra() const;

  // The plain form; discarded when it cannot be built (reported).
  virtual Token SerializedObjectRaw() const;
  // Applies a token or a text: null and "" do nothing; networked and owned here it goes to the
  // peers instead; otherwise a JSON object whose "Values" object (or itself) sets each member
  // by key.
  virtual void SerializedObjectRaw(const Token& value);
  // The save form.
  virtual Token SerializedObject() const { return SerializedObjectRaw(); }
  virtual void SerializedObject(const Token& value) { SerializedObjectRaw(value); }
  // The name form; discarded when it cannot be built (reported).
  virtual Token SerializedObjectName() const;

  // Sends [Key, rendered plain form] to the peers when a transport exists.
  void CallMulti();
  // Adds or removes an argument-less callback on every member.
  void ListenerCall(bool register_, const ICall::Callback& call, bool onRegister);
  void ListenerEditor(bool addition, BaseMono* component) {
    (void)addition;
    (void)component;
  }

 protected:
  // A failure report: the debug object's name, then text, with the debug object as context.
  void Report(const std::string& text) const;
  const engine::Object* DebugObject() const { return nodeSetting.objDebug.get(); }

 private:
  // Re-entry while the group's own form is built means the group is nested in itself. Other
  // re-entry (a callback run by a subscription that saves the group or subscribes again) is
  // ordinary use.
  mutable int formDepth_ = 0;
  bool EnterForm(const char* operation) const;
  // Whether this group is among its own members, directly or through nested groups.
  bool ContainsItself() const;
};

}  // namespace rEri::yValueClass

namespace rEri::yNode::NodeObject {

// The shell members, the same in both forms; Base is NodeSave or MonoSave.
template <class Base>
class GroupNode : public Base, public ICall {
 public:
  // The group value this node owns.
  virtual yValueClass::ValueGroup& Node() = 0;
  virtual const yValueClass::ValueGroup& Node() const = 0;

  void SetDebug() override {
    NodeSetting& setting = Node().nodeSetting;
    setting.canDebug = this->CanDebug();
    setting.objDebug = static_cast<engine::Object*>(this);
    if (Key().empty()) this->KeyGuid();
  }
  // The debug object comes first, so reports of the first gathering name the node.
  void OnInit(bool init) override {
    SetDebug();
    Node().Init(init);
  }

  std::string Key() const override { return Node().nodeSetting.Key(); }
  void Key(const std::string& value) override { Node().nodeSetting.Key(value); }
  std::string Name() const override { return Node().nodeSetting.Name(); }
  void UseRpc(bool value) override { Node().nodeSetting.UseRpc(value); }
  void RpcTarget(yRpcTarget value) override { Node().nodeSetting.RpcTarget(value); }

  Token SerializedObjectRaw() const override { return Node().SerializedObjectRaw(); }
  void SerializedObjectRaw(const Token& value) override { Node().SerializedObjectRaw(value); }
  Token SerializedObject() const override { return Node().SerializedObject(); }
  void SerializedObject(const Token& value) override { Node().SerializedObject(value); }
  Token SerializedObjectName() const override { return Node().SerializedObjectName(); }
  void CallMulti() override { Node().CallMulti(); }

  int IndexCurrent() const { return Node().IndexCurrent(); }
  ISerializableObject* GetByIndex(int value) { return Node().GetByIndex(value); }
  ISerializableObject* GetByOrder(int value) { return Node().GetByOrder(value); }
  ISerializableObject* GetByRandom() { return Node().GetByRandom(); }
  ISerializableObject* GetByKey(const std::string& value) { return Node().GetByKey(value); }

  void ListenerCall(bool register_, const ICall::Callback& call, bool onRegister) override {
    Node().ListenerCall(register_, call, onRegister);
  }
  void ListenerEditor(bool addition, BaseMono* call) override {
    (void)addition;
    (void)call;
  }

 protected:
  GroupNode() = default;
  GroupNode(const GroupNode&) = default;
};

// The asset group: initialised while the engine keeps the asset enabled.
class NodeGroup : public GroupNode<NodeSave> {
 protected:
  NodeGroup() = default;
};

// The scene group: initialised from the component's creation to its destruction.
class MonoGroup : public GroupNode<MonoSave> {
 protected:
  MonoGroup() = default;
  MonoGroup(const MonoGroup&) = default;
};

// A shell owning the group value V.
template <class Shell, class V>
class GroupHolder : public Shell {
 public:
  // Made with the node, filled by authored data, never replaced or shared.
  V nodeValue;

  yValueClass::ValueGroup& Node() override { return nodeValue; }
  const yValueClass::ValueGroup& Node() const override { return nodeValue; }

 protected:
  GroupHolder() = default;
  GroupHolder(const GroupHolder&) = default;
};

class NodeGroupBasic final : public GroupHolder<NodeGroup, yValueClass::ValueGroup> {
 public:
  const char* TypeName() const override { return "NodeGroupBasic"; }
};

class MonoGroupBasic final : public GroupHolder<MonoGroup, yValueClass::ValueGroup> {
 public:
  MonoGroupBasic() = default;
  MonoGroupBasic(const MonoGroupBasic&) = default;
  const char* TypeName() const override { return "MonoGroupBasic"; }
};

}  // namespace rEri::yNode::NodeObject
