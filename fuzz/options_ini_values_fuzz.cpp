// options.ini lies in the home directory and "--set-option" comes from the command line: any
// text is read or refused with an error, and every value the settings writer can write reads
// back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/utils.h"
#include "driver/Options.h"

namespace {

// Kept for the whole process: the exit handler still needs it after static destruction began.
const std::string& work_dir() {
    static const std::string* dir = [] {
        Log::consoleLevel = -1;
        Log::fileLevel = -1;
        Log::collectLevel = -1;
        char pattern[] = "/tmp/options-ini-fuzz.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) std::abort();
        auto* root = new std::string(made);
        std::atexit([] { std::filesystem::remove_all(work_dir()); });
        return root;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = work_dir() + "/options.ini";
    std::ofstream(path, std::ios::trunc | std::ios::binary) << text;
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
