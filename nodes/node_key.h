#pragma once
// Typed node keys: a key names a shared node and its kind, and scene code reaches the node only
// through it.
//
//   inline constexpr NodeKey<NodeFloat> kScore{"score"};
//   kScore.Define({.value = 10, .setting = {.key = "score"}});  // makes the node, or finds it
//   counter->score = kScore.Get();                               // the node defined earlier
//
// A mistake is reported through yDebug (":<operation>:" after the key's name) and gives no node,
// so the wiring that reads it stays empty instead of reaching a fresh, unwired node:
//   Get of a name nothing defined, Get or Define of a name that holds another kind, and a second
//   Define with other settings (a second Define with the same settings finds the node).
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/node_setting.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace rEri::yNode {

// The authored part of NodeSetting.
struct NodeSettings {
  std::string key{};  // peer-message key and save-file name; "" for none
  bool isMulti = false;
  bool useRpc = false;
  yRpcTarget rpcTarget = yRpcTarget::All;
  std::uint8_t analytics = 0;
};

// A value node's settings: its authored payload and its equality gate.
template <class P>
struct ValueSettings {
  P value{};
  bool isCompare = true;
  NodeSettings setting{};
};

// An event node's settings.
struct EventSettings {
  NodeSettings setting{};
};

namespace detail {

template <class N>
struct SettingsOf {
  static_assert(sizeof(N) == 0, "NodeKey::Define knows value nodes and event nodes; this kind has no settings record");
};
template <class N>
  requires requires { typename N::PayloadType; }
struct SettingsOf<N> {
  using type = ValueSettings<typename N::PayloadType>;
};
template <>
struct SettingsOf<NodeObject::NodeVoid> {
  using type = EventSettings;
};

// Reports "<key>:<operation>:<what>" as a failure.
void ReportKey(std::string_view key, std::string_view operation, const std::string& what);

inline bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
template <class E>
bool Same(const std::shared_ptr<std::vector<E>>& a, const std::shared_ptr<std::vector<E>>& b) {
  return a == b || (a && b && *a == *b);
}
template <class O>
bool Same(const engine::Ref<O>& a, const engine::Ref<O>& b) {
  return a.SameTarget(b);
}
template <class T>
bool Same(const T& a, const T& b) {
  return a == b;
}

// The name of the first setting that differs, or null.
inline const char* FirstDifference(const NodeSetting& had, const NodeSettings& want) {
  if (had.key != want.key) return "key";
  if (had.isMulti != want.isMulti) return "isMulti";
  if (had.useRpc != want.useRpc) return "useRpc";
  if (had.rpcTarget != want.rpcTarget) return "rpcTarget";
  if (had.analytics != want.analytics) return "analytics";
  return nullptr;
}
template <class V, class P>
const char* FirstDifference(const V& had, const ValueSettings<P>& want) {
  if (!Same(had.value, want.value)) return "value";
  if (had.isCompare != want.isCompare) return "isCompare";
  return FirstDifference(had.nodeSetting, want.setting);
}
template <class V>
const char* FirstDifference(const V& had, const EventSettings& want) {
  return FirstDifference(had.nodeSetting, want.setting);
}

inline void Apply(NodeSetting& to, const NodeSettings& s) {
  to.key = s.key;
  to.isMulti = s.isMulti;
  to.useRpc = s.useRpc;
  to.rpcTarget = s.rpcTarget;
  to.analytics = s.analytics;
}
template <class V, class P>
void Apply(V& to, const ValueSettings<P>& s) {
  to.value = s.value;
  to.isCompare = s.isCompare;
  Apply(to.nodeSetting, s.setting);
}
template <class V>
void Apply(V& to, const EventSettings& s) {
  Apply(to.nodeSetting, s.setting);
}

}  // namespace detail

template <class N>
class NodeKey {
 public:
  static_assert(std::is_base_of_v<engine::Asset, N>, "a node key names a shared node (an asset)");

  constexpr explicit NodeKey(std::string_view name) : name_(name) {}
  constexpr std::string_view name() const { return name_; }

  // The node named by the key: made with `settings` when no node of that name exists, else the node
  // defined before with the same settings.
  template <class S = typename detail::SettingsOf<N>::type>
  N* Define(const S& settings = {}) const {
    if (engine::Asset* a = engine::Assets::Find<engine::Asset>(std::string(name_))) {
      N* n = OfKind(a, "Define");
      if (!n) return nullptr;
      if (const char* diff = detail::FirstDifference(n->nodeValue, settings)) {
        detail::ReportKey(name_, "Define", std::string("defined again with another ") + diff);
        return nullptr;
      }
      return n;
    }
    return engine::Assets::Load<N>(std::string(name_), [&settings](N& n) { detail::Apply(n.nodeValue, settings); });
  }

  // The node the key's Define made.
  N* Get() const {
    engine::Asset* a = engine::Assets::Find<engine::Asset>(std::string(name_));
    if (!a) {
      detail::ReportKey(name_, "Get", std::string("no ") + engine::TypeNameOf<N>() + " of this name was defined");
      return nullptr;
    }
    return OfKind(a, "Get");
  }

 private:
  N* OfKind(engine::Asset* a, std::string_view operation) const {
    if (N* n = dynamic_cast<N*>(a)) return n;
    detail::ReportKey(name_, operation, std::string("is a ") + a->TypeName() + ", not a " + engine::TypeNameOf<N>());
    return nullptr;
  }

  std::string_view name_;
};

}  // namespace rEri::yNode
