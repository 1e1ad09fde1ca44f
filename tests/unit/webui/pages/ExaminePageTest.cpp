/*
 * Checks the HTML block made from the findings of an examination and the request that confirms or
 * withdraws ignoring them. Findings are parsed from a fixed answer and the block is searched for
 * the pieces that matter, while the request is compared as text.
 */
#include <gtest/gtest.h>

#include "webui/pages/ExaminePage.h"
#include "webui/pages/PageTestSupport.h"
#include "webui/server/Escape.h"

using namespace pages;
using page_test::Answer;
using page_test::contains;

TEST(ExaminePage, FindingsWithAndWithoutErrorText) {
    Answer answer(
        "<examine><warnings><warning name=\"disk\"><output>o</output><error>Low space\nsee "
        "https://help.example/disk, then retry</error></warning><other /><warning "
        "name=\"mail\"><output /></warning><warning name=\"empty\"><error /></warning></warnings></examine>");
    const std::string html = render_examine_findings(answer.root());
    EXPECT_TRUE(html.starts_with("<div class=\"msg-warning\">"));
    EXPECT_TRUE(html.ends_with("</div>"));
    EXPECT_TRUE(contains(html, "<div class=\"warning-name\">disk</div>"));
    // The finding mail has no error element and empty has a blank one; both give only their name.
    // The last closing tag is that of the whole block, so nothing may follow them.
    EXPECT_TRUE(contains(html, "<div class=\"warning-name\">mail</div><div class=\"warning-name\">empty</div></div>"))
        << "no error block for a finding without error text: " << html;
    EXPECT_TRUE(contains(html, "Low space<br/>\nsee ")) << html;
    // The link ends before the comma, which stays in the sentence after it.
    EXPECT_TRUE(contains(html, "<a href=\"https://help.example/disk\" target=\"_blank\"")) << html;
    EXPECT_TRUE(contains(html, "</a>, then retry")) << html;
}

TEST(ExaminePage, NoAnswerGivesAnEmptyBlock) {
    EXPECT_EQ(render_examine_findings(nullptr), "<div class=\"msg-warning\"></div>");
    Answer no_warnings("<examine />");
    EXPECT_EQ(render_examine_findings(no_warnings.root()), "<div class=\"msg-warning\"></div>");
}

TEST(ExaminePage, HostileFindingsAreShownAsText) {
    // Escaped so that the answer is well-formed XML. The parser restores the raw text, and the
    // renderer has to escape it again.
    const std::string bad = html_escape(page_test::HOSTILE);
    Answer answer(
        "<examine><warnings><warning name=\"" + bad + "\"><error>" + bad +
        " javascript:alert(1) &lt;a href=&quot;x&quot;&gt;link&lt;/a&gt;</error></warning></warnings></examine>");
    const std::string html = render_examine_findings(answer.root());
    EXPECT_FALSE(contains(html, "<script>")) << html;
    EXPECT_FALSE(contains(html, "\"onmouseover")) << html;
    // The entities in the answer become a real tag text after parsing, which must not turn into a
    // link.
    EXPECT_FALSE(contains(html, "<a href=\"x\"")) << html;
    EXPECT_FALSE(contains(html, "href=\"javascript")) << html;
}

TEST(ExaminePage, ConfirmationRequest) {
    EXPECT_EQ(pre_examine_request(true),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request><command "
              "value=\"set_pre_examine\" /><examine ignore=\"true\" /></request>\n");
    EXPECT_NE(pre_examine_request(false).find("<examine ignore=\"false\" />"), std::string::npos);
}
