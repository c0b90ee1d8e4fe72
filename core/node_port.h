#pragma once
// The few node operations the core itself performs: the player context's isMy mirror, and the
// room layer's busy, in-room, update gate and joined/left event nodes.
//
// The node kinds stand above the core, so the core holds only these slots; the runtime library
// installs them (InstallNodePort), and each goes through the node's own setter or call, so an
// equal value is refused by its gate and a change reaches its listeners in order. Without an
// installed port, or without a node, an operation does nothing (a read gives `fallback`); nothing
// escapes.
#include "engine/object.h"

namespace rEri {

namespace yNode::NodeObject {
class NodeBool;
class NodeVoid;
}  // namespace yNode::NodeObject

class NodePort final {
 public:
  using BoolNode = engine::Ref<yNode::NodeObject::NodeBool>;
  using EventNode = engine::Ref<yNode::NodeObject::NodeVoid>;

  NodePort() = delete;

  static void Write(const BoolNode& node, bool value) noexcept {
    if (writeBool) writeBool(node, value);
  }
  static bool Read(const BoolNode& node, bool fallback) noexcept {
    return readBool ? readBool(node, fallback) : fallback;
  }
  static void Fire(const EventNode& node) noexcept {
    if (fire) fire(node);
  }

  inline static void (*writeBool)(const BoolNode& node, bool value) noexcept = nullptr;
  inline static bool (*readBool)(const BoolNode& node, bool fallback) noexcept = nullptr;
  inline static void (*fire)(const EventNode& node) noexcept = nullptr;
};

}  // namespace rEri
