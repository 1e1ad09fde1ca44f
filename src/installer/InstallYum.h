// The back end of RedHat-family hosts that use yum: yum solves the request and runs it in one
// transaction through the yum_install program that the yum configurator installed, with exactly
// the product repositories of that configurator enabled.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "installer/Installer.h"

class InstallYum : public Installer {
public:
    // What one list asks of yum. handled holds the packages that stand behind the names, so that
    // the repository can be told once yum has done it.
    struct Request {
        std::set<std::string> installNames;
        std::set<std::string> removeNames;
        cpkgs_t handled;
    };

    InstallYum(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator);
    ~InstallYum() override;

    cpkgs_t& resolve() override;
    void installPackages(const cpkgs_t& list, bool skipBuildPackages) override;
    // Fetches the packages of the resolved list with yum before anything is installed: a failure
    // here changed nothing (FLAG_NOTHING_CHANGED).
    void downloadPackages() override;
    // The helper's exit status for a request that failed before yum's transaction began.
    static constexpr int NOTHING_CHANGED_STATUS = 3;

    // Extension packages are left to the base; a remover names what it obsoletes first; every
    // other package is installed by name (and architecture when it has one).
    Request collectPackageNames(const cpkgs_t& list) const;
    // The yum_install command line for the operation ("-s" or "-p"); every value quoted.
    std::string makeYumInstallCommand(const std::string& operation, const std::set<std::string>& installNames,
                                      const std::set<std::string>& removeNames) const;
    // The names of the "- " lines of a solve's output.
    static std::set<std::string> solved_removals(const std::string& output);

    // Where the repair looks; the system's own places unless a test sets its stand-ins.
    struct RepairPaths {
        // yum's record of each transaction, kept until the transaction has ended.
        std::string libDir = "/var/lib/yum";
        // yum's lock: the pid of the yum at work.
        std::string pidFile = "/var/run/yum.pid";
        // yum-utils' tool that ends what an interrupted transaction left, as yum itself advises.
        std::string completeTool = "/usr/sbin/yum-complete-transaction";
        // yum's settings, which may name more install-only packages.
        std::string yumConf = "/etc/yum.conf";
    };
    void setRepairPaths(const RepairPaths& paths) { repairPaths = paths; }
    // What an interrupted yum transaction left: the stamps of the transactions that yum began and
    // did not end, and the packages rpm's database holds more than once.
    struct Leftovers {
        std::vector<std::string> transactions;
        std::vector<std::string> duplicates;
        bool empty() const { return transactions.empty() && duplicates.empty(); }
    };
    // The stamps of the "transaction-all.<stamp>" files in the directory (set aside ones aside).
    static std::vector<std::string> unfinished_transactions(const std::string& directory);
    // The "name.arch" entries that appear more than once among rpm's lines "name.arch provides...",
    // besides the packages kept in several versions by design: signing keys, kernels and their
    // modules (kernel-*, kmod-*), and the install-only packages (by name or by what they provide).
    static std::vector<std::string> duplicate_entries(const std::string& rpmLines,
                                                      const std::set<std::string>& installOnly);
    // yum's default list of install-only packages.
    static const std::set<std::string>& default_install_only();
    // That list with the names of installonlypkgs in the [main] section of a yum.conf text.
    static std::set<std::string> install_only_names(const std::string& yumConf);
    // Ends an interrupted transaction with yum-complete-transaction; raises
    // err_pkg_system_repair_failed with the command to run when that tool is missing or not
    // enough, and pkg_system_busy, touching nothing, while another yum works.
    void repairPackageSystem() override;

private:
    Leftovers leftovers() const;

    RepairPaths repairPaths;
};
