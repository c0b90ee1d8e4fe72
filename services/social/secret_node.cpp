/*
 * Turns off a secret node's outward channels and gives the managers null-tolerant access to nodes,
 * so an unlinked node reads as false or empty and ignores writes.
 */
#include "services/social/secret_node.h"

#include "core/ext.h"
#include "engine/log.h"

namespace rEri::social {

void GuardSecretNode(yNode::NodeObject::NodeString* node, const std::string& owner, const char* field) {
  if (!node) return;
  NodeSetting& s = node->nodeValue.nodeSetting;
  std::string what;
  // Noted before the switches are cleared. With analytics and debug on, the text is " analytics
  // debug" and substr(1) drops the leading space; a second call finds nothing on and stays silent.
  if (s.analytics != 0) what += " analytics";
  if (s.useRpc) what += " broadcast";
  if (s.canDebug) what += " debug";
  s.analytics = 0;
  s.UseRpc(false);
  s.canDebug = false;
  if (!what.empty())
    engine::Debug::LogWarning(owner + ":" + field + ":secret node, switched off for the run:" + what.substr(1));
}

void SetNode(yNode::NodeObject::NodeBool* node, bool value) {
  if (node) node->Value(value);
}
void SetNode(yNode::NodeObject::NodeString* node, const std::string& value) {
  if (node) node->Value(value);
}
bool ValueOf(const yNode::NodeObject::NodeBool* node) { return node && node->Value(); }
std::string ValueOf(const yNode::NodeObject::NodeString* node) { return node ? node->Value().value_or(std::string()) : std::string(); }

}  // namespace rEri::social
