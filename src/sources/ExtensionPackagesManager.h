// The extension part of an installation: product extensions are installed, upgraded, removed and
// queried with the control panel's own extension tool, one tool call per extension.
#pragma once

#include <string>

#include "common/checked_pointer.h"
#include "packages/Package.h"

class ExtCatalogPackage;
class Repository;

class ExtensionPackagesManager {
public:
    // The panel's extension tool.
    static const char* const toolPath;

    // Runs the calls of this process with another tool while it lives; for tests only.
    class ToolOverride {
    public:
        explicit ToolOverride(const std::string& path);
        ~ToolOverride();
        ToolOverride(const ToolOverride&) = delete;
        ToolOverride& operator=(const ToolOverride&) = delete;

    private:
        std::string previous;
    };

    explicit ExtensionPackagesManager(Repository* repository);

    // The installed version of the extension; empty when it is not installed or the tool cannot
    // tell.
    static std::string getInstalledVersion(const ExtCatalogPackage* package);
    // The fullVersion of the root element of the tool's XML information; empty without one.
    static std::string versionFromInfo(const std::string& output);

    // Installs or upgrades every catalog extension of the list that is not installed already.
    // Every extension is tried; when any call failed, raises one error naming the failed ones.
    void install(const cpkgs_t& list);
    // Uninstalls the installed extensions that the list's remover packages remove. A failed call
    // is only warned about; the others are still tried.
    void remove(const cpkgs_t& list);

    // One tool call each; false when the tool reported a failure. A null package does nothing.
    bool installPackage(const ExtCatalogPackage* package);
    bool uninstallPackage(const ExtCatalogPackage* package);

private:
    checked_pointer<Repository> repository;
};
