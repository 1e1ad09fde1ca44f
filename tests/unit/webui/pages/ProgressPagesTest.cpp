#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "messages/CatalogText.h"
#include "webui/pages/PageServer.h"
#include "webui/pages/PageTestSupport.h"
#include "webui/pages/ProgressPages.h"
#include "webui/server/Escape.h"
#include "webui/server/ServerTestSupport.h"

using namespace pages;
using page_test::Answer;
using page_test::contains;

namespace {

std::string product(const std::string& status, const std::string& extra = "") {
    return "<product id=\"p1\" name=\"Panel\" action=\"install\" version=\"18.0\" codename=\"Oak\"" + extra +
           "><progress status=\"" + status + "\" percentage=\"40\" /></product>";
}

bool shown(const std::string& row, const std::string& id) {
    const size_t at = row.find("id=\"" + id + "\"");
    if (at == std::string::npos) return false;
    const size_t end = row.find('>', at);
    return row.substr(at, end - at).find("display: none") == std::string::npos;
}

}  // namespace

TEST(ProgressPage, EachStateShowsItsOwnPartOfTheRow) {
    const struct {
        const char* status;
        const char* visible;
        bool running;
    } cases[] = {
        {"waiting", "p1_waiting", true}, {"started", "p1_inprogress", false}, {"in_progress", "p1_progress", true},
        {"completed", "p1_ok", false},   {"failed", "p1_error", false},
    };
    for (const auto& c : cases) {
        Answer answer(product(c.status));
        bool running = false;
        const std::string row = render_progress_row(answer.root(), running);
        for (const char* part : {"p1_waiting", "p1_inprogress", "p1_progress", "p1_ok", "p1_error"})
            EXPECT_EQ(shown(row, part), std::string(part) == c.visible) << c.status << " " << part;
        EXPECT_EQ(running, c.running) << c.status;
        // A freshly rendered gauge starts empty whatever the percentage.
        EXPECT_TRUE(contains(row, "width=\"0%\" class=\"bar-filled\"")) << row;
    }
}

// A run stopped at the admin's request did not fail: its rows show the stop's own mark, not the
// failure's cross; a failed run without a stop keeps the cross.
TEST(ProgressPage, AStoppedRunsRowsShowTheStopsMark) {
    for (const bool stopped : {true, false}) {
        Answer answer(product("failed"));
        bool running = false;
        const std::string row = render_progress_row(answer.root(), running, stopped);
        EXPECT_EQ(stopped, shown(row, "p1_stopped")) << stopped;
        EXPECT_EQ(!stopped, shown(row, "p1_error")) << stopped;
        EXPECT_TRUE(contains(row, "class=\"note-stopped\" id=\"p1_stopped\"")) << row;
    }
    // A completed row is completed, stop or not.
    Answer done(product("completed"));
    bool running = false;
    const std::string row = render_progress_row(done.root(), running, true);
    EXPECT_TRUE(shown(row, "p1_ok"));
    EXPECT_FALSE(shown(row, "p1_stopped"));
}

TEST(ProgressPage, LastProgressCountsAndIncompleteProductsGetNoRow) {
    Answer two(
        "<product id=\"p1\" name=\"n\" action=\"a\" version=\"1\" codename=\"c\"><progress status=\"waiting\" "
        "/><progress status=\"failed\" /></product>");
    bool running = false;
    EXPECT_TRUE(shown(render_progress_row(two.root(), running), "p1_error"));
    EXPECT_FALSE(running);
    Answer no_codename(
        "<product id=\"p1\" name=\"n\" action=\"a\" version=\"1\"><progress status=\"waiting\" /></product>");
    Answer no_status("<product id=\"p1\" name=\"n\" action=\"a\" version=\"1\" codename=\"c\"><progress /></product>");
    EXPECT_EQ(render_progress_row(no_codename.root(), running), "");
    EXPECT_EQ(render_progress_row(no_status.root(), running), "");
}

TEST(ProgressPage, HostileNamesAndConsoleOutputAreShownAsText) {
    const std::string bad = html_escape(page_test::HOSTILE);
    Answer answer("<product id=\"" + bad + "\" name=\"" + bad + "\" action=\"install\" version=\"" + bad +
                  "\" codename=\"" + bad + "\"><progress status=\"waiting\" /></product>");
    bool running = false;
    const std::string row = render_progress_row(answer.root(), running);
    EXPECT_FALSE(row.empty());
    EXPECT_FALSE(contains(row, "<script>")) << row;
    EXPECT_FALSE(contains(row, "\"onmouseover")) << row;

    // The back end's console text has its newlines as "<br />" lines and nothing else escaped.
    const std::string console = console_html("Setting up <b>x</b> & y<br />\n<script>alert(1)</script><br />\n");
    EXPECT_EQ(console, "Setting up &lt;b&gt;x&lt;/b&gt; &amp; y\n&lt;script&gt;alert(1)&lt;/script&gt;\n");
    // A "<br />" of the output itself stays text.
    EXPECT_EQ(console_html("a<br /><br />\nb"), "a&lt;br /&gt;\nb");
}

TEST(ProgressPoll, AnswerIsJsonWithProductsThenConsole) {
    Answer answer("<setwright><products>" + product("in_progress") +
                  "<product id=\"p2\" name=\"n\"><progress status=\"waiting\" /></product>"
                  "<product><progress status=\"waiting\" /></product><product id=\"p3\" /></products>"
                  "<console>\"Unpacking x&amp;apos;s files&lt;br&gt;\\n\"</console></setwright>");
    const std::string body = progress_delta_json(answer.root()->FirstChildElement());
    EXPECT_EQ(body,
              "[[{ \"prodId\": \"p1\", \"status\": \"in_progress\" , \"percentage\": \"40\"}, { \"prodId\": \"p2\", "
              "\"status\": \"waiting\" }], [{ \"output\": \"Unpacking x&apos;s files<br>\\n\"}]]");
    const auto tree = page_test::parse_json(body);
    EXPECT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.front().second.size(), 2u);
}

TEST(ProgressPoll, ConsoleBeforeProductsAndEmptyAnswersStillParse) {
    Answer reversed("<setwright><console>\"x\"</console><products>" + product("completed") + "</products></setwright>");
    const std::string body = progress_delta_json(reversed.root()->FirstChildElement());
    EXPECT_TRUE(body.starts_with("[[{ \"prodId\"")) << body;
    EXPECT_NO_THROW(page_test::parse_json(body));
    EXPECT_EQ(progress_delta_json(nullptr), "[]");
    Answer empty_console("<setwright><products /><console /></setwright>");
    EXPECT_EQ(progress_delta_json(empty_console.root()->FirstChildElement()), "[[], []]");
    const std::string error = progress_delta_error_json("Can't connect to backend: \"refused\" <b>");
    EXPECT_EQ(page_test::parse_json(error).get<std::string>("error"), "Can't connect to backend: \"refused\" <b>");
}

// The offer to give up owed work comes fourth, after the console and the stop (empty where there is
// none), so that the script finds each at its place; names from the ledger stay text.
TEST(ProgressPoll, OwedWorkComesAsTheOfferAndItsConfirmation) {
    Answer answer("<setwright><products>" + product("failed") +
                  "</products><console>\"x\"</console><owed release=\"velmo &lt;b&gt;18.5.0\" "
                  "steps=\"post actions\" /></setwright>");
    const std::string body = progress_delta_json(answer.root()->FirstChildElement());
    const auto tree = page_test::parse_json(body);
    ASSERT_EQ(tree.size(), 4u) << body;
    auto part = tree.begin();
    std::advance(part, 2);
    EXPECT_TRUE(part->second.empty()) << "no stop: " << body;
    ++part;
    ASSERT_EQ(part->second.size(), 1u) << body;
    const auto& owed = part->second.front().second;
    EXPECT_EQ(owed.get<std::string>("owed"), catalog_text("web_give_up_offer_named"));
    const std::string confirm = owed.get<std::string>("confirm");
    EXPECT_EQ(confirm, catalog_text("web_give_up_confirm", "velmo <b>18.5.0", "post actions"));
    // The confirmation says what is given up and that the post actions never run unless by hand.
    EXPECT_TRUE(contains(confirm, "post actions will never run unless you run them by hand")) << confirm;

    // Without a release or steps there is nothing to offer; without the element neither.
    Answer incomplete("<setwright><products /><console /><owed steps=\"post actions\" /></setwright>");
    EXPECT_EQ(progress_delta_json(incomplete.root()->FirstChildElement()), "[[], []]");
}

// How the run ended comes fifth: a failure's reason, what is owed and the way on, or what a job that
// gave owed work up gave up; the parts before it stand empty where there are none, and texts stay text.
TEST(ProgressPoll, HowTheRunEndedComesFifthInThePagesWords) {
    Answer failed("<setwright><products>" + product("failed") +
                  "</products><console>\"x\"</console><failure><reason>The package tool &lt;b&gt;failed</reason>"
                  "<state>Nothing is owed.</state><way>OK leads to the summary page.</way></failure></setwright>");
    std::string body = progress_delta_json(failed.root()->FirstChildElement());
    auto tree = page_test::parse_json(body);
    ASSERT_EQ(tree.size(), 5u) << body;
    auto part = tree.begin();
    std::advance(part, 2);
    EXPECT_TRUE(part->second.empty()) << "no stop: " << body;
    EXPECT_TRUE((++part)->second.empty()) << "nothing to give up: " << body;
    ++part;
    ASSERT_EQ(part->second.size(), 1u) << body;
    const auto& ending = part->second.front().second;
    EXPECT_EQ(ending.get<std::string>("reason"), "The package tool <b>failed");
    EXPECT_EQ(ending.get<std::string>("state"), "Nothing is owed.");
    EXPECT_EQ(ending.get<std::string>("way"), "OK leads to the summary page.");
    EXPECT_FALSE(ending.get_optional<std::string>("given_up"));

    Answer gaveUp("<setwright><products>" + product("completed") +
                  "</products><console>\"x\"</console><given_up>Given up: post actions.</given_up></setwright>");
    body = progress_delta_json(gaveUp.root()->FirstChildElement());
    tree = page_test::parse_json(body);
    ASSERT_EQ(tree.size(), 5u) << body;
    EXPECT_EQ(tree.back().second.front().second.get<std::string>("given_up"), "Given up: post actions.");

    // Without any of it the answer ends with the console, as before.
    Answer plain("<setwright><products>" + product("completed") + "</products><console>\"x\"</console></setwright>");
    EXPECT_EQ(page_test::parse_json(progress_delta_json(plain.root()->FirstChildElement())).size(), 2u);
}

TEST(ProgressPoll, ConsoleLineThatIsNotTheBackEndsQuotingIsQuotedAsText) {
    const struct {
        const char* literal;
        bool kept;
    } cases[] = {
        {"\"plain &lt;b&gt; line<br>\\n\"", true},
        {"\"tab\\t slash\\/ back\\\\\"", true},
        {"\"\"", true},
        {"\"<script>alert(1)</script>\"", false},
        {"\"x\" + alert(1) + \"\"", false},
        {"\"ends in a backslash\\\"", false},
        {"no quotes", false},
        {"\"<br>\"", true},
        {"\"<br\"", false},
        {"\"\\u0041\"", false},
    };
    for (const auto& c : cases) {
        const std::string out = console_line_literal(c.literal);
        EXPECT_EQ(out == c.literal, c.kept) << c.literal << " -> " << out;
        // Whatever came, the result is one JSON string without markup but the line breaks.
        const auto tree = page_test::parse_json("{\"o\": " + out + "}");
        std::string text = tree.get<std::string>("o");
        for (size_t at; (at = text.find("<br>")) != std::string::npos;) text.erase(at, 4);
        EXPECT_EQ(text.find('<'), std::string::npos) << c.literal;
    }
}

TEST(ProgressPage, EveryPictureOfARowIsServed) {
    Answer answer(product("in_progress"));
    bool running = false;
    const std::string row = render_progress_row(answer.root(), running);
    std::set<std::string> named;
    static const std::regex source("src=\"(images/gauge/[^\"]+)\"");
    for (std::sregex_iterator m(row.begin(), row.end(), source), end; m != end; ++m) named.insert("/" + (*m)[1].str());
    ASSERT_EQ(named.size(), 6u) << row;
    for (const GaugeImage& image : gauge_images) {
        SCOPED_TRACE(image.uri);
        EXPECT_EQ(named.erase(image.uri), 1u);
        server_test::ReplyBuffer reply;
        image.callback(&reply.request);
        EXPECT_EQ(reply.written().rfind("HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\n", 0), 0u);
        EXPECT_TRUE(contains(reply.written(), "\r\n\r\nGIF89a"));
    }
}

// The page of a run that has ended, rendered whole: a failure's banner holds the installer's words
// of what failed, what is owed and the way on, as text; a stopped run's rows have the stop's mark; a
// run that gave owed work up names it instead of claiming a success.
TEST(ProgressPage, TheEndedRunsPageCarriesItsOwnWords) {
    const std::string failed = "<setwright status=\"ok\"><products>" + product("failed") +
                               "</products><console>done</console><failure><reason>The package tool "
                               "&lt;script&gt;failed</reason><state>Owed now: post actions.</state><way>Give them "
                               "up with the button below.</way></failure></setwright>";
    const std::string stopped = "<setwright status=\"ok\"><products>" + product("failed") +
                                "</products><console>done</console><stopped>Stopped at your request.</stopped>"
                                "</setwright>";
    const std::string gaveUp = "<setwright status=\"ok\"><products>" + product("completed") +
                               "</products><console>done</console><given_up>Given up: post actions.</given_up>"
                               "</setwright>";
    std::string answer;
    page_test::PageServer site{{{"/install_progress.html", progress_page}},
                               [&answer](const std::string&) { return answer; }};
    site.log_in();
    site.current_page = "installation";

    answer = failed;
    std::string page = site.send("GET", "/install_progress.html");
    EXPECT_TRUE(contains(page,
                         "<p id=\"failure_reason\" class=\"failure-text\">The package tool "
                         "&lt;script&gt;failed</p>"))
        << page;
    EXPECT_TRUE(contains(page, ">Owed now: post actions.</p>")) << page;
    EXPECT_TRUE(contains(page, ">Give them up with the button below.</p>")) << page;
    EXPECT_TRUE(shown(page, "p1_error"));
    EXPECT_FALSE(shown(page, "p1_stopped"));

    answer = stopped;
    page = site.send("GET", "/install_progress.html");
    EXPECT_TRUE(shown(page, "p1_stopped")) << page;
    EXPECT_FALSE(shown(page, "p1_error")) << page;
    EXPECT_TRUE(contains(page, "<p id=\"stop_text\">Stopped at your request.</p>")) << page;

    answer = gaveUp;
    page = site.send("GET", "/install_progress.html");
    EXPECT_TRUE(contains(page, "<p id=\"given_up_text\">Given up: post actions.</p>")) << page;
}
