// The provides entries of a repository by lookup key, built in bulk for the resolver's probes. The
// entries of one key lie together in one array, in the order a ChainedIndex with the same bucket
// count would hand them out after the same insertions (first inserted, then newest back to second,
// every growth of the bucket count reversing each key's entries), and a small open-addressing
// table leads from a key to its run: no heap node per key, and one probe usually ends at the
// first entry that the caller matches next anyway.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "common/error.h"
#include "packages/Dependency.h"
#include "packages/StringPool.h"

class ProvidersIndex {
public:
    // The bucket count starts at the first table prime not below the hint.
    explicit ProvidersIndex(std::size_t hint) : buckets(next_table_prime(hint)) {}

    // Replaces the entries. each(add) calls add(const DependencyPtr&) for every entry in order of
    // arrival; it runs twice and must give the same entries both times. `expected` is the room
    // to start with. Should `each` throw, the index is left empty, with the bucket count grown
    // for the entries counted so far, as inserting them one by one would have.
    template <class Each>
    void build(std::size_t expected, Each each);

    // The entries of the dependency's key in chain order.
    std::vector<DependencyPtr> find(const Dependency& key) const {
        std::vector<DependencyPtr> result;
        if (const Slot* slot = findSlot(key)) {
            const std::uint32_t run = slot->runIndex();
            result.assign(entries.begin() + runStarts[run], entries.begin() + runStarts[run + 1]);
        }
        return result;
    }

    // Calls visit(const DependencyPtr&) on the entries of the dependency's key in chain order
    // until it returns false.
    template <class Visit>
    void visit(const Dependency& key, Visit visit) const {
        const Slot* slot = findSlot(key);
        if (!slot) return;
        const std::uint32_t run = slot->runIndex();
        for (std::size_t i = runStarts[run]; i < runStarts[run + 1]; ++i) {
            if (!visit(entries[i])) return;
        }
    }

    // A hint that the key is looked up soon: starts loading its place in the table.
    void prefetch(const Dependency& key) const {
        if (!slots.empty()) __builtin_prefetch(&slots[spread(key.hash(), shift)]);
    }

    // Keeps the bucket count, as the chained table does.
    void clear() {
        entries = std::vector<DependencyPtr>();
        runStarts = std::vector<std::uint32_t>();
        slots = std::vector<Slot>();
    }

    std::size_t size() const { return entries.size(); }
    std::size_t bucketCount() const { return buckets; }

private:
    struct Slot {
        // The key's full hash, compared before the key itself.
        std::uint32_t hash;
        // Zero for an empty slot; else the run's index plus one, with the top bit set when the
        // key's first entry (the one lookups compare with) stands last in its run.
        std::uint32_t tag;

        std::uint32_t runIndex() const { return (tag & ~kFirstLast) - 1; }
    };
    static constexpr std::uint32_t kFirstLast = 0x80000000u;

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

    const Dependency& firstOf(const Slot& slot) const {
        const std::uint32_t run = slot.runIndex();
        return *entries[(slot.tag & kFirstLast) ? runStarts[run + 1] - 1 : runStarts[run]];
    }

    // Equal keys have equal hashes and the probe confirms the key, as the chained table did.
    const Slot* findSlot(const Dependency& key) const {
        if (slots.empty()) return nullptr;
        const std::uint32_t hash = key.hash();
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = spread(hash, shift);; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.tag == 0) return nullptr;
            if (slot.hash == hash && key.sameKey(&firstOf(slot))) return &slot;
        }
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
        std::size_t i = spread(slot.hash, tableShift);
        while (table[i].tag != 0) i = (i + 1) & (table.size() - 1);
        table[i] = slot;
    }

    // Puts the runs, filled in order of arrival, into chain order.
    static void chainOrder(std::vector<DependencyPtr>& placed, const std::vector<std::uint32_t>& starts,
                           const std::vector<std::uint32_t>& keyOf, const std::vector<std::size_t>& growths);

    std::vector<DependencyPtr> entries;
    // The run of key k is entries[runStarts[k]] up to entries[runStarts[k + 1]].
    std::vector<std::uint32_t> runStarts;
    // A power of two in size, at most four fifths used: the probes of one key mostly stay in one
    // cache line.
    std::vector<Slot> slots;
    unsigned shift = 64;
    std::size_t buckets;
};

template <class Each>
void ProvidersIndex::build(std::size_t expected, Each each) {
    clear();
    // Pass one: a key number per entry in order of arrival, and the growths on the way.
    std::vector<std::uint32_t> keyOf;
    keyOf.reserve(expected);
    // Per key: its first entry, which later entries are compared with, and its entry count.
    std::vector<const Dependency*> firsts;
    std::vector<std::uint32_t> counts;
    std::vector<std::size_t> growths;
    std::size_t capacity = 16;
    // Keys are fewer than entries as a rule (a name provided by several packages); the table grows
    // should they come close.
    while (capacity < expected) capacity *= 2;
    std::vector<Slot> table(capacity, Slot{0, 0});
    unsigned tableShift = shift_for(capacity);
    each([&](const DependencyPtr& entry) {
        growFor(keyOf.size() + 1, growths);
        const std::uint32_t hash = entry->hash();
        std::size_t i = spread(hash, tableShift);
        for (; table[i].tag != 0; i = (i + 1) & (table.size() - 1)) {
            if (table[i].hash == hash && entry->sameKey(firsts[table[i].tag - 1])) break;
        }
        if (table[i].tag == 0) {
            if (keyOf.size() + 1 >= kFirstLast) throw INTERNAL_ERROR;
            firsts.push_back(entry.get());
            counts.push_back(0);
            table[i] = Slot{hash, static_cast<std::uint32_t>(firsts.size())};
            if (firsts.size() * 5 > table.size() * 4) {
                std::vector<Slot> bigger(table.size() * 2, Slot{0, 0});
                tableShift = shift_for(bigger.size());
                for (const Slot& slot : table) {
                    if (slot.tag != 0) insertSlot(bigger, tableShift, slot);
                }
                table = std::move(bigger);
            }
            keyOf.push_back(static_cast<std::uint32_t>(firsts.size() - 1));
        } else {
            keyOf.push_back(table[i].tag - 1);
        }
        ++counts[keyOf.back()];
    });
    firsts = std::vector<const Dependency*>();

    // The runs one after the other, in order of key numbers.
    std::vector<std::uint32_t> starts(counts.size() + 1, 0);
    for (std::size_t k = 0; k < counts.size(); ++k) starts[k + 1] = starts[k] + counts[k];
    counts = std::vector<std::uint32_t>();

    // Pass two: each entry to the next place of its run.
    std::vector<DependencyPtr> placed(keyOf.size());
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    std::size_t arrival = 0;
    each([&](const DependencyPtr& entry) {
        if (arrival >= keyOf.size()) throw INTERNAL_ERROR;
        placed[next[keyOf[arrival++]]++] = entry;
    });
    if (arrival != keyOf.size()) throw INTERNAL_ERROR;
    next = std::vector<std::uint32_t>();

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
            if (slot.tag != 0 && last[slot.tag - 1]) slot.tag |= kFirstLast;
        }
    }

    entries = std::move(placed);
    runStarts = std::move(starts);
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
