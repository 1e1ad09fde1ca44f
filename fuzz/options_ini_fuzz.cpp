// options.ini keeps component settings from earlier runs under "[product]" headers: whatever a
// file is read into, written out again as headers and quoted settings, reads back the same; and
// the log of the reading is the same whatever values the secret settings hold.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "driver/Options.h"
#include "driver/RcLine.h"

namespace {

using Settings = std::map<std::string, std::map<std::string, std::string>>;

struct Reading {
    Settings settings;
    std::string log;
    bool failed = false;
    std::string failure;
};

Reading read(const std::string& text) {
    const std::string path = fuzz_support::scratch_dir() + "/options.ini";
    fuzz_support::write_file(path, text);
    Reading result;
    Options options;
    // Only what the reading itself logs.
    fuzz_support::logged_and_cleared();
    try {
        options.readComponentSettings(path);
    } catch (const error& e) {
        result.failed = true;
        result.failure = e.getText();
    }
    result.settings = options.componentSettings;
    result.log = fuzz_support::logged_and_cleared();
    return result;
}

// The same file with every secret setting's value replaced by another.
std::string with_other_secrets(const std::string& text) {
    std::string out;
    for (const std::string& line : fuzz_support::split(text, '\n')) {
        std::string name;
        std::string value;
        bool parsed = false;
        try {
            parsed = parse_rc_line(line, name, value);
        } catch (const error&) {
        }
        if (!out.empty()) out += '\n';
        if (parsed && is_secret_setting_name(name)) {
            out += name + "=" + fuzz_support::rc_quoted(value == "other" ? "else" : "other");
        } else {
            out += line;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(true), true);
    (void)quiet;
    const std::string text = fuzz_support::text_of(data, size);
    // Lines are what the reader works on; a lone carriage return or NUL only makes the two
    // writings differ in ways that say nothing.
    if (text.find('\0') != std::string::npos) return 0;

    const Reading first = read(text);
    if (!first.failed) {
        std::string written;
        for (const auto& [product, settings] : first.settings) {
            written += "[" + product + "]\n";
            for (const auto& [name, value] : settings) written += name + " = " + fuzz_support::rc_quoted(value) + "\n";
        }
        const Reading again = read(written);
        if (again.failed || again.settings != first.settings) __builtin_trap();
    }

    // Secrets never reach the log: the same file with other secret values logs the same. A header
    // without its ']' takes the following lines into the product id, which is logged; such a
    // file is left out.
    for (const std::string& line : fuzz_support::split(text, '\n')) {
        const std::string::size_type open = line.find_first_not_of(" \t\r\v\f");
        if (open != std::string::npos && line[open] == '[' && line.find(']', open) == std::string::npos) return 0;
    }
    const std::string rewritten = with_other_secrets(text);
    const Reading secretsA = read(with_other_secrets(rewritten));
    const Reading secretsB = read(rewritten);
    if (secretsA.log != secretsB.log) fuzz_support::fail("the log depends on a secret", secretsA.log, secretsB.log);
    if (secretsA.failure != secretsB.failure)
        fuzz_support::fail("the error depends on a secret", secretsA.failure, secretsB.failure);
    return 0;
}
