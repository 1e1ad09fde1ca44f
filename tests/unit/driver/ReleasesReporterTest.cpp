// The release table and the "releases" element of the status document.
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <sstream>

#include "OptionsTestSupport.h"
#include "driver/ReleasesReporter.h"
#include "inventory/InventoryTestSupport.h"
#include "packages/PackagesTestSupport.h"
#include "run/MUInstalledDB.h"
#include "run/MicroUpdateManager.h"
#include "run/RunTestSupport.h"

using namespace options_test;
namespace pt = boost::posix_time;

namespace {

// Ends without a newline: the root element follows on the same line, and the one newline comes at
// the end of the document.
const char* const XML_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// velmo 18.0 installed, velmo 18.1 (testing) to upgrade to, webmolder 2.0 whose tags a filtered
// listing hides, webmolder 3.0 not installable here.
class ReleasesReporterTest : public OptionsTest {
protected:
    // The order of adding matters: rows come out in this order, and tests reach VELMO_18_1 as
    // releases[1].
    void SetUp() override {
        OptionsTest::SetUp();
        auto installed = state(inventory.add("velmo", "VELMO_18_0", "18.0"), Release::MODE_UP2DATE);
        installed->installedVersion = "18.0";
        installed->whp_api_version = "1.4";
        state(inventory.add("velmo", "VELMO_18_1", "18.1"), Release::MODE_UPGRADE)->tags = {"testing"};
        auto hidden = state(inventory.add("webmolder", "WM_2_0", "2.0"), Release::MODE_INSTALL);
        hidden->hideTagsPolicy = 4 | 256;
        hidden->dispatcher_api_version = "7";
        // The helper has just made this release actual; the assignment takes that back but leaves
        // the install mode. The status document then gives action none, so the state outranks the
        // mode.
        state(inventory.add("webmolder", "WM_3_0_LONG_RELEASE_ID", "3.0"), Release::MODE_INSTALL)->state =
            Release::STATE_NOT_ACTUAL;
    }

    // Returns the release it was given, so a caller can go on setting fields on the same object in
    // one statement.
    static std::shared_ptr<Release> state(std::shared_ptr<Release> release, int mode) {
        release->state = Release::STATE_ACTUAL;
        release->updateMode = mode;
        return release;
    }

    // A null patch manager is the default and stands for no patch data, which is not the same as a
    // manager with no patches: that one yields an empty patches element.
    std::string put(int listKind, MicroUpdateManager* patches = nullptr) {
        std::ostringstream out;
        ReleasesReporter(&inventory.bm, patches, listKind).put(out);
        return out.str();
    }

    invtest::Inventory inventory;
};

// The label is chosen per row: an installed release says so, VELMO_18_1 shows its tag, and a
// release with hidden tags ends after the padded description. The id column holds 20 characters;
// WM_3_0_LONG_RELEASE_ID has 22, is not cut and pushes the rest of its row two places to the
// right.
TEST_F(ReleasesReporterTest, TextTableListsEveryReleaseWithItsTierLabel) {
    EXPECT_EQ(
        "--- prod_id  release_id           (description)                            (tiers) ---\n"
        "velmo        VELMO_18_0           (Release VELMO_18_0)                     (currently installed)\n"
        "velmo        VELMO_18_1           (Release VELMO_18_1)                     (testing)\n"
        "webmolder    WM_2_0               (Release WM_2_0)                        \n"
        "webmolder    WM_3_0_LONG_RELEASE_ID (Release WM_3_0_LONG_RELEASE_ID)         (stable)\n",
        put(ReleasesReporter::LIST_PLAIN));
    // The updates listing in text shows every release too, whatever its action.
    EXPECT_EQ(put(ReleasesReporter::LIST_PLAIN), put(ReleasesReporter::LIST_UPDATES));
}

TEST_F(ReleasesReporterTest, OnlyReleasesOfSelectedProductsAreListed) {
    // The selector kind does not narrow the listing here: no webmolder release is installed, yet
    // both rows appear. The product name decides.
    Options::instance().addSelector(Options::Selector::INSTALLED, "webmolder", "");
    const std::string text = put(ReleasesReporter::LIST_PLAIN);
    EXPECT_EQ(std::string::npos, text.find("velmo ")) << text;
    EXPECT_NE(std::string::npos, text.find("webmolder    WM_2_0 "));
    EXPECT_NE(std::string::npos, text.find("webmolder    WM_3_0_LONG_RELEASE_ID "));

    // No release belongs to this product. A selection that leaves no rows is not an error: the
    // header, or an empty releases element, is still written, unlike for an empty inventory.
    Options::instance().selectors = {Options::Selector{"kestrin", Options::Selector::INSTALLED, ""}};
    EXPECT_EQ("--- prod_id  release_id           (description)                            (tiers) ---\n",
              put(ReleasesReporter::LIST_PLAIN));
    xmlOutput = true;
    EXPECT_EQ(std::string(XML_HEAD) + "<setwright status=\"ok\"><releases /></setwright>\n",
              put(ReleasesReporter::LIST_PLAIN));
}

TEST_F(ReleasesReporterTest, EmptyInventoryIsNoUpdatesOrAnEmptyListStatus) {
    inventory.bm.releases.clear();
    // The list kind decides how an empty inventory counts: for updates it is a mere notice, for
    // the plain list an error.
    EXPECT_EQ("\n" + msg("releases_reporter_no_updates") + "\n", put(ReleasesReporter::LIST_UPDATES));
    EXPECT_EQ("\nERROR: " + msg("releases_reporter_list_empty") + "\n", put(ReleasesReporter::LIST_PLAIN));
    // Also for the upgrade command: the empty list is reported, not refused.
    Options::instance().commandVerb = 3;
    xmlOutput = true;
    // The notice travels in the error_message attribute even though the status is ok, so a reader
    // must go by the status.
    EXPECT_EQ(std::string(XML_HEAD) + "<setwright status=\"ok\" error_message=\"" +
                  msg("releases_reporter_no_updates") + "\" />\n",
              put(ReleasesReporter::LIST_UPDATES));
    EXPECT_NE(std::string::npos,
              put(ReleasesReporter::LIST_PLAIN)
                  .find("<setwright status=\"error\" error_message=\"" + msg("releases_reporter_list_empty") + "\""));
}

TEST_F(ReleasesReporterTest, UpgradeWithoutAReleaseShowsTheTableThenRefuses) {
    Options::instance().commandVerb = 3;
    // Kept outside the put helper, as the table written before the error must still be readable
    // afterwards.
    std::ostringstream text;
    error e = raised_error([&] { ReleasesReporter(&inventory.bm, nullptr, 0).put(text); });
    EXPECT_EQ(msg("err_cmd_upgrade_no_smth") + msg("err_cmd_upgrade_no_release") + "\n", e.getText());
    EXPECT_EQ(2, e.e_class);
    EXPECT_EQ(2, e.e_supp);
    EXPECT_NE(std::string::npos, text.str().find("velmo        VELMO_18_1 "));

    xmlOutput = true;
    std::ostringstream xml;
    EXPECT_THROW(ReleasesReporter(&inventory.bm, nullptr, 0).put(xml), error);
    EXPECT_EQ("", xml.str());
}

// Each action follows from state and mode: up2date, upgrade and install from the mode, none from
// the state that is not actual. The two API version elements appear just on the releases that set
// them, and without a patch manager there are no patch elements or attributes.
TEST_F(ReleasesReporterTest, XmlGivesActionsVersionsAndApiVersionsWithoutPatchData) {
    runtest::isolated([this] {
        xmlOutput = true;
        EXPECT_EQ(std::string(XML_HEAD) +
                      "<setwright status=\"ok\"><releases>"
                      "<release id=\"VELMO_18_0\" action=\"up2date\"><description>Release VELMO_18_0</description>"
                      "<version>18.0</version><whp_api_version>1.4</whp_api_version></release>"
                      "<release id=\"VELMO_18_1\" action=\"upgrade\"><description>Release VELMO_18_1</description>"
                      "<version>18.1</version></release>"
                      "<release id=\"WM_2_0\" action=\"install\"><description>Release WM_2_0</description>"
                      "<version>2.0</version><dispatcher_api_version>7</dispatcher_api_version></release>"
                      "<release id=\"WM_3_0_LONG_RELEASE_ID\" action=\"none\">"
                      "<description>Release WM_3_0_LONG_RELEASE_ID</description><version>3.0</version></release>"
                      "</releases></setwright>\n",
                  put(ReleasesReporter::LIST_PLAIN));
    });
}

TEST_F(ReleasesReporterTest, UpdatesListingLeavesOutUpToDateReleasesAndGradesTheOthers) {
    runtest::isolated([this] {
        xmlOutput = true;
        // VELMO_18_1 now counts as installed and current, so it is the pending component updates
        // that keep it in the listing, with action update and grade major.
        inventory.bm.releases[1]->updateMode = Release::MODE_UP2DATE;
        inventory.bm.releases[1]->installedVersion = "18.1";
        inventory.bm.releases[1]->componentUpdates = true;
        const std::string xml = put(ReleasesReporter::LIST_UPDATES);
        EXPECT_EQ(std::string::npos, xml.find("VELMO_18_0")) << xml;
        EXPECT_NE(std::string::npos, xml.find("<release id=\"VELMO_18_1\" action=\"update\" update_grade=\"major\">"))
            << xml;
        EXPECT_NE(std::string::npos, xml.find("<release id=\"WM_2_0\" action=\"install\">")) << xml;

        inventory.bm.releases[1]->componentUpdates = false;
        // Micro updates alone lower the grade to minor.
        inventory.bm.releases[1]->microUpdates = true;
        EXPECT_NE(std::string::npos, put(ReleasesReporter::LIST_UPDATES)
                                         .find("<release id=\"VELMO_18_1\" action=\"update\" update_grade=\"minor\">"));
    });
}

TEST_F(ReleasesReporterTest, InstalledReleaseShowsItsPatchesAndTheLastUpdate) {
    runtest::isolated([this] {
        xmlOutput = true;
        pkgtest::ScratchDir source, target;
        // The manager is given an empty products file; its patches are put straight into the table
        // below.
        source.file("products.inf3", "");
        FileFetcher fetcher(source.path + "/products.inf3", target.path);
        MicroUpdateManager patches(&fetcher, nullptr);
        // Patch 3 is added before patch 2, but the document lists them by rising version and gives
        // the highest as available_patch. An empty timestamp or type is left out, as are flags
        // that are false.
        patches.table.push_back({"velmo",
                                 "18.0",
                                 {std::make_shared<MUPatch>("velmo", "18.0", "3", "20261201", true, false, "hotfix"),
                                  std::make_shared<MUPatch>("velmo", "18.0", "2", "", false, true, "")}});

        // Installed, no patch database entry: no installed patch, no last update, the patches.
        const std::string fresh = put(ReleasesReporter::LIST_PLAIN, &patches);
        EXPECT_NE(std::string::npos,
                  fresh.find("<release id=\"VELMO_18_0\" action=\"up2date\" available_patch=\"3\"><patches>"
                             "<patch version=\"2\" forced=\"true\" />"
                             "<patch version=\"3\" timestamp=\"20261201\" type=\"hotfix\" security=\"true\" />"
                             "</patches><description>"))
            << fresh;

        // The reporter is not handed this database; it looks up the shared instance, so entries
        // added here show in the next put.
        MUInstalledDB& db = MUInstalledDB::instance();
        const pt::ptime installedAt(boost::gregorian::date(2026, 11, 3), pt::time_duration(9, 5, 1));
        // The entry has no patches yet, so last_update is the time the product was installed and
        // there is no installed_patch.
        db.products.push_back({"velmo", "18.0", installedAt, {}});
        EXPECT_NE(std::string::npos, put(ReleasesReporter::LIST_PLAIN)
                                         .find("<release id=\"VELMO_18_0\" action=\"up2date\" "
                                               "last_update=\"2026-Nov-03 09:05:01\"><description>"));
        MicroUpdateManager noPatches(&fetcher, nullptr);
        EXPECT_NE(std::string::npos,
                  put(ReleasesReporter::LIST_PLAIN, &noPatches).find("09:05:01\"><patches /><description>"));

        // A patch at the same time keeps the installation time; a later one replaces it.
        db.products.back().patches.push_back({Version("2"), "", installedAt});
        EXPECT_NE(std::string::npos, put(ReleasesReporter::LIST_PLAIN, &patches)
                                         .find("installed_patch=\"2\" last_update=\"2026-Nov-03 09:05:01\" "
                                               "available_patch=\"3\">"));
        // 1500 milliseconds after 09:05:01 is 09:05:02.500000. The fraction is printed when it is
        // not zero, which is why the earlier times have none.
        db.products.back().patches.back().installedAt = installedAt + pt::milliseconds(1500);
        EXPECT_NE(std::string::npos, put(ReleasesReporter::LIST_PLAIN)
                                         .find("installed_patch=\"2\" last_update=\"2026-Nov-03 09:05:02.500000\">"));
        // Neither special time can be shown as a last update, so the attribute is dropped; the
        // installed patch is still named.
        db.products.back().installedAt = pt::ptime(pt::not_a_date_time);
        db.products.back().patches.back().installedAt = pt::ptime(pt::pos_infin);
        const std::string unknown = put(ReleasesReporter::LIST_PLAIN);
        EXPECT_NE(std::string::npos,
                  unknown.find("<release id=\"VELMO_18_0\" action=\"up2date\" installed_patch=\"2\">"))
            << unknown;
    });
}

}  // namespace
