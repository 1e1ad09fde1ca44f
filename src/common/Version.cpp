#include "common/Version.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "common/WordHash.h"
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
// Both texts, their lengths telling apart the pairs that split the same bytes differently.
std::uint32_t hash_texts(std::string_view version, std::string_view release) {
    return WordHash(version.size() << 16 | release.size())
        .add(version.data(), version.size())
        .add(release.data(), release.size())
        .finish();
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
        // Packages of one source follow each other with one version: the record of the last look
        // of this thread is then at hand without the lock and the probe. Records never change.
        thread_local const char* last = nullptr;
        if (last && holds(last, version, release)) return last;
        const std::uint32_t hash = hash_texts(version, release);
        const std::lock_guard<std::mutex> lock(mutex);
        const std::size_t mask = slots.size() - 1;
        std::size_t i = hash >> shift;
        for (; slots[i].place; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.hash == hash && holds(at(slot.place), version, release)) return last = at(slot.place);
        }
        const std::uint32_t place = store(version, release);
        slots[i] = Slot{hash, place};
        if (++count * 4 > slots.size() * 3) grow();
        return last = at(place);
    }

private:
    // Slots of half a pointer each, so that more of the table stays in the cache: a record is
    // named by its chunk's number (from 1) in the high half and its offset within it in the low.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t place = 0;
    };
    static constexpr std::size_t chunkSize = 64 * 1024;
    static constexpr std::size_t firstSlots = 1024;

    KeptTexts() : slots(firstSlots) {
        while ((std::size_t{1} << (32 - shift)) < firstSlots) --shift;
    }

    const char* at(std::uint32_t place) const { return chunks[(place >> 16) - 1].get() + (place & 0xFFFF); }

    static bool holds(const char* texts, std::string_view version, std::string_view release) {
        std::uint32_t lengths[2];
        std::memcpy(lengths, texts - sizeof lengths, sizeof lengths);
        return std::string_view(texts, lengths[0]) == version &&
               std::string_view(texts + lengths[0] + 1, lengths[1]) == release;
    }

    // The place of a new record, its first text after the two lengths.
    std::uint32_t store(std::string_view version, std::string_view release) {
        const std::size_t bytes =
            (2 * sizeof(std::uint32_t) + version.size() + release.size() + 2 + 3) & ~std::size_t{3};
        // A record too long for a chunk gets one of its own; the current chunk stays in use.
        const bool own = bytes > chunkSize / 4;
        if (own || bytes > remaining) {
            if (chunks.size() >= 0xFFFF) throw std::length_error("version texts full");
            chunks.push_back(std::make_unique<char[]>(own ? bytes : chunkSize));
        }
        std::uint32_t offset = 0;
        if (!own) {
            if (bytes > remaining) {
                current = static_cast<std::uint32_t>(chunks.size());
                used = 0;
                remaining = chunkSize;
            }
            offset = used;
            used += static_cast<std::uint32_t>(bytes);
            remaining -= bytes;
        }
        const std::uint32_t chunk = own ? static_cast<std::uint32_t>(chunks.size()) : current;
        char* room = chunks[chunk - 1].get() + offset;
        const std::uint32_t lengths[2] = {static_cast<std::uint32_t>(version.size()),
                                          static_cast<std::uint32_t>(release.size())};
        std::memcpy(room, lengths, sizeof lengths);
        char* texts = room + sizeof lengths;
        version.copy(texts, version.size());
        texts[version.size()] = '\0';
        release.copy(texts + version.size() + 1, release.size());
        texts[version.size() + 1 + release.size()] = '\0';
        return chunk << 16 | (offset + static_cast<std::uint32_t>(sizeof lengths));
    }

    void grow() {
        std::vector<Slot> larger(slots.size() * 2);
        const int wider = shift - 1;
        const std::size_t mask = larger.size() - 1;
        for (const Slot& slot : slots) {
            if (!slot.place) continue;
            std::size_t i = slot.hash >> wider;
            while (larger[i].place) i = (i + 1) & mask;
            larger[i] = slot;
        }
        slots.swap(larger);
        shift = wider;
    }

    std::mutex mutex;
    std::vector<Slot> slots;
    // A probe starts at the slot numbered by the hash's top bits: 32 less this many.
    int shift = 32;
    std::size_t count = 0;
    std::vector<std::unique_ptr<char[]>> chunks;
    std::uint32_t current = 0;
    std::uint32_t used = 0;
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
    appendNoRelease(s);
    return s;
}

void Version::appendNoRelease(std::string& text) const {
    if (hasEpoch) text.append(std::to_string(epoch)) += ':';
    text.append(version().empty() ? UNVERSIONED : version());
}

std::string Version::asString() const {
    std::string s;
    appendTo(s);
    return s;
}

void Version::appendTo(std::string& text) const {
    appendNoRelease(text);
    if (!release().empty()) (text += '-').append(release());
}

std::ostream& operator<<(std::ostream& os, const Version& v) { return os << v.asString(); }
