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
    const StatusRecord record = status.record();
    if (record.finished) stop_status_server();
    status.detach();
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
        out << "The last run of " << name << " failed: " << failure << "\n";
        if (record.stage != 0) {
            out << "It stopped at stage " << record.stage << "/" << record.stage_n << ": "
                << record_field_text(record.stage_title);
            const std::string step = record_field_text(record.step_title);
            if (record.step != 0 && !step.empty())
                out << ", step " << record.step << "/" << record.step_n << ": " << step;
            out << ".\n";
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
