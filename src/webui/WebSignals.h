// The termination signals of web mode (SIGINT, SIGHUP, SIGTERM), for as long as the object lives.
// One per process: the handlers, the count and the wake-up pipe are the process's. Each signal is
// counted, recorded as the run's interruption request for a running job, and wakes the
// request loop's waits through a descriptor. SIGPIPE from a client that went away is harmless.
#pragma once

#include <functional>

class WebSignals {
public:
    WebSignals();
    ~WebSignals();
    WebSignals(const WebSignals&) = delete;
    WebSignals& operator=(const WebSignals&) = delete;

    // Termination signals received since construction, and the number of the last one.
    int count() const;
    int lastSignal() const;
    // Readable after a signal; -1 when no pipe could be made.
    int wakeFd() const;
    // For the transport's wait: raises WebStopRules::StopRequested once a signal came, else runs
    // the run state's interruption check (a web cancel).
    std::function<void()> interruptionCheck() const;
    // Waits up to the time for a further signal; true when one came (the wake bytes are taken).
    bool waitForSignal(int milliseconds) const;
    // From now on a signal lowers the console threshold to 0 in the handler itself: what other
    // threads log about the stop from that moment on reaches the terminal.
    void openConsoleOnSignal();
};
