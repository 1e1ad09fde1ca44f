/*
 * Checks the summary page from the XML of the back end to the HTML sent to the browser. The
 * SummaryPage tests mostly feed product markup to render, which returns the table rows together
 * with a set of operation bits; those bits decide which tiles are enabled. The handler tests use
 * SummaryServer, whose fake back end reads its answers afresh for each request, so a test changes
 * an answer and then loads the page again. Throughout, texts from the back end must come out
 * escaped, while the page's own notices keep their markup.
 */
#include <gtest/gtest.h>

#include "webui/pages/JobControlPages.h"
#include "webui/pages/PageServer.h"
#include "webui/pages/PageTestSupport.h"
#include "webui/pages/SummaryPage.h"
#include "webui/server/Escape.h"

using namespace pages;
using page_test::Answer;
using page_test::contains;

namespace {

// The two outputs of one rendering. They are filled separately, so bits can be set even when html
// stays empty.
struct Summary {
    std::string html;
    unsigned flags = 0;
};

// Starts from an empty string and no bits on each call, so results do not carry over from one
// rendering to the next.
Summary render(const std::string& products_xml) {
    Answer answer("<products>" + products_xml + "</products>");
    Summary s;
    render_products_summary(answer.root(), s.html, s.flags);
    return s;
}

// The attributes go into the XML as they are; a caller with special characters has to escape them
// first.
std::string release(const std::string& attributes) { return "<release " + attributes + " />"; }

}  // namespace

// The same two upgrades are listed in both orders, so neither "first wins" nor "last wins" would
// pass. Only 17.0 may be shown, and two upgrades still raise just the one bit.
TEST(SummaryPage, UpgradeLineShowsTheNewestUpgradeInEitherOrder) {
    for (const auto& [first, second] : {std::pair{"12.5", "17.0"}, std::pair{"17.0", "12.5"}}) {
        const Summary s =
            render("<product id=\"p\" name=\"Panel\" current_version=\"11.0\"><releases>" +
                   release("id=\"a\" action=\"upgrade\" codename=\"A\" version=\"" + std::string(first) + "\"") +
                   release("id=\"b\" action=\"upgrade\" codename=\"B\" version=\"" + std::string(second) + "\"") +
                   "</releases></product>");
        EXPECT_TRUE(contains(s.html, " 17.0</span>")) << s.html;
        EXPECT_FALSE(contains(s.html, "12.5")) << s.html;
        EXPECT_EQ(s.flags, unsigned(OP_INSTALL_OR_UPGRADE));
    }
}

TEST(SummaryPage, EqualUpgradeVersionsKeepTheFirstRelease) {
    const Summary s =
        render("<product id=\"p\" name=\"Panel\" current_version=\"11.0\"><releases>" +
               release("id=\"a\" action=\"upgrade\" codename=\"First\" version=\"17.0\" details_url=\"http://one/\"") +
               release("id=\"b\" action=\"upgrade\" codename=\"Second\" version=\"17.0\" details_url=\"http://two/\"") +
               "</releases></product>");
    EXPECT_TRUE(contains(s.html, "Panel First 17.0")) << s.html;
    EXPECT_TRUE(contains(s.html, "href=\"http://one/\"")) << s.html;
    EXPECT_FALSE(contains(s.html, "Second"));
}

TEST(SummaryPage, UpdatesOfTheInstalledAndOfAnotherRelease) {
    // An update of the installed release: the note and the update tile, no second line.
    Summary s = render("<product id=\"p\" name=\"Panel\" current_version=\"11.0\"><releases>" +
                       release("id=\"a\" action=\"update\" codename=\"A\" version=\"11.0\"") + "</releases></product>");
    // The update has the installed version, 11.0, so it counts as new parts for what is there and
    // raises the update bit alone.
    EXPECT_EQ(s.flags, unsigned(OP_UPDATE_COMPONENTS));
    EXPECT_TRUE(contains(s.html, "<td><span class=\"note\">")) << s.html;
    EXPECT_FALSE(contains(s.html, "<br />"));
    EXPECT_TRUE(contains(s.html, "Panel A <span>")) << "the installed codename follows the name";

    // An update of another version after an upgrade line: separated by a line break.
    s = render("<product id=\"p\" name=\"Panel\" current_version=\"11.0\"><releases>" +
               release("id=\"u\" action=\"upgrade\" codename=\"U\" version=\"12.0\"") +
               release("id=\"o\" action=\"update\" codename=\"O\" version=\"10.0\"") + "</releases></product>");
    // The upgrade comes first and the update for the other release second. The break belongs
    // between the two lines, which is why the next case, with one line, must have none.
    EXPECT_TRUE(contains(s.html, "Panel U 12.0</span><br /> <span>Panel O 10.0</span>")) << s.html;

    // Without an upgrade the other update stands alone.
    s = render("<product id=\"p\" name=\"Panel\" current_version=\"11.0\"><releases>" +
               release("id=\"o\" action=\"update\" codename=\"O\" version=\"10.0\"") + "</releases></product>");
    EXPECT_FALSE(contains(s.html, "<br />")) << s.html;
    EXPECT_TRUE(contains(s.html, " <span>Panel O 10.0</span>")) << s.html;
}

// Two attributes of the release that matches the installed version decide the bits. The missing
// count is read as a leading number: "3abc" gives 3 and " +2" gives 2, while "abc", "0" and "-1"
// add nothing, since the count must be above zero. Uninstall support needs exactly "true"; "TRUE"
// and "true " do not count.
TEST(SummaryPage, InstalledReleaseDecidesTheAddAndRemoveTiles) {
    const struct {
        const char* missing;
        const char* uninstall;
        unsigned flags;
    } cases[] = {
        {"0", "true", OP_REMOVE_COMPONENTS},
        {"3abc", "false", OP_ADD_COMPONENTS},
        {"abc", "true ", 0},
        {" +2", "TRUE", OP_ADD_COMPONENTS},
        {"-1", "", 0},
    };
    for (const auto& c : cases) {
        const Summary s = render(
            "<product id=\"p\" name=\"Panel\" current_version=\"11.0\"><releases>" +
            release("id=\"a\" action=\"up2date\" codename=\"A\" version=\"11.0\" num_of_not_installed_components=\"" +
                    std::string(c.missing) + "\" uninstall_support=\"" + c.uninstall + "\"") +
            "</releases></product>");
        EXPECT_EQ(s.flags, c.flags) << c.missing << " / " << c.uninstall;
    }
    // The remove bit alone is enough to make the component tile a link, and it leads to the same
    // page that is used for adding.
    EXPECT_EQ(summary_tile_variables(OP_REMOVE_COMPONENTS).at("a_component_link"), "<a href=\"add_components.html\">");
    const auto none = summary_tile_variables(0);
    EXPECT_EQ(none.at("iu_operation_status"), " disabled");
    EXPECT_EQ(none.at("ac_operation_status"), " disabled");
    EXPECT_EQ(none.at("uc_operation_status"), " disabled");
    // A disabled tile has no link variable at all rather than an empty one, so the test counts the
    // key; at() would throw here.
    EXPECT_EQ(none.count("iu_product_link"), 0u);
}

// A product without a current_version attribute counts as not installed. It still gets a row, in
// the disabled style, and raises the bit shared by installing and upgrading.
TEST(SummaryPage, ProductNotInstalledUsesTheDisabledIconAndEnablesInstall) {
    const Summary s = render("<product id=\"vmz\" name=\"Panel\"><product_site src=\"https://site/p\" /></product>");
    EXPECT_EQ(s.flags, unsigned(OP_INSTALL_OR_UPGRADE));
    EXPECT_TRUE(contains(s.html, "<div class=\"product disabled\"")) << s.html;
    EXPECT_TRUE(contains(s.html, "/get_disabled_product_icon?prod_id=vmz")) << s.html;
    EXPECT_TRUE(contains(s.html, "<a href=\"https://site/p\" target=\"_blank\"")) << s.html;
    // The result is a bare table row, with its inner indentation but no newline after the end,
    // ready to be placed in a table by the caller.
    EXPECT_TRUE(s.html.starts_with("<tr>\n          <th>"));
    EXPECT_TRUE(s.html.ends_with("</td>\n        </tr>"));
}

TEST(SummaryPage, BrokenProductsGetNoRowButKeepTheirBits) {
    // A release without codename abandons the product after an upgrade raised its bit.
    Summary s = render("<product id=\"p\" name=\"Panel\" current_version=\"1.0\"><releases>" +
                       release("id=\"a\" action=\"upgrade\" codename=\"A\" version=\"2.0\"") +
                       release("id=\"b\" action=\"update\" version=\"3.0\"") + "</releases></product>" +
                       "<product id=\"q\" /><product name=\"No id\" />" +
                       "<product id=\"r\" name=\"Empty version\" current_version=\"\" />");
    // Each of the four products is dropped for its own reason: p for a release with no codename, q
    // for no name, the third for no id, and r for an empty version. An empty current_version is
    // thus not the same as a missing one, which would have given a disabled row.
    EXPECT_EQ(s.html, "");
    // The bit comes from the first release of p, 2.0 over the installed 1.0, which was handled
    // before the release that broke the row.
    EXPECT_EQ(s.flags, unsigned(OP_INSTALL_OR_UPGRADE));
}

TEST(SummaryPage, HostileInventoryTextsAreShownAsText) {
    // Escaped so that the XML stays well formed. The parser undoes it, and the renderer receives
    // the raw hostile text.
    const std::string bad = html_escape(page_test::HOSTILE);
    const Summary s = render("<product id=\"" + bad + "\" name=\"" + bad + "\" current_version=\"1.0\"><releases>" +
                             release("id=\"a\" action=\"upgrade\" codename=\"" + bad + "\" version=\"2.0\" " +
                                     "details_url=\"javascript:alert(3)\"") +
                             "</releases></product>" + "<product id=\"n\" name=\"n\"><product_site src=\"" +
                             html_escape("javascript:alert(4)\"><script>") + "\" /></product>");
    EXPECT_FALSE(contains(s.html, "<script>")) << s.html;
    // A quote directly before the handler name would mean that the text had closed an attribute
    // and started a new one.
    EXPECT_FALSE(contains(s.html, "\"onmouseover")) << s.html;
    // Covers both places where the back end supplies an address, the details link of a release and
    // the product site. Escaping alone would not help here, as such an address needs no special
    // characters.
    EXPECT_FALSE(contains(s.html, "javascript:")) << s.html;
    EXPECT_TRUE(contains(s.html, "&lt;script&gt;alert(1)&lt;/script&gt;")) << s.html;
    // The id reaches the icon address percent-encoded.
    EXPECT_TRUE(contains(s.html, "prod_id=%3Cscript%3Ealert%281%29")) << s.html;
}

TEST(SummaryPage, ReleasesListRequestCarriesTheSessionId) {
    // The comparison is exact, so the newline after the declaration and the space before the
    // command are part of the expected request.
    EXPECT_EQ(releases_list_request("abcdef"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request> <command "
              "value=\"get_releases_list\" session_id=\"abcdef\" /></request>");
    EXPECT_TRUE(contains(releases_list_request("a\"b"), "session_id=\"a&quot;b\""));
}

// --- the whole page, from the session gate to the reply ------------------------------------------

namespace {

// The two answers are declared before the server because members are built in that order and the
// lambda reads them as soon as the constructor logs in. The lambda holds this, so an object must
// stay where it was created.
struct SummaryServer {
    std::string answer = "<setwright status=\"ok\"><products/></setwright>";
    std::string clear_answer = "<setwright status=\"ok\"/>";
    // The quotes are part of the searched text, so only a request with "clear" as a complete
    // attribute value gets clear_answer; everything else gets answer.
    page_test::PageServer server{
        {{"/summary.html", summary_page}, {"/clear.html", clear_page}},
        [this](const std::string& request) { return contains(request, "\"clear\"") ? clear_answer : answer; }};
    SummaryServer() { server.log_in(); }
    std::string get(const std::string& path = "/summary.html") { return server.send("GET", path); }
};

}  // namespace

TEST(SummaryPageHandler, BackEndWarningsAreTextAndThePagesOwnNoticesAreMarkup) {
    SummaryServer s;
    // A release's caution, or a translated warning that starts with the product's name, is text.
    for (const char* warning : {"&lt;img src=x onerror=alert(1)&gt;",
                                "  &lt;caution&gt;&lt;script&gt;alert(2)"
                                "&lt;/script&gt;&lt;/caution&gt;"}) {
        // The warnings are escaped once for the XML. After parsing they are real tags, and the
        // page has to escape them again for them to appear as text.
        s.answer =
            std::string("<setwright status=\"warning\"><products/><warning>") + warning + "</warning></setwright>";
        const std::string reply = s.get();
        EXPECT_FALSE(contains(reply, "<img src=x")) << reply;
        EXPECT_FALSE(contains(reply, "<caution>")) << reply;
        EXPECT_FALSE(contains(reply, "<script>alert")) << reply;
        // The loop handles two warnings, and each reply holds the escaped form of its own, so
        // either match is enough.
        EXPECT_TRUE(contains(reply, "&lt;img src=x") || contains(reply, "&lt;caution&gt;")) << reply;
        // The page's own no-products notice keeps its line breaks and its link.
        EXPECT_TRUE(contains(reply, "<br><br>You can try <a href=\"preferences.html\">using another source</a>."))
            << reply;
        EXPECT_FALSE(contains(reply, "&lt;br&gt;")) << reply;
    }
    // The notice is translated, so the link is checked in a second language as well: its markup
    // must survive there too.
    Messages::setLocale("ja_JP");
    s.answer = "<setwright status=\"ok\"><products/></setwright>";
    EXPECT_TRUE(contains(s.get(), "<a href=\"preferences.html\">"));

    // The locale is set through a static call and stays in force until the next one, so English is
    // restored before the offline page is checked.
    Messages::setLocale("en_US");
    s.answer = "<setwright status=\"no_connect\"/>";
    const std::string offline = s.get();
    EXPECT_TRUE(contains(offline, "<a href=\"preferences.html\">")) << offline;
    EXPECT_FALSE(contains(offline, "&lt;div")) << offline;
}

TEST(SummaryPageHandler, TheSelfUpgradeRefreshComesBackInTheChosenLanguage) {
    SummaryServer s;
    Messages::setLocale("de_DE");
    s.answer = "<setwright status=\"prepare_self_upgrade\"/>";
    const std::string reply = s.get();
    // The refresh waits 5 seconds and carries the locale in the address, because the choice would
    // otherwise be lost when the server restarts.
    EXPECT_TRUE(contains(reply, "content=\"5; url='/summary.html?locale=de_DE'\"")) << reply;

    // The web server restarted in English; the refresh brings the chosen language back.
    Messages::setLocale("en_US");
    s.answer = "<setwright status=\"ok\"><products/></setwright>";
    const std::string after = s.get("/summary.html?locale=de_DE");
    // A new Messages object sees the locale taken from the address, so the choice applies beyond
    // the one request. It was given as de_DE and reads back with the encoding added.
    EXPECT_EQ(Messages().getLocale(), "de_DE.UTF-8");
    EXPECT_TRUE(contains(after, "eine andere Quelle zu verwenden")) << after;
    EXPECT_TRUE(contains(s.server.backend.requests().back(), "get_releases_list"));
    // The back end has to be told the language as well. Any recorded request may hold it, so the
    // test does not depend on its place among them.
    bool asked = false;
    for (const std::string& request : s.server.backend.requests())
        asked = asked || contains(request, "<locale name=\"de_DE\" />");
    EXPECT_TRUE(asked);
}

TEST(SummaryPageHandler, ARefusedClearSendsTheBrowserToTheSummaryWhichSaysWhyOnce) {
    SummaryServer s;
    s.clear_answer = "<setwright status=\"error\" error_message=\"Cannot clear &lt;now&gt;\"/>";
    const std::string cleared = s.server.post("/clear.html", "");
    // The refusal is answered with an ordinary page that sends the browser on to the summary, not
    // with an error status. The reason is kept until the summary is next shown.
    EXPECT_EQ(httpd_test::status_line(cleared), "HTTP/1.1 200 OK") << cleared;
    EXPECT_TRUE(contains(cleared, "url=/summary.html")) << cleared;
    const std::string summary = s.get();
    EXPECT_TRUE(contains(summary, "<div class=\"msg-warning\">Cannot clear &lt;now&gt;")) << summary;
    // The first visit used the message up, so a second one must not repeat it.
    EXPECT_FALSE(contains(s.get(), "Cannot clear")) << "said once";

    s.clear_answer = "<setwright status=\"ok\"/>";
    s.server.post("/clear.html", "");
    // A successful clear leaves nothing behind for the summary to say.
    EXPECT_FALSE(contains(s.get(), "Cannot clear"));
}

// What earlier runs left owed or gave up stands on the summary, one paragraph an entry, as text, until
// it is finished or forgotten; an answer without it shows no notice.
TEST(SummaryPage, OwedAndGivenUpWorkStandsAsANotice) {
    // Four entries give three paragraphs. The entry without text is left out, and the one without
    // a state is treated as owed. The state becomes the end of the class name, so given_up turns
    // into open-work-given_up.
    Answer answer(
        "<open_work><entry state=\"owed\">An earlier run left &lt;b&gt;velmo unfinished.</entry>"
        "<entry state=\"given_up\">Given up: post actions.</entry><entry state=\"owed\"/>"
        "<entry>No state.</entry></open_work>");
    EXPECT_EQ(render_open_work(answer.root()),
              "<div id=\"open_work\" class=\"open-work\"><p class=\"open-work-owed\">An earlier run left "
              "&lt;b&gt;velmo unfinished.</p><p class=\"open-work-given_up\">Given up: post actions.</p>"
              "<p class=\"open-work-owed\">No state.</p></div>\n");
    Answer empty("<open_work><entry state=\"owed\"/></open_work>");
    // When every entry is empty the surrounding div is dropped too, so no empty box appears. A
    // null element, as when the answer has no open_work, gives the same empty result.
    EXPECT_EQ(render_open_work(empty.root()), "");
    EXPECT_EQ(render_open_work(nullptr), "");

    // The notice is also checked through the full page, next to an installed product with no
    // releases, to show that it adds to the product table and does not replace it.
    page_test::PageServer site{{{"/summary.html", summary_page}}, [](const std::string&) {
                                   return std::string(
                                       "<setwright status=\"ok\"><products><product id=\"p\" name=\"Panel\" "
                                       "current_version=\"1.0\"><releases/></product></products><open_work>"
                                       "<entry state=\"given_up\">Given up: post actions.</entry></open_work>"
                                       "</setwright>");
                               }};
    site.log_in();
    const std::string page = site.send("GET", "/summary.html");
    EXPECT_TRUE(contains(page, "<p class=\"open-work-given_up\">Given up: post actions.</p>")) << page;
    EXPECT_TRUE(contains(page, "Panel")) << "the products still shown";
}
