/*
 * Turns a local directory tree of RPM files into packages of the repository. The brief read lists
 * the files with find and runs one rpm query per file, whose output has the shape of a
 * package-cache record, so createFromCache can build the package from it. The full read then goes
 * back to the packages this source owns and has each read its file.
 */
#include "sources/SourceDirectory.h"

#include <boost/format.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Progress.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "packages/Package.h"
#include "packages/Repository.h"

namespace {

// The F line names a file ending in ".rpm", so the record becomes an RPM package.
const char* const RPM_QUERY =
    "rpm -qp --queryformat "
    "'F:dummy_filename_in_SourceDirectory.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\nV:%{VERSION}\\nL:%{RELEASE}\\nA:%{ARCH}"
    "\\nf:%{INSTALLTIME}\\nB:%{BUILDTIME}\\nX:\\n' ";

// The catalogue object is static so that the reference handed out outlives the call.
const std::string& message(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

}  // namespace

SourceDirectory::SourceDirectory(Repository* repository, const std::string& dir) : Source(repository), directory(dir) {}

SourceDirectory::~SourceDirectory() = default;

void SourceDirectory::doGetBrief() {
    const std::string title = message("read_dir_pkglist") + directory;
    Progress().step("read_dir_pkglist", title);
    Log::Line(0) << title;

    if (!fileops::exists(directory)) throw error(4, 1, 1, 2) << catalog_text("err_open_missingdir", directory);

    // Takes regular files at any depth whose names end in lower-case ".rpm"; the quoting keeps
    // spaces and shell characters in the directory name literal.
    const std::vector<std::string> files =
        get_command_output("find", shell_quote(directory) + " -type f -name '*.rpm'");
    for (const std::string& path : files) {
        SystemCmd rpm(RPM_QUERY + shell_quote(path), SystemCmd::READ, true);
        addQueried(path, rpm.file);
        rpm.finish();
    }
}

// The query's F line carries a dummy name, so the real path is set before addPackage, where the
// ignore patterns are matched against the file name.
void SourceDirectory::addQueried(const std::string& path, std::FILE* record) {
    int lineCounter = 0;
    std::unique_ptr<Package> package(Package::createFromCache(record, lineCounter));
    package->setFileName(path);
    package->setType('u');
    // A package refused by an ignore pattern belongs to nobody: free it here.
    if (repository->addPackage(package.get(), this)) package.release();
}

void SourceDirectory::doGetFull() {
    const std::string title = catalog_text("read_dir_pkginfo", directory);
    Progress().step("read_dir_pkginfo", title);
    Log::Line(0) << title;

    // The repository also holds packages of other sources, so the owner is checked.
    for (Package* package : repository->packages) {
        if (package->source == this) package->readFromFile();
    }
}
