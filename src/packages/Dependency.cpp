#include "packages/Dependency.h"

#include <cstdint>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

#include "packages/Package.h"

ResolverLinks::~ResolverLinks() {
    clear();
    ::operator delete(items);
}

void ResolverLinks::clear() {
    std::destroy_n(items, count);
    count = 0;
}

void ResolverLinks::reserve(std::size_t wanted) {
    if (wanted <= room) return;
    if (wanted > UINT32_MAX) throw std::length_error("ResolverLinks::reserve");
    auto* moved = static_cast<value_type*>(::operator new(wanted * sizeof(value_type)));
    std::uninitialized_move_n(items, count, moved);
    std::destroy_n(items, count);
    ::operator delete(items);
    items = moved;
    room = static_cast<std::uint32_t>(wanted);
}

void ResolverLinks::emplace_back(const DependencyPtr& capability) {
    if (count == room) reserve(room == 0 ? 1 : 2 * std::size_t(room));
    new (items + count) value_type(capability);
    ++count;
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
