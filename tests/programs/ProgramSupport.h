// Helpers shared by the test programs that drive the back ends against a loaded component tree.
#pragma once

#include <memory>
#include <string>

#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"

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

// Reads the description named by "base dir:description file" (below the location) into the build,
// with its key settings, as the loader does for the sources a build offers.
inline void read_build_spec(Build& build, const std::string& spec, const std::string& location) {
    const auto colon = spec.find(':');
    build.baseDir = spec.substr(0, colon);
    build.infFile = std::make_shared<BuildInfFile>(spec.substr(colon + 1), location);
    build.gpgCheck = build.infFile->config.gpgcheck;
    build.gpgPublicKey = build.infFile->config.gpg_public_key;
}
