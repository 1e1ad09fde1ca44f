// Output of commands read line by line (the version an installer executable reports, package
// and key lists): each line of the output is one trimmed entry, or pieces of 4095 bytes when
// longer, and the first line taken as a version is read or refused with an error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/ChildProcess.h"
#include "common/Version.h"
#include "common/error.h"
#include "common/utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    if (size == 0) return 0;
    std::string text = fuzz_support::text_of(data, size);
    std::FILE* output = ::fmemopen(text.data(), text.size(), "r");
    if (output == nullptr) return 0;
    const std::vector<std::string> lines = read_output_lines(output);
    std::fclose(output);

    // What a read buffer of 4096 bytes makes of the text: pieces of up to 4095 bytes that end at
    // a line end, each cut at its first NUL and trimmed.
    std::vector<std::string> expected;
    for (std::string::size_type start = 0; start < text.size();) {
        std::string::size_type end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - start > 4095) end = start + 4095;
        expected.push_back(trim_copy(std::string(text.substr(start, end - start).c_str())));
        start = end;
    }
    if (lines != expected)
        fuzz_support::fail("other lines", std::to_string(expected.size()), std::to_string(lines.size()));

    if (lines.empty() || lines.front().empty()) return 0;
    try {
        const Version reported(lines.front());
        const Version own("1.0.0");
        if ((reported > own) && (reported < own)) __builtin_trap();
    } catch (const error&) {
    }
    return 0;
}
