// What the bootstrapper actions of a run are gathered from: each component's own actions and
// change, in the order of the walk, and the build of each product's base component.
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "inventory/Build.h"

void ComponentManager::walkActions(Bootstrapper::ActionTree::Walker& walker) const {
    class Reader : public Visitor {
    public:
        explicit Reader(Bootstrapper::ActionTree::Walker& walker) : walker(walker) {}
        void visit(QzComponent* component) override {
            walker.component(component->name, component->request == QzComponent::REQ_INSTALL, component->actions);
            const std::string product = component->getProductId();
            if (component->willBeInstalled())
                walker.product(product, INSTALLED);
            else if (component->isToRemove())
                walker.product(product, REMOVED);
            else
                walker.product(product, UNCHANGED);
        }

        Bootstrapper::ActionTree::Walker& walker;
    };
    Reader reader(walker);
    accept(reader);
}

const std::vector<Bootstrapper::Action*>& ComponentManager::productActions(const std::string& productId) const {
    return getBaseComponent(productId)->build->actions;
}
