#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/QuotedValueList.h"
#include "common/error.h"
#include "messages/Messages.h"

using Values = std::vector<std::string>;

TEST(QuotedValueList, SplitsValuesAtWhiteSpaceAndHonoursQuotes) {
    struct Case {
        std::string line;
        Values values;
    } cases[] = {
        {"", {}},
        {" \t\n\v\f\r", {}},
        {"a  b\tc", {"a", "b", "c"}},
        {"  a b  \n", {"a", "b"}},
        {"one \"two three\" four", {"one", "two three", "four"}},
        {"one 'two three' four", {"one", "two three", "four"}},
        {"a '' b", {"a", "", "b"}},
        {"\"\"", {""}},
        {"\"say \\\"hi\\\" now\" x", {"say \"hi\" now", "x"}},
        {"\"a\\\\b\"", {"a\\b"}},
        {"\"\\x\"", {"x"}},
        {"'a\\' b", {"a\\", "b"}},
        {"'it\"s' x", {"it\"s", "x"}},
        {"ab\"cd ef'g", {"ab\"cd", "ef'g"}},
        {"a \"b c", {"a", "b c"}},
        {"a 'b c", {"a", "b c"}},
        {"a \"", {"a", ""}},
        {"a '", {"a", ""}},
        {"\"ab\\", {"ab"}},
        {"\"a\"\tb", {"a", "b"}},
        {"plesk_11 'web server' \"mail server\"", {"plesk_11", "web server", "mail server"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_quoted_values(c.line), c.values) << "line: " << c.line;
}

TEST(QuotedValueList, ClosingQuoteFollowedByTextIsAnErrorNamingTheLine) {
    static Messages msgs;
    const std::string& text = msgs.getMessage("err_spsepval");
    const bool hasPlace = text.find('%') != std::string::npos;
    for (std::string line : {"\"ab\"cd", "x 'a'b y", "\"a\"\"b\"", "''x"}) {
        SCOPED_TRACE(line);
        try {
            split_quoted_values(line);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.getText().rfind(text.substr(0, text.find('%')), 0), 0u) << e.getText();
            if (hasPlace) {
                EXPECT_NE(e.getText().find(line), std::string::npos) << e.getText();
            }
            EXPECT_EQ(e.e_class, 0);
            EXPECT_EQ(e.e_rep, 1);
            EXPECT_EQ(e.e_sys, 1);
            EXPECT_EQ(e.e_supp, 2);
        }
    }
}
