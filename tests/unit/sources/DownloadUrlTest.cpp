/*
 * Runs DownloadUrl against local test servers and checks the returned bytes or the error it
 * throws. Failing downloads go through raised, which hands the error back so that a test can look
 * at its class and last line. Proxy settings and transfer limits are shared by the whole process,
 * so a test that changes them restores them before it ends.
 */
#include <gtest/gtest.h>

#include <boost/format.hpp>
#include <string>

#include "TestServer.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "sources/DownloadUrl.h"
#include "sources/Downloader.h"
#include "sources/TransferLimits.h"

using namespace sources_test;

namespace {

// Building from the iterator range keeps zero bytes, which a C string conversion would cut at.
std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Only error is caught; another exception type ends the test. If nothing is thrown, the failure is
// recorded and a default error returned.
error raised(const std::string& url) {
    try {
        DownloadUrl(url);
    } catch (const error& e) {
        return e;
    }
    ADD_FAILURE() << "no error for " << url;
    return error();
}

TEST(DownloadUrlTest, BodyIsReturnedAsItCame) {
    TestServer server;
    // The explicit length is needed because the literal contains a zero byte: without it the
    // string would end after 4 of the 6 bytes.
    server.put("icon.png", std::string("\x89PNG\0\x01", 6));
    struct Case {
        std::string path, body;
    } cases[] = {
        {"files/icon.png", std::string("\x89PNG\0\x01", 6)},
        {"empty", ""},
        {"status/404/icon.png", "error page 404\n"},
        {"redirect/files/icon.png", "moved\n"},
    };
    // The 404 and redirect cases show that the HTTP status is not treated as an error and that a
    // redirect is not followed: the body of the first answer is returned.
    for (const auto& c : cases) EXPECT_EQ(c.body, text_of(DownloadUrl(server.url(c.path)))) << c.path;
}

TEST(DownloadUrlTest, SizeLimitStopsBodiesBeyondOneMebibyte) {
    TestServer server;
    // The limit is inclusive: 1048576 bytes, exactly one mebibyte, still arrive whole, while twice
    // that raises the error.
    EXPECT_EQ(DOWNLOAD_URL_LIMIT, DownloadUrl(server.url("size/1048576")).size());
    error e = raised(server.url("size/2097152"));
    EXPECT_EQ(4, e.e_class);
    EXPECT_EQ(Messages().getMessage("err_no_space2"), e.lines.back());
}

TEST(DownloadUrlTest, ConfiguredProxiesAreNotUsed) {
    TestServer server;
    TestServer proxy;
    server.put("icon", "direct");
    // The proxy is configured in both ways, through Downloader and through the environment, so
    // that neither can slip in unnoticed.
    Downloader::setProxy("127.0.0.1", proxy.port);
    set_env("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port));
    const std::string body = text_of(DownloadUrl(server.url("files/icon")));
    // Both settings are undone before the checks, as they would otherwise reach later tests in
    // this process.
    unset_env("http_proxy");
    Downloader::setProxy("", 3128);
    EXPECT_EQ("direct", body);
    EXPECT_TRUE(proxy.requests().empty());
}

// A stalled server is given up after the low-speed time; other protocols never reach a server.
TEST(DownloadUrlTest, StalledTransfersAndOtherProtocolsFail) {
    TestServer server;
    Listener listener;
    // With these values a transfer below 100 bytes per second is given up after one second, which
    // keeps the test short.
    transfer_limits().lowSpeedBytes = 100;
    transfer_limits().lowSpeedSeconds = 1;
    struct Case {
        std::string url, reason;
    } cases[] = {
        {server.url("stall"), "too slow"},
        {"dict://127.0.0.1:" + std::to_string(listener.port) + "/icon", "not supported or disabled"},
        {"scp://127.0.0.1:" + std::to_string(listener.port) + "/icon", "not supported or disabled"},
    };
    for (const auto& c : cases) {
        const error e = raised(c.url);
        EXPECT_EQ(4, e.e_class) << c.url;
        EXPECT_NE(std::string::npos, e.lines.back().find(c.reason)) << e.lines.back();
    }
    transfer_limits() = TransferLimits();
    // No connection at all means that the dict and scp addresses were refused before anything was
    // sent to the port.
    EXPECT_EQ(0, listener.connections());
}

// A body that keeps trickling in above the low-speed limit is still given up after the total time.
TEST(DownloadUrlTest, TransferTimeIsBoundedInAll) {
    TestServer server;
    // Zero turns the low-speed check off, so only the total time of one second can end the stalled
    // transfer.
    transfer_limits().lowSpeedBytes = 0;
    transfer_limits().memoryBodySeconds = 1;
    const error e = raised(server.url("stall"));
    transfer_limits() = TransferLimits();
    EXPECT_EQ(4, e.e_class);
    EXPECT_NE(std::string::npos, e.lines.back().find("timed out")) << e.lines.back();
}

TEST(DownloadUrlTest, FailuresAreErrors) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/icon";
    error unreachable = raised(url);
    EXPECT_EQ(4, unreachable.e_class);
    const std::string line = unreachable.lines.back();
    // The message must begin with the formatted text, its second argument empty; the size check
    // after it requires something more to follow.
    EXPECT_EQ(0u, line.find((boost::format(Messages().getMessage("err_pkg_dwnld")) % url % "").str())) << line;
    EXPECT_GT(line.size(), (boost::format(Messages().getMessage("err_pkg_dwnld")) % url % "").str().size())
        << "libcurl's error text is missing";

    // An empty address is a different class of error, 3, from the 4 of a failed transfer.
    EXPECT_EQ(3, raised("").e_class);
}

}  // namespace
