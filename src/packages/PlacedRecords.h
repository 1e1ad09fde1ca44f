// Records that stay until the process ends, stored one after the other in 64 KiB chunks and found
// by their hash through a table of 8-byte slots. A record is named by its place: the chunk's
// number in the high half and the offset within it in the low half, half the size of a pointer.
// The string pool and the table of parsed versions keep their records so.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class PlacedRecords {
public:
    // The table starts with that many slots (a power of two) and doubles before more than
    // maxFill eighths of it are used.
    PlacedRecords(std::size_t firstSlots, unsigned maxFill);
    PlacedRecords(const PlacedRecords&) = delete;
    PlacedRecords& operator=(const PlacedRecords&) = delete;
    // Frees the slot table; the chunks stay, since pointers into them may outlive it.
    ~PlacedRecords() = default;

    // The record at a place of any table; null for place 0. Chunks are numbered for the whole
    // process in a table that never moves, so a place can stand in for a pointer and be read
    // while another thread adds records.
    static char* at(std::uint32_t place) {
        return chunkTable[place >> 16].load(std::memory_order_acquire) + (place & 0xFFFF);
    }

    // The place of the record of that hash that same(record) accepts; 0 if none.
    template <class Same>
    std::uint32_t findPlace(std::uint32_t hash, Same same) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash >> shift;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (!slot.place) return 0;
            if (slot.hash == hash && same(static_cast<const char*>(at(slot.place)))) return slot.place;
        }
    }
    // The place of room for a new record of that many bytes, starting at a multiple of `align` (a
    // power of two that divides the chunk size), entered into the table under the hash. The
    // caller fills it.
    std::uint32_t addPlace(std::uint32_t hash, std::size_t bytes, std::size_t align);

    std::size_t size() const { return count; }
    std::size_t slotCount() const { return slots.size(); }

private:
    // A slot whose place is 0 is empty: chunks are numbered from 1.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t place;
    };

    std::uint32_t store(std::size_t bytes, std::size_t align);
    static std::uint32_t addChunk(std::size_t bytes);
    void grow();

    // Every table's chunks by number, set once and never freed; number 0 stands for none.
    static std::atomic<char*> chunkTable[65536];

    std::vector<Slot> slots;
    // A hash's probe starts at the slot numbered by its top bits: 32 less this many.
    int shift;
    unsigned maxFill;
    std::size_t count = 0;
    std::uint32_t arenaChunk = 0;
    std::uint32_t arenaOffset = 0;
    std::uint32_t arenaRemaining = 0;
};
