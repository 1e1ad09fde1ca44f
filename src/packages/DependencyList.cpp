#include "packages/DependencyList.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "packages/SlotPool.h"

namespace {

using Allocator = std::allocator<DependencyPtr>;

// The point of the type: a third smaller than a vector.
static_assert(sizeof(DependencyList) == 16);

constexpr std::size_t MAX_ROOM = std::numeric_limits<std::uint32_t>::max();

[[noreturn]] void refuse_growth() { throw std::length_error("DependencyList: too many entries"); }

// Calls use(pool) with the slot pool of a block of that many entries and returns true; false for
// the rooms that the heap serves. Nearly every list of a repository holds at most eight entries,
// and the readers give each list a block of its exact size.
template <class Use>
bool with_pool(std::size_t room, Use use) {
    constexpr std::size_t entry = sizeof(DependencyPtr);
    switch (room) {
        case 1:
            use(SlotPool<1 * entry>::instance());
            return true;
        case 2:
            use(SlotPool<2 * entry>::instance());
            return true;
        case 3:
            use(SlotPool<3 * entry>::instance());
            return true;
        case 4:
            use(SlotPool<4 * entry>::instance());
            return true;
        case 5:
            use(SlotPool<5 * entry>::instance());
            return true;
        case 6:
            use(SlotPool<6 * entry>::instance());
            return true;
        case 7:
            use(SlotPool<7 * entry>::instance());
            return true;
        case 8:
            use(SlotPool<8 * entry>::instance());
            return true;
        default:
            return false;
    }
}

DependencyPtr* take_block(std::size_t room) {
    void* block = nullptr;
    if (with_pool(room, [&](auto& pool) { block = pool.take(); })) return static_cast<DependencyPtr*>(block);
    return Allocator().allocate(room);
}

void give_block(DependencyPtr* block, std::size_t room) noexcept {
    if (!with_pool(room, [&](auto& pool) { pool.give(block); })) Allocator().deallocate(block, room);
}

}  // namespace

DependencyList::~DependencyList() {
    std::destroy_n(items, count);
    if (items) give_block(items, room);
}

void DependencyList::push_back(const DependencyPtr& entry) { append(entry); }

void DependencyList::push_back(DependencyPtr&& entry) { append(std::move(entry)); }

template <class Entry>
void DependencyList::append(Entry&& entry) {
    if (count < room) {
        ::new (static_cast<void*>(items + count)) DependencyPtr(std::forward<Entry>(entry));
        ++count;
        return;
    }
    if (room == MAX_ROOM) refuse_growth();
    const std::size_t newRoom = count == 0 ? 1 : std::min<std::size_t>(2 * std::size_t{count}, MAX_ROOM);
    DependencyPtr* block = take_block(newRoom);
    // Made before the entries move, since it may be one of them.
    ::new (static_cast<void*>(block + count)) DependencyPtr(std::forward<Entry>(entry));
    moveTo(block, newRoom);
    ++count;
}

void DependencyList::reserve(std::size_t wanted) {
    if (wanted <= room) return;
    if (wanted > MAX_ROOM) refuse_growth();
    moveTo(take_block(wanted), wanted);
}

DependencyList::iterator DependencyList::erase(const_iterator position) {
    const iterator at = items + (position - items);
    std::move(at + 1, end(), at);
    --count;
    std::destroy_at(items + count);
    return at;
}

void DependencyList::moveTo(DependencyPtr* block, std::size_t newRoom) {
    std::uninitialized_move_n(items, count, block);
    std::destroy_n(items, count);
    if (items) give_block(items, room);
    items = block;
    room = static_cast<std::uint32_t>(newRoom);
}
