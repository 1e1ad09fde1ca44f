// The products listing: each product once, in the order of its first release.
#include <gtest/gtest.h>

#include <sstream>

#include "OptionsTestSupport.h"
#include "driver/ProductsReporter.h"
#include "inventory/InventoryTestSupport.h"

using namespace options_test;

namespace {

class ProductsReporterTest : public OptionsTest {
protected:
    // The velmo releases are split by a webmolder one, so a listing that only compared
    // neighbouring rows would print velmo twice. The long name is set on kestrin before its first
    // release is added.
    void SetUp() override {
        OptionsTest::SetUp();
        inventory.add("velmo", "VELMO_18_0", "18.0");
        inventory.add("webmolder", "WM_2_0", "2.0");
        inventory.add("velmo", "VELMO_18_1", "18.1");
        inventory.add("velmo", "VELMO_18_2", "18.2");
        inventory.product("kestrin")->name = "A product name of forty characters, long";
        inventory.add("kestrin", "K_1", "1");
    }

    // A new reporter is built for each call, so changes a test makes to the releases or the output
    // settings show up in its next call.
    std::string put() {
        std::ostringstream out;
        ProductsReporter(&inventory.bm.releases).put(out);
        return out.str();
    }

    invtest::Inventory inventory;
};

// The description column is padded to 40 characters, parentheses included. The kestrin text takes
// 42 and is printed whole, without padding.
TEST_F(ProductsReporterTest, TextListsEachProductOnceInOrderOfFirstRelease) {
    EXPECT_EQ(
        "--- prod_id  (description) ---                       \n"
        "velmo        (Product-velmo)                         \n"
        "webmolder    (Product-webmolder)                     \n"
        "kestrin      (A product name of forty characters, long)\n",
        put());
}

// The prefix is joined to the status word, install_ and ok giving install_ok.
TEST_F(ProductsReporterTest, XmlListsEachProductOnce) {
    xmlOutput = true;
    statusPrefix = "install_";
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><setwright status=\"install_ok\"><products>"
        "<product id=\"velmo\" description=\"Product-velmo\" />"
        "<product id=\"webmolder\" description=\"Product-webmolder\" />"
        "<product id=\"kestrin\" description=\"A product name of forty characters, long\" />"
        "</products></setwright>\n",
        put());
}

// An installed product says so with its installed version, whichever of its releases carries it;
// the others stay as they were.
TEST_F(ProductsReporterTest, InstalledProductSaysSoWithItsVersion) {
    // Index 2 is VELMO_18_1, the second velmo release, so the installed version must be found
    // behind the first one, which sets the place of the row.
    inventory.bm.releases[2]->installedVersion = "18.0.1";
    EXPECT_EQ(
        "--- prod_id  (description) ---                       \n"
        "velmo        (Product-velmo)                          [installed 18.0.1]\n"
        "webmolder    (Product-webmolder)                     \n"
        "kestrin      (A product name of forty characters, long)\n",
        put());
    xmlOutput = true;
    const std::string xml = put();
    EXPECT_NE(std::string::npos,
              xml.find("<product id=\"velmo\" description=\"Product-velmo\" installed_version=\"18.0.1\" />"))
        << xml;
    EXPECT_NE(std::string::npos, xml.find("<product id=\"webmolder\" description=\"Product-webmolder\" />")) << xml;
}

TEST_F(ProductsReporterTest, EmptyListIsAnErrorStatusWithoutHeaderAlsoForUpgrade) {
    inventory.bm.releases.clear();
    // With this verb a list that has entries ends in an error, as the next test shows; an empty
    // list is reported and put returns normally.
    Options::instance().commandVerb = 3;
    EXPECT_EQ("\nERROR: There are no suitable product versions.\n", put());
    xmlOutput = true;
    EXPECT_NE(std::string::npos,
              put().find("<setwright status=\"error\" error_message=\"There are no suitable product versions.\" />"));
}

TEST_F(ProductsReporterTest, UpgradeShowsTheTextListThenRefusesAndWritesNoXml) {
    Options::instance().commandVerb = 3;
    // The stream belongs to the test because the one inside the put helper would be lost when the
    // error is thrown.
    std::ostringstream text;
    error e = raised_error([&] { ProductsReporter(&inventory.bm.releases).put(text); });
    EXPECT_EQ(msg("err_cmd_upgrade_no_smth") + msg("err_cmd_upgrade_no_product") + "\n", e.getText());
    // Both messages are joined into a single line of the error.
    EXPECT_EQ(1u, e.lines.size());
    EXPECT_EQ(2, e.e_class);
    EXPECT_NE(std::string::npos, text.str().find("webmolder    (Product-webmolder)"));

    xmlOutput = true;
    std::ostringstream xml;
    EXPECT_THROW(ProductsReporter(&inventory.bm.releases).put(xml), error);
    // In XML mode the refusal comes before the first byte, so no half-finished document is left
    // behind.
    EXPECT_EQ("", xml.str());
}

TEST_F(ProductsReporterTest, MissingListIsAnInternalError) {
    std::ostringstream out;
    // A null list is caught before the header is written.
    error e = raised_error([&] { ProductsReporter(nullptr).put(out); });
    EXPECT_EQ(3, e.e_class);
    EXPECT_EQ("", out.str());
}

}  // namespace
