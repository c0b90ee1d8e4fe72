/*
 * Lets a set of nodes be handled as one. Init gathers the member nodes and their call ports from
 * arrayObject into two lists, which the access, form and subscription methods then work on, so it
 * has to run before them. Reading joins the members' forms into one JSON object and fails as a
 * whole if one member cannot give its form. Writing hands each member its own part and carries on
 * past a member that throws. Form methods report their failures and do not throw them to the
 * caller; formDepth_ guards the reading side against a group nested in itself.
 */
#include "nodes/group.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <utility>

#include "core/ext.h"
#include "core/mathy.h"
#include "core/player.h"
#include "core/services_contract.h"
#include "engine/platform/json_text.h"
#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/platform/storage.h"
#include "engine/scene.h"

namespace rEri::yValueClass {

namespace {

using yNode::NodeObject::MonoVoid;
using yNode::NodeObject::NodeVoid;

// An event node's forms are texts, not JSON values: it cannot stand in a group's form.
bool IsEventNode(const ISerializableObject* node) {
  return dynamic_cast<const NodeVoid*>(node) != nullptr || dynamic_cast<const MonoVoid*>(node) != nullptr;
}

// Compares the exact type, so an object of a class derived from GameObject does not match. The
// pointer must not be null.
bool IsSceneObject(const engine::Object* o) { return typeid(*o) == typeid(engine::GameObject); }

// Only components are scene nodes; assets keep their state until their own disable.
bool IsSceneNode(const ISerializableObject* node) { return dynamic_cast<const engine::Component*>(node) != nullptr; }

// A discarded token stands for a form that could not be made; callers test for it with
// is_discarded().
Token Failed() { return Token(Token::value_t::discarded); }

// The group value of a member port, when the member is a group.
const ValueGroup* GroupOf(const ICall* port) {
  using yNode::NodeObject::GroupNode;
  // Only these two wrappers count as nested groups; for ContainsItself any other port is a leaf.
  if (const auto* g = dynamic_cast<const GroupNode<yNode::NodeObject::NodeSave>*>(port)) return &g->Node();
  if (const auto* g = dynamic_cast<const GroupNode<yNode::NodeObject::MonoSave>*>(port)) return &g->Node();
  return nullptr;
}

// Keeps a counter raised while a form is being made and lowers it on every way out, including
// early returns and exceptions.
class BusyScope {
 public:
  explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
  ~BusyScope() { --busy_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int& busy_;
};

}  // namespace

// Copies the settings and the entries, but not the gathered lists, so a copy has no members until
// its own Init has run.
ValueGroup::ValueGroup(const ValueGroup& other)
    : nodeSetting(other.nodeSetting),
      keyEncrypt(other.keyEncrypt),
      nodeEncrypt(other.nodeEncrypt),
      arrayObject(other.arrayObject) {}

void ValueGroup::Report(const std::string& text) const {
  // The name goes in as text, not as format, so braces in it cannot break the report.
  yDebug::LogExceptionFormat(DebugObject(), "{0}{1}", Name(), text);
}

bool ValueGroup::EnterForm(const char* operation) const {
  // A depth above zero means this group's form is already being made further up the call stack,
  // and going on would recurse without end.
  if (formDepth_ == 0) return true;
  Report(std::string(":") + operation + ":the group is nested in itself");
  return false;
}

// Walks the nested groups with a list of pending ones instead of recursion. If A holds B and B
// holds A, then asking A pushes B, finds A among B's members and returns true.
bool ValueGroup::ContainsItself() const {
  std::vector<const ValueGroup*> seen;
  std::vector<const ValueGroup*> pending{this};
  while (!pending.empty()) {
    const ValueGroup* group = pending.back();
    pending.pop_back();
    for (const auto& m : group->iCall) {
      const ValueGroup* inner = GroupOf(m.get());
      if (!inner) continue;
      if (inner == this) return true;
      // Inner groups can form a ring that does not pass through this group; without the list of
      // seen groups the walk would go round it forever.
      if (std::find(seen.begin(), seen.end(), inner) != seen.end()) continue;
      seen.push_back(inner);
      pending.push_back(inner);
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Life

void ValueGroup::Init(bool value) {
  // A repeated call with the same value does nothing, so the members are told only about real
  // changes.
  if (value == isInit) return;
  isInit = value;
  if (nodeSetting.canDebug) engine::Debug::Log(Name() + ":Init:" + (isInit ? "True" : "False"), DebugObject());
  // The lists are gathered anew when switching off as well as on, so changes to arrayObject since
  // the last call are picked up.
  Init();
  // A copy: a member's Init may reach this group again through a nested group.
  const std::vector<GroupMember<ISerializableObject>> members = iSerializableObject;
  for (const auto& m : members) {
    ISerializableObject* node = m.get();
    if (!node) continue;
    if (!value && !IsSceneNode(node)) continue;
    // Each member has its own guard, so one that throws does not keep the rest from being
    // switched.
    try {
      node->Init(value);
    } catch (const std::exception& e) {
      Report(std::string(":Init:") + e.what());
    } catch (...) {
      Report(":Init:unknown failure");
    }
  }
}

void ValueGroup::Init() {
  indexCurrent = 0;
  iSerializableObject.clear();
  iCall.clear();
  // Gathered in local lists and moved in at the end: a bad entry leaves the group empty, not half
  // filled.
  std::vector<GroupMember<ISerializableObject>> serializable;
  std::vector<GroupMember<ICall>> calls;
  for (std::size_t i = 0; i < arrayObject.size(); ++i) {
    engine::Object* entry = arrayObject[i].get();
    if (!entry) {
      Report(":Init:entry " + std::to_string(i) + " is missing");
      return;
    }
    // A game object contributes whatever nodes and ports are found on it, possibly none, and that
    // is no error.
    if (IsSceneObject(entry)) {
      for (ISerializableObject* s : ExtGetGeneric::GetGenerics<ISerializableObject>(entry))
        serializable.push_back({dynamic_cast<engine::Object*>(s), s});
      for (ICall* c : ExtGetGeneric::GetGenerics<ICall>(entry)) calls.push_back({dynamic_cast<engine::Object*>(c), c});
      continue;
    }
    auto* s = dynamic_cast<ISerializableObject*>(entry);
    auto* c = dynamic_cast<ICall*>(entry);
    // An entry given directly has to be both a node and a port, so it appears in both lists or
    // stops the gathering.
    if (!s || !c) {
      Report(":Init:entry " + std::to_string(i) + " (" + entry->ToString() + ") is no group member");
      return;
    }
    serializable.push_back({entry, s});
    calls.push_back({entry, c});
  }
  iSerializableObject = std::move(serializable);
  iCall = std::move(calls);
}

// ---------------------------------------------------------------------------------------------
// Access

ISerializableObject* ValueGroup::GetByIndex(int value) {
  const int count = static_cast<int>(iSerializableObject.size());
  if (count == 0) {
    indexCurrent = 0;
    return nullptr;
  }
  // Indexes wrap round: with 3 members, index 3 gives member 0.
  int j = Mathy::MathInt::Repeat(value, count);
  // The float wrap can land on count itself for large values: that is index 0.
  if (j < 0 || j >= count) j = 0;
  indexCurrent = j;
  return iSerializableObject[static_cast<std::size_t>(j)].get();
}

ISerializableObject* ValueGroup::GetByOrder(int value) {
  const int count = static_cast<int>(iSerializableObject.size());
  if (count == 0) return GetByIndex(0);
  // Reduced first, so indexCurrent + value cannot overflow.
  const long long sum = static_cast<long long>(indexCurrent) + value;
  return GetByIndex(static_cast<int>(sum % count));
}

ISerializableObject* ValueGroup::GetByRandom() {
  // In an empty group the number drawn does not matter, because GetByIndex returns null for any
  // index.
  return GetByIndex(engine::Random::Range(0, static_cast<int>(iSerializableObject.size())));
}

// Falls back to the first member when no key matches, and gives null for an empty group. A result
// that is not null is therefore no proof that the key was found; compare its Key() if that
// matters.
ISerializableObject* ValueGroup::GetByKey(const std::string& value) {
  indexCurrent = -1;
  if (!iSerializableObject.empty()) {
    int found = -1;
    try {
      found = ExtArray::FindIndex(iSerializableObject, [&](const GroupMember<ISerializableObject>& m) {
        const ISerializableObject* node = m.get();
        return node && node->Key() == value;
      });
    } catch (const std::exception& e) {
      yDebug::LogExceptionFormat(DebugObject(), "{0}GetByKey:{1}", Name(), e.what());
      // A member whose Key() throws ends the search, which then counts as not found.
      found = -1;
    }
    if (found >= 0) return GetByIndex(found);
  }
  indexCurrent = 0;
  return GetByIndex(0);
}

// ---------------------------------------------------------------------------------------------
// Pass phrase

std::string ValueGroup::KeyEncryptText() const {
  const char* setting = std::getenv(kKeyEncryptVariable);
  // A variable that is set and not empty wins over the keyEncrypt field.
  if (setting && *setting) return setting;
  return keyEncrypt;
}

std::string ValueGroup::KeyExtra() const {
  std::string extra;
  // The texts are joined in list order, so reordering nodeEncrypt changes the result. Null entries
  // and nodes without a value add nothing.
  for (const auto& ref : nodeEncrypt) {
    const yNode::NodeObject::NodeString* node = ref.get();
    if (!node) continue;
    const std::optional<std::string> text = node->Value();
    if (text) extra += *text;
  }
  return extra;
}

// The parts have a fixed order. A change to the group's key, the pass phrase setting or the value
// of an extra node gives a different phrase.
std::string ValueGroup::KeyEncrypt() const { return Key() + KeyEncryptText() + KeyExtra(); }

// ---------------------------------------------------------------------------------------------
// Forms

Token ValueGroup::SerializedObjectRaw() const {
  if (!EnterForm("SerializedObjectRaw")) return Failed();
  BusyScope busy(formDepth_);
  try {
    // The result has the shape {"Values": {key: form}}, with one entry for each member.
    Token values = Token::object();
    for (std::size_t i = 0; i < iSerializableObject.size(); ++i) {
      const ISerializableObject* node = iSerializableObject[i].get();
      // One absent member fails the whole form, so a caller does not mistake a partial form for a
      // complete one.
      if (!node) {
        Report(":SerializedObjectRaw:member " + std::to_string(i) + " is gone");
        return Failed();
      }
      const std::string key = node->Key();
      if (key.empty()) {
        Report(":SerializedObjectRaw:member " + std::to_string(i) + " has no key");
        return Failed();
      }
      // emplace leaves an existing key as it is, so without this check the second member's form
      // would be dropped silently.
      if (values.contains(key)) {
        Report(":SerializedObjectRaw:two members have the key " + engine::ReportText(key));
        return Failed();
      }
      if (IsEventNode(node)) {
        Report(":SerializedObjectRaw:member " + engine::ReportText(key) + " is an event node and has no JSON form");
        return Failed();
      }
      Token form = node->SerializedObjectRaw();
      // A nested group that failed arrives here as a discarded token, so its failure travels up to
      // the outermost group.
      if (form.is_discarded()) {
        Report(":SerializedObjectRaw:member " + engine::ReportText(key) + " has no form");
        return Failed();
      }
      values.emplace(key, std::move(form));
    }
    Token result = Token::object();
    result.emplace("Values", std::move(values));
    if (nodeSetting.canDebug)
      engine::Debug::Log(Name() + ":SerializedObject:Get:" + MnPlayer::CurrentId() + ":" +
                             engine::ReportText(engine::json::Render(result)),
                         DebugObject());
    return result;
  } catch (const std::exception& e) {
    Report(std::string(":SerializedObjectRaw:") + e.what());
    return Failed();
  }
}

// Makes the same checks as the raw form, but keys the members by Name() and returns them directly,
// without a "Values" wrapper.
Token ValueGroup::SerializedObjectName() const {
  if (!EnterForm("SerializedObjectName")) return Failed();
  BusyScope busy(formDepth_);
  try {
    Token result = Token::object();
    for (std::size_t i = 0; i < iSerializableObject.size(); ++i) {
      const ISerializableObject* node = iSerializableObject[i].get();
      if (!node) {
        Report(":SerializedObjectName:member " + std::to_string(i) + " is gone");
        return Failed();
      }
      const std::string name = node->Name();
      if (name.empty()) {
        Report(":SerializedObjectName:member " + std::to_string(i) + " has no name");
        return Failed();
      }
      if (result.contains(name)) {
        Report(":SerializedObjectName:two members have the name " + engine::ReportText(name));
        return Failed();
      }
      if (IsEventNode(node)) {
        Report(":SerializedObjectName:member " + engine::ReportText(name) + " is an event node and has no JSON form");
        return Failed();
      }
      Token form = node->SerializedObjectName();
      if (form.is_discarded()) {
        Report(":SerializedObjectName:member " + engine::ReportText(name) + " has no form");
        return Failed();
      }
      result.emplace(name, std::move(form));
    }
    if (nodeSetting.canDebug)
      engine::Debug::Log(Name() + ":SerializedObjectName:Get:" + MnPlayer::CurrentId() + ":" +
                             engine::ReportText(engine::json::Render(result)),
                         DebugObject());
    return result;
  } catch (const std::exception& e) {
    Report(std::string(":SerializedObjectName:") + e.what());
    return Failed();
  }
}

void ValueGroup::SerializedObjectRaw(const Token& value) {
  try {
    // Null, discarded and empty text all mean no change, so the members are not called at all.
    if (value.is_null() || value.is_discarded()) return;
    const bool isText = value.is_string();
    if (isText && value.get_ref<const std::string&>().empty()) return;

    // In this branch the value goes to the transport and is not applied here. While inRpc is set
    // the branch is skipped and the value is applied to the members.
    if (nodeSetting.UseRpc() && !MnRPC::inRpc && MnPlayer::IsMy()) {
      if (nodeSetting.canDebug) engine::Debug::Log(Name() + ":CallMulti:" + MnPlayer::CurrentId(), DebugObject());
      if (MnPhoton* transport = MnPhoton::ins.get())
        transport->RPC(nodeSetting.RpcTarget(),
                       {Key(), isText ? value.get_ref<const std::string&>() : engine::json::Render(value)});
      return;
    }

    // A token is used as it is: parsing its rendering would give it back unchanged.
    Token parsed;
    // Points either at the caller's token or at parsed, which is declared out here so that it
    // lives as long as the pointer is used.
    const Token* document = &value;
    if (isText) {
      std::string error;
      std::optional<Token> p = engine::json::Parse(value.get_ref<const std::string&>(), &error);
      if (!p) {
        Report(":SerializedObject:Set:the text is no JSON: " + engine::ReportText(error, false));
        return;
      }
      parsed = std::move(*p);
      document = &parsed;
    }
    if (!document->is_object()) {
      Report(":SerializedObject:Set:the text is no JSON object");
      return;
    }
    const Token* source = document;
    // Both shapes are accepted: {"Values": {"a": 1}} and {"a": 1} each give 1 to the member with
    // key a. A top-level "Values" is always read as the wrapper, so it cannot serve as a member
    // key in the bare shape.
    const auto wrapped = document->find("Values");
    if (wrapped != document->end()) {
      if (!wrapped->is_object()) {
        Report(":SerializedObject:Set:\"Values\" is no JSON object");
        return;
      }
      source = &*wrapped;
    }
    if (nodeSetting.canDebug)
      engine::Debug::Log(Name() + (source == document ? ":Values:false:" : ":Values:true:") +
                             engine::ReportText(engine::json::Render(*document)),
                         DebugObject());

    // A default token is null. A member whose key is absent is still called, with this token, and
    // a nested group takes it as no change.
    static const Token kNothing;
    // A copy: a member's listener may change this group's members.
    const std::vector<GroupMember<ISerializableObject>> members = iSerializableObject;
    for (const auto& m : members) {
      ISerializableObject* node = m.get();
      // A member that is gone is skipped here, whereas reading a form fails on it: the remaining
      // members can still take their values.
      if (!node) continue;
      std::string key;
      try {
        key = node->Key();
        const auto it = source->find(key);
        node->SerializedObjectRaw(it != source->end() ? *it : kNothing);
      } catch (const std::exception& e) {
        // That member keeps its value; the others still apply.
        Report(":SerializedObject:Set:" + engine::ReportText(key, false) + ":" + e.what());
      } catch (...) {
        Report(":SerializedObject:Set:" + engine::ReportText(key, false) + ":unknown failure");
      }
    }
  } catch (const std::exception& e) {
    Report(std::string(":SerializedObject:Set:") + e.what());
  } catch (...) {
    Report(":SerializedObject:Set:unknown failure");
  }
}

// ---------------------------------------------------------------------------------------------
// Calls

void ValueGroup::CallMulti() {
  try {
    if (nodeSetting.canDebug) engine::Debug::Log(Name() + ":CallMulti:" + MnPlayer::CurrentId(), DebugObject());
    MnPhoton* transport = MnPhoton::ins.get();
    // Tested before the form is made, so without a transport no form is built and no member
    // failure is reported.
    if (!transport) return;
    // The whole group is sent, not just the member that changed, and a single member without a
    // form means that nothing is sent.
    const Token form = SerializedObjectRaw();
    if (form.is_discarded()) return;  // reported
    transport->RPC(nodeSetting.RpcTarget(), {Key(), engine::json::Render(form)});
  } catch (const std::exception& e) {
    Report(std::string(":CallMulti:") + e.what());
  }
}

// Passes the same callback on to each member port, for subscribing and unsubscribing alike. A
// nested group does the same in turn, so the callback reaches its members too.
void ValueGroup::ListenerCall(bool register_, const ICall::Callback& call, bool onRegister) {
  // A group among its own members would subscribe to itself without end.
  if (ContainsItself()) {
    Report(":ListenerCall:the group is nested in itself");
    return;
  }
  // A copy, so the loop stays valid if a port's call leads back to Init, which clears and refills
  // iCall.
  const std::vector<GroupMember<ICall>> members = iCall;
  for (const auto& m : members) {
    ICall* port = m.get();
    if (!port) continue;
    try {
      port->ListenerCall(register_, call, onRegister);
    } catch (const std::exception& e) {
      Report(std::string(":ListenerCall:") + e.what());
    } catch (...) {
      Report(":ListenerCall:unknown failure");
    }
  }
}

}  // namespace rEri::yValueClass
