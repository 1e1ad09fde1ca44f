// Masking of secrets in log lines, mails and error reports: a secret written in one of the forms
// that name it (key=value, key: value, --option value, shell-quoted options, URL credentials)
// never survives masking, whatever lines stand around it. (Text on the same line can make any
// masker read the key as the value of an earlier key, so the surrounding text is other lines.)
// Input: a selector byte for the form, one for the key, then "prefix\nsecret\nsuffix".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/ReportError.h"

namespace {

const char* const keys[] = {"password", "PROXY_PASSWORD", "proxy-password", "web_secret", "api.token",
                            "Cookie",   "auth",           "passwd",         "db-pass",    "Authorization"};

std::string form(unsigned selector, const std::string& key, const std::string& secret) {
    switch (selector % 10) {
        case 0:
            return key + "=" + secret;
        case 1:
            return key + ": " + secret;
        case 2:
            return key + " = \"" + secret + " and more\"";
        case 3:
            return key + "='" + secret + "'";
        case 4:
            return "--" + key + " " + secret;
        case 5:
            return "--" + key + "=" + secret;
        case 6:
            return "'--" + key + "' '" + secret + " x'";
        case 7:
            return "'--" + key + "=" + secret + "'";
        case 8:
            return "http://user:" + secret + "@host.example/path";
        default:
            return "ftp://" + key + ":" + secret + "@host.example";
    }
}

// A secret that each form carries as one value: no blank, quote, separator or URL delimiter, and
// no leading '-' (which an option would take for the next option).
bool is_plain_secret(const std::string& secret) {
    if (secret.size() < 4 || secret[0] == '-') return false;
    for (char c : secret) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u > 0x7e || std::strchr("'\"&;,@/:*", c) != nullptr) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const unsigned formSelector = data[0];
    const std::string key = keys[data[1] % (sizeof keys / sizeof keys[0])];
    std::vector<std::string> parts = fuzz_support::split(fuzz_support::text_of(data + 2, size - 2), '\n');
    if (parts.size() < 3) return 0;
    // Everything after the secret's line is the suffix, however many lines it has.
    for (std::size_t i = 3; i < parts.size(); ++i) parts[2] += "\n" + parts[i];
    if (!is_plain_secret(parts[1])) return 0;
    const std::string& secret = parts[1];
    // The secret must not occur in the text around it, nor in the form itself.
    const std::string around = parts[0] + "\n" + form(formSelector, key, "***") + "\n" + parts[2];
    if (around.find(secret) != std::string::npos) return 0;

    const std::string text = parts[0] + "\n" + form(formSelector, key, secret) + "\n" + parts[2];
    if (mask_secrets(text).find(secret) != std::string::npos) __builtin_trap();
    return 0;
}
