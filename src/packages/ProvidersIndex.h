// The provides entries of a repository by lookup key, built in bulk for the resolver's probes. The
// entries of one key lie together in one array, in the order a ChainedIndex with the same bucket
// count would hand them out after the same insertions (first inserted, then newest back to second,
// every growth of the bucket count reversing each key's entries), and a small open-addressing
// table leads from a key straight to its run's first place: no heap node per key, and the probe
// for a name reads nothing beyond the table.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <typeinfo>
#include <utility>
#include <vector>

#include "common/error.h"
#include "packages/Dependency.h"
#include "packages/DependencyLogical.h"
#include "packages/StringPool.h"

class ProvidersIndex {
public:
    // The bucket count starts at the first table prime not below the hint.
    explicit ProvidersIndex(std::size_t hint) : buckets(next_table_prime(hint)) {}

    // Replaces the entries. each(add) calls add(const DependencyPtr&) for every entry in order of
    // arrival. `expected` is the room to start with. Should `each` throw, the index is left empty,
    // with the bucket count grown for the entries counted so far, as inserting them one by one
    // would have.
    template <class Each>
    void build(std::size_t expected, Each each);

    // The entries of the dependency's key in chain order.
    std::vector<DependencyPtr> find(const Dependency& key) const {
        std::vector<DependencyPtr> result;
        if (const Slot* slot = findSlot(key)) {
            const std::size_t start = slot->number();
            result.assign(entries.begin() + start, entries.begin() + runEnd(start));
        }
        return result;
    }

    // Calls visit(const DependencyPtr&) on the entries of the dependency's key in chain order
    // until it returns false.
    template <class Visit>
    void visit(const Dependency& key, Visit visit) const {
        const Slot* slot = findSlot(key);
        if (!slot) return;
        for (std::size_t i = slot->number();; ++i) {
            if (!visit(entries[i]) || endsRun(i)) return;
        }
    }

    // A hint that the key is looked up soon: starts loading its place in the table.
    void prefetch(const Dependency& key) const {
        if (!slots.empty()) __builtin_prefetch(&slots[spread(key.hash(), shift)]);
    }

    // For hints ahead of lookups: calls use(const Dependency*) on the first few entries of a plain
    // logical key's run, whose probe reads no entry; nothing for other keys.
    static constexpr std::size_t kPeeked = 4;
    template <class Use>
    void peek(const Dependency& key, Use use) const {
        if (slots.empty() || !plain_logical(key)) return;
        const Slot& slot = slots[probe(slots, shift, key, [this](const Slot& s) { return &firstOf(s); })];
        if (slot.tag == 0) return;
        for (std::size_t i = slot.number(), n = 0; n < kPeeked; ++i, ++n) {
            use(entries[i].get());
            if (endsRun(i)) return;
        }
    }

    // Keeps the bucket count, as the chained table does.
    void clear() {
        entries = std::vector<DependencyPtr>();
        runEnds = std::vector<std::uint64_t>();
        slots = std::vector<Slot>();
    }

    std::size_t size() const { return entries.size(); }
    std::size_t bucketCount() const { return buckets; }

private:
    struct Slot {
        // With kNamed: the place of the name of the key's first entry, a plain logical dependency
        // (the class's key is that name alone). Otherwise the first entry's hash.
        std::uint32_t word;
        // Zero for an empty slot; else the number of the key's run plus one while the index is
        // built, and the place of its first entry plus one after; with kNamed, and kFirstLast when
        // the key's first entry (the one lookups compare with) stands last in its run.
        std::uint32_t tag;

        std::uint32_t number() const { return (tag & ~(kFirstLast | kNamed)) - 1; }
        std::uint32_t hash() const { return (tag & kNamed) ? DependencyLogical::nameHash(word) : word; }
    };
    static constexpr std::uint32_t kFirstLast = 0x80000000u;
    static constexpr std::uint32_t kNamed = 0x40000000u;

    // The entry when it is of the class whose key is its name's place; a derived class may
    // compare keys its own way and takes the general path.
    static const DependencyLogical* plain_logical(const Dependency& entry) {
        return &typeid(entry) == &typeid(DependencyLogical) ? static_cast<const DependencyLogical*>(&entry) : nullptr;
    }

    // The slot of the key, or the empty slot where it would go. A plain logical key is compared
    // by the name's place kept in the slot, without reading the first entry; others by the hash,
    // then by their sameKey with the first entry, as the chained table did.
    template <class FirstOf>
    static std::size_t probe(const std::vector<Slot>& table, unsigned tableShift, const Dependency& key,
                             FirstOf firstOf) {
        const std::size_t mask = table.size() - 1;
        if (const DependencyLogical* named = plain_logical(key)) {
            const std::uint32_t place = named->namePlaceOf();
            const std::uint32_t hash = DependencyLogical::nameHash(place);
            for (std::size_t i = spread(hash, tableShift);; i = (i + 1) & mask) {
                const Slot& slot = table[i];
                if (slot.tag == 0) return i;
                if (slot.tag & kNamed) {
                    if (slot.word == place) return i;
                } else if (slot.word == hash && key.sameKey(firstOf(slot))) {
                    return i;
                }
            }
        }
        const std::uint32_t hash = key.hash();
        for (std::size_t i = spread(hash, tableShift);; i = (i + 1) & mask) {
            const Slot& slot = table[i];
            if (slot.tag == 0) return i;
            if (slot.hash() == hash && key.sameKey(firstOf(slot))) return i;
        }
    }

    // Dependency hashes are rotated addresses whose low bits vary little: the multiplication
    // spreads them over the power-of-two table.
    static std::size_t spread(std::uint32_t hash, unsigned shift) {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift);
    }
    static unsigned shift_for(std::size_t capacity) {
        unsigned bits = 0;
        while ((std::size_t(1) << bits) < capacity) ++bits;
        return 64 - bits;
    }

    bool endsRun(std::size_t i) const { return runEnds[i / 64] >> (i % 64) & 1; }
    // One past the last entry of the run that starts there.
    std::size_t runEnd(std::size_t start) const {
        std::size_t word = start / 64;
        std::uint64_t bits = runEnds[word] & (~std::uint64_t(0) << (start % 64));
        while (bits == 0) bits = runEnds[++word];
        return word * 64 + static_cast<std::size_t>(std::countr_zero(bits)) + 1;
    }

    const Dependency& firstOf(const Slot& slot) const {
        const std::size_t start = slot.number();
        return *entries[(slot.tag & kFirstLast) ? runEnd(start) - 1 : start];
    }

    const Slot* findSlot(const Dependency& key) const {
        if (slots.empty()) return nullptr;
        const Slot& slot = slots[probe(slots, shift, key, [this](const Slot& s) { return &firstOf(s); })];
        return slot.tag == 0 ? nullptr : &slot;
    }

    // As the chained table, which grows before an entry goes in once the entries would outnumber
    // the buckets. Records where it grew: at the arrival of which entry.
    void growFor(std::size_t wanted, std::vector<std::size_t>& growths) {
        if (wanted <= buckets) return;
        const std::size_t size = next_table_prime(wanted);
        if (size <= buckets) return;
        buckets = size;
        growths.push_back(wanted - 1);
    }

    static void insertSlot(std::vector<Slot>& table, unsigned tableShift, Slot slot) {
        std::size_t i = spread(slot.hash(), tableShift);
        while (table[i].tag != 0) i = (i + 1) & (table.size() - 1);
        table[i] = slot;
    }

    // Puts the runs, filled in order of arrival, into chain order.
    static void chainOrder(std::vector<DependencyPtr>& placed, const std::vector<std::uint32_t>& starts,
                           const std::vector<std::uint32_t>& keyOf, const std::vector<std::size_t>& growths);

    std::vector<DependencyPtr> entries;
    // Bit i is set when entries[i] is the last of its run: a slot leads to the first.
    std::vector<std::uint64_t> runEnds;
    // A power of two in size, at most four fifths used: the probes of one key mostly stay in one
    // cache line.
    std::vector<Slot> slots;
    unsigned shift = 64;
    std::size_t buckets;
};

template <class Each>
void ProvidersIndex::build(std::size_t expected, Each each) {
    clear();
    // Pass one: the entries in order of arrival, each counted once (the objects are at hand
    // now), with their hashes, and the growths on the way.
    std::vector<DependencyPtr> arrivals;
    arrivals.reserve(expected);
    // First the hash of each entry, then its key number.
    std::vector<std::uint32_t> keyOf;
    keyOf.reserve(expected);
    std::vector<std::size_t> growths;
    each([&](const DependencyPtr& entry) {
        growFor(arrivals.size() + 1, growths);
        keyOf.push_back(entry->hash());
        arrivals.push_back(entry);
    });
    // A slot holds a run's first place plus one beside its marks.
    if (arrivals.size() >= kNamed - 1) throw INTERNAL_ERROR;

    // Pass two: a key number per entry. The table's slots are all over it: those of the entries
    // a little further on start loading while one goes in.
    // Per key: its first entry, which later entries are compared with, and its entry count.
    std::vector<const Dependency*> firsts;
    std::vector<std::uint32_t> counts;
    std::size_t capacity = 16;
    // Keys are fewer than entries as a rule (a name provided by several packages); the table grows
    // should they come close.
    while (capacity < arrivals.size()) capacity *= 2;
    std::vector<Slot> table(capacity, Slot{0, 0});
    unsigned tableShift = shift_for(capacity);
    constexpr std::size_t ahead = 8;
    for (std::size_t g = 0; g < arrivals.size(); ++g) {
        if (g + 2 * ahead < arrivals.size()) __builtin_prefetch(arrivals[g + 2 * ahead].get());
        if (g + ahead < arrivals.size()) __builtin_prefetch(&table[spread(keyOf[g + ahead], tableShift)]);
        const Dependency& entry = *arrivals[g];
        const std::size_t i =
            probe(table, tableShift, entry, [&](const Slot& slot) { return firsts[slot.number()]; });
        if (table[i].tag == 0) {
            firsts.push_back(&entry);
            counts.push_back(0);
            const auto run = static_cast<std::uint32_t>(firsts.size());
            const DependencyLogical* named = plain_logical(entry);
            table[i] = named ? Slot{named->namePlaceOf(), run | kNamed} : Slot{keyOf[g], run};
            if (firsts.size() * 5 > table.size() * 4) {
                std::vector<Slot> bigger(table.size() * 2, Slot{0, 0});
                tableShift = shift_for(bigger.size());
                for (const Slot& slot : table) {
                    if (slot.tag != 0) insertSlot(bigger, tableShift, slot);
                }
                table = std::move(bigger);
            }
            keyOf[g] = run - 1;
        } else {
            keyOf[g] = table[i].number();
        }
        ++counts[keyOf[g]];
    }
    firsts = std::vector<const Dependency*>();

    // The runs one after the other, in order of key numbers.
    std::vector<std::uint32_t> starts(counts.size() + 1, 0);
    for (std::size_t k = 0; k < counts.size(); ++k) starts[k + 1] = starts[k] + counts[k];
    counts = std::vector<std::uint32_t>();

    // Each entry to the next place of its run.
    std::vector<DependencyPtr> placed(keyOf.size());
    {
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t g = 0; g < arrivals.size(); ++g) placed[next[keyOf[g]]++] = std::move(arrivals[g]);
    }
    arrivals = std::vector<DependencyPtr>();

    chainOrder(placed, starts, keyOf, growths);
    if (!growths.empty()) {
        // A key's first entry ends up last in its run when an odd number of growths came after it.
        std::vector<bool> seen(starts.size() - 1, false);
        std::vector<bool> last(starts.size() - 1, false);
        for (std::size_t g = 0; g < keyOf.size(); ++g) {
            if (seen[keyOf[g]]) continue;
            seen[keyOf[g]] = true;
            const auto later = growths.end() - std::upper_bound(growths.begin(), growths.end(), g);
            last[keyOf[g]] = later % 2 == 1;
        }
        for (Slot& slot : table) {
            if (slot.tag != 0 && last[slot.number()]) slot.tag |= kFirstLast;
        }
    }
    // The slots lead to the runs' first places from now on.
    for (Slot& slot : table) {
        if (slot.tag != 0) slot.tag = (starts[slot.number()] + 1) | (slot.tag & (kFirstLast | kNamed));
    }
    std::vector<std::uint64_t> ends((placed.size() + 63) / 64, 0);
    for (std::size_t k = 1; k < starts.size(); ++k) ends[(starts[k] - 1) / 64] |= std::uint64_t(1) << ((starts[k] - 1) % 64);

    entries = std::move(placed);
    runEnds = std::move(ends);
    slots = std::move(table);
    shift = tableShift;
}

inline void ProvidersIndex::chainOrder(std::vector<DependencyPtr>& placed, const std::vector<std::uint32_t>& starts,
                                       const std::vector<std::uint32_t>& keyOf,
                                       const std::vector<std::size_t>& growths) {
    if (growths.empty()) {
        // First inserted, then newest back to second.
        for (std::size_t k = 0; k + 1 < starts.size(); ++k)
            std::reverse(placed.begin() + starts[k] + 1, placed.begin() + starts[k + 1]);
        return;
    }
    // Growths are rare: replay the insertions key by key, reversing the chain for each growth
    // between two of its arrivals and after its last one.
    std::vector<std::vector<std::size_t>> arrivals(starts.size() - 1);
    for (std::size_t g = 0; g < keyOf.size(); ++g) arrivals[keyOf[g]].push_back(g);
    auto growthsUpTo = [&](std::size_t g) {
        return static_cast<std::size_t>(std::upper_bound(growths.begin(), growths.end(), g) - growths.begin());
    };
    std::deque<DependencyPtr> chain;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        chain.clear();
        std::size_t seenGrowths = 0;
        for (std::size_t n = 0; n < arrivals[k].size(); ++n) {
            // Growths at or before an entry's arrival happen before it goes in.
            const std::size_t upTo = growthsUpTo(arrivals[k][n]);
            if ((upTo - seenGrowths) % 2 == 1) std::reverse(chain.begin(), chain.end());
            seenGrowths = upTo;
            DependencyPtr& entry = placed[starts[k] + n];
            if (chain.empty()) {
                chain.push_back(std::move(entry));
            } else {
                chain.insert(chain.begin() + 1, std::move(entry));
            }
        }
        if ((growths.size() - seenGrowths) % 2 == 1) std::reverse(chain.begin(), chain.end());
        std::move(chain.begin(), chain.end(), placed.begin() + starts[k]);
    }
}
