// The guard of a build description: a second fetch at the end of the run tells whether the
// installation source published another description meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/OptionValues.h"
#include "common/RunState.h"
#include "common/error.h"
#include "inventory/ProductInf3FileGuard.h"
#include "packages/PackagesTestSupport.h"
#include "sources/FileFetcher.h"
#include "sources/TestServer.h"

namespace {

namespace fs = std::filesystem;
using sources_test::read_file;
using sources_test::write_file;

// Resolved against the directory that holds products.inf3, so in the local tests it names source +
// "/velmo/18.0/build.inf3".
const char* const kLocation = "velmo/18.0/build.inf3";
// Shares its opening words with kChanged; tests that expect no verdict at all search for that
// common prefix instead of either full line.
const std::string kUnchanged = "ProductInf3FileGuard destroyed. Build didn't change\n";
const std::string kChanged = "ProductInf3FileGuard destroyed. Build changed\n";
const std::string kNewBuild = "Warning: A new product build is available at the server.\n";
// The fetcher logs every fetch with its offset and the name.
const std::string kFetchLine = std::string(")/") + kLocation + "\n";

// A local installation source: the fetcher hands out paths inside the source tree.
class LocalGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and outlives each guard, so a value left by one test would change the
        // verdict logged in the next.
        ProductInf3FileGuard::buildChanged = false;
        reset_interruption();
        described = source + "/" + kLocation;
        write_file(described, "<build os_name='debian'/>\n");
    }
    void TearDown() override {
        ProductInf3FileGuard::buildChanged = false;
        reset_interruption();
    }

    // The source is given as the path of products.inf3, a file the fixture never creates; only its
    // directory matters for finding the description.
    FileFetcher fetcher() const { return FileFetcher(source + "/products.inf3", scratch.path + "/target"); }

    // The interruption error raised and caught, as a flow would have done.
    static void interruptRun() {
        // Raising and catching the error leaves the run marked as interrupted with no exception in
        // flight. A guard destroyed afterwards can therefore learn of the interruption only from
        // the run state.
        request_interruption(2);
        try {
            check_interruption();
        } catch (const error&) {
        }
        ASSERT_TRUE(is_interrupted());
    }

    pkgtest::LogCapture log;
    sources_test::ScratchDir scratch;
    // Initialized from scratch.path, so it has to stay declared after scratch: members are
    // constructed in declaration order.
    const std::string source = scratch.path + "/source";
    std::string described;
};

TEST_F(LocalGuardTest, UnchangedDescriptionIsReportedAsUnchanged) {
    {
        ProductInf3FileGuard guard(fetcher(), kLocation);
        EXPECT_EQ(described, guard.getLocalPath());
        // Drops what construction logged, so the counts below cover the destructor's output alone.
        log.clear();
    }
    EXPECT_EQ(1, log.count(kUnchanged));
    EXPECT_FALSE(log.has(kNewBuild));
    EXPECT_FALSE(log.has(kChanged));
    EXPECT_FALSE(ProductInf3FileGuard::buildChanged);
}

TEST_F(LocalGuardTest, ChangedDescriptionWarnsSetsTheFlagAndMarksLaterGuards) {
    {
        ProductInf3FileGuard guard(fetcher(), kLocation);
        // A local fetch returns the same path both times, so the old content is gone once this
        // write is done. The difference shows only against the checksum taken at construction.
        write_file(described, "<build os_name='debian' os_version='12'/>\n");
        log.clear();
    }
    const std::string text = log.text();
    ASSERT_NE(std::string::npos, text.find(kNewBuild)) << text;
    EXPECT_LT(text.find(kNewBuild), text.find(kChanged)) << text;
    EXPECT_TRUE(ProductInf3FileGuard::buildChanged);

    // A later guard whose description stayed the same still reports the run's verdict.
    log.clear();
    { ProductInf3FileGuard second(fetcher(), kLocation); }
    // The second guard saw identical content at both fetches, yet logs the changed verdict because
    // the static flag is still set from the first guard. The new-build warning stays tied to a
    // guard that finds a difference itself, hence its absence here.
    EXPECT_EQ(1, log.count(kChanged));
    EXPECT_FALSE(log.has(kNewBuild));
    EXPECT_TRUE(ProductInf3FileGuard::buildChanged);
}

TEST_F(LocalGuardTest, NoCheckAfterAnInterruptionOrWhileAnErrorLeavesTheFlow) {
    struct Case {
        const char* what;
        bool interrupted;
        bool unwinding;
    } cases[] = {
        {"run interrupted", true, false},
        {"error propagating", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the run interrupted; without this the second case would skip the
        // check for the wrong reason.
        reset_interruption();
        log.clear();
        try {
            ProductInf3FileGuard guard(fetcher(), kLocation);
            // The text differs per case, so each guard starts from the previous content and has a
            // real change to miss. With the same text in both cases, the second guard would see no
            // change, and the missing warning would prove nothing.
            write_file(described, std::string("<build changed='") + c.what + "'/>\n");
            if (c.interrupted) interruptRun();
            // The guard is destroyed during stack unwinding, before the handler below is entered.
            if (c.unwinding) throw std::runtime_error("flow failed");
        } catch (const std::runtime_error&) {
        }
        // The log was cleared before construction, so the single fetch line is the constructor's;
        // a check in the destructor would make it two.
        EXPECT_EQ(1, log.count(kFetchLine)) << "the second fetch happened";
        EXPECT_FALSE(log.has("ProductInf3FileGuard destroyed")) << log.text();
        EXPECT_FALSE(log.has(kNewBuild));
        EXPECT_FALSE(ProductInf3FileGuard::buildChanged);
    }
}

TEST_F(LocalGuardTest, UnreadableDescriptionAtConstructionIsASystemError) {
    // Reading /proc/self/mem from its start fails even for root.
    fs::remove(described);
    fs::create_symlink("/proc/self/mem", described);
    // The link can be fetched as a path, so the failure comes from reading the content for the
    // checksum.
    const error e = pkgtest::raised([&] { ProductInf3FileGuard guard(fetcher(), kLocation); });
    pkgtest::expect_class(e, 4, 1, 1, 2);
    EXPECT_EQ("Unable to calculate the MD5 checksum for the file " + described + ".\n", e.getText());
}

TEST_F(LocalGuardTest, MissingDescriptionAtConstructionRaisesTheFetchError) {
    fs::remove(described);
    const error e = pkgtest::raised([&] { ProductInf3FileGuard guard(fetcher(), kLocation); });
    EXPECT_NE(std::string::npos, e.getText().find(described)) << e.getText();
}

TEST_F(LocalGuardTest, UnreadableDescriptionAtTheCheckLogsTheFailureOnly) {
    {
        ProductInf3FileGuard guard(fetcher(), kLocation);
        fs::remove(described);
        fs::create_symlink("/proc/self/mem", described);
        log.clear();
    }
    // The same read failure that raises an error in the constructor becomes a log line here. With
    // no second checksum there is nothing to compare, so neither verdict is logged and the flag
    // keeps its value.
    EXPECT_EQ(1, log.count("Failed to calculate a checksum for the file " + described + "\n")) << log.text();
    EXPECT_FALSE(log.has("ProductInf3FileGuard destroyed"));
    EXPECT_FALSE(log.has(kNewBuild));
    EXPECT_FALSE(ProductInf3FileGuard::buildChanged);
}

TEST_F(LocalGuardTest, FailedSecondFetchIsRaisedByFinishAndOnlyLoggedByTheDestructor) {
    // Held by pointer so that each guard can be destroyed at a chosen point. Both must be built
    // while the description still exists, since construction fetches it.
    auto finished = std::make_unique<ProductInf3FileGuard>(fetcher(), kLocation);
    auto dropped = std::make_unique<ProductInf3FileGuard>(fetcher(), kLocation);
    fs::remove(described);
    log.clear();

    const error raised = pkgtest::raised([&] { finished->finish(); });
    EXPECT_NE(std::string::npos, raised.getText().find(described)) << raised.getText();
    // Finished once: its destruction checks nothing more.
    finished.reset();
    // This one line comes from finish(); the reset added none.
    EXPECT_EQ(1, log.count(kFetchLine));

    EXPECT_NO_THROW(dropped.reset());
    EXPECT_EQ(2, log.count(kFetchLine));
    // Counted over both guards: the error raised by finish() reached the caller without such a
    // line, and the destructor of the other guard wrote the only one.
    EXPECT_EQ(1, log.count("Error: ")) << log.text();
    EXPECT_FALSE(log.has("ProductInf3FileGuard destroyed"));
    EXPECT_FALSE(ProductInf3FileGuard::buildChanged);
}

// A network source: the copies land in the target directory and the second download is quiet.
class RemoteGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProductInf3FileGuard::buildChanged = false;
        // OptionValues is a shared instance, so TearDown has to put the count back for later
        // tests.
        OptionValues::instance().downloadRetryCount = 1;
        // The description is looked up beside products.inf3: for files/velmo/products.inf3 it is
        // files/velmo/velmo/18.0/build.inf3, which is why velmo appears twice in the stored name.
        server.put(std::string("velmo/") + kLocation, "<build version='1'/>\n");
    }
    void TearDown() override {
        ProductInf3FileGuard::buildChanged = false;
        OptionValues::instance().downloadRetryCount = 3;
        Log::messageBuffer.reset();
    }

    pkgtest::LogCapture log;
    sources_test::TestServer server;
    sources_test::ScratchDir scratch;
};

TEST_F(RemoteGuardTest, SecondDownloadReplacesTheCopyWithoutAConsoleProgressLine) {
    const std::string target = scratch.path + "/target";
    const FileFetcher fetcher(server.url("files/velmo/products.inf3"), target);
    {
        ProductInf3FileGuard guard(fetcher, kLocation);
        EXPECT_EQ(target + "/" + kLocation, guard.getLocalPath());
        EXPECT_EQ("<build version='1'/>\n", read_file(guard.getLocalPath()));
        // Published after the first copy was read, so only the guard's second download can bring
        // version 2 into the target. The buffer is installed after construction too, which keeps
        // the first download's console line out of it.
        server.put(std::string("velmo/") + kLocation, "<build version='2'/>\n");
        // Level-0 lines only: where a download's console line is copied when it is not quiet.
        Log::messageBuffer = std::make_unique<std::stringstream>();
    }
    // One request from the constructor and one from the destructor.
    EXPECT_EQ(2u, server.requests().size());
    EXPECT_EQ("<build version='2'/>\n", read_file(target + "/" + kLocation));
    EXPECT_TRUE(ProductInf3FileGuard::buildChanged);
    const std::string level0 = Log::messageBuffer->str();
    EXPECT_EQ(std::string::npos, level0.find("Downloading")) << level0;
    // Finding the warning shows that the buffer was collecting during the check, which gives the
    // missing download line above its meaning.
    EXPECT_NE(std::string::npos, level0.find(kNewBuild)) << level0;
}

}  // namespace
