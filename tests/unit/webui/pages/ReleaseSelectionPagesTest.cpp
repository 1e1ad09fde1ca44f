/*
 * Exercises the release and installation-type selection, from single functions up to whole page
 * requests. The rendering tests parse product XML, hand its root to a renderer and search the
 * returned HTML and script pieces. The form tests go the other way: a URL-encoded body goes in,
 * and either the complete XML request or the text of the thrown error is examined. The handler
 * tests run a page server whose back end is a lambda returning prepared XML. They log in first,
 * and the prepared answer must be in place before a page is fetched.
 */
#include <gtest/gtest.h>

#include "common/error.h"
#include "webui/pages/PageServer.h"
#include "webui/pages/PageTestSupport.h"
#include "webui/pages/ReleaseSelectionPages.h"
#include "webui/server/Escape.h"

using namespace pages;
using page_test::Answer;
using page_test::contains;

namespace {

// Each call starts from an empty view, so the strings it returns come from this one product. The
// parsed answer is gone after the return; what can be checked is what the renderer wrote into the
// view.
SelectionView render(const std::string& product_xml) {
    Answer answer(product_xml);
    SelectionView view;
    render_selection_row(answer.root(), view);
    return view;
}

std::string types(const std::string& inner) { return "<installation_types>" + inner + "</installation_types>"; }

}  // namespace

// With 3.0 installed, r30 is equal and r20 is older, so both drop out and r35 is the one release
// left, already selected.
TEST(ReleaseSelection, OnlyReleasesNewerThanTheInstalledOneAreOffered) {
    const SelectionView view = render(
        "<product id=\"p\" name=\"Panel\" current_version=\"3.0\"><releases>"
        "<release id=\"r30\" version=\"3.0\" codename=\"Alder\" /><release id=\"r35\" version=\"3.5\" codename=\"B\" "
        "name=\"Panel 3.5\" />"
        "<release id=\"r20\" version=\"2.0\" codename=\"C\" />" +
        types("<type name=\"Typical\" description=\"d\" />") + "</releases></product>");
    // The heading takes the codename Alder from r30, the release whose version equals the
    // installed one, although r30 itself is not offered.
    EXPECT_TRUE(contains(view.products_list, "<strong>Panel</strong> Alder")) << view.products_list;
    EXPECT_TRUE(contains(view.products_list, "value=\"r35\" selected=\"\">Panel 3.5</option>")) << view.products_list;
    EXPECT_FALSE(contains(view.products_list, "r30"));
    EXPECT_FALSE(contains(view.products_list, "r20"));
    EXPECT_TRUE(contains(view.products_list, "/get_enabled_product_icon?prod_id=p"));
    EXPECT_TRUE(contains(view.products_list, "<div>Version 3.0</div>")) << view.products_list;
    EXPECT_EQ(view.install_type_choose, "") << "an installed product never gets installation types";
    EXPECT_EQ(view.recheck_calls, "\tprodSelect(\"p\");\n");

    // The sole release equals the installed version, so nothing newer remains. The product then
    // gets no row at all, and no submit code that would refer to a missing row.
    const SelectionView none = render(
        "<product id=\"p\" name=\"Panel\" current_version=\"3.0\"><releases><release id=\"r\" version=\"3.0\" "
        "codename=\"A\" /></releases></product>");
    EXPECT_EQ(none.products_list, "");
    EXPECT_EQ(none.recheck_submit_code, "");
}

TEST(ReleaseSelection, PreselectionAndOptionTexts) {
    // Name and tag default to empty, so a case spells them out just where the option text depends
    // on them.
    const auto entry = [](const char* id, const char* version, bool selected, const char* name = "",
                          const char* tag = "") {
        ReleaseEntry e;
        e.id = id;
        e.version = version;
        e.selected = selected;
        e.name = name;
        e.display_tag = tag;
        return e;
    };
    // Without a marked entry the highest version wins. b and c tie at 2.0, and the earlier one is
    // kept.
    EXPECT_EQ(preselected_release({entry("a", "1.0", false), entry("b", "2.0", false), entry("c", "2.0", false)}).id,
              "b");
    // A marked entry beats a higher version: b at 0.5 wins over a at 1.0. Of two marked entries
    // the first is taken, even though c has the higher version, 0.7.
    EXPECT_EQ(preselected_release({entry("a", "1.0", false), entry("b", "0.5", true), entry("c", "0.7", true)}).id,
              "b");
    // A release without a name is shown by its version, followed by the tag in parentheses if
    // there is one. A name replaces the version.
    EXPECT_EQ(release_display_text(entry("a", "1.0", false)), "1.0");
    EXPECT_EQ(release_display_text(entry("a", "1.0", false, "", "beta")), "1.0 (beta)");
    EXPECT_EQ(release_display_text(entry("a", "1.0", false, "Panel One")), "Panel One");
}

// The product has no current_version, so it counts as one to install, and its selected release
// brings installation types. The row then fixes the release and lets the user choose a type.
TEST(ReleaseSelection, InstallationTypesOfAProductToInstall) {
    const SelectionView view = render(
        "<product id=\"p\" name=\"Panel\" selected=\"true\"><releases><release id=\"r1\" version=\"18.0\" "
        "codename=\"O\" selected=\"true\">" +
        types("<type name=\"Typical\" description=\"Most used\" /><type name=\"Custom\" /><type "
              "name=\"Full\" description=\"All\" />") +
        "</release></releases></product>");
    // The box is ticked but locked. Browsers do not submit a disabled box, so the form cannot rely
    // on this control alone to send the product.
    EXPECT_TRUE(contains(view.products_list, " checked=\"\" disabled=\"\" value=\"p\"")) << view.products_list;
    // The release list stays in the page but hidden, and a label shows the choice instead. The
    // label reads 18.0 because the release has neither a name nor a tag.
    EXPECT_TRUE(contains(view.products_list, "id=\"rels_p\" hidden=\"\"")) << view.products_list;
    EXPECT_TRUE(contains(view.products_list, "<label>18.0</label>")) << view.products_list;
    // The quotes around the product id are escaped because the script call sits inside a
    // double-quoted attribute. The browser turns them back into quotes before it runs the call.
    EXPECT_TRUE(
        contains(view.products_list, "name=\"itypes_p\" id=\"itypes_p\" onclick=\"setITypeDesc(&quot;p&quot;)\""))
        << view.products_list;
    EXPECT_TRUE(contains(view.products_list, "name=\"preview_p\""));
    // The order matters to this exact comparison: the product call comes first, then the one for
    // its installation types. The installed product in the first test gets just the first call.
    EXPECT_EQ(view.recheck_calls, "\tprodSelect(\"p\");\n\tsetInstallationTypes(\"p\");\n");
    // Custom has no description and therefore gets no option, while Typical and Full keep their
    // order. The case label is the release id, so the options follow the chosen release.
    EXPECT_EQ(view.install_type_choose,
              "\t\tcase \"r1\":\n"
              "\t\t\tinstTypes.options[instTypes.options.length] = new Option(\"Typical\", \"Typical\");\n"
              "\t\t\tinstTypes.options[instTypes.options.length] = new Option(\"Full\", \"Full\");\n"
              "\t\tbreak;\n");
    // Descriptions are keyed by release id and type name joined with an underscore, here r1 and
    // Full, so types of the same name in two releases stay apart.
    EXPECT_TRUE(contains(view.install_type_desc_set, "case \"r1_Full\":\n"));
    EXPECT_TRUE(contains(view.install_type_desc_set, "textContent = \"All\";"));
}

TEST(ReleaseSelection, HostileNamesStayTextInHtmlAndScript) {
    // Escaping here is for the XML: the parser undoes it, so the renderer receives the raw
    // characters and has to escape them itself for the page.
    const std::string bad = html_escape(page_test::HOSTILE);
    const SelectionView view =
        render("<product id=\"" + bad + "\" name=\"" + bad + "\"><releases><release id=\"" + bad +
               "\" version=\"1.0\" codename=\"c\" name=\"" + bad + "\" display_tag=\"" + bad + "\">" +
               types("<type name=\"" + bad + "\" description=\"" + bad + "\" />") + "</release></releases></product>");
    // The five pieces are joined so that one search covers both the HTML and the script output.
    const std::string all = view.products_list + view.recheck_calls + view.recheck_submit_code +
                            view.install_type_choose + view.install_type_desc_set;
    EXPECT_FALSE(contains(all, "<script>")) << all;
    // A closing script tag ends the script block even inside a JavaScript string literal, so it
    // must not appear in the script pieces either.
    EXPECT_FALSE(contains(all, "</script>")) << all;
    // A raw double quote would close the attribute around the name and let the rest become an
    // attribute of its own.
    EXPECT_FALSE(contains(view.products_list, "\"onmouseover")) << view.products_list;
    // Text assigned to innerHTML is parsed as markup, which would undo the escaping done for the
    // script string.
    EXPECT_FALSE(contains(view.install_type_desc_set, "innerHTML"));

    Answer notice("<bestwith_info><product description=\"" + bad + "\" version=\"1\"><bestwith description=\"" + bad +
                  "\" version=\"2\" instead_of=\"" + bad + "\" /></product></bestwith_info>");
    const std::string html = render_bestwith_notice(notice.root());
    EXPECT_FALSE(contains(html, "<script>")) << html;
    // Looking for the escaped form proves that the description is still shown and was not simply
    // dropped.
    EXPECT_TRUE(contains(html, "<li>&lt;script&gt;")) << html;
}

// Each product contributes at most its first bestwith entry. Builder is used and Other, the second
// entry, is passed over. The first entry of product X lacks instead_of, and the complete entry Z
// behind it does not step in.
TEST(ReleaseSelection, BestwithNoticeTakesOnlyCompleteFirstEntries) {
    Answer notice(
        "<bestwith_info><product description=\"Panel\" version=\"18\"><bestwith description=\"Builder\" version=\"5\" "
        "instead_of=\"4\" /><bestwith description=\"Other\" version=\"1\" instead_of=\"0\" /></product>"
        "<product description=\"X\" version=\"1\"><bestwith description=\"Y\" version=\"2\" /><bestwith "
        "description=\"Z\" version=\"3\" instead_of=\"1\" /></product></bestwith_info>");
    const std::string html = render_bestwith_notice(notice.root());
    EXPECT_TRUE(contains(html, "<li>Panel v.18")) << html;
    EXPECT_TRUE(contains(html, "Builder v.5.<br />")) << html;
    EXPECT_FALSE(contains(html, "Other"));
    EXPECT_FALSE(contains(html, "Z v.3"));
}

// Feedback appears in the request only when customer_feedback_required was posted; the enabled
// field then decides between true and false. A product without a rel_ field is left out, as a is
// when just rel_b is sent. One itypes_ field is enough to change the command for the whole
// request, even though product a has none.
TEST(ProductSelectionPost, RequestForTheForm) {
    // The product list is split at spaces, whether sent as a plus sign or as %20. A preview_ field
    // counts only as the exact text true: TRUE and 1 both give customize false. An empty list and
    // an empty body give the same request. A release id containing a double quote is written
    // between single quotes, with its special characters escaped.
    const struct {
        const char* body;
        const char* request;
    } cases[] = {
        {"csrf_token=t&customer_feedback_required=1&customer_feedback_enabled=1&selected_products=p1&rel_p1=r1",
         "<request><command value=\"product_selection\" /><products customer_feedback_enabled=\"true\"><product "
         "id=\"p1\" release_id=\"r1\" customize=\"false\" /></products></request>"},
        {"selected_products=", "<request><command value=\"product_selection\" /><products /></request>"},
        {"", "<request><command value=\"product_selection\" /><products /></request>"},
        {"customer_feedback_required=1&selected_products=",
         "<request><command value=\"product_selection\" /><products customer_feedback_enabled=\"false\" /></request>"},
        {"customer_feedback_enabled=1&selected_products=",
         "<request><command value=\"product_selection\" /><products /></request>"},
        {"selected_products=a+b&rel_a=r1&rel_b=r2&itypes_b=Typical&preview_b=true&preview_a=TRUE",
         "<request><command value=\"installation_type_selection\" /><products><product id=\"a\" release_id=\"r1\" "
         "customize=\"false\" /><product id=\"b\" release_id=\"r2\" installation_type=\"Typical\" customize=\"true\" "
         "/></products></request>"},
        {"selected_products=a%20b&rel_b=r2&preview_b=1",
         "<request><command value=\"product_selection\" /><products><product id=\"b\" release_id=\"r2\" "
         "customize=\"false\" /></products></request>"},
        {"selected_products=a&rel_a=%22%3E%3Cx%26",
         "<request><command value=\"product_selection\" /><products><product id=\"a\" "
         "release_id='&quot;&gt;&lt;x&amp;' "
         "customize=\"false\" /></products></request>"},
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";
    // The whole text is compared, including the XML declaration and the final newline, so a change
    // in attribute order or spacing fails too. The body is printed to identify the case.
    for (const auto& c : cases) EXPECT_EQ(product_selection_request(c.body), head + c.request + "\n") << c.body;
}

TEST(ProductSelectionPost, OverlongValuesAreRefusedNotCut) {
    // These lengths sit on either side of the limit: 63 characters must arrive whole in the
    // request, 64 must raise an error.
    const std::string id63(63, 'r'), id64(64, 'r');
    EXPECT_NE(product_selection_request("selected_products=a&rel_a=" + id63).find(id63), std::string::npos);
    // Turns both outcomes into a string: the error's text, or the word accepted when nothing was
    // thrown. Other exception types are not caught and fail the test.
    const auto refusal = [](const std::string& body) {
        try {
            product_selection_request(body);
        } catch (const error& e) {
            return e.getText();
        }
        return std::string("accepted");
    };
    EXPECT_NE(refusal("selected_products=a&rel_a=" + id64).find("'rel_a' is longer than 63"), std::string::npos);
    // Percent-encoded bytes count once decoded: 63 of them are taken.
    std::string encoded;
    // Each %41 is three characters in the body but one letter A once decoded, so 189 characters
    // make a value of 63. One more makes 64 and is refused.
    for (int i = 0; i < 63; ++i) encoded += "%41";
    EXPECT_EQ(refusal("selected_products=a&rel_a=" + encoded), "accepted");
    EXPECT_NE(refusal("selected_products=a&rel_a=" + encoded + "%41").find("longer"), std::string::npos);
    // The product list has a larger limit of its own: 1024 characters are one too many.
    EXPECT_NE(refusal("selected_products=" + std::string(1024, 'p')).find("'selected_products' is longer than 1023"),
              std::string::npos);
    EXPECT_NE(refusal("selected_products=a&rel_a=r&itypes_a=" + std::string(64, 't')).find("itypes_a"),
              std::string::npos);
    // A list that cannot be split is an error too.
    EXPECT_NE(refusal("selected_products=%27a%27b&rel_a=r"), "accepted");
}

// --- the whole page, from the session gate to the reply ------------------------------------------

namespace {

// A well-formed product that has to stay on the page whatever stands beside it.
const char* const kGood =
    "<product id=\"good\" name=\"Good\"><releases><release id=\"g1\" version=\"2.0\" codename=\"G\"/></releases>"
    "</product>";

// The back end reads the answer member at the time of each call, so a test can set or replace it
// after construction. The lambda holds this object's address; a copied or moved instance would
// still read the old one.
struct IupServer {
    std::string answer;
    // Declared after the answer, so the server is destroyed first and its lambda does not outlive
    // the string it returns.
    page_test::PageServer server{{{"/iup.html", iup_page}}, [this](const std::string&) { return answer; }};
    IupServer() { server.log_in(); }
};

}  // namespace

// An empty or negative version rules out the whole product, whether it belongs to a release or to
// the installed product. The valid release b2 does not save it. A missing current_version is fine,
// as the good product shows, but an empty one is not.
TEST(ReleaseSelectionHandler, AMalformedVersionLeavesOnlyItsProductOut) {
    IupServer s;
    const struct {
        const char* what;
        const char* product;
    } cases[] = {
        {"empty release version",
         "<product id=\"bad\" name=\"Bad\"><releases><release id=\"b1\" version=\"\" codename=\"B\"/>"
         "<release id=\"b2\" version=\"1.0\" codename=\"B\"/></releases></product>"},
        {"release version -1",
         "<product id=\"bad\" name=\"Bad\"><releases><release id=\"b1\" version=\"-1\" codename=\"B\"/>"
         "<release id=\"b2\" version=\"1.0\" codename=\"B\"/></releases></product>"},
        {"installed version -1",
         "<product id=\"bad\" name=\"Bad\" current_version=\"-1\"><releases><release id=\"b1\" version=\"1.0\" "
         "codename=\"B\"/></releases></product>"},
        {"empty installed version",
         "<product id=\"bad\" name=\"Bad\" current_version=\"\"><releases><release id=\"b1\" version=\"1.0\" "
         "codename=\"B\"/></releases></product>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad product comes first, so giving up at it would lose the good one as well and the
        // test would notice.
        s.answer = std::string("<setwright status=\"ok\"><products>") + c.product + kGood + "</products></setwright>";
        const std::string reply = s.server.send("GET", "/iup.html");
        EXPECT_EQ(httpd_test::status_line(reply), "HTTP/1.1 200 OK") << reply;
        EXPECT_TRUE(contains(reply, "id=\"row_good\"")) << reply;
        EXPECT_FALSE(contains(reply, "id=\"row_bad\"")) << reply;
    }
}

TEST(ReleaseSelectionHandler, AReleasesCautionIsShownAsText) {
    IupServer s;
    // The XML parser decodes the entities once, so the page code receives real caution and img
    // tags. It must escape them again for the reader to see them as text.
    s.answer = std::string("<setwright status=\"warning\"><products>") + kGood +
               "</products><warning>&lt;caution&gt;&lt;img src=x onerror=alert(1)&gt;Read this&lt;/caution&gt;"
               "</warning></setwright>";
    const std::string reply = s.server.send("GET", "/iup.html");
    EXPECT_FALSE(contains(reply, "<img src=x")) << reply;
    EXPECT_TRUE(contains(reply,
                         "<div class=\"msg-warning\">&lt;caution&gt;&lt;img src=x onerror=alert(1)&gt;Read "
                         "this&lt;/caution&gt;"))
        << reply;
}

// Once the releases are chosen the answer holds their installation types: the installation-type
// step offers them, while the product selection, where Back from it leads, stays the release choice.
// Neither step has started anything, and their cancel question says so.
TEST(ReleaseSelectionHandler, TheReleaseChoiceStaysOneAfterTheTypesAreKnown) {
    const std::string answer =
        "<setwright status=\"ok\"><products><product id=\"p\" name=\"Panel\" selected=\"true\"><releases>"
        "<release id=\"r1\" version=\"18.0\" codename=\"O\" selected=\"true\"><installation_types>"
        "<type name=\"Typical\" description=\"Most used\"/></installation_types></release></releases></product>"
        "</products></setwright>";
    // The lambda refers to the local answer, which therefore has to be declared before the server.
    // Both pages are served from this same answer, so differences between them come from the page
    // functions.
    page_test::PageServer server{{{"/iup.html", iup_page}, {"/installation_types.html", installation_types_page}},
                                 [&answer](const std::string&) { return answer; }};
    server.log_in();
    // Set once and not set again before the second request, which is how going back from the
    // installation types would arrive.
    server.current_page = "installation-types";
    const std::string types = server.send("GET", "/installation_types.html");
    ASSERT_EQ(httpd_test::status_line(types), "HTTP/1.1 200 OK") << types;
    EXPECT_TRUE(contains(types, "id=\"itypes_p\"")) << types;
    const std::string releases = server.send("GET", "/iup.html");
    ASSERT_EQ(httpd_test::status_line(releases), "HTTP/1.1 200 OK") << releases;
    EXPECT_FALSE(contains(releases, "itypes_p")) << releases;
    // The bracket directly after the id shows that the list has no hidden attribute, so the
    // release can still be changed.
    EXPECT_TRUE(contains(releases, "id=\"rels_p\">")) << releases;
    // With nothing between checked and value, the box is ticked but not disabled, unlike in the
    // installation-type step.
    EXPECT_TRUE(contains(releases, " checked=\"\" value=\"p\"")) << releases;
    for (const std::string* reply : {&types, &releases}) {
        EXPECT_TRUE(contains(*reply, "Nothing has been installed or changed yet.")) << *reply;
        EXPECT_FALSE(contains(*reply, "was not finished")) << *reply;
    }
}
