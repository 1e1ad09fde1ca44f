// Which product releases an add-on fits, and how its compatibility records are read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "inventory/Addon.h"
#include "inventory/BuildsTestSupport.h"
#include "inventory/Release.h"
#include "messages/Messages.h"

namespace {

using buildstest::LogLines;

// One compatibility record as text; both bounds belong to the range.
struct Range {
    const char* product;
    const char* from;
    const char* to;
};

// The records of one add-on, the release it is asked about and the expected answer.
struct FitCase {
    const char* what;
    std::vector<Range> records;
    const char* productId;
    const char* version;
    bool fits;
};

// An add-on fits when at least one record names the release's product id and has the version
// between its bounds, the bounds included. Records that miss do not count against it.
TEST(AddonApplicability, FitsAReleaseOfANamedProductWithinAnInclusiveRange) {
    // Worked examples: 17.5.0 has one segment more than 17.5 and so lies above a range that ends
    // there. 9.10 is below 10.0 because 9 is less than 10, which a comparison as text would get
    // wrong. 1:1.0 is above 99.0 because the epoch is compared before the version.
    const std::vector<FitCase> cases = {
        {"inside the range", {{"velmo", "17.0", "18.0"}}, "velmo", "17.5", true},
        {"equal to the lower bound", {{"velmo", "17.0", "18.0"}}, "velmo", "17.0", true},
        {"equal to the upper bound", {{"velmo", "17.0", "18.0"}}, "velmo", "18.0", true},
        {"below the range", {{"velmo", "17.0", "18.0"}}, "velmo", "16.9", false},
        {"above the range", {{"velmo", "17.0", "18.0"}}, "velmo", "18.0.1", false},
        {"a one-version range admits that version", {{"velmo", "17.5", "17.5"}}, "velmo", "17.5", true},
        {"a one-version range admits no other", {{"velmo", "17.5", "17.5"}}, "velmo", "17.5.0", false},
        {"bounds are versions, not prefixes", {{"velmo", "17.0", "17.5"}}, "velmo", "17.5.1", false},
        {"a longer bound admits the shorter version", {{"velmo", "17.5", "17.5.99"}}, "velmo", "17.5", true},
        {"segments compare as numbers", {{"velmo", "9.0", "10.0"}}, "velmo", "9.10", true},
        {"another product", {{"mailer", "1.0", "99.0"}}, "velmo", "17.5", false},
        {"product ids compare case-sensitively", {{"Velmo", "1.0", "99.0"}}, "velmo", "17.5", false},
        {"the first record misses, the second fits",
         {{"velmo", "10.0", "12.0"}, {"velmo", "17.0", "18.0"}},
         "velmo",
         "17.5",
         true},
        {"records of other products are passed over",
         {{"mailer", "1.0", "99.0"}, {"velmo", "17.0", "18.0"}},
         "velmo",
         "17.5",
         true},
        {"a reversed range never fits", {{"velmo", "18.0", "17.0"}}, "velmo", "17.5", false},
        {"an epoch orders above any plain version", {{"velmo", "17.0", "99.0"}}, "velmo", "1:1.0", false},
    };
    // The last constructor argument must not change the answer, so each case runs with both
    // values.
    for (const bool lazy : {false, true}) {
        for (const auto& c : cases) {
            Addon addon("ext-1", "Extension", "1.0", lazy);
            for (const auto& r : c.records) addon.addCompatible(r.product, r.from, r.to);
            // The product is named Velmo in each case while its id varies, so the record for Velmo
            // would wrongly fit if the name were compared in place of the id.
            auto rel = buildstest::release(buildstest::product(c.productId, "Velmo"), "R", "Release", c.version);
            EXPECT_EQ(c.fits, addon.applicableTo(*rel)) << c.what << (lazy ? " (lazy)" : "");
        }
    }
}

// An add-on without records is not one that fits nothing: asking it is treated as a mistake of the
// program and raises an error of class 3.
TEST(AddonApplicability, WithoutRecordsIsAnInternalError) {
    const Addon addon("ext-1", "Extension", "1.0", false);
    auto rel = buildstest::release(buildstest::product("velmo", "Velmo"), "R", "Release", "17.0");
    try {
        addon.applicableTo(*rel);
        FAIL() << "no error raised";
    } catch (const error& e) {
        EXPECT_EQ(3, e.e_class);
        ASSERT_EQ(1u, e.lines.size());
        // The text holds the source line of the check in Addon, so moving that check changes the
        // expected number 56.
        EXPECT_EQ(
            std::string("An internal error occured in set-wright, rev.") + program_revision() + " Addon, line 56.",
            e.lines.front());
    }
}

// Asks one add-on about one release and hands back just the lines which that question wrote.
class AddonLogTest : public ::testing::Test {
protected:
    std::vector<std::string> linesOf(const Addon& addon, const std::string& productId, const std::string& name,
                                     const std::string& version, bool expected) {
        auto rel = buildstest::release(buildstest::product(productId, "Velmo"), "VELMO_17", name, version);
        // Adding records writes lines as well, so the log is emptied right before the question.
        log.clear();
        // The answer is checked here, which leaves only the lines for the caller to compare.
        EXPECT_EQ(expected, addon.applicableTo(*rel));
        return log.lines();
    }
    LogLines log;
};

TEST_F(AddonLogTest, NamesTheRangeAndWhyEachRecordMissesUntilOneFits) {
    // For release 17.5 the first range starts too high and the second ends too low. The third fits
    // and ends the search, so the fourth, which would fit as well, leaves no line.
    Addon addon("ext-1", "Extension", "1.0", false);
    addon.addCompatible("velmo", "18.0", "19.0");
    addon.addCompatible("velmo", "10.0", "12.0");
    addon.addCompatible("velmo", "17.0", "17.9");
    addon.addCompatible("velmo", "17.0", "18.0");
    EXPECT_EQ((std::vector<std::string>{
                  "Addon::applicableTo: release 17.5, addon applicable from 18.0 to 19.0",
                  "DEBUG: Addon::applicableTo: version too low for ext-1",
                  "Addon::applicableTo: release 17.5, addon applicable from 10.0 to 12.0",
                  "DEBUG: Addon::applicableTo: version too high for ext-1",
                  "Addon::applicableTo: release 17.5, addon applicable from 17.0 to 17.9",
                  "DEBUG: Addon::applicableTo: merge addon ext-1 because it fit for release Velmo 17",
              }),
              linesOf(addon, "velmo", "Velmo 17", "17.5", true));
}

TEST_F(AddonLogTest, NamesTheReleaseByIdWhenItHasNoName) {
    Addon addon("ext-1", "Extension", "1.0", false);
    addon.addCompatible("velmo", "17.0", "18.0");
    // The empty name makes the log fall back to VELMO_17, the id that linesOf gives its releases.
    const auto lines = linesOf(addon, "velmo", "", "17.5", true);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("DEBUG: Addon::applicableTo: merge addon ext-1 because it fit for release VELMO_17", lines.back());
}

TEST_F(AddonLogTest, PrintsVersionsWithTheirEpochAndRelease) {
    Addon addon("ext-1", "Extension", "1.0", false);
    // 17.5-2 has no epoch and therefore lies below 1:17.0-3, although 17.5 alone is higher than
    // 17.0.
    addon.addCompatible("velmo", "1:17.0-3", "1:18.0");
    const auto lines = linesOf(addon, "velmo", "Velmo 17", "17.5-2", false);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Addon::applicableTo: release 17.5-2, addon applicable from 1:17.0-3 to 1:18.0", lines.front());
}

TEST_F(AddonLogTest, RecordsOfOtherProductsLeaveNoLine) {
    Addon addon("ext-1", "Extension", "1.0", false);
    // The product id is compared before anything is logged, so two foreign records give a silent
    // no.
    addon.addCompatible("mailer", "1.0", "99.0");
    addon.addCompatible("dns", "1.0", "99.0");
    EXPECT_TRUE(linesOf(addon, "velmo", "Velmo 17", "17.5", false).empty());
}

TEST(AddonApplicabilityLog, WritesOnlyDebugLines) {
    LogLines log(2);
    Addon addon("ext-1", "Extension", "1.0", false);
    // The three records miss on one side, miss on the other side and then fit, so each kind of
    // line had its chance to appear at this log setting.
    addon.addCompatible("velmo", "18.0", "19.0");
    addon.addCompatible("velmo", "1.0", "2.0");
    addon.addCompatible("velmo", "17.0", "18.0");
    auto rel = buildstest::release(buildstest::product("velmo", "Velmo"), "R", "Release", "17.5");
    EXPECT_TRUE(addon.applicableTo(*rel));
    EXPECT_TRUE(log.lines().empty());
}

// Records stay in the order of adding, which is also the order in which applicableTo tries them.
// The bounds are kept as versions and print back with their epoch and release.
TEST(AddonRecords, AreKeptInOrderWithParsedBounds) {
    LogLines log;
    Addon addon("ext-1", "Extension", "1.0", false);
    EXPECT_FALSE(addon.hasCompatibilityInfo());
    addon.addCompatible("velmo", "17.0", "18.0-2");
    addon.addCompatible("mailer", "1:2.0", "3.0");
    EXPECT_TRUE(addon.hasCompatibilityInfo());
    ASSERT_EQ(2u, addon.compatibility.size());
    EXPECT_EQ("velmo", addon.compatibility[0].prod_id);
    EXPECT_EQ("17.0", addon.compatibility[0].from.asString());
    EXPECT_EQ("18.0-2", addon.compatibility[0].to.asString());
    EXPECT_EQ("mailer", addon.compatibility[1].prod_id);
    EXPECT_EQ("1:2.0", addon.compatibility[1].from.asString());
    EXPECT_EQ((std::vector<std::string>{
                  "DEBUG: Addon::addCompatible: prod_id=velmo, from=17.0, to=18.0-2",
                  "DEBUG: Addon::addCompatible: prod_id=mailer, from=1:2.0, to=3.0",
              }),
              log.lines());
}

TEST(AddonRecords, AnEmptyBoundIsRefusedWithTheRecordNamed) {
    static Messages msgs;
    struct Case {
        const char* from;
        const char* to;
        const char* context;
        // The log shows an empty value as "~empty".
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"", "18.0", "Wrong addon's compat info: velmo  from  to 18.0",
         "DEBUG: Addon::addCompatible: prod_id=velmo, from=~empty, to=18.0"},
        {"17.0", "", "Wrong addon's compat info: velmo  from 17.0 to ",
         "DEBUG: Addon::addCompatible: prod_id=velmo, from=17.0, to=~empty"},
        {"", "", "Wrong addon's compat info: velmo  from  to ",
         "DEBUG: Addon::addCompatible: prod_id=velmo, from=~empty, to=~empty"},
    };
    for (const auto& c : cases) {
        LogLines log;
        Addon addon("ext-1", "Extension", "1.0", false);
        // A valid record goes in first, so that the refused one can be seen to leave the list
        // alone.
        addon.addCompatible("velmo", "1.0", "2.0");
        try {
            addon.addCompatible("velmo", c.from, c.to);
            ADD_FAILURE() << "no error for from '" << c.from << "' to '" << c.to << "'";
        } catch (const error& e) {
            // The version's own classification passes through unchanged.
            EXPECT_EQ(1, e.e_class);
            EXPECT_EQ(1, e.e_rep);
            EXPECT_EQ(1, e.e_sys);
            EXPECT_EQ(3, e.e_supp);
            // The version's own message stays in front and the record is added as a second line.
            // That line shows an empty bound as nothing, so two blanks meet.
            EXPECT_EQ((std::deque<std::string>{msgs.getMessage("err_empty_version"), c.context}), e.lines) << c.context;
        }
        EXPECT_EQ(1u, addon.compatibility.size()) << c.context;
        // The line is written before the bounds are refused, so the log has it although the record
        // was not added.
        EXPECT_TRUE(log.has(c.logged)) << c.context;
    }
}

TEST(AddonPrinting, ShowsOnlyTheId) {
    // Title, version and the lazy flag are set but must not show up, neither in a stream nor in a
    // log line.
    const Addon addon("ext-1", "Extension", "2.5", true);
    std::ostringstream os;
    os << addon;
    EXPECT_EQ("ext-1", os.str());
    LogLines log;
    Log::Line(3) << "attach " << addon;
    EXPECT_EQ(std::vector<std::string>{"attach ext-1"}, log.lines());
}

}  // namespace
