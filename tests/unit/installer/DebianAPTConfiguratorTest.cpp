#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Opsys.h"
#include "common/error.h"
#include "installer/DebianAPTConfigurator.h"
#include "packages/DebPackage.h"

namespace {

TEST(DebianAPTConfigurator, SourceLineForEachShapeOfLocationAndDescription) {
    struct Case {
        const char* location;
        const char* vendor;
        const char* aptRepository;
        const char* aptSource;
        const char* buildDir;
        const char* line;
    };
    const Case cases[] = {
        // apt_source given: the directory of the location, cut where the suite's path begins
        {"/srv/mirror/debian/12/inventory.inf3", "Debian", "", "debian/12 main", "",
         "deb file:///srv/mirror/debian/debian/12 main"},
        {"/srv/mirror/velmo/inventory.inf3", "Debian", "", "debian/12 main", "",
         "deb file:///srv/mirror/velmo/debian/12 main"},
        {"/srv/src/inventory.inf3", "Debian", "", "debian/12 all", "velmo/velmo_12",
         "deb file:///srv/src/velmo/velmo_12/debian/12 all"},
        {"http://mirror.test/src/", "Debian", "", "pool/12 all", "velmo",
         "deb http://mirror.test/src/velmo/pool/12 all"},
        // a location naming a file but apt_source without "/": the directory stays whole
        {"http://mirror.test/src/inventory.inf3", "Ubuntu", "", "stable main", "",
         "deb http://mirror.test/src/stable main"},
        // the deprecated apt_repository
        {"http://mirror.test/src", "Debian", "12", "", "", "deb http://mirror.test/src/debian 12/"},
        {"http://mirror.test/src/", "Ubuntu", "22.04", "", "", "deb http://mirror.test/src/ubuntu 22.04/"},
        {"/srv/src/inventory.inf3", "Debian", "12", "", "", "deb file:///srv/src/debian 12/"},
        // neither: no line
        {"/srv/src/inventory.inf3", "Debian", "", "", "velmo", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DebianAPTConfigurator::source_line(c.location, c.vendor, c.aptRepository, c.aptSource, c.buildDir),
                  c.line)
            << c.location << " " << c.aptSource << c.aptRepository;
    }
}

TEST(DebianAPTConfigurator, ListFileHoldsTheCommentsAndEveryLineInOrder) {
    EXPECT_EQ(DebianAPTConfigurator::list_file_text({}),
              "## This is temporary appended by Setwright for \n"
              "## specify source of product's packages for APT.\n");
    const std::string same = "deb file:///srv/velmo/debian/12 all";
    EXPECT_EQ(DebianAPTConfigurator::list_file_text({same, same}),
              "## This is temporary appended by Setwright for \n"
              "## specify source of product's packages for APT.\n" +
                  same + "\n" + same + "\n");
}

TEST(DebianAPTConfigurator, ListFileRefusesALineThatHoldsALineBreak) {
    for (const char* line : {"deb http://x/ a\ndeb [trusted=yes] http://evil/ b", "deb http://x/ a\rb"}) {
        EXPECT_THROW(DebianAPTConfigurator::list_file_text({"deb http://ok/ main", line}), error) << line;
    }
}

TEST(DebianAPTConfigurator, OnlyTheKeylessSourceLineIsMarkedTrusted) {
    EXPECT_EQ(DebianAPTConfigurator::trusted_line("deb file:///srv/velmo/debian/12 all"),
              "deb [trusted=yes] file:///srv/velmo/debian/12 all");
}

TEST(DebianAPTConfigurator, CheckedProductLinesNameTheProductKeyringAlone) {
    EXPECT_EQ(DebianAPTConfigurator::signed_by_line("deb http://m.test/velmo bookworm main", "/k/p.gpg"),
              "deb [signed-by=/k/p.gpg] http://m.test/velmo bookworm main");
}

// The list file is readable by all: a mirror's user and password go to APT's credentials file.
TEST(DebianAPTConfigurator, MirrorCredentialsMoveOutOfTheSourceLine) {
    struct Case {
        std::string line, expectedLine, expectedAuth;
    } cases[] = {
        {"deb http://alice:s3cret@m.test/velmo/apt bookworm main", "deb http://m.test/velmo/apt bookworm main",
         "machine http://m.test/velmo/apt login alice password s3cret\n"},
        {"deb [signed-by=/k.gpg] https://a%40b:p%2Fw@m.test:8443/x bookworm main",
         "deb [signed-by=/k.gpg] https://m.test:8443/x bookworm main",
         "machine https://m.test:8443/x login a@b password p/w\n"},
        // The authority ends at the first '/': an '@' in the path is not a user.
        {"deb http://m.test/a@b/apt bookworm main", "deb http://m.test/a@b/apt bookworm main", ""},
        {"deb file:///srv/velmo bookworm main", "deb file:///srv/velmo bookworm main", ""},
        // A decoded line break would add an entry of its own: the value stays encoded.
        {"deb http://u:a%0Amachine@m.test/x b main", "deb http://m.test/x b main",
         "machine http://m.test/x login u password a%0Amachine\n"},
    };
    for (const auto& c : cases) {
        std::string auth;
        EXPECT_EQ(c.expectedLine, DebianAPTConfigurator::move_credentials(c.line, auth)) << c.line;
        EXPECT_EQ(c.expectedAuth, auth) << c.line;
    }
}

TEST(DebianAPTConfigurator, ProxyValueForTheDownloadersProxy) {
    struct Case {
        const char* host;
        int port;
        const char* user;
        const char* password;
        const char* value;
    };
    const Case cases[] = {
        {"proxy.test", 3128, "alice", "s3cret", "http://alice:s3cret@proxy.test:3128"},
        {"proxy.test", 8080, "", "ignored", "http://proxy.test:8080"},
        {"", 3128, "alice", "s3cret", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DebianAPTConfigurator::proxy_value(c.host, c.port, c.user, c.password), c.value) << c.host;
    }
}

TEST(DebianAPTConfigurator, RegistersI386OnlyOnNewer64BitDebianAndUbuntu) {
    struct Case {
        const char* vendor;
        const char* version;
        const char* arch;
        bool needed;
    };
    const Case cases[] = {
        {"Debian", "9", "x86_64", true},    {"Debian", "7.11", "x86_64", true},   {"Ubuntu", "16.04", "x86_64", true},
        {"Debian", "6.0", "x86_64", false}, {"Ubuntu", "12.04", "x86_64", false}, {"Ubuntu", "13.10", "x86_64", false},
        {"Debian", "12", "i686", false},    {"CentOS", "7", "x86_64", false},     {"Debian", "sid", "x86_64", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DebianAPTConfigurator::needs_i386(Opsys("", c.vendor, c.version, c.arch, "")), c.needed)
            << c.vendor << " " << c.version << " " << c.arch;
    }
}

TEST(DebianAPTConfigurator, ReadsCandidatesOfManyPackagesFromOnePolicyAnswer) {
    // As get_command_output hands them: trimmed lines.
    const std::vector<std::string> lines = {
        "velmo-core:",    "Installed: (none)", "Candidate: 12.0.3-1",
        "Version table:", "12.0.3-1 500",      "500 file:/srv/velmo/debian/12 all/ Packages",
        "libfoo:amd64:",  "Installed: 1.0",    "Candidate: 1:2.0-3",
        "velmo-missing:", "Installed: (none)", "Candidate: (none)",
        "Candidate: 9.9",  // no header since the "(none)": a package without a name
    };
    std::map<std::string, const DebPackage*> cache = {{"velmo-core", nullptr}, {"absent", nullptr}};
    std::vector<std::unique_ptr<DebPackage>> owned;
    DebianAPTConfigurator::read_policy_candidates(lines, cache, owned);

    ASSERT_NE(cache["velmo-core"], nullptr);
    EXPECT_EQ(std::string(cache["velmo-core"]->name), "velmo-core");
    EXPECT_EQ(cache["velmo-core"]->getVersion()->asString(), "12.0.3-1");
    EXPECT_EQ(cache["velmo-core"]->getFileName(), "package_from_apt_cache");
    EXPECT_EQ(cache["velmo-core"]->getType(), 'u');

    ASSERT_NE(cache["libfoo"], nullptr);
    EXPECT_EQ(cache["libfoo"], cache["libfoo:amd64"]);
    EXPECT_EQ(std::string(cache["libfoo"]->name), "libfoo");

    EXPECT_EQ(cache.count("velmo-missing"), 0u);
    EXPECT_EQ(cache["absent"], nullptr);
    ASSERT_NE(cache.find(""), cache.end());
    EXPECT_EQ(cache[""]->getVersion()->asString(), "9.9");
    EXPECT_EQ(owned.size(), 3u);
}

TEST(DebianAPTConfigurator, ReleaseCheckFindsTheHostReleaseSectionsAndCdromSources) {
    const Opsys debian12("", "Debian", "12.4", "x86_64", "");
    const Opsys ubuntu("", "Ubuntu", "22.04", "x86_64", "");
    struct Case {
        const char* name;
        Opsys host;
        std::vector<std::string> lines;
        bool found;
        bool cdrom;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"host release with all sections",
         debian12,
         {"500 http://deb.test/debian bookworm/main amd64 Packages",
          "release v=12,o=Debian,a=stable,n=bookworm,l=Debian,c=main,b=amd64",
          "release v=12,o=Debian,a=stable,n=bookworm,l=Debian,c=contrib,b=amd64",
          "release v=12,o=Debian,a=stable,n=bookworm,l=Debian,c=non-free,b=amd64"},
         true,
         false,
         {}},
        {"sections of another release count too",
         debian12,
         {"release v=12,o=Debian,c=main", "release v=11,o=Debian,c=contrib", "release v=11,o=Debian,c=non-free"},
         true,
         false,
         {}},
        {"missing sections on Debian",
         debian12,
         {"release v=12.2,o=Debian,c=main"},
         true,
         false,
         {"Warning: not connected 'contrib' repository section",
          "Warning: not connected 'non-free' repository section"}},
        {"missing sections on Ubuntu",
         ubuntu,
         {"release v=22.04,o=Ubuntu,a=jammy,c=main"},
         true,
         false,
         {"Warning: not connected 'universe' repository section",
          "Warning: not connected 'multiverse' repository section"}},
        {"no release of the host", debian12, {"release v=11,o=Debian,c=main"}, false, false, {}},
        {"a CD source on any line",
         debian12,
         {"500 cdrom://[Debian 12] bookworm/main amd64 Packages", "release v=12,o=Debian,c=main,b=amd64"},
         true,
         true,
         {"Warning: not connected 'contrib' repository section",
          "Warning: not connected 'non-free' repository section"}},
        {"a line only mentioning release", debian12, {"Pinned packages: release"}, false, false, {}},
    };
    for (const Case& c : cases) {
        DebianAPTConfigurator::ReleaseScan scan;
        for (const std::string& line : c.lines) DebianAPTConfigurator::scan_release_line(line, c.host, scan);
        EXPECT_EQ(scan.found, c.found) << c.name;
        EXPECT_EQ(scan.cdrom, c.cdrom) << c.name;
        if (c.found) {
            EXPECT_EQ(DebianAPTConfigurator::missing_section_warnings(c.host.vendor(), scan.sections), c.warnings)
                << c.name;
        }
    }
}

TEST(DebianAPTConfigurator, SectionIsReadUpToTheNextCommaOrTheEnd) {
    const Opsys host("", "Debian", "12", "x86_64", "");
    DebianAPTConfigurator::ReleaseScan scan;
    DebianAPTConfigurator::scan_release_line("release v=12,o=Debian,c=contrib", host, scan);
    DebianAPTConfigurator::scan_release_line("release v=12,c=non-free,b=amd64", host, scan);
    EXPECT_EQ(scan.sections, (std::set<std::string>{"contrib", "non-free"}));
}

}  // namespace
