#include "components/ComponentManager.h"

#include <algorithm>

#include "common/Log.h"
#include "common/Progress.h"
#include "common/error.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Build.h"
#include "messages/CatalogText.h"

ComponentManager::Visitor::~Visitor() = default;

ComponentManager::ComponentManager() = default;

ComponentManager::~ComponentManager() {
    // The nodes first: groups refer to members that the keeper holds.
    nodes.clear();
    members.clear();
}

void ComponentManager::keepMembers(const std::shared_ptr<QzCompNode>& node) {
    if (auto* radio = dynamic_cast<QzRadioGroup*>(node.get())) {
        for (QzComponent* member : radio->members)
            if (!members.count(member)) members.emplace(member, std::shared_ptr<QzComponent>(member));
    } else if (auto* sub = dynamic_cast<QzSubGroup*>(node.get())) {
        for (const auto& child : sub->children) keepMembers(child);
    }
}

void ComponentManager::addNode(QzCompNode* node) { addNode(std::shared_ptr<QzCompNode>(node)); }

void ComponentManager::addNode(const std::shared_ptr<QzCompNode>& node) {
    nodes.push_back(node);
    keepMembers(nodes.back());
}

void ComponentManager::keepComponent(const std::shared_ptr<QzComponent>& component) {
    members.emplace(component.get(), component);
}

void ComponentManager::addDiskSpace(const std::string& path, std::int64_t kilobytes) {
    requiredSpace[path] += kilobytes;
}

void ComponentManager::accept(Visitor& visitor) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // A copy keeps the node alive while a visitor edits the tree.
        std::shared_ptr<QzCompNode> held = nodes[i];
        visitNode(visitor, held);
    }
}

void ComponentManager::visitNode(Visitor& visitor, const std::shared_ptr<QzCompNode>& node) const {
    if (auto* component = dynamic_cast<QzComponent*>(node.get())) {
        visitor.visit(component);
    } else if (auto* radio = dynamic_cast<QzRadioGroup*>(node.get())) {
        visitor.enterRadioGroup(radio);
        // Read after the enter call: a visitor may take members out there.
        for (std::size_t i = 0; i < radio->members.size(); ++i) visitor.visit(radio->members[i]);
        visitor.leaveRadioGroup(radio);
    } else if (auto* sub = dynamic_cast<QzSubGroup*>(node.get())) {
        visitor.enterSubGroup(sub);
        for (std::size_t i = 0; i < sub->children.size(); ++i) {
            std::shared_ptr<QzCompNode> child = sub->children[i];
            visitNode(visitor, child);
        }
        visitor.leaveSubGroup(sub);
    } else {
        throw internal_error("ComponentManager", __LINE__);
    }
}

// ---- edits

void find_and_edit(ComponentManager::nodes_t& list, QzGroup* target, const std::shared_ptr<QzComponent>& replacement) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        auto* group = dynamic_cast<QzGroup*>(it->get());
        if (!group) continue;
        if (group == target) {
            if (replacement) {
                Log::Line(3) << "DEBUG: find_and_edit: replace " << group->name << " ("
                             << static_cast<const void*>(group) << ") with " << replacement->name << " ("
                             << static_cast<const void*>(replacement.get()) << ")";
                *it = replacement;
                replacement->radioGroup = nullptr;
                auto firstGroup = std::find_if(list.begin(), list.end(), [](const std::shared_ptr<QzCompNode>& n) {
                    return dynamic_cast<QzGroup*>(n.get()) != nullptr;
                });
                if (firstGroup != list.end()) std::iter_swap(it, firstGroup);
            } else {
                Log::Line(3) << "DEBUG: find_and_edit: erase " << static_cast<const void*>(group);
                list.erase(it);
            }
            throw ComponentManager::done();
        }
        if (auto* sub = dynamic_cast<QzSubGroup*>(group)) find_and_edit(sub->children, target, replacement);
    }
}

void edit_components_tree_remove(ComponentManager* manager, QzGroup* group) {
    try {
        find_and_edit(manager->nodes, group, nullptr);
    } catch (const ComponentManager::done&) {
        return;
    }
    Log::Line(3) << "DEBUG: edit_components_tree_remove: " << static_cast<const void*>(group) << " not found!";
}

void edit_components_tree_replace(ComponentManager* manager, QzGroup* group, QzComponent* component) {
    // The keeper's handle: one owner group for the component, whatever holds it.
    auto kept = manager->members.find(component);
    try {
        if (kept != manager->members.end()) find_and_edit(manager->nodes, group, kept->second);
    } catch (const ComponentManager::done&) {
        return;
    }
    Log::Line(3) << "DEBUG: edit_components_tree_replace: " << static_cast<const void*>(group) << " not found!";
}

// ---- base component and disk space

QzComponent* ComponentManager::getBaseComponent(const std::string& productId) const {
    if (nodes.empty()) {
        error e(3, 1, 1, 3);
        e << catalog_text("err_binf3_nocomps2");
        throw e;
    }
    auto ofProduct = [&productId](const std::shared_ptr<QzCompNode>& node) -> QzComponent* {
        auto* component = dynamic_cast<QzComponent*>(node.get());
        if (!component) return nullptr;
        if (!productId.empty() && component->getProductId() != productId) return nullptr;
        return component;
    };
    for (const auto& node : nodes) {
        QzComponent* component = ofProduct(node);
        if (component && component->name == "base") return component;
    }
    for (const auto& node : nodes) {
        if (QzComponent* component = ofProduct(node)) return component;
    }
    throw internal_error("ComponentManager", __LINE__);
}

QzComponent* ComponentManager::findBaseComponent(const std::string& productId) const {
    struct Walk : Visitor {
        explicit Walk(const std::string& id) : product(id) {}
        void visit(QzComponent* component) override {
            if (component->getProductId() != product) return;
            if (first == nullptr) first = component;
            if (base == nullptr && component->name == "base") base = component;
        }
        const std::string& product;
        QzComponent* first = nullptr;
        QzComponent* base = nullptr;
    } walk(productId);
    accept(walk);
    return walk.base != nullptr ? walk.base : walk.first;
}

void ComponentManager::getDiskSpaceRequirements(std::map<std::string, std::int64_t>& out) const {
    for (const auto& [path, size] : requiredSpace)
        if (size != 0) out.emplace(path, size);
}

void ComponentManager::selectBaseComponent() {
    QzComponent* base = getBaseComponent("");
    if (base->build->uninstallSupport) return;
    base->markForInstall();
    base->setRequired();
}

// ---- marking by name

// What a request does to one component.
void ComponentManager::applyRequest(QzComponent* c, int request) {
    if (c->getInstallMode() == QzComponent::ERROR) {
        Log::Line(2) << " skip component " << c->name << ": not available";
        return;
    }
    switch (request) {
        case QzComponent::REQ_LEAVE:
            c->markToLeave();
            break;
        case QzComponent::REQ_INSTALL:
            c->markDirectlySelected();
            if (c->getInstallMode() == QzComponent::UP2DATE)
                c->markToLeave();
            else
                c->markForInstall();
            break;
        case QzComponent::REQ_REMOVE:
            if (c->getInstallMode() == QzComponent::INSTALL)
                c->markToLeave();
            else
                c->markForRemove();
            break;
        default:
            throw error(3, 0, 0, 0);
    }
}

ComponentManager::MarkSpecifiedNamesComponents::MarkSpecifiedNamesComponents(ComponentManager* m,
                                                                             const std::string& product,
                                                                             const std::vector<std::string>& list,
                                                                             int code)
    : manager(m), productId(product), request(code), names(list.begin(), list.end()) {}

ComponentManager::MarkSpecifiedNamesComponents::~MarkSpecifiedNamesComponents() {
    try {
        finish();
    } catch (...) {
    }
}

void ComponentManager::MarkSpecifiedNamesComponents::finish() {
    if (finished) return;
    finished = true;
    if (names.empty()) return;
    Log::Line line(2);
    if (!productId.empty())
        line << "Warning: following component(s) not found in product " << productId << ": ";
    else
        line << "Warning: following component(s) not found: ";
    for (const std::string& name : names) line << " '" << name << "'";
}

void ComponentManager::MarkSpecifiedNamesComponents::visit(QzComponent* c) {
    auto byName = names.find(c->name);
    auto byFormer = c->formerName.empty() ? names.end() : names.find(c->formerName);
    if (byName == names.end() && byFormer == names.end()) return;
    if (!productId.empty() && c->getProductId() != productId) return;
    if (byName != names.end()) names.erase(byName);
    if (byFormer != names.end()) names.erase(byFormer);
    applyRequest(c, request);
}

void ComponentManager::MarkSpecifiedNamesComponents::enterRadioGroup(QzRadioGroup* g) {
    auto found = names.find(g->name);
    if (found == names.end()) return;
    if (!productId.empty() && g->getProductId() != productId) return;
    names.erase(found);
    if (request == QzComponent::REQ_INSTALL) {
        if (g->hasChosen()) return;
        QzComponent* current = g->getCurrent();
        if (current->getInstallMode() != QzComponent::ERROR) current->markForInstall();
    } else if (request == QzComponent::REQ_REMOVE) {
        if (!g->hasChosen()) return;
        QzComponent* current = g->getCurrent();
        if (current->getInstallMode() != QzComponent::ERROR) current->markForRemove();
    }
}

// ---- installed state

ComponentManager::CheckInstalled::CheckInstalled(Repository* r, AvailablePackages* c) : repository(r), configurator(c) {
    const std::string title = catalog_text("checking_comps_status");
    Progress().step("checking_comps_status", title);
    Log::Line(0) << title;
}

void ComponentManager::CheckInstalled::visit(QzComponent* component) {
    component->checkInstalled(repository, configurator);
}

void ComponentManager::PreparePackagesList::visit(QzComponent* component) { component->getKeyPackageNames(names); }

// ---- radio-group reduction

ComponentManager::ShriveledRadioGroupsRemover::ShriveledRadioGroupsRemover(ComponentManager* m) : manager(m) {}

ComponentManager::ShriveledRadioGroupsRemover::~ShriveledRadioGroupsRemover() {
    try {
        finish();
    } catch (const error& e) {
        try {
            Log::Line(0) << "Error: radio groups were not reduced: " << e.getText();
        } catch (...) {
        }
    } catch (...) {
    }
}

void ComponentManager::ShriveledRadioGroupsRemover::enterRadioGroup(QzRadioGroup* group) {
    group->drop_not_allowed_switches();
    if (group->members.size() == 1)
        pending = group;
    else if (group->empty())
        toRemove.push_back(group);
}

void ComponentManager::ShriveledRadioGroupsRemover::visit(QzComponent* component) {
    if (!pending) return;
    replacements.emplace_back(pending, component);
    pending = nullptr;
}

void ComponentManager::ShriveledRadioGroupsRemover::finish() {
    if (finished) return;
    finished = true;
    for (QzRadioGroup* group : toRemove) edit_components_tree_remove(manager, group);
    for (const auto& [group, component] : replacements) {
        const std::string groupName = group->name;
        const std::string memberName = component->name;
        edit_components_tree_replace(manager, group, component);
        component->name = groupName;
        // References written against the member name (requires lists, installation types,
        // settings, patches) keep finding it.
        if (memberName != groupName) component->formerName = memberName;
        Log::Line(3) << "rename component " << memberName << "(" << static_cast<const void*>(component) << ") to "
                     << groupName;
    }
}
