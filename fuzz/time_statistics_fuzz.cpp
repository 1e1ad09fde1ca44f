// The action-time statistics file lies in the log directory and may be damaged or foreign: the new
// action is always added, to the reports read from it or, when it cannot be read, to a new file,
// the old one kept aside unchanged.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "common/tinybind.h"
#include "run/TimeReport.h"

namespace {

// Gives an empty string for a file that cannot be opened, not an error. Binary mode keeps every
// byte, so the result can be compared with the raw input.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts direct child elements of whatever name, passing over text and comments, so one appended
// action raises the count by exactly one.
int actions_in(const TiXmlElement* reports) {
    int count = 0;
    for (const TiXmlElement* e = reports->FirstChildElement(); e; e = e->NextSiblingElement()) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string dir = fuzz_support::scratch_dir() + "/statistics";
    // Starts from an empty directory, so a file set aside for an earlier input is not mistaken for
    // this one's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/qz_action_time.xml";
    const std::string input = fuzz_support::text_of(data, size);
    fuzz_support::write_file(file, input);

    // Stays -1 if the file does not load or its root is not "reports"; 0 is a readable file
    // without reports, which must be kept and extended.
    int before = -1;
    {
        TiXmlDocument old;
        try {
            tinybind::load_file(old, file);
            if (old.RootElement() && old.RootElement()->ValueStr() == "reports") before = actions_in(old.RootElement());
        } catch (const tinybind::err&) {
        }
    }

    TiXmlElement action("action");
    action.SetAttribute("timestamp", "20260101T000000");
    // The fixed timestamp makes the name of the set-aside file predictable below.
    TimeReport::appendAction(file, action, "20260101T000000");

    TiXmlDocument doc;
    try {
        tinybind::load_file(doc, file);
    } catch (const tinybind::err& e) {
        fuzz_support::fail("statistics file unreadable after the action was added", input, e.text);
    }
    const TiXmlElement* reports = doc.RootElement();
    if (!reports || reports->ValueStr() != "reports") fuzz_support::fail("no reports root", input, read_file(file));
    // LastChild may be a comment or text; ToElement then gives null, which counts as a failure,
    // since the action must come last.
    const TiXmlElement* last = reports->LastChild() ? reports->LastChild()->ToElement() : nullptr;
    if (!last || last->ValueStr() != "action" || !last->Attribute("timestamp"))
        fuzz_support::fail("the action is not the last report", input, read_file(file));
    const std::string aside = file + ".unreadable-20260101T000000";
    // With 2 reports before, 3 must be there now and nothing set aside; with -1, just the new
    // action, and the input unchanged under the other name.
    if (before < 0) {
        if (read_file(aside) != input) fuzz_support::fail("unreadable file not kept aside", input, read_file(aside));
        if (actions_in(reports) != 1) fuzz_support::fail("new file holds more than the action", input, read_file(file));
    } else if (actions_in(reports) != before + 1 || std::filesystem::exists(aside)) {
        fuzz_support::fail("reports of the readable file lost", input, read_file(file));
    }
    return 0;
}
