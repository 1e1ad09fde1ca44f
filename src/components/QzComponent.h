// A component: one selectable unit of a loaded build, a node of the component tree with its own
// request and installed state.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"

class Build;

// Base of every node of the component tree.
class QzCompNode {
public:
    virtual ~QzCompNode();
    // The text shown for the node.
    virtual std::string getDescription() const = 0;
    // Id of the product whose build supplied the node.
    virtual std::string getProductId() const = 0;
};

// What the build description says about a component.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Deletes the actions: the component owns them for the whole run.
    ~Component();

    // The component's bootstrapper actions, in document order.
    std::vector<Bootstrapper::Action*> actions;
    std::string name;
    std::string description;
};

class QzComponent : public Component, public QzCompNode {
public:
    enum { NOT_CHECKED = 0, INSTALL = 1, UPGRADE = 2, UP2DATE = 3, ERROR = 4 };
    enum { REQ_UNSPECIFIED = 0, REQ_LEAVE = 1, REQ_INSTALL = 2, REQ_REMOVE = 3 };

    // An empty build is an internal error.
    QzComponent(const std::shared_ptr<Build>& build, const std::string& name, const std::string& description);
    ~QzComponent() override;

    std::string getDescription() const override;
    // The id of the product of the release of the build.
    std::string getProductId() const override;

    // UP2DATE reads as UPGRADE while a patch is pending; before the check it is an internal error.
    int getInstallMode() const;
    bool isInstalled() const;
    bool isToInstallOrUpgrade() const;
    bool isToRemove() const;
    bool willBeInstalled() const;

    int installMode = NOT_CHECKED;
    int request = REQ_LEAVE;
    bool microUpdateAvailable = false;
    std::shared_ptr<Build> build;
};

// For log lines: each component's description and its name in parentheses, separated by ", ".
std::ostream& operator<<(std::ostream& os, const std::vector<QzComponent*>& components);
