/*
 * Checks the two text steps behind a product icon: Base64 text decoded to bytes, and a product id
 * escaped into the request for its icon.
 */
#include <gtest/gtest.h>

#include "webui/pages/ProductIcons.h"

using namespace pages;

namespace {
std::string decode(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    base64_decode(text, bytes);
    return std::string(bytes.begin(), bytes.end());
}
}  // namespace

TEST(ProductIcons, Base64DecodingOfGroupsPaddingAndNoise) {
    // Three characters give two bytes and two give one, with or without the padding. Characters
    // outside the alphabet are skipped, but "=" ends the data: "TWFu=TWFu" gives "Man" once.
    const struct {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"TWFu", "Man"},      {"TWE=", "Ma"},       {"TWE", "Ma"}, {"TQ==", "M"},
        {"TQ", "M"},          {"TWFuT", "Man"},  // a lone last character adds nothing
        {"TW\r\nF u", "Man"}, {"TWFu=TWFu", "Man"}, {"", ""},      {"!!!", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.text), c.bytes) << c.text;

    // Line breaks every 76 characters change nothing.
    std::string plain, wrapped;
    // 60 groups of four are 240 characters and decode to 180 bytes. As 76 is 19 whole groups, the
    // breaks fall between groups here.
    for (int i = 0; i < 60; ++i) plain += "QUJD";
    for (size_t i = 0; i < plain.size(); i += 76) wrapped += plain.substr(i, 76) + "\n";
    EXPECT_EQ(decode(plain), decode(wrapped));
    EXPECT_EQ(decode(plain).size(), 180u);
}

TEST(ProductIcons, RequestEscapesTheProductId) {
    EXPECT_EQ(product_icon_request("vmz", true),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request><command "
              "value=\"get_product_icon\" prod_id=\"vmz\" enabled=\"true\" /></request>");
    const std::string hostile = product_icon_request("a&b\"<c>", false);
    EXPECT_NE(hostile.find("a&amp;b&quot;&lt;c&gt;"), std::string::npos) << hostile;
    EXPECT_EQ(hostile.find("<c>"), std::string::npos) << hostile;
    EXPECT_NE(hostile.find("enabled=\"false\""), std::string::npos) << hostile;
}
