#include "packages/DependencyList.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "packages/SlotPool.h"

namespace {

// The point of the type: a third of a vector's size.
static_assert(sizeof(DependencyList) == sizeof(void*));

constexpr std::size_t MAX_ROOM = std::numeric_limits<std::uint32_t>::max() - 1;
constexpr std::size_t WORD = sizeof(DependencyPtr);

[[noreturn]] void refuse_growth() { throw std::length_error("DependencyList: too many entries"); }

// Calls use(pool) with the slot pool of a block of that many words and returns true; false for
// the sizes that the heap serves. Nearly every list of a repository holds at most eight entries
// (nine words with the header), and the readers give each list a block of its exact size.
template <class Use>
bool with_pool(std::size_t words, Use use) {
    switch (words) {
        case 2:
            use(SlotPool<2 * WORD>::instance());
            return true;
        case 3:
            use(SlotPool<3 * WORD>::instance());
            return true;
        case 4:
            use(SlotPool<4 * WORD>::instance());
            return true;
        case 5:
            use(SlotPool<5 * WORD>::instance());
            return true;
        case 6:
            use(SlotPool<6 * WORD>::instance());
            return true;
        case 7:
            use(SlotPool<7 * WORD>::instance());
            return true;
        case 8:
            use(SlotPool<8 * WORD>::instance());
            return true;
        case 9:
            use(SlotPool<9 * WORD>::instance());
            return true;
        default:
            return false;
    }
}

void* take_block(std::size_t words) {
    void* block = nullptr;
    if (with_pool(words, [&](auto& pool) { block = pool.take(); })) return block;
    return ::operator new(words* WORD);
}

void give_block(void* block, std::size_t words) noexcept {
    if (!with_pool(words, [&](auto& pool) { pool.give(block); })) ::operator delete(block);
}

}  // namespace

DependencyList::~DependencyList() {
    if (!block) return;
    std::destroy_n(entries_of(block), block->count);
    give_block(block, block->room + 1);
}

void DependencyList::push_back(const DependencyPtr& entry) { append(entry); }

void DependencyList::push_back(DependencyPtr&& entry) { append(std::move(entry)); }

template <class Entry>
void DependencyList::append(Entry&& entry) {
    const std::size_t count = size();
    if (count < capacity()) {
        ::new (static_cast<void*>(entries_of(block) + count)) DependencyPtr(std::forward<Entry>(entry));
        ++block->count;
        return;
    }
    if (count == MAX_ROOM) refuse_growth();
    const std::size_t newRoom = count == 0 ? 1 : std::min(2 * count, MAX_ROOM);
    auto* fresh =
        ::new (take_block(newRoom + 1)) Block{static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(newRoom)};
    // Made before the entries move, since it may be one of them.
    ::new (static_cast<void*>(entries_of(fresh) + count)) DependencyPtr(std::forward<Entry>(entry));
    moveTo(fresh);
    ++block->count;
}

void DependencyList::reserve(std::size_t wanted) {
    if (wanted <= capacity()) return;
    if (wanted > MAX_ROOM) refuse_growth();
    moveTo(::new (take_block(wanted + 1))
               Block{static_cast<std::uint32_t>(size()), static_cast<std::uint32_t>(wanted)});
}

DependencyList::iterator DependencyList::erase(const_iterator position) {
    const iterator at = begin() + (position - begin());
    std::move(at + 1, end(), at);
    --block->count;
    std::destroy_at(end());
    return at;
}

void DependencyList::moveTo(Block* fresh) {
    if (block) {
        std::uninitialized_move_n(entries_of(block), block->count, entries_of(fresh));
        std::destroy_n(entries_of(block), block->count);
        give_block(block, block->room + 1);
    }
    block = fresh;
}
