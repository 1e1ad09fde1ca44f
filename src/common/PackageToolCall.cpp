#include "common/PackageToolCall.h"

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "common/PackageToolRecord.h"
#include "messages/CatalogText.h"

namespace {

std::mutex recordMutex;
std::condition_variable callEnded;
std::optional<PackageToolCall> current;

// The shell usually gives way to the tool (exec), but may also wait for it: the process of the
// call's group that runs the tool's program, else the group's leader.
pid_t tool_process(pid_t group, const std::string& tool) {
    std::string program = tool.substr(tool.rfind('/') + 1);
    // The kernel keeps the first 15 bytes of a program's name.
    program = program.substr(0, 15);
    pid_t found = group;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        long parent = 0, processGroup = 0;
        if (!(rest >> state >> parent >> processGroup) || processGroup != group) continue;
        if (line.compare(open + 1, close - open - 1, program) != 0) continue;
        // The leader itself when the shell gave way, else the shell's own child: what the tool
        // started may run the same program.
        if (pid == group) {
            found = group;
            break;
        }
        if (parent == group) found = static_cast<pid_t>(pid);
    }
    ::closedir(proc);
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

bool wait_for_package_tool(int milliseconds) {
    std::unique_lock<std::mutex> lock(recordMutex);
    return callEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return !current.has_value(); });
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
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        current.reset();
    }
    callEnded.notify_all();
}

}  // namespace package_tool_record
