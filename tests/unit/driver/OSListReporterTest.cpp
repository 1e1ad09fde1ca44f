// The operating systems of the builds of the selected releases.
#include <gtest/gtest.h>

#include <sstream>

#include "OptionsTestSupport.h"
#include "driver/OSListReporter.h"
#include "inventory/Build.h"
#include "inventory/InventoryTestSupport.h"

using namespace options_test;

namespace {

class OSListReporterTest : public OptionsTest {
protected:
    void build(const std::shared_ptr<Release>& release, const char* vendor, const char* version, const char* config,
               const char* deprecated = "") {
        release->addBuild(
            std::make_shared<Build>(release, "linux", vendor, version, "x86_64", "", "", config, deprecated));
    }

    std::string put() {
        std::ostringstream out;
        OSListReporter(&inventory.bm).put(out);
        return out.str();
    }

    invtest::Inventory inventory;
};

TEST_F(OSListReporterTest, OneRightAlignedLinePerBuildOfEachSelectedRelease) {
    auto first = inventory.add("velmo", "VELMO_18_0", "18.0");
    auto skipped = inventory.add("velmo", "VELMO_18_1", "18.1");
    auto empty = inventory.add("kestrin", "K_1", "1");
    auto second = inventory.add("webmolder", "WM_2_0", "2.0");
    first->selected = empty->selected = second->selected = true;
    build(first, "Debian", "9", "a/b/c.inf3");
    build(first, "CentOS", "7", "build.inf3", "true");
    build(skipped, "Ubuntu", "22.04", "skipped.inf3");
    build(second, "CloudLinuxServer", "8", "dist/wm/cl8.inf3");
    build(second, "Ubuntuxx", "22.04", "u.inf3");
    EXPECT_EQ(
        "      Debian9: c.inf3\n"
        "      CentOS7: build.inf3\n"
        "CloudLinuxServer8: cl8.inf3\n"
        "Ubuntuxx22.04: u.inf3\n",
        put());
}

TEST_F(OSListReporterTest, XmlOutputIsRefusedEvenWithoutSelectedReleases) {
    xmlOutput = true;
    std::ostringstream out;
    error e = raised_error([&] { OSListReporter(&inventory.bm).put(out); });
    EXPECT_EQ("The options --enable-xml-output and --show-os-list cannot be used at once.\n", e.getText());
    EXPECT_EQ(2, e.e_class);
    EXPECT_EQ(2, e.e_supp);
    EXPECT_EQ("", out.str());
}

}  // namespace
