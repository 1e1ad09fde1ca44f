// The dependencies of one kind of a package (requires, provides, conflicts or obsoletes), in their
// order. It is used as a vector of dependency pointers is, but takes 16 bytes instead of 24: every
// package holds four, and tens of thousands of packages are kept at once.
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

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::size_t capacity() const { return room; }

    DependencyPtr& operator[](std::size_t index) { return items[index]; }
    const DependencyPtr& operator[](std::size_t index) const { return items[index]; }
    iterator begin() { return items; }
    iterator end() { return items + count; }
    const_iterator begin() const { return items; }
    const_iterator end() const { return items + count; }

    // Grows as a vector does (doubling), so that adding one by one stays cheap. The entry may be
    // one of the list's own.
    void push_back(const DependencyPtr& entry);
    void push_back(DependencyPtr&& entry);
    // Room for at least that many entries; never shrinks.
    void reserve(std::size_t wanted);
    // Removes the entry; the ones after it move up. Returns the position of the entry that followed it.
    iterator erase(const_iterator position);

private:
    template <class Entry>
    void append(Entry&& entry);
    // Moves the entries into the block of `newRoom` entries, which becomes the list's storage.
    void moveTo(DependencyPtr* block, std::size_t newRoom);

    DependencyPtr* items = nullptr;
    std::uint32_t count = 0;
    std::uint32_t room = 0;
};
