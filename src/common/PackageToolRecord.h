// The writing side of the running package tool call's record: only the pump of ChildProcess
// (and tests) start and end a call.
#pragma once

#include <sys/types.h>

#include "common/PackageToolCall.h"

namespace package_tool_record {
void begin(const PackageToolCall& call);
void end();
}  // namespace package_tool_record
