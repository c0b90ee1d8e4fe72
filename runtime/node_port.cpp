/*
 * Connects the core's function pointers to the real nodes, so core code can read, write and fire
 * nodes without knowing their classes. InstallNodePort stores the five functions in NodePort, and
 * from then on a call through the port lands in one of them. Each resolves its reference first and
 * treats an absent node as nothing to do, or as the fallback for a read.
 */
#include "runtime/node_port.h"

#include "core/base.h"
#include "core/node_port.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"

namespace rEri {

namespace {
void WriteBool(const NodePort::BoolNode& node, bool value) noexcept {
  yNode::NodeObject::NodeBool* n = node.get();
  if (!n) return;
  detail::Guarded(n, "Value", [&] { n->Value(value); });
}

bool ReadBool(const NodePort::BoolNode& node, bool fallback) noexcept {
  const yNode::NodeObject::NodeBool* n = node.get();
  if (!n) return fallback;
  // Starting from the fallback means the caller still gets a defined value if the guarded read
  // does not complete.
  bool v = fallback;
  detail::Guarded(n, "Value", [&] { v = n->Value(); });
  return v;
}

void WriteInt(const NodePort::IntNode& node, int value) noexcept {
  yNode::NodeObject::NodeInt* n = node.get();
  if (!n) return;
  detail::Guarded(n, "Value", [&] { n->Value(value); });
}

void WriteString(const NodePort::StringNode& node, const std::string& value) noexcept {
  yNode::NodeObject::NodeString* n = node.get();
  if (!n) return;
  detail::Guarded(n, "Value", [&] { n->Value(value); });
}

void Fire(const NodePort::EventNode& node) noexcept {
  yNode::NodeObject::NodeVoid* n = node.get();
  if (!n) return;
  detail::Guarded(n, "Call", [&] { n->Call(); });
}
}  // namespace

void InstallNodePort() noexcept {
  NodePort::writeBool = &WriteBool;
  NodePort::readBool = &ReadBool;
  NodePort::writeInt = &WriteInt;
  NodePort::writeString = &WriteString;
  NodePort::fire = &Fire;
}

}  // namespace rEri
