// The console page of the components: one product's component tree at a time as a numbered list
// with selection marks, sub-groups to open, the products to switch between, select and deselect
// all, and the moves of the wizard.
#pragma once

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "components/ComponentManager.h"
#include "textui/DlgComponents.h"
#include "textui/TextDialog.h"

class BuildManager;
class QzSubGroup;

class TextDlgComponents : public DlgComponents, public TextDialog {
public:
    TextDlgComponents(ComponentManager* components, BuildManager* inventory);

    int run() override;
    void show();
    void printNodes(const ComponentManager::nodes_t& nodes, int& number);
    bool selectNumber(int n);
    bool canContinue();
    static bool hasSubGroups(const ComponentManager::nodes_t& nodes);

    std::vector<std::pair<std::string, std::string>> products;
    std::string productId;
    int maxNumber = 0;
    std::list<QzSubGroup*> openGroups;
    bool anyBuildAllowsRemoval = false;

private:
    const ComponentManager::nodes_t& currentNodes() const;
    // Whether a component of the list takes a number.
    bool shown(const QzComponent* component, bool radioMember) const;
};
