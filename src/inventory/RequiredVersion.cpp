/*
 * Reads from a description's root element which version of this program it needs and which
 * executable provides it, and compares that version with the running one. The answer stays in
 * static fields shared by the whole process, because NeedSelfUpgrade carries no data and its
 * handler has nowhere else to look. When the description gives no executable name, one is built
 * from the host's vendor, version and architecture.
 */
#include "inventory/RequiredVersion.h"

#include <string>
#include <vector>

#include "common/BuildStamp.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/Version.h"
#include "common/error.h"
#include "messages/CatalogText.h"

std::string RequiredVersion::required_version;
std::string RequiredVersion::binary_directory;
std::string RequiredVersion::binary_name;
std::string RequiredVersion::binary_md5;

namespace {

const char* const REQUIREMENT_ELEMENT = "exact_required_setwright";

// Keeps empty parts, so the result has at least one element: "7.9" gives "7" and "9", and an empty
// text gives one empty part.
std::vector<std::string> split_version(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Works both ways: 7.9 cut to one part is 7, and 12 padded to two parts is 12.0.
void cut_or_pad(std::vector<std::string>& parts, std::size_t count) { parts.resize(count, "0"); }

std::string join_version(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) text += '.';
        text += parts[i];
    }
    return text;
}

}  // namespace

std::string RequiredVersion::get_platform_name() { return get_platform_name(Opsys()); }

std::string RequiredVersion::get_platform_name(const Opsys& host) {
    std::string version = host.version();
    if (host.name() == "Linux") {
        std::vector<std::string> parts = split_version(version);
        if (host.isDebianLike()) {
            // Debian loses its point release here and gets a zero back from the next call; other
            // Debian-like systems keep two parts, as in 22.04.
            cut_or_pad(parts, host.vendor() == "Debian" ? 1 : 2);
            cut_or_pad(parts, 2);
            version = join_version(parts);
        } else if (host.isRedHatLike()) {
            cut_or_pad(parts, 1);
            version = join_version(parts);
        }
    }
    std::string arch = host.arch();
    // The 32-bit x86 variants share one executable name.
    if (arch == "i486" || arch == "i586" || arch == "i686") arch = "i386";
    return "quorvatel_installer_" + host.vendor() + "_" + version + "_" + arch;
}

// Without a root or a requirement child it returns and leaves the fields as an earlier description
// set them.
void RequiredVersion::check_required_QZ_version(const tinybind::Element& root) {
    Log::Line(3) << "DEBUG: SelfUpgrade::check_required_QZ_version entry";
    try {
        tinybind::Element requirement(root.element ? root.element->FirstChildElement(REQUIREMENT_ELEMENT) : nullptr);
        if (!requirement.element) return;
        const std::string version = tinybind::get_optional_attribute(requirement, "version");
        // The version names the cached executable: it must not lead out of the cache directory.
        if (version.find('/') != std::string::npos) {
            error e(1, 1, 1, 3);
            e << catalog_text("err_unsafe_file_name", get_platform_name() + "_" + version);
            throw e;
        }
        required_version = version;
        // An empty version demands nothing; the three binary fields then keep their earlier
        // values.
        if (required_version.empty()) return;
        binary_directory = tinybind::get_optional_attribute(requirement, "binary_directory");
        if (binary_directory.empty()) binary_directory = "Quorvatel_Installer";
        binary_name = tinybind::get_optional_attribute(requirement, "binary_name");
        if (binary_name.empty()) binary_name = get_platform_name();
        binary_md5 = tinybind::get_optional_attribute(requirement, "md5");

        Log::Line(3) << "Current setwright version '" << PROGRAM_VERSION << "', required = '" << required_version
                     << "'";
        // Any difference counts, so a required version older than the running one triggers the
        // switch too. All four fields are filled by now, ready for the handler.
        if (!(Version(PROGRAM_VERSION) == Version(required_version))) {
            if (!OptionValues::instance().disableSelfUpgrade) throw NeedSelfUpgrade();
            Log::Line(1) << "Current setwright version '" << PROGRAM_VERSION << "', required = '" << required_version
                         << "', but won't upgrade self due --disable-self-upgrade";
        }
        Log::Line(3) << "DEBUG: SelfUpgrade::check_required_QZ_version out";
    } catch (error& e) {
        // Adds context to real errors only: NeedSelfUpgrade is not derived from error and passes
        // this handler untouched.
        e.appendLine() << catalog_text("err_self_upgrade_failed");
        throw;
    }
}
