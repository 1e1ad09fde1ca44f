#include "packages/DependencyLogical.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "packages/Package.h"
#include "packages/SlotPool.h"
#include "packages/StringPool.h"

namespace {

std::uint32_t rotl(std::uint32_t v, int bits) { return (v << bits) | (v >> (32 - bits)); }

bool is_operator_char(char c) { return c == '<' || c == '=' || c == '>'; }

// As text.rfind(' ', before - 1), with the C library's search, which is quicker on longer texts.
std::size_t last_blank(std::string_view text, std::size_t before) {
    const void* found = memrchr(text.data(), ' ', before);
    return found ? static_cast<const char*>(found) - text.data() : std::string_view::npos;
}

int relation_of(std::string_view op) {
    if (op.size() == 1) {
        switch (op[0]) {
            case '<':
                return DependencyLogical::LT;
            case '>':
                return DependencyLogical::GT;
            default:
                return DependencyLogical::EQ;
        }
    }
    switch (op[0]) {
        case '<':
            return DependencyLogical::LE;
        case '>':
            return DependencyLogical::GE;
        default:
            return DependencyLogical::EQ;
    }
}

// Sign of a compared with b: epochs (a missing epoch equals 0), versions, then releases when
// both have one.
int compare_for_match(const Version& a, const Version& b) {
    int e = 0;
    if (a.hasEpoch && b.hasEpoch) {
        e = a.compareEpoch(b);
    } else if (a.hasEpoch && a.epoch != 0) {
        e = 1;
    } else if (b.hasEpoch && b.epoch != 0) {
        e = -1;
    }
    if (e != 0) return e;
    e = a.compareVersion(b);
    if (e != 0) return e;
    if (!a.release.empty() && !b.release.empty()) return a.compareRelease(b);
    return 0;
}

// The entry as a logical dependency, or null; the exact class is checked first, which is
// cheaper than the cast and by far the most frequent case in the resolver's scans.
const DependencyLogical* as_logical(const Dependency* entry) {
    if (entry && typeid(*entry) == typeid(DependencyLogical)) return static_cast<const DependencyLogical*>(entry);
    return dynamic_cast<const DependencyLogical*>(entry);
}

// Parsed versions by their text: a repository repeats the same version texts across hundreds of
// thousands of dependencies, and a parsed version is far larger than a pointer to a shared one.
// Kept for the whole process, like the interned names.
class ParsedVersions {
public:
    static ParsedVersions& instance() {
        static auto* table = new ParsedVersions;
        return *table;
    }

    // The version of the text, made by parse (text) -> new Version when the text is first seen; a
    // text the parser rejects raises its error and is not kept.
    template <class Parse>
    const Version* get(std::string_view text, Parse parse) {
        // A package often names one version several times in a row (its own and its
        // companions'); the last entry is then at hand without a probe of the table.
        if (last && last->holds(text)) return &last->version;
        const std::uint32_t hash = hash_bytes(text.data(), text.size());
        const std::size_t mask = slots.size() - 1;
        std::size_t i = first_slot(hash);
        for (; slots[i].place; i = (i + 1) & mask) {
            if (slots[i].hash != hash) continue;
            const Entry* entry = entryAt(slots[i].place);
            if (entry->holds(text)) {
                last = entry;
                return &entry->version;
            }
        }
        const std::unique_ptr<const Version> parsed(parse(std::string(text)));
        // At most half full, so that a probe for a text not yet seen soon meets an empty slot.
        if ((count + 1) * 2 > slots.size()) {
            grow();
            i = freeSlot(hash);
        }
        const std::uint32_t place = store(*parsed, text);
        slots[i] = Slot{hash, place};
        ++count;
        last = entryAt(place);
        return &last->version;
    }

private:
    // The version (always a plain one, as createVersion makes in a constructor) and its text, one
    // after the other in a chunk.
    struct Entry {
        Version version;
        std::uint32_t length;
        char* text() { return reinterpret_cast<char*>(this + 1); }
        const char* text() const { return reinterpret_cast<const char*>(this + 1); }
        bool holds(std::string_view other) const {
            return length == other.size() && std::memcmp(text(), other.data(), length) == 0;
        }
    };
    // As in the string pool: the hash and the entry's chunk number (from 1; 0 is an empty slot)
    // and offset, so that a probe looks at an entry only when the hashes are equal.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t place;
    };
    static constexpr std::size_t kChunkSize = 65536;
    static constexpr std::size_t kMaxChunks = 65535;

    ParsedVersions() : slots(1024, Slot{0, 0}), shift(32 - 10), chunks(1, nullptr) {}

    std::size_t first_slot(std::uint32_t hash) const { return hash >> shift; }
    Entry* entryAt(std::uint32_t place) const {
        return reinterpret_cast<Entry*>(chunks[place >> 16] + (place & 0xFFFF));
    }

    std::uint32_t addChunk(std::size_t bytes) {
        if (chunks.size() > kMaxChunks) throw std::length_error("version table full");
        char* chunk = static_cast<char*>(std::malloc(bytes));
        if (!chunk) throw std::bad_alloc();
        chunks.push_back(chunk);
        return static_cast<std::uint32_t>(chunks.size() - 1);
    }

    std::uint32_t store(const Version& version, std::string_view text) {
        const std::size_t bytes = (sizeof(Entry) + text.size() + alignof(Entry) - 1) & ~(alignof(Entry) - 1);
        std::uint32_t place;
        if (bytes > kChunkSize) {
            place = addChunk(bytes) << 16;
        } else {
            if (remaining < bytes) {
                current = addChunk(kChunkSize);
                offset = 0;
                remaining = kChunkSize;
            }
            place = current << 16 | offset;
            offset += static_cast<std::uint32_t>(bytes);
            remaining -= static_cast<std::uint32_t>(bytes);
        }
        Entry* entry =
            new (chunks[place >> 16] + (place & 0xFFFF)) Entry{version, static_cast<std::uint32_t>(text.size())};
        if (!text.empty()) std::memcpy(entry->text(), text.data(), text.size());
        return place;
    }

    std::size_t freeSlot(std::uint32_t hash) const {
        std::size_t i = first_slot(hash);
        while (slots[i].place) i = (i + 1) & (slots.size() - 1);
        return i;
    }

    void grow() {
        std::vector<Slot> old(slots.size() * 2, Slot{0, 0});
        old.swap(slots);
        --shift;
        for (const Slot& slot : old) {
            if (slot.place) slots[freeSlot(slot.hash)] = slot;
        }
    }

    std::vector<Slot> slots;
    int shift;
    std::size_t count = 0;
    // The chunks by number, never freed; the list keeps them reachable for leak checkers.
    std::vector<char*> chunks;
    std::uint32_t current = 0;
    std::uint32_t offset = 0;
    std::uint32_t remaining = 0;
    const Entry* last = nullptr;
};

bool one_of(int r, int x, int y) { return r == x || r == y; }
bool one_of(int r, int x, int y, int z) { return r == x || r == y || r == z; }

}  // namespace

DependencyLogical::DependencyLogical(std::string_view text, Package* owningPackage)
    : Dependency(owningPackage), name(nullptr) {
    if (text.empty()) {
        {
            Log::Line line(0);
            line << "Error: empty data for dependency of package " << owningPackage;
            if (owningPackage) line << " " << *owningPackage;
        }
        throw internal_error("DependencyLogical", 30);
    }

    const std::size_t blank = last_blank(text, text.size());
    if (blank == std::string_view::npos || blank == 0) {
        name = StringPool::intern(text);
        return;
    }
    std::size_t last = blank;
    while (last > 0 && text[last] == ' ') --last;
    if (last == 0 || !is_operator_char(text[last])) {
        name = StringPool::intern(text);
        return;
    }
    // The operator runs back to the nearest blank ('a b>= 1' reads operator 'b>='); when the
    // name runs straight into it ('foo>= 1.0'), it stops at the first character that is not
    // part of an operator.
    std::size_t opStart = last;
    const std::size_t blankBefore = last_blank(text, last + 1);
    if (blankBefore != std::string_view::npos) {
        opStart = blankBefore + 1;
    } else {
        while (opStart > 0 && is_operator_char(text[opStart - 1])) --opStart;
    }
    if (opStart == 0) {
        name = StringPool::intern(text);
        return;
    }
    std::size_t nameEnd = opStart;
    while (nameEnd > 0 && text[nameEnd - 1] == ' ') --nameEnd;
    if (nameEnd == 0) {
        name = StringPool::intern(text);
        return;
    }
    version.share(ParsedVersions::instance().get(
        text.substr(blank + 1), [this](const std::string& versionText) { return createVersion(versionText); }));
    name = StringPool::intern(text.substr(0, nameEnd));
    relation = relation_of(text.substr(opStart, last + 1 - opStart));
}

DependencyLogical::DependencyLogical(const DependencyLogical& other, Package* owningPackage)
    : Dependency(owningPackage), name(other.name), relation(other.relation) {
    if (other.version) version.own(new Version(*other.version));
}

DependencyLogical::~DependencyLogical() = default;

DependencyPtr DependencyLogical::create(std::string_view text, Package* owningPackage) {
    return std::allocate_shared<DependencyLogical>(PooledAllocator<DependencyLogical>(), text, owningPackage);
}

Version* DependencyLogical::createVersion(const std::string& text) const { return new Version(text); }

bool DependencyLogical::matches(const Dependency* capability) const {
    auto* b = as_logical(capability);
    if (!b || b->name != name) return false;
    if (relation == NONE && b->relation == NONE) return true;
    if (!version || !b->version) return true;

    const int e = compare_for_match(*version, *b->version);
    const int ra = relation;
    const int rb = b->relation;
    if (e < 0) return one_of(ra, GE, GT) || one_of(rb, LT, LE);
    if (e > 0) return one_of(ra, LT, LE) || one_of(rb, GE, GT);
    return (one_of(ra, EQ, LE, GE) && one_of(rb, EQ, LE, GE)) || (one_of(ra, LT, LE) && one_of(rb, LT, LE)) ||
           (one_of(ra, GE, GT) && one_of(rb, GE, GT));
}

std::uint32_t DependencyLogical::hash() const {
    return rotl(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name)), 21) * 5u;
}

bool DependencyLogical::sameKey(const Dependency* other) const {
    auto* b = as_logical(other);
    return b && b->name == name;
}

bool DependencyLogical::identical(const DependencyPtr& other) const {
    auto* b = dynamic_cast<const DependencyLogical*>(other.get());
    if (!b || b->name != name || b->relation != relation) return false;
    if (!version && !b->version) return true;
    if (!version || !b->version) return false;
    return *version == *b->version;
}

DependencyPtr DependencyLogical::clone() const { return DependencyPtr(new DependencyLogical(*this, owner)); }

std::ostream& DependencyLogical::print(std::ostream& os) const {
    os << name;
    if (!version) return os;
    switch (relation) {
        case NONE:
            throw internal_error("DependencyLogical", 288);
        case EQ:
            os << " = ";
            break;
        case LT:
            os << " < ";
            break;
        case LE:
            os << " <= ";
            break;
        case GE:
            os << " >= ";
            break;
        case GT:
            os << " > ";
            break;
        default:
            break;
    }
    return os << version->asString();
}
