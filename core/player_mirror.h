#pragma once
// The bool node that mirrors MnPlayer's isMy flag for scene wiring. The context component calls
// this at each of its mirror points (every recomputation while it lives, its creation and its
// destruction).
#include "platform/object.h"

namespace rEri {

namespace yNode::NodeObject {
class NodeBool;
}  // namespace yNode::NodeObject

class PlayerMirror final {
 public:
  PlayerMirror() = delete;

  // Writes through the node's value setter, so an equal value is refused by its gate and a
  // change reaches its listeners in order. No node, nothing; nothing escapes.
  static void Write(const engine::Ref<yNode::NodeObject::NodeBool>& node, bool isMy) noexcept;
};

}  // namespace rEri
