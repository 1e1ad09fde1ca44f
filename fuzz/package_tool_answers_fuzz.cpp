// What "apt-cache policy", "apt-get --just-print" and "yum info" print, read as the configurators
// and the apt-get back end read it: any text gives packages cached under their own name (and APT's
// architecture-qualified one), sections without separators, versions that only the listed records
// supply, and apt actions whose name and architecture are plain words of the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/Opsys.h"
#include "common/Version.h"
#include "common/error.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/InstallDeb.h"
#include "installer/YumConfigurator.h"
#include "packages/DebPackage.h"
#include "packages/RPMPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    const std::string text = fuzz_support::text_of(data, size);
    std::vector<std::string> lines;
    std::istringstream in(text);
    // As the command output reader hands them: cut at a NUL byte.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\0')));

    std::map<std::string, const DebPackage*> apt;
    std::vector<std::unique_ptr<DebPackage>> debs;
    try {
        DebianAPTConfigurator::read_policy_candidates(lines, apt, debs);
    } catch (const error&) {
        // A candidate that is no version is refused with an error: the flow reports it.
    }
    for (const auto& [key, package] : apt) {
        if (!package) std::abort();
        const std::string name = package->name;
        if (key != name && key.compare(0, name.size() + 1, name + ":") != 0) std::abort();
        if (name.find(':') != std::string::npos) std::abort();
    }

    static const Opsys host("", "Debian", "12", "x86_64", "");
    DebianAPTConfigurator::ReleaseScan scan;
    for (const std::string& line : lines) DebianAPTConfigurator::scan_release_line(line, host, scan);
    for (const std::string& section : scan.sections) {
        if (section.find_first_of(",\r\n") != std::string::npos) std::abort();
    }
    bool cdrom = false;
    for (const std::string& line : lines) cdrom = cdrom || line.find("cdrom://") != std::string::npos;
    if (scan.cdrom != cdrom) std::abort();

    // An action names a package apt-get can be given back quoted: lower-case name characters only,
    // written in the line right after the action word, the architecture after one colon.
    for (const std::string& line : lines) {
        InstallDeb::AptAction action;
        if (!InstallDeb::parse_apt_line(line, action)) continue;
        if (action.action != "Inst" && action.action != "Conf" && action.action != "Remv" && action.action != "Purg")
            std::abort();
        if (action.name.empty() ||
            action.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+.-") != std::string::npos)
            std::abort();
        if (action.arch.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos) std::abort();
        const std::string named = action.action + " " + action.name + (action.arch.empty() ? "" : ":" + action.arch);
        if (line.find(named) == std::string::npos) std::abort();
        if ((action.action == "Inst" || action.action == "Conf") && action.version.empty()) std::abort();
    }

    std::map<std::string, const RPMPackage*> yum;
    std::vector<std::unique_ptr<RPMPackage>> rpms;
    YumConfigurator::read_info_records(lines, yum, rpms);
    for (const auto& [key, package] : yum) {
        if (!package || key != package->name) std::abort();
    }
    // A name the single question finds with a version is one the batch cached.
    for (const std::string& line : lines) {
        const std::string::size_type colon = line.find(": ");
        if (line.compare(0, 4, "Name") != 0 || colon == std::string::npos) continue;
        const std::string name = line.substr(colon + 2);
        const std::string version = YumConfigurator::info_version_of(lines, name);
        if (version.empty()) continue;
        try {
            (void)Version(version);
        } catch (const error&) {
            continue;  // a garbled version is refused by both readings
        }
        if (!yum.count(name)) std::abort();
    }
    return 0;
}
