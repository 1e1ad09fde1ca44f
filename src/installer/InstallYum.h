// The back end of RedHat-family hosts that use yum: yum solves the request and runs it in one
// transaction through the yum_install program that the yum configurator installed, with exactly
// the product repositories of that configurator enabled.
#pragma once

#include <set>
#include <string>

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
    // yum downloads inside its transaction.
    void downloadPackages() override {}

    // Extension packages are left to the base; a remover names what it obsoletes first; every
    // other package is installed by name (and architecture when it has one).
    Request collectPackageNames(const cpkgs_t& list) const;
    // The yum_install command line for the operation ("-s" or "-p"); every value quoted.
    std::string makeYumInstallCommand(const std::string& operation, const std::set<std::string>& installNames,
                                      const std::set<std::string>& removeNames) const;
    // The names of the "- " lines of a solve's output.
    static std::set<std::string> solved_removals(const std::string& output);
};
