/*
 * Checks the settings types: which texts each one accepts, what it stores and the exact message a
 * refusal leaves. The table tests pass Case rows to run(), which builds a fresh setting on a new
 * component for each row, sets the text once and compares four readings. The other tests drive
 * settings by hand, because they depend on a sequence of calls, a read-only component, defaults or
 * branches. The fixture owns the components, so the raw pointers handed to the settings stay valid
 * until the test ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/error.h"
#include "components/ParamTypes.h"
#include "components/ParamsTestSupport.h"
#include "packages/PackagesTestSupport.h"

namespace {

using Factory = std::function<std::shared_ptr<Param>(QzComponent*)>;

// One row for run(). The text is both the input and the expected entered value, and accepted is
// the expected result of setValue as well as of isValid.
struct Case {
    const char* what;
    Factory make;
    std::string text;
    bool accepted;
    // The validation detail a refusal carries (English catalog); empty for the types without one.
    std::string detail = "";
};

// Makes a factory that can be stored in a row and called later, once run() has a component. The
// arguments are captured by value; string literals are captured as pointers, which is enough
// because literals live as long as the program. Each call creates a new setting, so rows share no
// state.
template <class T, class... Args>
Factory type(Args... args) {
    return [=](QzComponent* c) { return std::make_shared<T>(c, "id", args...); };
}

class ParamTypes : public ::testing::Test {
protected:
    // Applies one text to one new setting per row. EXPECT is used throughout, so a failing row
    // does not hide the rows after it.
    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // The checks below are the same lines for each row, so the trace is what tells which
            // row failed.
            SCOPED_TRACE(std::string(c.what) + ": '" + c.text + "'");
            std::shared_ptr<Param> param = c.make(components.make("p"));
            // The definition's own message has no full stop, so a refusal with a detail must read
            // "Bad value. " followed by the detail.
            param->setTexts("Name", "", "Bad value");
            EXPECT_EQ(param->setValue(c.text), c.accepted);
            EXPECT_EQ(param->isValid(), c.accepted);
            // The entered text is kept word for word even when it is refused.
            EXPECT_EQ(param->getEnteredValue(), c.text);
            // An accepted row also expects "Bad value" here: the definition's own message stays
            // readable after success, and only the reason is absent. Use isValid(), not an empty
            // message, to tell success from refusal.
            EXPECT_EQ(param->getErrorMessage(), c.detail.empty() ? "Bad value" : "Bad value. " + c.detail);
        }
    }

    // Keeps the components alive for the whole test, since a setting gets only a plain pointer to
    // its component.
    paramtest::Components components;
    pkgtest::ScratchDir scratch;
};

// Limits arrive as text, and an empty one means no limit. Length is counted in bytes: "a\xc3\xa9"
// is two letters but three bytes, so it meets a minimum of 3. A limit that is no number and a
// pattern that does not compile both refuse the value, with the same reason as a pattern mismatch.
TEST_F(ParamTypes, StringLengthsCountBytesAndThePatternMatchesAnywhere) {
    run({
        {"min 3", type<ParamString>("3", "", ""), "ab", false,
         "The value is too short. It should be at least 3 characters long."},
        {"min 3", type<ParamString>("3", "", ""), "abc", true},
        {"two-byte letter counts twice", type<ParamString>("3", "", ""), "a\xc3\xa9", true},
        {"max 2", type<ParamString>("", "2", ""), "abc", false,
         "The value is too long. It should be no longer than 2 characters."},
        {"negative max acts as huge", type<ParamString>("", "-1", ""), "abcdef", true},
        {"bad limit refuses", type<ParamString>("x", "", ""), "abc", false,
         "The value contains characters that are not allowed here."},
        {"pattern anywhere", type<ParamString>("", "", "[0-9]"), "ab1", true},
        {"pattern missing", type<ParamString>("", "", "[0-9]"), "abc", false,
         "The value contains characters that are not allowed here."},
        {"pattern that does not compile", type<ParamString>("", "", "("), "abc", false,
         "The value contains characters that are not allowed here."},
    });
}

// Passwords have reasons of their own. An empty text is refused as empty, not as too short, and
// only when a minimum is set. A limit that is no number gives the "unknown reason" text here,
// where ParamString reports characters that are not allowed.
TEST_F(ParamTypes, PasswordRefusalsCarryTheirReason) {
    run({
        {"too short", type<ParamPassword>("8", "", "", ""), "abc", false,
         "The specified password is too short. The password should be at least 8 characters long."},
        {"empty with a minimum length", type<ParamPassword>("8", "", "", ""), "", false,
         "The password cannot be empty."},
        {"empty without a minimum length", type<ParamPassword>("", "", "", ""), "", true},
        {"too long", type<ParamPassword>("", "4", "", ""), "abcdef", false,
         "The specified password is too long. The password should be no longer than 4 characters."},
        {"bad characters", type<ParamPassword>("", "", "^[a-z]+$", ""), "ab1", false,
         "The specified password contains unsupported symbols."},
        {"bad limit", type<ParamPassword>("eight", "", "", ""), "abc", false,
         "The specified password could not be validated for an unknown reason."},
        {"fits", type<ParamPassword>("2", "8", "^[a-z]+$", ""), "abc", true},
    });
}

// Both limits are inclusive. The wording follows the limits that are set, not the kind of mistake:
// "x" with 1 and 65535 gets the range text, just as a number outside the range would. Without
// limits the 32-bit range still applies, so 2147483648, one above the largest signed value, is
// refused.
TEST_F(ParamTypes, IntegerIsOneWholeNumberWithinItsLimits) {
    run({
        {"plain", type<ParamInteger>("", ""), "42", true},
        {"signed", type<ParamInteger>("", ""), "-7", true},
        {"empty reads as 0", type<ParamInteger>("", ""), "", true},
        {"letter", type<ParamInteger>("", ""), "4a", false, "Specify a whole number."},
        {"two numbers", type<ParamInteger>("", ""), "1-2", false, "Specify a whole number."},
        {"beyond 32 bits", type<ParamInteger>("", ""), "2147483648", false, "Specify a whole number."},
        {"line break", type<ParamInteger>("", ""), "1\n2", false, "Specify a whole number."},
        {"below min", type<ParamInteger>("10", "20"), "9", false, "Specify a whole number from 10 to 20."},
        {"letter with limits", type<ParamInteger>("1", "65535"), "x", false, "Specify a whole number from 1 to 65535."},
        {"below min only", type<ParamInteger>("1", ""), "0", false, "Specify a whole number not less than 1."},
        {"above max only", type<ParamInteger>("", "9"), "10", false, "Specify a whole number not greater than 9."},
        {"at min", type<ParamInteger>("10", "20"), "10", true},
        {"at max", type<ParamInteger>("10", "20"), "20", true},
        {"above max", type<ParamInteger>("10", "20"), "21", false, "Specify a whole number from 10 to 20."},
    });
}

// "Whole" refers to the text: all of it must form one number, while fractions and exponents are
// fine, so "-2.5E+2" passes as -250. "1e3" is compared as 1000 and exceeds 100. "1e99" is beyond
// what single precision can hold (about 3.4e38) and is reported as not being a number.
TEST_F(ParamTypes, FloatIsOneWholeNumberWithinInclusiveBounds) {
    const std::string kNotNumber =
        "The value you specified is not a number. You can use only digits and a decimal point.";
    run({
        {"max 100: 100", type<ParamFloat>("", "100"), "100", true},
        {"max 100: 1e3", type<ParamFloat>("", "100"), "1e3", false, "Specify a number not greater than 100."},
        {"min 0.5", type<ParamFloat>("0.5", ""), "0.25", false, "Specify a number not less than 0.5."},
        {"between", type<ParamFloat>("0.5", "2"), "3", false, "Specify a number from 0.5 to 2."},
        {"fraction", type<ParamFloat>("", ""), ".5", true},
        {"exponent", type<ParamFloat>("", ""), "-2.5E+2", true},
        {"no digit", type<ParamFloat>("", ""), "abc", false, kNotNumber},
        {"letter before digits", type<ParamFloat>("", ""), "a12", false, kNotNumber},
        {"trailing text", type<ParamFloat>("", ""), "12abc", false, kNotNumber},
        {"second line", type<ParamFloat>("", ""), "1\nx", false, kNotNumber},
        {"beyond single precision", type<ParamFloat>("", ""), "1e99", false, kNotNumber},
    });
}

// The constructor flag says whether the path must exist. Even without it, a path that exists but
// is a file is refused. Two leading slashes do not count as a full path, and "/" alone is refused
// with the character reason.
TEST_F(ParamTypes, PathMustBeFullDirectoryOfPlainCharacters) {
    // The file must be there before the rows run: a missing path would be accepted by the row that
    // expects "not a directory".
    const std::string file = scratch.file("plain", "x");
    run({
        {"relative", type<ParamPath>(false), "var/www", false,
         "The specified path is not full. Please specify a full path."},
        {"network name", type<ParamPath>(false), "//host", false,
         "The specified path is not full. Please specify a full path."},
        {"root alone", type<ParamPath>(false), "/", false,
         "The specified path contains unsupported characters. Only Latin alphabet characters are supported."},
        {"existing file", type<ParamPath>(false), file, false, "The specified path is not a directory."},
        {"blanks and signs", type<ParamPath>(false), "/a b/(c)_d-e\\f", true},
        {"line break", type<ParamPath>(false), "/a\n/b", false,
         "The specified path contains unsupported characters. Only Latin alphabet characters are supported."},
        {"missing, need not exist", type<ParamPath>(false), scratch.path + "/none", true},
        {"missing, must exist", type<ParamPath>(true), scratch.path + "/none", false,
         "The specified path does not exist."},
        {"existing directory", type<ParamPath>(true), scratch.path, true},
    });
}

TEST_F(ParamTypes, NamesAddressesAndMail) {
    // 250 letters and the six characters of ".com.x" make 256. The dots keep this from being one
    // more single-label case.
    const std::string long_name = std::string(250, 'a') + ".com.x";
    const std::string kUrl = "Specify a URL in the form protocol://path";
    const std::string kMail = "Specify a valid e-mail address, for example, admin@example.com";
    const std::string kDomain = "Specify a valid domain name, for example, example.com";
    const std::string kHost = "Specify a valid host name, for example, host.example.com";
    run({
        {"url", type<ParamUrl>(), "http://host/", true},
        {"url without path", type<ParamUrl>(), "http://host", false, kUrl},
        {"mail", type<ParamEmail>(), "a@b", true},
        {"mail two at", type<ParamEmail>(), "a@b@c", false, kMail},
        {"mail empty local", type<ParamEmail>(), "@b", false, kMail},
        {"mail two lines", type<ParamEmail>(), "a@b\nc@d", false, kMail},
        {"domain", type<ParamDomain>(), "mail.example.com", true},
        {"domain single label", type<ParamDomain>(), "localhost", false, kDomain},
        {"domain reverse", type<ParamDomain>(), "1.0.0.10.in-addr.arpa", false, kDomain},
        {"domain rev", type<ParamDomain>(), "localhost.rev", false, kDomain},
        {"domain too long", type<ParamDomain>(), long_name, false, kDomain},
        {"domain backslash", type<ParamDomain>(), "a\\b.com", false, kDomain},
        {"domain digits", type<ParamDomain>(), "10.0.0.1", true},
        {"domain with port", type<ParamDomain>(), "10.0.0.1:80", false, kDomain},
        {"domain two lines", type<ParamDomain>(), "a.com\nb", false, kDomain},
        {"host", type<ParamHostname>(), "db.example.com", true},
        {"host address", type<ParamHostname>(), "10.0.0.1", true},
        {"host address with port", type<ParamHostname>(), "10.0.0.1:3306", false, kHost},
        {"host name with port", type<ParamHostname>(), "db.example.com:3306", false, kHost},
        {"host single label", type<ParamHostname>(), "db", false, kHost},
    });
}

TEST_F(ParamTypes, ChoicesAndWords) {
    // type<>() cannot be used here, because the choices have to be set after construction.
    auto choices = [](QzComponent* c) {
        auto e = std::make_shared<ParamEnum>(c, "id");
        e->setChoices({{"mysql", "MySQL"}, {"pgsql", "PostgreSQL"}});
        return e;
    };
    // Yes and no words are matched without regard to case, but choices are compared exactly and by
    // key: "MySQL" is only the label of "mysql" and is refused. An enum without choices refuses
    // even an empty text and gives no detail, so its message is the definition's own alone.
    run({
        {"bool yes", type<ParamBool>(), "YeS", true},
        {"bool n", type<ParamBool>(), "N", true},
        {"bool digit", type<ParamBool>(), "1", false, "Answer yes or no (also y, n, true or false)."},
        {"bool maybe", type<ParamBool>(), "maybe", false, "Answer yes or no (also y, n, true or false)."},
        {"enum choice", choices, "pgsql", true},
        {"enum case", choices, "MySQL", false, "Choose one of: mysql, pgsql."},
        {"enum without choices", type<ParamEnum>(), "", false},
        {"static", type<ParamStatic>(), "anything\n", true},
        {"hidden", type<ParamHidden>(), "", true},
        {"group", type<ParamGroup>(), "x", true},
    });
}

// An accepted text may be stored in another form: yes and no words become "true" or "false", and a
// path loses all its trailing slashes.
TEST_F(ParamTypes, StoredFormsOfBooleansAndPaths) {
    struct Stored {
        Factory make;
        std::string text, stored;
    };
    for (const Stored& s : std::vector<Stored>{{type<ParamBool>(), "Y", "true"},
                                               {type<ParamBool>(), "No", "false"},
                                               {type<ParamPath>(false), "/srv/www///", "/srv/www"}}) {
        auto param = s.make(components.make("p"));
        // The stored form can be compared only after an acceptance, so a refusal ends the test
        // here.
        ASSERT_TRUE(param->setValue(s.text)) << s.text;
        EXPECT_EQ(param->getValue(), s.stored);
    }
}

// hasValue() speaks of the last accepted value and isValid() of the last attempt. After "5" and
// then "y" the value is still "5", the entered text is "y", hasValue() is true and isValid() is
// false.
TEST_F(ParamTypes, RefusedValueKeepsTheLastAcceptedOne) {
    auto param = std::make_shared<ParamInteger>(components.make("p"), "n");
    EXPECT_FALSE(param->setValue("x"));
    EXPECT_FALSE(param->hasValue());
    ASSERT_TRUE(param->setValue("5"));
    EXPECT_FALSE(param->setValue("y"));
    EXPECT_EQ(param->getValue(), "5");
    EXPECT_EQ(param->getEnteredValue(), "y");
    EXPECT_TRUE(param->hasValue());
    EXPECT_FALSE(param->isValid());
    EXPECT_TRUE(param->setValue("6"));
    EXPECT_TRUE(param->isValid());
}

// A definition without its own error message still tells why a value was refused, and a later
// refusal never shows the reason of an earlier one.
TEST_F(ParamTypes, RefusalWithoutOwnMessageGivesItsReasonAlone) {
    // setTexts is not called, so there is no message to put before the reason.
    auto mail = std::make_shared<ParamEmail>(components.make("p"), "admin-email");
    EXPECT_FALSE(mail->setValue("notanemail"));
    EXPECT_EQ(mail->getErrorMessage(), "Specify a valid e-mail address, for example, admin@example.com");
    auto port = std::make_shared<ParamInteger>(components.make("p"), "port", "1", "65535");
    port->setTexts("Port", "", "Give a port number.");
    EXPECT_FALSE(port->setValue("70000"));
    EXPECT_EQ(port->getErrorMessage(), "Give a port number. Specify a whole number from 1 to 65535.");
    // A message of the definition's that ends without a full stop gets one before the reason.
    port->setTexts("Port", "", "Port refused");
    EXPECT_FALSE(port->setValue("0"));
    EXPECT_EQ(port->getErrorMessage(), "Port refused. Specify a whole number from 1 to 65535.");
    auto text = std::make_shared<ParamString>(components.make("p"), "name", "2", "4", "^[a-z]+$");
    // "a" is shorter than 2, while "ab1" fits the limits of 2 to 4 but not the pattern. Only the
    // second reason may remain.
    EXPECT_FALSE(text->setValue("a"));
    EXPECT_FALSE(text->setValue("ab1"));
    EXPECT_EQ(text->getErrorMessage(), "The value contains characters that are not allowed here.");
    EXPECT_TRUE(text->setValue("abc"));
    EXPECT_EQ(text->getErrorMessage(), "");
}

// The third argument of make() gives the component an installed state, which makes its settings
// read-only. Setting one throws instead of returning false, and it does so before the text is
// recorded, so the entered value stays empty.
TEST_F(ParamTypes, SettingOfAnInstalledComponentCannotChange) {
    auto param = std::make_shared<ParamString>(components.make("p", "", true), "s");
    ASSERT_TRUE(param->is_readonly());
    try {
        param->setValue("x");
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "Param::setValue: try to change read-only param\n");
        // The four codes are compared as one vector, so a mismatch prints them together.
        EXPECT_EQ((std::vector<int>{e.e_class, e.e_rep, e.e_sys, e.e_supp}), (std::vector<int>{3, 1, 1, 2}));
    }
    EXPECT_EQ(param->getEnteredValue(), "");
    EXPECT_FALSE(param->hasValue());
}

TEST_F(ParamTypes, MisuseFailsWithItsTextAndClass) {
    QzComponent* c = components.make("p");
    auto plain = std::make_shared<ParamString>(c, "s");
    auto flag = std::make_shared<ParamBool>(c, "flag");
    // The revision is read at run time, so the expected text follows the program under test.
    const std::string internal = std::string("An internal error occured in set-wright, rev.") + program_revision();
    struct Failure {
        const char* what;
        std::function<void()> action;
        std::string text;
        std::vector<int> classes;
    };
    // The actions capture the settings by reference, which works because the rows are used up
    // within this loop.
    for (const Failure& f : std::vector<Failure>{
             {"default without one",
              [&] { plain->getDefault(); },
              "Param::getDefault - default value is not set for opton s\n",
              {3, 1, 1, 3}},
             {"branch that does not exist",
              [&] { flag->getBranch("true"); },
              internal + " Param, line 192.\n",
              {3, 1, 1, 3}},
         }) {
        SCOPED_TRACE(f.what);
        try {
            f.action();
            // FAIL() would return from the test and skip the remaining rows.
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.getText(), f.text);
            EXPECT_EQ((std::vector<int>{e.e_class, e.e_rep, e.e_sys, e.e_supp}), f.classes);
        }
    }
}

// Without a value or a default, getValueOrDefault() gives an empty text while getDefault() throws.
// Once a value is set it wins over the default.
TEST_F(ParamTypes, DefaultsAndMissingValues) {
    auto param = std::make_shared<ParamString>(components.make("p"), "s");
    EXPECT_EQ(param->getValueOrDefault(), "");
    EXPECT_THROW(param->getDefault(), error);
    param->setDefault("d");
    EXPECT_EQ(param->getValueOrDefault(), "d");
    param->setValue("v");
    EXPECT_EQ(param->getValueOrDefault(), "v");
}

// A setting with branches has a value only when the branch its own value selects has one too.
// "false" has no branch here, so it is enough by itself; "true" selects the branch with nested,
// which must be set first.
TEST_F(ParamTypes, BranchValuesDecideWhetherAGroupHasAValue) {
    QzComponent* c = components.make("p");
    auto flag = std::make_shared<ParamBool>(c, "flag");
    auto nested = std::make_shared<ParamString>(c, "nested");
    flag->addParam("true", nested);
    EXPECT_FALSE(flag->hasValue());
    flag->setValue("false");
    EXPECT_TRUE(flag->hasValue());
    flag->setValue("true");
    EXPECT_FALSE(flag->hasValue());
    nested->setValue("x");
    EXPECT_TRUE(flag->hasValue());

    auto choice = std::make_shared<ParamEnum>(c, "choice");
    choice->addParam("zeta", nested);
    choice->addParam("alpha", nested);
    choice->addParam("Mid", nested);
    // Names come back in byte order, not in the order of adding: upper case sorts before lower
    // case, so "Mid" precedes "alpha".
    EXPECT_EQ(choice->getBranchNames(), (std::vector<std::string>{"Mid", "alpha", "zeta"}));
    EXPECT_THROW(choice->getBranch("none"), error);
}

}  // namespace
