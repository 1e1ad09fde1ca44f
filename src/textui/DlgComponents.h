// The logic of the components page: one toggle of a component becomes a requested change chosen
// by a small state machine over its mark, checked against the dependencies between components
// and, once the user accepts what it implies, applied to the tree.
#pragma once

#include <set>
#include <string>

#include "textui/Dialog.h"

class ComponentManager;
class QzComponent;

class DlgComponents : public Dialog {
public:
    explicit DlgComponents(ComponentManager* components);

    void toggle(QzComponent* component);

    ComponentManager* components;
    // The products whose components the page offers; set by the flow before the page runs.
    std::set<std::string> productIds;
};
