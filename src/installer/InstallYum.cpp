#include "installer/InstallYum.h"

#include <sys/wait.h>

#include <algorithm>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/ProductsProgress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "installer/YumConfigurator.h"
#include "messages/CatalogText.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

InstallYum::InstallYum(Repository* repository_, ComponentManager* componentManager_,
                       SystemSpecificConfigurator* configurator_)
    : Installer(repository_, componentManager_, configurator_) {
    ignoreSystemOnly = true;
}

InstallYum::~InstallYum() = default;

InstallYum::Request InstallYum::collectPackageNames(const cpkgs_t& list) const {
    Request request;
    for (const Package* p : list) {
        if (dynamic_cast<const ExtCatalogPackage*>(p)) continue;
        if (p->getType() == 'd' && p->getObsolete(0)) {
            const std::string name = p->getObsolete(0)->getName();
            const Package* installed = checked_pointer(repository)->findInstalled(StringPool::intern(name.c_str()));
            if (dynamic_cast<const ExtCatalogPackage*>(installed)) continue;
            request.removeNames.insert(name);
        } else if (p->arch && *p->arch) {
            request.installNames.insert(std::string(p->name) + "." + p->arch);
        } else {
            request.installNames.insert(p->name);
        }
        request.handled.push_back(p);
    }
    return request;
}

std::string InstallYum::makeYumInstallCommand(const std::string& operation, const std::set<std::string>& installNames,
                                              const std::set<std::string>& removeNames) const {
    const auto* yum = dynamic_cast<const YumConfigurator*>(&*checked_pointer(configurator));
    if (!yum) throw INTERNAL_ERROR;
    const OptionValues& options = OptionValues::instance();
    std::string command = YumConfigurator::PROGRAM_PATH;
    for (const std::string& id : yum->getRepoIds()) command += " -e " + shell_quote(id);
    command += " " + operation;
    command += " -l " + shell_quote(Log::getFileName());
    if (options.debug) command += " -v";
    for (const std::string& name : installNames) command += " -i " + shell_quote(name);
    for (const std::string& name : removeNames) command += " -r " + shell_quote(name);
    command += " --tries=" + std::to_string(options.downloadRetryCount);
    return command;
}

std::set<std::string> InstallYum::solved_removals(const std::string& output) {
    std::set<std::string> names;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 2, "- ") == 0 && line.size() > 2) names.insert(line.substr(2));
    }
    return names;
}

cpkgs_t& InstallYum::resolve() {
    ComponentManager& components = *checked_pointer(componentManager);
    components.getBootstrapperPackagesToInstall(bootstrapPackages, repository);
    resolvedList.insert(resolvedList.end(), bootstrapPackages.begin(), bootstrapPackages.end());
    components.getPackagesToInstall(resolvedList, repository, configurator);

    Request request = collectPackageNames(resolvedList);
    const std::string command = makeYumInstallCommand("-s", request.installNames, request.removeNames);
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    int status = 0;
    {
        ChildProcess child(command, &input, &output, &errors);
        child.setTerminateOnCancel(true);
        status = child.run(true);
    }
    check_interruption();

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error e = WIFEXITED(status) && WEXITSTATUS(status) == 2 ? error(6, 1, 1, 2) << catalog_text("err_yum_no_repos")
                                                                : error(6, 1, 3, 3) << catalog_text("err_pkginst_yum");
        ReportError::makeMessage(-1) << "Yum failed to resolve packages:"
                                     << "\n"
                                     << "Error: " << reportedErrorText(e) << "\n"
                                     << "Command line: " << command << "\n"
                                     << "Input:\n"
                                     << "\n"
                                     << "Output:\n"
                                     << output.str() << errors.str() << "\n";
        throw e;
    }

    for (const std::string& name : solved_removals(output.str())) request.removeNames.insert(name);
    Repository& repo = *checked_pointer(repository);
    for (const std::string& name : request.removeNames) {
        const Package* remover = repo.addRemoverFor(name);
        // A removal the selection asked for has its remover in the list already.
        if (std::find(resolvedList.begin(), resolvedList.end(), remover) != resolvedList.end()) continue;
        Log::Line(2) << "  add to remove list " << *remover;
        resolvedList.push_back(remover);
    }
    return resolvedList;
}

void InstallYum::installPackages(const cpkgs_t& list, bool) {
    std::string command;
    std::ostringstream output;
    Request request;
    try {
        request = collectPackageNames(list);
        if (request.installNames.empty() && request.removeNames.empty()) return;
        command = makeYumInstallCommand("-p", request.installNames, request.removeNames);
        if (ProductsProgress* progress = ProductsProgress::instance()) progress->setStarted();
        std::ostringstream errors;
        if (check_exit_status(command, true, false, &output, &errors) != 0) {
            throw error(6, 1, 3, 3) << catalog_text("err_pkginst_yum");
        }
    } catch (error& e) {
        if (is_interrupted()) throw;
        e.append(4, 1, 1, 2) << catalog_text("err_pkginst_yum_exec");
        ReportError::makeMessage(-1) << "Yum failed to install packages:"
                                     << "\n"
                                     << "Error: " << reportedErrorText(e) << "\n"
                                     << "Command line: " << command << "\n"
                                     << "Output:\n"
                                     << output.str() << "\n";
        throw;
    }
    // What yum installed and removed is now the system's state, for the steps that follow.
    updateSystemRepository(request.handled);
}
