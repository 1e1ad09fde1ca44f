// The shared-memory status record may be written by any process that can reach the segment: any
// record gives a status text and a "progress" document that reads back as XML with the record's
// numbers, and no text of it is taken from beyond its field.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "common/ShmStatus.h"
#include "driver/Options.h"
#include "driver/StatusReporter.h"
#include "run/StatusServer.h"

namespace {

std::string attribute(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "(missing)";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    // A record of exactly its own size on the heap, so a read past a field's end that runs off
    // the record is caught.
    auto record = std::make_unique<StatusRecord>();
    std::memset(record.get(), 0, sizeof(StatusRecord));
    std::memcpy(record.get(), data, size < sizeof(StatusRecord) ? size : sizeof(StatusRecord));

    StatusReporter reporter(0, "Installation is in progress", nullptr);
    xmlOutput = false;
    std::ostringstream text;
    reporter.putRecord(text, *record);
    // A text field is shown up to its first NUL or its end, never longer.
    if (text.str().size() > sizeof(StatusRecord) + 4096) __builtin_trap();

    const TiXmlElement progress = progress_element(*record);
    TiXmlPrinter printer;
    progress.Accept(&printer);
    TiXmlDocument document;
    document.Parse(printer.CStr());
    if (document.Error()) fuzz_support::fail("the progress document does not read back", "", printer.Str());
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* stage = root ? root->FirstChildElement("stage") : nullptr;
    const TiXmlElement* step = root ? root->FirstChildElement("step") : nullptr;
    if (attribute(stage, "stage") != std::to_string(record->stage) ||
        attribute(stage, "stage_n") != std::to_string(record->stage_n) ||
        attribute(step, "step") != std::to_string(record->step) ||
        attribute(step, "step_n") != std::to_string(record->step_n))
        fuzz_support::fail("the numbers do not read back", "", printer.Str());
    if (attribute(stage, "id").size() > sizeof record->stage_id ||
        attribute(step, "id").size() > sizeof record->step_id)
        fuzz_support::fail("an id longer than its field", "", printer.Str());
    if ((root->Attribute("failed") != nullptr) != (record->failed != 0))
        fuzz_support::fail("the failure flag does not read back", "", printer.Str());
    return 0;
}
