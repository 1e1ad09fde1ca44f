/*
 * Fills a package from its file by running dpkg and reading the control text line by line. Each
 * recognised line replaces one field, so a field without a line keeps its earlier value. The file
 * attributes are read only once a version is known, and the command is finished last.
 */
#include "packages/DebPackage.h"

#include <boost/format.hpp>
#include <cstdlib>
#include <cstring>

#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "packages/StringPool.h"

namespace {

std::string after_prefix(const std::string& line, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return line.compare(0, n, prefix) == 0 ? line.substr(n) : std::string();
}

bool starts_with(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

DebPackage::DebPackage(const std::string& packageName, DebVersion* packageVersion)
    : Package(packageName, packageVersion) {}

DebPackage::~DebPackage() = default;

void DebPackage::readControl(std::FILE* control) {
    // The file name stays as it is, whatever the control data says.
    pinFileName();
    char* buffer = nullptr;
    std::size_t capacity = 0;
    try {
        while (::getline(&buffer, &capacity, control) >= 0) {
            // Trimming also takes the blank after an empty field's colon, so a "Version: " without
            // a value matches no prefix and no version is built from an empty text.
            std::string line = trim_copy(buffer);
            if (starts_with(line, "Package: ")) {
                name = StringPool::intern(after_prefix(line, "Package: "));
            } else if (starts_with(line, "Version: ")) {
                version.reset(new DebVersion(after_prefix(line, "Version: ")));
            } else if (starts_with(line, "Architecture: ")) {
                arch = StringPool::intern(after_prefix(line, "Architecture: "));
            }
        }
    } catch (...) {
        // getline allocates the buffer, so it must be freed here too when building a version
        // throws.
        std::free(buffer);
        throw;
    }
    std::free(buffer);
}

void DebPackage::readFromFile() {
    try {
        SystemCmd command("dpkg -I " + shell_quote(std::string(fileNameAsSet())) + " control", SystemCmd::READ, true);
        readControl(command.file);
        // Null when the constructor got no version and the control text had no Version line.
        if (!version) throw internal_error("DebPackage", 46);
        readFileAttributes();
        command.finish();
    } catch (error& e) {
        e.append(4, 1, 1, 2) << catalog_text("err_pkgread", std::string(fileNameAsSet()));
        throw;
    }
}
