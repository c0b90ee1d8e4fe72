/*
 * Joins a node key, an operation and a detail into one colon-separated yDebug exception report.
 */
#include "nodes/node_key.h"

#include "core/ext.h"

namespace rEri::yNode::detail {

void ReportKey(std::string_view key, std::string_view operation, const std::string& what) {
  yDebug::LogExceptionFormat("{0}:{1}:{2}", std::string(key), std::string(operation), what);
}

}  // namespace rEri::yNode::detail
