// The component tree of one run and the walk over it: every operation that looks at more than
// one component visits the tree with a ComponentManager::Visitor.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/checked_pointer.h"
#include "components/ComponentsChangeset.h"
#include "components/InstTypes.h"
#include "packages/Package.h"

class QzCompNode;
class QzComponent;
class QzGroup;
class QzRadioGroup;
class QzSubGroup;
class Repository;
class AvailablePackages;

class ComponentManager : public Bootstrapper::ActionTree {
public:
    using nodes_t = std::vector<std::shared_ptr<QzCompNode>>;

    class Visitor {
    public:
        virtual void visit(QzComponent* component) = 0;
        // No walk calls it.
        virtual void visitNode(QzCompNode*) {}
        virtual void enterRadioGroup(QzRadioGroup*) {}
        virtual void enterSubGroup(QzSubGroup*) {}
        virtual void leaveSubGroup(QzSubGroup*) {}
        virtual void leaveRadioGroup(QzRadioGroup*) {}
        virtual ~Visitor();
    };

    // Stops the tree search of the edits at the first match; never leaves the manager.
    class done {};

    // Applies a request code to the components and radio groups named in a list; the names that
    // the walk did not find are logged when it goes (or by finish()).
    class MarkSpecifiedNamesComponents : public Visitor {
    public:
        MarkSpecifiedNamesComponents(ComponentManager* manager, const std::string& productId,
                                     const std::vector<std::string>& names, int request);
        ~MarkSpecifiedNamesComponents() override;
        void visit(QzComponent* component) override;
        void enterRadioGroup(QzRadioGroup* group) override;
        // Logs the names not found; later calls do nothing.
        void finish();

        ComponentManager* manager;
        std::string productId;
        int request;
        std::set<std::string> names;

    private:
        bool finished = false;
    };

    // Runs the installed-state check of every component.
    class CheckInstalled : public Visitor {
    public:
        CheckInstalled(Repository* repository, AvailablePackages* configurator);
        void visit(QzComponent* component) override;

        Repository* repository;
        AvailablePackages* configurator;
    };

    // Collects the key package names of every component, in walk order.
    class PreparePackagesList : public Visitor {
    public:
        void visit(QzComponent* component) override;

        std::vector<std::string> names;
    };

    // Reduces radio groups by their switch rules and dissolves those left with one member or none.
    // The edits are queued during the walk and made by finish() (or the destructor, which logs
    // instead of raising).
    class ShriveledRadioGroupsRemover : public Visitor {
    public:
        explicit ShriveledRadioGroupsRemover(ComponentManager* manager);
        ~ShriveledRadioGroupsRemover() override;
        void visit(QzComponent* component) override;
        void enterRadioGroup(QzRadioGroup* group) override;
        void finish();

        ComponentManager* manager;
        QzRadioGroup* pending = nullptr;
        std::vector<QzRadioGroup*> toRemove;
        std::vector<std::pair<QzRadioGroup*, QzComponent*>> replacements;

    private:
        bool finished = false;
    };

    // Counts the items of a product and the selected ones among them.
    class SelectedCounter : public Visitor {
    public:
        explicit SelectedCounter(const std::string& productId) : productId(productId) {}
        void visit(QzComponent* component) override;
        void enterRadioGroup(QzRadioGroup* group) override;
        void leaveRadioGroup(QzRadioGroup* group) override;

        std::string productId;
        int items = 0;
        int selected = 0;
        bool insideRadioGroup = false;
    };

    // Records REQ_INSTALL for every upgradable component (of the listed classes, when any).
    class MarkComponentsForUpgrade : public Visitor {
    public:
        explicit MarkComponentsForUpgrade(const std::vector<std::string>& classes) : classes(classes) {}
        ~MarkComponentsForUpgrade() override;
        void visit(QzComponent* component) override;
        virtual void apply(ComponentManager* manager);

        std::vector<std::string> classes;
        ComponentsChangeset changeset;
    };

    // Marks for installation what the required (respectively requested) components need.
    class MarkNeedForRequired : public Visitor {
    public:
        explicit MarkNeedForRequired(ComponentManager* manager) : manager(manager) {}
        void visit(QzComponent* component) override;
        ComponentManager* manager;
    };
    class MarkNeedForChecked : public Visitor {
    public:
        explicit MarkNeedForChecked(ComponentManager* manager) : manager(manager) {}
        void visit(QzComponent* component) override;
        ComponentManager* manager;
    };

    ComponentManager();
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;
    ~ComponentManager() override;

    // The bootstrapper actions' view of the tree (components/ComponentManagerActions.cpp).
    void walkActions(Bootstrapper::ActionTree::Walker& walker) const override;
    const std::vector<Bootstrapper::Action*>& productActions(const std::string& productId) const override;

    // Takes ownership of the node and appends it to the top level; the members of its radio
    // groups are kept alive to the end of the run from then on.
    void addNode(QzCompNode* node);
    // The same for a node that is already shared.
    void addNode(const std::shared_ptr<QzCompNode>& node);
    // Keeps the component alive to the end of the run, in the tree or not: settings, groups and
    // changesets may refer to it.
    void keepComponent(const std::shared_ptr<QzComponent>& component);
    // Adds the size to the directory's total.
    void addDiskSpace(const std::string& path, std::int64_t kilobytes);
    // Walks the whole tree in pre-order.
    void accept(Visitor& visitor) const;
    void visitNode(Visitor& visitor, const std::shared_ptr<QzCompNode>& node) const;
    // The product's top-level component named "base", else its first top-level component; an
    // empty id stands for any product.
    QzComponent* getBaseComponent(const std::string& productId) const;
    // The product's component named "base" anywhere in the tree, else its first; nullptr where the
    // model holds no component of the product (nothing raised: a run need not have loaded it).
    QzComponent* findBaseComponent(const std::string& productId) const;
    // Adds the non-zero requirements to the map, keeping the entries it already has.
    void getDiskSpaceRequirements(std::map<std::string, std::int64_t>& out) const;
    // Makes the base component required when its build cannot be uninstalled.
    void selectBaseComponent();

    // Queries.
    bool isAllInstalled() const;
    bool isAnySelected() const;
    std::vector<std::string> getSelection() const;
    void getCurrentChanges(checked_pointer<ComponentsChangeset> changeset) const;
    std::vector<std::string> getComponentsForCheckWith(const QzComponent* component) const;

    // Resolution.
    bool resolveComponents(checked_pointer<ComponentsChangeset> changeset) const;
    void applyChangeset(const ComponentsChangeset& changeset);
    void resolveAndApplyChangeset(ComponentsChangeset& changeset);
    void changeComponentState(QzComponent* component, int request);
    void checkRadioGroupSelection(const ComponentsChangeset& changeset) const;

    // Packages.
    void getPackagesToInstall(cpkgs_t& out, Repository* repository,
                              checked_pointer<AvailablePackages> configurator) const;
    void getBootstrapperPackagesToInstall(cpkgs_t& out, Repository* repository) const;
    std::vector<std::string> needAlsoInstall(const cpkgs_t& packages) const;
    std::vector<QzComponent*> needAlsoRemove(const cpkgs_t& packages, Repository* repository, bool* denied) const;

    nodes_t nodes;
    cpkgs_t additionalPackages;
    // Directory to the space it needs, in kilobytes.
    std::map<std::string, std::int64_t> requiredSpace;
    // The installation types of the products being installed.
    InstTypes instTypes;

private:
    // What a request does to one component; one not available is passed over.
    static void applyRequest(QzComponent* c, int request);
    friend void edit_components_tree_remove(ComponentManager* manager, QzGroup* group);
    friend void edit_components_tree_replace(ComponentManager* manager, QzGroup* group, QzComponent* component);
    void keepMembers(const std::shared_ptr<QzCompNode>& node);

    // Radio-group members and kept components by identity, each held to the end of the run, also
    // once it has left its group.
    std::unordered_map<const QzComponent*, std::shared_ptr<QzComponent>> members;
};

// Removes the group's node from the tree.
void edit_components_tree_remove(ComponentManager* manager, QzGroup* group);
// Puts the component in the place of the group's node.
void edit_components_tree_replace(ComponentManager* manager, QzGroup* group, QzComponent* component);
// The recursive search behind both edits; throws ComponentManager::done at the first match.
void find_and_edit(ComponentManager::nodes_t& list, QzGroup* target, const std::shared_ptr<QzComponent>& replacement);

// Sets the request of the components of a product (every product for an empty id) in a range of
// nodes. A removal goes through the component's own checks.
void set_product_components_request(ComponentManager::nodes_t::const_iterator begin,
                                    ComponentManager::nodes_t::const_iterator end, int request,
                                    const std::string& productId, bool visibleOnly);
