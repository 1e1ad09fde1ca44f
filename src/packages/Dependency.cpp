#include "packages/Dependency.h"

#include <cstdint>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

#include "packages/Package.h"
#include "packages/SlotPool.h"

// Calls use(pool) with the slot pool of the room's block size and returns true; false for the
// rooms whose blocks come from the heap. Rooms of one and two links are nearly all; reserve and
// growth by doubling make the rest.
template <class Use>
bool ResolverLinks::withPool(std::uint32_t room, Use use) {
    switch (room) {
        case 1:
            use(SlotPool<blockBytes(1)>::instance());
            return true;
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
    return new (bytes) Block{0, room};
}

void ResolverLinks::giveBlock(Block* block) noexcept {
    if (!withPool(block->room, [&](auto& pool) { pool.give(block); })) ::operator delete(block);
}

ResolverLinks::~ResolverLinks() {
    if (!block) return;
    clear();
    giveBlock(block);
}

void ResolverLinks::clear() {
    if (!block) return;
    std::destroy_n(block->items(), block->count);
    block->count = 0;
}

void ResolverLinks::reserve(std::size_t wanted) {
    if (wanted <= (block ? block->room : 0)) return;
    if (wanted > UINT32_MAX) throw std::length_error("ResolverLinks::reserve");
    Block* moved = takeBlock(static_cast<std::uint32_t>(wanted));
    if (block) {
        std::uninitialized_move_n(block->items(), block->count, moved->items());
        moved->count = block->count;
        std::destroy_n(block->items(), block->count);
        giveBlock(block);
    }
    block = moved;
}

void ResolverLinks::emplace_back(const DependencyPtr& capability) {
    if (!block) {
        reserve(1);
    } else if (block->count == block->room) {
        reserve(2 * std::size_t(block->room));
    }
    new (block->items() + block->count) value_type(capability);
    ++block->count;
}

Dependency::Dependency(Package* owningPackage) : owner(owningPackage ? owningPackage : dummyMaster()) {}

Dependency::~Dependency() = default;

Package* Dependency::dummyMaster() {
    static Package* master = [] {
        auto* p = new Package("dummy_masterpackage_for_dependency", "1.2.3");
        p->setType('d');
        return p;
    }();
    return master;
}

void Dependency::addResolver(const DependencyPtr& capability) { resolvers.emplace_back(capability); }

DependencyPtr Dependency::getResolver(std::size_t index) const {
    if (index >= resolvers.size()) return DependencyPtr();
    return resolvers[index].lock();
}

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
