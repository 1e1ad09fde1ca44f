// Page handlers behind a real server, with a back end on a private socket and a logged-in browser:
// the fixture of the tests that follow a whole request, from the session gate to the reply.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "messages/Messages.h"
#include "webui/httpd/TestServer.h"
#include "webui/server/FakeBackend.h"
#include "webui/server/Session.h"
#include "webui/server/WebServer.h"

namespace page_test {

class PageServer {
public:
    using Pages = std::vector<std::pair<const char*, void (*)(shttpd_request*)>>;
    // The back end answers each command with the text answer() gives for the request; the current
    // page is "summary" unless the test says otherwise.
    using Answers = std::function<std::string(const std::string& request)>;

    PageServer(Pages pages, Answers answers) : pages(std::move(pages)) {
        session_table().clear();
        web_secret = kSecret;
        backend.start([this, answers](const std::string& request) {
            if (request.find("get_current_page") != std::string::npos)
                return "<setwright status=\"ok\"><page id=\"" + current_page + "\"/></setwright>";
            return answers(request);
        });
        server = std::make_unique<httpd_test::TestServer>(
            std::vector<std::string>{"-ports", "0"},
            [this](shttpd_ctx* ctx) {
                shttpd_add_page(ctx, "/", root_page, nullptr);
                for (const auto& [path, page] : this->pages) shttpd_add_page(ctx, path, page, nullptr);
            },
            false);
    }
    ~PageServer() {
        server.reset();
        session_table().clear();
        web_secret.clear();
        Messages::setLocale("en_US");
    }

    std::string send(const std::string& method, const std::string& path, const std::string& body = "") {
        httpd_test::RawClient client(server->port());
        client.send(
            method + " " + path + " HTTP/1.1\r\nHost: x\r\n" + (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") +
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body);
        return client.read_all();
    }
    // A post of the form with the session's token.
    std::string post(const std::string& path, const std::string& body) {
        return send("POST", path, "csrf_token=" + token + (body.empty() ? "" : "&" + body));
    }
    void log_in() {
        static const std::regex set_cookie("Set-Cookie: (sessionID=[a-z]+)");
        std::smatch m;
        const std::string reply = send("GET", std::string("/?secret=") + kSecret);
        ASSERT_TRUE(std::regex_search(reply, m, set_cookie)) << reply;
        cookie = m[1].str();
        token = session_table().sessions().at(cookie.substr(10)).csrf_token;
    }
    // The commands the back end got, in order, without the current-page questions.
    std::vector<std::string> commands() {
        std::vector<std::string> seen;
        static const std::regex value("command value=\"([a-z_]+)\"");
        for (const std::string& request : backend.requests()) {
            std::smatch m;
            if (std::regex_search(request, m, value) && m[1] != "get_current_page") seen.push_back(m[1]);
        }
        return seen;
    }

    std::string current_page = "summary";
    std::string cookie, token;
    server_test::FakeBackend backend;

    // The one-time secret that log_in uses.
    static constexpr const char* kSecret = "abcdefghijklmnopqrst";

private:
    Pages pages;
    std::unique_ptr<httpd_test::TestServer> server;
};

}  // namespace page_test
