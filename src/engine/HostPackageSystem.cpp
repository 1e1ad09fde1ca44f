/*
 * Picks the classes that deal with the host's package system, and frees or parks what a run leaves
 * behind. The options, the OS and the source manager are gathered into one set of inputs; from it
 * come both the configurator choice and most of the key under which the result of the
 * configuration check is cached. The installer comes from the configurator if that offers one,
 * else from the kind of the base component's packages. create_system_configurator has to run
 * before get_system_configuration_problem, since it drops a result cached under another key.
 */
#include "engine/HostPackageSystem.h"

#include <cctype>
#include <optional>
#include <set>
#include <vector>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/checked_pointer.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/InstallRPM.h"
#include "installer/Installer.h"
#include "installer/SystemSpecificConfigurator.h"
#include "installer/Up2dateConfigurator.h"
#include "installer/YumConfigurator.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/Repository.h"
#include "sources/SourceManager.h"
#include "sources/SourceSysStd.h"

Source* system_package_reader = nullptr;

namespace {

std::string configuratorKey;
// Unset means not checked yet; an empty string is a finished check that found no problem, and is
// cached as well.
std::optional<std::string> configurationProblem;

bool is_red_family(const std::string& vendor) {
    return vendor == "CentOS" || vendor == "RedHat" || vendor == "CloudLinux" || vendor == "KXLinux";
}

ConfiguratorInputs host_inputs(SourceManager* sources) {
    const OptionValues& options = OptionValues::instance();
    const Opsys host;
    const RHNChecker rhn;
    ConfiguratorInputs inputs;
    inputs.vendor = host.vendor();
    inputs.version = host.version();
    inputs.up2dateNeeded = rhn.isUp2dateConfigured() && rhn.needsUp2date();
    inputs.allowUp2date = options.allowUp2date;
    const checked_pointer<SourceManager> manager(sources);
    inputs.nativePackageManagers = manager->hasRepodata();
    inputs.yumSourceEmpty = manager->getYumSource().empty();
    inputs.useYum = options.useYum;
    return inputs;
}

enum class PackageKind { deb, rpm };

bool base_holds(ComponentManager* components, PackageKind kind) {
    // A run that only finishes what the ledger owes loads no product: the host's own package
    // system is the one it works with.
    if (checked_pointer<ComponentManager>(components)->nodes.empty()) {
        const std::string vendor = Opsys().vendor();
        // Both sides are bool: on Debian and Ubuntu this holds for deb alone, on every other
        // vendor for rpm alone.
        return (vendor == "Debian" || vendor == "Ubuntu") == (kind == PackageKind::deb);
    }
    QzComponent* base = checked_pointer<ComponentManager>(components)->getBaseComponent("");
    // Products are loaded but there is no base component: the answer is false for deb and for rpm
    // alike.
    if (base == nullptr) return false;
    return kind == PackageKind::deb ? base->isDeb() : base->isRpm();
}

void keep_pointer(const void* object) {
    // Never freed itself: what it holds stays reachable to the last.
    static std::vector<const void*>* const kept = new std::vector<const void*>;
    if (object != nullptr) kept->push_back(object);
}

}  // namespace

void create_system_package_reader(Repository* repository, bool warnIfPresent) {
    if (warnIfPresent && system_package_reader != nullptr) {
        Log::Line(0) << "Warning: system reader Source is already allocated";
        return;
    }
    const std::string vendor = Opsys().vendor();
    if (vendor == "Apple") {
        system_package_reader = nullptr;
    } else if (vendor == "Debian" || vendor == "Ubuntu") {
        system_package_reader = new SourceSysDeb(repository);
    } else {
        system_package_reader = new SourceSysRPM(repository);
    }
}

void release_repository_readers(Repository* repository) {
    if (repository == nullptr) return;
    // Deleting a source has to take it out of sources, or the loop would pick up a dead pointer.
    // Its packages are gathered before that, because the source takes them out of the repository
    // when it goes and they could not be found afterwards.
    while (!repository->sources.empty()) {
        Source* source = *repository->sources.begin();
        std::vector<Package*> read;
        for (Package* package : repository->packages)
            if (package->source == source) read.push_back(package);
        for (Package* package : repository->removed)
            if (package->source == source) read.push_back(package);
        // Cleared before the deletion, so that the global pointer is not left on a reader that is
        // gone.
        if (source == system_package_reader) system_package_reader = nullptr;
        delete source;
        for (Package* package : read) {
            repository->removed.erase(package);
            delete package;
        }
    }
    // One dummy package may be entered under several keys; the set sees to it that each is deleted
    // once.
    std::set<Package*> removers;
    for (const auto& entry : repository->removers) removers.insert(entry.second);
    repository->removers.clear();
    for (Package* remover : removers) {
        repository->removed.erase(remover);
        delete remover;
    }
}

void release_inventory_builds(BuildManager* inventory) {
    if (inventory == nullptr) return;
    // Only the descriptions are released: the builds themselves stay in the inventory, and null
    // entries are skipped.
    const auto release = [](const BuildList& builds) {
        for (const auto& build : builds)
            if (build) build->releaseDescriptions();
    };
    for (const auto& r : inventory->releases) release(r->builds);
    for (const auto& addon : inventory->addons) release(addon->builds);
}

int os_major_version(const std::string& version) {
    std::size_t digits = 0;
    while (digits < version.size() && std::isdigit(static_cast<unsigned char>(version[digits]))) ++digits;
    if (digits == 0) return -1;
    // More digits than any real version has would only overflow.
    if (digits > 6) return 999999;
    // At most six digits are left here, so the value fits an int and stoi cannot throw.
    return std::stoi(version.substr(0, digits));
}

// Up2date goes before all else when it is needed and allowed. Otherwise a Red Hat family host with
// native package managers enabled gets yum, and only CentOS and RedHat have this corrected by
// their version: CentOS 4 falls back to BY_PACKAGES, CentOS 7 keeps the family's answer, and so
// does CentOS 5 with an empty yum source.
ConfiguratorChoice choose_configurator(const ConfiguratorInputs& in) {
    if (in.up2dateNeeded && in.allowUp2date) return ConfiguratorChoice::UP2DATE;
    const bool redFamily = in.nativePackageManagers && is_red_family(in.vendor);
    bool yum = redFamily;
    if (in.vendor == "CentOS" || in.vendor == "RedHat") {
        // The whole major number counts: "10" is a newer release than "5".
        const int major = os_major_version(in.version);
        // An unreadable version gives -1, fails both tests and keeps the family's answer.
        if (major >= 0 && major < 5) {
            yum = false;
        } else if (major == 5 && !in.yumSourceEmpty) {
            // With useYum at 2 (not specified), enabled native package managers give yum and
            // disabled ones do not: enabled, it takes a 0 to turn yum off; disabled, it takes a 1
            // to turn it on.
            yum = in.nativePackageManagers ? in.useYum != 0 : in.useYum == 1;
        }
    }
    return yum ? ConfiguratorChoice::YUM : ConfiguratorChoice::BY_PACKAGES;
}

// useYum takes two digits, so that "not specified" (00) differs from yes (10) and no (01). Up2date
// allowed, native managers enabled, useYum 2, a yum source present and an rpm base give "110000".
std::string configurator_key(const ConfiguratorInputs& in, bool baseIsDeb) {
    std::string key;
    for (bool bit :
         {in.allowUp2date, in.nativePackageManagers, in.useYum == 1, in.useYum == 0, in.yumSourceEmpty, baseIsDeb})
        key += bit ? '1' : '0';
    return key;
}

SystemSpecificConfigurator* create_system_configurator(Repository* repository, FileFetcher*, const std::string& source,
                                                       ComponentManager* components, SourceManager* sources) {
    const ConfiguratorInputs inputs = host_inputs(sources);
    const bool debBase = base_holds(components, PackageKind::deb);
    const std::string key = configurator_key(inputs, debBase);
    if (key != configuratorKey) {
        configurationProblem.reset();
        configuratorKey = key;
    }
    const ConfiguratorChoice choice = choose_configurator(inputs);
    if (choice == ConfiguratorChoice::UP2DATE) return new Up2dateConfigurator(source, sources, repository);
    if (!inputs.nativePackageManagers) Log::Line(2) << catalog_text("system_native_pkg_managers_disabled");
    // yum is made ready by the run, once the admin agreed to it (engine/Run.h).
    if (choice == ConfiguratorChoice::YUM) return new YumConfigurator(source, sources, repository);
    if (debBase) return new DebianAPTConfigurator(source, components, sources, repository);
    // An rpm base with neither up2date nor yum chosen ends here; create_installer accepts the null
    // and can still give the rpm back end.
    return nullptr;
}

std::string get_system_configuration_problem(SystemSpecificConfigurator* configurator) {
    // The check runs only while nothing is cached, so a second configurator made under the same
    // key gets the first one's answer without being asked.
    if (!configurationProblem)
        configurationProblem = checked_pointer<SystemSpecificConfigurator>(configurator)->checkConfiguration();
    return *configurationProblem;
}

std::unique_ptr<Installer> create_installer(Repository* repository, ComponentManager* components,
                                            SystemSpecificConfigurator* configurator) {
    if (configurator != nullptr) {
        // The configurator may have no installer of its own; the base's package kind then decides,
        // and a base that is not rpm ends in null.
        if (std::unique_ptr<Installer> own = configurator->createInstaller(components)) return own;
    }
    if (base_holds(components, PackageKind::rpm))
        return std::make_unique<InstallRPM>(repository, components, configurator);
    return nullptr;
}

// release() gives up ownership without running the destructor; an empty unique_ptr hands over
// null, which keep_pointer ignores.
void keep_until_exit(std::unique_ptr<Repository> object) { keep_pointer(object.release()); }
void keep_until_exit(std::unique_ptr<SourceManager> object) { keep_pointer(object.release()); }
void keep_until_exit(std::unique_ptr<ComponentManager> object) { keep_pointer(object.release()); }
void keep_until_exit(std::unique_ptr<BuildManager> object) { keep_pointer(object.release()); }
void keep_until_exit(std::unique_ptr<Source> object) { keep_pointer(object.release()); }

void engine::reset_package_system_for_tests() {
    configuratorKey.clear();
    configurationProblem.reset();
}
