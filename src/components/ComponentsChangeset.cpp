#include "components/ComponentsChangeset.h"

#include <algorithm>
#include <iterator>

#include "common/error.h"

namespace {

// The components are checked before any changeset is asked about them.
void check_component(const QzComponent* comp, int line) {
    if (!comp) {
        error e = internal_error("ComponentsChangeset", line);
        e.appendLine() << "Assertion failed: comp && comp->getInstallMode() != QzComponent::NOT_CHECKED";
        throw e;
    }
    comp->getInstallMode();
}

bool installed_mode(int mode) { return mode == QzComponent::UPGRADE || mode == QzComponent::UP2DATE; }

}  // namespace

bool ComponentsChangeset::willBeInstalled(const QzComponent* comp) const {
    check_component(comp, 29);
    auto it = requests.find(comp);
    if (it == requests.end()) return comp->willBeInstalled();
    switch (it->second) {
        case QzComponent::REQ_INSTALL:
            return comp->getInstallMode() != QzComponent::ERROR;
        case QzComponent::REQ_LEAVE:
            return installed_mode(comp->getInstallMode());
        default:
            return false;
    }
}

bool ComponentsChangeset::willBeInstalledOlder(const QzComponent* comp) const {
    check_component(comp, 42);
    auto it = requests.find(comp);
    if (it == requests.end()) return comp->willBeInstalledOlder();
    return it->second == QzComponent::REQ_LEAVE && comp->getInstallMode() == QzComponent::UPGRADE;
}

bool ComponentsChangeset::willBeInstalledNew(const QzComponent* comp) const {
    check_component(comp, 54);
    auto it = requests.find(comp);
    if (it == requests.end()) return comp->willBeInstalledNew();
    switch (it->second) {
        case QzComponent::REQ_INSTALL:
            return comp->getInstallMode() != QzComponent::ERROR;
        case QzComponent::REQ_LEAVE:
            return comp->getInstallMode() == QzComponent::UP2DATE;
        default:
            return false;
    }
}

bool ComponentsChangeset::willBeNotInstalled(const QzComponent* comp) const {
    check_component(comp, 67);
    auto it = requests.find(comp);
    if (it == requests.end()) return comp->willBeNotInstalled();
    switch (it->second) {
        case QzComponent::REQ_LEAVE:
            return !installed_mode(comp->getInstallMode());
        case QzComponent::REQ_REMOVE:
            return true;
        default:
            return false;
    }
}

int ComponentsChangeset::getRequest(const QzComponent* comp) const {
    auto it = requests.find(comp);
    return it == requests.end() ? QzComponent::REQ_UNSPECIFIED : it->second;
}

bool ComponentsChangeset::isRequested(const QzComponent* comp) const {
    return comp && requestedNames.count(comp->name) != 0;
}

bool ComponentsChangeset::isConflicting(const QzComponent* comp) const {
    return comp && conflictingNames.count(comp->name) != 0;
}

std::vector<std::string> ComponentsChangeset::getNames(int code) const {
    std::vector<std::string> names;
    for (const auto& [comp, request] : requests)
        if (request == code) names.push_back(comp->name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ComponentsChangeset::excludeRequested(const std::vector<std::string>& sorted) const {
    std::vector<std::string> out;
    std::set_difference(sorted.begin(), sorted.end(), requestedNames.begin(), requestedNames.end(),
                        std::back_inserter(out));
    return out;
}

bool ComponentsChangeset::hasImpliedChanges() const {
    return !getImpliedRemoveNames().empty() || !getImpliedInstallNames().empty() || !getImpliedLeaveNames().empty();
}

std::vector<std::string> ComponentsChangeset::getConflictingNames() const {
    return std::vector<std::string>(conflictingNames.begin(), conflictingNames.end());
}

std::vector<const QzComponent*> ComponentsChangeset::getDeniedImplicitRemovals() const {
    std::vector<const QzComponent*> out;
    for (const auto& [comp, request] : requests) {
        if (request == QzComponent::REQ_REMOVE && comp->deny_implicit_removal && !requestedNames.count(comp->name))
            out.push_back(comp);
    }
    return out;
}

const ComponentsChangeset* ComponentsChangeset::orDefault(const ComponentsChangeset* changeset) {
    static const ComponentsChangeset empty;
    return changeset ? changeset : &empty;
}

const char* ComponentsChangeset::requestName(int code) {
    static const char* const names[] = {"REQ_UNSPECIFIED", "REQ_LEAVE", "REQ_INSTALL", "REQ_REMOVE"};
    return static_cast<unsigned>(code) < 4 ? names[code] : "REQ_UNKNOWN";
}
