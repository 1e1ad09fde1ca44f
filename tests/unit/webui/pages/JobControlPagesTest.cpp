// Cancel, clear, the log download and the product icons behind a real server and a back end on a
// private socket: the two commands act only on the session's own POST with its token, a failed
// clear is said so, and nothing reaches the back end for a browser that is not logged in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/Messages.h"
#include "webui/httpd/TestServer.h"
#include "webui/pages/JobControlPages.h"
#include "webui/pages/PageServer.h"
#include "webui/pages/PageTestSupport.h"
#include "webui/pages/ProductIcons.h"
#include "webui/server/Session.h"
#include "webui/server/WebServer.h"

using httpd_test::status_line;
using page_test::contains;

namespace {

// Runs the pages under test in a PageServer whose back end replies with whatever the answer member
// holds at that moment. A test changes answer before it sends, then looks at the reply and at the
// commands that arrived.
class JobControlPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Messages::setLocale("en_US");
        // The test of an unfinished cancel relies on this page: its redirect is expected to go to
        // the installation progress.
        site.current_page = "installation";
    }

    std::string send(const std::string& method, const std::string& path, const std::string& body = "") {
        return site.send(method, path, body);
    }
    void log_in() { site.log_in(); }
    std::vector<std::string> commands() { return site.commands(); }

    // Declared before site, whose back-end function reads it through this, so it is built first
    // and destroyed last.
    std::string answer = "<setwright status=\"ok\"/>";
    page_test::PageServer site{{{"/clear.html", clear_page},
                                {"/cancel.html", cancel_page},
                                {"/log.html", log_page},
                                {"/get_enabled_product_icon", enabled_product_icon_page},
                                {"/get_disabled_product_icon", disabled_product_icon_page}},
                               [this](const std::string&) { return answer; }};
    // References into site, so they must be declared after it. Clearing cookie makes the next
    // request go out without one, and token shows what site holds at the time of use.
    std::string& cookie = site.cookie;
    const std::string& token = site.token;
};

// What reaches the back end and what the browser gets, for each way of asking.
TEST_F(JobControlPagesTest, CancelAndClearActOnlyOnTheSessionsOwnPost) {
    // One way of asking, with the status line expected and whether a command may reach the back
    // end. A logged-in POST without the token stands for a form on another site.
    struct Case {
        const char* what;
        bool logged_in;
        const char* method;
        const char* path;
        bool with_token;
        const char* reply_status;
        bool reaches_backend;
    } cases[] = {
        {"clear by a link", true, "GET", "/clear.html", false, "HTTP/1.1 303 See Other", false},
        {"cancel by a link", true, "GET", "/cancel.html", false, "HTTP/1.1 303 See Other", false},
        {"clear posted by another site", true, "POST", "/clear.html", false, "HTTP/1.1 403", false},
        {"cancel posted by another site", true, "POST", "/cancel.html", false, "HTTP/1.1 403", false},
        // A post without a cookie goes to "/" and sets none: the browser may hold a live session.
        {"clear without a session", false, "POST", "/clear.html", false, "HTTP/1.1 303 See Other", false},
        {"cancel without a session", false, "GET", "/cancel.html", false, "HTTP/1.1 200 OK", false},
        {"clear of the session", true, "POST", "/clear.html", true, "HTTP/1.1 200 OK", true},
        {"cancel of the session", true, "POST", "/cancel.html", true, "HTTP/1.1 200 OK", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server lives through the whole loop, so the session table, the secret and the cookie
        // are set back to keep one case from being logged in by the one before.
        session_table().clear();
        web_secret = page_test::PageServer::kSecret;
        cookie.clear();
        if (c.logged_in) log_in();
        // The commands add up over the cases, so only the difference belongs to this request.
        const size_t before = commands().size();
        // Without the token the body is still a filled form, so a refusal is due to the token and
        // not to an empty post.
        const std::string reply = send(c.method, c.path, c.with_token ? "csrf_token=" + token : "a=1");
        EXPECT_EQ(status_line(reply), c.reply_status) << reply;
        // Exactly one command is expected when the request is allowed, so sending it twice would
        // fail as well.
        EXPECT_EQ(commands().size() - before, c.reaches_backend ? 1u : 0u);
        // Without a session a GET is answered with the login page itself, which is why its status
        // is 200 while the POST is redirected.
        if (!c.logged_in && std::string(c.method) == "GET") {
            EXPECT_TRUE(contains(reply, "name=\"password\"")) << "the login page";
        }
        if (!c.logged_in && std::string(c.method) == "POST") {
            EXPECT_FALSE(contains(reply, "Set-Cookie")) << reply;
        }
        if (c.reaches_backend) {
            EXPECT_TRUE(contains(reply, "url=/summary.html")) << reply;
        }
    }
}

TEST_F(JobControlPagesTest, AClearTheInstallerRefusedStillLeadsToTheSummary) {
    log_in();
    // The reply has to be a normal page that leads on to the summary, the same as after a clear
    // that worked. The angle brackets are escaped by neither side here, since TinyXML accepts them
    // within an attribute.
    answer = "<setwright status=\"error\" error_message=\"Cannot clear <now>\"/>";
    const std::string reply = send("POST", "/clear.html", "csrf_token=" + token);
    EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK") << reply;
    EXPECT_TRUE(contains(reply, "url=/summary.html")) << reply;
}

TEST_F(JobControlPagesTest, WithoutAQueryTheDefaultIconsAreTheBuiltInPanels) {
    log_in();
    // The numbers are the sizes in bytes of the two built-in images, so they must change together
    // with the images.
    for (const auto& [path, length] : {std::pair<const char*, int>{"/get_enabled_product_icon", 1533},
                                       std::pair<const char*, int>{"/get_disabled_product_icon", 1555}}) {
        const std::string reply = send("GET", path);
        EXPECT_TRUE(contains(reply, "Content-Type: image/png\r\n")) << path;
        EXPECT_TRUE(contains(reply, "Content-length: " + std::to_string(length) + "\r\n")) << path;
        // The header ends with an empty line of four characters, so the body starts four after the
        // place found. Its real length is checked against the number and not just the header that
        // states it.
        EXPECT_EQ(reply.size() - (reply.find("\r\n\r\n") + 4), static_cast<std::size_t>(length)) << path;
    }
}

TEST_F(JobControlPagesTest, ACancelNotYetDoneStaysOnTheCurrentPage) {
    log_in();
    // An error status for a cancel means that the job goes on, so the browser is redirected and
    // gets no page leading to the summary.
    answer = "<setwright status=\"error\" error_message=\"not canceled yet\"/>";
    const std::string reply = send("POST", "/cancel.html", "csrf_token=" + token);
    EXPECT_EQ(status_line(reply), "HTTP/1.1 303 See Other");
    EXPECT_TRUE(contains(reply, "Location: /install_progress.html\r\n")) << reply;
}

TEST_F(JobControlPagesTest, TheLogComesAsAnAttachmentOrTheErrorAsText) {
    log_in();
    // The comment comes before the text, so taking only the first child of the log element would
    // miss it.
    answer = "<setwright status=\"ok\"><log><!-- first -->line 1\nline &lt;2&gt;\n</log></setwright>";
    std::string reply = send("GET", "/log.html");
    EXPECT_TRUE(contains(reply, "Content-Disposition: attachment; filename=quorvatel-installation-log.txt\r\n"))
        << reply;
    EXPECT_TRUE(contains(reply, "\r\n\r\nline 1\nline <2>\n")) << reply;

    answer = "<setwright status=\"error\" error_message=\"no log here\"/>";
    reply = send("GET", "/log.html");
    // The content type is directly followed by the empty line and the message, so the error is
    // shown as plain text.
    EXPECT_TRUE(contains(reply, "Content-Type: text/plain\r\n\r\nno log here")) << reply;
}

TEST_F(JobControlPagesTest, IconsAreFetchedOnlyForALoggedInBrowser) {
    const std::string refused = send("GET", "/get_enabled_product_icon?prod_id=velmo");
    EXPECT_TRUE(contains(refused, "name=\"password\"")) << "the login page";
    // Checked before the login, so that the refused request alone is judged.
    EXPECT_TRUE(commands().empty());

    log_in();
    answer = "<setwright status=\"ok\"><data encoding=\"base64\">iVBORw0KGgo=</data></setwright>";
    const std::string reply = send("GET", "/get_enabled_product_icon?prod_id=velmo");
    // Twelve base64 characters with one pad give eight bytes, which matches the stated length. The
    // bytes are compared in decoded form, line breaks included.
    EXPECT_TRUE(contains(reply, "Content-Type: image/png\r\nContent-length: 8\r\n\r\n\x89PNG\r\n\x1a\n")) << reply;
    // The full list is compared, so the one request for an icon leads to one command, and the
    // refused request before it added none.
    ASSERT_EQ(commands(), std::vector<std::string>{"get_product_icon"});
}

}  // namespace
