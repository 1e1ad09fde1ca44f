// Debug trace of one resolver operation: an entry line when the scope opens, and a return or
// exception line when it closes. The text is put together only when debug lines are kept.
#pragma once

#include <sstream>
#include <string>

#include "common/Log.h"

class FunctionTrace {
public:
    // The parts are streamed one after the other into the text.
    template <class... Parts>
    explicit FunctionTrace(const Parts&... parts) : active(Log::writes(3)) {
        if (!active) return;
        std::ostringstream os;
        (os << ... << parts);
        text = os.str();
        enter();
    }
    // Logs only; never throws. Inline, as the traces of every resolver step mostly log nothing.
    ~FunctionTrace() {
        if (active) leave();
    }
    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;

private:
    void enter();
    void leave() noexcept;

    bool active;
    int exceptionsAtEntry = 0;
    std::string text;
};
