#include "webui/WebSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

#include "common/Log.h"
#include "common/RunState.h"
#include "webui/WebStopRules.h"

namespace {

// The signals that came before web mode began are not its own: the run state's count is the
// process's.
std::atomic<int> signalsBefore{0};
std::atomic<bool> consoleOnSignal{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handler stores into these");
int wakePipe[2] = {-1, -1};

void on_termination_signal(int number) {
    const int saved = errno;
    // First, so that a thread that sees the request logs to an open console.
    if (consoleOnSignal.load()) Log::consoleLevel.store(0);
    // Counts the signal too, also one that the run state ignores (a second one).
    request_interruption(number);
    // Wakes the request loop's wait wherever the signal was delivered.
    const char byte = 1;
    if (wakePipe[1] >= 0 && ::write(wakePipe[1], &byte, 1) < 0) {
    }
    errno = saved;
}

// A client that goes away fails the write instead of ending the process. A handler, unlike
// ignoring, goes back to the default in the programs that the run starts.
void on_broken_pipe(int) {}

const int HANDLED[] = {SIGINT, SIGHUP, SIGTERM, SIGPIPE};
struct sigaction saved[4]{};

void install(int number, void (*handler)(int), int flags, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(number, &action, &previous);
}

}  // namespace

WebSignals::WebSignals() {
    signalsBefore.store(termination_signal_count());
    consoleOnSignal.store(false);
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    install(SIGINT, on_termination_signal, 0, saved[0]);
    install(SIGHUP, on_termination_signal, 0, saved[1]);
    install(SIGTERM, on_termination_signal, 0, saved[2]);
    install(SIGPIPE, on_broken_pipe, SA_RESTART, saved[3]);
}

WebSignals::~WebSignals() {
    for (int i = 0; i < 4; ++i) ::sigaction(HANDLED[i], &saved[i], nullptr);
    const int read = wakePipe[0], write = wakePipe[1];
    wakePipe[0] = wakePipe[1] = -1;
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
}

int WebSignals::count() const { return termination_signal_count() - signalsBefore.load(); }

int WebSignals::lastSignal() const { return count() > 0 ? last_termination_signal() : 0; }

int WebSignals::wakeFd() const { return wakePipe[0]; }

std::function<void()> WebSignals::interruptionCheck() const {
    return [] {
        // With a termination signal the run state's request stays for a running job to take.
        if (termination_signal_count() != signalsBefore.load()) throw WebStopRules::StopRequested();
        check_interruption();
    };
}

void WebSignals::openConsoleOnSignal() { consoleOnSignal.store(true); }

bool WebSignals::waitForSignal(int milliseconds) const {
    const int before = termination_signal_count();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
        if (wakePipe[0] >= 0) {
            pollfd watched{wakePipe[0], POLLIN, 0};
            if (::poll(&watched, 1, wait) > 0) {
                char drained[64];
                while (::read(wakePipe[0], drained, sizeof drained) > 0) {
                }
            }
        } else {
            ::poll(nullptr, 0, wait);
        }
        // A wake-up may be an earlier signal's: one that was counted before the wait began but
        // wrote its byte after, or one that nobody took. Only a new count ends the wait early.
        if (termination_signal_count() != before) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}
