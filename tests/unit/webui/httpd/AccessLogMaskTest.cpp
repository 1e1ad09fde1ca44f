// The access log keeps the names of query fields but never their values, in the request line and
// in the Referer alike: a page opened with a one-time secret in its address sends that address as
// the Referer of its style sheets and scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TestServer.h"

using namespace httpd_test;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AccessLog, QueryValuesAreMaskedInTheRequestLineAndTheReferer) {
    TempDir root;
    root.write("style.css", "p {}");
    const std::string log = root.path() + "/access.log";
    TestServer server({"-ports", "0", "-root", root.path(), "-access_log", log});

    struct Case {
        std::string headers;  // after the Host line
        std::string logged;   // the request line and Referer as the log shows them
    };
    const Case cases[] = {
        {"Referer: https://host:8443/?secret=abcdefghij&lang=de\r\n",
         "\"GET /style.css?v=***&t=*** HTTP/1.1\" 200 4 \"https://host:8443/?secret=***&lang=***\""},
        {"Referer: https://host:8443/login.html\r\n",
         "\"GET /style.css?v=***&t=*** HTTP/1.1\" 200 4 \"https://host:8443/login.html\""},
        {"", "\"GET /style.css?v=***&t=*** HTTP/1.1\" 200 4 -"},
    };
    for (const Case& c : cases) {
        RawClient client(server.port());
        client.send("GET /style.css?v=7&t=token HTTP/1.1\r\nHost: t\r\n" + c.headers + "\r\n");
        EXPECT_EQ(status_line(client.read_reply()), "HTTP/1.1 200 OK");
        // The line is written once the reply is out: wait for it.
        EXPECT_TRUE(wait_until([&] { return read_file(log).find(c.logged) != std::string::npos; })) << c.headers << "\n"
                                                                                                    << read_file(log);
    }
    const std::string written = read_file(log);
    for (const char* secret : {"abcdefghij", "token", "=de"})
        EXPECT_EQ(written.find(secret), std::string::npos) << secret;
}

}  // namespace
