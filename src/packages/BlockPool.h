// Storage for small objects that live until the process ends: slots are handed out from large
// blocks, one after the other, and never given back, so allocation is cheap and teardown is free.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
            mapped = next;
            freeSlots = SlotsPerBlock;
        }
        void* slot = next;
        next += SlotSize;
        --freeSlots;
        if (next > mapped) mapAhead();
        return slot;
    }

    std::size_t blockCount() const { return blocks.size(); }
    std::size_t freeInBlock() const { return freeSlots; }

private:
    // The pages ahead of the next slot are mapped a window at a time in one call instead of one
    // fault each, which costs far more on a virtual machine; a window is small beside a block,
    // so a pool that stops early holds little mapped and unused. Where the call is not known (an
    // older kernel), the pages come in as they are touched.
    static constexpr std::size_t window = 64 * 1024;
    void mapAhead() {
        const std::uintptr_t page = pageSize();
        const auto blockStart = reinterpret_cast<std::uintptr_t>(blocks.back());
        const std::uintptr_t from =
            std::max(reinterpret_cast<std::uintptr_t>(mapped) & ~(page - 1), (blockStart + page - 1) & ~(page - 1));
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(next) + std::min(window, freeSlots * SlotSize);
        mapped = reinterpret_cast<char*>(end);
        // The page the window ends in is mapped with the next window.
        const std::uintptr_t stop = end & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
        if (stop > from) ::madvise(reinterpret_cast<void*>(from), stop - from, MADV_POPULATE_WRITE);
#else
        (void)from;
        (void)stop;
#endif
    }
    static std::uintptr_t pageSize() {
        static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        return size;
    }

    // Kept so that the blocks stay reachable; they are never freed.
    std::vector<void*> blocks;
    char* next = nullptr;
    // Where the pages mapped ahead end.
    char* mapped = nullptr;
    std::size_t freeSlots = 0;
};
