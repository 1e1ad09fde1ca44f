#include "common/Version.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/error.h"
#include "messages/Messages.h"

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

error empty_version() {
    static Messages msgs;
    error e(1, 1, 1, 3);
    e << msgs.getMessage("err_empty_version");
    return e;
}
}  // namespace

Version::Version(const std::string& text) {
    if (text.empty()) throw empty_version();
    std::string::size_type hyphen = text.find('-');
    std::string head = text.substr(0, hyphen);
    if (head.empty()) throw empty_version();
    if (hyphen != std::string::npos) release = text.substr(hyphen + 1);

    version = head;
    std::string::size_type colon = head.find(':');
    if (colon == std::string::npos) return;
    std::string epochText = head.substr(0, colon);
    errno = 0;
    long value = std::strtol(epochText.c_str(), nullptr, 10);
    // An epoch that does not fit (or is negative, which would read as a huge unsigned one and sort
    // above every real epoch) is no epoch: the colon stays in the version text.
    if (errno == ERANGE || value < 0 || value > INT_MAX) return;
    epoch = static_cast<std::uint32_t>(value);
    hasEpoch = true;
    version = head.substr(colon + 1);
}

Version::~Version() = default;

int Version::compareEpoch(const Version& other) const {
    if (!hasEpoch && !other.hasEpoch) return 0;
    if (!hasEpoch) return -1;
    if (!other.hasEpoch) return 1;
    if (epoch == other.epoch) return 0;
    return epoch < other.epoch ? -1 : 1;
}

int Version::compareVersion(const Version& other) const {
    return compareSegments(version.c_str(), other.version.c_str());
}

int Version::compareRelease(const Version& other) const {
    return compareSegments(release.c_str(), other.release.c_str());
}

int Version::compare(const Version& other) const {
    if (int r = compareEpoch(other)) return r;
    if (int r = compareVersion(other)) return r;
    return compareRelease(other);
}

int Version::compareSegments(const char* a, const char* b) const {
    if (std::strcmp(a, b) == 0) return 0;
    auto separator = [](char c) { return c != '\0' && !is_digit(c) && !is_letter(c); };
    while (*a && *b) {
        while (separator(*a)) ++a;
        while (separator(*b)) ++b;
        if (!*a || !*b) {
            if (!*a && !*b) return 0;
            return !*a ? -1 : 1;
        }
        const bool numeric = is_digit(*a);
        const char* aEnd = a;
        const char* bEnd = b;
        // Two plain loops: the class test is inlined, not called per character.
        if (numeric) {
            while (is_digit(*aEnd)) ++aEnd;
            while (is_digit(*bEnd)) ++bEnd;
        } else {
            while (is_letter(*aEnd)) ++aEnd;
            while (is_letter(*bEnd)) ++bEnd;
        }
        if (bEnd == b) return numeric ? 1 : -1;

        int r = 0;
        if (numeric) {
            while (*a == '0' && a + 1 < aEnd) ++a;
            while (*b == '0' && b + 1 < bEnd) ++b;
            // Lengths decide first, so numbers of any size compare without conversion.
            if (aEnd - a != bEnd - b) return aEnd - a < bEnd - b ? -1 : 1;
            r = std::strncmp(a, b, aEnd - a);
        } else {
            std::size_t la = aEnd - a, lb = bEnd - b;
            r = std::strncmp(a, b, std::min(la, lb));
            if (r == 0 && la != lb) r = la < lb ? -1 : 1;
        }
        if (r != 0) return r < 0 ? -1 : 1;
        a = aEnd;
        b = bEnd;
    }
    if (!*a && !*b) return 0;
    return !*a ? -1 : 1;
}

int Version::setRelease(const char* text) {
    if (!text || !*text) return -1;
    release = text;
    return 0;
}

std::string Version::asStringNoRelease() const {
    std::string s;
    if (hasEpoch) s = std::to_string(epoch) + ":";
    s += version.empty() ? std::string("no_versioning_data") : version;
    return s;
}

std::string Version::asString() const {
    std::string s = asStringNoRelease();
    if (!release.empty()) s += "-" + release;
    return s;
}

std::ostream& operator<<(std::ostream& os, const Version& v) { return os << v.asString(); }
