// The writing side of the running package tool call's record: only the pump of ChildProcess
// (and tests) start and end a call.
#pragma once

#include <sys/types.h>

#include "common/PackageToolCall.h"

namespace package_tool_record {
void begin(const PackageToolCall& call);
// The tool's own pid, once it has been found below the call's shell.
void update_pid(pid_t pid);
void end();
}  // namespace package_tool_record
