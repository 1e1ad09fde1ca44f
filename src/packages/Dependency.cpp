/*
 * Keeps the weak links from a dependency to its resolvers and handles the end of a dependency's
 * life. The links hang on one word: 0 for none, a single link in place, or the address of a block
 * marked with blockBit. When the last strong reference goes, the links are released at once; the
 * object's own memory is given back separately, through destroy.
 */
#include "packages/Dependency.h"

#include <cstdint>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

#include "packages/DependencyLogical.h"
#include "packages/Package.h"
#include "packages/SlotPool.h"

// Calls use(pool) with the slot pool of the room's block size and returns true; false for the
// rooms whose blocks come from the heap. A block has room for two links at least (one link is
// held in the word); rooms of two are the most frequent, reserve and growth by doubling make the
// rest.
template <class Use>
bool ResolverLinks::withPool(std::uint32_t room, Use use) {
    switch (room) {
        case 2:
            use(SlotPool<blockBytes(2)>::instance());
            return true;
        case 3:
            use(SlotPool<blockBytes(3)>::instance());
            return true;
        case 4:
            use(SlotPool<blockBytes(4)>::instance());
            return true;
        default:
            return false;
    }
}

ResolverLinks::Block* ResolverLinks::takeBlock(std::uint32_t room) {
    void* bytes = nullptr;
    if (!withPool(room, [&](auto& pool) { bytes = pool.take(); })) bytes = ::operator new(blockBytes(room));
    // The block records its room because giveBlock picks the pool or the heap by it; the value
    // must not change while the block lives.
    return new (bytes) Block{0, room};
}

void ResolverLinks::giveBlock(Block* block) noexcept {
    if (!withPool(block->room, [&](auto& pool) { pool.give(block); })) ::operator delete(block);
}

ResolverLinks::~ResolverLinks() { release(); }

void ResolverLinks::release() noexcept {
    clear();
    if (Block* b = block()) giveBlock(b);
    setWord(0);
}

void ResolverLinks::clear() {
    // An emptied block stays attached, so links added later reuse its room.
    if (Block* b = block()) {
        std::destroy_n(b->items(), b->count);
        b->count = 0;
    } else if (word() != 0) {
        std::destroy_at(held());
        setWord(0);
    }
}

void ResolverLinks::reserve(std::size_t wanted) {
    if (wanted <= room()) return;
    if (wanted > UINT32_MAX) throw std::length_error("ResolverLinks::reserve");
    Block* moved = takeBlock(static_cast<std::uint32_t>(wanted));
    const std::size_t count = size();
    auto* from = const_cast<value_type*>(begin());
    std::uninitialized_move_n(from, count, moved->items());
    moved->count = static_cast<std::uint32_t>(count);
    std::destroy_n(from, count);
    if (Block* b = block()) giveBlock(b);
    // The word is changed last: until here it holds the old link itself or the address of the old
    // block, and the steps above need both.
    setWord(reinterpret_cast<std::uintptr_t>(moved) | blockBit);
}

void ResolverLinks::emplace_back(const DependencyPtr& capability) {
    // A link to nothing would read as no link in the word: it goes into a block.
    if (!block() && (word() != 0 || !capability)) reserve(2);
    if (Block* b = block()) {
        if (b->count == b->room) {
            // From a room of 2 this goes to 4, still from a pool, then to 8 from the heap. The
            // links move, so the block is fetched again.
            reserve(2 * std::size_t(b->count));
            b = block();
        }
        new (b->items() + b->count) value_type(capability);
        ++b->count;
        return;
    }
    new (storage) value_type(capability);
}

Dependency::Dependency(Package* owningPackage) : owner((owningPackage ? owningPackage : dummyMaster())->serial) {}

Dependency::~Dependency() = default;

// The links are released first, because the object may be gone once its weak reference is given
// up.
void Dependency::lastStrongGone(const Dependency* dependency) noexcept {
    const_cast<Dependency*>(dependency)->resolvers.release();
    dependency_release_weak(dependency);
}

void Dependency::destroy(const Dependency* dependency, bool pooled) noexcept {
    auto* gone = const_cast<Dependency*>(dependency);
    if (!pooled) {
        delete gone;
        return;
    }
    // A pooled object lies in a slot sized for DependencyLogical, so it is destroyed in place and
    // the slot returns to the pool of that size.
    gone->~Dependency();
    SlotPool<sizeof(DependencyLogical)>::instance().give(gone);
}

Package* Dependency::dummyMaster() {
    // Built once, on first use, and never deleted here; dependencies without an owner share its
    // serial.
    static Package* master = [] {
        auto* p = new Package("dummy_masterpackage_for_dependency", "1.2.3");
        p->setType('d');
        return p;
    }();
    return master;
}

void Dependency::addResolver(const DependencyPtr& capability) { resolvers.emplace_back(capability); }

// Null for an index past the end, but also for a link whose target has lost its last strong
// reference, so null does not prove the end.
DependencyPtr Dependency::getResolver(std::size_t index) const {
    if (index >= resolvers.size()) return DependencyPtr();
    return resolvers[index].lock();
}

// The provides end at the first null; the self-provide is tried only when none of them matched.
bool Dependency::isSatisfiedBy(const Package* package) const {
    for (std::size_t i = 0;; ++i) {
        DependencyPtr provide = package->getProvide(i);
        if (!provide) break;
        if (matches(provide.get())) return true;
    }
    return matches(package->getSelfProvide().get());
}

std::ostream& operator<<(std::ostream& os, const Dependency& dependency) { return dependency.print(os); }

std::string to_string(const Dependency& dependency) {
    std::ostringstream os;
    dependency.print(os);
    return os.str();
}
