/*
 * Feeds ProductsProgress with items and stages and checks the per-release summary, the log lines
 * and the errors it raises. An item is registered under a release with add_product_package,
 * set_progress then gives it a stage by name, and get_progress merges the totals into a caller's
 * list. The expected percentages follow the sum of stages times 100, divided by 3 for each item
 * and rounded down. The static log buffers and the live record behind instance() are shared by the
 * whole process, so the tests reset the log and end their records before they finish.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/Log.h"
#include "common/ProductsProgress.h"
#include "common/error.h"
#include "inventory/Release.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Progress = ProductsProgress::ReleaseProgress;

// Makes a new object on every call, so two calls with one name give two releases that compare
// unequal as pointers.
std::shared_ptr<Release> release(const std::string& name) {
    auto r = std::make_shared<Release>();
    r->name = name;
    return r;
}

// Gives each test an empty log and captures what is written: pending holds the debug lines,
// collected the warnings. Both are static, so without the resets a test could match text left by
// an earlier one.
class ProductsProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::resetForTests();
        Log::fileLevel = 3;  // debug lines land in the pending buffer
        Log::collectLevel = 1;
    }
    // Also puts the levels back, so that the values set here do not reach other suites in the same
    // binary.
    void TearDown() override { Log::resetForTests(); }

    static std::string logged() { return Log::pending.str(); }
    static std::string warnings() { return Log::collected.str(); }

    // The summary entry of a release, failing the test when there is none.
    static Progress entryOf(const std::vector<Progress>& list, const std::shared_ptr<Release>& r) {
        for (const auto& entry : list)
            if (entry.release == r) return entry;
        // ADD_FAILURE is used because an ASSERT macro cannot return from a function with a result.
        // The test goes on with a default entry.
        ADD_FAILURE() << "no entry for release " << r->name;
        return {};
    }
};

TEST_F(ProductsProgressTest, SummaryGivesEachReleaseAStateAndAPercentage) {
    struct Expected {
        int state, percent;
    };
    // The row {1, 1, 3, 0} sums to 5 out of 4 * 3 = 12, and 500 / 12 gives 41. A failed item adds
    // nothing to the sum but stays in the total: {3, -10000} gives 300 / 6 = 50, while the state
    // becomes -10000. The huge row sums to more than a 32-bit int can hold, so it fails if the
    // addition wraps.
    struct Case {
        const char* what;
        std::vector<int> stages;  // one item per stage
        bool started;
        Expected expected;
        const char* logLine;  // a line the summary writes, or null
    } cases[] = {
        {"mixed stages", {1, 1, 3, 0}, false, {2, 41}, nullptr},
        {"all installed", {3, 3, 3}, false, {2, 100}, nullptr},
        {"nothing done", {0, 0}, false, {0, 0}, nullptr},
        {"nothing done, started", {0, 0}, true, {1, 0}, nullptr},
        {"intermediate stage", {2}, false, {2, 66}, nullptr},
        {"stage beyond installed",
         {7},
         false,
         {2, 100},
         "DEBUG: ProductsProgress::get_progress(): percents too big- 233, strip to 100"},
        {"negative stage",
         {-1},
         false,
         {2, 0},
         "WARNING: Internal error in ProductsProgress::get_progress(): num_done[rel]=-1 - percent is negative, "
         "dropped"},
        {"one failed item counts in the total", {3, -10000}, true, {-10000, 50}, nullptr},
        {"huge stages do not overflow", {2147483647, 2147483647}, false, {2, 100}, "percents too big- "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the record is made, which also drops the lines the previous round's
        // record wrote as it was destroyed. Otherwise a row could pass on an earlier row's
        // message.
        Log::pending.str("");
        Log::collected.str("");
        ProductsProgress record;
        auto r = release("Velmo 18");
        for (size_t i = 0; i < c.stages.size(); ++i) {
            const std::string name = "pkg" + std::to_string(i);
            // Registration must come first, because a stage for an unknown name is ignored.
            record.add_product_package(r, name);
            record.set_progress(c.stages[i], name);
        }
        // Matters for the state when nothing is done yet: {0, 0} gives state 0 without this call
        // and 1 with it.
        if (c.started) record.setStarted();
        std::vector<Progress> list;
        record.get_progress(list);
        // Must stop the test on a wrong size, since the next lines index the first entry.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].release, r);
        EXPECT_EQ(list[0].state, c.expected.state);
        EXPECT_EQ(list[0].percent, c.expected.percent);
        if (c.logLine) {
            EXPECT_THAT(logged(), HasSubstr(c.logLine));
        }
    }
}

// The two releases go wrong in opposite directions within one summary: -5 is reported with its raw
// sum, while 9 gives 900 / 3 = 300 and is cut to 100. The second message must stay out of the
// collected warnings.
TEST_F(ProductsProgressTest, NegativeDoneIsAWarningAndTooBigAPercentageOnlyADebugLine) {
    ProductsProgress record;
    auto low = release("low");
    auto high = release("high");
    record.add_product_package(low, "a");
    record.set_progress(-5, "a");
    record.add_product_package(high, "b");
    record.set_progress(9, "b");
    std::vector<Progress> list;
    record.get_progress(list);
    EXPECT_THAT(warnings(), HasSubstr("num_done[rel]=-5 - percent is negative, dropped\n"));
    EXPECT_THAT(warnings(), Not(HasSubstr("percents too big")));
    EXPECT_THAT(logged(), HasSubstr("percents too big- 300, strip to 100\n"));
}

// A release whose items have all failed is a normal entry with state -10000 as long as another
// release still has items that did not fail. For running, 3 + 0 out of 6 gives 50; for same, 1 out
// of 3 gives 33.
TEST_F(ProductsProgressTest, ReleasesAreSummedSeparately) {
    ProductsProgress record;
    auto failed = release("failed");
    auto running = release("running");
    auto same = release("running");  // another object with the same name is another release
    record.add_product_package(failed, "f1");
    record.add_product_package(failed, "f2");
    record.add_product_package(running, "r1");
    record.add_product_package(running, "r2");
    record.add_product_package(same, "s1");
    record.set_progress(-10000, "f1");
    record.set_progress(-10000, "f2");
    record.set_progress(3, "r1");
    record.set_progress(1, "s1");

    std::vector<Progress> list;
    record.get_progress(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(entryOf(list, failed).state, -10000);
    EXPECT_EQ(entryOf(list, failed).percent, 0);
    EXPECT_EQ(entryOf(list, running).state, 2);
    EXPECT_EQ(entryOf(list, running).percent, 50);
    EXPECT_EQ(entryOf(list, same).percent, 33);
}

// Entries are matched by release and changed in place, so the order stays and no duplicate is
// added. An entry whose release has no items in this record keeps its old values.
TEST_F(ProductsProgressTest, SummaryUpdatesTheEntriesAlreadyInTheList) {
    ProductsProgress record;
    auto mine = release("mine");
    auto other = release("other");
    record.add_product_package(mine, "p");
    record.set_progress(3, "p");
    std::vector<Progress> list{{other, 1, 7}, {mine, 0, 0}};
    record.get_progress(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].release, other);
    EXPECT_EQ(list[0].state, 1);
    EXPECT_EQ(list[0].percent, 7);
    EXPECT_EQ(list[1].release, mine);
    EXPECT_EQ(list[1].state, 2);
    EXPECT_EQ(list[1].percent, 100);
}

TEST_F(ProductsProgressTest, EmptyRecordLeavesTheListAsItWas) {
    ProductsProgress record;
    auto r = release("r");
    std::vector<Progress> list{{r, 1, 12}};
    record.get_progress(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, 1);
    EXPECT_EQ(list[0].percent, 12);
    EXPECT_THAT(logged(), HasSubstr("ProductsProgress::get_progress: no data for now\n"));
}

// The name is the key, so registering it again moves the item and sets its stage back to 0. The
// second release then has 0 + 3 out of 6, which is 50; a kept stage would give 100. The first
// release has no items left and so gets no entry.
TEST_F(ProductsProgressTest, ItemRegisteredAgainBelongsToTheLaterReleaseAndStartsOver) {
    ProductsProgress record;
    auto first = release("first");
    auto second = release("second");
    record.add_product_package(first, "shared-pkg");
    record.set_progress(3, "shared-pkg");
    record.add_product_package(second, "shared-pkg");
    record.add_product_package(second, "other-pkg");
    record.set_progress(3, "other-pkg");
    std::vector<Progress> list;
    record.get_progress(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].release, second);
    EXPECT_EQ(list[0].percent, 50);
}

TEST_F(ProductsProgressTest, StageOfAnUnregisteredNameIsIgnored) {
    ProductsProgress record;
    auto r = release("r");
    record.add_product_package(r, "known");
    record.set_progress(3, "unknown");
    std::vector<Progress> list;
    record.get_progress(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, 0);
    EXPECT_EQ(list[0].percent, 0);
}

TEST_F(ProductsProgressTest, StepsAreLoggedWithTheReleaseName) {
    ProductsProgress record;
    record.add_product_package(release("Velmo 18.0"), "vmz-core");
    record.set_progress(1, "vmz-core");
    EXPECT_THAT(logged(), HasSubstr("ProductsProgress::add_product_package: 'Velmo 18.0': vmz-core\n"));
    EXPECT_THAT(logged(), HasSubstr("ProductsProgress::set_progress: vmz-core stage 1\n"));
}

// The internal error's text names the file and line that reports of every release name.
void expectInternalError(const std::function<void()>& action, int line) {
    try {
        action();
        ADD_FAILURE() << "no error raised";
    } catch (const error& e) {
        EXPECT_EQ(e.e_class, 3);
        EXPECT_THAT(e.getText(), HasSubstr("ProductsProgress.cpp, line " + std::to_string(line) + "."));
    }
}

// Differs from a single failed release beside others: here no item in the whole record is left
// unfailed. The list starts with 2 and 40 so that a partial update before the throw would show.
TEST_F(ProductsProgressTest, EveryItemFailedIsAnInternalErrorThatLeavesTheListAlone) {
    ProductsProgress record;
    auto r = release("r");
    record.add_product_package(r, "a");
    record.set_progress(-10000, "a");
    std::vector<Progress> list{{r, 2, 40}};
    expectInternalError([&] { record.get_progress(list); }, 110);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, 2);
    EXPECT_EQ(list[0].percent, 40);
    // The lock was released: the record goes on working.
    record.set_progress(3, "a");
    record.get_progress(list);
    EXPECT_EQ(list[0].percent, 100);
}

TEST_F(ProductsProgressTest, ItemOfNoReleaseIsAnInternalError) {
    ProductsProgress record;
    // The refused item must leave no trace, so the summary after it adds no entry.
    EXPECT_THROW(record.add_product_package(nullptr, "orphan"), error);
    std::vector<Progress> list;
    record.get_progress(list);
    EXPECT_TRUE(list.empty());
}

// Walks through no record, one, two, one and none again. Making the second record does not throw;
// the lookups do while both are alive, and they work again once it is gone.
TEST_F(ProductsProgressTest, InstanceIsTheOneLiveRecord) {
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
    std::vector<Progress> list;
    EXPECT_FALSE(ProductsProgress::get_current_progress(list));
    {
        auto record = std::make_unique<ProductsProgress>();
        EXPECT_EQ(ProductsProgress::instance(), record.get());
        // The address is turned into text while the record lives, because the destructor's log
        // line is compared with it after the reset.
        std::ostringstream address;
        address << static_cast<const void*>(record.get());
        EXPECT_THAT(logged(), HasSubstr("ProductsProgress::ProductsProgress(): _instance=" + address.str() + "\n"));

        auto r = release("r");
        record->add_product_package(r, "p");
        record->set_progress(1, "p");
        EXPECT_TRUE(ProductsProgress::get_current_progress(list));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].percent, 33);

        {
            ProductsProgress second;
            expectInternalError([] { ProductsProgress::instance(); }, 31);
            expectInternalError([&] { ProductsProgress::get_current_progress(list); }, 31);
        }
        EXPECT_EQ(ProductsProgress::instance(), record.get());
        record.reset();
        EXPECT_THAT(logged(), HasSubstr("ProductsProgress::~ProductsProgress(): this=" + address.str() + "\n"));
    }
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
}

// The web request loop reads the summary while the installation job creates, fills and deletes
// its record; the sanitizers catch a reader that reaches a deleted record.
TEST_F(ProductsProgressTest, ReaderOnAnotherThreadNeverSeesADeletedRecord) {
    Log::fileLevel = 2;  // keep the debug lines of many rounds out of the buffer
    std::atomic<bool> done{false};
    std::atomic<int> summaries{0};
    // The list is local to the thread, so the record is the only progress data the two threads
    // share. An exception leaving this function would end the process, so the rounds below keep
    // one record alive at a time and use no failed stage.
    std::thread reader([&] {
        while (!done) {
            std::vector<Progress> list;
            if (ProductsProgress::get_current_progress(list)) ++summaries;
        }
    });
    auto r = release("r");
    for (int round = 0; round < 200; ++round) {
        // Built and destroyed in every round, so the reader can meet no record, an empty one or a
        // half-filled one.
        ProductsProgress record;
        record.add_product_package(r, "a");
        record.add_product_package(r, "b");
        record.setStarted();
        record.set_progress(1, "a");
        record.set_progress(3, "b");
    }
    // Set after the last record has been destroyed; the join then ensures that the reader is
    // finished before the final check and before the log is reset.
    done = true;
    reader.join();
    std::vector<Progress> list;
    EXPECT_FALSE(ProductsProgress::get_current_progress(list));
}

}  // namespace
