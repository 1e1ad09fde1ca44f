// The status of the status query and of a busy service mode: the status line or document,
// followed by the progress that the running installation publishes in the shared-memory status
// record.
#pragma once

#include <ostream>
#include <string>

#include "common/Reporter.h"

struct StatusRecord;
class TiXmlElement;

class StatusReporter : public Reporter {
public:
    StatusReporter(int code, const std::string& message, const char* errorClass)
        : Reporter(code, message, errorClass) {}

    std::ostream& put(std::ostream& out) const override;

    // Set when no installer held the lock as the query began: an unfinished record is then that of
    // a run that ended without recording its end (killed, or the machine went down), unless a run
    // has taken the lock by the time the record is read.
    bool noInstallerRunning = false;

    // The writing part of put, for a record that has been read already.
    std::ostream& putRecord(std::ostream& out, const StatusRecord& record) const;
};

// Sends SIGTERM to the status server when one holds its lock slot; otherwise does nothing.
void stop_status_server();
