// Template expansion: tags, sections, malformed constructs, a full reply space; the variables'
// escaping by setter; and the two text filters.
#include <gtest/gtest.h>

#include <string>

#include "webui/server/ServerTestSupport.h"
#include "webui/server/Templates.h"

using server_test::LogCapture;
using server_test::ReplyBuffer;

namespace {

// Checks template expansion by running small templates through send_html_chunk into a ReplyBuffer
// and comparing the exact bytes, then checks the variable setters and the two text filters on
// plain strings. Most template tests go through expand(), which builds a fresh reply of the given
// space, 65536 bytes by default, so no output carries over between calls. Each call also expects
// the returned count to equal out_written and the reply to be still open, because more output may
// follow a chunk. Tests that need a prefilled reply or a shortened length call send_html_chunk
// directly.
std::string expand(const std::string& text, const TemplateVars& vars, int space = 1 << 16) {
    ReplyBuffer reply(space);
    const int n = send_html_chunk(&reply.request, text.data(), text.size(), vars);
    EXPECT_EQ(n, reply.request.out_written);
    EXPECT_FALSE(reply.ended());
    return reply.written();
}

TEST(Templates, TagsExpandToCatalogTextsAndVariables) {
    TemplateVars vars;
    vars.set_html("x", "<b>bold</b>");
    // The explicit length 12 (6 + 1 + 5) keeps the NUL and the text behind it in the value; a
    // plain literal would stop at the NUL, and the case below, which expects the expansion to cut
    // there, would prove nothing.
    vars.set_html("nul", std::string("before\0after", 12));
    struct Case {
        std::string text;
        std::string expected;
        std::string logged;  // a piece of the log, when something must be logged
    };
    // A comment runs to the first "!}" after its opening "{!", whose own "!" does not count, and
    // an unclosed one swallows the rest. A brace with no name after it is plain text and is not
    // logged, while a name that breaks off, as in "{b c}", is logged and written as it stands. In
    // "{{@x}}" the name is "{@x", closed by the first "}"; it has no catalog text, so it comes out
    // with the suffix, and the last "}" is literal.
    const Case cases[] = {
        {"<title>{web_caption}</title>", "<title>Velmo Installer</title>", ""},
        {"a{@x}b", "a<b>bold</b>b", ""},
        {"a{@unset}b", "ab", "encountered unresolved tag reference: '@unset'"},
        {"[{@nul}]", "[before]", ""},
        {"{!comment {@x} spans\nlines!}after", "after", ""},
        {"before{! never closed {@x}", "before", ""},
        {"{!}still comment!}x", "x", ""},
        {"p { color: red }", "p { color: red }", ""},
        {"{}", "{}", ""},
        {"{@}", "{@}", ""},
        {"{", "{", ""},
        {"{@x", "{@x", "does not conform to constraints: 'x'"},
        {"if (a) {b c}", "if (a) {b c}", "does not conform to constraints: 'b'"},
        // The second brace starts the name of a message tag.
        {"{{@x}}", "{@x_(non_localized)}", ""},
    };
    for (const Case& c : cases) {
        // A capture for each case keeps a message from an earlier template from satisfying a later
        // check.
        LogCapture log;
        EXPECT_EQ(expand(c.text, vars), c.expected) << c.text;
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.has(c.logged)) << c.text << "\n" << log.text();
        } else {
            // A silent case must not log under the expander's name, so a needless complaint fails
            // even when the output is right.
            EXPECT_EQ(log.text().find("send_html_chunk"), std::string::npos) << c.text;
        }
    }
}

TEST(Templates, SectionsFollowTheTruthOfTheirVariable) {
    struct Case {
        const char* value;  // null: not set
        bool truth;
    };
    // The false words are compared with case, so "False" counts as true, as does any other
    // unlisted text such as "x".
    const Case cases[] = {{"1", true}, {"yes", true}, {"true", true},   {"False", true}, {"x", true},
                          {"", false}, {"0", false},  {"false", false}, {"no", false},   {nullptr, false}};
    for (const Case& c : cases) {
        TemplateVars vars;
        if (c.value) vars.set("v", c.value);
        const std::string label = c.value ? c.value : "(unset)";
        EXPECT_EQ(template_truth(vars.get("v")), c.truth) << label;
        // The plain and the inverted section must give opposite results for the same value,
        // including a variable that was never set.
        EXPECT_EQ(expand("[{#v}shown{/v}]", vars), c.truth ? "[shown]" : "[]") << label;
        EXPECT_EQ(expand("[{^v}shown{/v}]", vars), c.truth ? "[]" : "[shown]") << label;
    }
}

TEST(Templates, HiddenOuterSectionsHideInnerOnes) {
    TemplateVars vars;
    vars.set("yes", "1");
    vars.set("no", "0");
    // The "c" after the inner end tag must stay hidden: closing a visible inner section returns to
    // the outer state, not to visible.
    EXPECT_EQ(expand("{#no}a{#yes}b{/yes}c{/no}d", vars), "d");
    // Both sections have the same name, so the first {/no} must close only the inner one;
    // otherwise the second would be a stray end tag.
    EXPECT_EQ(expand("{#no}{^no}b{/no}{/no}d", vars), "d");
    EXPECT_EQ(expand("{#yes}{^no}b{/no}{/yes}", vars), "b");
    // A message tag inside a hidden section writes nothing.
    EXPECT_EQ(expand("{#no}{web_caption}{/no}", vars), "");
}

TEST(Templates, AStrayEndTagIsDroppedAndAnOpenSectionReported) {
    TemplateVars vars;
    vars.set("a", "1");
    vars.set("b", "1");
    LogCapture log;
    // {/b} does not match the open section "a", so it is dropped and "a" stays open: "y" is still
    // written, and the end of the template reports the section left on the stack.
    EXPECT_EQ(expand("{#a}x{/b}y", vars), "xy");
    EXPECT_TRUE(log.has("encountered invalid bracket sequence: expecting 'a', got 'b'")) << log.text();
    EXPECT_TRUE(log.has("has conditions stack in invalid state upon completion")) << log.text();
}

TEST(Templates, NamesHoldAtMost128Characters) {
    TemplateVars vars;
    const std::string name128(128, 'n');
    const std::string name129(129, 'n');
    vars.set(name128, "v128");
    // The longer name is set as well, so a lookup that ignored the limit would print "v129"
    // instead of the literal tag.
    vars.set(name129, "v129");
    EXPECT_EQ(expand("{@" + name128 + "}", vars), "v128");
    LogCapture log;
    EXPECT_EQ(expand("{@" + name129 + "}", vars), "{@" + name129 + "}");
    // The message shows only the first 128 characters, where reading of the name stopped.
    EXPECT_TRUE(log.has("does not conform to constraints: '" + name128 + "'")) << log.text();
}

TEST(Templates, ExpansionStopsWhereTheReplySpaceIsFull) {
    TemplateVars vars;
    vars.set("long", std::string(100, 'v'));
    // After "abc" 47 of the 50 bytes are left, so the value is cut to 47 characters and "def" is
    // lost.
    EXPECT_EQ(expand("abc{@long}def", vars, 50), "abc" + std::string(47, 'v'));
    ReplyBuffer reply(60);
    reply.request.out_written = 20;
    const std::string text = std::string(100, 't');
    // The result counts only this call's bytes: 60 - 20 = 40, while out_written reaches the full
    // 60.
    EXPECT_EQ(send_html_chunk(&reply.request, text.data(), text.size(), vars), 40);
    EXPECT_EQ(reply.request.out_written, 60);
}

TEST(Templates, TheTemplateIsReadOnlyToItsLength) {
    // The bytes after the length would close the tag; the expander must not see them.
    const std::string text = "{@x}";
    TemplateVars vars;
    vars.set("x", "value");
    ReplyBuffer reply;
    EXPECT_EQ(send_html_chunk(&reply.request, text.data(), 3, vars), 3);
    EXPECT_EQ(reply.written(), "{@x");
}

TEST(TemplateVars, EachSetterEscapesForItsPlace) {
    // Holds a tag, both kinds of quote and an already escaped ampersand, so one string exercises
    // each setter.
    const std::string hostile = "<script>alert('x')</script>\" &amp;";
    TemplateVars vars;
    vars.set("text", hostile);
    vars.set_attribute("attr", hostile);
    vars.set_json("json", hostile);
    vars.set_html("html", "<em>ok</em>");
    vars.append_html("html", "<br/>");
    // Escaping happens when the value is set, so get() returns the escaped form. An existing
    // "&amp;" is escaped again to "&amp;amp;", so the browser shows exactly the text that was
    // given.
    EXPECT_EQ(vars.get("text"), "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&quot; &amp;amp;");
    EXPECT_EQ(expand("<p title=\"{@attr}\">", vars),
              "<p title=\"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&quot; &amp;amp;\">");
    // The JSON value brings its own quotes, so the template must not add any. With "<" and "/"
    // escaped, the value holds no "</script>" that could end the surrounding element.
    EXPECT_EQ(expand("<script>var v = {@json};</script>", vars),
              "<script>var v = \"\\u003Cscript\\u003Ealert(\\u0027x\\u0027)\\u003C\\/script\\u003E\\\" "
              "\\u0026amp;\";</script>");
    EXPECT_EQ(expand("{@html}", vars), "<em>ok</em><br/>");
    EXPECT_TRUE(vars.has("html"));
    EXPECT_FALSE(vars.has("none"));
    EXPECT_EQ(vars.find("none"), nullptr);
}

TEST(TextFilters, EscapingShowsTextAsTextWithLineBreaks) {
    // A "\r" directly after "\n" is absorbed into the same break, but "\r\n" gives two breaks,
    // since the "\r" already makes one. Other control characters become two-digit hex references,
    // and UTF-8 letters pass unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"a < b", "a &lt; b"},
        {"x & y > \"z\" 'w'", "x &amp; y &gt; &quot;z&quot; &#39;w&#39;"},
        {"one\ntwo", "one<br/>\ntwo"},
        {"one\n\rtwo", "one<br/>\ntwo"},
        {"one\r\ntwo", "one<br/>\n<br/>\ntwo"},
        {"tab\there\x01", "tab&#x09;here&#x01;"},
        // A reference in the text is text too: it cannot smuggle markup in.
        {"&#x3C;script&#x3E;", "&amp;#x3C;script&amp;#x3E;"},
        {"&#x0A;", "&amp;#x0A;"},
        {"Grüße", "Grüße"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(html_escape_text(input), expected) << input;
}

TEST(TextFilters, AddressesBecomeHttpLinksOnly) {
    // The inputs are already HTML-escaped: "&amp;" stays inside the address, while "&quot;" ends
    // it, as do a comma, a space and a closing parenthesis. Escaping must therefore come before
    // linking; done afterwards, it would turn the new anchors into visible text.
    const std::pair<std::string, std::string> cases[] = {
        {"see https://example.com/a, then more",
         "see <a href=\"https://example.com/a\" target=\"_blank\">https://example.com/a</a>, then more"},
        {"http://h:8080/p?x=1&amp;y=2 end",
         "<a href=\"http://h:8080/p?x=1&amp;y=2\" target=\"_blank\">http://h:8080/p?x=1&amp;y=2</a> end"},
        {"&quot;http://h/q&quot;", "&quot;<a href=\"http://h/q\" target=\"_blank\">http://h/q</a>&quot;"},
        {"(http://h/)", "(<a href=\"http://h/\" target=\"_blank\">http://h/</a>)"},
        {"two http://a/ http://b/",
         "two <a href=\"http://a/\" target=\"_blank\">http://a/</a> <a href=\"http://b/\" "
         "target=\"_blank\">http://b/</a>"},
        {"javascript:alert(1) ftp://h/ data:text/html,x", "javascript:alert(1) ftp://h/ data:text/html,x"},
        {"no address here", "no address here"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(linkify_urls(input), expected) << input;
}

}  // namespace
