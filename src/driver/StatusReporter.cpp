#include "driver/StatusReporter.h"

#include <signal.h>
#include <string.h>
#include <tinyxml.h>

#include "common/Lock.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/ShmStatus.h"
#include "messages/CatalogText.h"
#include "run/StatusServer.h"

void stop_status_server() {
    int pid = Lock::holder(Lock::SLOT_STATUS_SERVER);
    if (pid > 0) ::kill(pid, SIGTERM);
}

std::ostream& StatusReporter::put(std::ostream& out) const {
    ShmStatus status;
    // A copy, so that the record's lock slot is not held while the stream is written.
    StatusRecord record = status.record();
    status.detach();
    // A record that was never written (stage_n 0) tells of no run. A run that takes the lock after
    // the first look is the record's writer: it is running.
    if (noInstallerRunning && run_is_gone(record)) settle_gone_run(record);
    if (record.finished) stop_status_server();
    return putRecord(out, record);
}

std::ostream& StatusReporter::putRecord(std::ostream& out, const StatusRecord& record) const {
    if (xmlOutput) {
        TiXmlElement progress = progress_element(record);
        return printXml(out, &progress);
    }
    Reporter::put(out);
    out << "\n";
    if (record.finished) {
        // A run that ended has no current step: its outcome is told, and where a failed one stopped.
        const std::string name = catalog_text("Setwright");
        if (!record.failed) return out << "The last run of " << name << " finished successfully.\n" << std::flush;
        std::string failure = record_field_text(record.error_text);
        while (!failure.empty() && failure.back() == '\n') failure.pop_back();
        // A stop that was asked for ended the run: its own words say so, and what it left.
        out << "The last run of " << name << (record.failed == FAILED_STOPPED ? " ended: " : " failed: ") << failure
            << "\n";
        if (record.stage != 0) {
            // The step says where the run was; the stage's title would name the stage's first task
            // (stage 4 is titled by the package step, and also holds the post actions and patches).
            const std::string step = record_field_text(record.step_title);
            out << "It stopped at stage " << record.stage << "/" << record.stage_n;
            const std::string where = record.step != 0 && !step.empty() ? step : record_field_text(record.stage_title);
            if (record.step != 0 && !step.empty()) out << ", step " << record.step << "/" << record.step_n;
            // A title that is a sentence of its own keeps its one full stop.
            out << ": " << where << (where.empty() || where.back() != '.' ? ".\n" : "\n");
        }
        return out << std::flush;
    }
    if (record.stage != 0) {
        out << "Overall progress: " << record.stage << "/" << record.stage_n << ": - "
            << record_field_text(record.stage_title) << "\n"
            << "Current step: " << record.step << "/" << record.step_n << ": - " << record_field_text(record.step_title)
            << "\n";
    }
    return out << std::flush;
}
