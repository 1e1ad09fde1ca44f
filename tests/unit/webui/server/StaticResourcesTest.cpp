// The static resources: each of the 43 URIs answers with its type and the whole built-in file, in
// table order, for any method and query string, without a session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webui/httpd/TestServer.h"
#include "webui/server/Resources.h"
#include "webui/server/StaticResources.h"

namespace {

// One expected row of the table. The uri keeps its leading slash, as a request line carries it;
// expected_reply strips it before looking up the file.
struct UriCase {
    const char* uri;
    const char* type;
};

// The order is part of the test: row i is compared with entry i of static_resources(). Later tests
// also pick rows by number (4, 39, 40, 41 and 42), so a row added before those shifts them and
// their indexes must follow.
const UriCase kUris[] = {
    {"/images/collapse.gif", "image/gif"},
    {"/images/dropdown-arrow-active.gif", "image/gif"},
    {"/images/dropdown-arrow.gif", "image/gif"},
    {"/images/expand.gif", "image/gif"},
    {"/images/indicator.gif", "image/gif"},
    {"/images/arr_collapse.png", "image/png"},
    {"/images/arr_expand.png", "image/png"},
    {"/images/att_small.png", "image/png"},
    {"/images/company_logo.png", "image/png"},
    {"/images/error.png", "image/png"},
    {"/images/header_add_remove_components_bg.png", "image/png"},
    {"/images/header_install_upgrade_product_bg.png", "image/png"},
    {"/images/header_login_bg.png", "image/png"},
    {"/images/header_main_bg.png", "image/png"},
    {"/images/header_repair_products_bg.png", "image/png"},
    {"/images/header_uninstall_patch_bg.png", "image/png"},
    {"/images/header_uninstall_product_bg.png", "image/png"},
    {"/images/header_update_components_bg.png", "image/png"},
    {"/images/icon_add_remove_components_bg.png", "image/png"},
    {"/images/icon_add_remove_components_disabled_bg.png", "image/png"},
    {"/images/icon_arrow.png", "image/png"},
    {"/images/icon_arrow_disabled_bg.png", "image/png"},
    {"/images/icon_default_bg.png", "image/png"},
    {"/images/icon_default_product.png", "image/png"},
    {"/images/icon_default_product_disabled.png", "image/png"},
    {"/images/icon_install_upgrade_product_bg.png", "image/png"},
    {"/images/icon_installed_bg.png", "image/png"},
    {"/images/icon_not_installed_bg.png", "image/png"},
    {"/images/icon_partly_installed_bg.png", "image/png"},
    {"/images/icon_tvox.png", "image/png"},
    {"/images/icon_tvik.png", "image/png"},
    {"/images/icon_repair_product_bg.png", "image/png"},
    {"/images/icon_uninstall_patch_bg.png", "image/png"},
    {"/images/icon_uninstall_product_bg.png", "image/png"},
    {"/images/icon_update_components_bg.png", "image/png"},
    {"/images/icon_updates_available_bg.png", "image/png"},
    {"/images/installed.png", "image/png"},
    {"/images/mixed.png", "image/png"},
    {"/images/not-installed.png", "image/png"},
    {"/images/ok.png", "image/png"},
    {"/css/style.css", "text/css"},
    {"/js/gui.js", "text/javascript"},
    {"/js/prototype.js", "text/javascript"},
};

// The whole reply a callback gives in a fresh reply space of the server's size (1 MiB): what it
// writes there and the bytes it has sent from where they are.
struct Reply {
    std::string text;
    unsigned flags;
    // Kept as an address besides the text, so that a test can tell the built-in bytes themselves
    // from an equal copy.
    const char* constant;
};

// A GET, with the body when one is given.
Reply call(shttpd_callback_t callback, const char* body = nullptr) {
    std::vector<char> out(1 << 20);
    // The request holds plain pointers to this connection and to the reply space. Both live until
    // the return, and the text is copied out before they go.
    httpd::connection connection;
    connection.method = httpd::METHOD_GET;
    shttpd_request request{};
    request.conn = &connection;
    request.out = out.data();
    request.out_len = static_cast<int>(out.size());
    if (body != nullptr) {
        request.in = body;
        // The length is counted up to the terminating zero, so a body given here cannot hold a
        // zero byte.
        request.in_len = static_cast<int>(std::string_view(body).size());
    }
    callback(&request);
    // The head comes from the reply space and the file from the connection's constant bytes,
    // joined in the order a client would receive them. Without constant bytes the empty literal
    // takes their place, which relies on constant_left being 0 then.
    return {std::string(out.data(), static_cast<size_t>(request.out_written)) +
                std::string(connection.constant == nullptr ? "" : connection.constant, connection.constant_left),
            request.flags, connection.constant};
}

std::string expected_reply(const UriCase& c) {
    // Resources are named without the leading slash: "/css/style.css" is looked up as
    // "css/style.css".
    const webui::Resource& r = webui::get_resource(c.uri + 1);
    return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(c.type) + "\r\nContent-length: " + std::to_string(r.size) +
           "\r\n\r\n" + std::string(r.text());
}

TEST(StaticResources, EveryUriAnswersWithItsTypeAndTheWholeFileInTableOrder) {
    const auto table = webui::static_resources();
    // This must stop the test on a mismatch, since the loop runs to the table's size and would
    // read past the end of kUris if the table were longer.
    ASSERT_EQ(table.size(), std::size(kUris));
    for (size_t i = 0; i < table.size(); ++i) {
        const UriCase& c = kUris[i];
        SCOPED_TRACE(c.uri);
        EXPECT_STREQ(table[i].uri, c.uri);
        EXPECT_STREQ(table[i].content_type, c.type);
        // The request carries no URI, so the callback has to know by itself which file it answers
        // with.
        const Reply reply = call(table[i].callback);
        EXPECT_EQ(reply.text, expected_reply(c));
        EXPECT_TRUE(reply.flags & SHTTPD_END_OF_OUTPUT);
        // Sent from where it is built in: no connection holds a copy.
        EXPECT_EQ(reply.constant, reinterpret_cast<const char*>(webui::get_resource(c.uri + 1).data));
    }
}

// A callback is not told its URI by call(), so two entries sharing one would answer with the same
// file. Comparing each entry with those after it covers every pair once: 903 pairs for 43 entries.
TEST(StaticResources, EachUriHasACallbackOfItsOwn) {
    const auto table = webui::static_resources();
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(table[i].callback, table[j].callback) << table[i].uri;
}

TEST(StaticResources, ARequestBodyChangesNothing) {
    const webui::StaticResource& css = webui::static_resources()[40];
    // Guards the fixed index: if the table is reordered, the test stops here instead of comparing
    // the wrong file.
    ASSERT_STREQ(css.uri, "/css/style.css");
    EXPECT_EQ(call(css.callback, "a=1&b=2").text, expected_reply(kUris[40]));
}

using httpd_test::RawClient;
using httpd_test::TempDir;
using httpd_test::TestServer;

// Opens a new connection for each request. The requests passed in are HTTP/1.0 or ask for
// Connection: close, so the server ends the connection after its reply.
std::string fetch(int port, const std::string& request) {
    RawClient client(port);
    client.send(request);
    return client.read_all();
}

TEST(StaticResources, ServedByTheServerForAnyQueryWithoutASessionAndOnlyRead) {
    TempDir root;  // empty: what the callbacks do not answer is looked for here
    // Port 0 lets the system choose a free one, so that parallel runs do not collide;
    // server.port() tells which it was.
    TestServer server({"-ports", "0", "-root", root.path()}, webui::register_static_resources);
    const struct {
        const char* request;
        size_t uri;  // index into kUris
    } cases[] = {
        {"GET /css/style.css?3.18.12 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 40},
        {"GET /js/prototype.js HTTP/1.0\r\n\r\n", 42},
        {"GET /images/indicator.gif?locale=de_DE&secret=x HTTP/1.1\r\nHost: x\r\nConnection: close\r\nCookie: "
         "sessionID=abc\r\n\r\n",
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        // The expected text is found by the path alone, so "?3.18.12", a secret or a cookie in the
        // request must leave no trace in the reply.
        EXPECT_EQ(fetch(server.port(), c.request), httpd_test::as_served(expected_reply(kUris[c.uri]), true));
    }
    // Nothing stores, removes or takes a form at a resource's address; the resource stays as built.
    for (const char* refused : {
             "POST /images/ok.png HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 3\r\n\r\na=b",
             "PUT /js/prototype.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 3\r\n\r\nx=1",
             "DELETE /js/prototype.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         }) {
        SCOPED_TRACE(refused);
        const std::string reply = fetch(server.port(), refused);
        EXPECT_EQ(httpd_test::status_line(reply), "HTTP/1.1 405 Method Not Allowed");
        EXPECT_NE(reply.find("\r\nAllow: GET, HEAD"), std::string::npos) << reply;
    }
    // Asked after the PUT and the DELETE of this same URI, to show that neither changed what is
    // served.
    EXPECT_EQ(fetch(server.port(), "GET /js/prototype.js HTTP/1.0\r\n\r\n"),
              httpd_test::as_served(expected_reply(kUris[42]), true));
    // One connection takes resource after resource; a HEAD gets the head alone.
    RawClient kept(server.port());
    // The largest step back is from the style sheet to row 42 again: a position left over from an
    // earlier reply on this connection would show up as a shortened or mixed file.
    for (size_t uri : {42, 40, 42, 39}) {
        kept.send(std::string("GET ") + kUris[uri].uri + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string expected = httpd_test::as_served(expected_reply(kUris[uri]));
        // The connection stays open, so exactly the expected number of bytes is read. A surplus
        // byte would turn up at the front of the next reply and fail that comparison.
        EXPECT_EQ(kept.read(expected.size()), expected) << kUris[uri].uri;
    }
    kept.send("HEAD /js/gui.js HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string full = httpd_test::as_served(expected_reply(kUris[41]));
    // The head runs up to and including the blank line, hence the 4 for "\r\n\r\n". It still
    // states the length of the whole file, and a body sent after it would make the texts differ.
    EXPECT_EQ(kept.read_all(), full.substr(0, full.find("\r\n\r\n") + 4));
    // A path that is not in the table is not answered from the built-in files.
    const std::string missing =
        fetch(server.port(), "GET /images/nothing.png HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // The first 12 characters are the version and the status code, which leaves the wording of the
    // reason open.
    EXPECT_EQ(httpd_test::status_line(missing).substr(0, 12), "HTTP/1.1 404");
}

}  // namespace
