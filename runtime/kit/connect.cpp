/*
 * Puts the report of a missing receiver in one non-template function for the Connect templates.
 */
#include "runtime/kit/connect.h"

#include "core/ext.h"

namespace rEri::kit::detail {

void ReportNoReceiver(const char* type) { yDebug::LogExceptionFormat("Connect:no {0} receiver", type); }

}  // namespace rEri::kit::detail
