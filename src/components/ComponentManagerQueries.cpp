// The read-only questions asked of the whole tree, and the bulk request setting.
#include <algorithm>
#include <map>

#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"

// One component in any mode but UP2DATE makes the answer false; a tree without components gives
// true.
bool ComponentManager::isAllInstalled() const {
    struct IsAllInstalled : Visitor {
        bool result = true;
        void visit(QzComponent* c) override {
            if (c->getInstallMode() != QzComponent::UP2DATE) result = false;
        }
    } visitor;
    accept(visitor);
    return visitor.result;
}

// Looks at the raw request, so an upgrade or removal state that comes from elsewhere does not
// count, and REQ_LEAVE is no selection.
bool ComponentManager::isAnySelected() const {
    struct IsAnySelected : Visitor {
        bool result = false;
        void visit(QzComponent* c) override {
            if (c->request == QzComponent::REQ_INSTALL || c->request == QzComponent::REQ_REMOVE) result = true;
        }
    } visitor;
    accept(visitor);
    return visitor.result;
}

std::vector<std::string> ComponentManager::getSelection() const {
    struct Selection : Visitor {
        std::vector<std::string> names;
        void visit(QzComponent* c) override {
            if (c->request == QzComponent::REQ_INSTALL) names.push_back(c->getFullName());
        }
    } visitor;
    accept(visitor);
    return visitor.names;
}

// Adds to the changeset without clearing it. The request and the name are entered together, and
// components in ERROR mode are left out.
void ComponentManager::getCurrentChanges(checked_pointer<ComponentsChangeset> changeset) const {
    struct CurrentChanges : Visitor {
        explicit CurrentChanges(ComponentsChangeset* cs) : changeset(cs) {}
        ComponentsChangeset* changeset;
        void visit(QzComponent* c) override {
            if (c->getInstallMode() == QzComponent::ERROR) return;
            if (c->isToInstallOrUpgrade()) {
                // An upgrade is recorded as REQ_INSTALL too; the changeset does not tell the two
                // apart.
                changeset->requests[c] = QzComponent::REQ_INSTALL;
                changeset->requestedNames.insert(c->name);
            } else if (c->isToRemove()) {
                changeset->requests[c] = QzComponent::REQ_REMOVE;
                changeset->requestedNames.insert(c->name);
            }
        }
    } visitor(&*changeset);
    accept(visitor);
}

// Follows needs() outward from the target. If the target needs A and A needs B, with A already
// requested for installation and B not, the result is B alone.
std::vector<std::string> ComponentManager::getComponentsForCheckWith(const QzComponent* target) const {
    struct ComponentsForCheckWith : Visitor {
        explicit ComponentsForCheckWith(const QzComponent* t) : target(t) {}
        const QzComponent* target;
        std::vector<QzComponent*> direct;
        std::map<QzComponent*, bool, ComponentOrder> candidates;
        void visit(QzComponent* c) override {
            // Up-to-date components never enter the queue, so what they need in turn is not
            // followed through them.
            if (c == target || c->getInstallMode() == QzComponent::UP2DATE) return;
            if (target->needs(c))
                direct.push_back(c);
            else
                candidates[c] = true;
        }
    } visitor(target);
    accept(visitor);
    std::vector<std::string> result;
    std::vector<QzComponent*>& queue = visitor.direct;
    // The queue grows inside the loop, which would invalidate iterators; the index and the copied
    // pointer stay good.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        QzComponent* x = queue[i];
        for (auto& [candidate, pending] : visitor.candidates) {
            if (pending && x->needs(candidate)) {
                queue.push_back(candidate);
                // Clearing the flag lets a candidate be queued once only, which also ends the
                // search when components need each other in a circle.
                pending = false;
            }
        }
        // A component already requested is left out of the result only; its own needs were
        // followed above.
        if (x->request != QzComponent::REQ_INSTALL) result.push_back(x->name);
    }
    return result;
}

// A group counts as one item whatever its size: two plain components of the product and a group of
// three make 3 items.
void ComponentManager::SelectedCounter::enterRadioGroup(QzRadioGroup* group) {
    ++items;
    insideRadioGroup = true;
    if (group->hasChosen()) ++selected;
}

void ComponentManager::SelectedCounter::visit(QzComponent* c) {
    if (insideRadioGroup) return;
    if (c->getProductId() != productId) return;
    ++items;
    if (c->request == QzComponent::REQ_INSTALL) ++selected;
}

// Without this reset, the components walked after the group would go uncounted.
void ComponentManager::SelectedCounter::leaveRadioGroup(QzRadioGroup*) { insideRadioGroup = false; }

void set_product_components_request(ComponentManager::nodes_t::const_iterator begin,
                                    ComponentManager::nodes_t::const_iterator end, int request,
                                    const std::string& productId, bool visibleOnly) {
    for (auto it = begin; it != end; ++it) {
        QzCompNode* node = it->get();
        if (!node) throw internal_error("ComponentManager", __LINE__);
        if (!productId.empty() && node->getProductId() != productId) continue;
        QzComponent* target = nullptr;
        if (auto* sub = dynamic_cast<QzSubGroup*>(node)) {
            // The subgroup has passed the product test, so its children are taken with an empty id
            // and not tested again.
            set_product_components_request(sub->children.begin(), sub->children.end(), request, "", visibleOnly);
            continue;
        } else if (auto* radio = dynamic_cast<QzRadioGroup*>(node)) {
            // Only the current member receives the request; the others keep theirs.
            target = radio->getCurrent();
        } else if (auto* component = dynamic_cast<QzComponent*>(node)) {
            if (component->legacy) continue;
            target = component;
        } else {
            throw internal_error("ComponentManager", __LINE__);
        }
        // A hidden component still counts as visible when it is installed and has
        // show_installed_hidden set.
        if (visibleOnly && target->hidden && !(target->show_installed_hidden && target->isInstalled())) continue;
        if (target->getInstallMode() == QzComponent::ERROR) continue;
        // A required component keeps its present request instead of being set to REQ_LEAVE.
        if (request == QzComponent::REQ_LEAVE && target->required) continue;
        if (request == QzComponent::REQ_REMOVE) {
            // A required installed component refuses removal here as when marked directly.
            target->markForRemove();
            continue;
        }
        target->request = request;
    }
}
