/*
 * Exercises InstallYum from plain text parsing up to full resolve, download, install and repair
 * runs. Tests that reach the yum_install program run isolated with a shell script in its place:
 * environment variables choose its output and exit code, and the arguments it appends to a file in
 * /tmp are compared afterwards. The repair tests put scripts for rpm and yum-complete-transaction
 * in a scratch directory instead, reached through PATH and RepairPaths. Component tests follow a
 * fixed order: packages() and describe() fill the data, check() follows, then components are
 * marked, and resolve() works from those marks. Options and the error report are process-wide
 * state, so the fixture resets what the expectations depend on.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/IsolatedRun.h"
#include "common/OptionValues.h"
#include "common/ReportError.h"
#include "common/utils.h"
#include "components/ComponentsTestSupport.h"
#include "installer/InstallYum.h"
#include "installer/InstallerTestSupport.h"
#include "installer/LockHolder.h"
#include "installer/YumConfigurator.h"
#include "installer/auto_configurator.h"
#include "messages/CatalogText.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/StringPool.h"

namespace {

using comptest::pkg;
using comptest::pkg_element;

using insttest::read_file;

// Fixture for the tests that need a repository and a component tree. The package type letters
// carry the state here: 's' is a package installed on the system, 'b' one offered for
// installation, and a successful transaction turns the second into the first.
class InstallYumTest : public comptest::ComponentTree {
protected:
    // The options object and the report stream outlive a single test, so values left by an earlier
    // one must be overwritten. Three retries are what yields --tries=3 in the expected command
    // lines, and debug off keeps -v out of them.
    InstallYumTest() : yum("", nullptr, &repo) {
        OptionValues::instance().debug = false;
        OptionValues::instance().downloadRetryCount = 3;
        // Emptying the text does not reset the stream's error flags, hence the separate clear()
        // after it.
        ReportError::messages.str("");
        ReportError::messages.clear();
    }

    // An installed extension of the catalog, known to the repository.
    void installedExtension(const std::string& name) {
        // The type has to say installed before a remover is asked for: that is what separates
        // "ext-shop", whose removal is left out of yum's request, from "never-installed", which is
        // passed on.
        auto* extension = new ExtCatalogPackage(name, "1.0");
        extension->setType('s');
        repo.addPackage(extension, nullptr);
    }

    static std::string report() { return ReportError::messages.str(); }

    // Holds the address of the inherited repo, which is built before this member and destroyed
    // after it.
    YumConfigurator yum;
};

// Checks how a mixed package list is split into the names yum is asked for and the packages those
// names stand for. An installable package becomes name.arch, as in velmo-web.x86_64, while a
// remover becomes the bare name of the package it removes.
TEST_F(InstallYumTest, PackagesBecomeInstallAndRemoveNames) {
    packages(pkg("velmo-core", "18.0-1") + pkg("old-mta", "1-1") + pkg("gone", "1-1"), 's');
    packages(pkg("velmo-web", "18.0-1") + pkg("velmo-doc", "18.0-1"), 'b');
    installedExtension("ext-shop");
    InstallYum installer(&repo, tree.get(), &yum);

    // With an empty arch the name must come out without a suffix or a trailing dot, so "velmo-doc"
    // is expected and not "velmo-doc.".
    Package* noArch = repo.findByName(StringPool::intern("velmo-doc")).front();
    noArch->arch = "";
    Package requirer("dummy_requirer_web", "0.0");
    requirer.setType('d');
    ExtCatalogPackage extension("ext-blog", "2.0");
    // The positions matter for the last check: index 3 is the extension and index 5 the remover of
    // an installed extension, and these two are what the handled list lacks. Indexes 4 and 7 both
    // ask for old-mta to go.
    const cpkgs_t list = {repo.findByName(StringPool::intern("velmo-web")).front(),
                          noArch,
                          &requirer,
                          &extension,
                          repo.addRemoverFor("old-mta"),
                          repo.addRemoverFor("ext-shop"),
                          repo.addRemoverFor("never-installed"),
                          repo.addRemoverFor("old-mta")};
    const InstallYum::Request request = installer.collectPackageNames(list);
    // Names are gathered in sets, so they come out sorted and the second request for old-mta adds
    // nothing.
    EXPECT_EQ(request.installNames, (std::set<std::string>{"dummy_requirer_web", "velmo-doc", "velmo-web.x86_64"}));
    // the removal of an installed extension is the base's; one not installed is still asked of yum
    EXPECT_EQ(request.removeNames, (std::set<std::string>{"never-installed", "old-mta"}));
    // what stands behind the names, in list order: no extension and not the extension's remover
    const cpkgs_t handled = {list[0], list[1], list[2], list[4], list[6], list[7]};
    // Unlike the name sets, the handled list keeps repeats: both removers of old-mta stay in it,
    // at their places in the list order.
    EXPECT_EQ(request.handled, handled);
}

// Pins the command line's layout: mode, log file, optional -v, installs, removals, retries. Values
// are single-quoted because the line goes through a shell, where an unquoted "; rm -rf /" would
// start a second command.
TEST_F(InstallYumTest, CommandQuotesEveryValueAndKeepsItsOrder) {
    InstallYum installer(&repo, tree.get(), &yum);
    // Set after the installer was built and different from the fixture's 3, so the 5 in the result
    // shows that the option is read when the command is made.
    OptionValues::instance().downloadRetryCount = 5;
    // Inside single quotes a shell has no escape for a quote, so it is closed, a backslash-escaped
    // quote is added and it is opened again: it's becomes 'it'\''s'. The C++ literal doubles that
    // backslash.
    EXPECT_EQ(installer.makeYumInstallCommand("-s", {"a.x86_64", "it's"}, {"old; rm -rf /"}),
              "/opt/vmz/bin/yum_install -s -l '" + Log::getFileName() +
                  "' -i 'a.x86_64' -i 'it'\\''s' -r 'old; rm -rf /' --tries=5");
    // Debug adds -v between the log file and the first -i. The empty removal set leaves no -r
    // behind.
    OptionValues::instance().debug = true;
    EXPECT_EQ(installer.makeYumInstallCommand("-p", {"a"}, {}),
              "/opt/vmz/bin/yum_install -p -l '" + Log::getFileName() + "' -v -i 'a' --tries=5");
}

TEST_F(InstallYumTest, CommandNeedsTheYumConfigurator) {
    InstallYum without(&repo, tree.get(), nullptr);
    // Construction accepts the null configurator; the error comes when a command is asked for.
    EXPECT_NE(pkgtest::raised([&] { without.makeYumInstallCommand("-s", {}, {}); }).getText().find("NULL pointer"),
              std::string::npos);
    // A configurator of another kind is also noticed when the command is made, this time as an
    // "internal" error whose text names the source file that raised it.
    auto_configurator::DummyConfigurator other;
    InstallYum wrong(&repo, tree.get(), &other);
    const error e = pkgtest::raised([&] { wrong.makeYumInstallCommand("-s", {}, {}); });
    EXPECT_STREQ(e.getClassName(), "internal");
    EXPECT_NE(e.getText().find("InstallYum.cpp"), std::string::npos) << e.getText();
}

// A removal is a line that starts with a dash and a space and has a name after them. The last case
// holds the near misses: "-x" lacks the space, "- " lacks the name, "+ - y" starts with a plus,
// and "log - z" has its dash in mid-line. Repeated names collapse and come out sorted, as "b, a,
// b" gives a and b.
TEST_F(InstallYumTest, SolveOutputNamesTheRemovals) {
    const struct {
        const char* output;
        std::set<std::string> removals;
    } cases[] = {
        {"\n\n", {}},
        {"+ velmo-core\n+ velmo-web\n- old-mta\n", {"old-mta"}},
        {"- b\n- a\n- b\n", {"a", "b"}},
        {"Installing: x [1/2]\n-x\n- \n+ - y\nlog - z\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(InstallYum::solved_removals(c.output), c.removals) << c.output;
}

// The yum_install program at its real path replaced, inside a private mount namespace, by a
// script that records its arguments and answers with YUM_OUTPUT and YUM_EXIT.
void put_yum_install_stand_in() {
    // The empty tmpfs covers whatever /opt holds, so it must be mounted before the directories are
    // made; made earlier, they would be hidden beneath it.
    ASSERT_EQ(::mount("tmpfs", "/opt", "tmpfs", 0, "mode=0755"), 0);
    ASSERT_EQ(std::system("mkdir -p /opt/vmz/bin"), 0);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before it is run; Linux refuses to execute a file still open for writing. The
    // script's "$*" joins the arguments after the shell has removed their quotes, so recorded
    // calls show none. The '%b' format expands backslash escapes in YUM_OUTPUT, and an unset
    // YUM_EXIT means success.
    std::ofstream(YumConfigurator::PROGRAM_PATH) << "#!/bin/sh\n"
                                                    "echo \"$*\" >>/tmp/yum_install.calls\n"
                                                    "printf '%b' \"$YUM_OUTPUT\"\n"
                                                    "echo 'a yum warning' >&2\n"
                                                    "exit \"${YUM_EXIT:-0}\"\n";
    // A file created through a stream has no execute permission, so it is added here.
    ASSERT_EQ(::chmod(YumConfigurator::PROGRAM_PATH, 0700), 0);
}

// Follows a solve from the marked components to the final package list. The selection gives one
// install and one removal, which go to yum in a -s run; the removals in yum's answer that the
// selection lacks are then added as removers.
TEST_F(InstallYumTest, ResolveAddsTheRemovalsYumDecidesOn) {
    packages(pkg("old-mta", "1-1") + pkg("old-lib", "1-1"), 's');
    packages(pkg("velmo-core", "18.0-1"), 'b');
    describe("<component name='core' description='Core'>" + pkg_element("velmo-core", "18.0-1") +
             "</component><component name='mta' description='Mta'>" + pkg_element("old-mta", "1-1") + "</component>");
    // Comes after the packages and the description are in place and before the marks, which need
    // the components to be there.
    check();
    comp("core")->markForInstall();
    comp("mta")->markForRemove();
    RUN_ISOLATED(
        [&] {
            ::setenv("YUM_OUTPUT", "+ velmo-core\n+ a-dependency\n- old-mta\n- old-lib\n", 1);
            InstallYum installer(&repo, tree.get(), &yum);
            // Drops what check() and the marking logged, so that the log checks below speak of
            // resolve() alone.
            log.clear();
            const cpkgs_t& resolved = installer.resolve();
            // A single line shows that one solve was run. The names appear without quotes because
            // the shell took them off before the script saw them.
            EXPECT_EQ(read_file("/tmp/yum_install.calls"),
                      "-s -l " + Log::getFileName() + " -i velmo-core.x86_64 -r old-mta --tries=3\n");
            std::vector<std::string> names;
            // Yum answers with two installs and two removals, yet three entries result: the
            // selected velmo-core, the selection's remover of old-mta, and a new remover for
            // old-lib. "a-dependency" stays out because yum brings it in by itself.
            for (const Package* p : resolved) names.push_back(p->name);
            // the selection's remover is not listed twice; the dependency yum adds is not listed
            EXPECT_EQ(names,
                      (std::vector<std::string>{"velmo-core", "dummy_obsoleter_old-mta", "dummy_obsoleter_old-lib"}));
            EXPECT_TRUE(log.has("  add to remove list dummy_obsoleter_old-lib-0.0"));
            EXPECT_FALSE(log.has("  add to remove list dummy_obsoleter_old-mta-0.0"));
        },
        put_yum_install_stand_in);
}

// A failed solve must raise an error chosen by the exit status: 2 has a text of its own about
// repositories, while 1 gives the general failure text. The selection made before the run has to
// survive in the resolved list.
TEST_F(InstallYumTest, FailedSolveRaisesByExitStatusWithItsReport) {
    packages(pkg("velmo-core", "18.0-1"), 'b');
    describe("<component name='core' description='Core'>" + pkg_element("velmo-core", "18.0-1") + "</component>");
    check();
    comp("core")->markForInstall();
    const struct {
        const char* exit;
        const char* text;
        int sys, supp;
    } cases[] = {
        {"2", "There are no enabled Yum repositories. Installation is not possible.\n", 1, 2},
        {"1", "The Yum utility failed to install the required packages.\n", 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        RUN_ISOLATED(
            [&] {
                ::setenv("YUM_EXIT", c.exit, 1);
                ::setenv("YUM_OUTPUT", "- would-go\n", 1);
                InstallYum installer(&repo, tree.get(), &yum);
                const error e = pkgtest::raised([&] { installer.resolve(); });
                EXPECT_EQ(e.getText(), c.text);
                EXPECT_STREQ(e.getClassName(), "packages");
                EXPECT_EQ(e.e_sys, c.sys);
                EXPECT_EQ(e.e_supp, c.supp);
                // The report keeps the command line as it was given to the shell, quotes included,
                // unlike the recorded calls. Input is empty because nothing is fed to the program,
                // and the script's warning on stderr follows its standard output in the same
                // Output block.
                EXPECT_EQ(report(), std::string("Yum failed to resolve packages:\nError: ") + c.text +
                                        "Command line: /opt/vmz/bin/yum_install -s -l '" + Log::getFileName() +
                                        "' -i 'velmo-core.x86_64' --tries=3\nInput:\n\nOutput:\n- would-go\n"
                                        "a yum warning\n\n");
                // nothing yum said is taken in
                EXPECT_EQ(installer.getResolvedList().size(), 1u);
            },
            put_yum_install_stand_in);
    }
}

// Passes an upgrade, a removal and an extension in one call, and expects a single yum run followed
// by a repository that matches the new state without being read again by the test.
TEST_F(InstallYumTest, InstallRunsOneTransactionAndRecordsIt) {
    // rpm lists a package's own name among its provides, which is what a remover matches
    packages(pkg("old-mta", "1-1", "P:old-mta\n") + pkg("velmo-core", "17.0-1"), 's');
    packages(pkg("velmo-core", "18.0-1"), 'b');
    RUN_ISOLATED(
        [&] {
            ::setenv("YUM_OUTPUT", "Installing: velmo-core [1/2]\n", 1);
            InstallYum installer(&repo, tree.get(), &yum);
            Package* core = nullptr;
            // Two packages carry this name, the installed 17.0-1 and the offered 18.0-1, so taking
            // the first match could pick the wrong one. The type tells them apart.
            for (Package* p : repo.findByName(StringPool::intern("velmo-core")))
                if (p->getType() == 'b') core = p;
            ExtCatalogPackage extension("ext-blog", "2.0");
            // The extension travels in the same list but must not reach yum's arguments, and its
            // type is checked afterwards to show that the transaction did not mark it installed.
            installer.installPackages({core, repo.addRemoverFor("old-mta"), &extension}, true);
            EXPECT_EQ(read_file("/tmp/yum_install.calls"),
                      "-p -l " + Log::getFileName() + " -i velmo-core.x86_64 -r old-mta --tries=3\n");
            // the repository sees the new state: the new core installed, the old one and the mta gone
            EXPECT_EQ(core->getType(), 's');
            // Asserted, not merely expected, because the next line dereferences the result.
            ASSERT_NE(repo.findInstalled(StringPool::intern("velmo-core")), nullptr);
            EXPECT_EQ(repo.findInstalled(StringPool::intern("velmo-core"))->getVersion()->asString(), "18.0-1");
            EXPECT_EQ(repo.findInstalled(StringPool::intern("old-mta")), nullptr);
            EXPECT_EQ(extension.getType(), 'n');

            // extensions alone run nothing
            ::unlink("/tmp/yum_install.calls");
            // The record was deleted just before, so the file can exist again only if this call
            // ran the program.
            installer.installPackages({&extension}, false);
            EXPECT_NE(::access("/tmp/yum_install.calls", F_OK), 0);
        },
        put_yum_install_stand_in);
}

// An error from the transaction gets the line about running yum put above its cause. Exit code 255
// is reported as a command that could not be executed, other than 1, which means that yum ran and
// failed.
TEST_F(InstallYumTest, FailedTransactionIsReportedWithTheRunLineOnTop) {
    packages(pkg("velmo-core", "18.0-1"), 'b');
    const struct {
        const char* exit;
        const char* text;
    } cases[] = {
        {"1", "Failed to run the Yum utility.\nThe Yum utility failed to install the required packages.\n"},
        // the code of a program that could not be run at all
        {"255", "Failed to run the Yum utility.\nFailed to execute an external command.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        RUN_ISOLATED(
            [&] {
                ::setenv("YUM_EXIT", c.exit, 1);
                ::setenv("YUM_OUTPUT", "Installing: velmo-core [1/1]\n", 1);
                InstallYum installer(&repo, tree.get(), &yum);
                Package* core = repo.findByName(StringPool::intern("velmo-core")).front();
                const error e = pkgtest::raised([&] { installer.installPackages({core}, false); });
                const std::string text = e.getText();
                // Searching backwards from position 0 can match only at the start, so a result of
                // 0 means that the text begins with this line.
                EXPECT_EQ(text.rfind("Failed to run the Yum utility.\n", 0), 0u) << text;
                EXPECT_EQ(text, c.text);
                EXPECT_EQ(report().rfind("Yum failed to install packages:\nError: Failed to run the Yum utility.\n", 0),
                          0u)
                    << report();
                EXPECT_NE(report().find("\nCommand line: /opt/vmz/bin/yum_install -p -l "), std::string::npos);
                // Yum's own output must reach the report even though the error text leaves it out.
                EXPECT_NE(report().find("\nOutput:\nInstalling: velmo-core [1/1]\n\n"), std::string::npos);
                // a failed transaction leaves the repository as it was
                EXPECT_EQ(core->getType(), 'b');
            },
            put_yum_install_stand_in);
    }
}

// The packages are fetched before anything is installed, with the transaction's own names; a
// failure then, or yum giving up before its transaction began, changed nothing. A failed
// transaction did change packages.
TEST_F(InstallYumTest, DownloadComesFirstAndAFailureBeforeTheTransactionChangedNothing) {
    packages(pkg("old-mta", "1-1"), 's');
    packages(pkg("velmo-core", "18.0-1"), 'b');
    describe("<component name='core' description='Core'>" + pkg_element("velmo-core", "18.0-1") +
             "</component><component name='mta' description='Mta'>" + pkg_element("old-mta", "1-1") + "</component>");
    check();
    comp("core")->markForInstall();
    comp("mta")->markForRemove();
    // Exit 0 covers a download that succeeds. Exit 3 fails with nothing changed in both steps,
    // whereas exit 1 does so for the download but not for the transaction, where packages may
    // already have been replaced.
    const struct {
        const char* exit;
        bool downloadFails;
        bool transactionNothingChanged;
    } cases[] = {{"0", false, false}, {"3", true, true}, {"1", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        RUN_ISOLATED(
            [&] {
                ::setenv("YUM_OUTPUT", "+ velmo-core\n- old-mta\n", 1);
                InstallYum installer(&repo, tree.get(), &yum);
                // Must run while YUM_EXIT is still unset, so that the solve succeeds and leaves
                // names to download. Its recorded -s call is deleted next, which leaves the
                // download's call alone in the file.
                installer.resolve();
                ::unlink("/tmp/yum_install.calls");
                ::setenv("YUM_EXIT", c.exit, 1);
                if (c.downloadFails) {
                    const error e = pkgtest::raised([&] { installer.downloadPackages(); });
                    // The flag tells callers that the system is as it was. It holds for a download
                    // whatever the exit code, because fetching does not touch installed packages.
                    EXPECT_TRUE(e.hasFlag(error::FLAG_NOTHING_CHANGED));
                    // The reason in the text is what the script wrote to stderr, not its standard
                    // output.
                    EXPECT_EQ(e.getText().rfind("The packages could not be downloaded from yum: a yum warning.", 0), 0u)
                        << e.getText();
                    EXPECT_NE(e.getText().find("Nothing was installed"), std::string::npos) << e.getText();
                } else {
                    installer.downloadPackages();
                }
                // The added -d is what makes this run a download. It carries the removal too, so
                // yum works out the same transaction that will be run later.
                EXPECT_EQ(read_file("/tmp/yum_install.calls"),
                          "-p -d -l " + Log::getFileName() + " -i velmo-core.x86_64 -r old-mta --tries=3\n");
                // Leaves the lambda, since the success case has no failing transaction to look at.
                // The comparison goes through std::string because two character pointers would be
                // compared by address.
                if (c.exit == std::string("0")) return;
                Package* core = nullptr;
                for (Package* p : repo.findByName(StringPool::intern("velmo-core")))
                    if (p->getType() == 'b') core = p;
                const error e = pkgtest::raised([&] { installer.installPackages({core}, false); });
                EXPECT_EQ(c.transactionNothingChanged, e.hasFlag(error::FLAG_NOTHING_CHANGED)) << e.getText();
            },
            put_yum_install_stand_in);
    }
}

// ---- what an interrupted yum transaction left

using Names = std::vector<std::string>;

// A transaction counts as unfinished when its transaction-all record exists, identified by the
// stamp in the file name. A transaction-done file of the same stamp does not cancel it, as the one
// of the 15th shows, and a done file alone counts for nothing. A missing directory gives an empty
// list, and the stamps come out sorted, whatever order the files were made in.
TEST(InstallYumRepair, UnfinishedTransactionsAreTheRecordsYumDidNotEnd) {
    pkgtest::ScratchDir lib;
    EXPECT_TRUE(InstallYum::unfinished_transactions(lib.path).empty());
    EXPECT_TRUE(InstallYum::unfinished_transactions(lib.path + "/missing").empty());
    lib.file("transaction-all.2026-12-15.10:00.01", "");
    lib.file("transaction-done.2026-12-15.10:00.01", "");
    lib.file("transaction-all.2026-12-14.09:00.00", "");
    // set aside by yum-complete-transaction, an empty stamp, and yum's other files
    lib.file("transaction-all.2026-12-01.08:00.00.disabled", "");
    lib.file("transaction-all.", "");
    lib.file("transaction-done.2026-12-02.08:00.00", "");
    lib.file("uuid", "");
    EXPECT_EQ(InstallYum::unfinished_transactions(lib.path), (Names{"2026-12-14.09:00.00", "2026-12-15.10:00.01"}));
}

// Each line holds name.arch and, after it, what the package provides. The same name.arch seen
// twice is a duplicate, while velmo-core for two architectures is not. Results are sorted and
// listed once, even for an entry seen three times, and lines without a name are skipped.
TEST(InstallYumRepair, DuplicatesAreEntriesRpmHoldsTwiceThatShouldBeOne) {
    const struct {
        const char* lines;
        Names duplicates;
    } cases[] = {
        {"", {}},
        {"velmo-core.x86_64\nvelmo-core.i686\nbash.x86_64\n", {}},
        {"velmo-core.x86_64\nbash.x86_64\nvelmo-core.x86_64\n", {"velmo-core.x86_64"}},
        {"b.noarch\na.x86_64\nb.noarch\na.x86_64\na.x86_64\n", {"a.x86_64", "b.noarch"}},
        // several versions of these at once are rpm's and yum's design
        {"kernel.x86_64\nkernel.x86_64\nkernel-devel.x86_64\nkernel-devel.x86_64\n"
         "gpg-pubkey.(none)\ngpg-pubkey.(none)\n",
         {}},
        {"\n \n.x86_64\n.x86_64\n", {}},
        // kernel modules, and what yum installs only beside the older version: by name from the
        // list, or by what the package provides
        {"kmod-nvidia.x86_64\nkmod-nvidia.x86_64\n", {}},
        {"vbox-guest.x86_64 vbox-guest installonlypkg(kernel-module)\n"
         "vbox-guest.x86_64 vbox-guest installonlypkg(kernel-module)\n",
         {}},
        {"mytool.x86_64 mytool\nmytool.x86_64 mytool\n", {}},
        {"kept.noarch kept-capability\nkept.noarch kept-capability\n", {}},
        // provides that are no install-only mark leave a duplicate a duplicate
        {"bash.x86_64 bash /bin/sh\nbash.x86_64 bash /bin/sh\n", {"bash.x86_64"}},
        {"kmod.x86_64 kmod\nkmod.x86_64 kmod\n", {"kmod.x86_64"}},
    };
    std::set<std::string> installOnly = InstallYum::default_install_only();
    // One entry to be matched by package name and one that appears only among a package's
    // provides, so both ways to be exempt are covered. The kmod- prefix exempts kernel modules
    // without an entry here, but the plain "kmod" package still counts as a duplicate.
    installOnly.insert({"mytool", "kept-capability"});
    for (const auto& c : cases) EXPECT_EQ(InstallYum::duplicate_entries(c.lines, installOnly), c.duplicates) << c.lines;
}

// Settings extend the defaults and do not replace them. The key is read from [main] alone, with
// '=' or ':' after it and with commas or blanks between names. Indented lines continue the value
// until the next key: "d e" and "f" belong to installonlypkgs, while "g" comes after keepcache and
// belongs to that.
TEST(InstallYumRepair, InstallOnlyPackagesAreYumsDefaultsAndWhatItsSettingsAdd) {
    const struct {
        const char* conf;
        Names added;  // besides yum's defaults
    } cases[] = {
        {"", {}},
        {"[main]\ninstallonlypkgs=kernel mytool\n", {"mytool"}},
        {"[main]\ngpgcheck=1\ninstallonlypkgs = a, b,c\n  d e\n\tf\nkeepcache=0\n  g\n",
         {"a", "b", "c", "d", "e", "f"}},
        {"[main]\ninstallonlypkgs: a\n# installonlypkgs=commented\n", {"a"}},
        // another section's key is a repository's, not yum's
        {"[main]\ncachedir=/var/cache\n[velmo]\ninstallonlypkgs=other\n", {}},
        {"installonlypkgs=before-any-section\n", {}},
    };
    for (const auto& c : cases) {
        std::set<std::string> expected = InstallYum::default_install_only();
        expected.insert(c.added.begin(), c.added.end());
        EXPECT_EQ(InstallYum::install_only_names(c.conf), expected) << c.conf;
    }
    // The expected sets above are built from the function's own defaults, so they would still
    // match if those were empty. These two checks pin real entries.
    EXPECT_TRUE(InstallYum::default_install_only().count("kernel"));
    EXPECT_TRUE(InstallYum::default_install_only().count("installonlypkg(kernel-module)"));
}

// rpm and yum-complete-transaction stand-ins: rpm lists what the test left in rpm.out; the tool
// records its calls and, when the test left complete.ends, ends the transactions and the duplicates.
class InstallYumRepairTest : public InstallYumTest {
protected:
    // The old PATH is saved in the initializer list, before the body changes it. The rpm script
    // answers with an empty list and success when rpm.out is missing.
    InstallYumRepairTest() : oldPath(get_env("PATH")) {
        tool("rpm", "#!/bin/sh\ncat \"$(dirname \"$0\")/rpm.out\" 2>/dev/null\nexit 0\n");
        // The complete.ends marker lets a test choose between a tool that succeeds and one that
        // exits with 0 but leaves everything as it was. Deleting rpm.out along with the records
        // makes the duplicates disappear from the next rpm listing.
        tool("yum-complete-transaction",
             "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$*\" >>\"$d/complete.calls\"\n"
             "if [ -e \"$d/complete.ends\" ]; then rm -f \"$d\"/lib/transaction-* \"$d/rpm.out\"; fi\nexit 0\n");
        std::filesystem::create_directory(dir.path + "/lib");
        paths.libDir = dir.path + "/lib";
        paths.pidFile = dir.path + "/yum.pid";
        paths.completeTool = dir.path + "/yum-complete-transaction";
        paths.yumConf = dir.file("yum.conf", "[main]\ninstallonlypkgs=kernel mytool\n");
        // The scratch directory goes in front so that its rpm is found before the system's. The
        // rest of PATH must stay, because the scripts themselves use cat, dirname and rm.
        set_env("PATH", dir.path + ":" + oldPath);
    }
    // Runs before the scratch directory member is destroyed, so PATH does not keep pointing at it
    // for later tests.
    ~InstallYumRepairTest() override { set_env("PATH", oldPath); }

    void tool(const std::string& name, const std::string& script) { ::chmod(dir.file(name, script).c_str(), 0755); }
    // Leaves both record files, with the done one empty. The transaction-all file is the one that
    // makes the transaction count as unfinished.
    void interruptedTransaction() {
        dir.file("lib/transaction-all.2026-12-15.10:00.01", "install velmo-core\n");
        dir.file("lib/transaction-done.2026-12-15.10:00.01", "");
    }

    pkgtest::ScratchDir dir;
    InstallYum::RepairPaths paths;

private:
    std::string oldPath;
};

TEST_F(InstallYumRepairTest, TheRepairStepCompletesAnInterruptedTransactionOrNamesTheCommand) {
    // Produces a pid whose process is gone. Waiting for the child matters: until it is reaped it
    // remains a zombie, and its pid would still look alive.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // The tool is run when there is a transaction record and the tool is installed; duplicates
    // without a record lead to package-cleanup instead. In "beyond the tool" the run ends with 0
    // yet the record is still there, so the state has to be looked at again afterwards and the
    // admin is given the command.
    const struct {
        const char* name;
        bool transaction;     // yum's record of an unfinished transaction
        const char* rpm;      // rpm's entries
        bool tool;            // yum-utils is installed
        bool ends;            // the tool ends what was left
        pid_t yumAtWork;      // the pid in yum's pid file; 0: none
        bool completed;       // the tool was run
        const char* failure;  // the command the error names, to be pasted as it is; empty: none
    } cases[] = {
        {"clean", false, "velmo-core.x86_64\n", true, true, 0, false, ""},
        {"completed", true, "", true, true, 0, true, ""},
        {"completed with its duplicates", true, "a.x86_64\na.x86_64\n", true, true, 0, true, ""},
        {"a pid file that outlived its yum", true, "", true, true, ended, true, ""},
        {"no yum-utils", true, "", false, false, 0, false, "yum install -y yum-utils && yum-complete-transaction -y"},
        {"beyond the tool", true, "", true, false, 0, true, "yum-complete-transaction -y"},
        {"duplicates without a record", false, "a.x86_64\na.x86_64\n", true, true, 0, false,
         "package-cleanup -y --cleandupes"},
        {"kernel modules kept in two versions", false, "kmod-drbd.x86_64\nkmod-drbd.x86_64\n", true, true, 0, false,
         ""},
        {"a package yum's settings keep in two versions", false, "mytool.x86_64\nmytool.x86_64\n", true, true, 0, false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scratch directory, and the tool appends to its call file, so
        // leftovers of the previous case would distort this one.
        for (const char* left : {"complete.calls", "complete.ends", "rpm.out", "yum.pid"})
            ::unlink((dir.path + "/" + left).c_str());
        if (c.transaction) interruptedTransaction();
        dir.file("rpm.out", c.rpm);
        if (c.ends) dir.file("complete.ends", "");
        if (c.yumAtWork != 0) dir.file("yum.pid", std::to_string(c.yumAtWork) + "\n");
        // Changed on a copy, so that the case without yum-utils does not hide the tool from the
        // cases after it.
        InstallYum::RepairPaths these = paths;
        if (!c.tool) these.completeTool = dir.path + "/missing";
        InstallYum installer(&repo, tree.get(), &yum);
        installer.setRepairPaths(these);
        log.clear();
        std::string failure;
        try {
            installer.repairPackageSystem();
        } catch (const error& e) {
            failure = e.getText();
            EXPECT_NE(e.e_supp, 3) << "no call for support where the admin can act";
        }
        // When the tool was not run the file does not exist, and reading it is expected to give an
        // empty string.
        EXPECT_EQ(read_file(dir.path + "/complete.calls"), c.completed ? "-y\n" : "");
        EXPECT_EQ(log.has(catalog_text("pkg_system_repairing", "yum-complete-transaction -y")), c.completed);
        if (*c.failure == '\0') {
            EXPECT_EQ(failure, "");
        } else {
            // Keeps size() - 2 on the next lines from wrapping around for an empty or
            // one-character text.
            ASSERT_GT(failure.size(), 1u);
            // Cuts out the last line. Starting at size() - 2 steps over the final newline: for
            // "x\ncmd\n", of size 6, the search starts at 4 and finds the newline at 1, which
            // leaves "cmd\n". If the text is a single line, npos + 1 is 0 and the whole text is
            // taken.
            EXPECT_EQ(failure.substr(failure.rfind('\n', failure.size() - 2) + 1), std::string(c.failure) + "\n")
                << failure;
        }
        // Records that the tool did not end would otherwise make the next case look interrupted
        // too.
        for (const auto& entry : std::filesystem::directory_iterator(paths.libDir))
            std::filesystem::remove(entry.path());
    }
}

// A live process named in yum's pid file must stop the repair before anything is touched, although
// a record, duplicates and a working tool are all present.
TEST_F(InstallYumRepairTest, AnotherYumAtWorkIsLeftAlone) {
    interruptedTransaction();
    dir.file("rpm.out", "a.x86_64\na.x86_64\n");
    // Lets the tool succeed if it were called, so the record still found at the end is further
    // proof that it was not.
    dir.file("complete.ends", "");
    // A waiting shell started under the name "yum", which is the name the busy message shows. It
    // has to stay in scope until the checks are done, since a pid without a process would count as
    // an outlived pid file.
    const insttest::WaitingShell other(insttest::WaitingShell::linked_as(dir.path, "yum"));
    dir.file("yum.pid", std::to_string(other.pid) + "\n");
    InstallYum installer(&repo, tree.get(), &yum);
    installer.setRepairPaths(paths);
    const error e = pkgtest::raised([&] { installer.repairPackageSystem(); });
    EXPECT_EQ(e.getText(), catalog_text("pkg_system_busy", other.pid, "yum") + "\n");
    EXPECT_EQ(read_file(dir.path + "/complete.calls"), "");
    EXPECT_FALSE(InstallYum::unfinished_transactions(paths.libDir).empty());
}

// Listings and dry runs resolve: what an interrupted transaction left is told of, and left.
TEST_F(InstallYumTest, ResolvingTellsOfAnInterruptedTransactionAndChangesNothing) {
    // The selection needs a package to install so that resolve() has something to solve while the
    // interrupted transaction is pending.
    packages(pkg("velmo-core", "18.0-1"), 'b');
    describe("<component name='core' description='Core'>" + pkg_element("velmo-core", "18.0-1") + "</component>");
    check();
    comp("core")->markForInstall();
    RUN_ISOLATED(
        [&] {
            // In the run's own /tmp.
            pkgtest::ScratchDir lib;
            lib.file("transaction-all.2026-12-15.10:00.01", "install velmo-core\n");
            InstallYum::RepairPaths paths;
            paths.libDir = lib.path;
            // No such file is created, so no yum appears to be at work and the record counts as an
            // interruption.
            paths.pidFile = lib.path + "/yum.pid";
            // Writes its calls next to itself, so an empty result further down means that
            // resolving did not start it.
            paths.completeTool = lib.file("yum-complete-transaction", "#!/bin/sh\necho \"$*\" >>\"$0.calls\"\n");
            ::chmod(paths.completeTool.c_str(), 0755);
            ::setenv("YUM_OUTPUT", "+ velmo-core\n", 1);
            InstallYum installer(&repo, tree.get(), &yum);
            installer.setRepairPaths(paths);
            log.clear();
            EXPECT_EQ(installer.resolve().size(), 1u);
            EXPECT_TRUE(log.has(catalog_text("pkg_system_repair_pending", "yum-complete-transaction -y")));
            EXPECT_EQ(read_file("/tmp/yum_install.calls").rfind("-s ", 0), 0u) << "yum solves all the same";
            // Together with the record checked next, this separates telling from repairing: the
            // message names the command, but resolve() does not run it.
            EXPECT_EQ(read_file(paths.completeTool + ".calls"), "");
            EXPECT_EQ(InstallYum::unfinished_transactions(lib.path), (Names{"2026-12-15.10:00.01"}));
        },
        put_yum_install_stand_in);
}

// A yum at work has its transaction open: that is no interrupted transaction to tell of. A dry run
// says the package system is busy instead.
TEST_F(InstallYumTest, ResolvingBesideAYumAtWorkTellsNoInterruption) {
    packages(pkg("velmo-core", "18.0-1"), 'b');
    describe("<component name='core' description='Core'>" + pkg_element("velmo-core", "18.0-1") + "</component>");
    check();
    comp("core")->markForInstall();
    RUN_ISOLATED(
        [&] {
            pkgtest::ScratchDir lib;
            lib.file("transaction-all.2026-12-15.10:00.01", "install velmo-core\n");
            // Started before its pid is written to the pid file below, and kept alive through both
            // passes of the loop.
            const insttest::WaitingShell other(insttest::WaitingShell::linked_as(lib.path, "yum"));
            InstallYum::RepairPaths paths;
            paths.libDir = lib.path;
            paths.pidFile = lib.file("yum.pid", std::to_string(other.pid) + "\n");
            ::setenv("YUM_OUTPUT", "+ velmo-core\n", 1);
            // The same state is resolved once for a real change and once for a dry run. Neither
            // may report an interruption, and the busy message is expected for the dry run alone.
            for (const bool dryRun : {false, true}) {
                OptionValues::instance().workMode = OptionValues::WM_COMMAND_LINE;
                OptionValues::instance().command = dryRun ? OptionValues::CMD_PACKAGES : OptionValues::CMD_CHANGE;
                InstallYum installer(&repo, tree.get(), &yum);
                installer.setRepairPaths(paths);
                // Clears the first pass's messages, so that each pass is judged by its own log.
                log.clear();
                EXPECT_EQ(installer.resolve().size(), 1u);
                EXPECT_FALSE(log.has(catalog_text("pkg_system_repair_pending", "yum-complete-transaction -y")));
                EXPECT_EQ(log.has(catalog_text("pkg_system_busy_now", other.pid, "yum")), dryRun);
            }
        },
        put_yum_install_stand_in);
}

}  // namespace
