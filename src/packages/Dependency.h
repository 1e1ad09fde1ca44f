// One entry of a package's requires, provides, conflicts or obsoletes list: a logical
// dependency (a name with an optional relation and version) or a file entry. It answers which
// capabilities satisfy it, which entries share its lookup key, and keeps the links the resolver
// sets to the capabilities that satisfy it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "packages/DependencyPtr.h"
#include "packages/PackagesBySerial.h"

class Package;

// The package a dependency belongs to, held by the package's serial: half a pointer in each of the
// hundreds of thousands of dependencies of a repository. Reads as a pointer to the package, null
// once the package is gone.
class DependencyOwner {
public:
    explicit DependencyOwner(std::uint32_t packageSerial) : serial(packageSerial) {}
    operator Package*() const noexcept { return packages_by_serial::find(serial); }
    Package* operator->() const noexcept { return *this; }
    // Starts loading the package's entry in the table, for a lookup soon.
    void prefetch() const noexcept {
        if (const void* entry = packages_by_serial::entry_address(serial)) __builtin_prefetch(entry);
    }

private:
    std::uint32_t serial;
};

// The resolver links of a dependency, as a vector of weak pointers in one word: a repository holds
// hundreds of thousands of entries, and most never get a link. A single link, which most linked
// entries have, is held in the word itself; more sit in a block with their count and room in
// front, marked by the low bit of the word, from pools for the small rooms.
class ResolverLinks {
public:
    using value_type = DependencyLink;

    ResolverLinks() = default;
    ResolverLinks(const ResolverLinks&) = delete;
    ResolverLinks& operator=(const ResolverLinks&) = delete;
    ~ResolverLinks();

    std::size_t size() const {
        if (const Block* b = block()) return b->count;
        return word() != 0 ? 1 : 0;
    }
    bool empty() const { return size() == 0; }
    const value_type& operator[](std::size_t index) const { return begin()[index]; }
    const value_type* begin() const {
        if (Block* b = block()) return b->items();
        return std::launder(reinterpret_cast<const value_type*>(storage));
    }
    const value_type* end() const { return begin() + size(); }

    // Keeps a block's room, as a vector does.
    void clear();
    // Drops the links and the room.
    void release() noexcept;
    void reserve(std::size_t wanted);
    void emplace_back(const DependencyPtr& capability);

private:
    struct Block {
        std::uint32_t count;
        std::uint32_t room;
        // The links follow the header.
        value_type* items() { return reinterpret_cast<value_type*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(value_type) == 0);
    static_assert(sizeof(value_type) == sizeof(void*));
    // A link held in the word is a pointer to a dependency, whose low bit is clear (see below).
    static_assert(alignof(Block) >= 2);
    static constexpr std::size_t blockBytes(std::size_t room) { return sizeof(Block) + room * sizeof(value_type); }
    static constexpr std::uintptr_t blockBit = 1;

    std::uintptr_t word() const noexcept {
        std::uintptr_t bits;
        std::memcpy(&bits, storage, sizeof bits);
        return bits;
    }
    void setWord(std::uintptr_t bits) noexcept { std::memcpy(storage, &bits, sizeof bits); }
    Block* block() const noexcept {
        const std::uintptr_t bits = word();
        return bits & blockBit ? reinterpret_cast<Block*>(bits & ~blockBit) : nullptr;
    }
    value_type* held() noexcept { return std::launder(reinterpret_cast<value_type*>(storage)); }
    std::size_t room() const { return block() ? block()->room : 1; }

    template <class Use>
    static bool withPool(std::uint32_t room, Use use);
    static Block* takeBlock(std::uint32_t room);
    static void giveBlock(Block* block) noexcept;

    // Zero, the one link itself (a non-null pointer), or a Block with blockBit set.
    alignas(value_type) unsigned char storage[sizeof(value_type)] = {};
};
// Every dependency carries one.
static_assert(sizeof(ResolverLinks) == sizeof(void*));

class Dependency {
public:
    // Without an owning package the dependency belongs to the process-wide dummy master package.
    explicit Dependency(Package* owner);
    Dependency(const Dependency&) = delete;
    Dependency& operator=(const Dependency&) = delete;
    virtual ~Dependency();

    // The name of a logical dependency, the full path of a file entry.
    virtual std::string getName() const = 0;

    // Whether the given capability (a provides entry) satisfies this dependency.
    bool matches(const DependencyPtr& capability) const { return matches(capability.get()); }
    virtual bool matches(const Dependency* capability) const = 0;

    // The lookup key: entries that can possibly match have the same key and the same hash.
    virtual std::uint32_t hash() const = 0;
    bool sameKey(const DependencyPtr& other) const { return sameKey(other.get()); }
    virtual bool sameKey(const Dependency* other) const = 0;

    // The same dependency, as it may stand on another package.
    virtual bool identical(const DependencyPtr& other) const = 0;

    // A copy with the same owner and no resolver links.
    virtual DependencyPtr clone() const = 0;

    virtual std::ostream& print(std::ostream& os) const = 0;

    // Resolver links: weak, so a link whose capability is gone reads as empty.
    void addResolver(const DependencyPtr& capability);
    // Empty beyond the end and for a capability that no longer exists.
    DependencyPtr getResolver(std::size_t index) const;
    void clearResolvers() { resolvers.clear(); }

    // One of the package's provides matches (first hit in list order), else its self provide.
    bool isSatisfiedBy(const Package* package) const;

    // The owner of dependencies made without one: "dummy_masterpackage_for_dependency" 1.2.3,
    // type 'd', made on first need and never deleted.
    static Package* dummyMaster();

    ResolverLinks resolvers;
    DependencyOwner owner;

protected:
    // For a dependency just placed in a slot of SlotPool<sizeof(DependencyLogical)> instead of made
    // with new: the last release gives the slot back. Also counts the one strong reference that the
    // maker's pointer then adopts. Nothing else can reach the object yet, so a plain store does,
    // where an atomic update would cost a locked instruction per dependency read.
    void markPooledAndOwned() noexcept {
        counts.store(counts.load(std::memory_order_relaxed) | pooledBit | strongOne, std::memory_order_relaxed);
    }

private:
    friend void dependency_add_strong(const Dependency*) noexcept;
    friend void dependency_release_strong(const Dependency*) noexcept;
    friend void dependency_add_weak(const Dependency*) noexcept;
    friend void dependency_release_weak(const Dependency*) noexcept;
    friend bool dependency_try_add_strong(const Dependency*) noexcept;
    friend long dependency_strong_count(const Dependency*) noexcept;

    // Both counts and the pool mark in one word, half of what two counts took: the strong
    // references above the weak count, pooledBit on top. The weak count is of the weak links,
    // plus one for all the strong references together. A count that reaches its top stays there:
    // the object then lives on, where a count run over would free it under its users. No strong
    // count comes near it; a weak one may for a capability that most of a repository links to,
    // which then stays when its package goes, dead to its links.
    static constexpr std::uint32_t pooledBit = std::uint32_t(1) << 31;
    static constexpr unsigned strongShift = 15;
    static constexpr std::uint32_t strongOne = std::uint32_t(1) << strongShift;
    static constexpr std::uint32_t strongMask = pooledBit - strongOne;
    static constexpr std::uint32_t weakMask = strongOne - 1;

    // The last strong reference has gone: the links go at once (two dependencies linked to each
    // other would keep each other otherwise), the object when the last weak link goes too.
    static void lastStrongGone(const Dependency* dependency) noexcept;
    static void destroy(const Dependency* dependency, bool pooled) noexcept;

    mutable std::atomic<std::uint32_t> counts{1};
};

// ResolverLinks tells its block from a link held in place by the low bit.
static_assert(alignof(Dependency) >= 2);

inline void dependency_add_strong(const Dependency* dependency) noexcept {
    std::uint32_t counts = dependency->counts.load(std::memory_order_relaxed);
    do {
        if ((counts & Dependency::strongMask) == Dependency::strongMask) return;
    } while (
        !dependency->counts.compare_exchange_weak(counts, counts + Dependency::strongOne, std::memory_order_relaxed));
}

inline void dependency_release_strong(const Dependency* dependency) noexcept {
    std::uint32_t counts = dependency->counts.load(std::memory_order_relaxed);
    do {
        if ((counts & Dependency::strongMask) == Dependency::strongMask) return;
    } while (!dependency->counts.compare_exchange_weak(counts, counts - Dependency::strongOne,
                                                       std::memory_order_acq_rel, std::memory_order_relaxed));
    if ((counts & Dependency::strongMask) == Dependency::strongOne) Dependency::lastStrongGone(dependency);
}

inline void dependency_add_weak(const Dependency* dependency) noexcept {
    std::uint32_t counts = dependency->counts.load(std::memory_order_relaxed);
    do {
        if ((counts & Dependency::weakMask) == Dependency::weakMask) return;
    } while (!dependency->counts.compare_exchange_weak(counts, counts + 1, std::memory_order_relaxed));
}

inline void dependency_release_weak(const Dependency* dependency) noexcept {
    std::uint32_t counts = dependency->counts.load(std::memory_order_relaxed);
    do {
        if ((counts & Dependency::weakMask) == Dependency::weakMask) return;
    } while (!dependency->counts.compare_exchange_weak(counts, counts - 1, std::memory_order_acq_rel,
                                                       std::memory_order_relaxed));
    if ((counts & Dependency::weakMask) == 1) Dependency::destroy(dependency, counts & Dependency::pooledBit);
}

inline bool dependency_try_add_strong(const Dependency* dependency) noexcept {
    std::uint32_t counts = dependency->counts.load(std::memory_order_relaxed);
    for (;;) {
        const std::uint32_t strong = counts & Dependency::strongMask;
        if (strong == 0) return false;
        if (strong == Dependency::strongMask) return true;
        if (dependency->counts.compare_exchange_weak(counts, counts + Dependency::strongOne, std::memory_order_acq_rel,
                                                     std::memory_order_relaxed))
            return true;
    }
}

inline long dependency_strong_count(const Dependency* dependency) noexcept {
    return (dependency->counts.load(std::memory_order_relaxed) & Dependency::strongMask) >> Dependency::strongShift;
}

// The printed form (Dependency::print).
std::ostream& operator<<(std::ostream& os, const Dependency& dependency);

// The printed form as a text.
std::string to_string(const Dependency& dependency);
