#include "packages/DependencyLogical.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "common/Log.h"
#include "common/error.h"
#include "packages/Package.h"
#include "packages/PlacedRecords.h"
#include "packages/SlotPool.h"
#include "packages/StringPool.h"

namespace {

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
    if (!a.release().empty() && !b.release().empty()) return a.compareRelease(b);
    return 0;
}

// Comparisons of two shared versions, remembered by the versions' places: the resolver's scans
// compare the same few versions over and over. Shared versions are never changed nor freed, so a
// result stays true; an own copy's address may be reused and is never remembered. A slot holds
// both places (whose low bits are zero) with the sign plus one in the lowest bits; a newer pair
// takes the slot of an older one.
class SharedComparisons {
public:
    int compare(std::uint32_t placeA, std::uint32_t placeB, const Version& a, const Version& b) {
        const std::uint64_t pair = std::uint64_t(placeA) << 32 | placeB;
        std::uint64_t& slot = slots[((pair * 0x9E3779B97F4A7C15ull) >> (64 - kBits))];
        if ((slot & ~kSign) == pair) return static_cast<int>(slot & kSign) - 1;
        const int sign = compare_for_match(a, b);
        slot = pair | static_cast<std::uint64_t>((sign > 0) - (sign < 0) + 1);
        return sign;
    }

    // One table per thread, made on first use.
    static SharedComparisons& mine() {
        static thread_local std::unique_ptr<SharedComparisons> table;
        if (!table) table = std::make_unique<SharedComparisons>();
        return *table;
    }

private:
    static constexpr unsigned kBits = 15;
    static constexpr std::uint64_t kSign = 3;
    static_assert(DependencyVersion::alignment > kSign);
    // Empty slots hold 0, which no pair is: shared places are never 0.
    std::uint64_t slots[std::size_t(1) << kBits] = {};
};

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

    // The place of the version of the text, made by parse (text) -> new Version when the text is
    // first seen; a text the parser rejects raises its error and is not kept.
    template <class Parse>
    std::uint32_t get(std::string_view text, Parse parse) {
        // A package often names one version several times in a row (its own and its
        // companions'); the last entry is then at hand without a probe of the table.
        if (last && entry(last)->holds(text)) return last;
        const std::uint32_t hash = hash_bytes(text.data(), text.size());
        if (const std::uint32_t found = entries.findPlace(
                hash, [&](const char* record) { return reinterpret_cast<const Entry*>(record)->holds(text); })) {
            last = found;
            return last;
        }
        const std::unique_ptr<const Version> parsed(parse(std::string(text)));
        const std::uint32_t place = entries.addPlace(hash, sizeof(Entry) + text.size(), alignof(Entry));
        auto* made = new (PlacedRecords::at(place)) Entry{*parsed, static_cast<std::uint32_t>(text.size())};
        if (!text.empty()) std::memcpy(made->text(), text.data(), text.size());
        last = place;
        return last;
    }

private:
    // The version (always a plain one, as createVersion makes in a constructor) and its text, one
    // after the other; the version first, so that an entry's place is its version's.
    struct alignas(DependencyVersion::alignment) Entry {
        Version version;
        std::uint32_t length;
        char* text() { return reinterpret_cast<char*>(this + 1); }
        const char* text() const { return reinterpret_cast<const char*>(this + 1); }
        bool holds(std::string_view other) const {
            return length == other.size() && std::memcmp(text(), other.data(), length) == 0;
        }
    };

    static const Entry* entry(std::uint32_t place) { return reinterpret_cast<const Entry*>(PlacedRecords::at(place)); }

    // At most half full, so that a probe for a text not yet seen soon meets an empty slot.
    ParsedVersions() : entries(1024, 4) {}

    PlacedRecords entries;
    // The place of the last entry found, or 0.
    std::uint32_t last = 0;
};

// The object with its counts: hundreds of thousands are kept at once.
static_assert(sizeof(DependencyLogical) <= 4 * sizeof(void*));
// A clone's own version follows it in the same block.
static_assert(sizeof(DependencyLogical) % alignof(Version) == 0);

bool one_of(int r, int x, int y) { return r == x || r == y; }
bool one_of(int r, int x, int y, int z) { return r == x || r == y || r == z; }

}  // namespace

void DependencyVersion::share(std::uint32_t place) {
    if (place & lowBits) throw std::logic_error("DependencyVersion: misaligned version");
    bits = (bits & (std::uint32_t(maxRelation) << 1)) | place;
}

void DependencyVersion::setRelation(int relation) {
    if (relation < 0 || relation > maxRelation) throw std::logic_error("DependencyVersion: relation out of range");
    bits = (bits & ~(std::uint32_t(maxRelation) << 1)) | std::uint32_t(relation) << 1;
}

DependencyLogical::DependencyLogical(std::string_view text, Package* owningPackage) : Dependency(owningPackage) {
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
        namePlace = StringPool::internPlace(text);
        return;
    }
    std::size_t last = blank;
    while (last > 0 && text[last] == ' ') --last;
    if (last == 0 || !is_operator_char(text[last])) {
        namePlace = StringPool::internPlace(text);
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
        namePlace = StringPool::internPlace(text);
        return;
    }
    std::size_t nameEnd = opStart;
    while (nameEnd > 0 && text[nameEnd - 1] == ' ') --nameEnd;
    if (nameEnd == 0) {
        namePlace = StringPool::internPlace(text);
        return;
    }
    versionWord.share(ParsedVersions::instance().get(
        text.substr(blank + 1), [this](const std::string& versionText) { return createVersion(versionText); }));
    namePlace = StringPool::internPlace(text.substr(0, nameEnd));
    setRelation(relation_of(text.substr(opStart, last + 1 - opStart)));
}

DependencyLogical::DependencyLogical(const DependencyLogical& other, Package* owningPackage)
    : Dependency(owningPackage), namePlace(other.namePlace) {
    if (const Version* theirs = other.version()) {
        new (const_cast<Version*>(ownCopy())) Version(*theirs);
        versionWord.markOwned();
    }
    setRelation(other.relation());
}

DependencyLogical::~DependencyLogical() {
    if (versionWord.owned()) ownCopy()->~Version();
}

DependencyPtr DependencyLogical::create(std::string_view text, Package* owningPackage) {
    auto& pool = SlotPool<sizeof(DependencyLogical)>::instance();
    void* slot = pool.take();
    DependencyLogical* made;
    try {
        made = new (slot) DependencyLogical(text, owningPackage);
    } catch (...) {
        pool.give(slot);
        throw;
    }
    made->markPooledAndOwned();
    return DependencyPtr(made, AdoptDependency());
}

Version* DependencyLogical::createVersion(const std::string& text) const { return new Version(text); }

bool DependencyLogical::matches(const Dependency* capability) const {
    auto* b = as_logical(capability);
    if (!b || b->namePlace != namePlace) return false;
    const int ra = relation();
    const int rb = b->relation();
    if (ra == NONE && rb == NONE) return true;
    const Version* va = version();
    const Version* vb = b->version();
    if (!va || !vb) return true;

    const std::uint32_t placeA = versionWord.sharedPlace();
    const std::uint32_t placeB = b->versionWord.sharedPlace();
    const int e = placeA && placeB ? SharedComparisons::mine().compare(placeA, placeB, *va, *vb)
                                   : compare_for_match(*va, *vb);
    if (e < 0) return one_of(ra, GE, GT) || one_of(rb, LT, LE);
    if (e > 0) return one_of(ra, LT, LE) || one_of(rb, GE, GT);
    return (one_of(ra, EQ, LE, GE) && one_of(rb, EQ, LE, GE)) || (one_of(ra, LT, LE) && one_of(rb, LT, LE)) ||
           (one_of(ra, GE, GT) && one_of(rb, GE, GT));
}

std::uint32_t DependencyLogical::hash() const { return nameHash(namePlace); }

bool DependencyLogical::sameKey(const Dependency* other) const {
    auto* b = as_logical(other);
    return b && b->namePlace == namePlace;
}

bool DependencyLogical::identical(const DependencyPtr& other) const {
    auto* b = dynamic_cast<const DependencyLogical*>(other.get());
    if (!b || b->namePlace != namePlace || b->relation() != relation()) return false;
    const Version* va = version();
    const Version* vb = b->version();
    if (!va && !vb) return true;
    if (!va || !vb) return false;
    return *va == *vb;
}

DependencyPtr DependencyLogical::clone() const {
    // Room for the copy of the version behind the object; the class's operator delete frees both.
    void* room = ::operator new(sizeof(DependencyLogical) + (version() ? sizeof(Version) : 0));
    try {
        return DependencyPtr(new (room) DependencyLogical(*this, owner));
    } catch (...) {
        ::operator delete(room);
        throw;
    }
}

std::ostream& DependencyLogical::print(std::ostream& os) const {
    os << name();
    const Version* shown = version();
    if (!shown) return os;
    switch (relation()) {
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
    return os << shown->asString();
}
