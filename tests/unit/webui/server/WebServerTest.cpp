// The web-server process: its server arguments, the one-time secret, child collection, and the
// process itself on a free port: it serves until its stop flag, also after a page failed.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ForkedChild.h"
#include "Polling.h"
#include "webui/httpd/TestServer.h"
#include "webui/server/WebServer.h"

using httpd_test::RawClient;

namespace {

TEST(WebServer, ServerArgumentsFollowTheCertificate) {
    struct Case {
        std::string certificate, protocols, ciphers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", "", "", {"setwright", "-ports", "8447"}},
        {"", "TLSv1.2", "HIGH", {"setwright", "-ports", "8447"}},
        {"/root/cert.pem", "", "", {"setwright", "-ports", "8447s", "-ssl_cert", "/root/cert.pem"}},
        {"/c.pem", "TLSv1.2", "", {"setwright", "-ports", "8447s", "-ssl_cert", "/c.pem", "-ssl_protocols", "TLSv1.2"}},
        {"/c.pem", "", "HIGH", {"setwright", "-ports", "8447s", "-ssl_cert", "/c.pem", "-ssl_ciphers", "HIGH"}},
        {"/c.pem",
         "TLSv1.2",
         "HIGH",
         {"setwright", "-ports", "8447s", "-ssl_cert", "/c.pem", "-ssl_protocols", "TLSv1.2", "-ssl_ciphers", "HIGH"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web_server_arguments(8447, c.certificate, c.protocols, c.ciphers), c.expected) << c.certificate;
}

// Kept in the process, not in its environment, which the programs it starts inherit.
TEST(WebServer, TheSecretIsKeptOnlyWhenGivenAndLeavesTheEnvironment) {
    struct Case {
        const char* env;  // null: unset
        std::string kept;
    };
    const Case cases[] = {{nullptr, ""}, {"", ""}, {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"}};
    for (const Case& c : cases) {
        web_secret.clear();
        if (c.env)
            ::setenv("WEB_SECRET", c.env, 1);
        else
            ::unsetenv("WEB_SECRET");
        keep_web_secret();
        EXPECT_EQ(web_secret, c.kept);
        EXPECT_EQ(std::getenv("WEB_SECRET"), nullptr) << (c.env ? c.env : "unset");
    }
    ::unsetenv("WEB_SECRET");
    web_secret.clear();
}

TEST(WebServer, OneSignalCollectsEveryEndedChild) {
    std::vector<pid_t> children;
    for (int i = 0; i < 3; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(0);
        children.push_back(pid);
    }
    // Until each has ended, a wait for it would block; the handler must never block.
    for (pid_t pid : children) {
        siginfo_t info{};
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
    }
    reap_children(SIGUSR1);  // not its signal: nothing is collected
    EXPECT_EQ(::waitpid(children[0], nullptr, WNOHANG), children[0]);
    reap_children(SIGCHLD);
    for (pid_t pid : children) {
        errno = 0;
        EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
    reap_children(SIGCHLD);  // nothing left: returns at once
}

int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

// Whether the process listens on the TCP port: a listening socket of the port in the kernel's
// tables whose inode is one of the process's descriptors.
bool listens(pid_t pid, int port) {
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const std::size_t colon = local.rfind(':');
            if (state != "0A" || colon == std::string::npos) continue;
            if (std::stoi(local.substr(colon + 1), nullptr, 16) == port) inodes.insert("socket:[" + inode + "]");
        }
    }
    if (inodes.empty()) return false;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator(fds, ec)) {
        std::error_code linkError;
        if (inodes.count(std::filesystem::read_symlink(fd.path(), linkError).string()) != 0) return true;
    }
    return false;
}

// Forks a server child on a free port and returns its pid once it listens there. The port was
// free when looked at; another process may take it before the child does (tests run side by side),
// and a connect would then reach that one: the child is asked for its own listening socket. A child
// that could not take the port has ended by then, and a new port is tried.
pid_t listening_child(int& port, const std::function<void(int)>& serve) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = free_port();
        const pid_t child = ::fork();
        if (child == 0) {
            // A port taken meanwhile ends the child through exit(): it must end, for a new port.
            forked_child::end_at_exit_without_destructors();
            serve(port);
            ::_exit(44);
        }
        bool ended = false;
        polling::wait_until([&] {
            if (::waitpid(child, nullptr, WNOHANG) == child) return ended = true;
            return listens(child, port);
        });
        // One that neither listens nor ended within the bound fails the test's first request.
        if (!ended) return child;
    }
    return -1;
}

// Connects once the child listens: a child that opens the port reports no readiness of its own, and
// a connect that succeeds is the event itself. A loaded machine makes that take longer, not fail.
std::string get(int port, const std::string& path) {
    std::unique_ptr<RawClient> client;
    if (!polling::wait_until([&] {
            client = std::make_unique<RawClient>(port);
            return client->connected();
        }))
        return {};
    client->send("GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    return client->read_all();
}

TEST(WebServer, TheProcessServesUntilItsStopFlag) {
    int port = 0;
    const pid_t child = listening_child(port, [](int port) {
        // The flag is set by a signal from the test; the loop sees it before its next pass.
        static volatile unsigned char stop = 0;
        ::signal(SIGUSR1, [](int) { stop = 1; });
        ::_exit(web_server_main(port, "", "", "", &stop) == 0 ? 42 : 43);
    });
    ASSERT_GT(child, 0);
    const std::string reply = get(port, "/no-such-page");
    EXPECT_EQ(httpd_test::status_line(reply).substr(0, 12), "HTTP/1.1 404") << reply;
    ::kill(child, SIGUSR1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

TEST(WebServer, AFailingPageIsAnErrorReplyAndTheProcessServesOn) {
    int port = 0;
    const pid_t child = listening_child(port, [](int port) {
        std::vector<std::string> args = web_server_arguments(port, "", "", "");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        shttpd_ctx* ctx = shttpd_start(static_cast<int>(args.size()), argv.data());
        shttpd_add_page(
            ctx, "/fail", [](shttpd_request*) { throw std::runtime_error("page failed"); }, nullptr);
        static volatile unsigned char stop = 0;
        ::signal(SIGUSR1, [](int) { stop = 1; });
        serve_until_stopped(ctx, &stop);
        ::_exit(42);
    });
    ASSERT_GT(child, 0);
    EXPECT_EQ(httpd_test::status_line(get(port, "/fail")), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(httpd_test::status_line(get(port, "/other")).substr(0, 12), "HTTP/1.1 404");
    ::kill(child, SIGUSR1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

}  // namespace
