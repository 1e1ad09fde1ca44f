// The web-server child that web mode starts: what it inherits of the back end's secrets, and what
// the back end keeps for itself.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/Log.h"
#include "driver/Options.h"
#include "webui/WebInterface.h"

namespace {

int report_fd = -1;

// Stands in for the web server: reports the variables it got, then serves until it is ended.
void reporting_entry(int, const std::string&, const std::string&, const std::string&) {
    std::string seen;
    for (const char* name : {"QZ_WEB_UI_SESSION_ID", "WEB_SECRET"}) {
        const char* value = std::getenv(name);
        seen += std::string(name) + "=" + (value ? value : "<unset>") + "\n";
    }
    (void)!::write(report_fd, seen.data(), seen.size());
    for (;;) ::pause();
}

std::string read_report(int fd) {
    std::string text;
    char buffer[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

TEST(WebInterface, TheBrowserSessionAndTheSecretGoToTheServerChildOnly) {
    Options::instance().openBrowser = false;
    const int saved_wait = WebInterface::startupWaitMs;
    const int saved_console = Log::consoleLevel;
    WebInterface::startupWaitMs = 10;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    report_fd = fds[1];
    ::setenv("QZ_WEB_UI_SESSION_ID", "browsersession", 1);
    ::setenv("WEB_SECRET", "onetimesecret", 1);
    {
        WebInterface web(reporting_entry);
        ::close(fds[1]);
        // Package tools and scripts that the back end runs inherit its environment.
        EXPECT_EQ(std::getenv("QZ_WEB_UI_SESSION_ID"), nullptr);
        EXPECT_EQ(std::getenv("WEB_SECRET"), nullptr);
        EXPECT_EQ(web.sessionId, "browsersession");
        web.stop();
    }
    EXPECT_EQ(read_report(fds[0]), "QZ_WEB_UI_SESSION_ID=browsersession\nWEB_SECRET=onetimesecret\n");
    ::close(fds[0]);
    WebInterface::startupWaitMs = saved_wait;
    Log::consoleLevel = saved_console;
}

}  // namespace
