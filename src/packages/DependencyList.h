// The dependencies of one kind of a package (requires, provides, conflicts or obsoletes), in their
// order. It is used as a vector of dependency pointers is, but takes one word instead of three:
// every package holds four, tens of thousands of packages are kept at once, and most conflicts and
// obsoletes lists stay empty (no block at all).
#pragma once

#include <cstddef>
#include <cstdint>

#include "packages/Dependency.h"

class DependencyList {
public:
    using value_type = DependencyPtr;
    using iterator = DependencyPtr*;
    using const_iterator = const DependencyPtr*;

    DependencyList() = default;
    DependencyList(const DependencyList&) = delete;
    DependencyList& operator=(const DependencyList&) = delete;
    ~DependencyList();

    std::size_t size() const { return block ? block->count : 0; }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return block ? block->room : 0; }

    DependencyPtr& operator[](std::size_t index) { return items()[index]; }
    const DependencyPtr& operator[](std::size_t index) const { return items()[index]; }
    iterator begin() { return items(); }
    iterator end() { return items() + size(); }
    const_iterator begin() const { return items(); }
    const_iterator end() const { return items() + size(); }

    // Grows as a vector does (doubling), so that adding one by one stays cheap. The entry may be
    // one of the list's own.
    void push_back(const DependencyPtr& entry);
    void push_back(DependencyPtr&& entry);
    // Room for at least that many entries; never shrinks.
    void reserve(std::size_t wanted);
    // Removes the entry; the ones after it move up. Returns the position of the entry that followed it.
    iterator erase(const_iterator position);

private:
    // The entries follow the header in the same block.
    struct Block {
        std::uint32_t count;
        std::uint32_t room;
    };
    static_assert(sizeof(Block) == sizeof(DependencyPtr));

    static DependencyPtr* entries_of(Block* of) { return reinterpret_cast<DependencyPtr*>(of + 1); }
    DependencyPtr* items() const { return block ? entries_of(block) : nullptr; }

    template <class Entry>
    void append(Entry&& entry);
    // Moves the entries into the fresh block, which becomes the list's storage.
    void moveTo(Block* fresh);

    // Null while the list has never had room.
    Block* block = nullptr;
};
