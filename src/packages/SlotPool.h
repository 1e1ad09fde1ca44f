// Pools of equal-sized slots for the small objects a repository makes by the hundred thousand
// (dependencies, their resolver links): each spares its own heap block and the heap's overhead.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SETWRIGHT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SETWRIGHT_ASAN)
#define SETWRIGHT_ASAN 1
#endif
#ifdef SETWRIGHT_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "packages/BlockPool.h"

// Slots of one size taken from large blocks; a slot given back is reused by the next take. The
// blocks stay for the whole process.
template <std::size_t Size>
class SlotPool {
public:
    static SlotPool& instance() {
        static auto* pool = new SlotPool;
        return *pool;
    }

    void* take() {
        if (freed) {
            FreeSlot* slot = freed;
            unpoison(slot);
            freed = slot->next;
            return slot;
        }
        return blocks.take();
    }
    void give(void* slot) noexcept {
        freed = new (slot) FreeSlot{freed};
        poison(slot);
    }

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    static_assert(Size >= sizeof(FreeSlot));
    // A slot given back stays unreachable to the sanitizer until it is taken again, so a use
    // after free is caught as it would be with the heap.
#ifdef SETWRIGHT_ASAN
    static void poison(void* slot) { ASAN_POISON_MEMORY_REGION(slot, Size); }
    static void unpoison(void* slot) { ASAN_UNPOISON_MEMORY_REGION(slot, Size); }
#else
    static void poison(void*) {}
    static void unpoison(void*) {}
#endif
    BlockPool<Size, 8192, false> blocks;
    FreeSlot* freed = nullptr;
};

// For a class's own operator new and delete: objects of exactly its size from the pool, those of a
// larger kind derived from it from the heap.
template <std::size_t Size>
void* take_slot_or_heap(std::size_t size) {
    if (size == Size) return SlotPool<Size>::instance().take();
    return ::operator new(size);
}

template <std::size_t Size>
void give_slot_or_heap(void* slot, std::size_t size) noexcept {
    if (slot == nullptr) return;
    if (size == Size) {
        SlotPool<Size>::instance().give(slot);
        return;
    }
    ::operator delete(slot);
}
