/*
 * Passes the isMy flag to the node's own value setter, under Guarded, when there is a node.
 */
#include "core/player_mirror.h"

#include "core/base.h"
#include "nodes/node_value.h"

namespace rEri {

void PlayerMirror::Write(const engine::Ref<yNode::NodeObject::NodeBool>& node, bool isMy) noexcept {
  yNode::NodeObject::NodeBool* n = node.get();
  if (!n) return;
  detail::Guarded(n, "nodeIsMy", [&] { n->Value(isMy); });
}

}  // namespace rEri
