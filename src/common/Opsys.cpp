/*
 * Works out which operating system the host runs and decides whether two system descriptions fit
 * together. Detection takes vendor and version from the distribution's files, then the
 * environment, then name and architecture from uname, and lays the option overrides over the
 * result last. The host is detected once and shared by every default-made handle through a pointer
 * to a constant description, so copying a handle is cheap. The match functions work on any two
 * handles, wherever their descriptions came from.
 */
#include "common/Opsys.h"

#include <sys/utsname.h>

#include <algorithm>
#include <boost/regex.hpp>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/utils.h"

namespace {

// Written only inside the call_once of the default constructor and never reassigned after it
// succeeds, so handles read it without a lock.
std::shared_ptr<const Opsys::opsys_rep> host;
std::once_flag hostDetected;

bool is_redhat_vendor(const std::string& vendor) {
    return vendor == "CentOS" || vendor == "RedHat" || vendor == "CloudLinux" || vendor == "KXLinux";
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// An empty override means "not given", so an override can replace a detected field but never blank
// it.
void override_field(std::string& field, const std::string& value) {
    if (!value.empty()) field = value;
}

// Without a dash, find gives npos and the whole text comes back.
std::string before_first_dash(const std::string& text) { return text.substr(0, text.find('-')); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Detection

Opsys::opsys_detect::opsys_detect() {
    // The distribution has to come first: the container test of detectEnvironment reads the vendor
    // found here.
    detectDistribution();
    detectEnvironment();

    struct utsname u {};
    if (::uname(&u) == 0) {
        arch = u.machine;
        name = u.sysname;
    }

    // Applied after every detection step, so a given value wins over whatever was read. A failed
    // uname leaves name and arch empty unless they are overridden.
    override_field(name, osOverrides.name);
    override_field(vendor, osOverrides.vendor);
    override_field(version, osOverrides.version);
    override_field(arch, osOverrides.arch);
    override_field(environment, osOverrides.environment);

    Log::Line(2) << "Got OS name " << name << ", vendor " << vendor << ", version " << version << ", arch " << arch
                 << ", environment " << environment;
}

void Opsys::opsys_detect::detectDistribution() {
    namespace fs = std::filesystem;

    if (fs::exists("/etc/lsb-release")) {
        std::ifstream in("/etc/lsb-release");
        readLsbRelease(in, vendor, version);
        // Both fields are needed to stop here. With only one of them the release files are tried,
        // and a file found there replaces the vendor; with no such file the partial result stays.
        if (!vendor.empty() && !version.empty()) return;
    }

    // The first file that exists wins, so the order matters: a host with both the CloudLinux and
    // the redhat file is taken as CloudLinux.
    static const std::pair<const char*, const char*> releaseFiles[] = {
        {"/etc/debian_version", "Debian"},
        {"/etc/CloudLinux-release", "CloudLinux"},
        {"/etc/redhat-release", "RedHat"},
    };
    const std::pair<const char*, const char*>* found = nullptr;
    for (const auto& candidate : releaseFiles) {
        if (fs::exists(candidate.first)) {
            found = &candidate;
            break;
        }
    }
    if (found == nullptr) return;

    vendor = found->second;
    // Overridden before the line is read, because readReleaseLine corrects the vendor only while
    // it is "RedHat"; another vendor given by the options is left alone.
    override_field(vendor, osOverrides.vendor);

    std::ifstream in(found->first);
    std::string line;
    std::getline(in, line);
    if (!readReleaseLine(line, vendor, version)) override_field(version, osOverrides.version);
}

void Opsys::opsys_detect::readLsbRelease(std::istream& in, std::string& vendor, std::string& version) {
    // Greedy on both sides: the key runs to the last '=' that still leaves a value.
    static const boost::regex assignment("^(.+)=(.+)$");
    std::string line;
    boost::smatch m;
    while (std::getline(in, line)) {
        // A line without '=' or with an empty value does not match and leaves the fields as they
        // are. When a key is repeated, its last value wins.
        if (!boost::regex_match(line, m, assignment)) continue;
        if (m[1] == "DISTRIB_ID") {
            vendor = m[2];
        } else if (m[1] == "DISTRIB_RELEASE") {
            version = m[2];
        }
    }
}

bool Opsys::opsys_detect::readReleaseLine(const std::string& line, std::string& vendor, std::string& version) {
    // Takes the first run of digits and dots. "Red Hat Enterprise Linux Server release 7.9
    // (Maipo)" yields 7.9, which the "Enterprise Linux" test below turns into "el7.9".
    static const boost::regex releaseLine("[^0-9.]* ?([0-9.]+) ?.*");
    boost::smatch m;
    if (!boost::regex_match(line, m, releaseLine)) return false;
    version = m[1];
    if (contains(line, "Enterprise Server")) {
        version = "es" + version;
    } else if (contains(line, "Enterprise Linux")) {
        version = "el" + version;
    }
    // Each correction needs the vendor to be "RedHat" still, so the first name found in the line
    // ends the chain.
    if (vendor == "RedHat" && contains(line, "CentOS")) vendor = "CentOS";
    if (vendor == "RedHat" && contains(line, "CloudLinux")) vendor = "CloudLinux";
    if (vendor == "RedHat" && contains(line, "Calderine")) vendor = "KXLinux";
    return true;
}

void Opsys::opsys_detect::detectEnvironment() {
    // The container test has precedence; when neither test holds, the environment stays empty.
    if (insideContainer()) {
        environment = "kx";
    } else if (isPartnerHost()) {
        environment = "havik";
    }
}

bool Opsys::opsys_detect::insideContainer() const {
    return std::filesystem::is_directory("/proc/kx") && hasContainerId() && vendor != "CloudLinux";
}

// Decided by the first envID line: "envID: 101" gives true, "envID: 0" false. A missing file, no
// such line or an exception counts as no container.
bool Opsys::opsys_detect::hasContainerId() {
    try {
        std::ifstream in("/proc/self/status");
        if (!in) return false;
        static const boost::regex envId("^envID:[[:space:]]*([[:digit:]]+)$");
        std::string line;
        boost::smatch m;
        while (std::getline(in, line)) {
            if (!boost::regex_match(line, m, envId)) continue;
            const std::string digits = m[1];
            // Any non-zero digit makes the number positive, however long it is.
            return std::any_of(digits.begin(), digits.end(), [](char c) { return c != '0'; });
        }
    } catch (...) {
    }
    return false;
}

bool Opsys::opsys_detect::isPartnerHost() {
    const std::filesystem::path marker("/dev/hdv1");
    // The type is tested first because file_size throws for a missing file. Only an empty regular
    // file counts; a device node at that path does not.
    return std::filesystem::is_regular_file(marker) && std::filesystem::file_size(marker) == 0;
}

// ---------------------------------------------------------------------------------------------
// Handles

Opsys::Opsys() {
    // A failed detection leaves the flag unset, so the next call tries again.
    std::call_once(hostDetected, [] { host = std::make_shared<const opsys_detect>(); });
    rep = host;
}

// Takes the texts as given, without overrides. The braces fill opsys_rep by position, so their
// order must follow its field order.
Opsys::Opsys(const std::string& name, const std::string& vendor, const std::string& version, const std::string& arch,
             const std::string& environment)
    : rep(std::make_shared<const opsys_rep>(opsys_rep{name, vendor, version, arch, environment})) {}

bool Opsys::isDebianLike() const { return rep->vendor == "Debian" || rep->vendor == "Ubuntu"; }

bool Opsys::isRedHatLike() const { return is_redhat_vendor(rep->vendor); }

// Not symmetric: call it on the build's description with the host as other. An i386 build matches
// an i686 host, but swapping the two gives false.
bool Opsys::matches(const Opsys& other, bool wildcard) const {
    auto fieldMatches = [wildcard](const std::string& a, const std::string& b) {
        return a == b || (wildcard && (a.empty() || b.empty()));
    };
    return fieldMatches(rep->vendor, other.vendor()) && fieldMatches(rep->name, other.name()) &&
           matchesVersion(other.version(), wildcard) && matchesArch(other.arch(), wildcard);
}

// The vendor of this description picks the rule, not the other's. If it is empty, versions must be
// equal, or one of them empty under the wildcard.
bool Opsys::matchesVersion(const std::string& version, bool wildcard) const {
    const std::string& mine = rep->version;
    if (mine == version) return true;
    if (wildcard && (mine.empty() || version.empty())) return true;
    // Debian and the RedHat family keep compatibility within a major release; Ubuntu does not.
    if (rep->vendor == "Debian" || is_redhat_vendor(rep->vendor)) {
        // Debian 12.5 and 12.1 both reduce to 12 and match; 12.5 and 11.9 do not.
        return before_first_dot(mine) == before_first_dot(version);
    }
    // Only the part after the first dash may differ: "10.0-1" matches "10.0-2".
    if (rep->vendor == "Microsoft") return before_first_dash(mine) == before_first_dash(version);
    return false;
}

bool Opsys::matchesArch(const std::string& arch, bool wildcard) const {
    const std::string& mine = rep->arch;
    if (mine == arch) return true;
    if (wildcard && (mine.empty() || arch.empty())) return true;
    // Builds for an older x86 run on a newer one, never the reverse.
    if (arch == "i686") return mine == "i586" || mine == "i486" || mine == "i386";
    if (arch == "i586") return mine == "i486" || mine == "i386";
    // Any other pair must be equal, so an i686 build does not match an x86_64 host.
    return false;
}

// Prints the vendor before the name, unlike the field order, for example 'Ubuntu' 'Linux' '22.04'
// 'x86_64'.
void Opsys::opsys_rep::print(std::ostream& os) const {
    os << '\'' << vendor << "' '" << name << "' '" << version << "' '" << arch << '\'';
    if (!environment.empty()) os << " under " << environment;
}

std::ostream& operator<<(std::ostream& os, const Opsys& opsys) {
    opsys.print(os);
    return os;
}
