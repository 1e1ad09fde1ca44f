// An operating system by name, vendor, version, architecture and environment: either the host,
// detected once per process, or the system a build, component or check is meant for.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

class Opsys {
public:
    struct opsys_rep {
        std::string name;
        std::string vendor;
        std::string version;
        std::string arch;
        std::string environment;

        void print(std::ostream& os) const;
    };

    // Fills the five texts from the running system, then applies the overrides of the options.
    struct opsys_detect : opsys_rep {
        opsys_detect();

        void detectDistribution();
        // DISTRIB_ID and DISTRIB_RELEASE of an lsb-release text; a field that is missing stays.
        static void readLsbRelease(std::istream& in, std::string& vendor, std::string& version);
        // The version from the first line of a release file, and the vendor that line names
        // when it corrects the file's one; false (nothing changed) when it carries no version.
        static bool readReleaseLine(const std::string& line, std::string& vendor, std::string& version);
        void detectEnvironment();
        bool insideContainer() const;
        static bool hasContainerId();
        static bool isPartnerHost();
    };

    // The host; the first call detects it, every later one shares that description.
    Opsys();
    Opsys(const std::string& name, const std::string& vendor, const std::string& version, const std::string& arch,
          const std::string& environment);

    const std::string& name() const { return rep->name; }
    const std::string& vendor() const { return rep->vendor; }
    const std::string& version() const { return rep->version; }
    const std::string& arch() const { return rep->arch; }
    const std::string& environment() const { return rep->environment; }

    bool isDebianLike() const;
    bool isRedHatLike() const;

    // Whether other satisfies this description; with the wildcard an empty field on either side
    // matches anything. The environment is not compared.
    bool matches(const Opsys& other, bool wildcard) const;
    bool matchesVersion(const std::string& version, bool wildcard) const;
    bool matchesArch(const std::string& arch, bool wildcard) const;

    void print(std::ostream& os) const { rep->print(os); }

private:
    std::shared_ptr<const opsys_rep> rep;
};

std::ostream& operator<<(std::ostream& os, const Opsys& opsys);
