/*
 * Orders version texts by the Debian rules. A comparison takes both versions as text, splits each
 * into epoch, upstream version and revision, and lets the first part that differs decide. Texts
 * that cannot be split, or that hold nothing, are reported on standard error and still get a place
 * in the order. The parts are not stored, so each comparison parses again.
 */
#include "packages/DebVersion.h"

#include <boost/format.hpp>
#include <climits>
#include <cstring>
#include <iostream>

#include "common/error.h"
#include "messages/Messages.h"
#include "packages/SlotPool.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// '~' before the end of the text, which sorts with digits, before letters, before the rest.
int weight(char c) {
    // The end of the text weighs 0 like a digit, so "1.0~rc1" sorts before "1.0": '~' gives -1
    // against 0.
    if (c == '\0' || is_digit(c)) return 0;
    if (is_alpha(c)) return c;
    if (c == '~') return -1;
    // The offset lifts these characters above the letters: '+' becomes 299, while 'z' is 122.
    return c + 256;
}

[[noreturn]] void refuse_part() {
    static Messages msgs;
    error e(3, 1, 1, 3);
    e << msgs.getMessage("err_no_debpartver");
    throw e;
}

enum class Check { GOOD, BAD };

// Reports on standard error why a version cannot be compared.
Check check(const std::string& text, char which, debversion::Parsed& parsed) {
    std::string why;
    if (!debversion::parse(text, parsed, why)) {
        std::cerr << (boost::format("version %c has bad syntax: %s") % which % why).str() << std::endl;
        return Check::BAD;
    }
    // Reached by "<unknown>", by blanks alone and by "0:-": they parse, but leave nothing to
    // compare.
    if (parsed.epoch == 0 && parsed.upstream.empty() && parsed.revision.empty()) {
        std::cerr << "version " << which << " is noninformative" << std::endl;
        return Check::BAD;
    }
    return Check::GOOD;
}

}  // namespace

namespace debversion {

bool parse(const std::string& input, Parsed& out, std::string& errorText) {
    out = Parsed();
    if (input == "<unknown>") return true;
    if (input.empty()) {
        errorText = "version string is empty";
        return false;
    }
    std::size_t start = 0;
    while (start < input.size() && is_blank(input[start])) ++start;
    std::size_t end = start;
    while (end < input.size() && !is_blank(input[end])) ++end;
    for (std::size_t i = end; i < input.size(); ++i) {
        if (!is_blank(input[i])) {
            errorText = "version string has embedded spaces";
            return false;
        }
    }
    std::string rest = input.substr(start, end - start);
    // Only the first colon ends the epoch: "1:2:3" gives epoch 1 and upstream "2:3".
    const std::size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        if (colon == 0) {
            errorText = "epoch in version is not number";
            return false;
        }
        unsigned long epoch = 0;
        for (std::size_t i = 0; i < colon; ++i) {
            if (!is_digit(rest[i])) {
                errorText = "epoch in version is not number";
                return false;
            }
            epoch = epoch * 10 + static_cast<unsigned long>(rest[i] - '0');
            // Tested after each digit, so where unsigned long has 64 bits the value cannot wrap
            // before it is refused.
            if (epoch > INT_MAX) {
                errorText = "epoch in version is too big";
                return false;
            }
        }
        if (colon + 1 == rest.size()) {
            errorText = "nothing after colon in version number";
            return false;
        }
        out.epoch = epoch;
        rest = rest.substr(colon + 1);
    }
    // The last hyphen splits: "1.2-3-4" gives upstream "1.2-3" and revision "4".
    const std::size_t hyphen = rest.rfind('-');
    if (hyphen == std::string::npos) {
        out.upstream = rest;
    } else {
        out.upstream = rest.substr(0, hyphen);
        out.revision = rest.substr(hyphen + 1);
    }
    return true;
}

// Compares runs of non-digits and runs of digits in turn until both texts end. Only the sign of
// the result has a meaning. An empty text equals "0", so "1.0" and "1.0-0" compare equal.
int compare_parts(const char* a, const char* b) {
    while (*a || *b) {
        while ((*a && !is_digit(*a)) || (*b && !is_digit(*b))) {
            const int wa = weight(*a);
            const int wb = weight(*b);
            // This also returns when just one text has ended or reached a digit, since non-digits
            // never weigh 0; so neither pointer steps past its terminator.
            if (wa != wb) return wa - wb;
            ++a;
            ++b;
        }
        while (*a == '0') ++a;
        while (*b == '0') ++b;
        // Numbers are never converted, so their length has no limit. With leading zeros skipped,
        // the longer one is greater: "10" against "9" notes 1 - 9 = -8, but returns 1 for the
        // digit left over. The noted difference counts only for equal lengths.
        int firstDiff = 0;
        while (is_digit(*a) && is_digit(*b)) {
            if (!firstDiff) firstDiff = *a - *b;
            ++a;
            ++b;
        }
        if (is_digit(*a)) return 1;
        if (is_digit(*b)) return -1;
        if (firstDiff) return firstDiff;
    }
    return 0;
}

}  // namespace debversion

DebVersion::DebVersion(const std::string& text) : Version(text) {}

DebVersion::~DebVersion() = default;

void* DebVersion::operator new(std::size_t size) { return take_slot_or_heap<sizeof(DebVersion)>(size); }

void DebVersion::operator delete(void* slot, std::size_t size) noexcept {
    give_slot_or_heap<sizeof(DebVersion)>(slot, size);
}

int DebVersion::compareEpoch(const Version&) const { refuse_part(); }
int DebVersion::compareVersion(const Version&) const { refuse_part(); }
int DebVersion::compareRelease(const Version&) const { refuse_part(); }
int DebVersion::compareSegments(const char*, const char*) const { refuse_part(); }

int DebVersion::compare(const Version& other) const {
    const std::string textA = asString();
    const std::string textB = other.asString();
    debversion::Parsed a;
    debversion::Parsed b;
    // Both checks run before anything is decided, so two bad versions give two messages.
    const bool goodA = check(textA, 'a', a) == Check::GOOD;
    const bool goodB = check(textB, 'b', b) == Check::GOOD;
    // An order that stays consistent when either side cannot be compared.
    if (!goodA && !goodB) {
        const int r = textA.compare(textB);
        return r < 0 ? -255 : (r > 0 ? 255 : 0);
    }
    if (!goodA) return -255;
    if (!goodB) return 255;

    if (a.epoch != b.epoch) return a.epoch < b.epoch ? -1 : 1;
    if (int r = debversion::compare_parts(a.upstream.c_str(), b.upstream.c_str())) return r;
    return debversion::compare_parts(a.revision.c_str(), b.revision.c_str());
}
