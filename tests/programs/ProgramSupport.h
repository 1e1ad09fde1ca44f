// Helpers shared by the test programs that drive the back ends against a loaded component tree.
#pragma once

#include <string>

#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"

// The first component of the tree with that name; a missing one is an error.
inline QzComponent* find_component(ComponentManager& tree, const std::string& name) {
    struct Finder : ComponentManager::Visitor {
        std::string name;
        QzComponent* found = nullptr;
        void visit(QzComponent* c) override {
            if (!found && c->name == name) found = c;
        }
    } finder;
    finder.name = name;
    tree.accept(finder);
    if (!finder.found) throw error(2, 1, 1, 1) << "no component " << name;
    return finder.found;
}
