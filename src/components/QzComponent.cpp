/*
 * Models one component of a product build: what is installed, what is on offer, and what the run
 * was asked to do with it. checkInstalled has to run first; it compares key packages and build
 * packages with the system and sets the install mode, versions and build times, and until then
 * getInstallMode and the getters that call it throw. The mark methods set a request, and the isTo
 * and willBe methods combine that request with the mode. The relation methods tell, for two
 * components of one product, whether one conflicts with, holds back or needs the other.
 */
#include "components/QzComponent.h"

#include <algorithm>
#include <atomic>
#include <boost/format.hpp>
#include <sstream>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/fileops.h"
#include "components/ComponentsChangeset.h"
#include "components/QzGroup.h"
#include "installer/SystemSpecificConfigurator.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/DebPackage.h"
#include "packages/DependencyLogical.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "sources/SourceConfig.h"

namespace {

// Atomic, so that components constructed on different threads still get different serials.
std::atomic<std::uint64_t> next_serial{0};

// Builds the error and returns it; the caller has to throw it.
error component_error(const char* key, const std::string& argument, int e_class, int e_supp) {
    error e(e_class, 1, 1, e_supp);
    e << catalog_text(key, argument);
    return e;
}

// Goes through isNamed, so a list that still uses a component's former name finds it as well.
bool names(const std::vector<std::string>& list, const QzComponent* component) {
    for (const std::string& entry : list)
        if (component->isNamed(entry)) return true;
    return false;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

QzCompNode::~QzCompNode() = default;

// The component owns its actions, so an action must not sit in two components or be deleted
// elsewhere. The packages are only pointed to and are left alone here.
Component::~Component() {
    for (Bootstrapper::Action* action : actions) delete action;
}

namespace {

// Guards front(), which is undefined on an empty vector, and turns that case into an error that
// names the component.
const Package* first_package(const Component& component) {
    if (component.packages.empty()) {
        error e(1, 1, 1, 3);
        e << catalog_text("err_empty_comp", component.name);
        throw e;
    }
    return component.packages.front();
}

}  // namespace

// Only the first package is looked at, so a component is taken to hold packages of one kind. An
// empty component throws rather than answering false.
bool Component::isRpm() const { return dynamic_cast<const RPMPackage*>(first_package(*this)) != nullptr; }

bool Component::isDeb() const { return dynamic_cast<const DebPackage*>(first_package(*this)) != nullptr; }

QzComponent::QzComponent(const std::shared_ptr<Build>& b, const std::string& n, const std::string& d,
                         const std::string& env, const std::vector<BuildInfFile::keypackages_t>& keys)
    : build(b), serial(next_serial++) {
    // checkInstalled and setMicroUpdateAvailable follow build without testing it, so a component
    // without one must not come into being.
    if (!build) throw internal_error("QzComponent", __LINE__);
    name = n;
    description = d;
    environment = env;
    keypackages = keys;
}

QzComponent::~QzComponent() = default;

// The order of the tests sets the precedence. A removal shows 'X' whatever the mode is, and does
// so even before the check, as the mode is not read. '=' and '!' hide an install request, so '*'
// appears only where there is something to install or upgrade.
char QzComponent::getMark() const {
    if (request == REQ_REMOVE) return 'X';
    const int mode = getInstallMode();
    if (mode == UP2DATE) return '=';
    if (mode == ERROR) return '!';
    if (request == REQ_INSTALL) return '*';
    return ' ';
}

std::string QzComponent::getDescription() const { return description; }

std::string QzComponent::getProductId() const {
    // The build loader links every build to a release and every release to a product; a broken
    // link is a defect, reported rather than followed.
    const std::shared_ptr<Release> release = build ? build->getParent() : nullptr;
    if (!release || !release->product) throw internal_error("QzComponent", __LINE__);
    return release->product->id;
}

// The one place where a micro-update takes effect: the stored mode stays UP2DATE and is reported
// as UPGRADE. Code that reads installMode directly does not see this. Reading before
// checkInstalled is treated as a defect and throws.
int QzComponent::getInstallMode() const {
    if (installMode == NOT_CHECKED) throw internal_error("QzComponent", __LINE__);
    if (installMode == UP2DATE && microUpdateAvailable) return UPGRADE;
    return installMode;
}

std::string QzComponent::getInstallModeName() const {
    switch (getInstallMode()) {
        case INSTALL:
            return "install";
        case UPGRADE:
            return "upgrade";
        case UP2DATE:
            return "up2date";
        default:
            return "error";
    }
}

bool QzComponent::isInstalled() const {
    const int mode = getInstallMode();
    return mode == UPGRADE || mode == UP2DATE;
}

std::string QzComponent::getInstalledVersion() const {
    // Called only for its exception, so that an unchecked component cannot pass off its initial
    // value as a result. The three getters below do the same.
    getInstallMode();
    return installedVersion;
}

std::string QzComponent::getAvailableVersion() const {
    getInstallMode();
    return availableVersion;
}

int QzComponent::getInstalledBuildTime() const {
    getInstallMode();
    return installedBuildTime;
}

int QzComponent::getAvailableBuildTime() const {
    getInstallMode();
    return availableBuildTime;
}

std::string QzComponent::getFullName() const {
    const std::string product = getProductId();
    return product.empty() ? name : product + "/" + name;
}

// An empty environment fits every host. "dedicated" wants a host that reports no environment; "kx"
// and "havik" want a host that reports the same word. Any other word fits no host.
bool QzComponent::matchesEnvironment() const {
    if (environment.empty()) return true;
    const std::string& host = Opsys().environment();
    if (environment == "dedicated") return host.empty();
    return (environment == "kx" || environment == "havik") && host == environment;
}

// Appends to out without clearing it or dropping duplicates. Names that must be absent go in along
// with those that must be present, while the keyprovide entries, which are capabilities and not
// package names, are left out.
void QzComponent::getKeyPackageNames(std::vector<std::string>& out) const {
    for (const BuildInfFile::keypackages_t& section : keypackages) {
        out.insert(out.end(), section.nokeypackage.begin(), section.nokeypackage.end());
        out.insert(out.end(), section.keypackage.begin(), section.keypackage.end());
    }
}

bool QzComponent::isNamed(const std::string& text) const {
    // The test for an empty former name keeps an empty text from matching a component that was
    // never renamed.
    return text == name || (!formerName.empty() && text == formerName);
}

void QzComponent::markForInstall() {
    // A component in ERROR has neither an installed nor an available version to work with, so it
    // can be marked neither for installation nor for removal.
    if (getInstallMode() == ERROR) throw component_error("err_comp_notavail", getFullName(), 1, 2);
    request = REQ_INSTALL;
}

void QzComponent::markForRemove() {
    if (getInstallMode() == ERROR) throw component_error("err_comp_notavail", getFullName(), 1, 2);
    // A required component that is installed may not be removed. One already marked for removal
    // passes, so repeating the call does no harm.
    if (required && isInstalled() && request != REQ_REMOVE)
        throw component_error("err_comprem_required", getFullName(), 2, 1);
    request = REQ_REMOVE;
}

void QzComponent::markToLeave() {
    // Leaving a required component that is not installed would cancel its pending installation, so
    // this is refused. If it is installed, leaving it keeps it in place and is allowed.
    if (required && request == REQ_INSTALL && !isInstalled())
        throw component_error("err_comp_required", getFullName(), 2, 1);
    request = REQ_LEAVE;
}

// Does not read the mode, so it can be called before checkInstalled. For the same reason a
// component in ERROR can end up with an install request, which markForInstall would have refused.
void QzComponent::setRequired() {
    request = REQ_INSTALL;
    required = true;
}

// Records how the component was chosen; the request itself is not changed.
void QzComponent::markDirectlySelected() {
    Log::Line(3) << "DEBUG: Component " << name << " marked as directly selected for installation/upgrade";
    directlySelected = true;
}

// From here on an up-to-date component reports UPGRADE, so an install request on it leads to work
// again. The release is told as well.
void QzComponent::setMicroUpdateAvailable() {
    Log::Line(3) << "DEBUG: QzComponent::setMicroUpdateAvailable: " << name << " have microupdate";
    microUpdateAvailable = true;
    const std::shared_ptr<Release> release = build->getParent();
    if (!release) throw internal_error("QzComponent", __LINE__);
    release->markMicroUpdatesAvailable();
}

bool QzComponent::isToInstallOrUpgrade() const {
    // The request is tested before the mode, so an unchecked component without an install request
    // answers false instead of throwing.
    if (request != REQ_INSTALL) return false;
    const int mode = getInstallMode();
    return mode == INSTALL || mode == UPGRADE;
}

bool QzComponent::isToRemove() const { return request == REQ_REMOVE && isInstalled(); }

// An install request on an up-to-date component changes nothing, yet the component still counts
// here through its first half.
bool QzComponent::willBeInstalled() const { return (isInstalled() && request != REQ_REMOVE) || isToInstallOrUpgrade(); }

// Not the exact opposite of willBeInstalled: a component in ERROR with an install request answers
// false to both, since it is not installed and the request cannot be carried out.
bool QzComponent::willBeNotInstalled() const { return isInstalled() ? request == REQ_REMOVE : request != REQ_INSTALL; }

// True when an upgrade exists but was not asked for: the component stays at its old version.
bool QzComponent::willBeInstalledOlder() const {
    return getInstallMode() == UPGRADE && request != REQ_INSTALL && request != REQ_REMOVE;
}

// True when the component ends up at the newest version known, either through this run or because
// it is there already. An upgradable component without an install request is false here and true
// in willBeInstalledOlder.
bool QzComponent::willBeInstalledNew() const {
    return isToInstallOrUpgrade() || (getInstallMode() == UP2DATE && request != REQ_REMOVE);
}

// ---- relations

bool QzComponent::conflictsWith(const QzComponent* other, const ComponentsChangeset*) const {
    // Names are unique only within a product as far as these lists go, so components of different
    // products are never related.
    if (getProductId() != other->getProductId()) return false;
    // Either side may declare the conflict, so the answer is the same whichever component is
    // asked.
    return names(conflicts, other) || names(other->conflicts, this);
}

// The declaration is read from the other side: other lists this component in hardwired_with and is
// about to stay at its old version.
bool QzComponent::isHeldBackBy(const QzComponent* other, const ComponentsChangeset* changeset) const {
    if (getProductId() != other->getProductId()) return false;
    return names(other->hardwired_with, this) && ComponentsChangeset::orDefault(changeset)->willBeInstalledOlder(other);
}

// Tells whether other still has to be acted on for this component's sake. That is so when it is
// required by name and would be absent, when it holds this component back, or when it belongs to a
// required radio group in which nothing is chosen.
bool QzComponent::needs(const QzComponent* other, const ComponentsChangeset* changeset) const {
    if (getProductId() != other->getProductId()) return false;
    const ComponentsChangeset* cs = ComponentsChangeset::orDefault(changeset);
    if (names(requires_, other) && cs->willBeNotInstalled(other)) return true;
    if (isHeldBackBy(other, changeset)) return true;
    const QzRadioGroup* group = other->radioGroup;
    // A requirement may name a group instead of a component. If the group has members a and b with
    // b as default, and nothing is chosen, the answer is true for b. It is true for a only if a is
    // installed and marked for removal, since keeping it would also satisfy the group.
    if (group && contains(requires_, group->name) && !group->hasChosen(changeset)) {
        if (other->isInstalled() && cs->getRequest(other) == REQ_REMOVE) return true;
        if (other->name == group->defaultName) return true;
    }
    return false;
}

// ---- package lookups

bool IncludeFromLazyAddon::operator()(const Package* package) const {
    // Filters only packages from lazy add-on sources; one without a source, or from another kind
    // of source, passes. A lazy add-on's package passes only if the component's own build is among
    // that add-on's builds, so add-ons cannot lend each other packages.
    if (!package->source) return true;
    const auto* lazy = dynamic_cast<const SourceConfigLazyAddon*>(package->source);
    if (!lazy) return true;
    if (!build) return false;
    // The source knows its add-on; the component knows the add-on's build it was loaded from.
    const std::shared_ptr<Addon> addon = lazy->getAddon().lock();
    if (!addon) return false;
    return std::find(addon->builds.begin(), addon->builds.end(), build) != addon->builds.end();
}

// If the component has no lazy add-on build, or that build is gone, lock() gives null and the
// filter refuses all packages from lazy add-ons.
const Package* QzComponent::findLatestLazy(Repository* repository, const std::string& packageName) const {
    return repository->findNewestMatching(packageName, IncludeFromLazyAddon(lazyAddonBuild.lock()));
}

// Picks the highest version among the component's own package, the repository's and the
// configurator's. The comparison is strict, so a tie goes to the earlier one: with 1.0, 1.2 and
// 1.2 the repository's package is returned. Returns null when none of the three has it.
const Package* QzComponent::findKeyPackage(const std::string& text, Repository* repository,
                                           checked_pointer<SystemSpecificConfigurator> configurator, bool lazy) const {
    const std::string wanted = fileops::path_basename(text);
    const Package* candidates[3] = {nullptr, nullptr, nullptr};
    for (const Package* own : packages) {
        if (wanted == own->name) {
            candidates[0] = own;
            break;
        }
    }
    candidates[1] = lazy ? findLatestLazy(repository, wanted) : repository->findNewest(wanted);
    // Gets the text as written, path included, while the other two lookups use the base name.
    if (configurator) candidates[2] = configurator->getAvailablePackage(text);
    const Package* best = nullptr;
    for (const Package* candidate : candidates) {
        if (candidate && (!best || *candidate->getVersion() > *best->getVersion())) best = candidate;
    }
    return best;
}

// ---- installed state

namespace {

// The highest build time and, apart from it, the highest version among the packages seen.
struct StateRecord {
    // The two maxima are kept apart and may come from different packages. version points into a
    // package, so the record must not outlive the packages it has seen.
    int buildTime = 0;
    const Version* version = nullptr;

    void record(const Package* package) {
        if (!package) return;
        if (package->getBuildTime() > buildTime) buildTime = package->getBuildTime();
        if (!version || *version < *package->getVersion()) version = package->getVersion();
    }
    // Empty when no version was seen. This form goes into the component's fields, while printed()
    // gives a visible word for the log.
    std::string text() const { return version ? version->asString() : std::string(); }
    std::string printed() const { return version ? version->asString() : std::string("no_versioning_data"); }
};

}  // namespace

// Works out the state in two passes that share the flags and records below: checkKeypackages
// first, then checkBuildPackages, which relies on the flags the first pass left. It changes
// nothing in the component; checkInstalled copies the results over.
class ComponentStatusChecker {
public:
    ComponentStatusChecker(const QzComponent& c, Repository* r, SystemSpecificConfigurator* cfg)
        : component(c), repository(r), configurator(cfg) {}

    // Sections are alternatives: the first that is fully installed and at the latest version
    // settles the matter. Otherwise the flags add up, so one section installed at an old version
    // and another merely available give isInstalled and isAvailable, which ends as UPGRADE.
    void checkKeypackages() {
        const bool freeBsd = component.build->os_vendor == "FreeBSD";
        for (const BuildInfFile::keypackages_t& section : component.keypackages) {
            bool sectionInstalled = true;
            bool sectionLatest = true;
            {
                Log::Line line(3);
                line << " test negative keypackages set: " << section.nokeypackage;
            }
            for (const std::string& negative : section.nokeypackage) {
                const std::string base = fileops::path_basename(negative);
                if (const Package* p = repository->findInstalled(StringPool::intern(base))) {
                    Log::Line(3) << "  In system installed " << *p;
                    // A package that must be absent rules the section out as installed, but the
                    // section may still be available.
                    sectionInstalled = sectionLatest = false;
                    break;
                }
                Log::Line(3) << "  Package " << base << " is not installed";
            }
            {
                Log::Line line(3);
                line << " test positive keypackages set: " << section.keypackage;
            }
            bool sectionAvailable = true;
            for (const std::string& text : section.keypackage) {
                // Also protects the assignment to sectionAvailable below: once a missing key has
                // set it to false, the loop ends here before a later key could set it back to
                // true.
                if (!sectionInstalled && !sectionAvailable) break;
                const std::string base = fileops::path_basename(text);
                const Package* installed = repository->findInstalled(StringPool::intern(base));
                if (installed) {
                    Log::Line(3) << "  In system installed " << *installed;
                } else {
                    Log::Line(3) << "  Package " << base << " is not installed";
                    sectionInstalled = sectionLatest = false;
                }
                // With a configurator on FreeBSD, a plain name is judged by its presence alone. It
                // adds nothing to the records, and a missing one leaves the section available.
                if (text.find('/') == std::string::npos && configurator && freeBsd) continue;
                const Package* offered = component.findKeyPackage(text, repository, configurator, true);
                if (offered)
                    Log::Line(3) << "  Following package is available: " << *offered;
                else
                    Log::Line(3) << "  New version of package " << text << " is not available.";
                installedRecord.record(installed);
                availableRecord.record(offered);
                if (installed) {
                    const bool listed = std::any_of(component.packages.begin(), component.packages.end(),
                                                    [&](const Package* own) { return own->name == installed->name; });
                    // Sections may share a key package: listing it twice would schedule its remover twice.
                    const bool alreadyMissed = std::find(missed.begin(), missed.end(), installed) != missed.end();
                    if (!listed && !alreadyMissed) {
                        Log::Line(3) << "adding missed base package " << *installed << " to component "
                                     << component.name << " " << component.description;
                        // Kept aside instead of being added to the component now, because
                        // component is const here and the second pass must not compare these
                        // packages with themselves.
                        missed.push_back(const_cast<Package*>(installed));
                    }
                    // An installed key without an offer keeps the section latest, as there is
                    // nothing newer to move to.
                    if (offered && *installed->getVersion() < *offered->getVersion()) sectionLatest = false;
                } else {
                    sectionAvailable = offered != nullptr;
                }
            }
            {
                Log::Line line(3);
                line << " test key provides set: " << section.keyprovide;
            }
            // Capabilities are tested only while the section can still be had; an unavailable
            // section keeps the verdict of its key packages.
            if (!section.keyprovide.empty() && sectionAvailable) {
                for (const std::string& capability : section.keyprovide) {
                    // The newest installed provider: a newer provider that is only available is
                    // the ordinary upgrade, not a fault.
                    const Package* installed = repository->findInstalledProvider(capability);
                    installedRecord.record(installed);
                    if (!installed) {
                        Log::Line(3) << "  No package installed in system provides " << capability;
                        // Without an installed provider there is no package name to look up an
                        // offer by, so the section counts as unavailable too.
                        sectionAvailable = false;
                        sectionInstalled = false;
                        break;
                    }
                    Log::Line(3) << "  In system installed " << *installed;
                    // The offer is sought under the name of the installed provider, so another
                    // package with the same capability is not taken as its upgrade.
                    const Package* offered = component.findKeyPackage(installed->name, repository, configurator, true);
                    availableRecord.record(offered);
                    if (!offered) {
                        Log::Line(3) << "  New version of package " << *installed << " that provides " << capability
                                     << " is not available";
                        sectionAvailable = false;
                        break;
                    }
                    Log::Line(3) << "  Following package is available: " << *offered;
                    if (*installed->getVersion() < *offered->getVersion()) sectionLatest = false;
                }
            }
            if (sectionInstalled && sectionLatest) {
                installedLatest = true;
                isInstalled = true;
                if (sectionAvailable) isAvailable = true;
                break;
            }
            if (sectionInstalled) isInstalled = true;
            if (sectionAvailable) isAvailable = true;
            // Reached only by a section that is not both installed and latest, since the other
            // case left the loop above.
            installedLatest = false;
        }
    }

    // Compares the build's own packages when there are no key packages to judge by, or when these
    // found the component available and up to date. In the second case a single missing or older
    // package turns UP2DATE into UPGRADE.
    void checkBuildPackages() {
        if (component.keypackages.empty() || (isAvailable && installedLatest)) {
            Log::Line(3) << " Iterate for build packages...";
            // Leaves the flags as they are. Without key packages they are all still false, and the
            // component ends in ERROR.
            if (component.packages.empty()) return;
            // Starts from "all latest" and lets each package take that back. Without key packages,
            // one package of two installed gives UPGRADE and none installed gives INSTALL.
            installedLatest = isAvailable = true;
            for (const Package* own : component.packages) {
                availableRecord.record(own);
                const Package* installed =
                    repository->findInstalled(StringPool::intern(fileops::path_basename(own->name)));
                installedRecord.record(installed);
                if (installed) {
                    isInstalled = true;
                    Log::Line(3) << "  Compare system " << *installed << "\n      with build " << *own;
                    if (*installed->getVersion() < *own->getVersion()) installedLatest = false;
                    Log::Line(3) << "   currently is_comp_installed_latest=" << int(installedLatest);
                } else {
                    Log::Line(3) << "  Package " << own->name << " is not installed";
                    installedLatest = false;
                }
            }
        } else {
            for (const Package* own : component.packages)
                availableRecord.buildTime = std::max<int>(availableRecord.buildTime, own->getBuildTime());
        }
    }

    const QzComponent& component;
    Repository* repository;
    SystemSpecificConfigurator* configurator;
    StateRecord installedRecord;
    StateRecord availableRecord;
    std::vector<Package*> missed;
    bool isInstalled = false;
    bool installedLatest = false;
    bool isAvailable = false;
};

// Sets the mode, versions and build times from the two passes of the checker and reports updates
// to the release. The log lines between the passes show what each contributed.
void QzComponent::checkInstalled(Repository* repository, SystemSpecificConfigurator* configurator) {
    Log::Line(3) << "Check installation state for component " << getFullName() << ":";
    // A mode already set to ERROR is final: the component is not examined and its other fields
    // stay as they are.
    if (installMode == ERROR) return;
    checked_pointer<Repository> repo(repository);
    ComponentStatusChecker checker(*this, &*repo, configurator);
    checker.checkKeypackages();
    Log::Line(3) << " by keypackages:"
                 << " is_comp_available=" << int(checker.isAvailable)
                 << ", is_comp_installed_latest=" << int(checker.installedLatest)
                 << ", is_comp_installed=" << int(checker.isInstalled)
                 << ", avbl_time=" << checker.availableRecord.buildTime
                 << ", inst_ver=" << checker.installedRecord.printed()
                 << ", avail_ver=" << checker.availableRecord.printed();
    checker.checkBuildPackages();
    Log::Line(3) << " QzComponent: after build packages: inst_time=" << checker.installedRecord.buildTime
                 << ", avbl_time=" << checker.availableRecord.buildTime
                 << ", inst_ver=" << checker.installedRecord.printed()
                 << ", avail_ver=" << checker.availableRecord.printed();
    Log::Line(3) << " finally check installed: is_comp_installed_latest=" << int(checker.installedLatest)
                 << ", is_comp_available=" << int(checker.isAvailable)
                 << ", is_comp_installed=" << int(checker.isInstalled);

    // The order matters, because an up-to-date component usually has the other two flags set as
    // well. ERROR remains when nothing is installed and nothing is on offer.
    int mode = ERROR;
    if (checker.installedLatest)
        mode = UP2DATE;
    else if (checker.isInstalled)
        mode = UPGRADE;
    else if (checker.isAvailable)
        mode = INSTALL;
    // Must be set before getInstallModeName is called below, which throws while the mode is
    // NOT_CHECKED.
    installMode = mode;
    // Added only after both passes have run. A repeated check finds these packages listed by name
    // and does not add them again.
    packages.insert(packages.end(), checker.missed.begin(), checker.missed.end());
    if (mode != ERROR) {
        availableBuildTime = checker.availableRecord.buildTime;
        availableVersion = checker.availableRecord.text();
        // For INSTALL the installed version and build time are not touched, as there is nothing
        // installed to describe.
        if (mode == UPGRADE || mode == UP2DATE) {
            installedBuildTime = checker.installedRecord.buildTime;
            installedVersion = checker.installedRecord.text();
        }
    }
    Log::Line(3) << "Component " << getFullName() << ": mode=" << installMode;
    Log::Line(1) << "Component " << getFullName() << ": mode " << getInstallModeName() << ", "
                 << " installed_buildtime=" << installedBuildTime << ", "
                 << " available_buildtime=" << availableBuildTime;
    const std::shared_ptr<Release> release = build->getParent();
    // Reads the stored mode, so a component that is upgradable only through a micro-update is not
    // reported here; setMicroUpdateAvailable tells the release about that one.
    if (installMode == UPGRADE && release)
        release->markComponentUpdatesAvailable();
    else if (installMode == INSTALL && release)
        release->addNotInstalledComponent(name);
}

// Tests a single key set for presence only: no versions are compared and no offers are looked up.
// All three lists must hold, and a set with empty lists matches.
bool QzComponent::matchesKeySet(Repository* repository, const BuildInfFile::keypackages_t& keys) const {
    checked_pointer<Repository> repo(repository);
    for (const std::string& negative : keys.nokeypackage)
        if (repo->findInstalled(StringPool::intern(fileops::path_basename(negative)))) return false;
    for (const std::string& key : keys.keypackage)
        if (!repo->findInstalled(StringPool::intern(fileops::path_basename(key)))) return false;
    for (const std::string& capability : keys.keyprovide)
        if (!repo->findInstalledProvider(capability)) return false;
    return true;
}

// Writes "description (name)" entries joined by ", ", and nothing for an empty list. The pointers
// must not be null.
std::ostream& operator<<(std::ostream& os, const std::vector<QzComponent*>& components) {
    const char* separator = "";
    for (const QzComponent* c : components) {
        os << separator << c->getDescription() << " (" << c->name << ")";
        separator = ", ";
    }
    return os;
}

std::string components_list(const std::vector<QzComponent*>& components) {
    std::ostringstream text;
    text << components;
    return text.str();
}
