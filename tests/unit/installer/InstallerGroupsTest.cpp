#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstallerTestSupport.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/ReportError.h"
#include "common/error.h"
#include "installer/SystemSpecificConfigurator.h"
#include "messages/CatalogText.h"
#include "packages/PkgManagerScenario.h"
#include "packages/RPMPackage.h"
#include "packages/StringPool.h"

namespace {

using resolvertest::record;
using resolvertest::Scenario;
using Strings = std::vector<std::string>;

// A product package with its file name "<name>.rpm" and the further tag lines.
std::string offered(const std::string& name, const std::string& lines = "", const std::string& arch = "x86_64") {
    return record(name, "1", "F:" + name + "." + arch + ".rpm\n" + lines + "P:" + name + "\n", arch);
}

// The options and the error report go back to their start after each test.
struct CleanRun {
    CleanRun() { ReportError::messages.str(""); }
    ~CleanRun() {
        OptionValues::resetForTests();
        ReportError::messages.str("");
    }
};

class InstallGroupsTest : public ::testing::Test {
protected:
    // Installs the named packages (in that order) as the rpm back end's package step does.
    void installNamed(const Strings& names, bool skipBuildPackages = false) {
        for (const std::string& name : names) installer.resolved().push_back(scenario.pkg(name));
        installer.installPackages(installer.resolved(), skipBuildPackages);
    }

    char typeOf(const std::string& printed) { return static_cast<char>(scenario.pkg(printed)->getType()); }

    CleanRun clean;
    Scenario scenario;
    insttest::RecordingInstaller installer{&scenario.repository, nullptr, nullptr};
};

struct GroupCase {
    const char* title;
    std::string cache;
    Strings installOrder;
    Strings commands;
    // A text of the error that stops the step, when one does.
    const char* error = nullptr;
};

// Dependencies go in before what needs them; packages that need each other share one group, the
// one met last in the walk first.
TEST(InstallGroupTables, GroupsFollowTheDependencies) {
    CleanRun clean;
    const std::vector<GroupCase> cases = {
        {"chain",
         "#@ b\n" + offered("a", "R:b\n") + offered("b", "R:c\n") + offered("c"),
         {"a-1.x86_64", "b-1.x86_64", "c-1.x86_64"},
         {"rpm -U 'c.x86_64.rpm' ", "rpm -U 'b.x86_64.rpm' ", "rpm -U 'a.x86_64.rpm' "}},
        {"installed dependency",
         "#@ s\n" + record("base", "1", "P:base\n") + "#@ b\n" + offered("a", "R:base\n"),
         {"a-1.x86_64"},
         {"rpm -U 'a.x86_64.rpm' "}},
        {"two packages needing each other",
         "#@ b\n" + offered("a", "R:b\n") + offered("b", "R:a\n"),
         {"a-1.x86_64", "b-1.x86_64"},
         {"rpm -U 'b.x86_64.rpm' 'a.x86_64.rpm' "}},
        {"cycle of three behind a chain",
         "#@ b\n" + offered("top", "R:a\n") + offered("a", "R:b\n") + offered("b", "R:c\n") + offered("c", "R:a\n"),
         {"top-1.x86_64", "a-1.x86_64", "b-1.x86_64", "c-1.x86_64"},
         {"rpm -U 'c.x86_64.rpm' 'b.x86_64.rpm' 'a.x86_64.rpm' ", "rpm -U 'top.x86_64.rpm' "}},
        {"diamond",
         "#@ b\n" + offered("top", "R:left\nR:right\n") + offered("left", "R:base\n") + offered("right", "R:base\n") +
             offered("base"),
         {"top-1.x86_64", "left-1.x86_64", "right-1.x86_64", "base-1.x86_64"},
         {"rpm -U 'base.x86_64.rpm' ", "rpm -U 'left.x86_64.rpm' ", "rpm -U 'right.x86_64.rpm' ",
          "rpm -U 'top.x86_64.rpm' "}},
        {"self-dependency",
         "#@ b\n" + offered("a", "R:a\nR:b\n") + offered("b", "R:b\n"),
         {"a-1.x86_64", "b-1.x86_64"},
         {"rpm -U 'b.x86_64.rpm' ", "rpm -U 'a.x86_64.rpm' "}},
        // Once the dependency is in, the package that needs it conflicts with the system.
        {"a dependency that conflicts with what needs it",
         "#@ b\n" + offered("a", "R:c\n") + offered("c", "C:a\n"),
         {"a-1.x86_64", "c-1.x86_64"},
         {"rpm -U 'c.x86_64.rpm' "},
         "until the package c-1.x86_64 is removed"},
        {"independent packages in list order",
         "#@ b\n" + offered("x") + offered("y"),
         {"y-1.x86_64", "x-1.x86_64"},
         {"rpm -U 'y.x86_64.rpm' ", "rpm -U 'x.x86_64.rpm' "}},
        {"twins for two architectures",
         "#@ b\n" + offered("lib") + offered("lib", "", "i686"),
         {"lib-1.x86_64", "lib-1.i686"},
         {"rpm -U 'lib.i686.rpm' 'lib.x86_64.rpm' "}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.title);
        Scenario local;
        local.load(c.cache);
        insttest::RecordingInstaller recording(&local.repository, nullptr, nullptr);
        for (const std::string& name : c.installOrder) recording.resolved().push_back(local.pkg(name));
        try {
            recording.installPackages(recording.resolved(), false);
            EXPECT_EQ(nullptr, c.error);
            for (const Package* p : recording.resolved()) EXPECT_EQ('s', p->getType()) << *p;
        } catch (const error& e) {
            ASSERT_NE(nullptr, c.error) << e.getText();
            EXPECT_NE(std::string::npos, e.getText().find(c.error)) << e.getText();
        }
        EXPECT_EQ(c.commands, recording.commands);
    }
}

// The order is made in one walk over the graph, and each group checked once more against the
// system just before it goes in: two resolutions per package, however long the chain (a search
// restarted from the list's head made n(n+1)/2 of them).
TEST_F(InstallGroupsTest, AChainTakesTwoResolutionsPerPackage) {
    const int n = 60;
    std::string cache = "#@ b\n";
    Strings names;
    for (int i = 0; i < n; ++i) {
        const std::string name = "p" + std::to_string(i);
        cache += offered(name, i + 1 < n ? "R:p" + std::to_string(i + 1) + "\n" : "");
        names.push_back(name + "-1.x86_64");
    }
    scenario.load(cache);
    installNamed(names);
    ASSERT_EQ(static_cast<std::size_t>(n), installer.commands.size());
    EXPECT_EQ("rpm -U 'p" + std::to_string(n - 1) + ".x86_64.rpm' ", installer.commands.front());
    EXPECT_EQ("rpm -U 'p0.x86_64.rpm' ", installer.commands.back());
    EXPECT_EQ(2ul * n, installer.getGroupingStats().resolvers);
    EXPECT_EQ(2ul * n, installer.getGroupingStats().attempts);
}

// The bootstrapper packages are installed as a list of their own: what they need of the resolved
// list goes in with them, first.
// The line that starts each group stays at level 0, and its words follow a change of language.
TEST_F(InstallGroupsTest, EachGroupStartsWithALineInTheLanguageOfTheMoment) {
    scenario.load("#@ b\n" + offered("x") + offered("y") + offered("z", "R:y\n"));
    Log::resetForTests();
    Log::consoleLevel = -1;
    Log::collectLevel = 0;
    installNamed({"x-1.x86_64"});
    Messages::setLocale("de_DE");
    installNamed({"z-1.x86_64", "y-1.x86_64"});
    Messages::setLocale("en_US");
    const std::string lines = Log::collected.str();
    Log::resetForTests();
    EXPECT_EQ(lines,
              "Installing the package x-1.x86_64\n"
              "Paket wird installiert: y-1.x86_64\n"
              "Paket wird installiert: z-1.x86_64\n");
}

TEST_F(InstallGroupsTest, ADependencyOutsideTheListGoesInFirst) {
    scenario.load("#@ b\n" + offered("boot", "R:lib\n") + offered("lib") + offered("app"));
    installer.resolved() = scenario.list({"boot-1.x86_64", "lib-1.x86_64", "app-1.x86_64"});
    installer.installPackages({scenario.pkg("boot-1.x86_64")}, false);
    EXPECT_EQ((Strings{"rpm -U 'lib.x86_64.rpm' ", "rpm -U 'boot.x86_64.rpm' "}), installer.commands);
    EXPECT_EQ('b', typeOf("app-1.x86_64"));
}

// A package the resolution cannot complete stops the step before any group goes in.
TEST_F(InstallGroupsTest, AnUnresolvablePackageStopsTheStepBeforeAnyGroup) {
    scenario.load("#@ b\n" + offered("fine") + offered("broken", "R:missing\n"));
    try {
        installNamed({"fine-1.x86_64", "broken-1.x86_64"});
        FAIL() << "the step went on";
    } catch (const error& e) {
        // The resolver names the package it had to give up.
        EXPECT_NE(std::string::npos, e.getText().find("\"broken-1.x86_64\"")) << e.getText();
        EXPECT_EQ(5, e.e_class);
    }
    EXPECT_TRUE(installer.commands.empty());
    EXPECT_EQ('b', typeOf("fine-1.x86_64"));
}

// One back end installs several lists (the bootstrapper packages, then the resolved list): what
// it keeps of one list must not stand for the next.
TEST_F(InstallGroupsTest, ASecondListIsGroupedByItsOwnTwins) {
    scenario.load("#@ b\n" + offered("tool") + offered("lib") + offered("lib", "", "i686"));
    installer.resolved() = {scenario.pkg("tool-1.x86_64"), scenario.pkg("lib-1.x86_64"), scenario.pkg("lib-1.i686")};
    installer.installPackages({scenario.pkg("tool-1.x86_64")}, false);
    installer.installPackages({scenario.pkg("lib-1.x86_64"), scenario.pkg("lib-1.i686")}, false);
    EXPECT_EQ((Strings{"rpm -U 'tool.x86_64.rpm' ", "rpm -U 'lib.i686.rpm' 'lib.x86_64.rpm' "}), installer.commands);
}

TEST_F(InstallGroupsTest, AnInstalledListGivesNoGroup) {
    scenario.load("#@ s\n" + record("a", "1") + record("b", "1"));
    installNamed({"a-1.x86_64", "b-1.x86_64"});
    EXPECT_TRUE(installer.commands.empty());
}

TEST_F(InstallGroupsTest, SkippedBuildPackagesAndRequirersStayOut) {
    scenario.load("#@ b\n" + offered("product") + "#@ u\n" + offered("update"));
    Package* requirer = scenario.repository.addRequirerFor("web", "product", false);
    installer.resolved().push_back(requirer);
    installNamed({"product-1.x86_64", "update-1.x86_64"}, true);
    EXPECT_EQ((Strings{"rpm -U 'update.x86_64.rpm' "}), installer.commands);
    EXPECT_EQ('b', typeOf("product-1.x86_64"));
    EXPECT_EQ('d', requirer->getType());
}

TEST_F(InstallGroupsTest, ARemoverAloneErasesWhatItObsoletes) {
    scenario.load("#@ s\n" + record("old-tool", "1", "P:old-tool\n") + record("keep", "1", "P:keep\n"));
    installer.resolved().push_back(scenario.repository.addRemoverFor("old-tool"));
    installer.installPackages(installer.resolved(), false);
    EXPECT_EQ((Strings{"rpm -e --allmatches 'old-tool'"}), installer.commands);
    EXPECT_EQ(nullptr, scenario.repository.findInstalled(StringPool::intern("old-tool")));
    EXPECT_EQ('s', typeOf("keep-1.x86_64"));
}

TEST_F(InstallGroupsTest, TheDebugOptionMakesEveryCommandVerbose) {
    scenario.load("#@ s\n" + record("old", "1") + record("kernel", "1") + "#@ b\n" + offered("app") +
                  record("kernel", "2", "F:kernel-2.rpm\n"));
    OptionValues::instance().debug = true;
    installer.installGroup({scenario.pkg("app-1.x86_64")});
    installer.installGroup({scenario.repository.addRemoverFor("old")});
    installer.installGroup({scenario.pkg("kernel-2.x86_64")});
    EXPECT_EQ((Strings{"rpm -U -v 'app.x86_64.rpm' ", "rpm -e --allmatches -v 'old'", "rpm -i -v 'kernel-2.rpm' "}),
              installer.commands);
}

TEST_F(InstallGroupsTest, KernelPackagesGoInAlone) {
    scenario.load("#@ s\n" + record("kernel", "1") + "#@ b\n" + record("kernel", "2", "F:kernel-2.rpm\n") +
                  offered("app"));
    installer.installGroup({scenario.pkg("kernel-2.x86_64")});
    EXPECT_EQ((Strings{"rpm -i 'kernel-2.rpm' "}), installer.commands);
    try {
        installer.installGroup({scenario.pkg("kernel-2.x86_64"), scenario.pkg("app-1.x86_64")});
        FAIL() << "a kernel mixed with another package was accepted";
    } catch (const error& e) {
        EXPECT_EQ(catalog_text("err_kernel_depsproblem") + "\n", e.getText());
        EXPECT_EQ(5, e.e_class);
    }
    EXPECT_EQ(1u, installer.commands.size());
}

// rpm cannot erase and install in one run: such a group is reported and refused, never counted done.
TEST_F(InstallGroupsTest, AGroupOfSeveralRemoversIsReportedAndRefused) {
    scenario.load("#@ s\n" + record("x", "1") + record("y", "1"));
    Package* rx = scenario.repository.addRemoverFor("x");
    Package* ry = scenario.repository.addRemoverFor("y");
    try {
        installer.installGroup({rx, ry});
        FAIL() << "a group of several removers counted as done";
    } catch (const error& e) {
        EXPECT_EQ(catalog_text("err_no_librpm") + "\n", e.getText());
        EXPECT_EQ(6, e.e_class);
    }
    EXPECT_TRUE(installer.commands.empty());
    EXPECT_TRUE(scenario.log.has(catalog_text("err_no_librpm")));
    const std::string report = ReportError::messages.str();
    EXPECT_NE(std::string::npos, report.find("package dummy_obsoleter_x-0.0\n")) << report;
    EXPECT_NE(std::string::npos, report.find("package dummy_obsoleter_y-0.0\n")) << report;
}

TEST_F(InstallGroupsTest, NamesEnterTheCommandQuoted) {
    scenario.load("#@ s\n" + record("odd'name", "1") + "#@ b\n" +
                  record("evil", "1", "F:/tmp/a b';touch pwned;'.rpm\n"));
    installer.installGroup({scenario.pkg("evil-1.x86_64")});
    installer.installGroup({scenario.repository.addRemoverFor("odd'name")});
    EXPECT_EQ((Strings{"rpm -U '/tmp/a b'\\'';touch pwned;'\\''.rpm' ", "rpm -e --allmatches 'odd'\\''name'"}),
              installer.commands);
}

struct FailureCase {
    const char* title;
    int code;
    const char* key;
};

// A failing rpm run is an error whose report carries the command, its status and output; the
// failed group stays unrecorded while the groups before it stay installed.
TEST(InstallGroupTables, AFailingRpmRunIsAnErrorAndLeavesItsGroupUnrecorded) {
    CleanRun clean;
    const std::vector<FailureCase> cases = {
        {"rpm refuses", 1, "err_inst_rpms_cmd"},
        {"rpm missing", 127, "err_inst_rpms_cmd_exec"},
        {"rpm killed", 128 + 9, "err_inst_rpms_cmd"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.title);
        ReportError::messages.str("");
        Scenario local;
        local.load("#@ b\n" + offered("a", "R:b\n") + offered("b"));
        insttest::RecordingInstaller recording(&local.repository, nullptr, nullptr);
        recording.codes = {0, c.code};
        recording.answer = "file /x conflicts\n";
        recording.resolved() = local.list({"a-1.x86_64", "b-1.x86_64"});
        try {
            recording.installPackages(recording.resolved(), false);
            FAIL() << "the failure was not reported";
        } catch (const error& e) {
            EXPECT_EQ(0u, e.getText().find(catalog_text(c.key))) << e.getText();
        }
        EXPECT_EQ('s', local.pkg("b-1.x86_64")->getType());
        EXPECT_EQ('b', local.pkg("a-1.x86_64")->getType());
        const std::string report = ReportError::messages.str();
        EXPECT_NE(std::string::npos, report.find("Rpm failed to install packages:\nError: " + catalog_text(c.key)))
            << report;
        EXPECT_NE(std::string::npos, report.find("\nCommand line: rpm -U 'a.x86_64.rpm' \nReturn code: " +
                                                 std::to_string(c.code) + "\nOutput:\nfile /x conflicts\n"))
            << report;
    }
}

TEST_F(InstallGroupsTest, AGroupStartingWithAnUnknownPackageTypeRunsNothing) {
    scenario.load("");
    Package* deb = Package::createFromFile("tool", "1.0", "tool_1.0_all.deb");
    deb->setType('b');
    scenario.repository.addPackage(deb, nullptr);
    try {
        installer.installGroup({deb});
        FAIL() << "the package was accepted";
    } catch (const error& e) {
        EXPECT_EQ(catalog_text("err_unkn_pkgtype") + "\n", e.getText());
        EXPECT_EQ(3, e.e_class);
    }
    EXPECT_TRUE(installer.commands.empty());
    EXPECT_NE(std::string::npos, ReportError::messages.str().find("\nCommand line: \nReturn code: -1\nOutput:\n\n"))
        << ReportError::messages.str();
}

TEST_F(InstallGroupsTest, TheCommandRunsThroughTheShellWithItsOutputCollected) {
    scenario.load("");
    installer.runForReal = true;
    std::string output;
    EXPECT_EQ(3, installer.runCommand("echo out; echo err >&2; exit 3", output));
    EXPECT_NE(std::string::npos, output.find("out\n"));
    EXPECT_NE(std::string::npos, output.find("err\n"));
    EXPECT_EQ(128 + 15, installer.runCommand("kill -TERM $$", output));
    EXPECT_EQ(0, installer.runCommand("true", output));
}

// Removers stay dummies after their run, so that a later job in the same process (web mode runs
// several) hands the same removal on again.
TEST_F(InstallGroupsTest, ARemoverStaysADummyForTheNextJob) {
    scenario.load("#@ s\n" + record("old-tool", "1", "P:old-tool\n"));
    Package* remover = scenario.repository.addRemoverFor("old-tool");
    installer.resolved().push_back(remover);
    installer.installPackages(installer.resolved(), false);
    EXPECT_EQ('d', remover->getType());
    // Installed again between the jobs.
    scenario.load("#@ s\n" + record("old-tool", "1", "P:old-tool\n"));
    // The next job's selection asks for the same removal (one back end at a time: this one again).
    installer.commands.clear();
    installer.resolved() = {scenario.repository.addRemoverFor("old-tool")};
    installer.installPackages(installer.resolved(), false);
    EXPECT_EQ((Strings{"rpm -e --allmatches 'old-tool'"}), installer.commands);
    EXPECT_EQ(nullptr, scenario.repository.findInstalled(StringPool::intern("old-tool")));
}

// A remover whose target an earlier group took away (obsoleted) has nothing left to erase.
TEST_F(InstallGroupsTest, ARemoverOfWhatAnEarlierGroupObsoletedRunsNothing) {
    scenario.load("#@ s\n" + record("old-mail", "1", "P:old-mail\n") + "#@ b\n" + offered("new-mail", "O:old-mail\n"));
    installer.resolved() = {scenario.pkg("new-mail-1.x86_64")};
    installer.installPackages(installer.resolved(), false);
    installer.installGroup({scenario.repository.addRemoverFor("old-mail")});
    EXPECT_EQ((Strings{"rpm -U 'new-mail.x86_64.rpm' "}), installer.commands);
    EXPECT_EQ(nullptr, scenario.repository.findInstalled(StringPool::intern("old-mail")));
}

// A configurator's answer (a key package the tool offers) is no package of the repository: once
// installed, the repository takes it over, in place of the version it replaced.
TEST_F(InstallGroupsTest, AnInstalledAnswerOfTheConfiguratorJoinsTheRepository) {
    struct Answers : SystemSpecificConfigurator {
        void doReconfigureSystem() override {}
        const Package* doGetAvailablePackage(const std::string&) override { return nullptr; }
        void doConfigureSystem() override {}
        void doRestoreSystem() override {}
        std::unique_ptr<Package> releaseMadePackage(const Package* package) override {
            return release_from(made, package);
        }
        std::vector<std::unique_ptr<RPMPackage>> made;
    } answers;
    scenario.load("#@ s\n" + record("velmo-core", "1"));
    answers.made.push_back(std::make_unique<RPMPackage>("velmo-core", "2"));
    Package* answer = answers.made.back().get();
    answer->setType('u');
    insttest::RecordingInstaller upgrading(&scenario.repository, nullptr, &answers);
    upgrading.updateSystemRepository({answer});
    EXPECT_EQ(answer, scenario.repository.findInstalled(StringPool::intern("velmo-core")));
    EXPECT_TRUE(answers.made.empty());
}

}  // namespace
