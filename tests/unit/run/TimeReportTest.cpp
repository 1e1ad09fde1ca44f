/*
 * Checks the time statistics that a run appends to its XML file, both when the report succeeds and
 * when it has to give up. Test bodies run in an isolated child with an empty private /var, so each
 * one creates the log directory itself, unless its absence is the point. A body fills a
 * BuildManager through add_release, calls TimeReport::report, then reads the file back as plain
 * text and compares strings. The failure tests also take the captured log and the directory
 * listing into account.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>

#include "inventory/BuildManager.h"
#include "run/RunTestSupport.h"
#include "run/TimeReport.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a report that was never written shows up
// as a failed comparison and not as an exception.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The id serves as the version too, so "17.0" is both the name and the parsed Version.
// installedVersion is set only for an installed release; otherwise it keeps its default.
std::shared_ptr<Release> add_release(BuildManager& inventory, const std::string& product, const std::string& id,
                                     int mode, bool selected, bool installed) {
    auto p = std::make_shared<Product>();
    p->id = product;
    auto r = std::make_shared<Release>(p, id, id, "", Version(id), Version(id));
    r->updateMode = mode;
    r->selected = selected;
    r->state = Release::STATE_ACTUAL;
    if (installed) r->installedVersion = id;
    inventory.releases.push_back(r);
    return r;
}

// The release element of the appended action, as the file holds it.
std::string release_line() {
    // Searching from the end finds the newest action, because earlier actions stay in front of it
    // in the file.
    const std::string text = slurp(TimeReport::getFileName());
    auto from = text.rfind("<release ");
    // The +1 keeps the closing bracket: in "<release />" it stands at offset 10 from the start, so
    // 11 characters are taken.
    return from == std::string::npos ? "" : text.substr(from, text.find('>', from) - from + 1);
}

TEST(TimeReportTest, ReleaseElementDescribesTheAction) {
    struct Case {
        std::string what;
        std::vector<std::tuple<std::string, int, bool, bool>> releases;  // id, mode, selected, installed
        bool withComponent;
        std::string expected;
    } cases[] = {
        {"fresh install",
         {{"17.5.3", Release::MODE_INSTALL, true, false}},
         true,
         "<release version=\"\" new_version=\"17.5.3\" mode=\"install\" />"},
        {"upgrade",
         {{"18.0", Release::MODE_UPGRADE, true, false}, {"17.0", Release::MODE_UP2DATE, false, true}},
         true,
         "<release version=\"17.0\" new_version=\"18.0\" mode=\"upgrade\" />"},
        {"up2date",
         {{"17.5.3", Release::MODE_UP2DATE, true, true}},
         true,
         "<release version=\"17.5.3\" mode=\"update\" />"},
        {"patches only",
         {{"17.5.3", Release::MODE_UP2DATE, true, true}},
         false,
         "<release version=\"17.5.3\" mode=\"mu_install\" />"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own child and so its own empty /var; no action from an earlier case
        // can be mistaken for this one's.
        runtest::isolated([&] {
            pkgtest::LogCapture log;
            fs::create_directories("/var/log/velmo/install");
            BuildManager inventory;
            for (const auto& [id, mode, selected, installed] : c.releases)
                add_release(inventory, "velmo", id, mode, selected, installed);
            add_release(inventory, "other", "1.0", Release::MODE_INSTALL, true, false);  // not recorded
            runtest::ProductFixture fx;
            auto* base = fx.components->getBaseComponent("velmo");
            // Both fields are set so that the component is listed with mode "I". In the "patches
            // only" case the report gets no component manager, and the same settings must leave no
            // trace.
            base->request = QzComponent::REQ_INSTALL;
            base->installMode = QzComponent::INSTALL;
            TimeReport report;
            // The null manager is what separates the last two cases: the same up-to-date release
            // is recorded as "update" with components and as "mu_install" without them.
            report.report(&inventory, c.withComponent ? fx.components.get() : nullptr, true);
            EXPECT_EQ(c.expected, release_line()) << log.text();
            const std::string text = slurp(TimeReport::getFileName());
            EXPECT_NE(std::string::npos, text.find("status=\"success\""));
            EXPECT_EQ(c.withComponent, text.find("<component name=\"velmo/base\" mode=\"I\" />") != std::string::npos);
        });
    }
}

// XML that breaks off inside an element cannot be extended, so the report renames the old file
// with an "unreadable-" suffix, its content untouched, and begins a new one.
TEST(TimeReportTest, UnreadableFileIsMovedAsideAndKept) {
    runtest::isolated([] {
        fs::create_directories("/var/log/velmo/install");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the report reads it.
        std::ofstream(TimeReport::getFileName()) << "<reports><action";
        BuildManager inventory;
        add_release(inventory, "velmo", "17.5.3", Release::MODE_UP2DATE, true, true);
        TimeReport().report(&inventory, nullptr, false);
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator("/var/log/velmo/install")) names.push_back(e.path().filename());
        ASSERT_EQ(2u, names.size());
        // Directory iteration has no defined order. After sorting, the plain name comes first
        // because it is a prefix of the renamed one.
        std::sort(names.begin(), names.end());
        EXPECT_EQ("qz_action_time.xml", names[0]);
        EXPECT_EQ(0u, names[1].find("qz_action_time.xml.unreadable-"));
        EXPECT_EQ("<reports><action", slurp("/var/log/velmo/install/" + names[1]));
        const std::string text = slurp(TimeReport::getFileName());
        EXPECT_NE(std::string::npos, text.find("status=\"failed\""));
        // The first and the last match coincide only if the new file holds a single action.
        EXPECT_EQ(text.find("<action "), text.rfind("<action "));
    });
}

TEST(TimeReportTest, FailuresAreLoggedAndLeaveTheFileAlone) {
    runtest::isolated([] {
        pkgtest::LogCapture log;
        BuildManager inventory;
        add_release(inventory, "velmo", "17.5.3", Release::MODE_UP2DATE, true, true);
        // /var is still empty here, so the log directory is missing; the report logs that and does
        // not create it.
        TimeReport().report(&inventory, nullptr, true);
        EXPECT_TRUE(log.has("Unable to save time statistics: missed directory /var/log/velmo/install"));

        fs::create_directories("/var/log/velmo/install");
        TimeReport().report(&inventory, nullptr, true);
        // This successful report supplies the content that the refused one below must leave byte
        // for byte the same.
        const std::string before = slurp(TimeReport::getFileName());
        // Two more selected releases of different products make the choice of one release
        // ambiguous, and the report refuses to record the action.
        add_release(inventory, "wvx", "2.0", Release::MODE_INSTALL, true, false);
        add_release(inventory, "wvxmn", "3.0", Release::MODE_INSTALL, true, false);
        runtest::ProductFixture fx;
        auto* base = fx.components->getBaseComponent("velmo");
        base->request = QzComponent::REQ_INSTALL;
        base->installMode = QzComponent::INSTALL;
        TimeReport().report(&inventory, fx.components.get(), true);
        EXPECT_TRUE(log.has("Unable to save time statistics to file - unexpected releases quantity"));
        EXPECT_EQ(before, slurp(TimeReport::getFileName()));
    });
}

TEST(TimeReportTest, FullDiskKeepsTheEarlierStatistics) {
    runtest::isolated([] {
        // The directory must exist first, as it is the mount point for the small tmpfs.
        fs::create_directories("/var/log/velmo/install");
        // One page of room: the file fits, the file with one more action does not.
        ASSERT_EQ(0, ::mount("tmpfs", "/var/log/velmo/install", "tmpfs", 0, "size=4k"));
        std::string before = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<reports>\n";
        while (before.size() < 3900) before += "    <action version=\"1.0.0\" status=\"success\" />\n";
        before += "</reports>\n";
        std::ofstream(TimeReport::getFileName()) << before;
        pkgtest::LogCapture log;
        BuildManager inventory;
        add_release(inventory, "velmo", "17.5.3", Release::MODE_UP2DATE, true, true);
        TimeReport().report(&inventory, nullptr, true);
        EXPECT_TRUE(log.has("Unable to save time statistics to file: "));
        EXPECT_EQ(before, slurp(TimeReport::getFileName()));
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator("/var/log/velmo/install")) names.push_back(e.path().filename());
        // A single name means that the failed save left no partial file behind and did not move
        // the good one aside.
        EXPECT_EQ(std::vector<std::string>{"qz_action_time.xml"}, names);
    });
}

}  // namespace
