// The .md5sum file that self-upgrade keeps beside a cached executable: the checksum read is the
// file's first word (no blank inside, none around), and a file without one is refused.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "common/error.h"
#include "driver/SelfUpgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string text = fuzz_support::text_of(data, size);
    const std::string path = fuzz_support::scratch_dir() + "/installer.md5sum";
    fuzz_support::write_file(path, text);

    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::string::size_type start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    std::string::size_type end = start;
    while (end < text.size() && !blank(text[end])) ++end;
    const std::string firstWord = text.substr(start, end - start);

    std::string word;
    try {
        word = SelfUpgrade::read_md5sum_file(path);
    } catch (const error&) {
        if (!firstWord.empty()) fuzz_support::fail("a file with a word refused", firstWord, "");
        return 0;
    }
    if (word != firstWord) fuzz_support::fail("another word read", firstWord, word);
    return 0;
}
