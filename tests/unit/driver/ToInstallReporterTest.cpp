// The summary of the planned changes that the error report keeps.
#include <gtest/gtest.h>

#include <sstream>

#include "OptionsTestSupport.h"
#include "ReportersTestSupport.h"
#include "driver/ToInstallReporter.h"

using namespace options_test;

namespace {

// What a run writes when no release or component gets a row. The listing test spells its text out
// in full because release rows come between the two headings.
const char* const HEADINGS =
    "==== Releases ======================\n"
    "==== Components ====================\n"
    "chked component                mode      'from => to' versions (use only as a hint)                 "
    "              description\n";

class ToInstallReporterTest : public OptionsTest {
protected:
    // Runs a new reporter on a new stream, so the result holds exactly one run. If the reporter
    // throws, the text is lost, which is why the failure test keeps its own streams.
    std::string put() {
        std::ostringstream out;
        ToInstallReporter(&tree.inventory.bm, &tree.components).put(out);
        return out.str();
    }

    // The reporter gets the addresses of two of its members. Each test has its own fixture, so
    // rows never carry over between tests.
    reptest::Tree tree;
};

// A release gets a row when it is selected or installed, and "Selected" wins when both hold, as
// for velmo. WM_3_0 is neither and is left out.
TEST_F(ToInstallReporterTest, ListsSelectedAndInstalledReleasesAndEveryComponentWithItsChange) {
    auto velmo = tree.release("velmo", "VELMO_18_0", "18.0", Release::MODE_UP2DATE, true);
    velmo->selected = true;
    tree.release("webmolder", "WM_2_0", "2.0", Release::MODE_UP2DATE, true);
    tree.release("webmolder", "WM_3_0", "3.0", Release::MODE_UPGRADE);
    // The name has 20 characters and the column 15, so it is written whole and pushes the rest
    // right, with one blank kept.
    auto other = tree.release("kestrin-long-product", "K_1", "1", Release::MODE_INSTALL);
    other->selected = true;
    other->state = Release::STATE_NOT_ACTUAL;

    using C = QzComponent;
    // The mode column shows the change that will happen, not the one that is possible: fresh could
    // be installed, but the request leaves it alone, so its brackets stay blank.
    tree.add(velmo, "fresh", C::INSTALL, C::REQ_LEAVE, "", "1.0-1");
    tree.add(velmo, "old", C::UPGRADE, C::REQ_REMOVE, "1.0-1", "1.1-1");
    // A removal request with nothing installed still gives "R [X]", but the mode stays blank,
    // unlike old, which has 1.0-1 to remove.
    tree.add(velmo, "never", C::INSTALL, C::REQ_REMOVE, "", "2.0-1");
    tree.add(velmo, "current", C::UP2DATE, C::REQ_LEAVE, "3.0-1", "3.0-1");
    tree.add(velmo, "stale", C::UPGRADE, C::REQ_UNSPECIFIED, "1.0-1", "2.0-1");
    // 31 characters in a 25 wide column: nothing is cut, the bracket follows without a blank and
    // the rest of the row moves right by 6.
    tree.add(velmo, "a-component-name-longer-than-25", C::INSTALL, C::REQ_INSTALL, "", "4.0-1");
    // The group has no row of its own; its member is listed like a plain component.
    auto* group = new QzRadioGroup("choice", "one of", velmo->builds.front());
    group->addComponent(tree.make(velmo, "member", C::INSTALL, C::REQ_INSTALL, "", "5.0-1"));
    tree.components.addNode(group);
    tree.add(velmo, "broken", C::ERROR, C::REQ_LEAVE);

    EXPECT_EQ(
        "==== Releases ======================\n"
        "Selected  velmo           VELMO_18_0      [up2date]\n"
        "Installed webmolder       WM_2_0          [up2date]\n"
        "Selected  kestrin-long-product K_1             [install] (release not installable!)\n"
        "==== Components ====================\n"
        "chked component                mode      'from => to' versions (use only as a hint)                 "
        "              description\n"
        "L [ ] fresh                    [       ] ' => 1.0-1'                                                "
        "            - fresh part\n"
        "R [X] old                      [remove ] '1.0-1 => 1.1-1'                                           "
        "            - old part\n"
        "R [X] never                    [       ] ' => 2.0-1'                                                "
        "            - never part\n"
        "L [=] current                  [up2date] '3.0-1 => 3.0-1'                                           "
        "            - current part\n"
        "L [ ] stale                    [       ] '1.0-1 => 2.0-1'                                           "
        "            - stale part\n"
        "I [*] a-component-name-longer-than-25[install] ' => 4.0-1'                                          "
        "                  - a-component-name-longer-than-25 part\n"
        "I [*] member                   [install] ' => 5.0-1'                                                "
        "            - member part\n"
        "L [!] broken                   [error  ] ' => '                                                     "
        "            - broken part\n",
        put());
}

TEST_F(ToInstallReporterTest, NothingSelectedOrInstalledGivesTheHeadingsOnly) {
    tree.release("velmo", "VELMO_18_0", "18.0", Release::MODE_INSTALL);
    EXPECT_EQ(HEADINGS, put());
}

// The release is not selected, yet its unchecked state still stops the run. The stream then holds
// the first heading only.
TEST_F(ToInstallReporterTest, UncalculatedStatesAndMissingObjectsFailAfterWhatWasWritten) {
    auto r = tree.release("velmo", "VELMO_18_0", "18.0", Release::MODE_INSTALL);
    r->state = Release::STATE_NOT_CHECKED;
    std::ostringstream out;
    EXPECT_THROW(ToInstallReporter(&tree.inventory.bm, &tree.components).put(out), error);
    EXPECT_EQ("==== Releases ======================\n", out.str());

    std::ostringstream noTree;
    EXPECT_EQ(3, raised_error([&] { ToInstallReporter(&tree.inventory.bm, nullptr).put(noTree); }).e_class);
    EXPECT_EQ(std::string::npos, noTree.str().find("VELMO"));

    // With the release now passing, the run gets as far as the component, so both headings are out
    // before the unchecked mode raises the error.
    r->state = Release::STATE_ACTUAL;
    tree.add(r, "unchecked", QzComponent::NOT_CHECKED, QzComponent::REQ_LEAVE);
    std::ostringstream unchecked;
    EXPECT_EQ(3, raised_error([&] { ToInstallReporter(&tree.inventory.bm, &tree.components).put(unchecked); }).e_class);
    EXPECT_EQ(HEADINGS, unchecked.str());
}

}  // namespace
