#include "run/StatusServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>

#include "common/ChildProcess.h"
#include "common/Lock.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/ProcessTitle.h"
#include "common/Progress.h"
#include "common/Reporter.h"
#include "common/ShmStatus.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "messages/CatalogText.h"

namespace {

volatile sig_atomic_t status_server_stop = 0;
volatile sig_atomic_t status_server_alarms = 0;

// A client gets this long to send its request and take the answer; an idle one cannot hold the
// server, which serves one connection at a time.
constexpr int CONNECTION_LIMIT_MS = 5000;

void on_status_server_term(int) { status_server_stop = 1; }

// Set by the run that started the server for nothing: the server goes, the run's record stays for
// the status query.
volatile sig_atomic_t status_server_keep_record = 0;
void on_status_server_leave(int) {
    status_server_keep_record = 1;
    status_server_stop = 1;
}

// The server ends by itself: a first alarm soon after the start, then one a minute, and the last
// of them stops it (STATUS_SERVER_LIFETIME_S after the start).
constexpr unsigned FIRST_ALARM_S = 3;
constexpr unsigned ALARM_PERIOD_S = 60;
constexpr int LAST_ALARM = 21;
static_assert(STATUS_SERVER_LIFETIME_S == FIRST_ALARM_S + LAST_ALARM * ALARM_PERIOD_S);

// Whether this process started the server (or found one running) for its run.
bool status_server_started = false;
// Whether this process forked the server, not found it.
bool status_server_forked = false;
// Whether the run changes the system, so that the server stays after it.
bool status_server_kept = false;

void on_status_server_alarm(int) {
    const int before = status_server_alarms;
    status_server_alarms = before + 1;
    if (before < LAST_ALARM)
        ::alarm(ALARM_PERIOD_S);
    else
        status_server_stop = 1;
}

[[noreturn]] void fail(const char* what) {
    const int err = errno;
    error e(4, 2, 2, 2);
    e << what << errno_text(err);
    throw e;
}

template <std::size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, ::strnlen(field, N));
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    // Without its handlers the server could neither stop on SIGTERM nor end when idle.
    if (::sigaction(signal, &sa, nullptr) != 0) fail("ERROR setting signal handler: ");
}

}  // namespace

void start_status_server() {
    Progress().setCookie(OptionValues::instance().statusCookie);
    if (int pid = Lock::holder(Lock::SLOT_STATUS_SERVER)) {
        Log::Line(2) << "Server for reporting status is already running: pid=" << pid;
        status_server_started = true;
        return;
    }
    // The server tells through this pipe when it serves (its end closes when it fails): the run's
    // end asks whether it still runs, which must not depend on how fast it got there.
    int ready[2];
    if (!open_pipe_cloexec(ready)) {
        const std::string reason = errno_text(errno);
        error e(4, 1, 1, 2);
        e << catalog_text("err_start_remote_monitor_server", reason);
        throw e;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        const std::string reason = errno_text(errno);
        ::close(ready[0]);
        ::close(ready[1]);
        Log::Line(2) << "Can't run server for reporting status: fork fails: " << reason;
        error e(4, 1, 1, 2);
        e << catalog_text("err_start_remote_monitor_server", reason);
        throw e;
    }
    if (pid > 0) {
        ::close(ready[1]);
        pollfd p{ready[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(STATUS_SERVER_READY_LIMIT_S);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0) break;
            const int n = ::poll(&p, 1, static_cast<int>(left));
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        ::close(ready[0]);
        // The first child ends once it has handed the server over to its own child.
        int status = 0;
        wait_for_process(pid, &status, 0);
        Log::Line(2) << "Server for reporting status run OK: pid=" << pid;
        status_server_started = true;
        status_server_forked = true;
        return;
    }
    ::close(ready[0]);
    try {
        run_status_server(ready[1]);
    } catch (error& e) {
        std::cerr << e.getText() << "\n";
    }
    ::_exit(1);
}

void run_status_server(int readyFd) {
    if (::daemon(0, 0) != 0) fail("ERROR detaching: ");
    // The run's log file is the run's: held open here for 21 minutes it would keep its file
    // system busy long after the run.
    Log::resetForTests();
    // It outlives the run: `ps` says what it is and when it goes, not the run's command line.
    set_process_title("velmo-installer status server: port " + std::to_string(STATUS_SERVER_PORT) + ", ends within " +
                          std::to_string(STATUS_SERVER_LIFETIME_S / 60) + " min",
                      STATUS_SERVER_NAME);
    Lock serving(Lock::SLOT_STATUS_SERVER, false);
    detach_from_cgroups();

    std::string cookie;
    {
        ShmStatus status;
        cookie = text(status.record().cookie);
    }
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) fail("ERROR opening socket: ");
    // A server started right after the last one ended must not wait for its old connections.
    int one = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(STATUS_SERVER_PORT);
    // Without a cookie nothing tells a reader apart: only local programs may ask. The cookie is
    // kept from here on: a later run that rewrites the record's cookie (or clears it) cannot open a
    // server bound to all addresses to readers without one.
    address.sin_addr.s_addr = htonl(cookie.empty() ? INADDR_LOOPBACK : INADDR_ANY);
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) fail("ERROR on binding: ");
    if (::listen(sock, 5) < 0) fail("ERROR listen on socket: ");
    if (readyFd >= 0) {
        write_raw(readyFd, "1");
        ::close(readyFd);
    }

    // Cleared before the handlers come: a stop that arrives at once must not be lost.
    status_server_stop = 0;
    status_server_alarms = 0;
    handle(SIGALRM, on_status_server_alarm);
    handle(SIGTERM, on_status_server_term);
    handle(STATUS_SERVER_LEAVE_SIGNAL, on_status_server_leave);
    handle(SIGINT, SIG_DFL);
    handle(SIGHUP, SIG_DFL);
    // A client that goes away mid-answer must not end the server.
    handle(SIGPIPE, SIG_IGN);
    ::alarm(FIRST_ALARM_S);

    while (!status_server_stop) {
        int client = ::accept(sock, nullptr, nullptr);
        if (client < 0) {
            if (errno == EINTR) continue;
            fail("ERROR on accept: ");
        }
        timeval limit{CONNECTION_LIMIT_MS / 1000, 0};
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        const std::string answer =
            answer_status_request(read_status_request(client, CONNECTION_LIMIT_MS), true, cookie);
        ssize_t written;
        do {
            written = ::write(client, answer.data(), answer.size());
        } while (written < 0 && errno == EINTR);
        ::close(client);
    }
    ::close(sock);
    if (!status_server_keep_record) {
        // The segment goes only when no installation can still publish into it.
        ShmStatus status;
        if (status.record().finished || Lock::holder(Lock::SLOT_INSTALLER) == 0) status.remove();
    }
    ::_exit(0);
}

int status_server_left_running() { return status_server_started ? Lock::holder(Lock::SLOT_STATUS_SERVER) : 0; }

void keep_status_server() { status_server_kept = true; }

int finish_status_server() {
    if (!status_server_started) return 0;
    if (status_server_kept) return status_server_left_running();
    // A server found running belongs to an earlier run, which may still be asked about.
    if (!status_server_forked) return 0;
    status_server_started = false;
    const int pid = Lock::holder(Lock::SLOT_STATUS_SERVER);
    if (pid <= 0 || ::kill(pid, STATUS_SERVER_LEAVE_SIGNAL) != 0) return 0;
    Log::Line(2) << "Server for reporting status stopped: the run changed nothing: pid=" << pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(STATUS_SERVER_STOP_LIMIT_S);
    while (Lock::holder(Lock::SLOT_STATUS_SERVER) == pid && std::chrono::steady_clock::now() < deadline)
        ::usleep(10 * 1000);
    return 0;
}

std::string read_status_request(int fd, int limitMs) {
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    char buffer[32];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::clog << "ERROR reading from socket: " << errno_text(errno) << "\n";
            break;
        }
        if (n == 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
        if (request.size() > STATUS_REQUEST_LIMIT) break;
    }
    return request;
}

std::string answer_status_request(const std::string& request, bool checkCookie, const std::string& serverCookie) {
    // Network input: the padded parse keeps a truncated multi-byte name from reading past the
    // text, and a document nested too deep is refused before it is parsed.
    TiXmlDocument doc;
    tinybind::parse_text(doc, request);
    if (doc.Error()) return "<error text=\"error parse request\" />";
    // A copy: the lock slot is not held while the installer lock is looked at.
    auto record = std::make_unique<StatusRecord>();
    {
        ShmStatus status;
        *record = status.record();
    }
    // A killed run is not at work: it is told as ended. The server stays, and so does the record,
    // for whoever asks later: nothing else will end it.
    if (run_is_gone(*record)) {
        settle_gone_run(*record);
        return answer_text(doc, *record, checkCookie, serverCookie);
    }
    return answer_for_record(doc, *record, checkCookie, serverCookie);
}

bool run_is_gone(const StatusRecord& record) {
    if (record.finished || record.stage_n == 0) return false;
    try {
        return Lock::holder(Lock::SLOT_INSTALLER) == 0;
    } catch (const error&) {
        // The lock cannot be looked at: the record is told as it stands.
        return false;
    }
}

void settle_gone_run(StatusRecord& record) {
    record.finished = 1;
    record.failed = FAILED_YES;
    bounded_copy(record.error_text, "it ended before it had finished (killed, or the machine went down).");
}

std::string answer_for_record(const TiXmlDocument& request, const StatusRecord& record, bool checkCookie,
                              const std::string& serverCookie) {
    std::string answer = answer_text(request, record, checkCookie, serverCookie);
    if (record.finished && answer.starts_with("<progress")) status_server_stop = 1;
    return answer;
}

std::string answer_text(const TiXmlDocument& request, const StatusRecord& record, bool checkCookie,
                        const std::string& serverCookie) {
    if (request.Error()) return "<error text=\"error parse request\" />";
    const std::string cookie = serverCookie.empty() ? text(record.cookie) : serverCookie;
    if (checkCookie && !cookie.empty()) {
        const TiXmlElement* root = request.RootElement();
        const std::string* given = root ? root->Attribute(std::string("cookie")) : nullptr;
        if (!given) return "<error text=\"not specified secure cookie in request\" />";
        if (*given != cookie) return "<error text=\"secure cookie don't match\" />";
    }
    TiXmlElement progress = progress_element(record);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    progress.Accept(&printer);
    return printer.Str();
}

TiXmlElement progress_element(const StatusRecord& record) {
    TiXmlElement progress("progress");
    if (record.finished) progress.SetAttribute("finished", "true");
    if (record.failed) {
        // A stop is not a success either: readers that know only "failed" still see no success.
        progress.SetAttribute("failed", "true");
        if (record.failed == FAILED_STOPPED) progress.SetAttribute("stopped", "true");
        TiXmlElement error("error");
        error.InsertEndChild(TiXmlText(xml_attribute_text(record_field_text(record.error_text))));
        progress.InsertEndChild(error);
    }
    TiXmlElement stage("stage");
    stage.SetAttribute("stage", std::to_string(record.stage));
    stage.SetAttribute("stage_n", std::to_string(record.stage_n));
    stage.SetAttribute("id", xml_attribute_text(record_field_text(record.stage_id)));
    stage.SetAttribute("title", xml_attribute_text(record_field_text(record.stage_title)));
    progress.InsertEndChild(stage);
    TiXmlElement step("step");
    step.SetAttribute("step", std::to_string(record.step));
    step.SetAttribute("step_n", std::to_string(record.step_n));
    step.SetAttribute("id", xml_attribute_text(record_field_text(record.step_id)));
    step.SetAttribute("title", xml_attribute_text(record_field_text(record.step_title)));
    progress.InsertEndChild(step);
    return progress;
}
