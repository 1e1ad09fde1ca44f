#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/Regexp.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace {
// The part of a catalog text before its first place: what an error built from it begins with.
std::string catalog_head(const char* key) {
    static Messages msgs;
    const std::string& text = msgs.getMessage(key);
    return text.substr(0, text.find('%'));
}

void expect_error(const error& e, const char* key, int cls, int rep, int sys, int supp) {
    EXPECT_EQ(e.getText().rfind(catalog_head(key), 0), 0u) << e.getText();
    EXPECT_EQ(e.e_class, cls) << key;
    EXPECT_EQ(e.e_rep, rep) << key;
    EXPECT_EQ(e.e_sys, sys) << key;
    EXPECT_EQ(e.e_supp, supp) << key;
}

template <class F>
void expect_throws_error(F f, const char* key, int cls, int rep, int sys, int supp) {
    try {
        f();
        ADD_FAILURE() << "no error " << key;
    } catch (const error& e) {
        expect_error(e, key, cls, rep, sys, supp);
    }
}
}  // namespace

TEST(Regexp, SearchesWithPosixExtendedSyntaxAndItsEscapes) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"^[a-zA-Z0-9_-]+$", "my-name_1", true},
        {"^[a-zA-Z0-9_-]+$", "my name", false},
        {"\\d+\\.\\d+\\.\\d+\\.\\d+", "host 10.0.0.1 up", true},
        {"\\d+\\.\\d+\\.\\d+\\.\\d+", "host 10.0.0 up", false},
        {"^\\w+$", "user_1", true},
        {"^\\w+$", "user-1", false},
        {"^[a-z.]+\\@[a-z.]+$", "admin@example.com", true},
        {"^[a-z.]+\\@[a-z.]+$", "admin.example.com", false},
        {"^[[:alnum:]]([[:alnum:]-]{0,61}[[:alnum:]])?$", "host-1", true},
        {"^[[:alnum:]]([[:alnum:]-]{0,61}[[:alnum:]])?$", "-host", false},
        {"^a{0,2}$", "aaa", false},
        {"[[:blank:]]", "a\tb", true},
        {"[[:blank:]]", "ab", false},
        {"a|b", "xbx", true},
        // Newline-sensitive: '.' stops at a newline, '^' and '$' work per line.
        {"^a.b$", "a\nb", false},
        {"^b$", "a\nb", true},
        {"^a$", "a\nb", true},
        {"", "anything", true},
    };
    for (const auto& c : cases) {
        Regexp plain(c.pattern);
        EXPECT_EQ(plain.match(c.text), c.matches) << c.pattern << " on " << c.text;
        Regexp capturing(c.pattern, true);
        EXPECT_EQ(capturing.match(c.text), c.matches) << c.pattern << " on " << c.text;
        EXPECT_EQ(capturing.matchSub(c.text), c.matches) << c.pattern << " on " << c.text;
    }
}

TEST(Regexp, PatternThatDoesNotCompileRaisesBadRegexp) {
    for (const char* pattern : {"a(", "[a-", "a{2,1}", "*a"}) {
        SCOPED_TRACE(pattern);
        expect_throws_error([&] { Regexp r(pattern); }, "err_bad_regexp", 0, 1, 1, 2);
    }
    static Messages msgs;
    if (msgs.getMessage("err_bad_regexp").find('%') != std::string::npos) {
        try {
            Regexp r("a(");
        } catch (const error& e) {
            EXPECT_NE(e.getText().find("'a('"), std::string::npos) << e.getText();
            EXPECT_NE(e.getText().find("parenthesis"), std::string::npos) << e.getText();
        }
    }
}

TEST(Regexp, NullTextIsAnInternalError) {
    Regexp r("a");
    expect_throws_error([&] { r.match(nullptr); }, "err_bad_match_arg", 3, 1, 1, 3);
}

TEST(Regexp, SearchThatExhaustsTheLibraryIsAnErrorNotAMismatch) {
    // Nested repeats over a long text that finally fails make the matcher give up.
    std::string text(40, 'a');
    text += 'c';
    Regexp plain("(a*)*b");
    expect_throws_error([&] { plain.match(text.c_str()); }, "err_regexp_nomem", 0, 1, 1, 2);
    std::vector<Regexp> held{plain};
    expect_throws_error([&] { match_any_regexp(held, text); }, "err_regexp_nomem", 0, 1, 1, 2);
    Regexp capturing("(a*)*b", true);
    expect_throws_error([&] { capturing.matchSub(text); }, "err_regexp_nomem2", 0, 1, 1, 3);
}

TEST(Regexp, CapturingExpressionRecordsSubMatches) {
    Regexp r("(a)|(b)", true);
    EXPECT_EQ(r.getNumSubexpr(), 3);
    ASSERT_TRUE(r.matchSub("xbx"));
    EXPECT_EQ(r.getMatch(0), "b");
    EXPECT_EQ(r.getMatch(1), "");  // the group took no part in the match
    EXPECT_EQ(r.getMatch(2), "b");
    EXPECT_THROW(r.getMatch(3), std::out_of_range);

    Regexp version("^([0-9]+)\\.([0-9]+)(-(.*))?$", true);
    ASSERT_TRUE(version.matchSub("3.18-12"));
    EXPECT_EQ(version.getMatch(1), "3");
    EXPECT_EQ(version.getMatch(2), "18");
    EXPECT_EQ(version.getMatch(4), "12");
}

TEST(Regexp, FailedMatchForgetsEarlierSubMatches) {
    Regexp r("(a+)", true);
    ASSERT_TRUE(r.matchSub("baa"));
    EXPECT_EQ(r.getMatch(1), "aa");
    EXPECT_FALSE(r.matchSub("bbb"));
    expect_throws_error([&] { r.getMatch(0); }, "err_badmatch", 3, 1, 1, 3);
}

TEST(Regexp, SubMatchBeforeAnyMatchIsAnError) {
    Regexp r("(a)", true);
    expect_throws_error([&] { r.getMatch(0); }, "err_badmatch", 3, 1, 1, 3);
}

TEST(Regexp, SubMatchOperationsNeedCapture) {
    Regexp r("(a)");
    expect_throws_error([&] { r.getNumSubexpr(); }, "err_bad_subexpr", 3, 1, 1, 3);
    expect_throws_error([&] { r.matchSub("a"); }, "err_bad_subexpr2", 3, 1, 1, 3);
    expect_throws_error([&] { r.getMatch(0); }, "err_bad_submatch", 3, 1, 1, 3);
}

TEST(Regexp, CopySharesThePatternButNotTheSubMatches) {
    auto* original = new Regexp("n(.)", true);
    ASSERT_TRUE(original->matchSub("name"));
    Regexp copy(*original);
    expect_throws_error([&] { copy.getMatch(0); }, "err_badmatch", 3, 1, 1, 3);
    EXPECT_EQ(original->getMatch(1), "a");
    delete original;
    ASSERT_TRUE(copy.matchSub("nope"));
    EXPECT_EQ(copy.getMatch(1), "o");

    Regexp other("x");
    other = copy;
    EXPECT_TRUE(other.match("no"));
    EXPECT_FALSE(other.match("x"));
    expect_throws_error([&] { other.getMatch(0); }, "err_badmatch", 3, 1, 1, 3);
    Regexp& self = other;  // assigned to itself through another name
    other = self;
    EXPECT_TRUE(other.match("no"));
}

TEST(Regexp, MatchAnyTriesTheListInOrder) {
    std::vector<Regexp> none;
    EXPECT_FALSE(match_any_regexp(none, "kernel"));
    std::vector<Regexp> held{Regexp("^kernel"), Regexp("^glibc$")};
    EXPECT_TRUE(match_any_regexp(held, "kernel-devel"));
    EXPECT_TRUE(match_any_regexp(held, "glibc"));
    EXPECT_FALSE(match_any_regexp(held, "glibc-common"));
    // The first match ends the search: a later expression that would fail is never tried.
    std::string text(40, 'a');
    text += 'c';
    std::vector<Regexp> firstWins{Regexp("a"), Regexp("(a*)*b")};
    EXPECT_TRUE(match_any_regexp(firstWins, text));
}
