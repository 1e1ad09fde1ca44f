#include "packages/StringPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Within a chunk an offset fits the low half of a slot's place.
const std::size_t kChunkSize = 65536;
const std::size_t kMaxChunks = 65535;
const std::size_t kFirstSlots = 256;

const std::size_t kPrimes[] = {5ul,         53ul,        97ul,         193ul,        389ul,       769ul,
                               1543ul,      3079ul,      6151ul,       12289ul,      24593ul,     49157ul,
                               98317ul,     196613ul,    393241ul,     786433ul,     1572869ul,   3145739ul,
                               6291469ul,   12582917ul,  25165843ul,   50331653ul,   100663319ul, 201326611ul,
                               402653189ul, 805306457ul, 1610612741ul, 3221225473ul, 4294967291ul};

// Chunks of text are never freed: the pointers handed out stay valid until the process ends. The
// list keeps them reachable for leak checkers.
std::vector<char*>& chunk_list() {
    static auto* chunks = new std::vector<char*>;
    return *chunks;
}

char* take_chunk(std::size_t bytes) {
    char* chunk = static_cast<char*>(std::malloc(bytes));
    if (!chunk) throw std::bad_alloc();
    chunk_list().push_back(chunk);
    return chunk;
}

// The top bits of the hash, which are mixed from every byte of the text.
std::size_t first_slot(std::uint32_t hash, int shift) { return hash >> shift; }

std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint32_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

const std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * kMultiplier;
    return (h << 31) | (h >> 33);
}

}  // namespace

std::size_t next_table_prime(std::size_t n) {
    const std::size_t* end = kPrimes + sizeof(kPrimes) / sizeof(kPrimes[0]);
    const std::size_t* p = std::lower_bound(kPrimes, end, n);
    return p == end ? *(end - 1) : *p;
}

std::uint32_t hash_bytes(const char* data, std::size_t size) {
    std::uint64_t h = size * kMultiplier;
    if (size >= 8) {
        // Eight bytes at a time; the last eight end at the text's end and may overlap the others.
        const char* last = data + size - 8;
        for (const char* p = data; p < last; p += 8) h = mix(h, load64(p));
        h = mix(h, load64(last));
    } else if (size >= 4) {
        h = mix(h, std::uint64_t(load32(data)) << 32 | load32(data + size - 4));
    } else if (size > 0) {
        const auto byte = [&](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(data[i])); };
        h = mix(h, byte(0) << 16 | byte(size / 2) << 8 | byte(size - 1));
    }
    h ^= h >> 32;
    h *= kMultiplier;
    return static_cast<std::uint32_t>(h >> 32);
}

std::uint32_t StringPool::hashText(const char* text) {
    std::uint32_t h = 0;
    for (const char* p = text; *p; ++p) h = 5 * h + static_cast<std::uint32_t>(static_cast<signed char>(*p));
    return h;
}

StringPool::StringPool() : slots(kFirstSlots, Slot{0, 0}), shift(32 - 8), chunks(1, nullptr) {}

StringPool& StringPool::instance() {
    // Never destroyed: interned pointers are used by objects that live until the process ends,
    // static ones included.
    static auto* pool = new StringPool;
    return *pool;
}

std::uint32_t StringPool::addChunk(std::size_t bytes) {
    if (chunks.size() > kMaxChunks) throw std::length_error("string pool full");
    chunks.push_back(take_chunk(bytes));
    return static_cast<std::uint32_t>(chunks.size() - 1);
}

std::uint32_t StringPool::store(const char* text, std::size_t length) {
    const std::size_t bytes = length + 1;
    // A text too long for a chunk gets a chunk of its own; the current chunk stays in use.
    if (bytes > kChunkSize) {
        const std::uint32_t own = addChunk(bytes);
        std::memcpy(chunks[own], text, length);
        chunks[own][length] = '\0';
        return own << 16;
    }
    if (arenaRemaining < bytes) {
        arenaChunk = addChunk(kChunkSize);
        arenaOffset = 0;
        arenaRemaining = kChunkSize;
    }
    const std::uint32_t place = arenaChunk << 16 | arenaOffset;
    char* copy = chunks[arenaChunk] + arenaOffset;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    const std::uint32_t step =
        static_cast<std::uint32_t>(std::min<std::size_t>((bytes + 3) & ~std::size_t(3), arenaRemaining));
    arenaOffset += step;
    arenaRemaining -= step;
    return place;
}

void StringPool::grow() {
    std::vector<Slot> table(slots.size() * 2, Slot{0, 0});
    const int wider = shift - 1;
    const std::size_t mask = table.size() - 1;
    for (const Slot& slot : slots) {
        if (!slot.place) continue;
        std::size_t i = first_slot(slot.hash, wider);
        while (table[i].place) i = (i + 1) & mask;
        table[i] = slot;
    }
    slots.swap(table);
    shift = wider;
}

const char* StringPool::find(const char* text, std::size_t length, std::uint32_t hash) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = first_slot(hash, shift);; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (!slot.place) return nullptr;
        if (slot.hash != hash) continue;
        // The stored text ends at its NUL, so the compare never reads past it.
        const char* kept = textAt(slot.place);
        if (std::strncmp(kept, text, length) == 0 && kept[length] == '\0') return kept;
    }
}

const char* StringPool::insert(const char* text, std::size_t length, std::uint32_t hash) {
    // At most seven eighths full: a probe for a missing text still meets an empty slot within a
    // few cache lines, since a slot is only eight bytes, and the table stays small.
    if ((count + 1) * 8 > slots.size() * 7) grow();
    const std::uint32_t place = store(text, length);
    const std::size_t mask = slots.size() - 1;
    std::size_t i = first_slot(hash, shift);
    while (slots[i].place) i = (i + 1) & mask;
    slots[i] = Slot{hash, place};
    ++count;
    return textAt(place);
}

const char* StringPool::add(const char* text) {
    if (!text) text = "";
    return addBytes(text, std::strlen(text));
}

const char* StringPool::add(std::string_view text) {
    if (text.empty()) return addBytes("", 0);
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return addBytes(text.data(), nul ? static_cast<const char*>(nul) - text.data() : text.size());
}

const char* StringPool::addBytes(const char* text, std::size_t length) {
    const std::uint32_t hash = hash_bytes(text, length);
    if (const char* kept = find(text, length, hash)) return kept;
    return insert(text, length, hash);
}
