#include "packages/FunctionTrace.h"

#include <exception>

#include "common/Log.h"

void FunctionTrace::enter() {
    exceptionsAtEntry = std::uncaught_exceptions();
    Log::Line(3) << "DEBUG: function entry [" << text << "]";
}

void FunctionTrace::leave() noexcept {
    try {
        const bool unwinding = std::uncaught_exceptions() > exceptionsAtEntry;
        Log::Line(3) << (unwinding ? "DEBUG: function exception [" : "DEBUG: function return [") << text << "]";
    } catch (...) {
        // A trace line is not worth a second exception during unwinding.
    }
}
