// The web interface's one HTML escaper: what it makes of each character, and that the pages' text,
// their attribute values and their text with line breaks all write a markup character alike.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "webui/httpd/html_escape.h"
#include "webui/server/Templates.h"

namespace {

using namespace std::string_view_literals;

TEST(HtmlEscape, MakesEveryMarkupCharacterAReferenceAndNothingElse) {
    const struct {
        const char* what;
        std::string_view text;
        std::string expected;
    } cases[] = {
        {"each markup character", "&<>\"'", "&amp;&lt;&gt;&quot;&#39;"},
        {"a script", "</script><script>alert('x')", "&lt;/script&gt;&lt;script&gt;alert(&#39;x&#39;)"},
        {"out of a double-quoted attribute", "\" onmouseover=\"x", "&quot; onmouseover=&quot;x"},
        {"out of a single-quoted attribute", "' onmouseover='x", "&#39; onmouseover=&#39;x"},
        {"a reference in the text is text", "&#x41;&amp;&apos;", "&amp;#x41;&amp;amp;&amp;apos;"},
        {"line breaks, tabs and other control characters pass", "line\nnext\r\tx\x01", "line\nnext\r\tx\x01"},
        {"a NUL inside the text passes", "a\0b"sv, std::string("a\0b", 3)},
        {"multi-byte characters pass", "Grüße 日本", "Grüße 日本"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(html_escape(c.text), c.expected) << c.what;
}

TEST(HtmlEscape, EveryPlaceOfAPageWritesTheApostropheAlike) {
    TemplateVars vars;
    vars.set("text", "it's");
    vars.set_attribute("attribute", "it's");
    const std::string by_the_escaper = html_escape("it's");
    EXPECT_EQ(by_the_escaper, "it&#39;s");
    EXPECT_EQ(vars.get("text"), by_the_escaper);
    EXPECT_EQ(vars.get("attribute"), by_the_escaper);
    EXPECT_EQ(html_escape_text("it's"), by_the_escaper);
    // Its mirror: line breaks are what the text filter adds of its own.
    EXPECT_EQ(html_escape_text("it's\nso"), by_the_escaper + "<br/>\nso");
}

}  // namespace
