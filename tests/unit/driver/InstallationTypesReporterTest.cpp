// The installation types of the products to be newly installed.
#include <gtest/gtest.h>

#include <sstream>

#include "OptionsTestSupport.h"
#include "components/InstTypes.h"
#include "driver/InstallationTypesReporter.h"

using namespace options_test;

namespace {

class InstallationTypesReporterTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        types.products.push_back({"velmo",
                                  "Velmo Panel",
                                  {{"Full", "Install all components.", InstTypes::KIND_ALL, {}},
                                   {"Typical", "", InstTypes::KIND_LIST, {"base"}}}});
        types.products.push_back({"webmolder", "Web <Molder>", {}});
    }

    std::string put() {
        std::ostringstream out;
        InstallationTypesReporter(&types).put(out);
        return out.str();
    }

    InstTypes types;
};

TEST_F(InstallationTypesReporterTest, TextGivesOneBlockPerProductInRecordedOrder) {
    EXPECT_EQ(
        "Installation types for Velmo Panel:\n"
        "    Full - Install all components.\n"
        "    Typical - \n"
        "Installation types for Web <Molder>:\n",
        put());
}

TEST_F(InstallationTypesReporterTest, XmlGivesProductsWithTheirTypes) {
    xmlOutput = true;
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><setwright status=\"ok\"><products>"
        "<product id=\"velmo\" name=\"Velmo Panel\"><installation_types>"
        "<type name=\"Full\" description=\"Install all components.\" /><type name=\"Typical\" description=\"\" />"
        "</installation_types></product>"
        "<product id=\"webmolder\" name=\"Web &lt;Molder&gt;\"><installation_types /></product>"
        "</products></setwright>\n",
        put());
}

TEST_F(InstallationTypesReporterTest, NoProductToInstallIsRefusedInBothForms) {
    types.products.clear();
    for (bool xml : {false, true}) {
        xmlOutput = xml;
        std::ostringstream out;
        error e = raised_error([&] { InstallationTypesReporter(&types).put(out); });
        EXPECT_EQ("Installation types may be shown only for not yet installed products.\n\n", e.getText());
        EXPECT_EQ(2, e.e_class);
        EXPECT_EQ(1, e.e_supp);
        EXPECT_EQ("", out.str());
    }
    std::ostringstream out;
    EXPECT_EQ(3, raised_error([&] { InstallationTypesReporter(nullptr).put(out); }).e_class);
}

}  // namespace
