// The page frame against a back end on a private socket, through the HTTP server: answers and
// their statuses, posts, redirects to the current page, message boxes, the language switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "common/error.h"
#include "messages/Messages.h"
#include "webui/httpd/TestServer.h"
#include "webui/server/FakeBackend.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Session.h"
#include "webui/server/WebServer.h"
#include "webui/server/Writers.h"

using httpd_test::as_served;
using httpd_test::RawClient;
using httpd_test::TestServer;
using server_test::FakeBackend;

namespace {

// The two commands differ so that the requests recorded by the fake back end show which path ran:
// the frame sends this one, while the other is sent only by the post callbacks below.
const char kPageRequest[] = "<request><command value=\"page\" /></request>";
const char kPostRequest[] = "<request><command value=\"post\" /></request>";
// Status and element stand in brackets with the message boxes behind them. An answer without
// messages leaves error_message unset, so the body ends at the bracket, as in "[ok|products]".
const std::string kTemplate = "[{@status}|{@element}]{@error_message}";

// An answer to get_current_page. The data element comes first, so the lookup has to find the page
// element by its name and cannot just take the first child. The id "params" leads to /cp.html.
std::string current_page_answer(const std::string& id) {
    return "<setwright status=\"ok\"><data/><page id=\"" + id + "\"/></setwright>";
}

// The page's template with the frame's status, the element it gave and the message boxes.
void render(shttpd_request* request, PageState& state, const TiXmlElement* element) {
    // After a failure the status is expected to be empty and the element is still null, so the
    // body starts with "[|none]" and the error box follows.
    state.vars.set("status", state.status);
    state.vars.set("element", element ? element->ValueStr() : "none");
    // The boxes have to be in the variables before the chunk is sent, because the template is
    // filled from them in that call.
    build_message_blocks(state.vars, state.warnings, state.error_text);
    send_html_header(request);
    send_html_chunk(request, kTemplate.data(), kTemplate.size(), state.vars);
    // Tells the server that the page is complete. Without the flag it would call the page function
    // again for more output.
    request->flags |= SHTTPD_END_OF_OUTPUT;
}

// A page that follows the handler pattern: frame, message boxes, template.
void frame_page(shttpd_request* request) {
    // The element returned by the frame points into state.document, so the state has to live until
    // render has read the element's name.
    PageState state;
    const TiXmlElement* element = nullptr;
    // Leaves the raw answer in the string without looking at it; checking the status and the root
    // element is the frame's work. The frame runs the callback for a POST only.
    const PostCallback post = [](shttpd_request*, std::string& answer) { answer = ask_backend(kPostRequest); };
    try {
        // Fills status and warnings and returns the element to show. A back end that cannot be
        // reached or whose answer is malformed arrives here as a thrown error, with the element
        // left null.
        element = run_page_frame(request, state.document, kPageRequest, state.status, state.warnings, post);
    } catch (const error& e) {
        // The error becomes text on the page instead of a failed request, so the reply is still a
        // complete page with status 200.
        state.error_text = e.getText();
    }
    // With these two statuses the frame has already answered with a 303. Rendering now would put a
    // second header and a body behind that reply.
    if (state.status == "redirect" || state.status == "bad_page") return;
    render(request, state, element);
}

// Serves "/page" with the page above; the back end gives `answer` to the page's and the post's
// command and "params" as the current page.
std::string fetch(FakeBackend& backend, const std::string& answer, const std::string& method = "GET") {
    // A login with the secret in an earlier test may have left its news for a back end.
    web_secret_use_unreported = false;
    // The answer is captured by copy because the back end belongs to the caller and keeps this
    // handler after fetch has returned. The question for the current page needs an answer of its
    // own, since a redirect asks it as a second request.
    backend.start([answer](const std::string& request) {
        if (request.find("get_current_page") != std::string::npos) return current_page_answer("params");
        return answer;
    });
    // Port 0 lets the system pick a free port, which the client then reads from server.port(), so
    // tests running side by side do not collide.
    TestServer server(
        {"-ports", "0"}, [](shttpd_ctx* ctx) { shttpd_add_page(ctx, "/page", frame_page, nullptr); }, false);
    RawClient client(server.port());
    // The zero length makes a POST complete without a body, so the server has nothing more to wait
    // for.
    client.send(method + " /page HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    return client.read_reply();
}

// One row of the table. The method decides which command the answer belongs to: with GET it
// answers the page's command, with POST the post's.
struct FrameCase {
    const char* name;
    std::string method;
    std::string answer;
    std::string expected_body;  // after the header; empty for a redirect
};

// Statuses are compared exactly, but the outcome depends on the method. For a GET, "OK" passes
// through to the template without its element, giving "[OK|none]"; for a POST the same word is
// refused and gives the error box. The element is the first child whatever its name, so an answer
// that begins with a warning shows "[warning|warning]". Refused values put a general notice in
// front of the answer's own warnings.
TEST(PageFrame, AnswersGiveThePageItsElementStatusAndMessages) {
    // Each case gets a back end and a server of its own.
    const FrameCase cases[] = {
        {"ok with data", "GET", "<setwright status=\"ok\"><products/><other/></setwright>", "[ok|products]"},
        {"ok without child", "GET", "<setwright status=\"ok\"/>", "[ok|none]"},
        {"other letter case", "GET", "<setwright status=\"OK\"><products/></setwright>", "[OK|none]"},
        {"self-upgrade", "GET", "<setwright status=\"prepare_self_upgrade\"/>", "[prepare_self_upgrade|none]"},
        {"error without text", "GET", "<setwright status=\"error\"/>",
         "[|none]\t<div class=\"msg-error\">Unknown error occured in backend.<br/>\n\t</div>\n"},
        {"error text is escaped", "GET", "<setwright status=\"error\" error_message=\"&lt;b&gt;no\"/>",
         "[|none]\t<div class=\"msg-error\">&lt;b&gt;no<br/>\n\t</div>\n"},
        {"wrong root", "GET", "<answer status=\"ok\"/>",
         "[|none]\t<div class=\"msg-error\">Bad response from backend: wrong root element.<br/>\n\t</div>\n"},
        {"not XML", "GET", "garbage",
         "[|none]\t<div class=\"msg-error\">Bad response from backend: no root element.<br/>\n\t</div>\n"},
        {"no status", "GET", "<setwright/>",
         "[|none]\t<div class=\"msg-error\">Bad response from backend: the status attribute is missing.<br/>\n"
         "\t</div>\n"},
        {"warning without text", "GET", "<setwright status=\"ok\">\n  <warning/></setwright>",
         "[|none]\t<div class=\"msg-error\">Text node not found in element &#39;warning&#39; (row:2 col:3)<br/>\n"
         "\t</div>\n"},
        {"warning with two texts", "GET", "<setwright status=\"ok\"><warning>a<b/>c</warning></setwright>",
         "[|none]\t<div class=\"msg-error\">There is not only text node in element &#39;warning&#39; (row:1 "
         "col:24)<br/>\n\t</div>\n"},
        {"warnings", "GET",
         "<setwright status=\"warning\"><warning>see https://h/x, now\nplease &lt;b&gt;</warning>"
         "<warning>  &lt;p&gt;html&lt;/p&gt;</warning><products/></setwright>",
         // Texts keep their line breaks and blanks, as the back end wrote them.
         "[warning|warning]\t<div class=\"msg-warning\">see <a href=\"https://h/x\" target=\"_blank\">https://h/x</a>, "
         "now<br/>\nplease &lt;b&gt;\t</div>\n\t<div class=\"msg-warning\">  &lt;p&gt;html&lt;/p&gt;\t</div>\n"},
        {"post with bad values", "POST",
         "<setwright status=\"bad_values\"><warning>one</warning><warning>two</warning><form/></setwright>",
         "[bad_values|warning]\t<div class=\"msg-warning\">Some fields contain improper values. Please specify proper "
         "values.\t</div>\n\t<div class=\"msg-warning\">one\t</div>\n\t<div class=\"msg-warning\">two\t</div>\n"},
        {"post answered OK", "POST", "<setwright status=\"OK\"/>",
         "[|none]\t<div class=\"msg-error\">Unknown error occured in backend.<br/>\n\t</div>\n"},
        {"post answered with an error", "POST", "<setwright status=\"error\" error_message=\"refused\"/>",
         "[|none]\t<div class=\"msg-error\">refused<br/>\n\t</div>\n"},
        {"post with warning", "POST", "<setwright status=\"warning\"><products/></setwright>", "[warning|products]"},
    };
    for (const FrameCase& c : cases) {
        // Names the row in a failure message, which otherwise would show only the loop's line.
        SCOPED_TRACE(c.name);
        FakeBackend backend;
        const std::string reply = fetch(backend, c.answer, c.method);
        // The header is the same in every row, errors included: a back end failure is told in the
        // body, not in the HTTP status.
        EXPECT_EQ(reply, as_served("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + c.expected_body));
    }
}

// The frame does not show a page that the back end calls wrong for the moment. It asks for the
// current page, gets "params" and sends the browser to /cp.html.
TEST(PageFrame, BadPageRedirectsToTheCurrentPage) {
    FakeBackend backend;
    const std::string reply = fetch(backend, "<setwright status=\"bad_page\"/>");
    EXPECT_EQ(reply, as_served("HTTP/1.1 303 See Other\r\nLocation: /cp.html\r\n\r\n"));
    const auto requests = backend.requests();
    // An assertion that stops the test, because the lines below index into the vector.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], kPageRequest);
    // The page's command is passed on byte for byte, while this question is built as an XML
    // document and so carries the declaration and TinyXML's layout. A change in how it is printed
    // shows up here.
    EXPECT_EQ(requests[1],
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command "
              "value=\"get_current_page\" /></request>");
}

// After an accepted post the products in its answer are dropped and the browser is sent on with a
// 303, which it follows with a GET. Reloading the page it lands on therefore does not repeat the
// post.
TEST(PageFrame, AnAcceptedPostOnlyRedirects) {
    FakeBackend backend;
    const std::string reply = fetch(backend, "<setwright status=\"ok\"><products/></setwright>", "POST");
    EXPECT_EQ(reply, as_served("HTTP/1.1 303 See Other\r\nLocation: /cp.html\r\n\r\n"));
    const auto requests = backend.requests();
    // The post and the question for the current page; the page's own command is not sent, as
    // nothing is rendered.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], kPostRequest);
}

// frame_page hands over its callback whatever the method is, so the frame has to look at the
// method itself. One request in the log means that neither the post nor a question for the current
// page went out.
TEST(PageFrame, AGetIgnoresThePostCallback) {
    FakeBackend backend;
    fetch(backend, "<setwright status=\"ok\"/>", "GET");
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], kPageRequest);
}

// A page whose refused posts are shown again by a visit of "/again".
void refused_again_page(shttpd_request* request) {
    PageState state;
    const TiXmlElement* element = nullptr;
    const std::string again = "/again";
    const PostCallback post = [](shttpd_request*, std::string& answer) { answer = ask_backend(kPostRequest); };
    // run_page returns false when it has already answered with a redirect, as for the first two
    // rows below, and then there is nothing left to render. The last argument is the address for a
    // refused post.
    if (!run_page(request, state, kPageRequest, element, post, &again)) return;
    render(request, state, element);
}

// Only a POST answered with bad_values goes to "/again". An accepted one goes to the current page,
// and one with a warning is rendered in place, so that its text is not lost in a redirect.
TEST(PageFrame, ARefusedPostCanBeShownAgainByAVisit) {
    struct Case {
        const char* method;
        std::string answer;
        std::string reply;
    };
    const Case cases[] = {
        {"POST", "<setwright status=\"bad_values\"><form/></setwright>",
         "HTTP/1.1 303 See Other\r\nLocation: /again\r\n\r\n"},
        {"POST", "<setwright status=\"ok\"/>", "HTTP/1.1 303 See Other\r\nLocation: /cp.html\r\n\r\n"},
        {"POST", "<setwright status=\"warning\"><form/></setwright>",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n[warning|form]"},
        // The visit itself shows the refused values; it is not sent anywhere else.
        {"GET", "<setwright status=\"bad_values\"><form/></setwright>",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n[bad_values|form]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.answer);
        FakeBackend backend;
        // Holding the row by reference is fine here: the back end lives inside the loop body and
        // ends before the next row begins.
        backend.start([&c](const std::string& request) {
            if (request.find("get_current_page") != std::string::npos) return current_page_answer("params");
            return c.answer;
        });
        // Declared after the back end and so destroyed before it, which keeps the back end there
        // for as long as the server can ask it something.
        TestServer server(
            {"-ports", "0"}, [](shttpd_ctx* ctx) { shttpd_add_page(ctx, "/page", refused_again_page, nullptr); },
            false);
        RawClient client(server.port());
        client.send(std::string(c.method) + " /page HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(client.read_reply(), as_served(c.reply));
    }
}

// The failed connection comes out of the frame as an error and is shown like one that the back end
// reports itself.
TEST(PageFrame, ABackEndThatIsDownIsAnErrorOnThePage) {
    FakeBackend backend;  // never started: nothing listens on its socket path
    TestServer server(
        {"-ports", "0"}, [](shttpd_ctx* ctx) { shttpd_add_page(ctx, "/page", frame_page, nullptr); }, false);
    RawClient client(server.port());
    client.send("GET /page HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string reply = client.read_reply();
    // Only the beginning is compared, since the reason after the colon comes from the system. The
    // apostrophe shows up as an entity because error texts are escaped.
    EXPECT_NE(reply.find("<div class=\"msg-error\">Can&#39;t connect to backend: "), std::string::npos) << reply;
    // The lookup does not throw when it gets no answer but falls back to the summary, so a
    // redirect still has a target.
    EXPECT_EQ(get_current_page_url(), "/summary.html");
}

// Ids are compared exactly, so "Params" is unknown and leads to the summary. Only the first page
// element counts: when it has no id, a second one with "params" is not looked at. A status other
// than "ok" or another root element also ends at the summary, even with a known id inside.
TEST(PageFrame, CurrentPageUrlFollowsTheFirstPageElement) {
    FakeBackend backend;
    struct Case {
        std::string answer;
        std::string url;
    };
    const Case cases[] = {
        {current_page_answer("params"), "/cp.html"},
        {current_page_answer("summary"), "/summary.html"},
        {current_page_answer("releases"), "/iup.html"},
        {current_page_answer("installation-types"), "/installation_types.html"},
        {current_page_answer("components"), "/select_components.html"},
        {current_page_answer("examine"), "/examine.html"},
        {current_page_answer("installation"), "/install_progress.html"},
        {current_page_answer("update_components"), "/update_components.html"},
        {current_page_answer("Params"), "/summary.html"},
        {"<setwright status=\"ok\"><page/><page id=\"params\"/></setwright>", "/summary.html"},
        {"<setwright status=\"warning\"><page id=\"params\"/></setwright>", "/summary.html"},
        {"<other status=\"ok\"><page id=\"params\"/></other>", "/summary.html"},
        {"<setwright status=\"ok\"/>", "/summary.html"},
    };
    std::string answer;
    // The handler refers to the variable rather than copying it, so one back end serves all rows.
    // Each row has to assign its answer before it asks for the address.
    backend.start([&answer](const std::string&) { return answer; });
    for (const Case& c : cases) {
        answer = c.answer;
        EXPECT_EQ(get_current_page_url(), c.url) << c.answer;
    }
}

// Four statuses are accepted. For others the error text is the answer's error_message, or the
// general sentence if there is none. The status is still handed out when it is refused, as "OK"
// shows, but stays empty when the answer is malformed.
TEST(PageFrame, PostAnswersAreCheckedBeforeUse) {
    struct Case {
        std::string answer;
        bool accepted;
        std::string status;
        std::string error_text;
    };
    const Case cases[] = {
        {"<setwright status=\"ok\"/>", true, "ok", ""},
        {"<setwright status=\"warning\"/>", true, "warning", ""},
        {"<setwright status=\"bad_values\"/>", true, "bad_values", ""},
        {"<setwright status=\"bad_page\"/>", true, "bad_page", ""},
        {"<setwright status=\"OK\"/>", false, "OK", "Unknown error occured in backend."},
        {"<setwright status=\"start_self_upgrade\" error_message=\"m\"/>", false, "start_self_upgrade", "m"},
        {"", false, "", "Bad response from backend: no root element."},
        {"<x status=\"ok\"/>", false, "", "Bad response from backend: wrong root element."},
        {"<setwright/>", false, "", "Bad response from backend: the status attribute is missing."},
    };
    for (const Case& c : cases) {
        // New strings for each row, so that a value left by the row before cannot pass for this
        // row's result.
        std::string error_text;
        std::string status;
        // The error text comes before the status. Both are strings, so the compiler would accept
        // them the wrong way round.
        EXPECT_EQ(check_backend_answer(c.answer, error_text, status), c.accepted) << c.answer;
        EXPECT_EQ(status, c.status) << c.answer;
        EXPECT_EQ(error_text, c.error_text) << c.answer;
    }
}

// A name is looked up among the catalog's languages before it is used, so an unknown one, or one
// shaped like a path, neither becomes a request nor changes the locale.
TEST(PageFrame, OnlyCatalogLanguagesReachTheBackEndAndTheCatalog) {
    FakeBackend backend;
    backend.start([](const std::string&) { return std::string("<setwright status=\"ok\"/>"); });
    // The locale is shared by all Messages objects, which is why a temporary can read it. It also
    // outlasts the test, so the last line sets it back for the tests that follow.
    const std::string before = Messages().getLocale();
    set_backend_locale("../../etc/x");
    set_backend_locale("xx_XX");
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(Messages().getLocale(), before);

    set_backend_locale("de_DE");
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(
        requests[0],
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command value=\"set_locale\" "
        "/>  <locale name=\"de_DE\" /></request>");
    // The back end was given the bare name "de_DE", while the catalog reports the same language
    // with its codeset.
    EXPECT_EQ(Messages().getLocale(), "de_DE.UTF-8");

    std::string selector;
    build_language_selector(selector, true);
    // A search backwards from position 0 can match only at the start, so this tests for a prefix.
    // The onChange part is there because the second argument is true.
    EXPECT_EQ(selector.rfind("<select name=\"login_locale\"onChange=\"submit()\">\n", 0), 0u) << selector;
    EXPECT_NE(selector.find("        <option value=\"de_DE\" selected>German</option>\n"), std::string::npos);
    EXPECT_NE(selector.find("        <option value=\"en_US\">English</option>\n"), std::string::npos);
    // 13 is the length of the closing line, four blanks and nine characters, so the selector ends
    // without a line break.
    EXPECT_EQ(selector.substr(selector.size() - 13), "    </select>");
    // The string still holds the first selector. The prefix below matches only if the function
    // replaces the text rather than appending to it.
    build_language_selector(selector, false);
    EXPECT_EQ(selector.rfind("<select name=\"login_locale\">\n", 0), 0u) << selector;
    Messages::setLocale("en_US");
}

// The refresh after a self-upgrade names the locale with its codeset, as the catalog reports it.
TEST(PageFrame, ALanguageNamedWithItsCodesetIsSwitchedTo) {
    FakeBackend backend;
    backend.start([](const std::string&) { return std::string("<setwright status=\"ok\"/>"); });
    // What follows the dot is checked as well as the name before it: an empty codeset, a blank or
    // a quotation mark makes the whole name invalid, and a proper codeset does not help an unknown
    // language.
    struct Case {
        const char* requested;
        bool switched;
    } cases[] = {
        {"de_DE.UTF-8", true},  {"de_DE.utf8", true},  {"de_DE.", false},
        {"de_DE.UTF 8", false}, {"de_DE.\"/>", false}, {"xx_XX.UTF-8", false},
    };
    for (const Case& c : cases) {
        // Each row starts from English. Otherwise a refused name would still find German set by an
        // earlier row, and nothing could be told from the locale.
        Messages::setLocale("en_US");
        // The log grows through all rows, so a row is judged by the difference: the second one
        // starts with one request and has to end with two.
        const std::size_t before = backend.requests().size();
        set_backend_locale(c.requested);
        const auto requests = backend.requests();
        EXPECT_EQ(c.switched ? before + 1 : before, requests.size()) << c.requested;
        EXPECT_EQ(c.switched ? "de_DE.UTF-8" : "en_US.UTF-8", Messages().getLocale()) << c.requested;
        // The count is tested first because back() on an empty list is undefined and, without a
        // new request, would show an earlier row's. The codeset is cut off before the name is
        // sent, so "de_DE.utf8" arrives as "de_DE".
        if (c.switched && requests.size() > before) {
            EXPECT_NE(requests.back().find("<locale name=\"de_DE\" />"), std::string::npos) << requests.back();
        }
    }
    Messages::setLocale("en_US");
}

TEST(PageFrame, TheLocaleQueryIsAppliedWhenItNamesALanguageAndComesFromThisSiteOrTheUser) {
    FakeBackend backend;
    // Answers with the locale in force after the query was applied, so that each reply shows its
    // effect. Being static, it can be named in the registering lambda without a capture.
    static const auto page = [](shttpd_request* request) {
        apply_locale_query(request);
        const std::string locale = Messages().getLocale();
        send_text(request, locale.data(), locale.size());
    };
    backend.start([](const std::string&) { return std::string("<setwright status=\"ok\"/>"); });
    TestServer server(
        {"-ports", "0"}, [](shttpd_ctx* ctx) { shttpd_add_page(ctx, "/l", page, nullptr); }, false);
    // The default site lets the tests of the query itself pass the check of where the request
    // comes from. An empty site or referer leaves that header out altogether.
    const auto body = [&](const std::string& query, const std::string& site = "same-origin",
                          const std::string& referer = "") {
        RawClient client(server.port());
        // The port in the Host header is only text for comparison with the Referer; the connection
        // goes to the port that the server really has.
        client.send("GET /l" + query + " HTTP/1.1\r\nHost: x:8447\r\n" +
                    (site.empty() ? "" : "Sec-Fetch-Site: " + site + "\r\n") +
                    (referer.empty() ? "" : "Referer: " + referer + "\r\n") + "\r\n");
        return httpd_test::body_of(client.read_reply());
    };
    // From here each expectation builds on the locale left by the one before, so the lines cannot
    // be reordered on their own.
    Messages::setLocale("en_US");
    EXPECT_EQ(body(""), "en_US.UTF-8");
    // The value decodes to "<x>", which names no language.
    EXPECT_EQ(body("?locale=%3Cx%3E"), "en_US.UTF-8");
    EXPECT_EQ(body("?locale=fr_FR"), "fr_FR.UTF-8");
    // Cut to 19 characters, the name is no language.
    EXPECT_EQ(body("?locale=ja_JP" + std::string(20, 'x')), "fr_FR.UTF-8");
    // The variable is found anywhere in the query, not just at its start.
    EXPECT_EQ(body("?other=1&locale=ja_JP"), "ja_JP.UTF-8");
    // A link on another site (the browser brings the session cookie along) changes nothing, nor
    // does a request whose browser does not say where it comes from.
    EXPECT_EQ(body("?locale=de_DE", "cross-site"), "ja_JP.UTF-8");
    // Browsers send this value for another origin of the same site, such as a sibling host. That
    // is not enough; the origin has to be the same.
    EXPECT_EQ(body("?locale=de_DE", "same-site"), "ja_JP.UTF-8");
    EXPECT_EQ(body("?locale=de_DE", ""), "ja_JP.UTF-8");
    // The Referer is consulted only when the browser sends no Sec-Fetch-Site. Here it names this
    // site but cannot outweigh the explicit "cross-site".
    EXPECT_EQ(body("?locale=de_DE", "cross-site", "http://x:8447/summary.html"), "ja_JP.UTF-8");
    // This site's host and port appear in the path only, so looking for them anywhere in the
    // address would be wrong.
    EXPECT_EQ(body("?locale=de_DE", "", "http://evil.example/x:8447/"), "ja_JP.UTF-8");
    // Here the host only begins with "x:8447", so the comparison has to reach to the end of the
    // host part.
    EXPECT_EQ(body("?locale=de_DE", "", "http://x:8447.evil.example/"), "ja_JP.UTF-8");
    // An address the user typed or bookmarked does, and so does a page of this site where the
    // browser does not say (plain HTTP to another host) but names the page it came from.
    EXPECT_EQ(body("?locale=de_DE", "none"), "de_DE.UTF-8");
    EXPECT_EQ(body("?locale=fr_FR", "", "http://x:8447/summary.html?a=1"), "fr_FR.UTF-8");
    Messages::setLocale("en_US");
}

// The answer files of the page tests: the file named by the query variable "unit".
bool read_unit_answer(shttpd_request* request, TiXmlDocument& document) {
    // Checked before use, since strlen must not be given a null pointer.
    const char* query = shttpd_env(request, "QUERY_STRING");
    if (query == nullptr) return false;
    // Starts out empty, so that a query without the variable ends in false at the last line and no
    // file is opened.
    char path[256] = "";
    shttpd_get_var("unit", query, std::strlen(query), path, sizeof path);
    return path[0] != '\0' && document.LoadFile(path);
}

TEST(PageFrame, AnAnswerFileIsReadOnlyWhereATestInstallsItsReader) {
    httpd_test::TempDir dir;
    const std::string file =
        dir.write("answer.xml", "<setwright status=\"warning\"><warning>from the file</warning></setwright>");
    FakeBackend backend;
    backend.start([](const std::string&) { return std::string("<setwright status=\"ok\"><products/></setwright>"); });
    // Static because the server keeps its address as the page's data, and because the registering
    // lambda, which may not capture, can then name it.
    static const PageAnswerSource source = read_unit_answer;
    TestServer server(
        {"-ports", "0"},
        [](shttpd_ctx* ctx) {
            shttpd_add_page(ctx, "/page", frame_page, nullptr);
            // The same page function as above; only this pointer makes the frame read a file. The
            // cast is needed because the parameter is a pointer to non-const data.
            shttpd_add_page(ctx, "/sourced", frame_page, const_cast<PageAnswerSource*>(&source));
        },
        false);
    // Both pages get the same query with the file's name, so a difference in the body can come
    // only from how the page was registered.
    const auto body = [&](const std::string& page) {
        RawClient client(server.port());
        client.send("GET " + page + "?unit=" + file + " HTTP/1.1\r\nHost: x\r\n\r\n");
        return httpd_test::body_of(client.read_reply());
    };
    // As the installer registers its pages: the query is no more than a query, and the back end answers.
    EXPECT_EQ(body("/page"), "[ok|products]");
    EXPECT_EQ(backend.requests().size(), 1u);
    EXPECT_EQ(body("/sourced"), "[warning|warning]\t<div class=\"msg-warning\">from the file\t</div>\n");
    // Still the one request from the first page: the file's answer took the place of the back
    // end's, and nothing was asked.
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST(PageBuilding, MessageBlocksShowTheErrorAloneOrEachWarning) {
    TemplateVars only_error;
    // An error text suppresses the warnings. It is escaped, and its line break is kept behind an
    // added br element.
    build_message_blocks(only_error, {"w1", "w2"}, "broken <here>\nnext");
    EXPECT_EQ(only_error.get("error_message"), "\t<div class=\"msg-error\">broken &lt;here&gt;<br/>\nnext\t</div>\n");

    TemplateVars none;
    build_message_blocks(none, {"", ""}, "");
    // Empty warnings make no box, and the variable is not even created.
    EXPECT_FALSE(none.has("error_message"));

    // A warning is text whatever it starts with: the back end passes on the source's texts. The
    // page's own notices follow it as the HTML they are.
    TemplateVars appended;
    appended.set_html("error_message", "<p>before</p>");
    // The boxes are added behind what the variable already holds. In a warning the tags are
    // escaped and only the web address becomes a link, while the notice in the last argument keeps
    // its markup. The empty notice makes no box.
    build_message_blocks(appended, {"\n <b>html</b> http://h/", "<img src=x onerror=alert(1)>"}, "",
                         {"<a href=\"preferences.html\">own</a>", ""});
    EXPECT_EQ(appended.get("error_message"),
              "<p>before</p>\t<div class=\"msg-warning\"><br/>\n &lt;b&gt;html&lt;/b&gt; <a href=\"http://h/\" "
              "target=\"_blank\">http://h/</a>\t</div>\n"
              "\t<div class=\"msg-warning\">&lt;img src=x onerror=alert(1)&gt;\t</div>\n"
              "\t<div class=\"msg-warning\"><a href=\"preferences.html\">own</a>\t</div>\n");

    TemplateVars error_only;
    // An error suppresses the page's own notices too, not just the warnings.
    build_message_blocks(error_only, {"w"}, "broken", {"<b>own</b>"});
    EXPECT_EQ(error_only.get("error_message"), "\t<div class=\"msg-error\">broken\t</div>\n");
}

TEST(PageBuilding, VersionNoticeAndAttributes) {
    TemplateVars vars;
    set_qz_version(vars);
    EXPECT_EQ(vars.get("qz_version"), "3.18.12");

    std::string notice = "x";
    // The notice is added behind the existing "x", which the prefix below checks.
    append_selfupgrade_notice(notice);
    EXPECT_EQ(notice.rfind("x<p style=\"text-align: center;\">", 0), 0u);
    EXPECT_NE(notice.find("<a href=\"/\">link</a>.</p>\n"), std::string::npos) << notice;

    TiXmlElement element("e");
    element.SetAttribute("yes", "true");
    element.SetAttribute("cap", "True");
    EXPECT_EQ(attribute_text(&element, "yes"), "true");
    EXPECT_EQ(attribute_text(&element, "none"), "");
    // A null element counts as one without attributes, so callers may pass on the result of a
    // failed lookup.
    EXPECT_EQ(attribute_text(nullptr, "yes"), "");
    EXPECT_TRUE(attribute_is_true(&element, "yes"));
    // Only the exact text "true" counts; a capital letter makes it false, as does a missing
    // attribute.
    EXPECT_FALSE(attribute_is_true(&element, "cap"));
    EXPECT_FALSE(attribute_is_true(&element, "none"));
}

// The back end hands the one-time secret to a web server that it starts later (after a crash, or
// in a restarted program) only while it is unused: the question for the current page that follows
// a login with the secret tells it, and a question that could not reach it tells it the next time.
TEST(PageFrame, TheUseOfTheSecretReachesTheBackEndOnce) {
    FakeBackend backend;  // not listening yet
    // The sessions, the secret and its unreported use are global to the process. They are set up
    // here and cleared at the end, so that no other test sees this login.
    session_table().clear();
    web_secret = "abcdefghijklmnopqrst";
    TestServer server(
        {"-ports", "0"}, [](shttpd_ctx* ctx) { shttpd_add_page(ctx, "/", root_page, nullptr); }, false);
    // The argument is the rest of the request line together with the headers; the helper adds the
    // blank line that ends the request.
    const auto get = [&](const std::string& headers) {
        RawClient client(server.port());
        client.send("GET " + headers + "\r\n\r\n");
        return client.read_reply();
    };
    const std::string login = get("/?secret=abcdefghijklmnopqrst HTTP/1.1\r\nHost: x");
    ASSERT_NE(login.find("303 See Other"), std::string::npos) << login;
    std::smatch m;
    // The match refers to positions in the searched string, so the reply has to stay in a named
    // variable until the cookie has been copied out.
    ASSERT_TRUE(std::regex_search(login, m, std::regex("Set-Cookie: (sessionID=[a-z]+)"))) << login;
    const std::string cookie = m[1].str();

    // Started only after the login, so the use of the secret could not be told at that time and
    // has to wait for the next question.
    backend.start([](const std::string&) { return current_page_answer("params"); });
    const std::string told =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command "
        "value=\"get_current_page\" web_secret_used=\"true\" /></request>";
    const std::string plain =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command "
        "value=\"get_current_page\" /></request>";
    // The first visit carries the news with its question, the second must ask without it. Both use
    // the login's session and are sent to the current page.
    for (int i = 0; i < 2; ++i) {
        const std::string reply = get("/ HTTP/1.1\r\nHost: x\r\nCookie: " + cookie);
        EXPECT_NE(reply.find("Location: /cp.html"), std::string::npos) << reply;
    }
    // Comparing the whole list checks the order too, and that nothing of the login itself reached
    // the back end.
    EXPECT_EQ(backend.requests(), (std::vector<std::string>{told, plain}));
    web_secret.clear();
    web_secret_use_unreported = false;
    session_table().clear();
}

}  // namespace
