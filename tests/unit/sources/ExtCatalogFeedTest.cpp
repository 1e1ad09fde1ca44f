/*
 * Checks how an extension catalog feed becomes a table ordered by code, and how it is fetched over
 * the network. The reading tests hand ExtCatalogFeed a fixed text through FixedFeed, and flatten()
 * turns the resulting map into strings that can be compared. The transfer tests run the curl
 * downloader against a local FeedServer, whose stored files decide the answers and whose log shows
 * which requests arrived. Failures are judged by error_text() and the numeric fields of the raised
 * error. One test changes the shared transfer_limits() and has to put the defaults back.
 */
#include "sources/ExtCatalogFeed.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"
#include "common/Log.h"
#include "common/error.h"
#include "packages/PackagesTestSupport.h"
#include "sources/ExtCatalogCurlFeedDownloader.h"
#include "sources/TransferLimits.h"

using namespace sources_test;

namespace {

// Hands out a fixed feed text and records what it was asked for.
class FixedFeed : public ExtCatalog::IFeedDownloader {
public:
    explicit FixedFeed(std::string body) : text(std::move(body)) {}
    // Gives the same text on every call, whatever the arguments, and notes each call as "platform
    // version", so a test can count the fetches as well as see what they asked for.
    std::string download(const std::string& platform, const std::string& version) override {
        asked.push_back(platform + " " + version);
        return text;
    }
    std::string text;
    std::vector<std::string> asked;
};

using pkgtest::LogCapture;

// The tests compare the last line of an error. An error without lines gives an empty string, so a
// search in it fails as an ordinary check instead of back() being called on an empty list.
std::string error_text(const error& e) { return e.lines.empty() ? std::string() : e.lines.back(); }

// "code=name/version/release/url" per entry, in table order.
std::vector<std::string> flatten(const ExtCatalogItemMap& items) {
    std::vector<std::string> out;
    // Keeps the map's own order, so comparing the result with an expected list checks the order of
    // codes too. An empty field leaves its separators standing: the empty release of ENTRY_B gives
    // "beta=Beta/2.1//" before the URL.
    for (const auto& [code, item] : items)
        out.push_back(code + "=" + item.name + "/" + item.version + "/" + item.release + "/" + item.downloadUrl);
    return out;
}

ExtCatalogItemMap fetch_text(const std::string& body) {
    ExtCatalogFeed feed(std::make_shared<FixedFeed>(body));
    return feed.fetch("unix", "17.5.3");
}

// Both entries are plain character pointers, so a body built from them needs a std::string among
// the first two operands for + to join the parts.
const char* const ENTRY_A =
    R"({"code":"alpha","name":"Alpha","version":"1.0","release":"3","download_url":"https://e.example/a.zip"})";
const char* const ENTRY_B =
    R"({"code":"beta","name":"Beta","version":"2.1","release":"","download_url":"https://e.example/b.zip"})";

struct FeedCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // characters that GoogleTest accepts there; the free wording goes into "what".
    const char* id;
    const char* what;
    std::string body;
    std::vector<std::string> table;
    // How many entries the reader must report in the log as left out. An entry replaced by a later
    // one with the same code does not count.
    int skippedItems;
};

class FeedReading : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedReading, GivesTheTableOfEntriesByCode) {
    const FeedCase& c = GetParam();
    // Must exist before the fetch, as the messages counted below are written during it.
    LogCapture log;
    EXPECT_EQ(c.table, flatten(fetch_text(c.body))) << c.what;

    // The table alone cannot show whether an entry was dropped silently, so the log is searched as
    // well. Each search starts one character after the last hit, which counts every occurrence
    // once.
    const std::string logged = log.text();
    int skipped = 0;
    for (auto at = logged.find("Failed to parse Extensions Catalog feed item:"); at != std::string::npos;
         at = logged.find("Failed to parse Extensions Catalog feed item:", at + 1))
        ++skipped;
    EXPECT_EQ(c.skippedItems, skipped) << c.what << "\n" << logged;
    EXPECT_NE(std::string::npos, logged.find("Downloading Extensions Catalog feed...")) << c.what;
}

// The flattened forms of ENTRY_A and ENTRY_B; a change to an entry has to be made here too.
const std::string A = "alpha=Alpha/1.0/3/https://e.example/a.zip";
const std::string B = "beta=Beta/2.1//https://e.example/b.zip";

// Some results are worth tracing. In NonStringValues the number 2 and the value true arrive as the
// texts "2" and "true", while the array in "extra" does no harm. In ByteOrderOfCodes "B" (0x42)
// sorts before "a" (0x61), and "a" before the longer "ab". LaterEntryWins expects no skipped item:
// a repeated code replaces the earlier entry and is not a parse failure.
INSTANTIATE_TEST_SUITE_P(
    Feeds, FeedReading,
    ::testing::Values(
        FeedCase{"ArrayRoot", "array root", std::string("[") + ENTRY_A + "," + ENTRY_B + "]", {A, B}, 0},
        FeedCase{"ObjectRoot",
                 "object root: member names are ignored",
                 std::string(R"({"x":)") + ENTRY_B + R"(,"y":)" + ENTRY_A + "}",
                 {A, B},
                 0},
        FeedCase{"OrderedByCode",
                 "ordered by code whatever the feed order",
                 std::string("[") + ENTRY_B + "," + ENTRY_A + "]",
                 {A, B},
                 0},
        FeedCase{"EntryWithoutRelease",
                 "entry without release is left out, its neighbours stay",
                 std::string("[") + ENTRY_A + R"(,{"code":"gamma","name":"G","version":"1","download_url":"u"},)" +
                     ENTRY_B + "]",
                 {A, B},
                 1},
        FeedCase{"EntryWithoutCode",
                 "entry without code is left out",
                 std::string("[") + ENTRY_A + R"(,{"name":"G","version":"1","release":"1","download_url":"u"}])",
                 {A},
                 1},
        FeedCase{
            "PlainValueEntry", "a plain value as entry is left out", std::string("[\"text\",") + ENTRY_A + "]", {A}, 1},
        FeedCase{"LaterEntryWins",
                 "the later entry of a code wins",
                 std::string("[") + ENTRY_A +
                     R"(,{"code":"alpha","name":"New","version":"9","release":"9","download_url":"n"}])",
                 {"alpha=New/9/9/n"},
                 0},
        FeedCase{"EmptyArray", "empty array", "[]", {}, 0},
        FeedCase{"ByteOrderMark",
                 "a byte-order mark before the list",
                 std::string("\xEF\xBB\xBF [") + ENTRY_A + "]",
                 {A},
                 0},
        FeedCase{"NonStringValues",
                 "other members are ignored, numbers read as their text",
                 R"([{"code":"n","name":"N","version":2,"release":true,"download_url":"u","extra":[1]}])",
                 {"n=N/2/true/u"},
                 0},
        FeedCase{"ByteOrderOfCodes",
                 "codes ordered byte by byte, a prefix first",
                 R"([{"code":"ab","name":"","version":"","release":"","download_url":""},)"
                 R"({"code":"B","name":"","version":"","release":"","download_url":""},)"
                 R"({"code":"a","name":"","version":"","release":"","download_url":""}])",
                 {"B=///", "a=///", "ab=///"},
                 0}),
    [](const ::testing::TestParamInfo<FeedCase>& info) { return std::string(info.param.id); });

TEST(ExtCatalogFeed, BodyThatIsNoJsonObjectOrArrayIsAParseError) {
    // The JSON reader takes a lone value as a whole document: a feed must still be a list.
    for (const std::string body : {"<html><body>Not Found</body></html>", "", "[{\"code\":", "\"Service unavailable\"",
                                   "null", " \n42\n", "true"}) {
        LogCapture log;
        try {
            fetch_text(body);
            ADD_FAILURE() << "no error for: " << body;
        } catch (const error& e) {
            // A find() result of 0 means that the text starts with this prefix; the particular
            // reason may follow it and is left open.
            EXPECT_EQ(0u, error_text(e).find("Failed to parse Extensions Catalog feed: ")) << error_text(e);
            EXPECT_EQ(4, e.e_class);
            EXPECT_EQ(1, e.e_rep);
            EXPECT_EQ(1, e.e_sys);
            EXPECT_EQ(2, e.e_supp);
        }
    }
}

// Deep enough to overflow the JSON reader's stack, were it let in.
TEST(ExtCatalogFeed, FeedNestedTooDeepIsAParseError) {
    LogCapture log;
    // The brackets are never closed, so this text is also plainly incomplete JSON. The message
    // checked below tells the two apart: the depth limit has to be what stopped the reading.
    const error e = pkgtest::raised([] { fetch_text(std::string(50000, '[')); });
    EXPECT_EQ(0u, error_text(e).find("Failed to parse Extensions Catalog feed: ")) << error_text(e);
    EXPECT_NE(std::string::npos, error_text(e).find("Arrays and objects nested deeper than 256 levels"))
        << error_text(e);
    EXPECT_EQ(4, e.e_class);
}

TEST(ExtCatalogFeed, AsksItsDownloaderForPlatformAndVersionOnEveryFetch) {
    auto feed = std::make_shared<FixedFeed>("[]");
    // One reader serves both fetches, so a result kept from the first call would show up as a
    // missing second entry in "asked".
    ExtCatalogFeed reader(feed);
    reader.fetch("unix", "17.5.3");
    reader.fetch("unix", "18.0");
    EXPECT_EQ((std::vector<std::string>{"unix 17.5.3", "unix 18.0"}), feed->asked);
}

TEST(ExtCatalogFeed, DefectsOfTheCallerAreInternalErrors) {
    // Expects an error of class 3 whose text names the source and line that raised it. Moving
    // those checks within their sources therefore means updating the line numbers below.
    const auto internal = [](auto&& call, const char* where) {
        try {
            call();
            ADD_FAILURE() << "no error: " << where;
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, error_text(e).find(where)) << error_text(e);
            EXPECT_EQ(3, e.e_class);
        }
    };
    // The empty pointer is given its full type so that the constructor taking a downloader is
    // chosen, not the one taking a URL.
    internal([] { ExtCatalogFeed feed(std::shared_ptr<ExtCatalog::IFeedDownloader>{}); }, "ExtCatalogFeed, line 21");
    internal([] { ExtCatalog::CurlFeedDownloader d(""); }, "ExtCatalogCurlFeedDownloader, line 14");
    // This downloader is built correctly, so the next two errors come from the arguments alone:
    // first the empty platform, then the empty version beside a valid platform. Class 3 rather
    // than 4 also tells them from a failed transfer.
    ExtCatalog::CurlFeedDownloader d("http://127.0.0.1:1/feed");
    internal([&] { d.download("", ""); }, "ExtCatalogCurlFeedDownloader, line 19");
    internal([&] { d.download("unix", ""); }, "ExtCatalogCurlFeedDownloader, line 20");
}

TEST(ExtCatalogFeed, RequestUrlCarriesPlatformAndVersionEncoded) {
    // Only the URL is built here and nothing is sent. In the second value the space becomes %20,
    // "&" becomes %26 and "=" becomes %3D, so "17 5&3=x" stays one value.
    const ExtCatalog::CurlFeedDownloader d("https://feed.example/catalog");
    EXPECT_EQ("https://feed.example/catalog?platform=unix&version=17.5.3&qz-compatible",
              d.requestUrl("unix", "17.5.3"));
    // A value cannot add query keys nor break the URL.
    EXPECT_EQ("https://feed.example/catalog?platform=unix&version=17%205%263%3Dx&qz-compatible",
              d.requestUrl("unix", "17 5&3=x"));
}

// ---------------------------------------------------------------------------------------------
// Transfers against the feed server of the tests.

// The feed server of the tests; with tls, it serves HTTPS with a certificate for 127.0.0.1 that
// no one trusts.
class FeedServer {
public:
    explicit FeedServer(bool tls = false)
        : server(tls ? certificate_options() : std::vector<std::string>{}, script()),
          base(std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(server.port) + "/") {}

    static std::string script() { return std::string(SETWRIGHT_TEST_FIXTURES) + "/../stand-ins/https_feed_server.py"; }
    // A file is served under its name, and companion files steer the answer: "x.redirect" holds
    // the target to send the client to, "x.status" the status code, and "x.unsized" makes the
    // length go unannounced.
    void put(const std::string& rel, const std::string& content) const { server.put(rel, content); }
    // One line per request, in order of arrival, with the path and query; empty when no request
    // got through.
    std::string requests() const { return read_file(server.logPath); }

private:
    std::vector<std::string> certificate_options() {
        const std::string cert = certDir.path + "/cert.pem", key = certDir.path + "/key.pem";
        // The certificate names the server's IP address, so a refusal is not down to a mismatched
        // name. The key has no passphrase, and the tool's output is discarded, which leaves the
        // exit status as the sign of failure.
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
        return {"--cert", cert, "--key", key};
    }

    // The order of these members matters. The initializer of server writes the certificate into
    // certDir, and base reads server.port, so each must be declared after the one it uses.
    // Destruction runs the other way, so the directory outlives the server.
    ScratchDir certDir;
    TestServer server;

public:
    const std::string base;
};

// The error a download raised; fails the test when there was none.
error download_failure(const std::string& url) {
    try {
        ExtCatalog::CurlFeedDownloader(url).download("unix", "17.5.3");
        ADD_FAILURE() << "no error for " << url;
    } catch (const error& e) {
        return e;
    }
    // ADD_FAILURE records the failure without leaving the function, so a default error goes back
    // and the caller's own checks still run.
    return error();
}

TEST(ExtCatalogFeedTransfer, FetchesTheFeedWithItsQueryAndFollowsRedirects) {
    FeedServer server;
    server.put("catalog", std::string("[") + ENTRY_A + "]");
    server.put("old.redirect", "/catalog");
    LogCapture log;

    ExtCatalogFeed feed(server.base + "old");
    EXPECT_EQ(std::vector<std::string>{A}, flatten(feed.fetch("unix", "17.5.3")));
    // The query belongs to the first request alone: the redirection names a bare path, and that
    // path is requested as it stands.
    EXPECT_EQ("/old?platform=unix&version=17.5.3&qz-compatible\n/catalog\n", server.requests());
    EXPECT_NE(std::string::npos, log.text().find("Debug: download extension catalog feed: " + server.base +
                                                 "old?platform=unix&version=17.5.3&qz-compatible"));
}

TEST(ExtCatalogFeedTransfer, SecondRedirectionIsRefused) {
    FeedServer server;
    server.put("catalog", std::string("[") + ENTRY_A + "]");
    server.put("older.redirect", "/old");
    server.put("old.redirect", "/catalog");
    // The chain is older, old, catalog. The log must end at /old, whose redirection is the second
    // one, and the error names the URL first asked for.
    const error e = download_failure(server.base + "older");
    EXPECT_EQ(0u, error_text(e).find("Failed to download extension catalog feed by URL " + server.base + "older"))
        << error_text(e);
    EXPECT_EQ("/older?platform=unix&version=17.5.3&qz-compatible\n/old\n", server.requests());
}

// The feed comes over HTTP(S) alone, asked for or redirected to.
TEST(ExtCatalogFeedTransfer, OtherProtocolsAreRefused) {
    FeedServer server;
    Listener listener;
    ScratchDir local;
    // A readable, valid feed stands here, so a file URL cannot fail merely because its target is
    // missing.
    write_file(local.path + "/catalog", std::string("[") + ENTRY_A + "]");
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(listener.port) + "/catalog";
    server.put("to-ftp.redirect", ftp);
    server.put("to-file.redirect", "file://" + local.path + "/catalog");
    for (const std::string& url :
         {ftp, "file://" + local.path + "/catalog", server.base + "to-ftp", server.base + "to-file"}) {
        SCOPED_TRACE(url);
        const error e = download_failure(url);
        EXPECT_EQ(0u, error_text(e).find("Failed to download extension catalog feed by URL " + url)) << error_text(e);
        EXPECT_NE(std::string::npos, error_text(e).find("not supported or disabled")) << error_text(e);
        // No connection at all shows that the protocol was refused before the client tried to
        // reach the FTP port.
        EXPECT_EQ(0, listener.connections());
    }
}

// A body beyond the limit is refused whether its length is announced or not.
TEST(ExtCatalogFeedTransfer, BodyBeyondTheLimitIsRefused) {
    FeedServer server;
    const std::string body = std::string("[") + ENTRY_A + "]";
    // The limit equals the length of the body, so "fits" sits exactly on it and must pass, while
    // one added space puts the other two a single byte over.
    transfer_limits().feedBodyBytes = static_cast<long long>(body.size());
    server.put("fits", body);
    server.put("large", body + " ");
    server.put("unsized", body + " ");
    server.put("unsized.unsized", "");
    EXPECT_EQ(body, ExtCatalog::CurlFeedDownloader(server.base + "fits").download("unix", "1"));
    for (const char* path : {"large", "unsized"}) {
        const error e = download_failure(server.base + path);
        EXPECT_NE(std::string::npos, error_text(e).find("Maximum file size exceeded")) << path << ": " << error_text(e);
        EXPECT_EQ(4, e.e_class);
    }
    // Later tests read the same limits, and there is no fixture here to restore them.
    transfer_limits() = TransferLimits();
}

TEST(ExtCatalogFeedTransfer, ErrorStatusOfTheServerIsADownloadError) {
    FeedServer server;
    // The body is a valid empty feed, so the status is the one thing that can make this download
    // fail. "missing" is never stored and gets 404.
    server.put("broken", "[]");
    server.put("broken.status", "500");
    struct Case {
        const char* path;
        const char* status;
    };
    for (const Case& c : {Case{"missing", "404"}, Case{"broken", "500"}}) {
        const std::string url = server.base + c.path;
        const error e = download_failure(url);
        const std::string text = error_text(e);
        EXPECT_EQ(0u, text.find("Failed to download extension catalog feed by URL " + url +
                                "?platform=unix&version=17.5.3&qz-compatible:\n"))
            << text;
        EXPECT_NE(std::string::npos, text.find(c.status)) << text;
        EXPECT_EQ(4, e.e_class);
        EXPECT_EQ(2, e.e_supp);
    }
}

TEST(ExtCatalogFeedTransfer, ServerNobodyVouchesForIsRefused) {
    FeedServer server(true);
    // The feed itself is good, which leaves the untrusted certificate as the cause of the failure.
    server.put("catalog", std::string("[") + ENTRY_A + "]");
    const error e = download_failure(server.base + "catalog");
    EXPECT_EQ(0u, error_text(e).find("Failed to download extension catalog feed by URL https://")) << error_text(e);
    EXPECT_EQ(4, e.e_class);
    // Refused during the handshake: no request reached the server.
    EXPECT_EQ("", server.requests());
}

TEST(ExtCatalogFeedTransfer, UnreachableServerIsADownloadError) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/catalog";
    const error e = download_failure(url);
    EXPECT_EQ(0u, error_text(e).find("Failed to download extension catalog feed by URL " + url)) << error_text(e);
    EXPECT_EQ(1, e.e_rep);
    EXPECT_EQ(1, e.e_sys);
}

}  // namespace
