// The post actions a record of open work owes: named by where their build holds them, taken from the
// build description kept beside the record, carried by a run that takes the record over, taken once
// per run, and written off with a removed component only once its packages are gone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FakePackageStates.h"
#include "InstallerTestSupport.h"
#include "LedgerTestKey.h"
#include "common/Bootstrapper.h"
#include "common/Digest.h"
#include "common/KeptBuilds.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/ComponentsTestSupport.h"
#include "components/QzComponent.h"
#include "engine/Run.h"
#include "installer/OpenWorkFinisher.h"
#include "installer/OwedActions.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "messages/CatalogText.h"
#include "packages/PkgManagerScenario.h"

namespace fs = std::filesystem;

namespace {

// The finishing of what the ledger owes, as a run's first step takes it.
bool finish_owed_work(OpenWorkFinisher&& finisher) { return engine::finish_owed_work(finisher); }

}  // namespace

namespace {

using comptest::keyed;
using Strings = std::vector<std::string>;

// Each action writes its name to the journal of the test when it runs.
std::string action(const std::string& name, const std::string& attributes = "sequence='post'") {
    return "<action " + attributes + " exec-cmd='echo " + name + " >>\"$ACTIONS_LOG\"'/>";
}

std::string bootstrapper(const std::string& actions) { return "<bootstrapper>" + actions + "</bootstrapper>"; }

// velmo 1.0: the build's own actions (post, prep, post commit) and a post action of each component.
std::string description(const std::string& buildPost = "build-post") {
    return bootstrapper(action(buildPost) + action("build-prep", "sequence='prep'") +
                        action("build-commit", "sequence='post' stage='commit'")) +
           keyed("base", "1.0-1", bootstrapper(action("base-post"))) +
           keyed("mail", "1.0-1", bootstrapper(action("mail-post"))) +
           keyed("stats", "1.0-1", bootstrapper(action("stats-post")));
}

class OwedActionsTest : public comptest::ComponentTree {
protected:
    OwedActionsTest() {
        journal = scratch.path + "/journal";
        ::setenv("ACTIONS_LOG", journal.c_str(), 1);
        std::remove(OpenWork().path().c_str());
        KeptBuilds().prune({});
        scenario.load("#@ b\n" + resolvertest::record("prod", "1", "F:prod-1.rpm\n"));
        // The package system holds the product whole: the owed steps wait on it.
        dpkg = std::make_unique<FakePackageStates>(&scenario.repository);
    }
    ~OwedActionsTest() override {
        std::remove(OpenWork().path().c_str());
        KeptBuilds().prune({});
        ::unsetenv("ACTIONS_LOG");
    }

    // Loads the description as a run does, into a tree of its own; the components whose names are
    // given are installed.
    void load(const std::string& body, const std::string& installed = "base") {
        restart();
        const std::shared_ptr<Build> build = describe(body);
        // The build's own list, as the loader reads it.
        Bootstrapper::readActions(build->actions, build->infFile->config.bootstrapper, "R");
        for (const char* name : {"base", "mail", "stats"})
            packages(comptest::pkg(std::string(name) + "-pkg", "1.0-1"),
                     installed.find(name) != std::string::npos ? 's' : 'b');
        check();
    }

    const Bootstrapper::Action* buildAction(std::size_t i) const { return builds.back()->actions.at(i); }
    const Bootstrapper::Action* componentAction(const std::string& name) { return comp(name)->actions.at(0); }

    // What a record owes for these actions of the tree loaded now.
    std::vector<OpenWork::Action> owed(std::initializer_list<const Bootstrapper::Action*> actions) const {
        std::vector<OpenWork::Action> named;
        for (const Bootstrapper::Action* a : actions) named.push_back(owed_actions::name(*tree, *a));
        return named;
    }

    OpenWork::Record recordOf(std::vector<OpenWork::Action> actions, unsigned remaining = OpenWork::POST) const {
        OpenWork::Record record;
        record.productId = "velmo";
        record.version = "1.0";
        record.command = "installer add --components mail stats";
        // What it waits on: the product's base component.
        record.packages = {{"base-pkg", "1.0-1"}};
        record.postActions = std::move(actions);
        record.remaining = remaining;
        return record;
    }

    Strings ran() const {
        std::ifstream in(journal);
        Strings lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::remove(journal.c_str());
        return lines;
    }

    static Strings commandsOf(const std::vector<owed_actions::Found>& found) {
        Strings commands;
        for (const owed_actions::Found& f : found) commands.push_back(f.command->exec_cmd);
        return commands;
    }

    std::unique_ptr<insttest::RecordingInstaller> installer() {
        auto made = std::make_unique<insttest::RecordingInstaller>(&scenario.repository, tree.get(), nullptr);
        const_cast<Package*>(scenario.pkg("prod-1.x86_64"))->setType('b');
        made->resolved() = scenario.list({"prod-1.x86_64"});
        return made;
    }

    resolvertest::Scenario scenario;
    std::unique_ptr<FakePackageStates> dpkg;
    std::string journal;
    const std::string path = OpenWork().path();
};

}  // namespace

// An action is named by its build, its list and its place there, bound to the description's digest.
// Kept when the record is opened, the description gives the same commands to a later run that loads
// what the source republished since, or loads no build at all.
TEST_F(OwedActionsTest, OwedActionsAreTakenFromTheDescriptionKeptWhenTheWorkWasOpened) {
    load(description());
    const std::string digest = builds.back()->infFile->digest;
    ASSERT_EQ(digest, digest::of_text(digest::Algorithm::sha256, builds.back()->infFile->bytes));
    const std::vector<OpenWork::Action> record = owed({buildAction(0), componentAction("base"), buildAction(2)});
    EXPECT_EQ((OpenWork::Action{"post", "execute", "velmo", "1.0", "build.inf3", digest, "", 0}), record[0]);
    EXPECT_EQ((OpenWork::Action{"post", "execute", "velmo", "1.0", "build.inf3", digest, "base", 0}), record[1]);
    EXPECT_EQ((OpenWork::Action{"post", "commit", "velmo", "1.0", "build.inf3", digest, "", 2}), record[2]);
    const Strings commands = {"echo build-post >>\"$ACTIONS_LOG\"", "echo base-post >>\"$ACTIONS_LOG\"",
                              "echo build-commit >>\"$ACTIONS_LOG\""};
    owed_actions::keep(*tree, record, KeptBuilds());

    // One comment line, and a command changed in the owed place.
    load("<!-- republished -->" + description("republished"));
    ASSERT_NE(digest, builds.back()->infFile->digest);
    EXPECT_EQ(commands, commandsOf(owed_actions::find(tree.get(), record, path, KeptBuilds())));
    EXPECT_EQ(commands, commandsOf(owed_actions::find(nullptr, record, path, KeptBuilds())));

    // Without the kept copy (a record of an earlier version) only the loaded build can serve, and only
    // while its description is the one the record was written from.
    KeptBuilds().prune({});
    EXPECT_THROW(owed_actions::find(tree.get(), record, path, KeptBuilds()), error);
    load(description());
    EXPECT_EQ(commands, commandsOf(owed_actions::find(tree.get(), record, path, KeptBuilds())));
}

// A record that names what neither the kept copy nor a loaded build holds as it was is refused with
// a line that names the record, the release and the build, whatever else it owes, and its cause: a
// copy that is not kept is told as such, never as a changed description.
TEST_F(OwedActionsTest, ActionsFoundNowhereAsRecordedAreRefused) {
    load(description());
    const auto notLoaded = [&](const std::string& release, const std::string& build) {
        return catalog_text("open_work_kept_missing_not_loaded", path, release, build);
    };
    const std::string changed = catalog_text("open_work_kept_missing", path, "velmo 1.0", "build.inf3");
    const std::string changedWithoutCopy = catalog_text("open_work_build_changed", path, "velmo 1.0", "build.inf3");
    const auto unknown = [&](const std::string& where) {
        return catalog_text("open_work_action_unknown", path, "velmo 1.0", "build.inf3", where);
    };
    const struct {
        const char* what;
        bool kept;
        std::function<void(OpenWork::Action&)> change;
        std::string text;
    } cases[] = {
        {"another release", false, [](OpenWork::Action& a) { a.version = "18.0.0"; },
         notLoaded("velmo 18.0.0", "build.inf3")},
        {"another product", false, [](OpenWork::Action& a) { a.productId = "backup"; },
         notLoaded("backup 1.0", "build.inf3")},
        {"another build of the release", false, [](OpenWork::Action& a) { a.build = "build-rh.inf3"; },
         notLoaded("velmo 1.0", "build-rh.inf3")},
        // A kept copy serves only the build it was kept for: an entry edited to name another gets none.
        {"another release, its copy kept", true, [](OpenWork::Action& a) { a.version = "18.0.0"; },
         notLoaded("velmo 18.0.0", "build.inf3")},
        {"another product, its copy kept", true, [](OpenWork::Action& a) { a.productId = "backup"; },
         notLoaded("backup 1.0", "build.inf3")},
        {"another build of the release, its copy kept", true, [](OpenWork::Action& a) { a.build = "build-rh.inf3"; },
         notLoaded("velmo 1.0", "build-rh.inf3")},
        {"a description that changed, not kept", false, [](OpenWork::Action& a) { a.digest = std::string(64, '0'); },
         changed},
        {"a record without digest", false, [](OpenWork::Action& a) { a.digest.clear(); }, changedWithoutCopy},
        {"a place beyond the list", false, [](OpenWork::Action& a) { a.index = 3; },
         unknown("post/execute #3 of the build")},
        {"a place beyond the kept list", true, [](OpenWork::Action& a) { a.index = 3; },
         unknown("post/execute #3 of the build")},
        {"an action of another stage there", true, [](OpenWork::Action& a) { a.stage = "rollback"; },
         unknown("post/rollback #0 of the build")},
        {"an action of another step there", false, [](OpenWork::Action& a) { a.index = 1; },
         unknown("post/execute #1 of the build")},
        {"an action of another step in the kept copy", true, [](OpenWork::Action& a) { a.index = 1; },
         unknown("post/execute #1 of the build")},
        {"a component the kept copy does not hold", true, [](OpenWork::Action& a) { a.component = "dns"; },
         unknown("post/execute #0 of component dns")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<OpenWork::Action> record = owed({buildAction(0), componentAction("base")});
        KeptBuilds().prune({});
        if (c.kept) owed_actions::keep(*tree, record, KeptBuilds());
        c.change(record[0]);
        for (const auto& order : {record, std::vector<OpenWork::Action>{record[1], record[0]}}) {
            try {
                owed_actions::find(tree.get(), order, path, KeptBuilds());
                ADD_FAILURE() << "the record was taken";
            } catch (const error& e) {
                EXPECT_EQ(c.text + "\n", e.getText());
            }
        }
    }
}

// The finishing run runs the owed post actions with the commands kept for them; a record that owes
// one action found nowhere runs none of them, and a failing one ends in the refusal with the ways
// out, without the alarm of packages missing.
TEST_F(OwedActionsTest, TheFinishingRunRunsTheKeptCommandsOrNone) {
    load(description());
    auto run = installer();
    OpenWork::Action unknown = owed({componentAction("base")})[0];
    unknown.index = 1;
    const std::vector<OpenWork::Action> good = owed({componentAction("base"), buildAction(0), buildAction(2)});
    owed_actions::keep(*tree, good, KeptBuilds());

    std::vector<OpenWork::Action> withUnknown = {unknown, good[1]};
    OpenWork().open(recordOf(withUnknown), test_ledger_key());
    EXPECT_THROW(finish_owed_work(OpenWorkFinisher(run.get(), &scenario.repository, nullptr, nullptr, &test_pen())),
                 error);
    EXPECT_EQ(Strings{}, ran());

    OpenWork().open(recordOf(good), test_ledger_key());
    EXPECT_TRUE(finish_owed_work(OpenWorkFinisher(run.get(), &scenario.repository, nullptr, nullptr, &test_pen())));
    EXPECT_EQ((Strings{"base-post", "build-post", "build-commit"}), ran());
    EXPECT_EQ(0u, OpenWork().remaining());
    EXPECT_FALSE(fs::exists(KeptBuilds().directory() + "/" + good[0].digest)) << "a copy nothing names";

    ::setenv("ACTIONS_LOG", "/nonexistent/journal", 1);
    owed_actions::keep(*tree, good, KeptBuilds());
    OpenWork().open(recordOf(good), test_ledger_key());
    try {
        finish_owed_work(OpenWorkFinisher(run.get(), &scenario.repository, nullptr, nullptr, &test_pen()));
        ADD_FAILURE() << "the failing post action passed";
    } catch (const error& e) {
        const std::string report = e.getReport();
        for (const std::string& part : {owed_actions::failure_text(), path, std::string("--abandon-unfinished")})
            EXPECT_NE(std::string::npos, report.find(part)) << part << " missing in:\n" << report;
        EXPECT_EQ(std::string::npos, report.find("Not all packages were installed")) << report;
    }
    ::setenv("ACTIONS_LOG", journal.c_str(), 1);
    EXPECT_EQ(OpenWork::POST, OpenWork().remaining());
}

// Once per run: an owed step that the finishing run took is not taken again by the run's own post
// step, which takes the rest of its own; a later run takes its own steps again.
TEST_F(OwedActionsTest, AStepTakenWhileFinishingIsNotTakenAgainInTheSameRun) {
    load(description());
    const std::vector<OpenWork::Action> record = owed({buildAction(0), buildAction(2)});
    owed_actions::keep(*tree, record, KeptBuilds());
    OpenWork().open(recordOf(record), test_ledger_key());
    comp("stats")->markForInstall();
    // The ledger as the run's own post step finds it: once that step is done, its actions go.
    struct LedgerAtPost : insttest::RecordingInstaller {
        using RecordingInstaller::RecordingInstaller;
        void post(LedgerPen& pen) override {
            seen = OpenWork().read();
            RecordingInstaller::post(pen);
        }
        std::optional<OpenWork::Record> seen;
    };
    auto run = std::make_unique<LedgerAtPost>(&scenario.repository, tree.get(), nullptr);
    const_cast<Package*>(scenario.pkg("prod-1.x86_64"))->setType('b');
    run->resolved() = scenario.list({"prod-1.x86_64"});
    finish_owed_work(OpenWorkFinisher(run.get(), &scenario.repository, nullptr, tree.get(), &test_pen()));
    EXPECT_EQ((Strings{"build-post", "build-commit"}), ran());
    run->installWhole(false, test_pen());
    EXPECT_EQ((Strings{"build-prep", "stats-post"}), ran());
    // The owed steps it took are not owed by the entry it opened either.
    ASSERT_TRUE(run->seen.has_value());
    EXPECT_EQ(owed({componentAction("stats")}), run->seen->postActions);
    std::remove(OpenWork().path().c_str());

    run.reset();
    installer()->installWhole(false, test_pen());
    EXPECT_EQ((Strings{"build-prep", "stats-post", "build-post", "build-commit"}), ran());
}

// A run that takes the record over (its own package step installs the owed packages) carries every
// owed post action it does not take itself: its post step takes them, and until it has, its record
// owes them. What its own step takes is taken once.
TEST_F(OwedActionsTest, ARunThatTakesTheRecordOverCarriesTheActionsItDoesNotTakeItself) {
    // An earlier `add --components mail stats` failed in its package step once mail was in.
    load(description(), "base mail");
    const std::vector<OpenWork::Action> record =
        owed({componentAction("mail"), componentAction("stats"), buildAction(0), buildAction(2)});
    owed_actions::keep(*tree, record, KeptBuilds());
    const unsigned steps = OpenWork::PACKAGES | OpenWork::POST | OpenWork::RECORD;
    comp("stats")->markForInstall();
    for (const bool packagesFail : {true, false}) {
        SCOPED_TRACE(packagesFail ? "its package step fails" : "its package step passes");
        OpenWork().open(recordOf(record, steps), test_ledger_key());
        auto run = installer();
        if (packagesFail) {
            run->codes = {1};
            EXPECT_THROW(run->installWhole(false, test_pen()), error);
            EXPECT_EQ((Strings{"build-prep"}), ran());
            const std::optional<OpenWork::Record> left = OpenWork().read();
            ASSERT_TRUE(left.has_value());
            EXPECT_NE(left->postActions.end(), std::find(left->postActions.begin(), left->postActions.end(), record[0]))
                << "mail's post action is no longer owed";
            EXPECT_NE(0u, left->remaining & OpenWork::POST);
        } else {
            run->installWhole(false, test_pen());
            EXPECT_EQ((Strings{"build-prep", "mail-post", "stats-post", "build-post", "build-commit"}), ran());
            EXPECT_EQ(0u, OpenWork().remaining() & (OpenWork::PACKAGES | OpenWork::POST));
        }
    }
}

// The owed actions of a component that the run removes are not taken, and stay owed until the run's
// own package step has removed it: a refused or failing removal leaves them owed, a removal that
// passed writes them off. The other owed actions are taken.
TEST_F(OwedActionsTest, ARemovedComponentsOwedActionsAreWrittenOffOnlyOnceItIsGone) {
    load(description(), "base mail");
    const std::vector<OpenWork::Action> record = owed({componentAction("mail"), componentAction("base")});
    owed_actions::keep(*tree, record, KeptBuilds());
    comp("mail")->markForRemove();
    const OpenWork::Action mailPost = record[0];
    for (const bool packagesFail : {true, false}) {
        SCOPED_TRACE(packagesFail ? "the removal's package step fails" : "the removal passes");
        OpenWork().open(recordOf(record), test_ledger_key());
        auto run = installer();
        finish_owed_work(OpenWorkFinisher(run.get(), &scenario.repository, nullptr, tree.get(), &test_pen()));
        EXPECT_EQ((Strings{"base-post"}), ran());
        const std::optional<OpenWork::Record> refused = OpenWork().read();
        ASSERT_TRUE(refused.has_value()) << "a removal refused here would have lost mail's post action";
        EXPECT_EQ(std::vector<OpenWork::Action>{mailPost}, refused->postActions);
        EXPECT_NE(0u, refused->remaining & OpenWork::POST);

        log.clear();
        run->codes = {packagesFail ? 1 : 0};
        if (packagesFail) {
            EXPECT_THROW(run->installWhole(false, test_pen()), error);
            const std::optional<OpenWork::Record> left = OpenWork().read();
            ASSERT_TRUE(left.has_value());
            EXPECT_NE(left->postActions.end(), std::find(left->postActions.begin(), left->postActions.end(), mailPost));
        } else {
            run->installWhole(false, test_pen());
            const std::optional<OpenWork::Record> left = OpenWork().read();
            if (left)
                EXPECT_EQ(left->postActions.end(),
                          std::find(left->postActions.begin(), left->postActions.end(), mailPost));
            EXPECT_TRUE(log.has(catalog_text("open_work_actions_written_off", "velmo 1.0", "mail"))) << [&] {
                std::string all;
                for (const std::string& line : log.lines()) all += line + "\n";
                return all;
            }();
        }
        const Strings after = ran();
        EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), "mail-post")) << "mail's post action ran";
        std::remove(OpenWork().path().c_str());
    }
}

// A carried action that is found nowhere refuses the run that would take the record over, before
// its package tool starts: the record stays as it was.
TEST_F(OwedActionsTest, ATakeOverWhoseCarriedActionIsFoundNowhereChangesNothing) {
    load(description(), "base mail");
    std::vector<OpenWork::Action> record = owed({componentAction("mail")});
    record[0].index = 4;
    owed_actions::keep(*tree, record, KeptBuilds());
    const OpenWork::Record earlier = recordOf(record, OpenWork::PACKAGES | OpenWork::POST);
    OpenWork().open(earlier, test_ledger_key());
    comp("stats")->markForInstall();
    auto run = installer();
    try {
        run->installWhole(false, test_pen());
        ADD_FAILURE() << "the run took the record over";
    } catch (const error& e) {
        // The one refusal, naming the entry, the action found nowhere and the ways out that work
        // without it.
        const std::string text = e.getText();
        for (const std::string& part :
             {std::string("left the installation of velmo 1.0 unfinished"),
              catalog_text("open_work_action_unknown", path, "velmo 1.0", "build.inf3",
                           "post/execute #4 of component mail"),
              std::string("--abandon-unfinished=velmo:1.0"), std::string("remove velmo --components base")})
            EXPECT_NE(std::string::npos, text.find(part)) << part << " missing in:\n" << text;
        EXPECT_EQ(std::string::npos, text.find("installer update (it takes")) << text;
    }
    EXPECT_EQ(Strings{}, run->commands);
    EXPECT_EQ(Strings{}, ran());
    EXPECT_EQ(earlier, OpenWork().read());
}

// The post step of a run's own entry and of an earlier run's entry is one body: the same actions run
// in the same order ("execute", then "commit" or "rollback"), a critical failure stops the phase and
// a non-critical one does not, and the step is written off the entry only once it passed.
TEST_F(OwedActionsTest, ARunsOwnPostStepAndAFinishedOneAreTheSameBody) {
    const auto failing = [](const std::string& name, const std::string& attributes) {
        return "<action " + attributes + " exec-cmd='echo " + name + " >>\"$ACTIONS_LOG\"; exit 1'/>";
    };
    const struct {
        const char* what;
        std::string first;
        Strings journal;
        bool passes;
    } cases[] = {
        {"every action passes", action("first"), {"first", "second", "commit"}, true},
        {"a critical failure stops the phase and rolls back",
         failing("first", "sequence='post'"),
         {"first", "rollback"},
         false},
        {"a failure that is not critical goes on",
         failing("first", "sequence='post' critical='false'"),
         {"first", "second", "commit"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body =
            bootstrapper(c.first + action("second") + action("commit", "sequence='post' stage='commit'") +
                         action("rollback", "sequence='post' stage='rollback'")) +
            keyed("base", "1.0-1") + keyed("mail", "1.0-1") + keyed("stats", "1.0-1");
        // The run's own entry, opened by its package step.
        load(body);
        comp("stats")->markForInstall();
        auto run = installer();
        if (c.passes)
            run->installWhole(false, test_pen());
        else
            EXPECT_THROW(run->installWhole(false, test_pen()), error);
        const Strings own = ran();
        std::optional<OpenWork::Record> left = OpenWork().read();
        ASSERT_TRUE(left.has_value());
        EXPECT_EQ(!c.passes, (left->remaining & OpenWork::POST) != 0);
        std::remove(OpenWork().path().c_str());

        // The same actions owed by an earlier run's entry, finished.
        load(body);
        const std::vector<OpenWork::Action> record =
            owed({buildAction(0), buildAction(1), buildAction(2), buildAction(3)});
        owed_actions::keep(*tree, record, KeptBuilds());
        OpenWork().open(recordOf(record), test_ledger_key());
        run = installer();
        if (c.passes)
            finish_owed_work(OpenWorkFinisher(run.get(), &scenario.repository, nullptr, nullptr, &test_pen()));
        else
            EXPECT_THROW(
                finish_owed_work(OpenWorkFinisher(run.get(), &scenario.repository, nullptr, nullptr, &test_pen())),
                error);
        EXPECT_EQ(c.journal, own);
        EXPECT_EQ(c.journal, ran());
        left = OpenWork().read();
        EXPECT_EQ(!c.passes, left.has_value() && (left->remaining & OpenWork::POST) != 0);
        std::remove(OpenWork().path().c_str());
    }
}

// Failed post actions are told with the log that says which failed and why; without a log the run
// says no more than the general words.
TEST(OwedActionsWords, AFailureNamesTheLogWhereThereIsOne) {
    pkgtest::ScratchDir dir;
    Log::resetForTests();
    EXPECT_EQ(catalog_text("err_post_actions_failed"), owed_actions::failure_text());
    const std::string log = dir.path + "/setwright3.log";
    Log::open(log, true);
    const std::string text = owed_actions::failure_text();
    Log::resetForTests();
    EXPECT_EQ(catalog_text("post_actions_failed_log", log), text);
    EXPECT_NE(std::string::npos, text.find(log)) << text;
    EXPECT_EQ(std::string::npos, text.find("(see log for details)")) << text;
}
