/*
 * Checks that DebVersion orders version texts by the Debian rules, and that debversion::parse
 * splits them accordingly. One table of pairs serves two tests: the first compares DebVersion with
 * the expected signs, the second compares the same signs with the host's dpkg when it is
 * installed. The rest covers texts that cannot be compared, the parser's results and messages, and
 * the comparison parts that DebVersion refuses. Comparing such texts writes complaints to stderr,
 * so the tests capture it around those calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PackagesTestSupport.h"
#include "common/utils.h"
#include "packages/DebVersion.h"

using pkgtest::raised;

namespace {

// Reduces a comparison result to -1, 0 or 1, because compare may return other magnitudes, such as
// 255.
int sign(int v) { return (v > 0) - (v < 0); }

// a, b and the sign of a compared with b, as dpkg --compare-versions orders them.
struct Ordered {
    const char* a;
    const char* b;
    int sign;
};

// A tilde sorts before the end of the text, letters sort before other characters, and digit runs
// compare as numbers, so "1.01" equals "1.1". An epoch outweighs the rest: "1:0.1" is above "9.9".
// The revision starts at the last dash: "1.2-3-4" has upstream "1.2-3" and so beats "1.2-4", whose
// upstream is "1.2". A missing revision equals "0".
const Ordered kDebianOrder[] = {
    {"1.0~rc1", "1.0", -1},
    {"1.0", "1.0a", -1},
    {"1.0a", "1.0+b1", -1},
    {"1.0+b1", "1.0.1", -1},
    {"1.01", "1.1", 0},
    {"1:0.1", "9.9", 1},
    {"2.0-1", "2.0-1ubuntu1", -1},
    {"1.0-1~bpo1", "1.0-1", -1},
    {"1.2-3-4", "1.2-3-5", -1},
    {"1.2-3-4", "1.2-4", 1},
    {"0:1.0", "1.0", 0},
    {"1.0~~", "1.0~", -1},
    {"1.0~", "1.0", -1},
    {"a", "1", 1},
    {"1.0-0", "1.0", 0},
    {"2.30-1", "2.3-1", 1},
    {"1.0.0", "1.0", 1},
    {"1.0-1", "1.0-1.1", -1},
    {"7.6p2-4", "7.6-0", 1},
    {"1.0+dfsg-1", "1.0-1", 1},
    {"9", "10", -1},
    {"1.0-a", "1.0-A", 1},
    {"1:1.0", "2.0", 1},
    {"10:1", "9:2", 1},
    {"1.0-1+deb11u1", "1.0-1", 1},
    {"5.10.0-20", "5.10.0-9", 1},
    {"2.4.52-1~deb11u2", "2.4.52-1", -1},
    {"1.2.3", "1.2.3", 0},
    {"0001", "1", 0},
    {"1_2", "1.2", 1},
    {"1.0z", "1.0+", -1},
    {"abc", "abd", -1},
    {"1.0", "1.0 beta", 1},
    {"1.0", "<unknown>", 1},
};

// dpkg reports the answer through its exit status, 0 when the relation holds. Quoting is needed
// because "<unknown>" and "~" mean something to the shell.
bool dpkg_says(const std::string& a, const char* op, const std::string& b) {
    const std::string command =
        "dpkg --compare-versions " + shell_quote(a) + " " + op + " " + shell_quote(b) + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

}  // namespace

TEST(DebVersion, OrdersAsDpkgDoes) {
    for (const auto& c : kDebianOrder) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // The last two rows hold texts that make compare complain; capturing keeps that out of the
        // test output.
        testing::internal::CaptureStderr();
        DebVersion a(c.a);
        DebVersion b(c.b);
        EXPECT_EQ(sign(a.compare(b)), c.sign);
        // Swapping the operands must flip the sign, and the operators must agree with compare.
        EXPECT_EQ(sign(b.compare(a)), -c.sign);
        EXPECT_EQ(a == b, c.sign == 0);
        EXPECT_EQ(a < b, c.sign < 0);
        EXPECT_EQ(a > b, c.sign > 0);
        testing::internal::GetCapturedStderr();
    }
}

TEST(DebVersion, ExpectedOrderIsTheOneOfTheHostsDpkg) {
    if (::access("/usr/bin/dpkg", X_OK) != 0) GTEST_SKIP() << "dpkg is not installed";
    for (const auto& c : kDebianOrder) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const char* op = c.sign < 0 ? "lt" : (c.sign == 0 ? "eq" : "gt");
        // dpkg itself refuses a version with embedded spaces; it orders "<unknown>" first.
        if (std::string(c.b) == "1.0 beta") continue;
        EXPECT_TRUE(dpkg_says(c.a, op, c.b));
    }
}

TEST(DebVersion, VersionsThatCannotBeComparedSortFirstAndConsistently) {
    struct Case {
        const char* text;
        const char* complaint;
    } cases[] = {
        {"1.0 beta", "version a has bad syntax: version string has embedded spaces\n"},
        {"<unknown>", "version a is noninformative\n"},
        // The version parser leaves an epoch out of range in the version text.
        {"99999999999:1", "version a has bad syntax: epoch in version is too big\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DebVersion bad(c.text);
        DebVersion good("0.1");
        testing::internal::CaptureStderr();
        // The text that cannot be compared loses on either side: -255 as the left operand, 255 as
        // the right.
        EXPECT_EQ(bad.compare(good), -255);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.complaint);
        testing::internal::CaptureStderr();
        EXPECT_EQ(good.compare(bad), 255);
        std::string complaint = c.complaint;
        // Index 8 is the operand letter in "version a ...", so the same complaint is expected with
        // "b" when the operands are swapped.
        complaint.replace(8, 1, "b");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), complaint);
        // Never both below and above the other.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(bad < good);
        EXPECT_FALSE(good < bad);
        // Two versions with the same unusable text still count as equal, which keeps the order
        // consistent.
        EXPECT_TRUE(bad == DebVersion(c.text));
        testing::internal::GetCapturedStderr();
    }

    // Sorting a mixed list gives one order whatever the input order.
    std::vector<std::string> texts = {"2.0", "1.0 beta", "<unknown>", "1.0~rc1", "1:0.1", "99999999999:1", "1.0"};
    // The three texts that cannot be compared come first, ordered among themselves by their
    // characters: '1', then '9', then '<'. The others follow in Debian order, with the epoch
    // putting "1:0.1" last.
    const std::vector<std::string> expected = {"1.0 beta", "99999999999:1", "<unknown>", "1.0~rc1",
                                               "1.0",      "2.0",           "1:0.1"};
    testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<DebVersion>> versions;
        for (const auto& t : texts) versions.emplace_back(new DebVersion(t));
        // std::sort requires a strict weak ordering; an inconsistent operator< would make its
        // behaviour undefined.
        std::sort(versions.begin(), versions.end(), [](const auto& x, const auto& y) { return *x < *y; });
        std::vector<std::string> sorted;
        for (const auto& v : versions) sorted.push_back(v->asString());
        EXPECT_EQ(sorted, expected);
        // Moving the first two texts to the end gives the next round a different input order.
        std::rotate(texts.begin(), texts.begin() + 2, texts.end());
    }
    testing::internal::GetCapturedStderr();
}

// The stored parts split at the first dash, giving "1.2" and "3-4", while parse splits at the
// last, giving "1.2-3" and "4". Parsing therefore starts from asString, which restores the whole
// text.
TEST(DebVersion, StoresAsVersionButSplitsAsDpkg) {
    DebVersion v("1.2-3-4");
    EXPECT_EQ(v.version(), "1.2");
    EXPECT_EQ(v.release(), "3-4");
    EXPECT_EQ(v.asString(), "1.2-3-4");
    debversion::Parsed parsed;
    std::string why;
    ASSERT_TRUE(debversion::parse(v.asString(), parsed, why));
    EXPECT_EQ(parsed.upstream, "1.2-3");
    EXPECT_EQ(parsed.revision, "4");
    EXPECT_EQ(raised([] { DebVersion d(""); }).getText(), pkgtest::message("err_empty_version") + "\n");
}

// Surrounding blanks are dropped but inner ones are refused, and a missing epoch reads as 0.
// "<unknown>" parses successfully with all parts empty, even though compare treats it as unusable.
TEST(DebVersion, ParsesTheDpkgSyntax) {
    struct Case {
        const char* text;
        bool ok;
        unsigned long epoch;
        const char* upstream;
        const char* revision;
        const char* why;
    } cases[] = {
        {"1:2.0-3", true, 1, "2.0", "3", ""},
        {"  2.0-3\t ", true, 0, "2.0", "3", ""},
        {"<unknown>", true, 0, "", "", ""},
        {"2.0", true, 0, "2.0", "", ""},
        {"", false, 0, "", "", "version string is empty"},
        {"1.0 x", false, 0, "", "", "version string has embedded spaces"},
        {"a1:2", false, 0, "", "", "epoch in version is not number"},
        {":2", false, 0, "", "", "epoch in version is not number"},
        {"1:", false, 0, "", "", "nothing after colon in version number"},
        {"99999999999:1", false, 0, "", "", "epoch in version is too big"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        debversion::Parsed p;
        std::string why;
        EXPECT_EQ(debversion::parse(c.text, p, why), c.ok);
        EXPECT_EQ(why, c.why);
        // The parts are checked only after a successful parse; a failed one is judged by its
        // message.
        if (c.ok) {
            EXPECT_EQ(p.epoch, c.epoch);
            EXPECT_EQ(p.upstream, c.upstream);
            EXPECT_EQ(p.revision, c.revision);
        }
    }
}

// Comparing by single parts or segments does not fit the dpkg rules, so each of these calls must
// raise the same error instead of returning an order.
TEST(DebVersion, RefusesTheRpmComparisonParts) {
    DebVersion a("1.0");
    Version b("1.0");
    std::vector<std::function<void()>> calls = {
        [&] { a.compareEpoch(b); },
        [&] { a.compareVersion(b); },
        [&] { a.compareRelease(b); },
        [&] { a.compareSegments("1", "2"); },
    };
    for (auto& call : calls) {
        error e = raised(call);
        EXPECT_EQ(e.getText(), pkgtest::message("err_no_debpartver") + "\n");
        pkgtest::expect_class(e, 3, 1, 1, 3);
    }
    // The left operand decides the rules: a DebVersion against a plain Version orders by dpkg.
    EXPECT_TRUE(DebVersion("1.0~rc1") < Version("1.0"));
}
