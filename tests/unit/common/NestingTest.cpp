/*
 * Exercises the two scanners that look for the first point where an XML or JSON text nests deeper
 * than a bound. Tables of small documents run through one helper with a bound of three levels,
 * which checks both the verdict and the reported position. The last test leaves the bound out and
 * probes the default at its edge and far past it.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/nesting.h"

namespace {

struct Case {
    const char* what;
    std::string text;
    bool refused;
    // Line and column count from 1; accepted cases keep 0, which is not compared.
    int line = 0;
    int column = 0;
};

void expect_cases(const std::vector<Case>& cases, bool xml) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto excess = xml ? nesting::xml_excess(c.text, 3) : nesting::json_excess(c.text, 3);
        // A wrong verdict leaves the helper, so the remaining cases of that table do not run.
        ASSERT_EQ(c.refused, excess.has_value());
        if (!excess) continue;
        EXPECT_EQ(c.line, excess->line);
        EXPECT_EQ(c.column, excess->column);
        EXPECT_NE(std::string::npos, excess->text.find("deeper than 3 levels")) << excess->text;
    }
}

// The column is that of the '<' opening the element too deep. In the quoted case the three tags
// take 10, 9 and 9 characters, so <d> starts at column 29. A lone \r ends a line, and \r\n ends
// just one.
TEST(NestingTest, XmlElementsCountAsTheParserEntersThem) {
    expect_cases(
        {
            {"three levels", "<a><b><c>t</c></b></a>", false},
            {"a fourth level", "<a><b><c><d>t</d></c></b></a>", true, 1, 10},
            {"an empty fourth element", "<a><b><c><d/><d /></c></b></a>", false},
            {"siblings do not add up", "<a><b><c></c></b><b><c></c></b></a>", false},
            {"closing tags with blanks", "<a><b><c></c ></b\n></a><x><y><z/></y></x>", false},
            {"brackets inside a comment", "<a><b><c><!-- <d><e> --></c></b></a>", false},
            {"brackets inside CDATA", "<a><b><c><![CDATA[<d><e>]]></c></b></a>", false},
            {"declaration, instruction and DOCTYPE", "<?xml version=\"1.0\"?><?pi x?><!DOCTYPE a><a><b><c/></b></a>",
             false},
            {"unknown markup", "<a>< b><1><b><c></c></b></a>", false},
            {"quoted '/>' keeps the element open", "<a x=\"/>\"><b y='>'><c z=\"'\"><d>", true, 1, 29},
            {"unquoted value before '/>'", "<a><b><c><d x=1/></c></b></a>", false},
            {"element names from byte 127 on", "<a><b><c><\xC3\xA9>", true, 1, 10},
            {"position on a later line", "<a>\n<b>\r\n  <c>\r   <d>", true, 4, 4},
            {"unterminated comment hides the rest", "<a><!-- <b><c><d>", false},
        },
        true);
}

// The position is that of the opening bracket: in the mixed case, the fourth one is character 14.
TEST(NestingTest, JsonArraysAndObjectsCountOutsideStrings) {
    expect_cases(
        {
            {"three levels", "[[[1]]]", false},
            {"a fourth level", "[[[[1]]]]", true, 1, 4},
            {"objects and arrays mixed", "{\"a\": [{\"b\": [1]}]}", true, 1, 14},
            {"siblings do not add up", "[[[]], [[]], {\"a\": {}}]", false},
            {"brackets inside strings", "[\"[[[[\", {\"{{{{\": \"]]\"}]", false},
            {"escaped quote inside a string", "[\"\\\"[[[[\", 1]", false},
            {"position on a later line", "[\n [\n  [\n   [", true, 4, 4},
        },
        false);
}

// The depths of hostile documents that overflowed the parsers' stacks are found at the bound.
TEST(NestingTest, DefaultBoundAcceptsItsOwnDepthAndFindsHostileDepths) {
    auto xml = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<e>";
        for (int i = 0; i < depth; ++i) text += "</e>";
        return text;
    };
    EXPECT_FALSE(nesting::xml_excess(xml(nesting::MAX_DEPTH)));
    EXPECT_TRUE(nesting::xml_excess(xml(nesting::MAX_DEPTH + 1)));
    EXPECT_TRUE(nesting::xml_excess(xml(100000)));

    EXPECT_FALSE(nesting::json_excess(std::string(nesting::MAX_DEPTH, '[') + std::string(nesting::MAX_DEPTH, ']')));
    // Nothing closes these brackets, so the excess must be found from openings alone. With one
    // bracket per column, the first excess one stands at MAX_DEPTH + 1.
    const auto excess = nesting::json_excess(std::string(50000, '['));
    ASSERT_TRUE(excess);
    EXPECT_EQ(nesting::MAX_DEPTH + 1, excess->column);
}

}  // namespace
