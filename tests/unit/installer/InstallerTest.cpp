/*
 * Checks the installer back end's refusals, its repository bookkeeping and its full install run
 * against small made-up package sets, with the rpm commands recorded. Table tests load cache text
 * into a Scenario, put packages on the installer's lists and compare error texts, package types or
 * message keys. The sequence tests share a fixture in which the rpm commands and the shell actions
 * append to one journal file, so a single string comparison shows which steps ran and in what
 * order. Package types, the journal, the open-work record and the interruption state outlive a
 * single run, so the tests put them back between cases.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <tinyxml.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "InstallerTestSupport.h"
#include "LedgerTestKey.h"
#include "common/Bootstrapper.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/ProductsProgress.h"
#include "common/RunState.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/OpenWorkFinisher.h"
#include "installer/OwedActions.h"
#include "installer/OwedWorkWords.h"
#include "installer/YumConfigurator.h"
#include "installer/auto_configurator.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/PkgManagerScenario.h"
#include "packages/StringPool.h"

namespace {

using resolvertest::record;
using resolvertest::Scenario;
using Strings = std::vector<std::string>;

// The version is part of the file name, so two versions of one package give different commands:
// version 2 of lib is offered as "lib-2.rpm" and printed as lib-2.x86_64. Further tag lines must
// each end in a newline, because they are appended as they are.
std::string offered(const std::string& name, const std::string& version, const std::string& lines = "") {
    return record(name, version, "F:" + name + "-" + version + ".rpm\n" + lines);
}

// --- package-set check -------------------------------------------------------------------------

enum class Conf { None, Dummy, Apt, Yum };

struct SetCase {
    const char* title;
    // Expressions searched for within package names: "tool" finds held-tool, while "^held-" is
    // tied to the start of the name.
    Strings hold;
    // None passes a null configurator and Dummy a real one that does nothing; both must lead to
    // the same refusal of a downgrade.
    Conf conf;
    const char* package;   // printed form of an offered package, or "remover:NAME"
    std::string expected;  // the error's text; empty when the set passes
};

TEST(InstallerPackageSet, HeldPackagesAndDowngradesAreRefused) {
    // Installed are lib 2 and held-tool 1. The offers cover each way to touch them: lib 1 is a
    // downgrade, held-tool 2 a replacement, held-tool 1 the same version again, and fresh takes
    // held-tool away by obsoleting it.
    const std::string cache = "#@ s\n" + record("lib", "2") + record("held-tool", "1") + "#@ b\n" +
                              offered("lib", "1") + offered("held-tool", "2") + offered("held-tool", "1") +
                              offered("fresh", "1", "O:held-tool\n");
    // The expected texts name different things: a refused replacement names the installed package
    // in its printed form, held-tool-1.x86_64, while a refused removal or downgrade names the bare
    // package name.
    const std::vector<SetCase> cases = {
        {"an empty hold list refuses nothing", {}, Conf::None, "held-tool-2.x86_64", ""},
        {"a plain word holds every name containing it",
         {"tool"},
         Conf::None,
         "held-tool-2.x86_64",
         catalog_text("err_hold_replace", "held-tool-1.x86_64")},
        {"a reinstall of the held version is no replacement", {"held"}, Conf::None, "held-tool-1.x86_64", ""},
        {"a held name is not removed",
         {"^held-"},
         Conf::None,
         "remover:held-tool",
         catalog_text("err_rmhold", "held-tool")},
        {"an obsoleted held name is not removed",
         {"^held-"},
         Conf::None,
         "fresh-1.x86_64",
         catalog_text("err_rmhold", "held-tool")},
        {"unheld names pass", {"^other$"}, Conf::None, "held-tool-2.x86_64", ""},
        {"a downgrade without configurator", {}, Conf::None, "lib-1.x86_64", catalog_text("err_downgrade", "lib")},
        {"a downgrade with the do-nothing configurator",
         {},
         Conf::Dummy,
         "lib-1.x86_64",
         catalog_text("err_downgrade", "lib")},
        {"APT decides downgrades itself", {}, Conf::Apt, "lib-1.x86_64", ""},
        {"yum decides downgrades itself", {}, Conf::Yum, "lib-1.x86_64", ""},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case gets its own scenario, so a remover added for one case cannot show up in the
        // next.
        Scenario scenario;
        scenario.load(cache);
        // Declared before the installer, which gets only the raw pointer, so the configurator is
        // destroyed after it.
        std::unique_ptr<SystemSpecificConfigurator> conf;
        if (c.conf == Conf::Dummy) conf = std::make_unique<auto_configurator::DummyConfigurator>();
        if (c.conf == Conf::Apt)
            conf = std::make_unique<DebianAPTConfigurator>("", nullptr, nullptr, &scenario.repository);
        if (c.conf == Conf::Yum) conf = std::make_unique<YumConfigurator>("", nullptr, &scenario.repository);
        insttest::RecordingInstaller installer(&scenario.repository, nullptr, conf.get());
        const std::string package = c.package;
        // The search with rfind at position 0 is a test for the prefix, and 8 is the length of
        // "remover:", so "remover:held-tool" becomes a remover for held-tool.
        installer.resolved().push_back(package.rfind("remover:", 0) == 0
                                           ? scenario.repository.addRemoverFor(package.substr(8))
                                           : scenario.pkg(package));
        // Stays empty when nothing is thrown, so one comparison after the try block covers both
        // the sets that pass and those that are refused.
        std::string text;
        try {
            installer.checkPackageSet(c.hold);
        } catch (const error& e) {
            text = e.getText();
            EXPECT_EQ(5, e.e_class);
        }
        // The error's text ends with a newline that the table leaves out; it is added only where a
        // refusal is expected, since a passing set must compare equal to the empty string.
        EXPECT_EQ(c.expected.empty() ? "" : c.expected + "\n", text);
    }
}

// An unclosed parenthesis is no valid regular expression. It has to surface as the installer's own
// error type: an exception of any other type, such as one from a regex library, would fail this
// check.
TEST(InstallerPackageSet, ABadHoldExpressionIsAnError) {
    Scenario scenario;
    scenario.load("#@ b\n" + offered("a", "1"));
    insttest::RecordingInstaller installer(&scenario.repository, nullptr, nullptr);
    installer.resolved().push_back(scenario.pkg("a-1.x86_64"));
    EXPECT_THROW(installer.checkPackageSet({"("}), error);
}

// --- repository bookkeeping --------------------------------------------------------------------

TEST(InstallerRepository, AnInstalledGroupReplacesWhatItObsoletesAndOlderVersions) {
    Scenario scenario;
    // Each installed package meets a different rule: old is obsoleted by new, lib 1 gives way to
    // lib 2, tool 3 is newer than the tool 2 of the group, and other has nothing to do with the
    // group.
    scenario.load("#@ s\n" + record("old", "1", "P:old\n") + record("lib", "1") + record("tool", "3") +
                  record("other", "1") + "#@ b\n" + offered("new", "1", "O:old\n") + offered("lib", "2") +
                  offered("tool", "2"));
    insttest::RecordingInstaller installer(&scenario.repository, nullptr, nullptr);
    // Both pointers are taken before the update, because the packages leave repository.packages
    // during it. They remain readable afterwards, as the repository keeps them in its removed set.
    Package* oldPkg = const_cast<Package*>(scenario.pkg("old-1.x86_64"));
    Package* oldLib = const_cast<Package*>(scenario.pkg("lib-1.x86_64"));
    const cpkgs_t group = scenario.list({"new-1.x86_64", "lib-2.x86_64", "tool-2.x86_64"});
    installer.updateSystemRepository(group);

    // Type 's' marks a package as installed and 'z' one that is gone; the update has to set the
    // first on the whole group, tool 2 included.
    for (const Package* p : group) EXPECT_EQ('s', p->getType()) << *p;
    EXPECT_EQ('z', oldPkg->getType());
    EXPECT_EQ('z', oldLib->getType());
    EXPECT_EQ(1u, scenario.repository.removed.count(oldPkg));
    EXPECT_EQ(1u, scenario.repository.removed.count(oldLib));
    for (const Package* p : scenario.repository.packages) EXPECT_NE('z', p->getType()) << *p;
    // Only older versions are replaced, so tool 3 stays installed although tool 2 was recorded
    // beside it.
    EXPECT_EQ('s', scenario.pkg("tool-3.x86_64")->getType());
    EXPECT_EQ('s', scenario.pkg("other-1.x86_64")->getType());
}

// Two near misses come first: kernel 1 is a kernel but already installed, and app is to be
// installed but is no kernel. Only kernel 2, offered and not installed, turns the answer to true.
TEST(InstallerRepository, OnlyKernelsNotInstalledYetCount) {
    Scenario scenario;
    scenario.load("#@ s\n" + record("kernel", "1") + "#@ b\n" + offered("kernel", "2") + offered("app", "1"));
    insttest::RecordingInstaller installer(&scenario.repository, nullptr, nullptr);
    installer.resolved() = scenario.list({"kernel-1.x86_64", "app-1.x86_64"});
    EXPECT_FALSE(installer.hasKernelToInstall());
    installer.resolved().push_back(scenario.pkg("kernel-2.x86_64"));
    EXPECT_TRUE(installer.hasKernelToInstall());
}

// The progress words of the package step say what it does: a removal never says that it installs.
TEST(InstallerPackageWork, TheStepIsWordedByWhatItsPackagesDo) {
    struct Case {
        const char* title;
        Strings packages;  // printed forms, or "remover:NAME"
        // This and the next field are keys of the message catalog, not the words themselves.
        const char* stage;
        const char* step;
    };
    const Case cases[] = {
        {"installs", {"app-2.x86_64"}, "install_start", "installling_pkgs"},
        {"removes", {"remover:old"}, "remove_start", "removing_pkgs"},
        {"removes beside what stays installed and a choice's dummy",
         {"kept-1.x86_64", "choice-1.x86_64", "remover:old"},
         "remove_start",
         "removing_pkgs"},
        {"installs and removes", {"remover:old", "app-2.x86_64"}, "install_remove_start", "installing_removing_pkgs"},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        scenario.load("#@ s\n" + record("old", "1") + record("kept", "1") + "#@ b\n" + offered("app", "2") +
                      offered("choice", "1", "R:app\n"));
        // Type 'd' makes this a dummy that is not a remover. It must count neither as an
        // installation nor as a removal, or the third case would be worded as doing both.
        const_cast<Package*>(scenario.pkg("choice-1.x86_64"))->setType('d');
        cpkgs_t packages;
        for (const std::string& name : c.packages)
            packages.push_back(name.rfind("remover:", 0) == 0 ? scenario.repository.addRemoverFor(name.substr(8))
                                                              : scenario.pkg(name));
        // The words depend on the package list alone, so no installer is needed here.
        const PackageWorkWords words = package_work_words(packages);
        EXPECT_STREQ(c.stage, words.stage) << c.title;
        EXPECT_STREQ(c.step, words.step) << c.title;
        // Matching keys are not enough: a key without an entry in the catalog would show
        // "non_localized" to the user, so both are looked up as well.
        for (const char* key : {c.stage, c.step})
            EXPECT_EQ(std::string::npos, catalog_text(key).find("non_localized"))
                << c.title << ": no words for " << key;
    }
}

TEST(InstallerRepository, TheProgressRecordLivesAsLongAsTheBackEnd) {
    Scenario scenario;
    {
        // The inner block ends the installer's life before the second check. Its constructor sets
        // up the shared progress record and its destruction takes it away again.
        insttest::RecordingInstaller installer(&scenario.repository, nullptr, nullptr);
        EXPECT_NE(nullptr, ProductsProgress::instance());
    }
    EXPECT_EQ(nullptr, ProductsProgress::instance());
}

// --- install sequence --------------------------------------------------------------------------

// Every rpm run and every action is written to one journal, so the order of both shows.
class JournalInstaller : public insttest::RecordingInstaller {
public:
    // The journal path must be the one in ACTIONS_LOG, or the commands and the actions would end
    // up in different files.
    JournalInstaller(Repository* repository, ComponentManager* components, std::string journal)
        : RecordingInstaller(repository, components, nullptr), journal(std::move(journal)) {}
    int runCommand(const std::string& command, std::string& output) override {
        // The temporary stream appends and is closed at the end of this statement, so the line is
        // in the file before a later action's shell writes to it. Writing ahead of the base call
        // puts a command that fails into the journal too.
        std::ofstream(journal, std::ios::app) << command << "\n";
        return RecordingInstaller::runCommand(command, output);
    }
    std::string journal;
};

// The fixture holds one component whose build carries a prep, a post and a package rollback
// action, and three offered packages. A test picks the lists and exit codes, calls installWhole
// and compares the journal.
class InstallSequenceTest : public ::testing::Test {
protected:
    InstallSequenceTest() {
        journal = scratch.path + "/journal";
        ::setenv("ACTIONS_LOG", journal.c_str(), 1);
        ::unsetenv("PREP_EXIT");
        ::unsetenv("POST_EXIT");
        // The types matter: prod and boot are loaded as 'b' and upd as 'u', and a system-only run
        // tells them apart by that.
        scenario.load("#@ b\n" + offered("prod", "1") + offered("boot", "1") + "#@ u\n" + offered("upd", "1"));

        auto product = std::make_shared<Product>();
        product->id = "p";
        release = std::make_shared<Release>();
        release->product = product;
        release->id = "p-1";
        auto build = std::make_shared<Build>();
        build->parent = release;
        // Each action first writes its name to the journal and then exits with the code from its
        // variable, or 0 when that is unset. A test can so make prep or post fail through the
        // environment alone, and the failed action still shows in the journal.
        TiXmlDocument actions;
        actions.Parse(
            "<bootstrapper>"
            "<action sequence='prep' exec-cmd='echo prep >>\"$ACTIONS_LOG\"; exit ${PREP_EXIT:-0}'/>"
            "<action sequence='post' exec-cmd='echo post >>\"$ACTIONS_LOG\"; exit ${POST_EXIT:-0}'/>"
            "<action sequence='pkgs' stage='rollback' exec-cmd='echo pkgs-rollback >>\"$ACTIONS_LOG\"'/>"
            "</bootstrapper>");
        Bootstrapper::readActions(build->actions, actions.RootElement(), release->id);
        auto* component = new QzComponent(build, "base", "base description");
        component->request = QzComponent::REQ_INSTALL;
        component->installMode = QzComponent::INSTALL;
        components.addNode(component);
    }
    // PREP_EXIT and POST_EXIT may stay set after a test; the constructor clears them before the
    // next one.
    ~InstallSequenceTest() override { ::unsetenv("ACTIONS_LOG"); }

    // A journal that was never created reads as an empty string, so "nothing ran" can be checked
    // by comparing with "".
    std::string journalText() const {
        std::ifstream in(journal);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Scenario scenario;
    pkgtest::ScratchDir scratch;
    std::string journal;
    std::shared_ptr<Release> release;
    ComponentManager components;
};

struct SequenceCase {
    bool systemOnly;
    // Cancels systemOnly: with both set, the run must give the same journal as an ordinary one.
    bool ignoreSystemOnly;
    std::string journal;
};

TEST_F(InstallSequenceTest, SystemOnlyRunsSkipActionsAndProductPackages) {
    const std::string prod = "rpm -U 'prod-1.rpm' \n";
    const std::string upd = "rpm -U 'upd-1.rpm' \n";
    const std::vector<SequenceCase> cases = {
        {false, false, "prep\n" + prod + upd + "post\n"},
        {true, false, upd},
        {true, true, "prep\n" + prod + upd + "post\n"},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(std::string("system-only ") + (c.systemOnly ? "on" : "off") + ", ignored " +
                     (c.ignoreSystemOnly ? "yes" : "no"));
        // The journal is only ever appended to, so what the previous case wrote has to go first.
        std::remove(journal.c_str());
        // The scenario is shared by the cases, and a run turns the packages it installs into type
        // 's'. Without setting 'b' and 'u' again the next case would find them installed and run
        // no rpm command.
        for (const Package* p : scenario.list({"prod-1.x86_64", "upd-1.x86_64"}))
            const_cast<Package*>(p)->setType(p->name == std::string("prod") ? 'b' : 'u');
        JournalInstaller installer(&scenario.repository, &components, journal);
        installer.setIgnoreSystemOnly(c.ignoreSystemOnly);
        installer.resolved() = scenario.list({"prod-1.x86_64", "upd-1.x86_64"});
        installer.installWhole(c.systemOnly, test_pen());
        EXPECT_EQ(c.journal, journalText());
        EXPECT_TRUE(scenario.log.has("Install command successfully completed"));
    }
}

TEST_F(InstallSequenceTest, BootstrapperPackagesGoInBeforeThePrepActions) {
    JournalInstaller installer(&scenario.repository, &components, journal);
    installer.bootstrap() = scenario.list({"boot-1.x86_64"});
    // boot is on both lists but shows up once in the journal: the bootstrapper step has installed
    // it by the time the resolved list is worked through.
    installer.resolved() = scenario.list({"boot-1.x86_64", "prod-1.x86_64"});
    installer.installWhole(false, test_pen());
    EXPECT_EQ("rpm -U 'boot-1.rpm' \nprep\nrpm -U 'prod-1.rpm' \npost\n", journalText());
}

struct FailureCase {
    const char* title;
    const char* prepExit;
    const char* postExit;
    int rpmCode;
    std::string journal;
    // Empty when the text depends on the record the run leaves behind; the test then builds it
    // from that record.
    std::string text;
};

// Only a failed package step runs the package rollback actions; the error is passed on unchanged.
TEST_F(InstallSequenceTest, OnlyAFailedPackageStepRollsThePackagesBack) {
    const std::vector<FailureCase> cases = {
        {"rpm fails", "0", "0", 1, "prep\nrpm -U 'prod-1.rpm' \npkgs-rollback\n",
         catalog_text("err_inst_rpms_cmd") + "\nCommand (rpm) exited with non-zero status (1).\n"},
        {"prep fails", "1", "0", 0, "prep\n", catalog_text("err_prep_actions_failed") + "\n"},
        // Its packages are in: the refusal that every later run shows, with the ways out.
        {"post fails", "0", "1", 0, "prep\nrpm -U 'prod-1.rpm' \npost\n", ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::remove(journal.c_str());
        const_cast<Package*>(scenario.pkg("prod-1.x86_64"))->setType('b');
        ::setenv("PREP_EXIT", c.prepExit, 1);
        ::setenv("POST_EXIT", c.postExit, 1);
        JournalInstaller installer(&scenario.repository, &components, journal);
        // One code is enough, as prod is the only package and so causes the only rpm run.
        installer.codes = {c.rpmCode};
        installer.resolved() = scenario.list({"prod-1.x86_64"});
        try {
            installer.installWhole(false, test_pen());
            FAIL() << "the failure was not passed on";
        } catch (const error& e) {
            std::string text = c.text;
            if (text.empty()) {
                // The refusal quotes the record and its path, which exist only after the run, so
                // the expected text is put together here by the same function that words it for
                // later runs.
                const std::optional<OpenWork::Record> owed = OpenWork().read();
                ASSERT_TRUE(owed.has_value());
                text = owed_words::refusal(*owed, OpenWork().path(),
                                           catalog_text("open_work_post_failed", owed_actions::failure_text()),
                                           std::nullopt, &components) +
                       "\n";
                EXPECT_EQ(std::string::npos, e.getReport().find("Not all packages were installed"));
            }
            EXPECT_EQ(text, e.getText());
        }
        // Must come after the record was read above and before the next case, which would
        // otherwise start with this case's unfinished work on file.
        std::remove(OpenWork().path().c_str());
        EXPECT_EQ(c.journal, journalText());
    }
}

// A run that fails after its packages leaves a record whose command the next run shows as the one
// to run: it must paste as it is, with a placeholder where a secret was typed, and hold no secret.
TEST_F(InstallSequenceTest, TheRecordOfAnUnfinishedRunHoldsItsCommandReadyToPasteWithoutSecrets) {
    std::string words[] = {"installer", "install", "p", "1", "--proxy-password", "s3cret", "--source", "/srv/a b"};
    // Laid out like the argument vector of main: writable strings and a closing null pointer that
    // the count of 8 leaves out.
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), words[4].data(),
                    words[5].data(), words[6].data(), words[7].data(), nullptr};
    // The saved arguments are globals and would point into this test's local array after it
    // returns, so the old values are kept and put back.
    const int savedCount = saved_argc;
    char** const savedVector = saved_argv;
    saved_argc = 8;
    saved_argv = argv;
    ::setenv("POST_EXIT", "1", 1);
    const_cast<Package*>(scenario.pkg("prod-1.x86_64"))->setType('b');
    JournalInstaller installer(&scenario.repository, &components, journal);
    installer.resolved() = scenario.list({"prod-1.x86_64"});
    // An EXPECT rather than an ASSERT, so the globals are restored even if nothing is thrown.
    EXPECT_THROW(installer.installWhole(false, test_pen()), error);
    saved_argc = savedCount;
    saved_argv = savedVector;
    const std::optional<OpenWork::Record> left = OpenWork().read();
    ASSERT_TRUE(left.has_value()) << "the failed run left no record";
    // Quotes appear only where the shell needs them: "/srv/a b" has a blank and is quoted, while p
    // and 1 stay bare. The placeholder takes the place of s3cret and is quoted for its blanks and
    // angle brackets.
    EXPECT_EQ("installer install p 1 --proxy-password '<the password>' --source '/srv/a b'", left->command);
    std::remove(OpenWork().path().c_str());
}

// The entry of another release that an earlier run left stays beside this run's own, as it was:
// this run neither refuses for it nor writes it off.
TEST_F(InstallSequenceTest, AnEntryOfAnotherReleaseStaysBeside) {
    OpenWork::Record earlier;
    earlier.productId = "other";
    earlier.version = "9.0";
    earlier.command = "installer upgrade other 9.0";
    // A set of bits, one for each kind of work still owed.
    earlier.remaining = OpenWork::PACKAGES | OpenWork::RECORD | OpenWork::PATCHES;
    earlier.packages = {{"other-core", "9.0-1"}};
    OpenWork().open(earlier, test_ledger_key());
    std::remove(journal.c_str());
    const_cast<Package*>(scenario.pkg("prod-1.x86_64"))->setType('b');
    JournalInstaller installer(&scenario.repository, &components, journal);
    installer.resolved() = scenario.list({"prod-1.x86_64"});
    installer.installWhole(false, test_pen());
    EXPECT_NE("", journalText());
    const OpenWork::Ledger ledger = OpenWork().entries();
    // The older entry comes first and must equal the one written above in full. The entry of this
    // run follows, and its PACKAGES bit is gone because its package step is done.
    ASSERT_EQ(2u, ledger.size());
    EXPECT_EQ(earlier, ledger[0]);
    // This run's own entry owes what comes after its package step.
    EXPECT_EQ(OpenWork::RECORD | OpenWork::PATCHES, ledger[1].remaining);
    std::remove(OpenWork().path().c_str());
}

// A stop asked for while the package tool runs (a signal during the rpm call).
class StoppedInstaller : public JournalInstaller {
public:
    using JournalInstaller::JournalInstaller;
    int runCommand(const std::string& command, std::string& output) override {
        const int code = JournalInstaller::runCommand(command, output);
        // Without this call the stop counts as coming before the tool, and the check below throws
        // out of the rpm call. With it, a tool that finishes returns its code as usual and the
        // stop is held back until the end.
        if (toolStarts) package_tool_starting();
        request_interruption(SIGINT);
        // As the real call does once its tool has ended.
        check_interruption();
        return code;
    }
    bool toolStarts = true;
};

// Once the package tool has started, a stop waits for the installation's own steps after it and
// rolls nothing back; the run then ends with the interruption, which knows how far the package step
// got. A stop before the tool started, or after a tool that was ended half-way, skips the rest.
TEST_F(InstallSequenceTest, AStopWhileThePackageToolRunsTakesEffectAfterTheWholeInstallation) {
    const std::string boot = "rpm -U 'boot-1.rpm' \n";
    const struct {
        const char* title;
        bool bootstrapper;  // the stop comes while the bootstrapper packages go in
        bool toolStarts;
        int rpmCode;
        std::string journal;
        // How far the package step is expected to have got when the interruption arrives.
        PackageStep step;
        // Whether the success line is logged. A run can log it and still end with the
        // interruption, as in the first case.
        bool completed;
    } cases[] = {
        {"the tool finishes", false, true, 0, "prep\nrpm -U 'prod-1.rpm' \npost\n", PackageStep::Whole, true},
        {"the tool is ended half-way", false, true, 1, "prep\nrpm -U 'prod-1.rpm' \n", PackageStep::Started, false},
        {"the stop came before the tool", false, false, 0, "prep\nrpm -U 'prod-1.rpm' \n", PackageStep::NotStarted,
         false},
        // the bootstrapper packages are the transaction's first tool call
        {"the bootstrapper packages' tool finishes", true, true, 0, boot + "prep\nrpm -U 'prod-1.rpm' \npost\n",
         PackageStep::Whole, true},
        {"the bootstrapper packages' tool is ended half-way", true, true, 1, boot, PackageStep::Started, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The interruption and the package step's progress are kept outside the installer, so a
        // new installer alone would still see the previous case's stop.
        reset_interruption();
        std::remove(journal.c_str());
        // An earlier case may have logged the success line, which would make the check of
        // completed below meaningless.
        scenario.log.clear();
        const_cast<Package*>(scenario.pkg("prod-1.x86_64"))->setType('b');
        const_cast<Package*>(scenario.pkg("boot-1.x86_64"))->setType('b');
        StoppedInstaller installer(&scenario.repository, &components, journal);
        installer.toolStarts = c.toolStarts;
        // The single code belongs to the first rpm call. That is the one for boot in the
        // bootstrapper cases, so a 1 there ends the run before prep.
        installer.codes = {c.rpmCode};
        installer.resolved() = scenario.list({"prod-1.x86_64"});
        if (c.bootstrapper) {
            installer.bootstrap() = scenario.list({"boot-1.x86_64"});
            installer.resolved() = scenario.list({"boot-1.x86_64", "prod-1.x86_64"});
        }
        try {
            installer.installWhole(false, test_pen());
            ADD_FAILURE() << "the stop was lost";
        } catch (const interruption& e) {
            EXPECT_EQ("Interrupted by signal INT\n", e.getText());
        }
        EXPECT_EQ(c.journal, journalText());
        EXPECT_EQ(c.step, package_step());
        EXPECT_EQ(c.completed, scenario.log.has("Install command successfully completed"));
    }
    // Tests that run later in this process must not find a stop still pending.
    reset_interruption();
}

// A download that fails changed nothing: no action ran, no package tool started, no record of owed
// work is left, and the failure says so, without the alarm of a broken system; a failure after the
// package tool started is not marked so.
class FailingDownloadInstaller : public JournalInstaller {
public:
    using JournalInstaller::JournalInstaller;
    // With no failure set this returns without fetching anything, so the made-up file names never
    // have to exist.
    void downloadPackages() override {
        if (failure) throw *failure;
    }
    std::optional<error> failure;
};

TEST_F(InstallSequenceTest, AFailedDownloadChangesNothingAndOwesNothing) {
    struct Case {
        const char* what;
        error failure;
        bool alreadyTold;  // the back end's own words already say that nothing changed
    };
    // The two errors differ in who says that nothing changed: this one brings the flag along,
    // while the plain one has none and must get it on its way through installWhole.
    error flagged(1, 0, 0, 0);
    flagged << "the back end's own words";
    flagged.setFlag(error::FLAG_NOTHING_CHANGED);
    error plain(4, 1, 3, 3);
    plain << "Failed to download the file http://mirror.example/prod-1.rpm";
    const Case cases[] = {{"a back end's download", plain, false}, {"a back end's own account", flagged, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier failures of this fixture leave theirs.
        std::remove(OpenWork().path().c_str());
        std::remove(journal.c_str());
        const_cast<Package*>(scenario.pkg("prod-1.x86_64"))->setType('b');
        FailingDownloadInstaller installer(&scenario.repository, &components, journal);
        installer.failure = c.failure;
        installer.resolved() = scenario.list({"prod-1.x86_64"});
        try {
            installer.installWhole(false, test_pen());
            FAIL() << "the failure was not passed on";
        } catch (const error& e) {
            // Holds for both cases, whether the flag was there from the start or added by the run.
            EXPECT_TRUE(e.hasFlag(error::FLAG_NOTHING_CHANGED));
            EXPECT_EQ(e.getReport().find("inoperable"), std::string::npos) << e.getReport();
            EXPECT_EQ(e.getReport().find("technical support"), std::string::npos) << e.getReport();
            EXPECT_NE(e.getText().find(c.failure.getText()), std::string::npos) << e.getText();
            // Compares two truth values: the sentence must be missing exactly when the back end
            // has already said so. For the plain error it has to be added, for the flagged one it
            // must not appear a second time.
            EXPECT_EQ(e.getText().find("Nothing was installed") == std::string::npos, c.alreadyTold) << e.getText();
        }
        EXPECT_EQ("", journalText()) << "an action or the package tool ran";
        EXPECT_FALSE(OpenWork().read().has_value()) << "a record of owed work was left";
        EXPECT_TRUE(installer.commands.empty());
    }
    // The mirror case: the package tool failed, which may have changed packages.
    std::remove(journal.c_str());
    // prod needs no reset here: the loop's runs failed before any package went in, so it is still
    // of type 'b'. The failure member stays empty, so the download passes and the code 1 makes rpm
    // itself fail.
    FailingDownloadInstaller installer(&scenario.repository, &components, journal);
    installer.codes = {1};
    installer.resolved() = scenario.list({"prod-1.x86_64"});
    try {
        installer.installWhole(false, test_pen());
        FAIL() << "the failure was not passed on";
    } catch (const error& e) {
        EXPECT_FALSE(e.hasFlag(error::FLAG_NOTHING_CHANGED));
    }
    EXPECT_TRUE(OpenWork().read().has_value()) << "the failed package step left no record";
    std::remove(OpenWork().path().c_str());
}

}  // namespace
