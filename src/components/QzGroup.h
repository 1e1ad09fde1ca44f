// Component groups: a sub-group bundles nodes shown under one heading; a radio group lists
// alternative components of which at most one is to be installed.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/QzComponent.h"

class Build;
class ComponentsChangeset;

class QzGroup : public QzCompNode {
public:
    // An empty build is an internal error.
    QzGroup(const std::string& name, const std::string& description, const std::shared_ptr<Build>& build);
    ~QzGroup() override;

    std::string getDescription() const override;
    // The group as the admin knows it: its description, else its name.
    std::string shownName() const { return description.empty() ? name : description; }
    std::string getProductId() const override;
    // Whether the group has no children or members.
    virtual bool empty() const = 0;
    std::shared_ptr<Build> getBuild() const { return build; }

    std::string name;
    std::string description;
    std::shared_ptr<Build> build;
};

class QzSubGroup : public QzGroup {
public:
    using QzGroup::QzGroup;
    ~QzSubGroup() override;

    // A blank without children, the children's common mark, or '.' when they differ.
    char getMark() const override;
    // "<+> <description> // n of t components selected"
    std::string getDescription() const override;
    bool empty() const override { return children.empty(); }

    std::vector<std::shared_ptr<QzCompNode>> children;
};

class QzRadioGroup : public QzGroup {
public:
    using QzGroup::QzGroup;
    // Releases the group's own data; the members stay alive.
    ~QzRadioGroup() override;

    // '*' when a member is chosen by its own request, a blank otherwise.
    char getMark() const override;
    bool empty() const override { return members.empty(); }

    void addComponent(QzComponent* component);
    void addSwitchRule(const std::string& from, const std::string& to);

    // The first non-legacy member that will be installed under the changeset (none: own requests).
    QzComponent* getChosen(const ComponentsChangeset* changeset = nullptr) const;
    bool hasChosen(const ComponentsChangeset* changeset = nullptr) const;
    // The non-legacy member named as default, else the first non-legacy member.
    QzComponent* getDefaultMember() const;
    // The chosen member by own requests, else the default member.
    QzComponent* getCurrent() const;
    // Takes out every member that the switch rules do not allow from the installed member.
    void drop_not_allowed_switches();

    std::vector<QzComponent*> members;
    std::string defaultName;
    std::vector<std::pair<std::string, std::string>> switchRules;
    bool switchRulesApply = false;
};
