// Requested changes to components as a value: the request of each component that has an entry,
// which of them were asked for explicitly, and the conflict that the last resolution found.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "components/QzComponent.h"

class ComponentsChangeset {
public:
    // Entries in a stable order (the components' creation order), not by address.
    using requests_t = std::map<const QzComponent*, int, ComponentOrder>;

    bool willBeInstalled(const QzComponent* comp) const;
    bool willBeInstalledOlder(const QzComponent* comp) const;
    bool willBeInstalledNew(const QzComponent* comp) const;
    bool willBeNotInstalled(const QzComponent* comp) const;

    // REQ_UNSPECIFIED without an entry.
    int getRequest(const QzComponent* comp) const;
    bool isRequested(const QzComponent* comp) const;
    bool isConflicting(const QzComponent* comp) const;

    // Sorted names of the entries with the code, once per entry.
    std::vector<std::string> getNames(int code) const;
    std::vector<std::string> getLeaveNames() const { return getNames(QzComponent::REQ_LEAVE); }
    std::vector<std::string> getInstallNames() const { return getNames(QzComponent::REQ_INSTALL); }
    std::vector<std::string> getRemoveNames() const { return getNames(QzComponent::REQ_REMOVE); }
    // The sorted list less one occurrence per requested name.
    std::vector<std::string> excludeRequested(const std::vector<std::string>& sorted) const;
    std::vector<std::string> getImpliedLeaveNames() const { return excludeRequested(getLeaveNames()); }
    std::vector<std::string> getImpliedInstallNames() const { return excludeRequested(getInstallNames()); }
    std::vector<std::string> getImpliedRemoveNames() const { return excludeRequested(getRemoveNames()); }
    bool hasImpliedChanges() const;
    std::vector<std::string> getConflictingNames() const;
    // Implied removals of components that must not be removed implicitly.
    std::vector<const QzComponent*> getDeniedImplicitRemovals() const;

    // The changeset, or the process-wide empty one.
    static const ComponentsChangeset* orDefault(const ComponentsChangeset* changeset);
    // "REQ_UNSPECIFIED", "REQ_LEAVE", "REQ_INSTALL", "REQ_REMOVE" or "REQ_UNKNOWN".
    static const char* requestName(int code);

    requests_t requests;
    std::set<std::string> requestedNames;
    std::set<std::string> conflictingNames;
};
