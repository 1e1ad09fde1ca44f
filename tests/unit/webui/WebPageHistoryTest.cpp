/*
 * Checks two small rules. The page history keeps each page once, at the place of its first visit,
 * and a reset leaves just "summary". Two ProxySettings compare equal only if the fields tried
 * here, password and port, agree as well.
 */
#include <gtest/gtest.h>

#include "webui/WebPageHistory.h"

namespace {

TEST(WebPageHistory, PagesKeepTheirFirstPlace) {
    driver::WebPages pages;
    EXPECT_EQ("", last_or_empty(pages.pages));
    driver::pages_reset(pages);
    EXPECT_EQ("summary", last_or_empty(pages.pages));
    EXPECT_TRUE(contains_string(pages.pages, "summary"));
    EXPECT_FALSE(contains_string(pages.pages, "releases"));
    driver::pages_set_current(pages, "releases");
    driver::pages_set_current(pages, "components");
    // Visiting "releases" again neither adds nor moves it, so "components" stays last although it
    // is not the latest page set.
    driver::pages_set_current(pages, "releases");
    EXPECT_EQ((std::vector<std::string>{"summary", "releases", "components"}), pages.pages);
    EXPECT_EQ("components", last_or_empty(pages.pages));
    driver::pages_reset(pages);
    EXPECT_EQ(std::vector<std::string>{"summary"}, pages.pages);
}

TEST(ProxyComparison, EveryFieldCounts) {
    ProxySettings a;
    ProxySettings b;
    a.host = b.host = "";
    a.user = b.user = "";
    EXPECT_TRUE(a == b);
    a.host = b.host = "proxy";
    a.password = "one";
    b.password = "two";
    EXPECT_FALSE(a == b);
    b.password = "one";
    // The passwords match again here, so the port alone must make the two differ.
    b.port = 8080;
    EXPECT_FALSE(a == b);
}

}  // namespace
