// What a user types at a wizard prompt: an empty answer is the default letter, an answer that
// begins with anything but a letter is a number (one out of range of int counts as -1), and a
// letter alone is that letter in upper case; a longer word is the action word.
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "textui/TextDialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string line = fuzz_support::text_of(data, size);
    const TextDialog::Action action = TextDialog::parseAction(line, 'F');
    if (line.empty()) {
        if (action.isNumber || action.letter != 'F') fuzz_support::fail("empty answer", "F", line);
    } else if (!std::isalpha(static_cast<unsigned char>(line[0]))) {
        if (!action.isNumber) fuzz_support::fail("number not read as one", "", line);
    } else if (action.isNumber) {
        fuzz_support::fail("letter read as a number", "", line);
    } else if (line.size() == 1) {
        if (action.letter != std::toupper(static_cast<unsigned char>(line[0])))
            fuzz_support::fail("letter", line, std::string(1, action.letter));
    } else if (action.letter != ACTION_WORD) {
        fuzz_support::fail("word", "", line);
    }
    return 0;
}
