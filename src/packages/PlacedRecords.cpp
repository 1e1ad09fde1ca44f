#include "packages/PlacedRecords.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Within a chunk an offset fits the low half of a place.
const std::size_t kChunkSize = 65536;
const std::uint32_t kMaxChunks = 65535;

// Chunk numbers are handed out to every table of the process.
std::atomic<std::uint32_t> next_chunk{1};

int shift_for(std::size_t slots) {
    int bits = 0;
    while ((std::size_t(1) << bits) < slots) ++bits;
    return 32 - bits;
}

}  // namespace

std::atomic<char*> PlacedRecords::chunkTable[65536];

PlacedRecords::PlacedRecords(std::size_t firstSlots, unsigned maxFill_)
    : slots(firstSlots, Slot{0, 0}), shift(shift_for(firstSlots)), maxFill(maxFill_) {}

std::uint32_t PlacedRecords::addChunk(std::size_t bytes) {
    std::uint32_t number = next_chunk.load(std::memory_order_relaxed);
    do {
        if (number > kMaxChunks) throw std::length_error("record chunks full");
    } while (!next_chunk.compare_exchange_weak(number, number + 1, std::memory_order_relaxed));
    // At the largest fundamental alignment, so that a record's offset alone decides its alignment.
    constexpr std::size_t align = alignof(std::max_align_t);
    char* chunk = static_cast<char*>(std::aligned_alloc(align, (bytes + align - 1) & ~(align - 1)));
    if (!chunk) throw std::bad_alloc();
    // Published before any place in it is handed out.
    chunkTable[number].store(chunk, std::memory_order_release);
    return number;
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

std::uint32_t PlacedRecords::addPlace(std::uint32_t hash, std::size_t bytes, std::size_t align) {
    if ((count + 1) * 8 > slots.size() * maxFill) grow();
    const std::uint32_t place = store(bytes, align);
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash >> shift;
    while (slots[i].place) i = (i + 1) & mask;
    slots[i] = Slot{hash, place};
    ++count;
    return place;
}
