#include "nodes/node_value.h"

namespace rEri::yNode::NodeObject {

// Every member of both forms, compiled once for every payload kind.
#define TOVRIN_NODE_MEMBERS(Kind)                                \
  template class ValueNode<NodeSave, Node##Kind::PayloadType>; \
  template class ValueNode<MonoSave, Node##Kind::PayloadType>;
TOVRIN_VALUE_KINDS(TOVRIN_NODE_MEMBERS)
#undef TOVRIN_NODE_MEMBERS

}  // namespace rEri::yNode::NodeObject
