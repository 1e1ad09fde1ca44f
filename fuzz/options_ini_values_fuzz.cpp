// options.ini lies in the home directory and "--set-option" comes from the command line: any
// text is read or refused with an error, and every value the settings writer can write reads
// back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "common/utils.h"
#include "driver/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string text = fuzz_support::text_of(data, size);
    const std::string path = fuzz_support::scratch_dir() + "/options.ini";
    fuzz_support::write_file(path, text);
    Options options;
    try {
        options.readComponentSettings(path);
    } catch (const error&) {
    }

    // The same bytes as one value, the way the settings writer writes it.
    Options back;
    back.setComponentOption("p", "value-1=" + escape_c_string(text));
    if (back.componentSettings["p"]["value-1"] != text) __builtin_trap();
    return 0;
}
