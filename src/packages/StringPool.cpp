#include "packages/StringPool.h"

#include <algorithm>
#include <cstring>

#include "common/WordHash.h"

namespace {

const std::size_t kFirstSlots = 256;

const std::size_t kPrimes[] = {5ul,         53ul,        97ul,         193ul,        389ul,       769ul,
                               1543ul,      3079ul,      6151ul,       12289ul,      24593ul,     49157ul,
                               98317ul,     196613ul,    393241ul,     786433ul,     1572869ul,   3145739ul,
                               6291469ul,   12582917ul,  25165843ul,   50331653ul,   100663319ul, 201326611ul,
                               402653189ul, 805306457ul, 1610612741ul, 3221225473ul, 4294967291ul};

}  // namespace

std::size_t next_table_prime(std::size_t n) {
    const std::size_t* end = kPrimes + sizeof(kPrimes) / sizeof(kPrimes[0]);
    const std::size_t* p = std::lower_bound(kPrimes, end, n);
    return p == end ? *(end - 1) : *p;
}

std::uint32_t hash_bytes(const char* data, std::size_t size) { return WordHash(size).add(data, size).finish(); }

std::uint32_t StringPool::hashText(const char* text) {
    std::uint32_t h = 0;
    for (const char* p = text; *p; ++p) h = 5 * h + static_cast<std::uint32_t>(static_cast<signed char>(*p));
    return h;
}

// Seven eighths full at the most: a probe for a missing text still meets an empty slot within a few
// cache lines, since a slot is only eight bytes, and the table stays small.
StringPool::StringPool() : texts(kFirstSlots, 7) {}

StringPool& StringPool::instance() {
    // Never destroyed: interned pointers are used by objects that live until the process ends,
    // static ones included.
    static auto* pool = new StringPool;
    return *pool;
}

const char* StringPool::add(const char* text) {
    if (!text) text = "";
    return PlacedRecords::at(addBytes(text, std::strlen(text)));
}

const char* StringPool::add(std::string_view text) { return PlacedRecords::at(addPlace(text)); }

std::uint32_t StringPool::addPlace(std::string_view text) {
    if (text.empty()) return addBytes("", 0);
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return addBytes(text.data(), nul ? static_cast<const char*>(nul) - text.data() : text.size());
}

std::uint32_t StringPool::addBytes(const char* text, std::size_t length) {
    const std::uint32_t hash = hash_bytes(text, length);
    // A kept text ends at its NUL, so the compare never reads past it.
    const std::uint32_t kept = texts.findPlace(
        hash, [&](const char* other) { return std::strncmp(other, text, length) == 0 && other[length] == '\0'; });
    if (kept) return kept;
    const std::uint32_t place = texts.addPlace(hash, length + 1, 4);
    char* copy = PlacedRecords::at(place);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return place;
}
