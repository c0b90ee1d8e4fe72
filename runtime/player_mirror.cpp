/*
 * Gives the core a writer for the isMy node: InstallPlayerMirror stores the function, which
 * ignores an absent node and otherwise sets the value.
 */
#include "runtime/player_mirror.h"

#include "core/base.h"
#include "core/player_mirror.h"
#include "nodes/node_value.h"

namespace rEri {

namespace {
void WriteNode(const engine::Ref<yNode::NodeObject::NodeBool>& node, bool isMy) noexcept {
  yNode::NodeObject::NodeBool* n = node.get();
  if (!n) return;
  detail::Guarded(n, "nodeIsMy", [&] { n->Value(isMy); });
}
}  // namespace

void InstallPlayerMirror() noexcept { PlayerMirror::writer = &WriteNode; }

}  // namespace rEri
