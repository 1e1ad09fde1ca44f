#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <boost/format.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"
#include "common/OptionValues.h"
#include "common/RunState.h"
#include "messages/Messages.h"
#include "sources/Downloader.h"
#include "sources/TransferLimits.h"

using namespace sources_test;

namespace {

// While it lives, writes past the given size fail as on a full disk (instead of raising SIGXFSZ).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previous = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    sighandler_t previous = SIG_DFL;
};

// Records every text the attempts counter shows.
class TextRecorder : public ProgressValueObserver {
public:
    explicit TextRecorder(std::shared_ptr<Downloader::Counter> c) : counter(std::move(c)) {}
    void update() override { texts.push_back(counter->text); }
    std::shared_ptr<Downloader::Counter> counter;
    std::vector<std::string> texts;
};

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        OptionValues::instance().downloadRetryCount = 1;
        // The waits between attempts are recorded, not slept.
        transfer_limits().wait = [this](int seconds) { waited.push_back(seconds); };
    }
    void TearDown() override {
        Downloader::setProxy("", 3128);
        Downloader::setProxyAuth("", "");
        OptionValues::instance().downloadRetryCount = 3;
        reset_interruption();
        transfer_limits() = TransferLimits();
    }

    std::unique_ptr<Downloader> make(const std::string& target, const std::string& path, const std::string& mirror) {
        std::unique_ptr<Downloader> d(Downloader::create(target, path));
        d->addMirror(mirror);
        return d;
    }

    // Runs save() and returns the http_error it raised; fails the test when it raised none.
    http_error saveFailing(Downloader& d) {
        try {
            d.save();
        } catch (const http_error& e) {
            return e;
        }
        ADD_FAILURE() << "no http_error was raised";
        return http_error("", -1);
    }

    ScratchDir scratch;
    std::vector<int> waited;
};

TEST_F(DownloaderTest, DownloadsIntoTargetAndCreatesItsDirectories) {
    TestServer server;
    server.put("pkgs/a.deb", "package bytes");
    const std::string target = scratch.path + "/new/dir/a.deb";
    auto d = make(target, "pkgs/a.deb", server.url("files"));
    d->save();
    EXPECT_EQ("package bytes", read_file(target));
    EXPECT_EQ(13u, d->bytes->value);
    EXPECT_EQ(0u, d->attempts->value);
}

TEST_F(DownloaderTest, MirrorGetsTrailingSlashAndOnlyTheFirstMirrorIsUsed) {
    struct Case {
        std::string added, stored;
    } cases[] = {{"http://h/x", "http://h/x/"}, {"http://h/x/", "http://h/x/"}, {"", "/"}};
    for (const auto& c : cases) {
        std::unique_ptr<Downloader> d(Downloader::create(scratch.path + "/f", "f"));
        d->addMirror(c.added);
        EXPECT_EQ(c.stored, d->mirrors.back()) << c.added;
    }

    TestServer server;
    server.put("f", "from the second mirror");
    auto d = make(scratch.path + "/f", "f", server.url("status/404"));
    d->addMirror(server.url("files"));
    http_error e = saveFailing(*d);
    EXPECT_EQ(server.url("status/404/f"), e.url);
    EXPECT_EQ(1u, server.requests().size());
}

TEST_F(DownloaderTest, FinalHttpCodesEndAfterOneAttemptAsHttpError) {
    OptionValues::instance().downloadRetryCount = 3;
    TestServer server;
    std::size_t requests = 0;
    for (int code : {401, 402, 403, 404, 418}) {
        const std::string prefix = "status/" + std::to_string(code);
        auto d = make(scratch.path + "/f", "f", server.url(prefix));
        http_error e = saveFailing(*d);
        EXPECT_EQ(std::vector<int>{}, waited) << code << " waited";
        EXPECT_EQ(code, e.code);
        EXPECT_EQ(server.url(prefix + "/f"), e.url);
        EXPECT_EQ(1, e.e_class);
        EXPECT_EQ(2, e.e_rep);
        EXPECT_EQ(++requests, server.requests().size()) << code;
        EXPECT_EQ(0u, d->attempts->value);
    }
}

TEST_F(DownloaderTest, RetryableFailureWaitsThreeThenSevenSecondsAndEndsWithCurlText) {
    OptionValues::instance().downloadRetryCount = 2;
    TestServer server;
    auto d = make(scratch.path + "/f", "f", server.url("status/500"));
    auto recorder = std::make_shared<TextRecorder>(d->attempts);
    d->attempts->addObserver(recorder);

    http_error e = saveFailing(*d);
    EXPECT_EQ(500, e.code);
    EXPECT_EQ(3u, server.requests().size());
    EXPECT_EQ(2u, d->attempts->value);

    std::vector<std::string> countdown;
    for (const auto& text : recorder->texts)
        if (text.find("Will retry in") != std::string::npos) countdown.push_back(text);
    ASSERT_EQ(10u, countdown.size());
    EXPECT_NE(std::string::npos, countdown.front().find("500"));
    EXPECT_NE(std::string::npos, countdown.front().find("in 3 second"));
    EXPECT_NE(std::string::npos, countdown[2].find("in 1 second"));
    EXPECT_NE(std::string::npos, countdown[3].find("in 7 second"));
    EXPECT_NE(std::string::npos, countdown.back().find("in 1 second"));
    // At the end the attempts text is libcurl's error text alone.
    EXPECT_EQ(std::string::npos, d->attempts->text.find("Will retry"));
    EXPECT_NE(std::string::npos, d->attempts->text.find("500"));
    EXPECT_NE(std::string::npos, e.lines.back().find(d->attempts->text));
    EXPECT_EQ(std::vector<int>(10, 1), waited);
}

// Without a limit the attempts go on until one succeeds; from the third wait on, 15 seconds each.
TEST_F(DownloaderTest, RetryCountZeroRetriesWithoutLimitAndWaitsFifteenSecondsFromTheThirdWait) {
    OptionValues::instance().downloadRetryCount = 0;
    TestServer server;
    server.put("p.rpm", "finally");
    auto d = make(scratch.path + "/p.rpm", "p.rpm", server.url("flaky/5"));
    auto recorder = std::make_shared<TextRecorder>(d->attempts);
    d->attempts->addObserver(recorder);
    d->save();
    EXPECT_EQ("finally", read_file(scratch.path + "/p.rpm"));
    EXPECT_EQ(6u, server.requests().size());
    EXPECT_EQ(5u, d->attempts->value);

    // Each countdown starts where the one before reached 1.
    std::vector<int> starts;
    int previous = 1;
    for (const auto& text : recorder->texts) {
        const auto at = text.find("Will retry in ");
        if (at == std::string::npos) continue;
        const int left = std::atoi(text.c_str() + at + 14);
        if (previous == 1) starts.push_back(left);
        previous = left;
    }
    EXPECT_EQ((std::vector<int>{3, 7, 15, 15, 15}), starts);
    EXPECT_EQ(3u + 7 + 15 * 3, waited.size());
}

// One redirection is followed (see RedirectionIsFollowed); a second one fails the attempt.
TEST_F(DownloaderTest, SecondRedirectionIsRefused) {
    TestServer server;
    server.put("r", "redirected");
    auto d = make(scratch.path + "/r", "r", server.url("redirect/redirect/files"));
    http_error e = saveFailing(*d);
    EXPECT_EQ(302, e.code);
    EXPECT_NE(std::string::npos, e.lines.back().find("redirect")) << e.lines.back();
    // Two attempts (one retry), each stopped before the second redirection is followed.
    EXPECT_EQ(4u, server.requests().size());
    for (const auto& line : server.requests()) EXPECT_NE(0u, line.rfind("GET /files/", 0)) << line;
}

// A server that stops sending is given up after the low-speed time, and the attempt is retried.
TEST_F(DownloaderTest, StalledTransferIsAbortedAndRetried) {
    transfer_limits().lowSpeedBytes = 100;
    transfer_limits().lowSpeedSeconds = 1;
    TestServer server;
    auto d = make(scratch.path + "/s", "", server.url("stall"));
    http_error e = saveFailing(*d);
    EXPECT_EQ(200, e.code);
    EXPECT_FALSE(e.unreachable);
    EXPECT_NE(std::string::npos, e.lines.back().find("too slow")) << e.lines.back();
    EXPECT_EQ(2u, server.requests().size());
    EXPECT_EQ(1u, d->attempts->value);
    EXPECT_EQ(std::vector<int>(3, 1), waited);
}

// Only http, https and ftp reach a server, by request or by redirection; a file URL only where the
// mirror itself is one.
TEST_F(DownloaderTest, OnlySourceProtocolsAreUsed) {
    TestServer server;
    Listener listener;
    const std::string elsewhere = "127.0.0.1:" + std::to_string(listener.port) + "/";
    struct Case {
        std::string mirror;
    } refused[] = {
        {"dict://" + elsewhere},
        {"ftps://" + elsewhere},
        {server.url("goto/ftps://" + elsewhere)},
        {server.url("goto/dict://" + elsewhere)},
        {server.url("goto/file://" + scratch.path + "/")},
    };
    write_file(scratch.path + "/local.rpm", "local file");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.mirror);
        auto d = make(scratch.path + "/t", "local.rpm", c.mirror);
        const http_error e = saveFailing(*d);
        EXPECT_NE(std::string::npos, e.lines.back().find("not supported or disabled")) << e.lines.back();
        EXPECT_EQ(0, listener.connections());
        EXPECT_NE("local file", read_file(scratch.path + "/t"));
    }

    auto local = make(scratch.path + "/l", "local.rpm", "file://" + scratch.path);
    local->save();
    EXPECT_EQ("local file", read_file(scratch.path + "/l"));
}

// The temporary download name is predictable: a link planted there must not be followed.
TEST_F(DownloaderTest, TargetIsMadeAnewWithoutFollowingALinkStandingThere) {
    TestServer server;
    server.put("p.rpm", "package");
    const std::string victim = scratch.path + "/victim";
    write_file(victim, "precious");
    const std::string target = scratch.path + "/p.rpm.tmp";
    std::filesystem::create_symlink(victim, target);
    const std::string dangling = scratch.path + "/q.rpm.tmp";
    std::filesystem::create_symlink(scratch.path + "/created-through-link", dangling);

    for (const std::string& t : {target, dangling}) {
        make(t, "p.rpm", server.url("files"))->save();
        EXPECT_FALSE(std::filesystem::is_symlink(t)) << t;
        EXPECT_EQ("package", read_file(t));
    }
    EXPECT_EQ("precious", read_file(victim));
    EXPECT_FALSE(std::filesystem::exists(scratch.path + "/created-through-link"));
}

TEST_F(DownloaderTest, RetriedDownloadSucceedsAndKeepsNoStaleTail) {
    OptionValues::instance().downloadRetryCount = 1;
    TestServer server;
    server.put("p.rpm", "the real content");

    const std::string flaky = scratch.path + "/flaky.rpm";
    auto d = make(flaky, "p.rpm", server.url("flaky/1"));
    d->save();
    EXPECT_EQ("the real content", read_file(flaky));
    EXPECT_EQ(1u, d->attempts->value);

    // The first answer is longer than the file and broken off; the second must not leave its tail.
    const std::string shrink = scratch.path + "/shrink.rpm";
    auto s = make(shrink, "p.rpm", server.url("shrink"));
    s->save();
    EXPECT_EQ("the real content", read_file(shrink));
    int shrinkRequests = 0;
    for (const auto& line : server.requests()) shrinkRequests += line.find("/shrink/") != std::string::npos;
    EXPECT_EQ(2, shrinkRequests);
}

// Another attempt cannot change these: each ends after one, with no wait, as a failure of the
// whole source, and a TLS handshake with a plain HTTP server says what the server may speak.
TEST_F(DownloaderTest, FailuresOfReachingTheServerAreNotRetried) {
    OptionValues::instance().downloadRetryCount = 3;
    TestServer server;
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port) + "/";
    // The FTP client waits for a greeting that an HTTP server never sends: its case waits a second.
    // The others get an answer, which a busy machine may give late.
    struct Case {
        std::string name, mirror, curlText, explanation;
        int connectSeconds;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(closed_port()) + "/", "Failed to connect", "", 30},
        {"unknown host", "http://no-such-host.invalid/", "resolve", "", 30},
        {"https to plain HTTP", "https://" + hostPort, "", "the server may speak plain HTTP", 30},
        {"ftp to plain HTTP", "ftp://" + hostPort, "", "did not answer", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        waited.clear();
        transfer_limits().connectSeconds = c.connectSeconds;
        auto d = make(scratch.path + "/g", "g", c.mirror);
        const http_error e = saveFailing(*d);
        EXPECT_EQ(0, e.code);
        EXPECT_TRUE(e.unreachable);
        EXPECT_EQ(0u, d->attempts->value);
        EXPECT_EQ(std::vector<int>{}, waited);
        ASSERT_FALSE(e.lines.empty());
        const std::string& first = e.lines.back();
        if (c.explanation.empty()) {
            EXPECT_NE(std::string::npos, first.find(c.curlText)) << first;
            EXPECT_NE(std::string::npos, first.find(c.mirror + "g")) << first;
        } else {
            EXPECT_NE(std::string::npos, first.find(c.explanation)) << first;
            EXPECT_NE(std::string::npos, first.find(c.mirror)) << first;
        }
    }
    // None of them reached the server as a request.
    EXPECT_EQ(0u, server.requests().size());
}

// A server that takes the connection and never sends a byte is given up after the low-speed
// time, once: it named as a source that did not answer.
TEST_F(DownloaderTest, SilentServerEndsAfterOneTryAsASourceThatDidNotAnswer) {
    OptionValues::instance().downloadRetryCount = 3;
    transfer_limits().lowSpeedSeconds = 1;
    Listener silent;
    const std::string mirror = "http://127.0.0.1:" + std::to_string(silent.port) + "/dir/";
    auto d = make(scratch.path + "/p", "products.inf3", mirror);
    const http_error e = saveFailing(*d);
    EXPECT_TRUE(e.unreachable);
    EXPECT_EQ(0u, d->attempts->value);
    EXPECT_EQ(std::vector<int>{}, waited);
    EXPECT_EQ((boost::format(Messages().getMessage("err_source_silent")) % mirror % 1).str(), e.lines.back());
    EXPECT_EQ(1, silent.connections());
}

TEST_F(DownloaderTest, SecondSaveDoesNothing) {
    TestServer server;
    server.put("f", "once");
    const std::string target = scratch.path + "/f";
    auto ok = make(target, "f", server.url("files"));
    ok->save();
    std::filesystem::remove(target);
    ok->save();
    EXPECT_FALSE(std::filesystem::exists(target));

    auto failed = make(scratch.path + "/g", "g", server.url("status/404"));
    EXPECT_THROW(failed->save(), http_error);
    EXPECT_NO_THROW(failed->save());
    EXPECT_EQ(2u, server.requests().size());
}

TEST_F(DownloaderTest, RedirectionIsFollowed) {
    TestServer server;
    server.put("r", "redirected");
    auto d = make(scratch.path + "/r", "files/r", server.url("redirect"));
    d->save();
    EXPECT_EQ("redirected", read_file(scratch.path + "/r"));
}

TEST_F(DownloaderTest, SiteCredentialsAreSent) {
    TestServer server({"--auth", "alice:s3cret"});
    server.put("f", "private");
    auto d = make(scratch.path + "/f", "f", server.url("auth"));
    d->setAuth("alice", "s3cret");
    d->save();
    EXPECT_EQ("private", read_file(scratch.path + "/f"));

    auto anonymous = make(scratch.path + "/g", "f", server.url("auth"));
    EXPECT_EQ(401, saveFailing(*anonymous).code);
}

TEST_F(DownloaderTest, ProxyCarriesTransfersOnlyWithAHost) {
    TestServer proxy({"--proxy-auth", "pu:pp"});
    proxy.put("f", "through the proxy");
    // The host name does not resolve: only the proxy can answer.
    Downloader::setProxy("127.0.0.1", proxy.port);
    Downloader::setProxyAuth("pu", "pp");
    auto d = make(scratch.path + "/f", "f", "http://mirror.invalid/files");
    d->save();
    EXPECT_EQ("through the proxy", read_file(scratch.path + "/f"));
    ASSERT_EQ(1u, proxy.requests().size());
    EXPECT_EQ("GET /files/f proxied=1 auth=0", proxy.requests()[0]);

    Downloader::setProxyAuth("pu", "wrong");
    auto refused = make(scratch.path + "/g", "f", "http://mirror.invalid/files");
    EXPECT_EQ(407, saveFailing(*refused).code);

    // A user without a host sets no proxy at all: the request goes straight to the server.
    Downloader::setProxy("", 0);
    Downloader::setProxyAuth("pu", "pp");
    auto direct = make(scratch.path + "/h", "f", proxy.url("files"));
    direct->save();
    EXPECT_EQ("GET /files/f proxied=0 auth=0", proxy.requests().back());
}

TEST_F(DownloaderTest, UnwritableTargetEndsAtOnceWithNoSpace) {
    OptionValues::instance().downloadRetryCount = 3;
    TestServer server;
    server.put("big", std::string(100000, 'b'));
    auto d = make(scratch.path + "/big", "big", server.url("files"));
    // The file system takes no more than 1000 bytes of the file: every later write fails.
    const FileSizeLimit full(1000);
    try {
        d->save();
        FAIL() << "no error";
    } catch (const http_error&) {
        FAIL() << "a write error is no download failure";
    } catch (const error& e) {
        EXPECT_EQ(4, e.e_class);
        EXPECT_EQ(Messages().getMessage("err_no_space2"), e.lines.back());
    }
    EXPECT_EQ(1u, server.requests().size());
}

TEST_F(DownloaderTest, CancelDuringTransferRaisesInterruptionWithoutRetry) {
    OptionValues::instance().downloadRetryCount = 3;
    TestServer server;
    auto d = make(scratch.path + "/s", "", server.url("stall"));
    // Cancelled once the server has the request, so the transfer is under way, however slowly
    // this machine got there.
    std::thread canceller([&server] {
        EXPECT_TRUE(server.wait_for_requests(1)) << "the request never reached the server";
        request_interruption(SIGTERM);
    });
    try {
        d->save();
        ADD_FAILURE() << "the stalled transfer was not cancelled";
    } catch (const http_error&) {
        ADD_FAILURE() << "cancellation is no download failure";
    } catch (const error& e) {
        EXPECT_EQ(2, e.e_class);
    }
    canceller.join();
    EXPECT_EQ(1u, server.requests().size());
}

TEST_F(DownloaderTest, SetupFailuresAreReported) {
    std::unique_ptr<Downloader> noMirror(Downloader::create(scratch.path + "/f", "f"));
    try {
        noMirror->save();
        FAIL() << "no error without a mirror";
    } catch (const error& e) {
        EXPECT_EQ(3, e.e_class);
    }

    // A regular file where the target's directory should be.
    write_file(scratch.path + "/file", "x");
    try {
        std::unique_ptr<Downloader> d(Downloader::create(scratch.path + "/file/sub/f", "f"));
        FAIL() << "no error for an impossible directory";
    } catch (const error& e) {
        EXPECT_EQ(4, e.e_class);
        ASSERT_GE(e.lines.size(), 2u);
        EXPECT_EQ((boost::format(Messages().getMessage("err_download_mkdir")) % (scratch.path + "/file/sub")).str(),
                  e.lines.back());
    }
}

}  // namespace
