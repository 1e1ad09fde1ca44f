// Storage for small objects that live until the process ends: slots are handed out from large
// blocks, one after the other, and never given back, so allocation is cheap and teardown is free.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

template <std::size_t SlotSize, std::size_t SlotsPerBlock, bool Zeroed>
class BlockPool {
public:
    static constexpr std::size_t slotSize = SlotSize;
    static constexpr std::size_t slotsPerBlock = SlotsPerBlock;

    // The next free slot; a new block is taken when the current one is used up.
    void* take() {
        if (freeSlots == 0) {
            void* block = Zeroed ? std::calloc(SlotsPerBlock, SlotSize) : std::malloc(SlotsPerBlock * SlotSize);
            if (!block) throw std::bad_alloc();
            blocks.push_back(block);
            next = static_cast<char*>(block);
            freeSlots = SlotsPerBlock;
        }
        void* slot = next;
        next += SlotSize;
        --freeSlots;
        return slot;
    }

    std::size_t blockCount() const { return blocks.size(); }
    std::size_t freeInBlock() const { return freeSlots; }

private:
    // Kept so that the blocks stay reachable; they are never freed.
    std::vector<void*> blocks;
    char* next = nullptr;
    std::size_t freeSlots = 0;
};
