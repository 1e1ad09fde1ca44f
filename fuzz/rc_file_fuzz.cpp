// The rc file configures a root run: any file is applied or refused with an error, and the log
// and the error of the reading are the same whatever values its secrets hold (password-like
// settings and the password item of an additional source).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "driver/Options.h"
#include "driver/RcLine.h"
#include "inventory/SplitQuotedList.h"

namespace {

struct Reading {
    std::string log;
    std::string failure;
};

Reading read(const std::string& text) {
    const std::string path = fuzz_support::scratch_dir() + "/setwrightrc";
    fuzz_support::write_file(path, text);
    Reading result;
    Options::resetForTests();
    Options options;
    // Only what the reading itself logs.
    fuzz_support::logged_and_cleared();
    try {
        options.readRcFile(path);
    } catch (const error& e) {
        result.failure = e.getText();
    }
    result.log = fuzz_support::logged_and_cleared();
    return result;
}

std::string other(const std::string& value) { return value == "other" ? "else" : "other"; }

// The same file with every secret replaced by another; lines that carry none stay as they are.
std::string with_other_secrets(const std::string& text) {
    std::string out;
    bool first = true;
    for (const std::string& line : fuzz_support::split(text, '\n')) {
        if (!first) out += '\n';
        first = false;
        std::string name;
        std::string value;
        try {
            if (!parse_rc_line(line, name, value)) {
                out += line;
                continue;
            }
        } catch (const error&) {
            out += line;
            continue;
        }
        if (is_secret_setting_name(name)) {
            out += name + "=" + fuzz_support::rc_quoted(other(value));
            continue;
        }
        if (name == "ADDITIONAL_SOURCE") {
            std::vector<std::string> items;
            try {
                items = split_quoted_list(value);
            } catch (const error&) {
            }
            if (items.size() == 5 && !items[4].empty()) {
                items[4] = other(items[4]);
                std::string list;
                for (const std::string& item : items) {
                    if (!list.empty()) list += ",";
                    // Quoted for the list, then the list quoted for the line.
                    std::string quoted = "\"";
                    for (char c : item) {
                        if (c == '"') quoted += '\\';
                        quoted += c;
                    }
                    list += quoted + "\"";
                }
                out += name + "=" + fuzz_support::rc_quoted(list);
                continue;
            }
        }
        out += line;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(true), true);
    (void)quiet;
    const std::string text = fuzz_support::text_of(data, size);
    if (text.find('\0') != std::string::npos) return 0;
    const std::string rewritten = with_other_secrets(text);
    const std::string otherSecrets = with_other_secrets(rewritten);
    // Each is read twice and the second readings compared: some lines are logged once a process
    // (the locale warning of the first message), whichever reading comes first.
    read(rewritten);
    read(otherSecrets);
    const Reading a = read(rewritten);
    const Reading b = read(otherSecrets);
    if (a.log != b.log) fuzz_support::fail("the log depends on a secret", a.log, b.log);
    if (a.failure != b.failure) fuzz_support::fail("the error depends on a secret", a.failure, b.failure);
    return 0;
}
