// The package-system back end of a run: the flows resolve the packages to install and remove,
// check the set against the hold list, and install it: the package step (download, "prep" actions,
// packages), then the steps that belong with it ("post" actions, extensions), each a row of the run
// taken through the body that finishes an earlier run's entry too (installer/StepBodies.h). Back
// ends replace single steps; only resolve is their own.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/OpenWork.h"
#include "installer/OwedActions.h"
#include "packages/Package.h"

class ComponentManager;
class LedgerPen;
class error;
struct InstallListIndex;
class ProductsProgress;
class Repository;
class SystemSpecificConfigurator;
class WholeSteps;

// The catalog keys that word a package step by what it does: installs, removes, or both.
struct PackageWorkWords {
    const char* stage;
    const char* step;
};
// Packages that are installed already, and dummies that only require, do nothing of their own.
PackageWorkWords package_work_words(const cpkgs_t& packages);

class Installer {
public:
    // The configurator may be null. Creates the process-wide ProductsProgress, owned here.
    Installer(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator);
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;
    virtual ~Installer();

    // Fills resolvedList (and bootstrapPackages) and returns it. Only looks at the package system:
    // listings and dry runs resolve too.
    virtual cpkgs_t& resolve() = 0;
    // Puts back in order what an earlier, interrupted run left of the package system, or stops
    // the run when that cannot be done or another program works on it. A step of an installation
    // that the flows take once the admin has agreed to install, right before install().
    virtual void repairPackageSystem() {}
    // Refuses held packages and downgrades; each entry of the hold list is a POSIX extended
    // expression searched anywhere in a name.
    virtual void checkPackageSet(const std::vector<std::string>& holdList);
    // The package step: downloads, opens the run's entry of the ledger, and runs the package tool
    // (the bootstrapper packages and the "prep" actions first); it ends there. From the first package
    // tool call on it is one whole with post() and extensions(), which the caller takes inside the
    // same `whole`. Each step of the ledger that it takes is written with the run's pen.
    virtual void install(bool systemOnly, LedgerPen& pen, WholeSteps& whole);
    // The post actions of the entry that install() opened (the owed ones it carries over first), and
    // its extensions: the bodies that finish an earlier run's entry, on this run's own. Nothing
    // without an entry opened (a back end that keeps none takes its own post actions).
    virtual void post(LedgerPen& pen);
    virtual void extensions(LedgerPen& pen);
    // The entry that install() opened; none before it, or for a back end that keeps none.
    const std::optional<OpenWork::Record>& openedEntry() const { return opened; }
    // install(), post() and extensions() as one whole, for an installation outside a run's table
    // (yum's own, and the tests).
    void installWhole(bool systemOnly, LedgerPen& pen);
    // The record of an earlier run that this run's own work replaces (it removes the product or
    // installs another release): install() writes it off by its own record, never earlier.
    void replaceOpenWork(const OpenWork::Record& record) { replacedWork.push_back(record); }
    // The removal of an earlier run whose packages this run's own package step removes: the run's
    // own entry is that removal's, which it takes over.
    void takeOver(const OpenWork::Record& removal) { takenOverRemoval = removal; }
    // A post action of an earlier run that this run has taken already: once per run, its own post
    // step does not take the same step again.
    void noteTaken(const owed_actions::StepKey& step) { takenSteps.insert(step); }
    // The rpm step for one install group.
    virtual void installGroup(const cpkgs_t& group);
    virtual void installPrep();
    // Installs the list group by group.
    virtual void installPackages(const cpkgs_t& list, bool skipBuildPackages);
    // The post actions of a back end that keeps no ledger entry (up2date's), as one transaction.
    virtual void installPost();
    virtual void downloadPackages();

    // Records in the repository that the group is installed, by one rule for every back end: what
    // it obsoletes, removes or replaces leaves the system; its packages become installed, and one
    // made outside the repository (by the back end or the configurator) is handed to it. Dummy
    // packages stay dummies, so that a later job hands its removers on again; extensions are left
    // to their own step.
    void updateSystemRepository(const cpkgs_t& group);
    // The property that limits a remover to one architecture (apt's "name:arch").
    static constexpr const char* REMOVER_ARCH = "apt_arch";
    cpkgs_t& getResolvedList() { return resolvedList; }
    // The component model whose builds hold the actions of the run (may be null).
    ComponentManager* getComponentManager() const { return componentManager; }
    bool hasKernelToInstall() const;
    unsigned getRequiredSpaceKb() const { return requiredSpaceKb; }

    // What the grouping of the package step cost: resolvers made and resolution attempts.
    struct GroupingStats {
        unsigned long resolvers = 0;
        unsigned long attempts = 0;
    };
    const GroupingStats& getGroupingStats() const { return groupingStats; }

protected:
    // The install list cut into groups of packages that must go into the system together, in the
    // order they go in: dependencies before what needs them, packages that need each other (directly
    // or through others) in one group. One resolution per package, on the tiny repository.
    std::vector<cpkgs_t> installOrder(const cpkgs_t& installList, Repository& tinyRepository);
    // The same with the list's index, made once for the order and the groups' checks.
    std::vector<cpkgs_t> installOrder(const cpkgs_t& installList, const InstallListIndex& index,
                                      Repository& tinyRepository);
    // Runs one package-tool command through the shell and returns its exit code (128 + the
    // signal when one ended it); standard output and error are collected into output.
    virtual int runCommand(const std::string& command, std::string& output);
    // Ownership of a package this back end made outside the repository; null when not its own.
    virtual std::unique_ptr<Package> releaseMadePackage(const Package* package);
    // What the installation owes once its package tool may start: the steps it will take and
    // what a later run needs to take them in its place.
    OpenWork::Record openWorkRecord(bool postStep, bool extensionStep) const;
    // Takes the earlier record over: its owed post actions that this run does not take itself go into
    // the run's own record and its post step; those of the components the run removes stay owed
    // until its package step has removed them, and are returned.
    std::vector<OpenWork::Action> carryOwedActions(const OpenWork::Record& earlier, bool postStep,
                                                   const std::string& recordPath, OpenWork::Record& owed);
    // Once the package step has removed their components: their owed actions are written off.
    void writeOffRemovedActions(OpenWork& openWork, const OpenWork::Record& earlier, const OpenWork::Record& owed,
                                const std::vector<OpenWork::Action>& actions, bool postStep, LedgerPen& pen);
    // Before a step that belongs with the packages: dpkg must hold what the run's own entry needs
    // for it (its packages installed at its release, a removal's gone), or the run is refused.
    void checkOwnStep(const OpenWork::Record& entry, unsigned step);
    // The actions of the run's post step, each stage in its order: the owed actions carried over,
    // then the run's own; a step that this run has taken already is not taken again.
    Bootstrapper::ActionList postStepActions();
    // An error's text for a failure report, whose items each end with their own line end: the
    // text without its final line ends.
    static std::string reportedErrorText(const error& failure);

    Repository* repository;
    ComponentManager* componentManager;
    SystemSpecificConfigurator* configurator;
    cpkgs_t bootstrapPackages;
    cpkgs_t resolvedList;
    unsigned requiredSpaceKb = 0;
    std::unique_ptr<ProductsProgress> productsProgress;
    bool ignoreSystemOnly = false;
    GroupingStats groupingStats;
    std::vector<OpenWork::Record> replacedWork;
    std::optional<OpenWork::Record> takenOverRemoval;
    std::set<owed_actions::StepKey> takenSteps;
    // The owed post actions of the record this run takes over that it does not run itself: its
    // post step takes them too.
    std::vector<owed_actions::Found> carriedActions;
    // The entry that install() opened, and the steps after the package step that it takes.
    std::optional<OpenWork::Record> opened;
    bool takesPost = false;
    bool takesExtensions = false;
};
