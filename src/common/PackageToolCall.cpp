#include "common/PackageToolCall.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/PackageToolRecord.h"
#include "messages/CatalogText.h"

namespace {

std::mutex recordMutex;
std::condition_variable callEnded;
std::optional<PackageToolCall> current;

}  // namespace

bool package_tool_running() {
    std::lock_guard<std::mutex> lock(recordMutex);
    return current.has_value();
}

std::optional<PackageToolCall> running_package_tool() {
    std::lock_guard<std::mutex> lock(recordMutex);
    return current;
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

void update_pid(pid_t pid) {
    std::lock_guard<std::mutex> lock(recordMutex);
    if (current) current->pid = pid;
}

void end() {
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        current.reset();
    }
    callEnded.notify_all();
}

}  // namespace package_tool_record
