// Debug trace of one resolver operation: an entry line when the scope opens, and a return or
// exception line when it closes. The text is put together only when debug lines are kept.
#pragma once

#include <sstream>
#include <string>

class FunctionTrace {
public:
    // The parts are streamed one after the other into the text.
    template <class... Parts>
    explicit FunctionTrace(const Parts&... parts) : active(debugKept()) {
        if (!active) return;
        std::ostringstream os;
        (os << ... << parts);
        text = os.str();
        enter();
    }
    // Logs only; never throws.
    ~FunctionTrace();
    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;

private:
    static bool debugKept();
    void enter();

    bool active;
    int exceptionsAtEntry = 0;
    std::string text;
};
