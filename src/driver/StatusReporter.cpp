#include "driver/StatusReporter.h"

#include <signal.h>
#include <string.h>
#include <tinyxml.h>

#include "common/Lock.h"
#include "common/Log.h"
#include "common/ShmStatus.h"
#include "driver/Options.h"

namespace {

// A text field of the record; another process may have left it unterminated.
template <std::size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, ::strnlen(field, N));
}

}  // namespace

TiXmlElement progress_element(const StatusRecord& record) {
    TiXmlElement progress("progress");
    if (record.finished) progress.SetAttribute("finished", "true");
    if (record.failed) {
        progress.SetAttribute("failed", "true");
        TiXmlElement error("error");
        error.InsertEndChild(TiXmlText(xml_attribute_text(field_text(record.error_text))));
        progress.InsertEndChild(error);
    }
    TiXmlElement stage("stage");
    stage.SetAttribute("stage", std::to_string(record.stage));
    stage.SetAttribute("stage_n", std::to_string(record.stage_n));
    stage.SetAttribute("id", xml_attribute_text(field_text(record.stage_id)));
    stage.SetAttribute("title", xml_attribute_text(field_text(record.stage_title)));
    progress.InsertEndChild(stage);
    TiXmlElement step("step");
    step.SetAttribute("step", std::to_string(record.step));
    step.SetAttribute("step_n", std::to_string(record.step_n));
    step.SetAttribute("id", xml_attribute_text(field_text(record.step_id)));
    step.SetAttribute("title", xml_attribute_text(field_text(record.step_title)));
    progress.InsertEndChild(step);
    return progress;
}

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
        if (record.failed) {
            out << "Setwright failed: " << field_text(record.error_text) << "\n";
        } else {
            out << "Setwright finished. \n";
        }
        out << "\n";
    }
    if (record.stage != 0) {
        out << "Overall progress: " << record.stage << "/" << record.stage_n << ": - " << field_text(record.stage_title)
            << "\n"
            << "Current step: " << record.step << "/" << record.step_n << ": - " << field_text(record.step_title)
            << "\n";
    }
    return out << std::flush;
}
