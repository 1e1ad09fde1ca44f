// A hash multimap that hands out the entries of one key in the order of a classic chained hash
// table (SGI hash_multimap): the first entry inserted, then the others from the newest back to the
// second; each growth of the bucket table reverses that order. The order depends only on the order
// of arrival and the entry count, never on addresses, so lookups give the same order in every run.
//
// Held flat: an open-addressing table of keys with their entry in place, and a list of its own only
// for a key with several entries, so that the bulk of keys (one entry each) costs no heap node.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "common/error.h"
#include "packages/StringPool.h"

template <class Key, class Value, class Hash, class Equal>
class ChainedIndex {
public:
    // The bucket count starts at the first table prime not below the hint.
    explicit ChainedIndex(std::size_t hint) : buckets(next_table_prime(hint)) {}

    void insert(const Key& key, const Value& value) {
        grow(count + 1);
        // Room first, so that the slot found stays where it is.
        reserve(keys + 1);
        Slot& slot = slots[place(key)];
        if (slot.state == kEmpty) {
            slot.key = key;
            slot.first = value;
            slot.state = kSingle;
            ++keys;
        } else if (slot.state == kSingle) {
            if (chains.size() >= UINT32_MAX - kChain) throw INTERNAL_ERROR;
            chains.push_back(std::vector<Value>{std::move(slot.first), value});
            slot.first = Value();
            slot.state = static_cast<std::uint32_t>(kChain + chains.size() - 1);
        } else {
            // Linked directly after the first entry of the key.
            std::vector<Value>& chain = chains[slot.state - kChain];
            chain.insert(chain.begin() + 1, value);
        }
        ++count;
    }

    // The entries of the key in chain order.
    std::vector<Value> find(const Key& key) const {
        const Slot* slot = findSlot(key);
        if (!slot) return {};
        if (slot->state == kSingle) return {slot->first};
        return chains[slot->state - kChain];
    }

    // The same entries without a copy; valid until the next change of the index.
    std::span<const Value> entries(const Key& key) const {
        const Slot* slot = findSlot(key);
        if (!slot) return {};
        if (slot->state == kSingle) return {&slot->first, 1};
        return chains[slot->state - kChain];
    }

    // Calls visit(Value&) on the entries of the key in chain order until it returns false.
    template <class Visit>
    void visit(const Key& key, Visit visit) {
        Slot* slot = const_cast<Slot*>(findSlot(key));
        if (!slot) return;
        if (slot->state == kSingle) {
            visit(slot->first);
            return;
        }
        for (Value& value : chains[slot->state - kChain]) {
            if (!visit(value)) return;
        }
    }

    // Keeps the bucket count, as the chained table does.
    void clear() {
        slots = std::vector<Slot>();
        chains = std::vector<std::vector<Value>>();
        shift = 64;
        keys = 0;
        count = 0;
    }

    // Room for that many keys, so that a bulk insertion does not rehash on the way; the order of
    // the entries does not depend on it.
    void reserve(std::size_t wanted) {
        // At most four fifths used: the probes of one key mostly stay in one cache line.
        if (wanted * 5 <= slots.size() * 4) return;
        std::size_t capacity = 16;
        while (capacity * 4 < wanted * 5) capacity *= 2;
        std::vector<Slot> old = std::exchange(slots, std::vector<Slot>(capacity));
        shift = 64;
        for (std::size_t c = capacity; c > 1; c /= 2) --shift;
        for (Slot& slot : old) {
            if (slot.state == kEmpty) continue;
            slots[place(slot.key)] = std::move(slot);
        }
    }

    // A hint that the key is looked up or inserted soon: starts loading its place in the table.
    void prefetch(const Key& key) const {
        if (!slots.empty()) __builtin_prefetch(&slots[spread(key)]);
    }

    std::size_t size() const { return count; }
    std::size_t bucketCount() const { return buckets; }

private:
    static constexpr std::uint32_t kEmpty = 0;
    // The key's only entry is `first`.
    static constexpr std::uint32_t kSingle = 1;
    // From here on: the entries are chains[state - kChain].
    static constexpr std::uint32_t kChain = 2;

    struct Slot {
        Key key{};
        Value first{};
        std::uint32_t state = kEmpty;
    };

    // Hashes of pointers vary little in their low bits: the multiplication spreads them over the
    // power-of-two table.
    std::size_t spread(const Key& key) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(Hash()(key)) * 0x9E3779B97F4A7C15ull) >> shift);
    }

    // The slot of the key, or the empty slot where it would go.
    std::size_t place(const Key& key) const {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = spread(key);
        while (slots[i].state != kEmpty && !Equal()(slots[i].key, key)) i = (i + 1) & mask;
        return i;
    }

    const Slot* findSlot(const Key& key) const {
        if (slots.empty()) return nullptr;
        const Slot& slot = slots[place(key)];
        return slot.state == kEmpty ? nullptr : &slot;
    }

    // Moving the chains into a bigger table pushes each entry to the front of its new bucket,
    // which reverses the entries of every key.
    void grow(std::size_t wanted) {
        if (wanted <= buckets) return;
        const std::size_t size = next_table_prime(wanted);
        if (size <= buckets) return;
        buckets = size;
        for (std::vector<Value>& chain : chains) std::reverse(chain.begin(), chain.end());
    }

    // A power of two in size, or empty.
    std::vector<Slot> slots;
    std::vector<std::vector<Value>> chains;
    unsigned shift = 64;
    std::size_t keys = 0;
    std::size_t count = 0;
    std::size_t buckets;
};
