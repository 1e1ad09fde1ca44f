#include "packages/DependencyList.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

using Allocator = std::allocator<DependencyPtr>;

// The point of the type: a third smaller than a vector.
static_assert(sizeof(DependencyList) == 16);

constexpr std::size_t MAX_ROOM = std::numeric_limits<std::uint32_t>::max();

[[noreturn]] void refuse_growth() { throw std::length_error("DependencyList: too many entries"); }

}  // namespace

DependencyList::~DependencyList() {
    std::destroy_n(items, count);
    if (items) Allocator().deallocate(items, room);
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
    DependencyPtr* block = Allocator().allocate(newRoom);
    // Made before the entries move, since it may be one of them.
    ::new (static_cast<void*>(block + count)) DependencyPtr(std::forward<Entry>(entry));
    moveTo(block, newRoom);
    ++count;
}

void DependencyList::reserve(std::size_t wanted) {
    if (wanted <= room) return;
    if (wanted > MAX_ROOM) refuse_growth();
    moveTo(Allocator().allocate(wanted), wanted);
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
    if (items) Allocator().deallocate(items, room);
    items = block;
    room = static_cast<std::uint32_t>(newRoom);
}
