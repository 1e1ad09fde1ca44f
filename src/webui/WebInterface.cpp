#include "webui/WebInterface.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Reporter.h"
#include "common/error.h"
#include "common/utils.h"
#include "driver/Options.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "webui/WebUiTransport.h"

int WebInterface::startupWaitMs = 10000;
int WebInterface::stopWaitMs = 10000;

namespace {

// In the child: the write end of the start-up report and the standard error it stands in for.
int reportFd = -1;
int savedStderr = -1;

// What the child wrote before it ended: the reason it could not listen, without blank lines.
std::string trimmed(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
        start = end + 1;
    }
    return out;
}

// A restart forks while the job or download threads run. The locks that the server takes (log,
// catalog, environment) are held across the fork in the process's lock order, so the child gets
// none of them held by a thread it does not have.
pid_t fork_holding_locks() {
    Log::lockForFork();
    Messages::lockForFork();
    lock_environment_for_fork();
    const pid_t child = ::fork();
    const bool inChild = child == 0;
    release_environment_after_fork(inChild);
    Messages::releaseAfterFork(inChild);
    Log::releaseAfterFork(inChild);
    return child;
}

}  // namespace

void WebInterface::childListening() {
    if (reportFd < 0) return;
    // A start that has stopped waiting is simply no longer told (EPIPE, SIGPIPE is ignored).
    const char ready = '\0';
    while (::write(reportFd, &ready, 1) < 0 && errno == EINTR) {
    }
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    ::close(reportFd);
    reportFd = savedStderr = -1;
    // Lines written while nobody read the report failed; the real standard error takes the next.
    std::cerr.clear();
    std::clearerr(stderr);
}

WebInterface::WebInterface(ServerEntry e) : entry(e ? std::move(e) : ServerEntry(&web_server_entry)) {
    secret = get_env("WEB_SECRET");
    serviceCopy = started_by_service_mode();
    // Package tools and scripts that this process runs never see the secret.
    unset_env("WEB_SECRET");
    unset_env(SERVICE_COPY);
    sessionId = get_env("QZ_WEB_UI_SESSION_ID");
    unset_env("QZ_WEB_UI_SESSION_ID");
    start();
    try {
        announce();
    } catch (...) {
        stop();
        throw;
    }
}

WebInterface::~WebInterface() { stop(); }

void WebInterface::start() {
    const Options& options = Options::instance();
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) throw error() << "can't fork";
    const pid_t parent = ::getpid();
    const pid_t child = fork_holding_locks();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        throw error() << "can't fork";
    }
    if (child == 0) {
        // The server must not outlive the installer, however that ends (SIGKILL too).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
        // An exit of the server (a port it cannot open) ends the child at once: the back end's
        // static objects are not the child's to tear down.
        std::atexit([] { ::_exit(1); });
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        // Until it listens its standard error is the start-up report, whose reader may have
        // stopped waiting: a report that finds no reader is dropped, it never ends the server.
        ::signal(SIGPIPE, SIG_IGN);
        ::close(report[0]);
        reportFd = report[1];
        savedStderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (savedStderr >= 0) ::dup2(reportFd, 2);
        // The child talks to the back end as a client only.
        WebUiTransport::releaseInChild();
        if (!secret.empty()) ::setenv("WEB_SECRET", secret.c_str(), 1);
        if (!sessionId.empty()) ::setenv("QZ_WEB_UI_SESSION_ID", sessionId.c_str(), 1);
        try {
            entry(PORT, options.sslCertFile, options.sslProtocols, options.sslCiphers);
        } catch (...) {
        }
        ::_exit(0);
    }
    ::close(report[1]);
    pid = child;
    Log::Line(2) << "DEBUG: web server PID: " << pid;
    // A child that has already ended still has its id until it is collected: the descriptor then
    // reports the end at once.
    endFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (endFd < 0) Log::Line(1) << "WARNING: the end of the web server cannot be watched: " << std::strerror(errno);
    // The child reports a zero byte once it listens; anything else it writes is why it cannot.
    std::string text;
    bool listening = false;
    bool closed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startupWaitMs);
    while (!listening && !closed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd watched{report[0], POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char piece[512];
        const ssize_t n = ::read(report[0], piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closed = true;
            break;
        }
        const std::string got(piece, static_cast<std::size_t>(n));
        const std::size_t marker = got.find('\0');
        text += got.substr(0, marker);
        listening = marker != std::string::npos;
    }
    ::close(report[0]);
    if (listening) return;
    int status = 0;
    const bool ended = ::waitpid(pid, &status, WNOHANG) == pid;
    // A child still starting after the wait is taken to serve, as long as it said nothing.
    if (ended || closed) {
        // Reaped already, or ended here: the id must not reach another process later.
        if (ended) {
            pid = 0;
            closeEndFd();
        }
        stop();
        error e(4, 2, 1, 2);
        e << "Can't start build-in web-server";
        const std::string reason = trimmed(text);
        if (!reason.empty()) e << ": " << reason;
        throw e;
    }
}

std::string WebInterface::url() {
    const std::string scheme = Options::instance().sslCertFile.empty() ? "http://" : "https://";
    return scheme + get_host_name() + ":" + std::to_string(PORT) + "/";
}

void WebInterface::announce() {
    const Options& options = Options::instance();
    const std::string address = url();
    if (options.openBrowser && !get_env("DISPLAY").empty())
        check_exit_status("xdg-open " + shell_quote(address), false, true);
    if (xmlOutput) {
        Reporter(Reporter::CODE_OK, "", "").put(std::cout);
        std::cout.flush();
    } else {
        Log::Line(0) << catalog_text("goto_webinterface_url", address);
    }
    Log::consoleLevel = -1;
}

void WebInterface::closeEndFd() {
    if (endFd >= 0) ::close(endFd);
    endFd = -1;
}

std::string WebInterface::collect() {
    if (pid <= 0) return std::string();
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == 0) return std::string();
    std::string how = "ended";
    if (r == pid && WIFSIGNALED(status))
        how = "killed by signal " + std::to_string(WTERMSIG(status));
    else if (r == pid && WIFEXITED(status))
        how = "exit status " + std::to_string(WEXITSTATUS(status));
    Log::Line(2) << "DEBUG: web server PID=" << pid << " ended: " << how;
    pid = 0;
    closeEndFd();
    return how;
}

void WebInterface::secretUsed() {
    if (secret.empty()) return;
    OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
    Log::Line(2) << "DEBUG: web interface: the one-time secret was used";
}

std::vector<std::pair<std::string, std::string>> WebInterface::restartEnvironment() const {
    std::vector<std::pair<std::string, std::string>> environment;
    if (!secret.empty())
        environment.emplace_back("WEB_SECRET", secret);
    else if (serviceCopy)
        environment.emplace_back(SERVICE_COPY, "1");
    if (!sessionId.empty()) environment.emplace_back("QZ_WEB_UI_SESSION_ID", sessionId);
    return environment;
}

bool WebInterface::stop() {
    closeEndFd();
    if (pid <= 0) return true;
    ::kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited <= stopWaitMs; waited += 20) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) {
            ended = true;
            break;
        }
        ::usleep(20 * 1000);
    }
    if (!ended) {
        Log::Line(1) << "WARNING: web server PID=" << pid << " did not end on SIGTERM; killed";
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    Log::Line(2) << "DEBUG: web server PID=" << pid << " was stopped.";
    // The id is reaped: forgetting it keeps a second stop off another process.
    pid = 0;
    return true;
}
