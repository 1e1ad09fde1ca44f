// The status server: a daemon that answers one XML request per TCP connection on port 10108
// with the progress that the running installation publishes in the shared-memory status record.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>

class TiXmlDocument;
class TiXmlElement;
struct StatusRecord;

constexpr int STATUS_SERVER_PORT = 10108;
// How long the server stays at most, from its start: it ends by itself then, or sooner once it
// has answered that the run finished, or on SIGTERM.
constexpr unsigned STATUS_SERVER_LIFETIME_S = 1263;
// What `ps` shows for the server: its name; its command line tells the port and the lifetime.
constexpr const char* STATUS_SERVER_NAME = "velmo-status";

// Publishes the options' status cookie and forks the server unless one already runs.
void start_status_server();
// How long start_status_server waits at most for the server to serve.
constexpr int STATUS_SERVER_READY_LIMIT_S = 30;
// The server process: detaches, serves until stopped and ends the process. Once it serves it
// writes a byte to readyFd (when not -1) and closes it.
[[noreturn]] void run_status_server(int readyFd = -1);
// The server's process id when this process started it (or found it running) and it still runs;
// else 0.
int status_server_left_running();
// The run has reached the point where it changes the system: the server stays after it to tell
// how the run went.
void keep_status_server();
// At the end of a run. A server that this run started but never needed (the run changed nothing)
// is stopped, and gone when this returns. The process id of a server that stays for this run; else 0.
int finish_status_server();
// Stops the server and leaves the status record to the status query.
constexpr int STATUS_SERVER_LEAVE_SIGNAL = SIGUSR1;
// How long finish_status_server waits at most for a stopped server to go.
constexpr int STATUS_SERVER_STOP_LIMIT_S = 30;

// A request is one small XML element; a client may not make the server hold more than this.
constexpr std::size_t STATUS_REQUEST_LIMIT = 64 * 1024;

// Reads one request to its end of stream, until the time limit (milliseconds) runs out, or until
// it exceeds STATUS_REQUEST_LIMIT, which leaves a text that does not parse.
std::string read_status_request(int fd, int limitMs);
// The answer to one request; with checkCookie the request must give the cookie: the server's own
// (the one it was started with) when it has one, else the record's when that has one.
std::string answer_status_request(const std::string& request, bool checkCookie, const std::string& serverCookie = "");
// The same for a parsed request and a record that has been read already; the answer that a run
// finished ends the server after it.
std::string answer_for_record(const TiXmlDocument& request, const StatusRecord& record, bool checkCookie,
                              const std::string& serverCookie = "");
// The answer alone, ending nothing.
std::string answer_text(const TiXmlDocument& request, const StatusRecord& record, bool checkCookie,
                        const std::string& serverCookie = "");

// A record left by a run whose process is gone (killed, or the machine went down): it was written
// (stage_n not 0) but not finished, and no process holds the installer lock. Look at the lock after
// the record was read: a run that took the lock since is the record's writer, at work.
bool run_is_gone(const StatusRecord& record);
// Tells such a record as a run that failed where it stopped.
void settle_gone_run(StatusRecord& record);

// The "progress" element of a status record, as the status server answers it.
TiXmlElement progress_element(const StatusRecord& record);

// A text field of a status record; another process may have left it unterminated.
template <std::size_t N>
std::string record_field_text(const char (&field)[N]) {
    return std::string(field, ::strnlen(field, N));
}
