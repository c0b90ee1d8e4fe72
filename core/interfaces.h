#pragma once
// The node interfaces through which groups, listener components, the peer-message dispatcher,
// push notifications and tools treat every node (value node, event node, group) alike.
#include <nlohmann/json.hpp>
#include <string>

#include "core/node_setting.h"
#include "engine/delegate.h"

namespace rEri {

class BaseMono;

// A JSON token of the document model: the plain form of a node. A text is a string token.
using Token = nlohmann::ordered_json;

class IInit {
 public:
  // True initialises, false de-initialises; repeating the current state does nothing.
  virtual void Init(bool value) = 0;

 protected:
  IInit() = default;
  IInit(const IInit&) = default;
  IInit& operator=(const IInit&) = default;
  ~IInit() = default;
};

class IKey {
 public:
  // The node's identity: save-file name, group member name, peer-message key.
  virtual std::string Key() const = 0;
  // Authoring hooks; nothing at run time.
  virtual void KeyName() {}
  virtual void KeyGuid() {}

 protected:
  IKey() = default;
  IKey(const IKey&) = default;
  IKey& operator=(const IKey&) = default;
  ~IKey() = default;
};

class IName {
 public:
  // The name of the node's debug object: the asset's name, or its scene object's name.
  virtual std::string Name() const = 0;

 protected:
  IName() = default;
  IName(const IName&) = default;
  IName& operator=(const IName&) = default;
  ~IName() = default;
};

// A node with a plain JSON form: a value node's token, "" for an event node, a group's object.
class ISerializableObject : public virtual IInit, public virtual IKey, public virtual IName {
 public:
  virtual ~ISerializableObject() = default;

  virtual Token SerializedObjectRaw() const = 0;
  // Applies a token, or a text (a string token), through the node's normal setter. A value
  // node ignores null and the empty text. A text that does not convert throws ConvertError
  // (core/value.h) having stored nothing: the operation that supplied it reports it and stops.
  virtual void SerializedObjectRaw(const Token& value) = 0;
  // The form keyed by names (for a value node its token).
  virtual Token SerializedObjectName() const = 0;

 protected:
  ISerializableObject() = default;
  ISerializableObject(const ISerializableObject&) = default;
  ISerializableObject& operator=(const ISerializableObject&) = default;
};

// Peer broadcast switch and target; both land in the node's NodeSetting.
class IRpc {
 public:
  virtual void UseRpc(bool value) = 0;
  virtual void RpcTarget(yRpcTarget value) = 0;

 protected:
  IRpc() = default;
  IRpc(const IRpc&) = default;
  IRpc& operator=(const IRpc&) = default;
  ~IRpc() = default;
};

// The argument-less call port: runs on every accepted change or firing.
class ICall {
 public:
  using Callback = engine::Delegate<void()>;

  // Adds (register_) or removes; with register_ and onRegister the callback also runs at once.
  virtual void ListenerCall(bool register_, const Callback& call, bool onRegister) = 0;
  // Editor bookkeeping of a listening component; nothing at run time.
  virtual void ListenerEditor(bool addition, BaseMono* call) = 0;

 protected:
  ICall() = default;
  ICall(const ICall&) = default;
  ICall& operator=(const ICall&) = default;
  ~ICall() = default;
};

}  // namespace rEri
