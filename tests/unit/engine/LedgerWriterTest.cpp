// The run's writer of the ledger: what a lower layer reports is written while the writer is
// registered, goes back to the one before it after, and is never lost when no one hears it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/OpenWork.h"
#include "common/StepReport.h"
#include "common/error.h"
#include "engine/LedgerWriter.h"

namespace fs = std::filesystem;

namespace {

OpenWork::Record release(const std::string& version, unsigned remaining) {
    OpenWork::Record record;
    record.productId = "velmo";
    record.version = version;
    record.packages = {{"velmo-core", version + "-1"}};
    record.remaining = remaining;
    return record;
}

class Recording : public StepReport {
public:
    void report(const OpenWork::Change& change) override { heard.push_back(change); }
    std::vector<OpenWork::Change> heard;
};

class LedgerWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ledger-writer-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        path = (dir / "state" / "open-work").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

// Each report is written as it comes, in its order: the entry opened, steps written off as they
// happened, the entry gone with its last step.
TEST_F(LedgerWriterTest, WritesEachReportedStepAsItComes) {
    engine::LedgerWriter writer(path);
    const StepReport::Registration writes(&writer);
    const OpenWork::Record owed = release("18.5.0", OpenWork::PACKAGES | OpenWork::POST);
    StepReport::opened(owed);
    EXPECT_EQ(OpenWork::Ledger{owed}, OpenWork(path).entries(false));
    StepReport::happened(owed, OpenWork::PACKAGES);
    EXPECT_EQ(unsigned(OpenWork::POST), OpenWork(path).remaining());
    StepReport::owed(owed, OpenWork::RESTART);
    EXPECT_EQ(unsigned(OpenWork::POST | OpenWork::RESTART), OpenWork(path).remaining());
    StepReport::givenUp(owed);
    ASSERT_EQ(1u, OpenWork(path).givenUp().size());
    EXPECT_EQ(0u, OpenWork(path).remaining());
    StepReport::cleared();
    EXPECT_FALSE(fs::exists(path));
}

// The writer hears the reports only while registered; the reporter before it hears the rest.
TEST_F(LedgerWriterTest, RegistrationEndsWithItsScope) {
    Recording before;
    const StepReport::Registration outer(&before);
    {
        engine::LedgerWriter writer(path);
        const StepReport::Registration writes(&writer);
        StepReport::opened(release("18.5.0", OpenWork::POST));
    }
    StepReport::happened(release("18.5.0", OpenWork::POST), OpenWork::POST);
    // Written off after the run's scope: heard by the one before, not written.
    EXPECT_EQ(unsigned(OpenWork::POST), OpenWork(path).remaining());
    ASSERT_EQ(1u, before.heard.size());
    EXPECT_EQ(OpenWork::Change::HAPPENED, before.heard[0].what);
    EXPECT_EQ(unsigned(OpenWork::POST), before.heard[0].steps);
}

// A step reported with no run to write it is raised, the ledger left as it was; the mirror case,
// a run's writer registered, writes it.
TEST_F(LedgerWriterTest, AReportWithNoWriterIsRaisedNotLost) {
    engine::LedgerWriter writer(path);
    {
        const StepReport::Registration writes(&writer);
        StepReport::opened(release("18.5.0", OpenWork::PACKAGES | OpenWork::POST));
    }
    {
        const StepReport::Registration none(nullptr);
        EXPECT_THROW(StepReport::happened(release("18.5.0", 0), OpenWork::PACKAGES), error);
        EXPECT_THROW(StepReport::happened(OpenWork::POST), error);
    }
    EXPECT_EQ(unsigned(OpenWork::PACKAGES | OpenWork::POST), OpenWork(path).remaining());
    const StepReport::Registration writes(&writer);
    StepReport::happened(release("18.5.0", 0), OpenWork::PACKAGES);
    EXPECT_EQ(unsigned(OpenWork::POST), OpenWork(path).remaining());
}

}  // namespace
