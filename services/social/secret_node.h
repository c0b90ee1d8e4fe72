#pragma once
// Nodes that hold a secret (an access token, a push token) are kept out of analytics events,
// peer broadcasts and debug texts for the whole run.
#include <string>

#include "nodes/node_value.h"

namespace rEri::social {

// Switches analytics, broadcast and debug texts off on the node; when any was on it is reported
// (owner and field name, never the value). Nothing for a missing node.
void GuardSecretNode(yNode::NodeObject::NodeString* node, const std::string& owner, const char* field);

// Sets a node when it exists; the value goes nowhere else.
void SetNode(yNode::NodeObject::NodeBool* node, bool value);
void SetNode(yNode::NodeObject::NodeString* node, const std::string& value);
bool ValueOf(const yNode::NodeObject::NodeBool* node);
std::string ValueOf(const yNode::NodeObject::NodeString* node);
// Back to the node's default value.
template <class N>
void ResetNode(N* node) {
  if (node) node->Value(node->ValueDefault());
}

}  // namespace rEri::social
