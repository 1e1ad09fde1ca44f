/*
 * Checks how the manager turns patch list files into a table of patches, chooses which of them are
 * due, and applies them until a stop is requested. The list tests write XML into a product
 * fixture, have the manager read it, and compare the filed patches and the log. The selection
 * tests compare the filed patches with the version recorded as installed and with the two force
 * flags. The last test runs real shell commands and sends a signal in the middle of a patch. Cases
 * that touch the installed-patch database run inside runtest::isolated, because that database is
 * one instance per process.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "LedgerTestKey.h"
#include "common/RunState.h"
#include "run/MUEntityCmd.h"
#include "run/MUEntityFile.h"
#include "run/MUInstalledDB.h"
#include "run/MicroUpdateManager.h"
#include "run/RunTestSupport.h"

namespace {

using runtest::ProductFixture;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same to the caller.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps the iteration order of the set. The expectations rely on that order being ascending by
// version, whatever the order in the lists.
std::vector<std::string> versions(const MicroUpdateManager::PatchSet& set) {
    std::vector<std::string> out;
    for (const auto& p : set) out.push_back(p->getVersion().asString());
    return out;
}

// Members are built in declaration order: mgr takes pointers out of fx, so fx has to stay declared
// before it, and the log, declared first, outlives both.
class PatchListTest : public ::testing::Test {
protected:
    // Replaces the build's lists with the given ones and reads them at once. The order of the
    // pairs is the order of reading, which decides which of two equal patches is kept.
    void load(const std::vector<std::pair<std::string, std::string>>& lists) {
        fx.build->patchLists.clear();
        for (const auto& [name, content] : lists) {
            fx.write(name, content);
            fx.build->patchLists.push_back(name);
        }
        mgr.loadReleasePatches(fx.build);
    }

    pkgtest::LogCapture log;
    ProductFixture fx;
    MicroUpdateManager mgr{fx.fetcher.get(), fx.components.get()};
};

// The version is spelled 17.5.03 on purpose: it is accepted for the build's product because
// versions are compared by value, not by text.
TEST_F(PatchListTest, FilesOnlyThePatchesOfTheBuildsProductVersionFirstReadWins) {
    load({{"mu/a.xml",
           "<patches>"
           "<product id='velmo' version='17.5.03'>"
           "  <patch version='5' timestamp='t5'><package><shell cmd='echo a'/>"
           "    <file name='f/new.txt' target='/x' md5='abc' create_new='yes'/></package></patch>"
           "  <patch version='3'/>"
           "  <patch version='5' timestamp='dup'/>"
           "</product>"
           "<product id='velmo' version='18.0'><patch version='9'/></product>"
           "<product id='other' version='17.5.3'><patch version='9'/></product>"
           "</patches>"},
          {"mu/b.xml",
           "<patches><product id='velmo' version='17.5.03'><patch version='5' timestamp='b'/>"
           "<patch version='7'/></product></patches>"}});
    ASSERT_EQ(1u, mgr.table.size()) << log.text();
    EXPECT_EQ("17.5.03", mgr.table[0].version);  // the list's text, equal as a version
    EXPECT_EQ((std::vector<std::string>{"3", "5", "7"}), versions(mgr.getPatches("velmo", "17.5.03")));
    auto five = *std::next(mgr.table[0].patches.begin());
    // Patch 5 is listed three times, as t5 and dup in a.xml and as b in b.xml. The surviving
    // timestamp shows that later duplicates neither replace nor merge into the first, within one
    // list or across lists.
    EXPECT_EQ("t5", five->getTimestamp());
    ASSERT_EQ(2u, five->getItems().size());
    auto* cmd = dynamic_cast<MUEntityCmd*>(five->getItems()[0].get());
    ASSERT_TRUE(cmd);
    EXPECT_EQ("echo a", cmd->cmd);
    auto* file = dynamic_cast<MUEntityFile*>(five->getItems()[1].get());
    ASSERT_TRUE(file);
    // The file name in the list is relative to the directory of the list itself: f/new.txt in
    // mu/a.xml becomes mu/f/new.txt.
    EXPECT_EQ("mu/f/new.txt", file->sourceName);
    EXPECT_TRUE(file->createNew);
    EXPECT_EQ("7", mgr.getLatestPatch("velmo", "17.5.03")->getVersion().asString());
    // Lookup goes by the text the list used, so 17.5.3 finds nothing here although it equals
    // 17.5.03 as a version.
    EXPECT_FALSE(mgr.getLatestPatch("velmo", "17.5.3"));
    EXPECT_TRUE(log.has("Skipping the patch from mu/a.xml for velmo version 18.0 because it is incompatible with "));
    EXPECT_TRUE(log.has("Skipping the patch from mu/a.xml for other version 17.5.3 because"));
}

TEST_F(PatchListTest, ABadItemAbandonsTheRestOfTheListButKeepsWhatWasFiled) {
    struct Case {
        std::string item, logged;
    } cases[] = {
        {"<file name='a' target='/x'/>", "parse error: attribute 'md5' is empty at  (line 1 column"},
        {"<script cmd='x'/>", "Unsupported item type: script  (line 1"},
        {"<file name='/etc/shadow' target='/x' md5='m'/>", "file name '/etc/shadow' leaves the patch directory"},
        {"<file name='../../etc/shadow' target='/x' md5='m'/>", "file name '../../etc/shadow' leaves"},
        {"<file name='a/../../b' target='/x' md5='m'/>", "leaves the patch directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The log is shared by the cases; without clearing it, a message of an earlier case could
        // satisfy a later one.
        log.clear();
        ProductFixture fresh;
        MicroUpdateManager m(fresh.fetcher.get(), fresh.components.get());
        fresh.patchList("<patch version='1'/><patch version='2'><package><shell cmd='true'/>" + c.item +
                        "</package></patch><patch version='3'/>");
        m.loadReleasePatches(fresh.build);
        // Patch 1 was filed before the bad item. Patch 2 is dropped whole, although its shell
        // command was valid, and patch 3 is never reached.
        EXPECT_EQ((std::vector<std::string>{"1"}), versions(m.getPatches("velmo", "17.5.3")));
        EXPECT_TRUE(log.has("Unable to process patch config: p.xml: ")) << log.text();
        EXPECT_TRUE(log.has(c.logged)) << log.text();
        EXPECT_TRUE(log.has("Failed to parse the patch file at  (line 1")) << log.text();
    }
}

TEST_F(PatchListTest, MissingListIsLoggedAndTheNextOneStillRead) {
    // Written directly instead of through load(), which would create every list it names and leave
    // none missing.
    fx.write("ok.xml", "<patches><product id='velmo' version='17.5.3'><patch version='2'/></product></patches>");
    fx.build->patchLists = {"missing.xml", "ok.xml"};
    mgr.loadReleasePatches(fx.build);
    EXPECT_TRUE(log.has("Unable to process patch config: missing.xml: "));
    EXPECT_EQ((std::vector<std::string>{"2"}), versions(mgr.getPatches("velmo", "17.5.3")));
}

TEST_F(PatchListTest, PermissionFlagsCountOnlyWhenExactlyTrueOrFalse) {
    load({{"p.xml",
           "<patches><product id='velmo' version='17.5.3'><patch version='1'><package>"
           "<file name='a' target='/x' md5='m'><permissions sticky='true'>"
           "<user name='www' read='yes' write='false' exec='true' suid='TRUE'/>"
           "<group name='web' read='true' suid='true'/><others write='false' exec='1'/>"
           "</permissions></file></package></patch></product></patches>"}});
    auto patch = mgr.getLatestPatch("velmo", "17.5.3");
    ASSERT_TRUE(patch);
    auto* file = dynamic_cast<MUEntityFile*>(patch->getItems().at(0).get());
    ASSERT_TRUE(file);
    EXPECT_EQ("www", file->userName);
    EXPECT_EQ("web", file->groupName);
    // Set: sticky 01000, user exec 0100, group read 040 and group suid 02000. The values yes, TRUE
    // and 1 are ignored, so user read, user suid and others exec appear in neither mask.
    EXPECT_EQ(01000u | 0100u | 040u | 02000u, file->bitsToSet);
    // Only an explicit false clears a bit: user write 0200 and others write 02. A flag that is
    // absent leaves its bit alone.
    EXPECT_EQ(0200u | 02u, file->bitsToClear);
}

// Which patches of velmo 17.5.3 (3, 5 and 7 listed) are selected, and why, against what is recorded.
TEST(PatchSelectionTest, SelectionFollowsInstalledPatchAndForceFlags) {
    // Records each selected patch as version:reason. In the cases below, 0 marks a patch above the
    // recorded one or with nothing recorded, 1 the recorded patch itself, and 2 an older one.
    struct Visit : MicroUpdateManager::Visitor {
        void visit(std::weak_ptr<MUPatch> p, QzComponent*, int reason) override {
            seen += p.lock()->getVersion().asString() + ":" + std::to_string(reason) + " ";
        }
        std::string seen;
    };
    struct Case {
        std::string installed;  // empty: nothing recorded
        bool force, forceOld;
        std::string selected;
        // Not the same as having a selection: with 9 recorded and force alone, nothing is
        // selected, yet the answer is true, since the listed patches are all older.
        bool unsafe;
    } cases[] = {
        {"", false, false, "3:0 5:0 7:0 ", false},
        {"5", false, false, "7:0 ", false},
        {"5", true, false, "5:1 7:0 ", true},
        {"5", true, true, "3:2 5:1 7:0 ", true},
        {"7", false, false, "", false},
        {"9", true, false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installed + (c.force ? " force" : "") + (c.forceOld ? " old" : ""));
        // Each case starts without the record that the previous one made in the database.
        runtest::isolated([&] {
            ProductFixture fx;
            fx.patchList("<patch version='3'/><patch version='5'/><patch version='7'/>");
            MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
            mgr.loadReleasePatches(fx.build);
            if (!c.installed.empty())
                MUInstalledDB::instance().setInstalled(MUPatch("velmo", "17.5.3", c.installed, "", false, false, ""));
            mgr.force_reinstall = c.force;
            mgr.force_old = c.forceOld;
            Visit v;
            mgr.accept(v, "velmo");
            EXPECT_EQ(c.selected, v.seen);
            EXPECT_EQ(!c.selected.empty(), mgr.needsPatch("velmo"));
            EXPECT_EQ(c.unsafe, mgr.isPatchUnsafe());
            EXPECT_EQ(c.forceOld, mgr.force_old);  // restored after the question
            // setInstalled left an unsaved change; this drops it instead of leaving it for a later
            // save.
            MUInstalledDB::instance().dirty = false;
        });
    }
}

TEST(PatchSelectionTest, PatchesOfAnotherLoadedVersionAreSkipped) {
    pkgtest::LogCapture log;
    ProductFixture fx("velmo", "18.0");
    MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
    // Puts the patch into the table by hand, since reading a list would already have refused a
    // version other than the loaded 18.0.
    mgr.getProductPatches("velmo", "17.5.3")
        .patches.insert(std::make_shared<MUPatch>("velmo", "17.5.3", "1", "", false, false, ""));
    runtest::isolated([&] { EXPECT_FALSE(mgr.needsPatch("")); });
    // Skipping happens at selection only; the patch stays in the table.
    EXPECT_FALSE(mgr.getPatches("velmo", "17.5.3").empty());
}

// Only notes the request. The stop itself surfaces later as an interruption thrown from
// installPatches, not from within the handler.
void request_on_signal(int number) { request_interruption(number); }

// A stop while a patch is applied lets that patch finish and be recorded, and takes effect before
// the next one; the last words name the patch applied and the command that applies the rest.
TEST(PatchStepStopTest, AStopDuringAPatchLetsItFinishAndStopsBeforeTheNext) {
    runtest::isolated([] {
        // Zeroed, so SA_RESTART is not set and a blocking call hit by the signal may return early
        // with EINTR.
        struct sigaction action {};
        action.sa_handler = request_on_signal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
        reset_interruption();
        pkgtest::LogCapture log;
        ProductFixture fx;
        // The product must count as installed, because patches of a product that is not installed
        // are passed over.
        fx.release->state = Release::STATE_ACTUAL;
        fx.release->updateMode = Release::MODE_UP2DATE;
        fx.release->installedVersion = "17.5.3";
        QzComponent* base = fx.components->getBaseComponent("velmo");
        base->installMode = QzComponent::UP2DATE;
        base->installedVersion = base->availableVersion = "17.5.3-1";
        // Every command appends its own word here, so the content tells which commands ran and in
        // what order.
        const std::string applied = fx.target.path + "/applied";
        // The first patch's first command stops the installer, as a SIGTERM from outside would.
        fx.write("patches.xml",
                 "<patches><product id='velmo' version='17.5.3'>"
                 "<patch version='1'><package><shell cmd='kill -TERM $PPID; echo one >>" +
                     applied + "'/><shell cmd='echo one-b >>" + applied +
                     "'/></package></patch>"
                     "<patch version='2'><package><shell cmd='echo two >>" +
                     applied + "'/></package></patch></product></patches>");
        fx.build->patchLists = {"patches.xml"};
        MicroUpdateManager mgr(fx.fetcher.get(), fx.components.get());
        mgr.loadReleasePatches(fx.build);
        try {
            mgr.installPatches(nullptr, nullptr, test_pen());
            ADD_FAILURE() << "the stop was lost: " << log.text();
        } catch (const interruption& e) {
            EXPECT_EQ("Interrupted by signal TERM\n", e.getText());
        }
        // The second command of patch 1 ran after the signal, and patch 2 did not start.
        EXPECT_EQ("one\none-b\n", slurp(applied));
        const MUInstalledDB::patch_t* last = MUInstalledDB::instance().lastPatch("velmo", "17.5.3");
        ASSERT_NE(nullptr, last);
        EXPECT_EQ("1", last->version.asStringNoRelease());
        EXPECT_FALSE(log.has("Patches were installed successfully."));
        // The second argument is the command shown for applying the rest.
        const std::string words = interrupted_run_summary("AGAIN", "UPDATE");
        EXPECT_NE(std::string::npos, words.find("applied whole: velmo-17.5.3~patch1.")) << words;
        EXPECT_NE(std::string::npos, words.find("run: UPDATE")) << words;
        reset_interruption();
    });
}

}  // namespace
