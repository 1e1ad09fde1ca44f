// The packages to install and remove for the component selection, and the components that a
// package resolution implies in turn.
#include <algorithm>
#include <boost/format.hpp>
#include <map>
#include <set>

#include "common/Log.h"
#include "common/ProductsProgress.h"
#include "common/error.h"
#include "common/fileops.h"
#include "components/AvailablePackages.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Build.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

namespace {

// Compares the name pointers, not the text, so both sides must come from StringPool: the same
// spelling held in another buffer would not match.
bool holds_name(const cpkgs_t& list, const char* internedName) {
    return std::any_of(list.begin(), list.end(), [&](const Package* p) { return p->name == internedName; });
}

// Credits the package to the product that owns the component's build; without a ProductsProgress
// instance it does nothing.
void register_progress(const QzComponent* c, const Package* package) {
    if (ProductsProgress* progress = ProductsProgress::instance())
        progress->add_product_package(c->build->getParent(), package->name);
}

// Appends to the caller's list during the walk. What the list already holds counts as scheduled,
// so a package shared by two components goes in once and its progress is credited to the component
// walked first.
class PackagesToInstall : public ComponentManager::Visitor {
public:
    PackagesToInstall(cpkgs_t& out, Repository* repository, AvailablePackages* configurator)
        : out(out), repository(repository), configurator(configurator) {}

    // Schedules one package list of the component.
    void schedulePackages(const QzComponent* c, const std::vector<Package*>& list) {
        // The component's entry serves only as a key of name, version and architecture; the
        // repository's own object is what gets compared and scheduled.
        for (const Package* p : list) {
            const Package* l = repository->findPackage(p->name, *p->getVersion(), p->arch);
            // A miss ends the whole walk with an error, while the packages appended before it stay
            // in the list.
            if (!l) {
                Log::Line(1) << "Package " << *p << " from inf3 file not found in build headers (hdr.gz) file.";
                error e(1, 1, 1, 3);
                e << catalog_text("err_misheaders", ".inf3", ".hdr.gz");
                throw e;
            }
            // Only the name counts here: a second version or architecture of a scheduled name is
            // dropped in favour of the first.
            if (holds_name(out, l->name)) continue;
            const Package* installed = repository->findInstalled(l->name);
            // Port options are looked up by file name. A package that has them is scheduled even
            // when the same or a newer version is installed.
            const bool port = c->portOptions.count(l->getFileName()) != 0;
            // With version 2 installed, a listed 1 or 2 is skipped and a listed 3 goes on to be
            // scheduled.
            if (installed && !port &&
                (*installed->getVersion() > *l->getVersion() || *installed->getVersion() == *l->getVersion())) {
                Log::Line(1) << "  skip package '" << *l << "'"
                             << " from component " << c->name
                             << " - there is same or newer version of this package is installed (in system "
                             << *installed << ")";
                continue;
            }
            // This only warns, and the package is still scheduled. Both architectures must begin
            // with 'i' and differ: i386 to i686 is reported, x86_64 to i686 is not.
            if (installed && dynamic_cast<const RPMPackage*>(l)) {
                const std::string from = installed->arch;
                const std::string to = l->arch;
                if (!from.empty() && !to.empty() && from != to && from[0] == 'i' && to[0] == 'i')
                    Log::Line(1)
                        << "Warning: The package architecture will be changed during upgrade: Trying to upgrade "
                        << *installed << " to " << *l;
            }
            out.push_back(l);
            Log::Line(3) << "  Scheduling the following package for installation: " << l->getFileName();
            register_progress(c, l);
        }
    }

    // Unlike schedulePackages, a key that resolves to no package is logged and passed over instead
    // of raising an error, and port options play no part in the version test.
    void addKeyPackages(const QzComponent* c, const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            // A key may carry a directory, so its last path element is what is compared: "a/b/foo"
            // is looked up as "foo". Interning it is what makes the pointer comparison in
            // holds_name work.
            if (holds_name(out, StringPool::intern(fileops::path_basename(key)))) continue;
            const Package* candidate = c->findKeyPackage(key, repository, configurator, false);
            if (!candidate) {
                Log::Line(1) << "Warning: key package " << key << " is not available";
                continue;
            }
            const Package* l = repository->findPackage(candidate->name, *candidate->getVersion(), candidate->arch);
            // Where the repository has no entry of the same name, version and architecture, the
            // found key package itself is scheduled.
            if (!l) l = candidate;
            const Package* installed = repository->findInstalled(l->name);
            if (installed &&
                (*installed->getVersion() > *l->getVersion() || *installed->getVersion() == *l->getVersion())) {
                Log::Line(2) << "  skip  keypackage '" << *l << "'"
                             << " from component " << c->name
                             << " - same or newer version of this package is already installed"
                             << " (in system " << *installed << ")";
                continue;
            }
            out.push_back(l);
            Log::Line(3) << "  add package from keypackage to install list: " << l->getFileName();
            register_progress(c, l);
        }
    }

    // A component to install or upgrade yields its packages, then removers for its rmpackages,
    // then the packages of one key set; one to remove yields removers only. A component in neither
    // state adds nothing.
    void visit(QzComponent* c) override {
        if (c->isToInstallOrUpgrade()) {
            Log::Line(3) << "Get packages for installation from selected component " << c->name;
            // The component's own packages go first, so that a key package of the same name is
            // then found in the list and not added a second time.
            schedulePackages(c, c->packages);
            if (!c->rmpackages.empty()) {
                Log::Line(3) << "Get packages for removal from selected component " << c->name << " (via <rmpackages>)";
                for (const std::string& name : c->rmpackages) {
                    // A remover is made only for a package that is installed now; the other names
                    // are passed over silently.
                    if (!repository->findInstalled(StringPool::intern(name))) continue;
                    out.push_back(repository->addRemoverFor(name));
                    Log::Line(3) << "  Scheduling the following package for remove: " << name;
                }
            }
            if (c->keypackages.empty()) return;
            // The first set that has keyprovide entries and matches is used, and the return below
            // keeps later sets out. With set A without keyprovide and set B with it, a matching B
            // is taken although A comes first.
            for (const BuildInfFile::keypackages_t& set : c->keypackages) {
                if (set.keyprovide.empty() || !c->matchesKeySet(repository, set)) continue;
                addKeyPackages(c, set.keypackage);
                std::vector<std::string> providers;
                for (const std::string& capability : set.keyprovide) {
                    const Package* provider = repository->findInstalledProvider(capability);
                    // A set that matched must have an installed provider for each of its
                    // capabilities; anything else breaks that rule and stops the run as an
                    // internal error.
                    if (!provider) throw internal_error("ComponentManager", 753);
                    providers.push_back(provider->name);
                }
                // The providers are already installed, so the version test in addKeyPackages lets
                // them through only where the package found for them is newer.
                addKeyPackages(c, providers);
                return;
            }
            // Reached only when no set matched: the first set is the default, whether or not it
            // has keyprovide entries.
            addKeyPackages(c, c->keypackages.front().keypackage);
        } else if (c->isToRemove()) {
            Log::Line(3) << "Get packages for removal from selected component " << c->name;
            if (c->radioGroup) {
                const QzComponent* current = c->radioGroup->getCurrent();
                // When the group switches to another member, that member's packages push these out
                // through dependencies, so no separate removers are scheduled.
                if (current->isToInstallOrUpgrade()) {
                    Log::Line(3) << "  Skip packages of component " << c->name << " as it is part of radio group "
                                 << "and packages should be removed via package dependencies "
                                 << "(of packages from component " << current->name << ")";
                    return;
                }
            }
            for (const Package* p : c->packages) {
                out.push_back(repository->addRemoverFor(p->name));
                Log::Line(3) << "  Scheduling the following package for remove: " << p->name;
            }
        }
    }

    cpkgs_t& out;
    Repository* repository;
    AvailablePackages* configurator;
};

// Replaces the visit of the base class, so removals, rmpackages and key packages play no part;
// only the scheduling rules of schedulePackages are shared.
class BootstrapperPackagesToInstall : public PackagesToInstall {
public:
    // The configurator can be null because only addKeyPackages uses it, and this class never gets
    // there.
    BootstrapperPackagesToInstall(cpkgs_t& out, Repository* repository, const ComponentManager* manager)
        : PackagesToInstall(out, repository, nullptr), manager(manager) {}

    void visit(QzComponent* c) override {
        if (!c->isToInstallOrUpgrade()) return;
        Log::Line(3) << "Get bootstrapper packages to installation from selected component " << c->name;
        schedulePackages(c, c->bootstrapperPackages);
        const std::string product = c->getProductId();
        // The insertion fails for a product already seen, so the build-wide list below is handled
        // once, at the product's first selected component.
        if (!products.insert(product).second) return;
        Log::Line(3) << "Get bootstrapper packages to installation from selected product with id " << product;
        const std::shared_ptr<BuildInfFile> info = c->build->infFile;
        // The build-wide packages belong to no single component, so the base component stands in
        // for port options, log lines and progress. A build without an inf file has no such list.
        if (info) schedulePackages(manager->getBaseComponent(product), info->config.bootstrapper_packages);
    }

    const ComponentManager* manager;
    std::set<std::string> products;
};

void log_list(const char* heading, const cpkgs_t& list) {
    Log::Line line(2);
    line << heading;
    if (list.empty()) line << "(empty)";
    for (const Package* p : list) line << *p << " ";
}

}  // namespace

// Appends to the list without clearing it. The component walk comes first and the additional
// packages follow, tested against what the walk has scheduled.
void ComponentManager::getPackagesToInstall(cpkgs_t& out, Repository* repository,
                                            checked_pointer<AvailablePackages> configurator) const {
    Repository* repo = &*checked_pointer<Repository>(repository);
    Log::Line(2) << "Getting packages to installation list:";
    PackagesToInstall visitor(out, repo, configurator.get());
    accept(visitor);
    for (const Package* extra : additionalPackages) {
        // A package that the run brings to an owed entry's release (its earlier command again).
        if (extra->getType() != 'd') {
            // This compares object identity, not names: only the very same package object counts
            // as present.
            if (std::find(out.begin(), out.end(), extra) == out.end()) out.push_back(extra);
            continue;
        }
        // A package of type 'd' is added only while the package named by its first obsolete is
        // still installed; one without an obsolete is left out.
        const DependencyPtr obsolete = extra->getObsolete(0);
        if (obsolete && repo->findInstalled(StringPool::intern(obsolete->getName()))) out.push_back(extra);
    }
    log_list("Following packages will be installed: ", out);
    Log::Line(2) << " ----------------";
}

void ComponentManager::getBootstrapperPackagesToInstall(cpkgs_t& out, Repository* repository) const {
    Repository* repo = &*checked_pointer<Repository>(repository);
    Log::Line(2) << "\nGetting bootstrapper packages to installation list:";
    BootstrapperPackagesToInstall visitor(out, repo, this);
    accept(visitor);
    log_list("Following bootstrapper packages will be installed: ", out);
    Log::Line(2) << " ---------------- ";
}

// Names the unselected components that own a package of the given list. If p belongs to selected A
// and unselected B, and q to B alone, then p is ignored and q yields B.
std::vector<std::string> ComponentManager::needAlsoInstall(const cpkgs_t& packages) const {
    struct NeedAlso : Visitor {
        std::set<std::string> selected;
        std::map<std::string, std::string> owners;
        void visit(QzComponent* c) override {
            std::vector<std::string> names;
            for (const Package* p : c->packages) names.push_back(p->name);
            for (const auto& set : c->keypackages)
                names.insert(names.end(), set.keypackage.begin(), set.keypackage.end());
            for (const std::string& name : names) {
                if (c->request == QzComponent::REQ_INSTALL)
                    selected.insert(name);
                else
                    owners[name] = c->name;
            }
        }
    } visitor;
    accept(visitor);
    std::set<std::string> result;
    std::vector<std::string> noted;
    for (const Package* p : packages) {
        if (p->getType() != 'b' || visitor.selected.count(p->name)) continue;
        auto owner = visitor.owners.find(p->name);
        if (owner == visitor.owners.end()) continue;
        noted.push_back(p->name);
        // The set gives each component once, in name order, however many of its packages are hit;
        // the log keeps one entry per package.
        result.insert(owner->second);
    }
    {
        Log::Line line(2);
        line << "The following packages from not selected components will be installed because they are required by "
                "other components' packages you selected for installation: ";
        for (const std::string& name : noted) line << " '" << name << "'";
    }
    return std::vector<std::string>(result.begin(), result.end());
}

// Finds the installed components whose key packages are obsoleted by the 'd' packages of the list.
// If A and B are hit and B denies implicit removal, a caller passing denied gets true and B alone;
// one passing null gets both.
std::vector<QzComponent*> ComponentManager::needAlsoRemove(const cpkgs_t& packages, Repository* repository,
                                                           bool* denied) const {
    struct NeedAlsoRemove : Visitor {
        std::map<std::string, QzComponent*> keyOwners;
        void visit(QzComponent* c) override {
            // A component already marked for removal needs no second mention, and one not
            // installed has nothing to lose.
            if (!c->isInstalled() || c->request == QzComponent::REQ_REMOVE) return;
            for (const auto& set : c->keypackages)
                for (const std::string& key : set.keypackage) keyOwners[key] = c;
        }
    } visitor;
    accept(visitor);
    Repository* repo = &*checked_pointer<Repository>(repository);
    std::set<QzComponent*, ComponentOrder> hit;
    std::set<QzComponent*, ComponentOrder> deniedSet;
    for (const Package* p : packages) {
        if (p->getType() != 'd') continue;
        for (const Package* obsoleted : repo->findObsoleted(p)) {
            auto owner = visitor.keyOwners.find(obsoleted->name);
            if (owner == visitor.keyOwners.end()) continue;
            hit.insert(owner->second);
            if (owner->second->deny_implicit_removal) deniedSet.insert(owner->second);
        }
    }
    const bool useDenied = denied && !deniedSet.empty();
    // Written on each call that passes a pointer, so a value left from an earlier call is
    // overwritten with false too.
    if (denied) *denied = useDenied;
    std::vector<QzComponent*> result = useDenied ? std::vector<QzComponent*>(deniedSet.begin(), deniedSet.end())
                                                 : std::vector<QzComponent*>(hit.begin(), hit.end());
    Log::Line(2) << "The following components should be removed due to packages dependencies: " << result;
    return result;
}
