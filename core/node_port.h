#pragma once
// The few node operations the core itself performs: the player context's isMy mirror, and the
// room layer's bool, int, text and event nodes (busy, in-room, master client, the entering and
// leaving player's id, the joined/left and fail events, the update gate).
//
// The node kinds stand above the core, so the core holds only these slots; the runtime library
// installs them (InstallNodePort), and each goes through the node's own setter or call, so an
// equal value is refused by its gate and a change reaches its listeners in order. Without an
// installed port, or without a node, an operation does nothing (a read gives `fallback`); nothing
// escapes.
#include <string>

#include "engine/object.h"

namespace rEri {

namespace yNode::NodeObject {
class NodeBool;
class NodeInt;
class NodeString;
class NodeVoid;
}  // namespace yNode::NodeObject

class NodePort final {
 public:
  using BoolNode = engine::Ref<yNode::NodeObject::NodeBool>;
  using IntNode = engine::Ref<yNode::NodeObject::NodeInt>;
  using StringNode = engine::Ref<yNode::NodeObject::NodeString>;
  using EventNode = engine::Ref<yNode::NodeObject::NodeVoid>;

  NodePort() = delete;

  static void Write(const BoolNode& node, bool value) noexcept {
    if (writeBool) writeBool(node, value);
  }
  static bool Read(const BoolNode& node, bool fallback) noexcept {
    return readBool ? readBool(node, fallback) : fallback;
  }
  static void Write(const IntNode& node, int value) noexcept {
    if (writeInt) writeInt(node, value);
  }
  static void Write(const StringNode& node, const std::string& value) noexcept {
    if (writeString) writeString(node, value);
  }
  static void Fire(const EventNode& node) noexcept {
    if (fire) fire(node);
  }

  inline static void (*writeBool)(const BoolNode& node, bool value) noexcept = nullptr;
  inline static bool (*readBool)(const BoolNode& node, bool fallback) noexcept = nullptr;
  inline static void (*writeInt)(const IntNode& node, int value) noexcept = nullptr;
  inline static void (*writeString)(const StringNode& node, const std::string& value) noexcept = nullptr;
  inline static void (*fire)(const EventNode& node) noexcept = nullptr;
};

}  // namespace rEri
