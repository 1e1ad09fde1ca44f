#include "sources/ExtensionPackagesManager.h"

#include <tinyxml.h>

#include <sstream>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/Dependency.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

const char* const ExtensionPackagesManager::toolPath = "/usr/local/vmz/bin/extension";

namespace {

const char* const kPhpExecVariable = "VELMO_INTERNAL_PHP_EXEC";

std::string& current_tool() {
    static std::string path = ExtensionPackagesManager::toolPath;
    return path;
}

// The tool runs as a helper of the installer only while this variable is set; it must not stay
// set after the call, whatever way the call ends.
class PhpExecScope {
public:
    PhpExecScope() { set_env(kPhpExecVariable, "1"); }
    ~PhpExecScope() { unset_env(kPhpExecVariable); }
    PhpExecScope(const PhpExecScope&) = delete;
    PhpExecScope& operator=(const PhpExecScope&) = delete;
};

struct ToolResult {
    int status = 0;
    std::string output;
    std::string errors;
};

// One call of the extension tool. The arguments are quoted by the caller. A death by a signal, the
// exit status 255 and a cancel pass as errors; any other status is returned.
ToolResult run_tool(const std::string& arguments) {
    const std::string command = current_tool() + " " + arguments;
    std::ostringstream output;
    std::ostringstream errors;
    ToolResult result;
    {
        PhpExecScope scope;
        result.status = check_exit_status(command, false, false, &output, &errors);
    }
    result.output = output.str();
    result.errors = errors.str();
    return result;
}

std::string printed_list(const std::vector<const ExtCatalogPackage*>& list) {
    if (list.empty()) return "(empty)";
    std::ostringstream os;
    for (const ExtCatalogPackage* package : list) os << *package << " ";
    return os.str();
}

// The tool's exit status is the only sign of a failed install; a warning alone would let the
// run end as a success with the extension left as it was.
void raise_failures(const char* messageKey, const std::vector<std::string>& failed) {
    if (failed.empty()) return;
    static Messages msgs;
    std::string names;
    for (const std::string& name : failed) names += (names.empty() ? "" : ", ") + name;
    throw error(4, 2, 2, 2) << msgs.getMessage(messageKey) << " " << names;
}

}  // namespace

ExtensionPackagesManager::ToolOverride::ToolOverride(const std::string& path) : previous(current_tool()) {
    current_tool() = path;
}

ExtensionPackagesManager::ToolOverride::~ToolOverride() { current_tool() = previous; }

ExtensionPackagesManager::ExtensionPackagesManager(Repository* repo) : repository(repo) {}

std::string ExtensionPackagesManager::getInstalledVersion(const ExtCatalogPackage* package) {
    if (!package) return "";
    const ToolResult result = run_tool("--get-xml-info " + shell_quote(package->getCode()));
    if (result.status != 0) {
        Log::Line(1) << "WARNING failed to detect extension package '" << package->name
                     << "' version: " << result.errors;
        return "";
    }
    Log::Line(3) << "DEBUG detect extension package " << package->name << " version: " << result.output;
    return versionFromInfo(result.output);
}

std::string ExtensionPackagesManager::versionFromInfo(const std::string& output) {
    TiXmlDocument document;
    tinybind::parse_text(document, output);
    const TiXmlElement* root = document.RootElement();
    if (!root) return "";
    const char* version = root->Attribute("fullVersion");
    return version ? std::string(version) : std::string();
}

void ExtensionPackagesManager::install(const cpkgs_t& list) {
    std::vector<const ExtCatalogPackage*> selected;
    for (const Package* package : list) {
        const auto* extension = dynamic_cast<const ExtCatalogPackage*>(package);
        if (extension && extension->getType() != 's') selected.push_back(extension);
    }
    Log::Line(3) << "DEBUG install extension packages: " << printed_list(selected);
    std::vector<std::string> failed;
    for (const ExtCatalogPackage* extension : selected) {
        if (!installPackage(extension)) failed.push_back(extension->name);
    }
    raise_failures("err_ext_install_failed", failed);
}

void ExtensionPackagesManager::remove(const cpkgs_t& list) {
    std::vector<const Package*> removers;
    for (const Package* package : list) {
        if (package->getType() == 'd' && !package->obsoleteList.empty()) removers.push_back(package);
    }
    {
        Log::Line line(3);
        line << "DEBUG remove extension packages: ";
        if (removers.empty()) line << "(empty)";
        for (const Package* remover : removers) line << *remover << " ";
    }
    // A removal that fails is warned about and the step goes on: it only leaves an extension
    // that the package tool does not depend on.
    for (const Package* remover : removers) {
        const char* name = StringPool::intern(remover->getObsolete(0)->getName());
        const auto* installed = dynamic_cast<const ExtCatalogPackage*>(repository->findInstalled(name));
        if (installed) uninstallPackage(installed);
    }
}

bool ExtensionPackagesManager::installPackage(const ExtCatalogPackage* package) {
    if (!package) return true;
    Log::Line(3) << "DEBUG installing extension package " << package->name;
    const ToolResult result = run_tool("--upgrade-url " + shell_quote(package->getDownloadUrl()));
    if (result.status == 0) return true;
    Log::Line(1) << "WARNING failed to install extension package " << package->name << " (" << result.status
                 << ") : " << result.errors;
    return false;
}

bool ExtensionPackagesManager::uninstallPackage(const ExtCatalogPackage* package) {
    if (!package) return true;
    Log::Line(3) << "DEBUG uninstalling extension package " << package->name;
    const ToolResult result = run_tool("--uninstall " + shell_quote(package->getCode()));
    if (result.status == 0) return true;
    Log::Line(1) << "WARNING failed to remove extension package " << package->name << " (" << result.status
                 << ") : " << result.errors;
    return false;
}
