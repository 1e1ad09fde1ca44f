// Resolution between components: completing a changeset with what its requests imply, the final
// conflict check, and applying a changeset to the components.
#include <algorithm>
#include <boost/format.hpp>
#include <deque>
#include <map>
#include <set>

#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "messages/CatalogText.h"

namespace {

class Resolver : public ComponentManager::Visitor {
public:
    explicit Resolver(ComponentsChangeset* cs) : changeset(cs) {}

    void visit(QzComponent* c) override {
        if (c->getInstallMode() == QzComponent::ERROR) return;
        if (changeset->requests.count(c)) return;
        candidates[c] = true;
    }

    void setRequest(QzComponent* c, int code, bool markRequested) {
        changeset->requests[c] = code;
        queue.push_back(c);
        if (markRequested) changeset->requestedNames.insert(c->name);
    }

    void propagate(QzComponent* c) {
        const ComponentsChangeset* cs = changeset;
        if (c->radioGroup && cs->willBeInstalled(c)) {
            for (QzComponent* m : c->radioGroup->members) {
                if (m == c) continue;
                const bool mark = initial.count(c) || !m->willBeInstalled();
                setRequest(m, QzComponent::REQ_REMOVE, mark);
                auto candidate = candidates.find(m);
                if (candidate != candidates.end()) candidate->second = false;
            }
        }
        for (auto& [o, pending] : candidates) {
            if (!pending) continue;
            int code = QzComponent::REQ_UNSPECIFIED;
            if (cs->willBeInstalled(c) && c->conflictsWith(o, cs) && o->willBeInstalled()) {
                code = QzComponent::REQ_REMOVE;
            } else if (cs->willBeInstalledOlder(c) && o->isHeldBackBy(c, cs) && o->willBeInstalledNew()) {
                code = o->getInstallMode() == QzComponent::UPGRADE ? QzComponent::REQ_LEAVE : QzComponent::REQ_REMOVE;
            } else if (cs->willBeInstalledNew(c) && c->isHeldBackBy(o, cs) && o->willBeInstalledOlder()) {
                code = QzComponent::REQ_INSTALL;
            } else if (cs->willBeInstalled(c) && c->needs(o, cs) && o->willBeNotInstalled()) {
                code = QzComponent::REQ_INSTALL;
            } else if (cs->willBeNotInstalled(c) && o->needs(c, cs) && o->willBeInstalled()) {
                code = QzComponent::REQ_REMOVE;
            }
            if (code == QzComponent::REQ_UNSPECIFIED) continue;
            setRequest(o, code, false);
            pending = false;
        }
    }

    bool pairConflicts(const QzComponent* a, const QzComponent* b) const {
        const ComponentsChangeset* cs = changeset;
        if (a->needs(b, cs) && cs->willBeInstalled(a) && cs->willBeNotInstalled(b)) return true;
        if (b->needs(a, cs) && cs->willBeInstalled(b) && cs->willBeNotInstalled(a)) return true;
        if (a->conflictsWith(b, cs) && cs->willBeInstalled(a) && cs->willBeInstalled(b)) return true;
        return a->radioGroup && a->radioGroup == b->radioGroup && cs->willBeInstalled(a) && cs->willBeInstalled(b);
    }

    void finalCheck() {
        if (changeset->requests.empty()) return;
        for (const auto& [a, codeA] : changeset->requests) {
            for (const auto& [b, codeB] : changeset->requests) {
                if (a == b || !pairConflicts(a, b)) continue;
                changeset->conflictingNames.insert(a->name);
                changeset->conflictingNames.insert(b->name);
                warn(a, b);
                conflict = true;
                return;
            }
        }
    }

    void warn(const QzComponent* a, const QzComponent* b) const {
        const ComponentsChangeset* cs = changeset;
        Log::Line line(2);
        line << "Warning: found inter-component dependencies conflict between "
             << "'" << a->name << "' (will be installed: " << int(cs->willBeInstalled(a))
             << ", request = " << ComponentsChangeset::requestName(cs->getRequest(a)) << ") and "
             << "'" << b->name << "' (will be installed: " << int(cs->willBeInstalled(b))
             << ", request = " << ComponentsChangeset::requestName(cs->getRequest(b)) << ") "
             << "while trying to resolve ";
        if (initial.empty()) return;
        const QzComponent* first = *initial.begin();
        line << ComponentsChangeset::requestName(cs->getRequest(first)) << " of component '" << first->name << "'";
        if (initial.size() > 1) line << " and " << int(initial.size() - 1) << " more change(s)";
    }

    ComponentsChangeset* changeset;
    bool conflict = false;
    std::deque<QzComponent*> queue;
    std::map<QzComponent*, bool, ComponentOrder> candidates;
    std::set<const QzComponent*, ComponentOrder> initial;
};

error resolution_error() { return error(5, 1, 1, 2); }

}  // namespace

bool ComponentManager::resolveComponents(checked_pointer<ComponentsChangeset> changeset) const {
    Resolver resolver(&*changeset);
    accept(resolver);
    for (const auto& entry : changeset->requests) {
        auto* c = const_cast<QzComponent*>(entry.first);
        resolver.queue.push_back(c);
        resolver.initial.insert(c);
        changeset->requestedNames.insert(c->name);
    }
    while (!resolver.queue.empty()) {
        QzComponent* c = resolver.queue.front();
        resolver.propagate(c);
        resolver.queue.pop_front();
    }
    resolver.finalCheck();
    return !resolver.conflict;
}

void ComponentManager::applyChangeset(const ComponentsChangeset& changeset) {
    // Each entry applies to its own component, whatever product it belongs to and however its
    // name is shared; the order is removals, installations, then leaves, as a walk by names does.
    for (int code : {QzComponent::REQ_REMOVE, QzComponent::REQ_INSTALL, QzComponent::REQ_LEAVE}) {
        for (const auto& [comp, request] : changeset.requests) {
            if (request != code) continue;
            applyRequest(const_cast<QzComponent*>(comp), code);
        }
    }
}

void ComponentManager::resolveAndApplyChangeset(ComponentsChangeset& changeset) {
    if (!resolveComponents(&changeset)) {
        error e = resolution_error();
        e << "Unable to resolve components request mode changeset due to inter-component dependencies. "
          << "You possibly need to remove some of the conflicting components. "
          << "Check '" << Log::getFileName() << "' for more details.";
        throw e;
    }
    applyChangeset(changeset);
}

void ComponentManager::changeComponentState(QzComponent* component, int request) {
    ComponentsChangeset changeset;
    changeset.requests[component] = request;
    if (!resolveComponents(&changeset)) {
        error e = resolution_error();
        e << (boost::format("Unable to change state for %s due to inter-component dependencies. ") %
              component->getFullName())
                 .str()
          << "Check '" << Log::getFileName() << "' for more details.";
        throw e;
    }
    applyChangeset(changeset);
}

void ComponentManager::checkRadioGroupSelection(const ComponentsChangeset& changeset) const {
    for (const auto& [c, code] : changeset.requests) {
        if (!c->radioGroup || !changeset.willBeInstalled(c)) continue;
        for (const QzComponent* m : c->radioGroup->members) {
            if (m == c || !m->isDirectlySelected()) continue;
            error e = resolution_error();
            e << catalog_text("err_components_alternatives", c->name, m->name, c->radioGroup->shownName());
            throw e;
        }
    }
}

// ---- marking visitors

ComponentManager::MarkComponentsForUpgrade::~MarkComponentsForUpgrade() = default;

void ComponentManager::MarkComponentsForUpgrade::visit(QzComponent* c) {
    if (c->legacy || c->getInstallMode() != QzComponent::UPGRADE) return;
    if (!classes.empty() &&
        std::none_of(classes.begin(), classes.end(), [&](const std::string& k) { return c->classes.count(k) != 0; }))
        return;
    changeset.requests[c] = QzComponent::REQ_INSTALL;
}

void ComponentManager::MarkComponentsForUpgrade::apply(ComponentManager* manager) {
    if (changeset.requests.empty()) return;
    manager->resolveAndApplyChangeset(changeset);
}

namespace {

void mark_needed(ComponentManager* manager, QzComponent* c, const char* who) {
    const std::vector<std::string> needed = manager->getComponentsForCheckWith(c);
    {
        Log::Line line(3);
        line << who << c->name << " " << c->description << " also need: ";
        for (const std::string& name : needed) line << " '" << name << "'";
    }
    ComponentManager::MarkSpecifiedNamesComponents marker(manager, c->getProductId(), needed, QzComponent::REQ_INSTALL);
    manager->accept(marker);
    marker.finish();
}

}  // namespace

void ComponentManager::MarkNeedForRequired::visit(QzComponent* c) {
    if (c->required) mark_needed(manager, c, "MarkNeedForRequired: for ");
}

void ComponentManager::MarkNeedForChecked::visit(QzComponent* c) {
    if (c->request == QzComponent::REQ_INSTALL) mark_needed(manager, c, "MarkNeedForChecked: for ");
}
