#include "common/PackageToolCall.h"

#include <mutex>

#include "common/PackageToolRecord.h"
#include "common/ProcessTable.h"
#include "messages/CatalogText.h"

namespace {

std::mutex recordMutex;
std::optional<PackageToolCall> current;

// The shell usually gives way to the tool (exec), but may also wait for it: the process of the
// call's group that runs the tool's program, else the group's leader.
pid_t tool_process(pid_t group, const std::string& tool) {
    std::string program = tool.substr(tool.rfind('/') + 1);
    // The kernel keeps the first 15 bytes of a program's name.
    program = program.substr(0, 15);
    pid_t found = group;
    for (const ProcessEntry& process : read_process_table()) {
        if (process.group != group || process.name != program) continue;
        // The leader itself when the shell gave way, else the shell's own child: what the tool
        // started may run the same program.
        if (process.pid == group) return group;
        if (process.parent == group) found = process.pid;
    }
    return found;
}

}  // namespace

bool package_tool_running() {
    std::lock_guard<std::mutex> lock(recordMutex);
    return current.has_value();
}

std::optional<PackageToolCall> running_package_tool() {
    std::optional<PackageToolCall> call;
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        call = current;
    }
    if (call) call->pid = tool_process(call->group, call->tool);
    return call;
}

std::string package_tool_deferral_text() { return catalog_text("package_tool_stop_deferred"); }

std::string package_tool_still_running_text(const PackageToolCall& call) {
    return catalog_text("package_tool_still_running", call.tool, call.pid, call.group);
}

namespace package_tool_record {

void begin(const PackageToolCall& call) {
    std::lock_guard<std::mutex> lock(recordMutex);
    current = call;
}

void end() {
    std::lock_guard<std::mutex> lock(recordMutex);
    current.reset();
}

}  // namespace package_tool_record
