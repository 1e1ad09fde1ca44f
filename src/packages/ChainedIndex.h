// A hash multimap that hands out the entries of one key in the order of a classic chained hash
// table (SGI hash_multimap): the first entry inserted, then the others from the newest back to the
// second; each growth of the bucket table reverses that order. The order depends only on the order
// of arrival and the entry count, never on addresses, so lookups give the same order in every run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "packages/StringPool.h"

template <class Key, class Value, class Hash, class Equal>
class ChainedIndex {
public:
    // The bucket count starts at the first table prime not below the hint.
    explicit ChainedIndex(std::size_t hint) : buckets(next_table_prime(hint)) {}

    void insert(const Key& key, const Value& value) {
        grow(count + 1);
        auto found = chains.find(key);
        if (found == chains.end()) {
            chains.emplace(key, Chain{value, {}});
        } else {
            // Linked directly after the first entry of the key.
            found->second.rest.insert(found->second.rest.begin(), value);
        }
        ++count;
    }

    // The entries of the key in chain order.
    std::vector<Value> find(const Key& key) const {
        std::vector<Value> result;
        auto found = chains.find(key);
        if (found != chains.end()) {
            result.reserve(1 + found->second.rest.size());
            result.push_back(found->second.first);
            result.insert(result.end(), found->second.rest.begin(), found->second.rest.end());
        }
        return result;
    }

    // Calls visit(Value&) on the entries of the key in chain order until it returns false.
    template <class Visit>
    void visit(const Key& key, Visit visit) {
        auto found = chains.find(key);
        if (found == chains.end()) return;
        if (!visit(found->second.first)) return;
        for (Value& value : found->second.rest) {
            if (!visit(value)) return;
        }
    }

    // Keeps the bucket count, as the chained table does.
    void clear() {
        chains.clear();
        count = 0;
    }

    // Room for that many keys, so that a bulk insertion does not rehash on the way; the order of
    // the entries does not depend on it.
    void reserve(std::size_t keys) { chains.reserve(keys); }

    std::size_t size() const { return count; }
    std::size_t bucketCount() const { return buckets; }

private:
    struct Chain {
        Value first;
        std::vector<Value> rest;
    };

    // Moving the chains into a bigger table pushes each entry to the front of its new bucket,
    // which reverses the entries of every key.
    void grow(std::size_t wanted) {
        if (wanted <= buckets) return;
        const std::size_t size = next_table_prime(wanted);
        if (size <= buckets) return;
        buckets = size;
        for (auto& [key, chain] : chains) {
            if (chain.rest.empty()) continue;
            std::reverse(chain.rest.begin(), chain.rest.end());
            std::swap(chain.first, chain.rest.front());
            // [f, r1..rn] reversed is [rn..r1, f]: rn is first now; rotate f to the end.
            std::rotate(chain.rest.begin(), chain.rest.begin() + 1, chain.rest.end());
        }
    }

    std::unordered_map<Key, Chain, Hash, Equal> chains;
    std::size_t count = 0;
    std::size_t buckets;
};
