// The dpkg reader against hand-written dpkg databases, found through DPKG_ADMINDIR. What it reads
// is checked against what dpkg-query lists of the same database, run for real.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/DebPackage.h"
#include "packages/Dependency.h"
#include "packages/DependencyLogical.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"
#include "sources/SourceSysStd.h"

namespace {

namespace fs = std::filesystem;

// Kept as a std::string so that the tests can append paths to it with +.
const std::string FIXTURES = SETWRIGHT_TEST_FIXTURES;

// The installed packages as dpkg-query lists them, in the package-cache lines the reader gives:
// the blocks wanted for install or held, without an error flag and configured (triggers pending
// or not), the status line left out, each provides entry on a line of its own with dpkg's
// "name (= version)" written "name = version". Sets ok to whether dpkg-query accepted the database.
std::string dpkg_query_records(const std::string& adminDir, bool& ok) {
    // The directory is quoted because popen hands the text to a shell, and the format stands in
    // single quotes so that the shell leaves ${...} alone. Each \\n arrives as a backslash and an
    // n, which dpkg-query expands itself. The text "P:, " is fixed, so a package that provides
    // nothing still yields that line, and the loop below turns it into no entry at all. Messages
    // on stderr are dropped: a refusal shows in the exit status.
    const std::string command =
        "DPKG_ADMINDIR=" + shell_quote(adminDir) +
        " dpkg-query --show '--showformat=s:${Status}\\nF:${Package}_installed.deb\\nN:${Package}\\nV:${Version}"
        "\\nA:${Architecture}\\nP:, ${Provides}\\nX:\\n' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot start dpkg-query");
    std::string output;
    char buffer[4096];
    // With an element size of 1, n is the number of bytes read, so a short last block is appended
    // at its true length. Zero ends the loop at the end of the output.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    // pclose waits for the command and returns a wait status, not an exit code, hence the two
    // macros. A command ended by a signal counts as refused. Whatever was printed is still parsed
    // and returned, so a caller has to look at ok before using the result.
    const int status = ::pclose(pipe);
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;

    std::string records;
    // Set by each "s:" line and valid for all lines up to the next one, so a whole block is taken
    // or dropped by its status.
    bool kept = false;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("s:", 0) == 0) {
            // The state is the last word of the status: "s:hold ok triggers-pending" gives
            // "triggers-pending". The prefixes below include the "ok", so "install reinstreq
            // installed" is dropped although its state is installed.
            const std::string state = line.substr(line.rfind(' ') + 1);
            kept = (line.rfind("s:install ok ", 0) == 0 || line.rfind("s:hold ok ", 0) == 0) &&
                   (state == "installed" || state == "triggers-pending" || state == "triggers-awaited");
            continue;
        }
        if (!kept) continue;
        if (line.rfind("P:, ", 0) != 0) {
            records += line + "\n";
            continue;
        }
        // Drops the four characters "P:, " and leaves the bare list, which is empty for a package
        // without provides.
        std::string rest = line.substr(4);
        while (!rest.empty()) {
            // For the last entry comma is npos, and substr(0, npos) then takes all that remains.
            const std::string::size_type comma = rest.find(", ");
            std::string entry = rest.substr(0, comma);
            const std::string::size_type open = entry.find(" (");
            // Cuts out the opening bracket and the closing one. For "y (= 1.0)", nine characters
            // with open at 1, the parts are "y" and the five characters from position 3, which
            // gives "y = 1.0". An entry without a version stays as it is.
            if (open != std::string::npos)
                entry = entry.substr(0, open) + " " + entry.substr(open + 2, entry.size() - open - 3);
            records += "P:" + entry + "\n";
            rest = comma == std::string::npos ? "" : rest.substr(comma + 2);
        }
    }
    return records;
}

// Whole texts are compared, so the order of the packages and of the lines within each one counts
// as much as the content. The empty directory covers a database without a status file, which
// dpkg-query has to accept too.
TEST(DpkgDatabaseTest, ReadingTheDatabaseGivesWhatDpkgQueryLists) {
    pkgtest::ScratchDir empty;
    // The journal fixture: every state, packages of two architectures, provides spelt loosely,
    // missing fields, and a journal that upgrades, purges, cross-grades and adds packages.
    std::vector<std::string> databases = {FIXTURES + "/sysread/dpkg", FIXTURES + "/sysread/dpkg-journal", empty.path};
    // On a machine run by dpkg its live database joins the list, so the number of databases
    // compared depends on the host.
    if (fs::exists("/var/lib/dpkg/status")) databases.push_back("/var/lib/dpkg");
    for (const std::string& admin : databases) {
        SCOPED_TRACE(admin);
        bool ok = false;
        const std::string expected = dpkg_query_records(admin, ok);
        // An assertion, not an expectation: the output of a refused database is no yardstick, so
        // the test ends here instead of comparing against it.
        ASSERT_TRUE(ok) << "dpkg-query refused the database";
        EXPECT_EQ(expected, dpkg_database_records(admin));
    }
}

// What counts as installed: configured packages always; for a removal also what dpkg left between
// unpacking and configuring, which "dpkg -r" takes out as it is, but never a package that needs
// reinstalling first or one that is not there.
TEST(DpkgDatabaseTest, ARemovalCountsWhatDpkgLeftHalfWayAsInstalled) {
    // The two flags are the answers for an ordinary read and for a removal. "install ok unpacked"
    // differs between them (false, true), while "install reinstreq unpacked" is false in both, as
    // the reinstall flag outweighs the purpose. No row is true for the ordinary read and false for
    // the removal: asking for a removal only widens the answer.
    const struct {
        const char* status;
        bool installed;
        bool forRemoval;
    } cases[] = {
        {"install ok installed", true, true},         {"hold ok installed", true, true},
        {"install ok triggers-pending", true, true},  {"install ok half-configured", false, true},
        {"install ok unpacked", false, true},         {"hold ok unpacked", false, true},
        {"install ok half-installed", false, true},   {"install reinstreq half-installed", false, false},
        {"install reinstreq unpacked", false, false}, {"deinstall ok half-configured", false, false},
        {"purge ok not-installed", false, false},     {"deinstall ok config-files", false, false},
        {"install ok nonsense", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dpkg_status_counts_installed(c.status, false), c.installed) << c.status;
        EXPECT_EQ(dpkg_status_counts_installed(c.status, true), c.forRemoval) << c.status;
    }
    // The same rule once more through the whole reader: one half-configured and one installed
    // package, read without and with the removal argument. The blank line between the stanzas is
    // what makes them two packages.
    pkgtest::ScratchDir admin;
    admin.file("status",
               "Package: velmo-core\nStatus: install ok half-configured\nVersion: 18.0.0-1\nArchitecture: all\n\n"
               "Package: velmo-common\nStatus: install ok installed\nVersion: 18.0.0-1\nArchitecture: all\n");
    EXPECT_EQ(dpkg_database_records(admin.path).find("N:velmo-core\n"), std::string::npos);
    EXPECT_NE(dpkg_database_records(admin.path).find("N:velmo-common\n"), std::string::npos);
    // The searched text spans two lines, so it also shows that the half-configured package comes
    // with its own version right after its name.
    EXPECT_NE(dpkg_database_records(admin.path, true).find("N:velmo-core\nV:18.0.0-1\n"), std::string::npos);
}

// The state the finishing of owed work reads: configured is installed whatever is wanted of it;
// anything between unpacking and configuring, or flagged for reinstallation, is half-way.
TEST(DpkgDatabaseTest, APackagesStateIsWhatItsStatusFieldSays) {
    // The first word does not matter here: "deinstall ok installed" is INSTALLED, although
    // dpkg_query_records would leave such a package out. The second word outranks the third, so
    // "install reinstreq installed" is HALF_WAY. An empty status is no error but ABSENT.
    const struct {
        const char* status;
        SystemPackageState::Status state;
    } cases[] = {
        {"install ok installed", SystemPackageState::INSTALLED},
        {"deinstall ok installed", SystemPackageState::INSTALLED},
        {"hold ok triggers-awaited", SystemPackageState::INSTALLED},
        {"install ok half-configured", SystemPackageState::HALF_WAY},
        {"install ok unpacked", SystemPackageState::HALF_WAY},
        {"install ok half-installed", SystemPackageState::HALF_WAY},
        {"install reinstreq installed", SystemPackageState::HALF_WAY},
        {"deinstall ok config-files", SystemPackageState::CONFIG_FILES},
        {"purge ok not-installed", SystemPackageState::ABSENT},
        {"", SystemPackageState::ABSENT},
    };
    for (const auto& c : cases) EXPECT_EQ(c.state, dpkg_package_status(c.status)) << c.status;
}

// Each case is searched for as one piece of text, so its lines have to follow one another
// directly. The libmulti case uses this to show that two architectures of one name stay two
// records, one right after the other. The crossgraded pair shows that the journal's version
// replaces the old one and is not added beside it. The no-arch case shows that a missing
// architecture becomes an empty "A:" line and does not drop the package.
TEST(DpkgDatabaseTest, TheJournalOverridesTheStatusInItsOrder) {
    const std::string records = dpkg_database_records(FIXTURES + "/sysread/dpkg-journal");
    struct Case {
        std::string lines;
        bool present;
    } cases[] = {
        {"N:upgraded\nV:2:2.0-1\nA:amd64\nP:upgraded-api = 2.0\nX:\n", true},
        {"V:666", false},  // a file that is not the journal's
        {"N:removed\n", false},
        {"N:crossgraded\nV:1.1\nA:i386\n", true},
        {"N:crossgraded\nV:1.0\n", false},
        {"N:newcomer\nV:0.1\n", true},
        {"N:libmulti\nV:2.0-1\nA:alpha\nX:\nF:libmulti_installed.deb\nN:libmulti\nV:2.0-1\nA:i386\n", true},
        {"N:zlib-tool\nV:1.0-1\nA:amd64\nP:zlib-cli\nP:zlib-bin = 1.0\nP:zlib-any:any = 2\nP:zlib-old = 1:3-2\nX:",
         true},
        {"N:no-arch\nV:2\nA:\nX:", true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.present, records.find(c.lines) != std::string::npos) << c.lines;
}

// Every case has to be refused twice, by dpkg-query and by the reader, so the reader is held to
// dpkg's own strictness. This covers packages that would not be listed anyway: a removed package
// without a version still makes the whole database unreadable.
TEST(DpkgDatabaseTest, ADatabaseThatDpkgRefusesIsNotRead) {
    // A stanza that lacks nothing but its version, so a case that appends to it breaks the
    // database only through what it appends.
    const std::string head = "Package: a\nStatus: install ok installed\nArchitecture: amd64\n";
    struct Case {
        std::string what, status, journalName, journal;
    } cases[] = {
        {"a line that is no field", "Package a\n", "", ""},
        {"a stanza without a name", "Status: install ok installed\nVersion: 1\n", "", ""},
        {"no version", head, "", ""},
        {"no version of removed package", "Package: a\nStatus: deinstall ok config-files\n", "", ""},
        {"an epoch that is no number", head + "Version: x:1.0\n", "", ""},
        {"an empty revision", head + "Version: 1.0-\n", "", ""},
        {"a blank in the version", head + "Version: 1.0\n 2\n", "", ""},
        {"two words of status", "Package: a\nStatus: install ok\nVersion: 1\n", "", ""},
        {"an unknown state", "Package: a\nStatus: install ok done\nVersion: 1\n", "", ""},
        {"a field twice", head + "Version: 1\nVersion: 2\n", "", ""},
        {"no line end at the end", head + "Version: 1", "", ""},
        {"an empty provides entry", head + "Version: 1\nProvides: x,,y\n", "", ""},
        {"a broken journal file", head + "Version: 1\n", "0001", "Package: a\nVersion: 2\nStatus: install\n"},
        {"journal names of two lengths", head + "Version: 1\n", "01", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pkgtest::ScratchDir admin;
        admin.file("status", c.status);
        fs::create_directory(admin.path + "/updates");
        // An empty journal file is there in each case. The case with "01" needs it: only beside
        // the four-character name "0000" are there names of two lengths.
        admin.file("updates/0000", "");
        if (!c.journalName.empty()) admin.file("updates/" + c.journalName, c.journal);
        bool ok = true;
        // The records are thrown away and only ok matters. It starts as true, so the expectation
        // below can pass only if the call has set it to false.
        dpkg_query_records(admin.path, ok);
        EXPECT_FALSE(ok) << "the case is one dpkg accepts";
        // Caught by hand and not with EXPECT_THROW, since the error's text and class are checked
        // too. The text has to name the directory, so that a user can tell which database was
        // refused.
        try {
            dpkg_database_records(admin.path);
            ADD_FAILURE() << "read";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find(admin.path)) << e.getText();
            EXPECT_EQ(4, e.e_class);
        }
    }
}

// Gives each test a SourceSysDeb with a repository of its own, reading a scratch copy of the
// fixture database. The reader finds the database through DPKG_ADMINDIR, so a test can rewrite the
// copied status file or point the variable elsewhere, and the shared fixture stays unchanged.
class SourceSysDebTest : public ::testing::Test {
protected:
    SourceSysDebTest() {
        fs::create_directories(admin.path + "/updates");
        fs::copy_file(std::string(SETWRIGHT_TEST_FIXTURES) + "/sysread/dpkg/status", admin.path + "/status");
        // The old value has to be fetched before the next line overwrites it; the destructor puts
        // it back for the tests that follow in the same process.
        savedAdmindir = get_env("DPKG_ADMINDIR");
        set_env("DPKG_ADMINDIR", admin.path);
        reader = std::make_unique<SourceSysDeb>(&repo);
    }
    // The reader goes first, while the repository and the packages it refers to still exist. Only
    // then are the objects left in the repository's two lists deleted.
    ~SourceSysDebTest() override {
        reader.reset();
        for (Package* p : repo.packages) delete p;
        for (Package* p : repo.removed) delete p;
        // An empty saved value is taken to mean that the variable was not set, so it is removed
        // and not left behind as an empty string.
        if (savedAdmindir.empty())
            unset_env("DPKG_ADMINDIR");
        else
            set_env("DPKG_ADMINDIR", savedAdmindir);
    }

    // The pointers still belong to the repository. A second package of the same name would replace
    // the first in the map, so the number of packages is checked on repo.packages and not here.
    std::map<std::string, Package*> byName() const {
        std::map<std::string, Package*> result;
        for (Package* p : repo.packages) result[p->name] = p;
        return result;
    }

    pkgtest::LogCapture log;
    pkgtest::ScratchDir admin;
    std::string savedAdmindir;
    Repository repo;
    // Declared after repo, whose address it is given, so the repository is built before it and
    // outlives it.
    std::unique_ptr<SourceSysDeb> reader;
};

TEST_F(SourceSysDebTest, BriefReadTakesPackagesWantedOrHeldConfiguredAndNotRemoved) {
    reader->getBrief();
    const auto packages = byName();
    // epsilon is unpacked and zeta half-configured, as an interrupted run leaves them: not installed.
    struct Case {
        std::string name;
        bool read;
    } cases[] = {
        {"alpha", true},    {"beta", true},  {"gamma", true}, {"delta", true},
        {"epsilon", false}, {"zeta", false}, {"theta", true}, {"eta", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read, packages.count(c.name) == 1) << c.name;
    // The table has five true rows, so this count rules out an additional package under some other
    // name, or a second one under a listed name, which the loop would not notice.
    EXPECT_EQ(5u, repo.packages.size());
    EXPECT_TRUE(reader->briefRead);
}

TEST_F(SourceSysDebTest, ReadPackagesAreInstalledDebianPackagesOfTheReader) {
    reader->getBrief();
    for (Package* p : repo.packages) {
        SCOPED_TRACE(p->name);
        EXPECT_NE(nullptr, dynamic_cast<DebPackage*>(p));
        EXPECT_EQ('s', p->getType());
        EXPECT_EQ(reader.get(), p->source);
        // The file name is made up from the package name, the same form as the "F:" line of the
        // records: "alpha" gives "alpha_installed.deb".
        EXPECT_EQ(std::string(p->name) + "_installed.deb", p->getFileName());
    }
    const auto packages = byName();
    EXPECT_STREQ("amd64", packages.at("alpha")->arch);
    EXPECT_STREQ("all", packages.at("beta")->arch);
}

TEST_F(SourceSysDebTest, VersionsSplitTheirRevisionAsDpkgDoes) {
    reader->getBrief();
    const auto packages = byName();
    // The revision begins after the last hyphen: "1.2-3-4" splits into "1.2-3" and "4", and "2.0"
    // has an empty one. The epoch is a field of its own, so "1:2.3-4" has version "2.3" and epoch
    // 1, while asString() still gives the full text. hasEpoch tells a missing epoch from a written
    // one, as the number is 0 when none is given.
    struct Case {
        std::string name, text, version, release;
        bool hasEpoch;
        unsigned epoch;
    } cases[] = {
        {"alpha", "1.0-1", "1.0", "1", false, 0},
        {"beta", "1:2.3-4", "2.3", "4", true, 1},
        {"gamma", "1.2-3-4", "1.2-3", "4", false, 0},
        {"delta", "2.0", "2.0", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Version* v = packages.at(c.name)->getVersion();
        EXPECT_EQ(c.text, v->asString());
        EXPECT_EQ(c.version, v->version());
        EXPECT_EQ(c.release, v->release());
        EXPECT_EQ(c.hasEpoch, v->hasEpoch);
        EXPECT_EQ(c.epoch, v->epoch);
    }
}

TEST_F(SourceSysDebTest, EachProvidesEntryBecomesACapability) {
    reader->getBrief();
    const auto packages = byName();
    std::vector<std::string> provided;
    for (const DependencyPtr& d : packages.at("beta")->provideList) provided.push_back(d->getName());
    EXPECT_EQ((std::vector<std::string>{"virtual-a", "virtual-b"}), provided);
    // Has to hold before the two elements are indexed below. The casts give null for a dependency
    // of another class, so they too are asserted before use.
    ASSERT_EQ(2u, packages.at("beta")->provideList.size());
    const auto* plain = dynamic_cast<const DependencyLogical*>(packages.at("beta")->provideList[0].get());
    const auto* versioned = dynamic_cast<const DependencyLogical*>(packages.at("beta")->provideList[1].get());
    ASSERT_TRUE(plain && versioned);
    EXPECT_EQ(DependencyLogical::NONE, plain->relation());
    EXPECT_EQ(DependencyLogical::EQ, versioned->relation());
    ASSERT_TRUE(versioned->version());
    EXPECT_EQ("1.0", versioned->version()->asString());
    EXPECT_TRUE(packages.at("alpha")->provideList.empty());
}

TEST_F(SourceSysDebTest, FullReadAddsNothing) {
    // Called without a brief read before it, yet the five packages are there: the full read brings
    // the brief one with it and adds no package of its own.
    reader->getFull();
    EXPECT_EQ(5u, repo.packages.size());
    EXPECT_TRUE(reader->fullRead);
}

TEST_F(SourceSysDebTest, DestroyingTheReaderTakesItsPackagesOut) {
    reader->getBrief();
    reader.reset();
    EXPECT_TRUE(repo.packages.empty());
}

TEST_F(SourceSysDebTest, BrokenDatabaseFailsTheReadAndALaterReadRetries) {
    pkgtest::ScratchDir broken;
    broken.file("status", "Package broken\n");
    // The reader was built while the variable named the good copy. That this change alone makes it
    // fail shows that the directory is looked up at each read and not kept from construction.
    set_env("DPKG_ADMINDIR", broken.path);
    try {
        reader->getBrief();
        FAIL() << "a database that dpkg cannot parse was read as empty";
    } catch (const error& e) {
        // Two lines are expected: first the cause with file, line number and reason, then the
        // general message for a failed brief read. The count is asserted first because both are
        // indexed.
        ASSERT_EQ(2u, e.lines.size());
        EXPECT_EQ("Unable to read the dpkg database: " + broken.path + "/status near line 1: line is not a field",
                  e.lines[0]);
        EXPECT_EQ(Messages().getMessage("err_deb_info_brief"), e.lines[1]);
        EXPECT_EQ(4, e.e_class);
        EXPECT_EQ(2, e.e_rep);
        EXPECT_EQ(2, e.e_sys);
        EXPECT_EQ(2, e.e_supp);
    }
    // The flag has to stay false after a failure. Were it set, the second getBrief() below would
    // take the work as done and leave the repository empty.
    EXPECT_FALSE(reader->briefRead);
    EXPECT_TRUE(repo.packages.empty());

    set_env("DPKG_ADMINDIR", admin.path);
    reader->getBrief();
    EXPECT_EQ(5u, repo.packages.size());
}

TEST_F(SourceSysDebTest, SingleVersionIsTheInstalledVersionWithoutRevision) {
    // The answer loses the revision but keeps the epoch: beta's "1:2.3-4" becomes "1:2.3", and
    // gamma's "1.2-3-4" becomes "1.2-3". A package that is unpacked but not configured, an unknown
    // name and a name with a blank in it all give the empty string, not an error.
    struct Case {
        std::string name, answer;
    } cases[] = {
        {"beta", "1:2.3"}, {"gamma", "1.2-3"}, {"delta", "2.0"}, {"theta", "3.1"},
        {"epsilon", ""},   {"eta", ""},        {"missing", ""},  {"alpha beta", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.answer, reader->getPkgVersionFromSystemDirectly(c.name)) << c.name;
    EXPECT_TRUE(repo.packages.empty()) << "the single query reads nothing into the repository";
}

// dpkg-query exits 1 for a name it does not know: still an answer. A database it cannot read is no
// answer at all: read as every package absent, owed work would be written off as moot.
// A database without dpkg's own package (an empty status file) answers nothing either.
TEST_F(SourceSysDebTest, StatesOfNamesAnswerForUnknownNamesAndRaiseWhenDpkgCannotRead) {
    EXPECT_THROW(reader->getPkgStatesFromSystemDirectly({"beta", "missing"}), error)
        << "a database that does not hold dpkg itself";
    admin.file("status", "");
    EXPECT_THROW(reader->getPkgStatesFromSystemDirectly({"beta", "missing"}), error) << "an empty database";
    // Overwriting has to be allowed, as the empty status file written above is still in place.
    fs::copy_file(std::string(SETWRIGHT_TEST_FIXTURES) + "/sysread/dpkg/status", admin.path + "/status",
                  fs::copy_options::overwrite_existing);
    {
        // The text starts with a line end so that a blank line separates it from the last stanza
        // of the copy. The enclosing block closes the stream, which writes the text out before the
        // query runs.
        std::ofstream status(admin.path + "/status", std::ios::app);
        status << "\nPackage: dpkg\nStatus: install ok installed\nVersion: 1.21.22\nArchitecture: amd64\n";
    }
    auto states = reader->getPkgStatesFromSystemDirectly({"beta", "missing"});
    EXPECT_EQ(SystemPackageState::INSTALLED, states["beta"].status);
    EXPECT_EQ(SystemPackageState::ABSENT, states["missing"].status);
    // Asked with count(), since states["dpkg"] would itself insert the key.
    EXPECT_EQ(0u, states.count("dpkg")) << "only the names asked are answered";

    pkgtest::ScratchDir broken;
    broken.file("status", "Package broken\n");
    set_env("DPKG_ADMINDIR", broken.path);
    EXPECT_THROW(reader->getPkgStatesFromSystemDirectly({"beta", "missing"}), error);
}

TEST_F(SourceSysDebTest, SingleVersionNameIsNeverShellText) {
    const std::string marker = admin.path + "/planted";
    // Each of the first three would create the marker file if a shell read it: as plain text,
    // after closing a single quote, or as a command substitution. The last looks like an option
    // and has to be taken as a package name all the same.
    for (const std::string& name : {"x; touch " + marker, "x' ; touch '" + marker, "$(touch " + marker + ")",
                                    std::string("--admindir=/nonexistent")}) {
        EXPECT_EQ("", reader->getPkgVersionFromSystemDirectly(name)) << name;
    }
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
