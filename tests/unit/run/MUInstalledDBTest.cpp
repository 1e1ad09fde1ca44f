#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "LedgerTestKey.h"
#include "common/OpenWork.h"
#include "common/md5.h"
#include "inventory/BuildManager.h"
#include "run/MUEntityCmd.h"
#include "run/MUInstalledDB.h"
#include "run/MicroUpdateManager.h"
#include "run/RunTestSupport.h"

namespace {

namespace fs = std::filesystem;
using runtest::ProductFixture;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// velmo 17.5.3 installed in up2date mode, as a product that takes patches is.
void installed_for_patches(ProductFixture& fx) {
    fx.release->state = Release::STATE_ACTUAL;
    fx.release->updateMode = Release::MODE_UP2DATE;
    fx.release->installedVersion = "17.5.3";
    auto* base = fx.components->getBaseComponent("velmo");
    base->installMode = QzComponent::UP2DATE;
    base->installedVersion = base->availableVersion = "17.5.3-1";
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(InstalledPatchDBTest, EntriesWithUnreadableDatesAreSkippedNotFatal) {
    runtest::isolated([] {
        pkgtest::LogCapture log;
        spit(MUInstalledDB::path(),
             "<patches>"
             "<product id='velmo' version='17.5.3' installed-at='20260101T101010'>"
             "  <patch version='4' timestamp='a' installed-at='2026'/>"
             "  <patch version='5' timestamp='b' installed-at='20260102T000000'/></product>"
             "<product id='wvx' version='2.0' installed-at=''><patch version='1' installed-at='20260101T000000'/>"
             "</product></patches>");
        MUInstalledDB& db = MUInstalledDB::instance();
        ASSERT_EQ(1u, db.products.size());
        const auto* last = db.lastPatch("velmo", "17.5.3");
        ASSERT_TRUE(last);
        EXPECT_EQ("5", last->version.asString());
        EXPECT_EQ("b", last->timestamp);
        EXPECT_EQ(1u, db.products.front().patches.size());
        EXPECT_EQ(2, log.count("Warning: skipping installed"));
        EXPECT_TRUE(db.productInstalledAt("wvx", "2.0").is_not_a_date_time());
        EXPECT_FALSE(db.dirty);
    });
}

TEST(InstalledPatchDBTest, SaveWritesTheNewestVersionPerProductAndTheSummary) {
    runtest::isolated([] {
        MUInstalledDB& db = MUInstalledDB::instance();
        db.flush();
        EXPECT_FALSE(fs::exists(MUInstalledDB::path()));  // nothing to write yet
        db.setInstalled(MUPatch("velmo", "17.5.2", "9", "", false, false, ""));
        db.setInstalled(MUPatch("velmo", "17.5.3", "1:5-2", "ts", false, false, ""));
        db.setInstalled(MUPatch("wvx-mn", "2.0-beta", "3", "", false, false, ""));
        db.addProduct("velmo", "17.5.1");
        db.flush();
        EXPECT_FALSE(db.dirty);
        EXPECT_EQ("velmo-17.5.3-1:5 wvx-mn-2.0-beta-3", slurp(MUInstalledDB::SUMMARY_PATH));
        const std::string saved = slurp(MUInstalledDB::path());
        EXPECT_NE(std::string::npos, saved.find("<patch version=\"1:5\" timestamp=\"ts\" installed-at=\""));
        EXPECT_EQ(std::string::npos, saved.find("17.5.2"));
        EXPECT_EQ((std::vector<std::string>{"microupdates.xml"}),
                  names_in(fs::path(MUInstalledDB::path()).parent_path()));
        EXPECT_EQ((std::vector<std::string>{"installed-patches"}), names_in("/var/quorvatel"));

        MUInstalledDB reread;
        reread.load_db_from_file(MUInstalledDB::path());
        ASSERT_EQ(2u, reread.products.size());
        EXPECT_EQ("1:5", reread.lastPatch("velmo", "17.5.3")->version.asString());
        EXPECT_EQ(db.productInstalledAt("velmo", "17.5.3"), reread.productInstalledAt("velmo", "17.5.3"));
    });
}

// What a patch still owes lives in the file beside it, and survives a reading; a word the file
// does not know owes nothing.
TEST(InstalledPatchDBTest, OwedFollowUpIsKeptInTheFile) {
    struct Case {
        std::string attribute;  // as the file holds it; empty: no attribute
        unsigned owed;
        std::string written;  // the attribute a save writes; empty: none
    } cases[] = {
        {"", 0, ""},
        {"post-patch restart", MUInstalledDB::OWED_POST_PATCH | MUInstalledDB::OWED_RESTART, "post-patch restart"},
        {"restart", MUInstalledDB::OWED_RESTART, "restart"},
        {"restart  reboot", MUInstalledDB::OWED_RESTART, "restart"},
        {"reboot", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.attribute + "'");
        runtest::isolated([&] {
            spit(MUInstalledDB::path(), "<patches><product id='velmo' version='17.5.3' installed-at='20260101T101010'" +
                                            (c.attribute.empty() ? "" : " owed='" + c.attribute + "'") +
                                            "><patch version='7' installed-at='20260101T101010'/></product>"
                                            "<product id='wvx' version='2.0' installed-at='20260101T101010'/>"
                                            "</patches>");
            MUInstalledDB& db = MUInstalledDB::instance();
            EXPECT_EQ(c.owed, db.owed("velmo", "17.5.3"));
            EXPECT_EQ(0u, db.owed("wvx", "2.0"));
            EXPECT_EQ(0u, db.owed("none", "1.0"));
            EXPECT_EQ(c.owed != 0, db.anyOwed(MUInstalledDB::OWED_RESTART));
            db.dirty = true;
            db.flush();
            const std::string saved = slurp(MUInstalledDB::path());
            EXPECT_EQ(!c.written.empty(), saved.find("owed=\"" + c.written + "\"") != std::string::npos) << saved;
            EXPECT_EQ(1u, count_of(saved, "owed=") + (c.written.empty() ? 1u : 0u)) << saved;
            // The restart done: what is left is the product's own follow-up, if any.
            db.clearOwed(MUInstalledDB::OWED_RESTART);
            EXPECT_EQ(c.owed & MUInstalledDB::OWED_POST_PATCH, db.owed("velmo", "17.5.3"));
            db.setOwed("wvx", "2.0", MUInstalledDB::OWED_RESTART);
            EXPECT_EQ(unsigned(MUInstalledDB::OWED_RESTART), db.owed("wvx", "2.0"));
        });
    }
}

// A product version that is no longer installed leaves the file, also when it was the last one:
// its patches must be applied again to a later installation of it.
TEST(InstalledPatchDBTest, ARemovedProductLeavesTheFile) {
    runtest::isolated([] {
        MUInstalledDB& db = MUInstalledDB::instance();
        db.setInstalled(MUPatch("velmo", "17.5.3", "7", "", false, false, ""));
        db.setInstalled(MUPatch("wvx", "2.0", "1", "", false, false, ""));
        db.flush();
        db.removeProduct("velmo", "17.5.3");
        db.removeProduct("velmo", "9.9");
        db.flush();
        EXPECT_EQ(std::string::npos, slurp(MUInstalledDB::path()).find("velmo"));
        EXPECT_EQ("wvx-2.0-1", slurp(MUInstalledDB::SUMMARY_PATH));
        db.removeProduct("wvx", "2.0");
        db.flush();
        EXPECT_EQ(std::string::npos, slurp(MUInstalledDB::path()).find("<product"));
        EXPECT_EQ("", slurp(MUInstalledDB::SUMMARY_PATH));
        MUInstalledDB reread;
        reread.load_db_from_file(MUInstalledDB::path());
        EXPECT_TRUE(reread.products.empty());
    });
}

TEST(InstalledPatchDBTest, SaveFailuresAreReported) {
    runtest::isolated([] {
        pkgtest::LogCapture log;
        MUInstalledDB& db = MUInstalledDB::instance();
        db.setInstalled(MUPatch("velmo", "17.5.3", "2", "", false, false, ""));
        // A summary that cannot be written is logged as an error; the database is still saved.
        spit("/var/quorvatel", "not a directory");
        db.flush();
        EXPECT_TRUE(log.has("Unable to save installed patches summary: ")) << log.text();
        EXPECT_TRUE(fs::exists(MUInstalledDB::path()));
        // A database whose directory is a file is not written, and the save says so.
        fs::remove_all(fs::path(MUInstalledDB::path()).parent_path());
        spit(fs::path(MUInstalledDB::path()).parent_path(), "file");
        db.dirty = true;
        db.flush();
        EXPECT_TRUE(log.has("exists, but it is not directory"));
        // A target that cannot be replaced raises the error; the change stays to be saved.
        fs::remove(fs::path(MUInstalledDB::path()).parent_path());
        fs::create_directories(MUInstalledDB::path());
        db.dirty = true;
        error e = pkgtest::raised([&] { db.flush(); });
        EXPECT_EQ(0u, e.getText().find("Can't overwrite " + MUInstalledDB::path() + ": ")) << e.getText();
        EXPECT_TRUE(db.dirty);
        EXPECT_EQ((std::vector<std::string>{"microupdates.xml"}),
                  names_in(fs::path(MUInstalledDB::path()).parent_path()));
        db.dirty = false;
    });
}

// The whole step against the stand-in service script, which records its calls.
TEST(InstallPatchesStepTest, OnlyAFullyAppliedStepIsReportedAsSuccess) {
    struct Case {
        std::string cmd;
        int restartExit;
        bool succeeds, recorded, restarted;
    } cases[] = {
        {"touch /tmp/applied", 0, true, true, true},
        {"touch /tmp/applied", 1, false, true, true},
        {"touch /tmp/applied; exit 4", 0, false, false, false},
    };
    // Read before the isolation: the checkout may lie under /tmp, which the child gets fresh.
    const std::string script = slurp(SETWRIGHT_TEST_FIXTURES "/../stand-ins/init.d/vmz");
    ASSERT_FALSE(script.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd + " / restart " + std::to_string(c.restartExit));
        runtest::isolated([&] {
            spit("/etc/init.d/vmz", script);
            fs::permissions("/etc/init.d/vmz", fs::perms(0755));
            spit("/tmp/vmz-init.exit", std::to_string(c.restartExit));
            pkgtest::LogCapture log;
            ProductFixture fx;
            installed_for_patches(fx);
            fx.patchList("<patch version='2'><package><shell cmd='" + c.cmd + "'/></package></patch>");
            MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
            mgr.loadReleasePatches(fx.build);
            if (c.succeeds) {
                EXPECT_TRUE(mgr.installPatches(nullptr, nullptr, test_pen()));
            } else {
                pkgtest::raised([&] { mgr.installPatches(nullptr, nullptr, test_pen()); });
            }
            EXPECT_TRUE(fs::exists("/tmp/applied"));
            EXPECT_EQ(c.succeeds, log.has("Patches were installed successfully."));
            // The last item's line comes before its command has run: only a patch applied whole says so.
            EXPECT_EQ(c.recorded, log.has("All patches were applied.")) << log.text();
            EXPECT_EQ(c.restarted ? "restart\n" : "", slurp("/tmp/vmz-init.calls"));
            EXPECT_EQ(c.recorded, MUInstalledDB::instance().lastPatch("velmo", "17.5.3") != nullptr);
            EXPECT_EQ(c.recorded ? "velmo-17.5.3-2" : "", slurp(MUInstalledDB::SUMMARY_PATH));
            // Recorded means not due again.
            EXPECT_EQ(!c.recorded, mgr.needsPatch("velmo"));
        });
    }
}

// A target on a full file system: the step ends naming the file system and the target, without
// having said that all patches were applied, and the patch stays due.
TEST(InstallPatchesStepTest, AFullFileSystemIsNamedAndThePatchStaysDue) {
    runtest::isolated([&] {
        fs::create_directories("/var/full");
        if (::mount("full-fs", "/var/full", "tmpfs", 0, "size=8k") != 0) GTEST_SKIP() << "no tmpfs here";
        spit("/var/full/app.conf", "old");
        // Fill what is left; the last write is cut short.
        std::ofstream("/var/full/filler") << std::string(64 * 1024, 'f');
        pkgtest::LogCapture log;
        ProductFixture fx;
        installed_for_patches(fx);
        const std::string content(16 * 1024, 'n');
        fx.write("files/app.conf", content);
        fx.patchList(
            "<patch version='2'><package><shell cmd='true'/><file name='files/app.conf' "
            "target='/var/full/app.conf' md5='" +
            get_file_md5(fx.source.path + "/files/app.conf") + "'/></package></patch>");
        MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
        mgr.loadReleasePatches(fx.build);
        const error e = pkgtest::raised([&] { mgr.installPatches(nullptr, nullptr, test_pen()); });
        EXPECT_EQ("can't apply patch velmo-17.5.3~patch2", e.lines.back());
        EXPECT_NE(std::string::npos,
                  e.getText().find("The file system that holds /var/full/app.conf is full: full-fs (mounted on "
                                   "/var/full). Space must be freed on it"))
            << e.getText();
        EXPECT_EQ(std::string::npos, e.getReport().find("technical support")) << e.getReport();
        EXPECT_FALSE(log.has("All patches were applied.")) << log.text();
        EXPECT_EQ("old", slurp("/var/full/app.conf"));
        EXPECT_TRUE(mgr.needsPatch("velmo"));
    });
}

}  // namespace

namespace {

// Post-patch actions get the version of the patch just recorded; a failing one fails the step.
TEST(InstallPatchesStepTest, PostPatchActionsRunWithThePatchVersion) {
    struct Case {
        std::string cmd;
        bool critical, succeeds;
    } cases[] = {
        {"echo $MICROUPDATE_VERSION > /tmp/post", true, true},
        {"echo $MICROUPDATE_VERSION > /tmp/post; exit 1", false, true},
        {"echo $MICROUPDATE_VERSION > /tmp/post; exit 1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        runtest::isolated([&] {
            pkgtest::LogCapture log;
            runtest::ProductFixture fx;
            installed_for_patches(fx);
            auto* action = new Bootstrapper::Action_ExecCmd;
            action->stage = "post-patch";
            action->exec_cmd = c.cmd;
            action->critical = c.critical;
            fx.build->actions.push_back(action);
            fx.patchList("<patch version='7'/>");
            MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
            mgr.loadReleasePatches(fx.build);
            if (c.succeeds) {
                EXPECT_TRUE(mgr.installPatches(nullptr, nullptr, test_pen()));
            } else {
                error e = pkgtest::raised([&] { mgr.installPatches(nullptr, nullptr, test_pen()); });
                EXPECT_NE(std::string::npos, e.getText().find("Post-patch action of velmo failed"));
            }
            EXPECT_EQ("7\n", slurp("/tmp/post"));
            EXPECT_EQ(c.succeeds, log.has("Patches were installed successfully."));
        });
    }
}

// The patch, the product's post-patch actions and the panel's restart are each written off in the
// ledger once they ran, so that a run cut short (killed) leaves exactly what it had not done to the
// next one: the owed steps as such a run left them (in the ledger, or as the marks of
// microupdates.xml that an earlier version kept) are the start of a case. The ledger is read by the
// action and by the restart as they run; the marks are folded into it and never written again.
TEST(InstallPatchesStepTest, FollowUpIsWrittenOffOnlyAfterItRan) {
    struct Case {
        const char* what;
        std::string owedBefore;  // the owed words for recorded patch 7; "-": nothing recorded
        bool inLedger;           // owed in the ledger, else as marks of microupdates.xml
        int restartExit;
        bool didWork;               // the step's result: something was patched or followed up
        std::string postRuns;       // $MICROUPDATE_VERSION of each post-patch action run
        std::string owedAtPost;     // the ledger's owed steps while the action runs
        std::string owedAtRestart;  // ... and while the restart runs
        std::string owedAfter;      // after the step
    } cases[] = {
        {"a whole run", "-", true, 0, true, "7\n", "post-patch restart\n", "restart\n", ""},
        {"killed in the restart", "restart", true, 0, true, "", "", "restart\n", ""},
        {"killed in the restart by an earlier version", "restart", false, 0, true, "", "", "restart\n", ""},
        {"killed before the post-patch action", "post-patch restart", true, 0, true, "7\n", "post-patch restart\n",
         "restart\n", ""},
        {"killed before the post-patch action by an earlier version", "post-patch restart", false, 0, true, "7\n",
         "post-patch restart\n", "restart\n", ""},
        {"a restart that fails", "-", true, 1, false, "7\n", "post-patch restart\n", "restart\n", "restart"},
        {"nothing owed", "", true, 0, false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtest::isolated([&] {
            pkgtest::LogCapture log;
            const std::string db = MUInstalledDB::path();
            OpenWork ledger;
            const std::string owedNow = "sed -n 's/^remains //p' " + ledger.path();
            spit("/etc/init.d/vmz", "#!/bin/sh\n" + owedNow +
                                        " >>/tmp/owed-at-restart\necho \"$*\" >>/tmp/restarts\nexit " +
                                        std::to_string(c.restartExit) + "\n");
            fs::permissions("/etc/init.d/vmz", fs::perms(0755));
            const bool marks = c.owedBefore != "-" && !c.owedBefore.empty() && !c.inLedger;
            if (c.owedBefore != "-")
                spit(db, "<patches><product id='velmo' version='17.5.3' installed-at='20260101T101010'" +
                             (marks ? " owed='" + c.owedBefore + "'" : std::string()) +
                             "><patch version='7' installed-at='20260101T101010'/></product></patches>\n");
            if (c.inLedger && c.owedBefore != "-" && !c.owedBefore.empty()) {
                OpenWork::Record entry;
                entry.productId = "velmo";
                entry.version = "17.5.3";
                entry.command = "installer update";
                ledger.owe(entry, c.owedBefore == "restart" ? OpenWork::RESTART : OpenWork::PATCH_FOLLOW_UPS,
                           test_ledger_key());
            }
            ProductFixture fx;
            installed_for_patches(fx);
            auto* action = new Bootstrapper::Action_ExecCmd;
            action->stage = "post-patch";
            action->exec_cmd = "echo $MICROUPDATE_VERSION >>/tmp/post; " + owedNow + " >>/tmp/owed-at-post; true";
            fx.build->actions.push_back(action);
            fx.patchList("<patch version='7'><package><shell cmd='echo 7 >>/tmp/applied'/></package></patch>");
            {
                MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
                mgr.loadReleasePatches(fx.build);
                if (c.restartExit == 0) {
                    EXPECT_EQ(c.didWork, mgr.installPatches(nullptr, nullptr, test_pen()));
                } else {
                    pkgtest::raised([&] { mgr.installPatches(nullptr, nullptr, test_pen()); });
                }
            }
            EXPECT_EQ(c.owedBefore == "-" ? "7\n" : "", slurp("/tmp/applied"));
            EXPECT_EQ(c.postRuns, slurp("/tmp/post"));
            EXPECT_EQ(c.owedAtPost, slurp("/tmp/owed-at-post"));
            EXPECT_EQ(c.owedAtRestart, slurp("/tmp/owed-at-restart"));
            const bool restarted = !c.owedAtRestart.empty();
            EXPECT_EQ(restarted ? "restart\n" : "", slurp("/tmp/restarts"));
            const unsigned owed = ledger.remaining();
            EXPECT_EQ(c.owedAfter, OpenWork::stepNames(owed) == "restart of the control panel" ? "restart"
                                   : owed == 0                                                 ? ""
                                               : OpenWork::stepNames(owed));
            const std::string after = slurp(db);
            EXPECT_EQ(std::string::npos, after.find("owed=")) << after;
            EXPECT_NE(std::string::npos, after.find("patch version=")) << after;

            // The next run does what is still owed, once; then nothing is left for a third.
            spit("/etc/init.d/vmz", "#!/bin/sh\necho \"$*\" >>/tmp/restarts\n");
            for (int run = 0; run < 2; ++run) {
                MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
                mgr.loadReleasePatches(fx.build);
                EXPECT_EQ(run == 0 && !c.owedAfter.empty(), mgr.installPatches(nullptr, nullptr, test_pen()));
            }
            const int restarts = (restarted ? 1 : 0) + (c.owedAfter.empty() ? 0 : 1);
            std::string expected;
            for (int i = 0; i < restarts; ++i) expected += "restart\n";
            EXPECT_EQ(expected, slurp("/tmp/restarts"));
            EXPECT_EQ(c.postRuns, slurp("/tmp/post"));
            EXPECT_EQ(0u, ledger.remaining());
        });
    }
}

// A run that removes a product's last components takes the product off the installed-patch record
// and applies none of its patches; a run that removes another component keeps both.
TEST(InstallPatchesStepTest, ARemovedProductIsNeitherPatchedNorKeptOnTheRecord) {
    struct Case {
        const char* removed;  // the component the run removes
        bool kept;
    } cases[] = {{"base", false}, {"web", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        runtest::isolated([&] {
            pkgtest::LogCapture log;
            ProductFixture fx;
            installed_for_patches(fx);
            auto* web = new QzComponent(fx.build, "web", "velmo web");
            web->installMode = QzComponent::UP2DATE;
            web->installedVersion = web->availableVersion = "17.5.3-1";
            fx.components->addNode(web);
            QzComponent* gone = std::string(c.removed) == "base" ? fx.components->getBaseComponent("velmo") : web;
            gone->request = QzComponent::REQ_REMOVE;
            if (std::string(c.removed) == "base") web->request = QzComponent::REQ_REMOVE;
            fx.release->selected = true;
            BuildManager inventory;
            inventory.releases.push_back(fx.release);
            MUInstalledDB::instance().setInstalled(MUPatch("velmo", "17.5.3", "7", "", false, false, ""));
            MUInstalledDB::instance().flush();
            fx.patchList("<patch version='8'><package><shell cmd='echo 8 >>/tmp/applied'/></package></patch>");
            MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
            mgr.loadReleasePatches(fx.build);
            MUInstalledDB::instance().record(mgr.recordedReleases(&inventory));
            EXPECT_EQ(c.kept, slurp(MUInstalledDB::path()).find("id=\"velmo\"") != std::string::npos);
            EXPECT_EQ(c.kept, mgr.installPatches(nullptr, nullptr, test_pen()));
            EXPECT_EQ(c.kept ? "8\n" : "", slurp("/tmp/applied"));
            EXPECT_EQ(c.kept ? "velmo-17.5.3-8" : "", slurp(MUInstalledDB::SUMMARY_PATH));
            EXPECT_EQ(!c.kept,
                      log.has("Patch for velmo 17.5.3 will not be installed since the product is not installed."))
                << log.text();
        });
    }
}

// A plan asks about an old patch when nothing at or above the installed patch is offered but an
// older one is; the step reapplies installed and older patches only when the admin agreed.
TEST(InstallPatchesStepTest, OldPatchQuestionAndTheAnswerOfTheStep) {
    struct Case {
        std::string installed;  // empty: nothing recorded
        bool consent;
        bool asks;
        std::string applied;
    } cases[] = {
        {"", false, false, "3\n5\n7\n"}, {"5", false, false, "7\n"}, {"5", true, false, "3\n5\n7\n"},
        {"7", false, false, ""},         {"9", false, true, ""},     {"9", true, true, "3\n5\n7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("installed " + c.installed + (c.consent ? " consent" : ""));
        runtest::isolated([&] {
            pkgtest::LogCapture log;
            ProductFixture fx;
            installed_for_patches(fx);
            std::string list;
            for (const char* v : {"3", "5", "7"})
                list += std::string("<patch version='") + v + "'><package><shell cmd='echo " + v +
                        " >> /tmp/applied'/></package></patch>";
            fx.patchList(list);
            if (!c.installed.empty())
                MUInstalledDB::instance().setInstalled(MUPatch("velmo", "17.5.3", c.installed, "", false, false, ""));
            MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
            mgr.loadReleasePatches(fx.build);
            EXPECT_EQ(c.asks, mgr.offersOnlyOlderPatches());
            EXPECT_EQ(!c.applied.empty(), mgr.installPatches(nullptr, nullptr, test_pen(), c.consent));
            EXPECT_EQ(c.applied, slurp("/tmp/applied"));
        });
    }
}

}  // namespace
