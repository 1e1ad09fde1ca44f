#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/Version.h"
#include "common/error.h"
#include "messages/Messages.h"

TEST(Version, ParsesEpochVersionAndRelease) {
    struct Case {
        std::string text;
        unsigned epoch;
        bool hasEpoch;
        std::string version, release, asString, noRelease;
    } cases[] = {
        {"1:2.0-3", 1, true, "2.0", "3", "1:2.0-3", "1:2.0"},
        {"2.0", 0, false, "2.0", "", "2.0", "2.0"},
        {"3.18.12", 0, false, "3.18.12", "", "3.18.12", "3.18.12"},
        {"1.0-2-3", 0, false, "1.0", "2-3", "1.0-2-3", "1.0"},
        {"1.0-", 0, false, "1.0", "", "1.0", "1.0"},
        {":1.0", 0, true, "1.0", "", "0:1.0", "0:1.0"},
        {"1:", 1, true, "", "", "1:no_versioning_data", "1:no_versioning_data"},
        {"7a:2.0", 7, true, "2.0", "", "7:2.0", "7:2.0"},
        {" +3:1.0", 3, true, "1.0", "", "3:1.0", "3:1.0"},
        {"0:1.0-1.el7", 0, true, "1.0", "1.el7", "0:1.0-1.el7", "0:1.0"},
        {"2147483647:1", 2147483647u, true, "1", "", "2147483647:1", "2147483647:1"},
        // An epoch beyond a signed 32-bit number is no epoch: the colon stays in the version.
        {"2147483648:1", 0, false, "2147483648:1", "", "2147483648:1", "2147483648:1"},
        {"12345678901:2.0-1", 0, false, "12345678901:2.0", "1", "12345678901:2.0-1", "12345678901:2.0"},
        {"1:2:3", 1, true, "2:3", "", "1:2:3", "1:2:3"},
        {"2.0-1:5", 0, false, "2.0", "1:5", "2.0-1:5", "2.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Version v(c.text);
        EXPECT_EQ(v.epoch, c.epoch);
        EXPECT_EQ(v.hasEpoch, c.hasEpoch);
        EXPECT_EQ(v.version(), c.version);
        EXPECT_EQ(v.release(), c.release);
        EXPECT_EQ(v.asString(), c.asString);
        EXPECT_EQ(v.asStringNoRelease(), c.noRelease);
        std::ostringstream os;
        os << v;
        EXPECT_EQ(os.str(), c.asString);
    }
}

TEST(Version, EmptyTextOrLeadingHyphenIsRefused) {
    static Messages msgs;
    // "-1:9.9" also shows that no text can carry a negative epoch.
    for (std::string text : {"", "-5", "-", "-1:9.9"}) {
        SCOPED_TRACE(text);
        try {
            Version v(text);
            ADD_FAILURE() << "accepted as " << v.asString();
        } catch (const error& e) {
            EXPECT_EQ(e.getText(), msgs.getMessage("err_empty_version") + "\n");
            EXPECT_EQ(e.e_class, 1);
            EXPECT_EQ(e.e_rep, 1);
            EXPECT_EQ(e.e_sys, 1);
            EXPECT_EQ(e.e_supp, 3);
        }
    }
}

TEST(Version, OrdersByRpmRules) {
    // a, b, and the expected sign of a compared with b.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        // Numeric segments: leading zeros and size.
        {"1.01", "1.1", 0},
        {"1.0010", "1.10", 0},
        {"2.0", "10.0", -1},
        {"12345678901234567890", "9", 1},
        {"12345678901234567890", "12345678901234567891", -1},
        {"1.000", "1.0", 0},
        // Separators: kind and number never matter, but a trailing one counts.
        {"1.0", "1_0", 0},
        {"1.0", "1..0", 0},
        {".1", "1", 0},
        {"1.0", "1.0.", -1},
        {"1.0.", "1.0_", 0},
        {"1.0~rc1", "1.0", 1},
        {"1.0^post1", "1.0", 1},
        {"1.0+git1", "1.0", 1},
        // Letters against digits and against each other.
        {"1.0.1", "1.0.a", 1},
        {"1.0a", "1.0.1", -1},
        {"1.0A", "1.0a", -1},
        {"1.0a", "1.0b", -1},
        {"1.0a", "1.0", 1},
        {"1.0a", "1.0.", 1},
        {"1.0.", "1.0a", -1},
        {"1.0alpha", "1.0alph", 1},
        {"1.0beta", "1.0alpha", 1},
        {"2.4.6a", "2.4.6", 1},
        // Releases: absent is older than present.
        {"1.0", "1.0-1", -1},
        {"1.0-1", "1.0-1", 0},
        {"1.0-2", "1.0-10", -1},
        {"2.6.32-754.el6", "2.6.32-696.30.1.el6", 1},
        {"3.10.0-1160.el7", "3.10.0-1160.2.1.el7", -1},
        {"1.2.3-1.el7", "1.2.3-1.el7_9", -1},
        {"5.3.3-49.el6", "5.3.3-49.el6_9.1", -1},
        {"2.17-317.el7", "2.17-326.el7_9", -1},
        {"1.0.2k-19.el7", "1.0.2k-25.el7_9", -1},
        {"1.0.2k-19.el7", "1.0.2l-1.el7", -1},
        {"7.4-2", "7.29.0-59.el7", -1},
        // Epochs: decide first; none is older than any, 0 included.
        {"0:1.0", "1.0", 1},
        {"2:1.0", "1:9.9", 1},
        {"1:1.0", "0:99", 1},
        {"1:2.0-1", "1:2.0-1", 0},
        {"1:1.0", "2.0", 1},
        {"2147483647:1", "1:2", 1},
        {"12345678901:2.0", "2.0", 1},  // no epoch: "12345678901" is just the first segment
        // Empty versions.
        {"1:", "1:0", -1},
        {"1:", "1:", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        Version a(c.a), b(c.b);
        int r = a.compare(b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        int back = b.compare(a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
        EXPECT_EQ(a == b, c.sign == 0);
        EXPECT_EQ(a < b, c.sign < 0);
        EXPECT_EQ(a > b, c.sign > 0);
    }
}

TEST(Version, SortsPackageVersionsOldestFirst) {
    std::vector<std::string> expected = {"0.9",  "1.0", "1.0-1", "1.0-2.el7", "1.0-10", "1.0a", "1.0.1",
                                         "1.10", "2.0", "10.0",  "0:0.1",     "1:0.5",  "3:0.1"};
    std::vector<Version> versions;
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) versions.emplace_back(*it);
    std::rotate(versions.begin(), versions.begin() + 5, versions.end());
    std::sort(versions.begin(), versions.end(), [](const Version& a, const Version& b) { return a < b; });
    std::vector<std::string> got;
    for (const auto& v : versions) got.push_back(v.asString());
    EXPECT_EQ(got, expected);
}

TEST(Version, ComparisonOfPartsSeesOnlyThatPart) {
    Version a("1:2.0-1"), b("2:1.0-5");
    EXPECT_LT(a.compareEpoch(b), 0);
    EXPECT_GT(a.compareVersion(b), 0);
    EXPECT_LT(a.compareRelease(b), 0);
    EXPECT_LT(Version("1.0").compareRelease(Version("1.0-1")), 0);
    EXPECT_EQ(Version("1.0").compareRelease(Version("2.0")), 0);
    EXPECT_GT(Version("1:1").compareEpoch(Version("1")), 0);
    EXPECT_EQ(Version("1").compareEpoch(Version("2")), 0);
}

TEST(Version, SegmentComparisonLeavesItsArgumentsAlone) {
    Version v("1");
    const char a[] = "1.0a";
    const char b[] = "1.0.1";
    EXPECT_LT(v.compareSegments(a, b), 0);
    EXPECT_STREQ(a, "1.0a");
    EXPECT_STREQ(b, "1.0.1");
    EXPECT_EQ(v.compareSegments("", ""), 0);
    EXPECT_LT(v.compareSegments("", "."), 0);
    EXPECT_GT(v.compareSegments("a", ""), 0);
}

TEST(Version, SetReleaseReplacesOnlyWithText) {
    Version v("1.0-1");
    EXPECT_EQ(v.setRelease(nullptr), -1);
    EXPECT_EQ(v.setRelease(""), -1);
    EXPECT_EQ(v.release(), "1");
    EXPECT_EQ(v.setRelease("7.el7"), 0);
    EXPECT_EQ(v.asString(), "1.0-7.el7");
}

TEST(Version, CopyKeepsAllFields) {
    Version v("4:1.2-3");
    Version copy(v);
    EXPECT_EQ(copy.asString(), "4:1.2-3");
    EXPECT_TRUE(copy.hasEpoch);
    EXPECT_TRUE(copy == v);
    // Equal texts are shared: a change to the copy leaves the original and other equal versions.
    Version same("4:1.2-3");
    EXPECT_EQ(copy.setRelease("9"), 0);
    EXPECT_EQ(copy.asString(), "4:1.2-9");
    EXPECT_EQ(v.asString(), "4:1.2-3");
    EXPECT_EQ(same.asString(), "4:1.2-3");
    copy.replaceTexts("1.2-3", "4");
    EXPECT_EQ(copy.version(), "1.2-3");
    EXPECT_EQ(copy.release(), "4");
    EXPECT_EQ(copy.asString(), "4:1.2-3-4");
    EXPECT_EQ(v.version(), "1.2");
}

// The texts of equal versions are stored once: pairs that split the same characters differently,
// or differ only in a release, must each read back as made, one after the other as a list gives
// them, among enough others to make the table grow, and with a text longer than its blocks.
TEST(Version, TextsAreSharedOnlyByEqualPairs) {
    const std::string longText(70000, '7');
    const std::pair<std::string, std::string> pairs[] = {
        {"5.1", "1"}, {"5.1-1", ""}, {"5.1", ""}, {"5.1", "1"}, {"5.1-1", "1"}, {"5.", "11"}, {"", ""},
        {longText, "1"}, {longText, ""}, {"5.1", "1"},
    };
    std::vector<Version> made;
    for (int round = 0; round < 2; ++round) {
        for (const auto& [version, release] : pairs) {
            Version v("0");
            v.replaceTexts(version, release);
            made.push_back(v);
        }
        // Others in between, so that the second round finds the first in the table.
        for (int i = 0; i < 5000; ++i) made.emplace_back("9." + std::to_string(round) + "." + std::to_string(i));
    }
    const std::size_t count = std::size(pairs);
    const std::size_t secondRound = count + 5000;
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        for (const Version& v : {made[i], made[secondRound + i]}) {
            EXPECT_EQ(v.version(), pairs[i].first);
            EXPECT_EQ(v.release(), pairs[i].second);
        }
        for (std::size_t j = 0; j < count; ++j) {
            const bool equal = pairs[i] == pairs[j];
            EXPECT_EQ(made[i].version().data() == made[secondRound + j].version().data(), equal) << j;
        }
    }
    for (std::size_t i = 0; i < 5000; ++i) {
        EXPECT_EQ(made[count + i].asString(), "9.0." + std::to_string(i));
        EXPECT_EQ(made[secondRound + count + i].asString(), "9.1." + std::to_string(i));
    }
}

namespace {
// Orders by the version text alone, reversed: enough to tell whose compare the operators use.
class ReversedVersion : public Version {
public:
    using Version::Version;
    int compare(const Version& other) const override { return -compareVersion(other); }
};
}  // namespace

TEST(Version, OperatorsUseTheLeftOperandsOrder) {
    ReversedVersion r("2.0");
    Version plain("1.0");
    EXPECT_TRUE(r < plain);
    EXPECT_FALSE(r > plain);
    EXPECT_TRUE(plain < r);
    EXPECT_TRUE(ReversedVersion("1:5") == Version("5"));
}
