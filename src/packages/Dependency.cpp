#include "packages/Dependency.h"

#include <sstream>

#include "packages/Package.h"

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
