// The status server: a daemon that answers one XML request per TCP connection on port 10108
// with the progress that the running installation publishes in the shared-memory status record.
#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;
struct StatusRecord;

constexpr int STATUS_SERVER_PORT = 10108;

// Publishes the options' status cookie and forks the server unless one already runs.
void start_status_server();
// The server process: detaches, serves until stopped and ends the process.
[[noreturn]] void run_status_server();

// A request is one small XML element; a client may not make the server hold more than this.
constexpr std::size_t STATUS_REQUEST_LIMIT = 64 * 1024;

// Reads one request to its end of stream, until the time limit (milliseconds) runs out, or until
// it exceeds STATUS_REQUEST_LIMIT, which leaves a text that does not parse.
std::string read_status_request(int fd, int limitMs);
// The answer to one request; with checkCookie the request must give the cookie: the server's own
// (the one it was started with) when it has one, else the record's when that has one.
std::string answer_status_request(const std::string& request, bool checkCookie, const std::string& serverCookie = "");
// The same for a parsed request and a record that has been read already.
std::string answer_for_record(const TiXmlDocument& request, const StatusRecord& record, bool checkCookie,
                              const std::string& serverCookie = "");
