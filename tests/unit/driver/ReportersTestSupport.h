// Component trees built by hand for the reporter tests: releases with one build each and
// components in a chosen install state and request.
#pragma once

#include <memory>
#include <string>

#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Build.h"
#include "inventory/InventoryTestSupport.h"

namespace reptest {

class Tree {
public:
    // A release of the inventory in a calculated state, with one build.
    std::shared_ptr<Release> release(const std::string& productId, const std::string& id, const std::string& version,
                                     int mode, bool installed = false) {
        auto r = inventory.add(productId, id, version);
        r->state = Release::STATE_ACTUAL;
        r->updateMode = mode;
        if (installed) r->installedVersion = version;
        r->addBuild(std::make_shared<Build>(r, "linux", "Debian", "12", "x86_64", "", "", id + ".inf3", ""));
        return r;
    }

    // A component of the release's build, not yet in the tree.
    QzComponent* make(const std::shared_ptr<Release>& r, const std::string& name, int mode, int request,
                      const std::string& installed = "", const std::string& available = "") {
        auto* c = new QzComponent(r->builds.front(), name, name + " part");
        c->installMode = mode;
        c->request = request;
        c->installedVersion = installed;
        c->availableVersion = available;
        return c;
    }

    // The same, added to the top level of the tree.
    QzComponent* add(const std::shared_ptr<Release>& r, const std::string& name, int mode, int request,
                     const std::string& installed = "", const std::string& available = "") {
        QzComponent* c = make(r, name, mode, request, installed, available);
        components.addNode(c);
        return c;
    }

    invtest::Inventory inventory;
    ComponentManager components;
};

}  // namespace reptest
