#include "packages/PlacedRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Within a chunk an offset fits the low half of a place.
const std::size_t kChunkSize = 65536;
const std::size_t kMaxChunks = 65535;

// Chunks are never freed: the pointers handed out stay valid until the process ends. The list
// keeps them reachable for leak checkers, whatever becomes of the table that made them.
std::vector<char*>& chunk_list() {
    static auto* chunks = new std::vector<char*>;
    return *chunks;
}

int shift_for(std::size_t slots) {
    int bits = 0;
    while ((std::size_t(1) << bits) < slots) ++bits;
    return 32 - bits;
}

}  // namespace

PlacedRecords::PlacedRecords(std::size_t firstSlots, unsigned maxFill_)
    : slots(firstSlots, Slot{0, 0}), shift(shift_for(firstSlots)), maxFill(maxFill_), chunks(1, nullptr) {}

std::uint32_t PlacedRecords::addChunk(std::size_t bytes) {
    if (chunks.size() > kMaxChunks) throw std::length_error("record chunks full");
    // At the largest fundamental alignment, so that a record's offset alone decides its alignment.
    constexpr std::size_t align = alignof(std::max_align_t);
    char* chunk = static_cast<char*>(std::aligned_alloc(align, (bytes + align - 1) & ~(align - 1)));
    if (!chunk) throw std::bad_alloc();
    chunk_list().push_back(chunk);
    chunks.push_back(chunk);
    return static_cast<std::uint32_t>(chunks.size() - 1);
}

std::uint32_t PlacedRecords::store(std::size_t bytes, std::size_t align) {
    // A record too long for a chunk gets a chunk of its own; the current chunk stays in use.
    if (bytes > kChunkSize) return addChunk(bytes) << 16;
    if (arenaRemaining < bytes) {
        arenaChunk = addChunk(kChunkSize);
        arenaOffset = 0;
        arenaRemaining = kChunkSize;
    }
    const std::uint32_t place = arenaChunk << 16 | arenaOffset;
    const auto step =
        static_cast<std::uint32_t>(std::min<std::size_t>((bytes + align - 1) & ~(align - 1), arenaRemaining));
    arenaOffset += step;
    arenaRemaining -= step;
    return place;
}

void PlacedRecords::grow() {
    std::vector<Slot> table(slots.size() * 2, Slot{0, 0});
    const int wider = shift - 1;
    const std::size_t mask = table.size() - 1;
    for (const Slot& slot : slots) {
        if (!slot.place) continue;
        std::size_t i = slot.hash >> wider;
        while (table[i].place) i = (i + 1) & mask;
        table[i] = slot;
    }
    slots.swap(table);
    shift = wider;
}

char* PlacedRecords::add(std::uint32_t hash, std::size_t bytes, std::size_t align) {
    if ((count + 1) * 8 > slots.size() * maxFill) grow();
    const std::uint32_t place = store(bytes, align);
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash >> shift;
    while (slots[i].place) i = (i + 1) & mask;
    slots[i] = Slot{hash, place};
    ++count;
    return at(place);
}
