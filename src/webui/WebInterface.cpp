#include "webui/WebInterface.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>

#include "common/ChildProcess.h"
#include "common/EnvironmentSnapshot.h"
#include "common/Log.h"
#include "common/Reporter.h"
#include "common/SecretArguments.h"
#include "common/UniqueFd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "driver/Options.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "webui/server/OneTimeLogin.h"
#include "webui/server/Session.h"
#include "webui/server/WebServer.h"

int WebInterface::startupWaitMs = 10000;
int WebInterface::stopWaitMs = 10000;

namespace {

// The argument that runs this program as the web-server child; the number of the descriptor that
// carries the child's inputs follows it.
constexpr char CHILD_MODE[] = "--web-server-child";

// In the child: the real standard error, kept aside while standard error is the start-up report.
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

// The child's inputs: NUL-ended texts in this order, in a descriptor of their own. Neither the
// command line nor the environment, which other processes can read, carries the secret.
enum Field {
    PORT_FIELD,
    CERTIFICATE,
    PROTOCOLS,
    CIPHERS,
    SECRET,
    SESSION,
    LOCALE,
    LOG_NAME,
    LOG_FD,
    LOG_FILE_LEVEL,
    LOG_CONSOLE_LEVEL,
    STDERR_FD,
    MODE,
    XML_OUTPUT,
    SESSIONS_FD,
    FIELDS
};

// The mode the child serves in, handed over as such: a restarted child whose secret was used is
// still service mode's.
constexpr char SERVICE_MODE[] = "service";
constexpr char PLAIN_MODE[] = "plain";

int number_or(const std::string& text, int fallback) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        return used == text.size() ? n : fallback;
    } catch (...) {
        return fallback;
    }
}

// In the child: the inputs, or an empty list when the descriptor holds none.
std::vector<std::string> read_handover(int fd) {
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) return {};
    std::string text;
    char piece[4096];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(piece, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(text.substr(start, end - start));
    OPENSSL_cleanse(text.data(), text.size());
    if (start != text.size() || fields.size() != FIELDS) return {};
    return fields;
}

// A descriptor for the child, above standard input, output and error, which the child's start
// rearranges; -1 when there is none.
int above_stdio(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

// The inputs, in a file in memory that the child reads from its start.
UniqueFd write_handover(const std::string& text) {
    UniqueFd fd(above_stdio(::memfd_create("web-server-inputs", MFD_CLOEXEC)));
    if (fd.get() >= 0 && !fileops::write_all(fd.get(), text.data(), text.size())) fd.reset();
    return fd;
}

}  // namespace

bool WebInterface::isChild(int argc, char** argv) { return argc == 3 && std::strcmp(argv[1], CHILD_MODE) == 0; }

void WebInterface::runChild(int argc, char** argv, const ServerEntry& entry) {
    // Ctrl-C and a hang-up reach the whole process group from the terminal: they are the back
    // end's, which answers the browser while it stops and ends this server itself.
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_IGN);
    // Until it listens its standard error is the start-up report, whose reader may have stopped
    // waiting: a report that finds no reader is dropped, it never ends the server.
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<std::string> in;
    if (isChild(argc, argv)) in = read_handover(number_or(argv[2], -1));
    if (in.empty()) {
        std::fputs("the web server was started without its inputs\n", stderr);
        ::_exit(1);
    }
    savedStderr = number_or(in[STDERR_FD], -1);
    if (savedStderr >= 0) ::fcntl(savedStderr, F_SETFD, FD_CLOEXEC);
    // The back end's log file, shared: one offset for the lines of both processes.
    {
        std::lock_guard<std::recursive_mutex> guard(Log::mutex);
        Log::fileDescriptor = number_or(in[LOG_FD], -1);
        if (Log::fileDescriptor >= 0) ::fcntl(Log::fileDescriptor, F_SETFD, FD_CLOEXEC);
        Log::fileOpened = true;
        Log::fileName = in[LOG_NAME];
        Log::fileLevel = number_or(in[LOG_FILE_LEVEL], Log::fileLevel);
        Log::consoleLevel = number_or(in[LOG_CONSOLE_LEVEL], Log::consoleLevel);
        // What this process would collect for the run's report mail is never sent.
        Log::collectLevel = -1;
    }
    if (!in[LOCALE].empty()) Messages::setLocale(in[LOCALE]);
    // The secret goes straight to the server, never into the environment, which the programs the
    // server starts would inherit.
    web_secret = in[SECRET];
    OPENSSL_cleanse(in[SECRET].data(), in[SECRET].size());
    if (!in[SESSION].empty()) set_env("QZ_WEB_UI_SESSION_ID", in[SESSION]);
    set_one_time_login_service_mode(in[MODE] == SERVICE_MODE);
    set_one_time_login_xml_output(in[XML_OUTPUT] == "1");
    // The programs that the server starts never get it.
    const int sessions = number_or(in[SESSIONS_FD], -1);
    if (sessions >= 0) {
        ::fcntl(sessions, F_SETFD, FD_CLOEXEC);
        session_table().keepIn(sessions);
    }
    try {
        entry(number_or(in[PORT_FIELD], PORT), in[CERTIFICATE], in[PROTOCOLS], in[CIPHERS]);
    } catch (...) {
        ::_exit(1);
    }
    ::_exit(0);
}

void WebInterface::childListening() {
    if (savedStderr < 0) return;
    // Standard error is the real one again before the start is told: whoever the start lets go on
    // then finds it so. Without a spare descriptor the start is told first, as it must be told.
    const int report = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    const char ready = '\0';
    // A start that has stopped waiting is simply no longer told (EPIPE; SIGPIPE is ignored).
    const auto tell = [&](int fd) {
        while (::write(fd, &ready, 1) < 0 && errno == EINTR) {
        }
    };
    if (report < 0) tell(2);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    savedStderr = -1;
    // Lines written while nobody read the report failed; the real standard error takes the next.
    std::cerr.clear();
    std::clearerr(stderr);
    if (report >= 0) {
        tell(report);
        ::close(report);
    }
}

WebInterface::WebInterface() {
    serviceCopy = started_by_service_mode();
    // Service mode hands the secret through a descriptor; a program that starts web mode itself may
    // still hand it in WEB_SECRET.
    secret = take_handed_secret();
    if (secret.empty()) secret = get_env("WEB_SECRET");
    // Package tools and scripts that this process runs never see the secret.
    unset_env("WEB_SECRET");
    unset_env(SERVICE_COPY);
    sessionId = get_env("QZ_WEB_UI_SESSION_ID");
    unset_env("QZ_WEB_UI_SESSION_ID");
    sessionStore.reset(above_stdio(::memfd_create("web-server-sessions", MFD_CLOEXEC)));
    // Reachable only through this process's descriptors, and then only by root.
    if (sessionStore.get() >= 0 && ::fchmod(sessionStore.get(), 0600) != 0) sessionStore.reset();
    // Without it the server serves as well; only a restarted one asks the owner to log in again.
    if (sessionStore.get() < 0)
        Log::Line(1) << "WARNING: the web server's sessions cannot outlive it: " << std::strerror(errno);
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
    UniqueFd reportRead(report[0]);
    UniqueFd reportWrite(above_stdio(report[1]));
    // The descriptors that the child keeps across its exec; this process closes its copies.
    int kept = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (kept < 0) kept = above_stdio(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    UniqueFd stderrCopy(kept);
    UniqueFd logCopy;
    const std::string locale = Messages().getLocale();
    std::string inputs;
    {
        std::lock_guard<std::recursive_mutex> guard(Log::mutex);
        if (Log::fileDescriptor >= 0) logCopy.reset(::fcntl(Log::fileDescriptor, F_DUPFD_CLOEXEC, 3));
        const std::string fields[FIELDS] = {std::to_string(PORT),
                                            options.sslCertFile,
                                            options.sslProtocols,
                                            options.sslCiphers,
                                            secret,
                                            sessionId,
                                            locale,
                                            Log::fileName,
                                            std::to_string(logCopy.get()),
                                            std::to_string(Log::fileLevel),
                                            std::to_string(Log::consoleLevel.load()),
                                            std::to_string(stderrCopy.get()),
                                            serviceCopy ? SERVICE_MODE : PLAIN_MODE,
                                            xmlOutput ? "1" : "0",
                                            std::to_string(sessionStore.get())};
        for (const std::string& field : fields) inputs.append(field).push_back('\0');
    }
    const UniqueFd handover = write_handover(inputs);
    OPENSSL_cleanse(inputs.data(), inputs.size());
    if (reportWrite.get() < 0 || stderrCopy.get() < 0 || handover.get() < 0) throw error() << "can't fork";
    // Everything the child needs is made here: between the fork and the exec it only moves
    // descriptors, so no lock of this process or of a library can be held there.
    std::string name = program_invocation_name ? program_invocation_name : "setwright";
    std::string mode = CHILD_MODE;
    std::string number = std::to_string(handover.get());
    char* const argv[] = {name.data(), mode.data(), number.data(), nullptr};
    std::vector<std::string> environment = environment_snapshot();
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) throw error() << "can't fork";
    if (child == 0) {
        // The server must not outlive the installer, however that ends (SIGKILL too).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
        // A terminal's Ctrl-C reaches the installer alone: the server answers the browser while
        // the installer stops, and ends with it.
        ::setpgid(0, 0);
        ::fcntl(handover.get(), F_SETFD, 0);
        ::fcntl(stderrCopy.get(), F_SETFD, 0);
        if (logCopy.get() >= 0) ::fcntl(logCopy.get(), F_SETFD, 0);
        if (sessionStore.get() >= 0) ::fcntl(sessionStore.get(), F_SETFD, 0);
        ::dup2(reportWrite.get(), 2);
        ::execve("/proc/self/exe", argv, envp.data());
        static const char failed[] = "the installer's program cannot be run again\n";
        if (::write(2, failed, sizeof failed - 1) < 0) {
        }
        ::_exit(127);
    }
    reportWrite.reset();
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
        pollfd watched{reportRead.get(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char piece[512];
        const ssize_t n = ::read(reportRead.get(), piece, sizeof piece);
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
    reportRead.reset();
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
    // The secret through a descriptor that the new image inherits, never in its environment.
    const int handed = secret.empty() ? -1 : hand_over_secret(secret);
    if (handed >= 0)
        environment.emplace_back(HANDED_SECRET, std::to_string(handed));
    else if (serviceCopy)
        environment.emplace_back(SERVICE_COPY, "1");
    if (!sessionId.empty()) environment.emplace_back("QZ_WEB_UI_SESSION_ID", sessionId);
    return environment;
}

void WebInterface::stop() {
    closeEndFd();
    if (pid <= 0) return;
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
}
