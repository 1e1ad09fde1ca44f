#include "common/Version.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
// Each pair of texts once, for the whole process: a record is the two lengths, then both texts
// with their NULs. Versions are made in any thread, hence the lock.
class KeptTexts {
public:
    static KeptTexts& instance() {
        static auto* kept = new KeptTexts;
        return *kept;
    }

    // The record's first text.
    const char* get(std::string_view version, std::string_view release) {
        const std::size_t hash = std::hash<std::string_view>()(version) * 31 + std::hash<std::string_view>()(release);
        const std::lock_guard<std::mutex> lock(mutex);
        std::size_t i = hash & (slots.size() - 1);
        for (; slots[i].texts; i = (i + 1) & (slots.size() - 1)) {
            const Slot& slot = slots[i];
            if (slot.hash == hash && holds(slot.texts, version, release)) return slot.texts;
        }
        const char* texts = store(version, release);
        slots[i] = Slot{texts, hash};
        if (++count * 4 > slots.size() * 3) grow();
        return texts;
    }

private:
    struct Slot {
        const char* texts = nullptr;
        std::size_t hash = 0;
    };
    static constexpr std::size_t chunkSize = 64 * 1024;

    KeptTexts() : slots(1024) {}

    static bool holds(const char* texts, std::string_view version, std::string_view release) {
        const auto* lengths = reinterpret_cast<const std::uint32_t*>(texts) - 2;
        return std::string_view(texts, lengths[0]) == version &&
               std::string_view(texts + lengths[0] + 1, lengths[1]) == release;
    }

    const char* store(std::string_view version, std::string_view release) {
        const std::size_t bytes =
            (2 * sizeof(std::uint32_t) + version.size() + release.size() + 2 + 3) & ~std::size_t{3};
        char* room;
        if (bytes > chunkSize / 4) {
            chunks.push_back(std::make_unique<char[]>(bytes));
            room = chunks.back().get();
        } else {
            if (bytes > remaining) {
                chunks.push_back(std::make_unique<char[]>(chunkSize));
                free = chunks.back().get();
                remaining = chunkSize;
            }
            room = free;
            free += bytes;
            remaining -= bytes;
        }
        const std::uint32_t lengths[2] = {static_cast<std::uint32_t>(version.size()),
                                          static_cast<std::uint32_t>(release.size())};
        std::memcpy(room, lengths, sizeof lengths);
        char* texts = room + sizeof lengths;
        version.copy(texts, version.size());
        texts[version.size()] = '\0';
        release.copy(texts + version.size() + 1, release.size());
        texts[version.size() + 1 + release.size()] = '\0';
        return texts;
    }

    void grow() {
        std::vector<Slot> larger(slots.size() * 2);
        for (const Slot& slot : slots) {
            if (!slot.texts) continue;
            std::size_t i = slot.hash & (larger.size() - 1);
            while (larger[i].texts) i = (i + 1) & (larger.size() - 1);
            larger[i] = slot;
        }
        slots.swap(larger);
    }

    std::mutex mutex;
    std::vector<Slot> slots;
    std::size_t count = 0;
    std::vector<std::unique_ptr<char[]>> chunks;
    char* free = nullptr;
    std::size_t remaining = 0;
};

}  // namespace

// A pointer, the epoch and its flag besides the table pointer: one is kept per package.
static_assert(sizeof(Version) <= 3 * sizeof(void*));

Version::Version(const std::string& text) {
    if (text.empty()) throw empty_version();
    const std::string_view whole(text);
    const std::size_t hyphen = whole.find('-');
    const std::string_view head = whole.substr(0, hyphen);
    if (head.empty()) throw empty_version();
    const std::string_view release = hyphen == std::string_view::npos ? std::string_view() : whole.substr(hyphen + 1);

    const std::size_t colon = head.find(':');
    if (colon != std::string_view::npos) {
        const std::string epochText(head.substr(0, colon));
        errno = 0;
        const long value = std::strtol(epochText.c_str(), nullptr, 10);
        // An epoch that does not fit (or is negative, which would read as a huge unsigned one and
        // sort above every real epoch) is no epoch: the colon stays in the version text.
        if (errno != ERANGE && value >= 0 && value <= INT_MAX) {
            epoch = static_cast<std::uint32_t>(value);
            hasEpoch = true;
            replaceTexts(head.substr(colon + 1), release);
            return;
        }
    }
    replaceTexts(head, release);
}

Version::~Version() = default;

int Version::compareEpoch(const Version& other) const {
    if (!hasEpoch && !other.hasEpoch) return 0;
    if (!hasEpoch) return -1;
    if (!other.hasEpoch) return 1;
    if (epoch == other.epoch) return 0;
    return epoch < other.epoch ? -1 : 1;
}

int Version::compareVersion(const Version& other) const { return compareSegments(texts, other.texts); }

int Version::compareRelease(const Version& other) const { return compareSegments(releaseText(), other.releaseText()); }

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
    replaceTexts(version(), text);
    return 0;
}

void Version::replaceTexts(std::string_view versionText, std::string_view releaseText) {
    texts = KeptTexts::instance().get(versionText, releaseText);
}

std::string Version::asStringNoRelease() const {
    std::string s;
    if (hasEpoch) s = std::to_string(epoch) + ":";
    if (version().empty()) {
        s += "no_versioning_data";
    } else {
        s += version();
    }
    return s;
}

std::string Version::asString() const {
    std::string s = asStringNoRelease();
    if (!release().empty()) {
        s += '-';
        s += release();
    }
    return s;
}

std::ostream& operator<<(std::ostream& os, const Version& v) { return os << v.asString(); }
