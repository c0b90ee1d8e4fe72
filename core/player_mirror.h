#pragma once
// The bool node that mirrors MnPlayer's isMy flag for scene wiring. The context component calls
// Write at each of its mirror points (every recomputation while it lives, its creation and its
// destruction).
//
// The node kinds stand above the core, so the core only holds the writer's slot: the runtime
// library installs the writer that goes through the node's value setter.
#include "engine/object.h"

namespace rEri {

namespace yNode::NodeObject {
class NodeBool;
}  // namespace yNode::NodeObject

class PlayerMirror final {
 public:
  using Writer = void (*)(const engine::Ref<yNode::NodeObject::NodeBool>& node, bool isMy) noexcept;

  PlayerMirror() = delete;

  // No writer installed or no node, nothing; nothing escapes.
  static void Write(const engine::Ref<yNode::NodeObject::NodeBool>& node, bool isMy) noexcept {
    if (writer) writer(node, isMy);
  }

  inline static Writer writer = nullptr;
};

}  // namespace rEri
