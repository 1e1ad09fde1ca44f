#include "packages/FunctionTrace.h"

#include <exception>

#include "common/Log.h"

bool FunctionTrace::debugKept() {
    const int debug = 3;
    return debug <= Log::fileLevel || debug <= Log::consoleLevel || debug <= Log::collectLevel ||
           (Log::messageBuffer && debug <= Log::messageBufferLevel);
}

void FunctionTrace::enter() {
    exceptionsAtEntry = std::uncaught_exceptions();
    Log::Line(3) << "DEBUG: function entry [" << text << "]";
}

FunctionTrace::~FunctionTrace() {
    if (!active) return;
    try {
        const bool unwinding = std::uncaught_exceptions() > exceptionsAtEntry;
        Log::Line(3) << (unwinding ? "DEBUG: function exception [" : "DEBUG: function return [") << text << "]";
    } catch (...) {
        // A trace line is not worth a second exception during unwinding.
    }
}
