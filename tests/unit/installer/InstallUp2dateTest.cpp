/*
 * Checks how InstallUp2date splits a package list into command runs and what it records
 * afterwards. Shell scripts put first on the PATH replace up2date-nox and rpm; they log each call
 * and return chosen exit codes, so no real package is touched. Tests that start commands run their
 * bodies through RUN_ISOLATED with put_tool_stand_ins as its setup, then compare /tmp/calls, the
 * ReportError text and the package types in the repo. The expected order is removals by rpm, then
 * ordinary packages, then channel packages, stopping at the first failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LedgerTestKey.h"
#include "common/IsolatedRun.h"
#include "common/OptionValues.h"
#include "common/ReportError.h"
#include "components/ComponentsTestSupport.h"
#include "installer/InstallUp2date.h"
#include "installer/InstallerTestSupport.h"
#include "packages/StringPool.h"

namespace {

using comptest::pkg;
using comptest::pkg_element;

using insttest::read_file;

// up2date-nox and rpm found first on the PATH: each records its command line in /tmp/calls and
// exits with the next code of TOOL_EXITS (0 once they run out).
void put_tool_stand_ins() {
    ASSERT_EQ(std::system("mkdir -p /tmp/bin"), 0);
    for (const char* tool : {"/tmp/bin/up2date-nox", "/tmp/bin/rpm"}) {
        std::ofstream(tool) << "#!/bin/sh\n"
                               "echo \"${0##*/} $*\" >>/tmp/calls\n"
                               "echo \"output of ${0##*/}\"\n"
                               "n=$(wc -l </tmp/calls)\n"
                               "code=$(echo \"$TOOL_EXITS\" | cut -d' ' -f$n)\n"
                               "exit \"${code:-0}\"\n";
        ASSERT_EQ(::chmod(tool, 0755), 0);
    }
    ::setenv("PATH", ("/tmp/bin:" + std::string(::getenv("PATH"))).c_str(), 1);
}

// Holds a repo where velmo-core exists twice, installed as 17.0-1 with type 's' and offered as
// 18.0-1 with type 'b', next to an installed old-mta that can be removed.
class InstallUp2dateTest : public comptest::ComponentTree {
protected:
    InstallUp2dateTest() {
        OptionValues::instance().debug = false;
        ReportError::messages.str("");
        // Resets the stream's state flags; str("") above empties only the text.
        ReportError::messages.clear();
        packages(pkg("old-mta", "1-1", "P:old-mta\n") + pkg("velmo-core", "17.0-1"), 's');
        packages(pkg("velmo-core", "18.0-1") + pkg("vmz-updates-18", "1-1") + pkg("vmz-hotfix-2", "1-1") +
                     pkg("my-vmz-updates", "1-1"),
                 'b');
    }

    // Filters on type 'b' because a lookup of velmo-core by name also finds the installed package.
    // After a successful install the type is 's', so a package must be fetched before the
    // installer changes it.
    Package* offered(const char* name) {
        for (Package* p : repo.findByName(StringPool::intern(name)))
            if (p->getType() == 'b') return p;
        // ADD_FAILURE is used because the ASSERT macros return without a value and cannot be used
        // in a function returning a pointer.
        ADD_FAILURE() << "no package " << name;
        return nullptr;
    }

    static std::string report() { return ReportError::messages.str(); }
};

TEST_F(InstallUp2dateTest, ChannelPackagesAreNamedApartAndRemoversNotAtAll) {
    // my-vmz-updates contains the text of a channel package name but does not begin with it, so it
    // belongs with the others. Both groups keep the order of this list, and each name is followed
    // by a space, including the last.
    const cpkgs_t list = {offered("vmz-updates-18"), offered("velmo-core"), repo.addRemoverFor("old-mta"),
                          offered("my-vmz-updates"), offered("vmz-hotfix-2")};
    EXPECT_EQ(InstallUp2date::packageNames(list, InstallUp2date::OTHER_PACKAGES), "'velmo-core' 'my-vmz-updates' ");
    EXPECT_EQ(InstallUp2date::packageNames(list, InstallUp2date::CHANNEL_PACKAGES), "'vmz-updates-18' 'vmz-hotfix-2' ");
    EXPECT_EQ(InstallUp2date::packageNames({}, InstallUp2date::OTHER_PACKAGES), "");
    // Asking for the removal of old-mta twice still yields its name once.
    InstallUp2date installer(&repo, tree.get(), nullptr);
    // a remover of a package that is not installed has nothing to do
    EXPECT_EQ(installer.removalNames({repo.addRemoverFor("old-mta"), repo.addRemoverFor("never-installed"),
                                      repo.addRemoverFor("old-mta")}),
              std::vector<std::string>{"old-mta"});
}

TEST_F(InstallUp2dateTest, RunsByKindOfPackageAndRecordsWhatWasInstalled) {
    const struct {
        const char* name;
        std::vector<const char*> packages;
        bool remove;
        // The commands expected in /tmp/calls, one per line and in order of execution.
        const char* calls;
    } cases[] = {
        {"nothing", {}, false, ""},
        {"channel packages only",
         {"vmz-updates-18", "vmz-hotfix-2"},
         false,
         "up2date-nox --nosig vmz-updates-18 vmz-hotfix-2\n"},
        {"other packages only",
         {"velmo-core", "my-vmz-updates"},
         false,
         "up2date-nox --nosig velmo-core my-vmz-updates\n"},
        {"channel packages after the others",
         {"vmz-updates-18", "velmo-core"},
         false,
         "up2date-nox --nosig velmo-core\nup2date-nox --nosig vmz-updates-18\n"},
        {"removal first, by rpm",
         {"velmo-core"},
         true,
         "rpm -e --allmatches old-mta\nup2date-nox --nosig velmo-core\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture and one path for the call log, yet each expects only its own
        // calls and packages still of type 'b'. They depend on the isolation to keep the effects
        // of one case from the next.
        RUN_ISOLATED(
            [&] {
                InstallUp2date installer(&repo, tree.get(), nullptr);
                cpkgs_t list;
                for (const char* name : c.packages) list.push_back(offered(name));
                // The remover goes in last while rpm is expected to run first, so the order of
                // runs follows the kind of package and not its position in the list.
                if (c.remove) list.push_back(repo.addRemoverFor("old-mta"));
                installer.installPackages(list, true);
                // With an empty list no tool starts and nothing writes the file, so this relies on
                // read_file giving an empty string then.
                EXPECT_EQ(read_file("/tmp/calls"), c.calls);
                // Removers stay dummies: a later job hands them on again.
                for (const Package* p : list) EXPECT_EQ(p->getType(), p->getObsolete(0) ? 'd' : 's') << *p;
                if (c.remove) {
                    // The rpm script removes nothing, so old-mta can vanish from the installed
                    // packages only because installPackages updates the repo itself.
                    EXPECT_EQ(repo.findInstalled(StringPool::intern("old-mta")), nullptr);
                }
                EXPECT_EQ(report(), "");
            },
            put_tool_stand_ins);
    }
}

TEST_F(InstallUp2dateTest, FailingRunStopsWithItsReport) {
    const struct {
        const char* name;
        const char* exits;
        bool remove;
        const char* calls;
        // Text of the thrown error, which the report repeats after "Error: ".
        const char* text;
        // End of the report, describing the failing run alone: when the second run returns 3, the
        // successful velmo-core run before it is not mentioned. Exit code 255 is the special case,
        // treated as a command that could not be executed and reported with return code 0.
        const char* reportTail;
    } cases[] = {
        {"first run fails", "1", false, "up2date-nox --nosig velmo-core\n",
         "The up2date utility failed to install the required packages.\n",
         "Command line: up2date-nox --nosig 'velmo-core' \nReturn code: 1\nOutput:\noutput of up2date-nox\n\n"},
        {"second run fails", "0 3", false, "up2date-nox --nosig velmo-core\nup2date-nox --nosig vmz-updates-18\n",
         "The up2date utility failed to install the required packages.\n",
         "Command line: up2date-nox --nosig 'vmz-updates-18' \nReturn code: 3\nOutput:\noutput of up2date-nox\n\n"},
        {"up2date cannot run", "255", false, "up2date-nox --nosig velmo-core\n",
         "Failed to run the up2date utility.\nFailed to execute an external command.\n",
         "Command line: up2date-nox --nosig 'velmo-core' \nReturn code: 0\nOutput:\noutput of up2date-nox\n\n"},
        {"removal fails", "1", true, "rpm -e --allmatches old-mta\n", "The RPM transaction failed.\n",
         "Command line: rpm -e --allmatches 'old-mta' \nReturn code: 1\nOutput:\noutput of rpm\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RUN_ISOLATED(
            [&] {
                ::setenv("TOOL_EXITS", c.exits, 1);
                InstallUp2date installer(&repo, tree.get(), nullptr);
                // The channel package stands first but would be installed last, so in every case
                // the failure comes before it is recorded as installed.
                cpkgs_t list = {offered("vmz-updates-18"), offered("velmo-core")};
                if (c.remove) list.push_back(repo.addRemoverFor("old-mta"));
                const error e = pkgtest::raised([&] { installer.installPackages(list, false); });
                EXPECT_EQ(e.getText(), c.text);
                EXPECT_EQ(read_file("/tmp/calls"), c.calls);
                EXPECT_EQ(report(),
                          std::string("Up2data failed to install packages:\nError: ") + c.text + c.reportTail);
                // the channel packages never went in
                EXPECT_EQ(offered("vmz-updates-18")->getType(), 'b');
                // old-mta stays recorded as installed in all cases: three never ask for its
                // removal, and in the fourth rpm fails.
                ASSERT_NE(repo.findInstalled(StringPool::intern("old-mta")), nullptr);
            },
            put_tool_stand_ins);
    }
}

TEST_F(InstallUp2dateTest, InstallSequenceResolvesOnceAndLeavesTheDownloadToUp2date) {
    // The component must be described, checked and marked before resolve, which takes its packages
    // from the marked selection.
    describe("<component name='core' description='Core'>" + pkg_element("velmo-core", "18.0-1") + "</component>");
    check();
    comp("core")->markForInstall();
    RUN_ISOLATED(
        [&] {
            InstallUp2date installer(&repo, tree.get(), nullptr);
            // The one package is velmo-core, as the later up2date call shows.
            ASSERT_EQ(installer.resolve().size(), 1u);
            const error e = pkgtest::raised([&] { installer.resolve(); });
            EXPECT_STREQ(e.getClassName(), "internal");
            EXPECT_NE(e.getText().find("InstallUp2date.cpp"), std::string::npos) << e.getText();
            // Drops the lines logged while resolving, so the check on the log below concerns
            // installWhole alone.
            log.clear();
            // Works from the first resolve; the rejected second call has not disturbed its result.
            installer.installWhole(false, test_pen());
            EXPECT_EQ(read_file("/tmp/calls"), "up2date-nox --nosig velmo-core\n");
            EXPECT_FALSE(log.has("Install command successfully completed"));
        },
        put_tool_stand_ins);
}

}  // namespace
