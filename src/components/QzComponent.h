// A component: one selectable unit of a loaded build, a node of the component tree with its own
// request and installed state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/checked_pointer.h"
#include "inventory/BuildInfFile.h"
#include "packages/Package.h"

class Build;
class ComponentsChangeset;
class QzRadioGroup;
class Repository;
class SystemSpecificConfigurator;

// Base of every node of the component tree.
class QzCompNode {
public:
    virtual ~QzCompNode();
    // The node's selection mark.
    virtual char getMark() const = 0;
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

    // Whether the first package is an RPM, respectively a Debian, package; a component without
    // packages raises err_empty_comp.
    bool isRpm() const;
    bool isDeb() const;

    bool component1 = false;
    bool legacy = false;
    // Owned by the repository or the loaded build description.
    std::vector<Package*> packages;
    std::vector<Package*> bootstrapperPackages;
    // The component's bootstrapper actions, in document order.
    std::vector<Bootstrapper::Action*> actions;
    std::vector<std::string> hardwired_with;
    std::vector<std::string> requires_;
    std::vector<std::string> conflicts;
    std::vector<std::string> expackages;
    std::vector<std::string> rmpackages;
    std::vector<BuildInfFile::examine_t> examineScripts;
    std::string name;
    std::string description;
    std::string environment;
    std::vector<BuildInfFile::keypackages_t> keypackages;
    std::vector<std::string> qvTemplates;
    std::set<std::string> classes;
    bool uninstall_support = true;
    bool hidden = false;
    bool show_installed_hidden = false;
};

class QzComponent : public Component, public QzCompNode {
public:
    enum { NOT_CHECKED = 0, INSTALL = 1, UPGRADE = 2, UP2DATE = 3, ERROR = 4 };
    enum { REQ_UNSPECIFIED = 0, REQ_LEAVE = 1, REQ_INSTALL = 2, REQ_REMOVE = 3 };

    // An empty build is an internal error.
    QzComponent(const std::shared_ptr<Build>& build, const std::string& name, const std::string& description,
                const std::string& environment = "", const std::vector<BuildInfFile::keypackages_t>& keypackages = {});
    ~QzComponent() override;

    char getMark() const override;
    std::string getDescription() const override;
    // The id of the product of the release of the build.
    std::string getProductId() const override;

    // UP2DATE reads as UPGRADE while a patch is pending; before the check it is an internal error.
    int getInstallMode() const;
    std::string getInstallModeName() const;
    bool isInstalled() const;
    std::string getInstalledVersion() const;
    std::string getAvailableVersion() const;
    int getInstalledBuildTime() const;
    int getAvailableBuildTime() const;

    // "<product>/<name>", the name alone without a product.
    std::string getFullName() const;
    bool matchesEnvironment() const;
    // Per key-package section: the negative names, then the key package names.
    void getKeyPackageNames(std::vector<std::string>& names) const;
    // Whether the name is this component's name, or the name it had as the only member of a
    // radio group that it replaced: references written against the member name stay valid.
    bool isNamed(const std::string& text) const;

    void markForInstall();
    void markForRemove();
    void markToLeave();
    void setRequired();
    void markDirectlySelected();
    bool isDirectlySelected() const { return directlySelected; }
    void setMicroUpdateAvailable();

    bool isToInstallOrUpgrade() const;
    bool isToRemove() const;
    bool willBeInstalled() const;
    bool willBeNotInstalled() const;
    bool willBeInstalledOlder() const;
    bool willBeInstalledNew() const;

    // Relations to another component of the same product; without a changeset every component's
    // own request counts.
    bool conflictsWith(const QzComponent* other, const ComponentsChangeset* changeset = nullptr) const;
    bool isHeldBackBy(const QzComponent* other, const ComponentsChangeset* changeset = nullptr) const;
    bool needs(const QzComponent* other, const ComponentsChangeset* changeset = nullptr) const;

    // The newest package of the name among ordinary sources and this component's own lazy add-on.
    const Package* findLatestLazy(Repository* repository, const std::string& name) const;
    // The best available package for a key package text (path prefix allowed).
    const Package* findKeyPackage(const std::string& text, Repository* repository,
                                  checked_pointer<SystemSpecificConfigurator> configurator, bool lazy) const;

    // Determines and stores the install mode; ERROR is final.
    void checkInstalled(Repository* repository, SystemSpecificConfigurator* configurator);
    // Whether the installed system satisfies the key-package section.
    bool matchesKeySet(Repository* repository, const BuildInfFile::keypackages_t& keys) const;

    std::map<std::string, std::map<std::string, std::string>> portOptions;
    std::weak_ptr<Build> lazyAddonBuild;
    int installMode = NOT_CHECKED;
    int request = REQ_LEAVE;
    bool directlySelected = false;
    bool required = false;
    bool microUpdateAvailable = false;
    int installedBuildTime = 0;
    int availableBuildTime = 0;
    std::string installedVersion;
    std::string availableVersion;
    std::shared_ptr<Build> build;
    QzRadioGroup* radioGroup = nullptr;
    bool deny_implicit_removal = false;
    // The member name of a component that took the place of its one-member radio group.
    std::string formerName;
    // Order of creation: the stable key wherever components are ordered by identity.
    const std::uint64_t serial;
};

// Orders components by creation, for containers keyed by component pointers.
struct ComponentOrder {
    bool operator()(const QzComponent* a, const QzComponent* b) const { return a->serial < b->serial; }
};

// Accepts packages of ordinary sources and of the one lazily attached add-on build it holds.
class IncludeFromLazyAddon : public Package::Predicate {
public:
    explicit IncludeFromLazyAddon(std::shared_ptr<Build> build) : build(std::move(build)) {}
    bool operator()(const Package* package) const override;

    std::shared_ptr<Build> build;
};

// For log lines and questions: each component's description and its name in parentheses,
// separated by ", ".
std::ostream& operator<<(std::ostream& os, const std::vector<QzComponent*>& components);
std::string components_list(const std::vector<QzComponent*>& components);
