/*
 * Checks how the message catalog picks its locale, what it warns about and how it answers key
 * lookups. The first-use tests run in child processes: each child prints a report to stderr, and
 * the parent compares it whole with a string built by the same layout. The fixture tests share one
 * process and one catalog, so they switch it with Messages::setLocale and empty the captured log
 * before they count warnings. Some checks build a Messages::messages_rep directly, which leaves
 * the shared catalog alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SavedEnv.h"
#include "SyscallState.h"
#include "common/Log.h"
#include "messages/Messages.h"

// POSIX has the program declare this itself. It is an array of NAME=value strings that ends with a
// null pointer, and clearLocaleEnvironment relies on that end mark.
extern char** environ;

namespace {

// Compared byte for byte as the tail of each warning, so the order of the names, their spelling
// and the final newline all count.
const std::string supportedList =
    "Supported non-english locales are: en_US.UTF-8 de_DE.UTF-8 es_ES.UTF-8 fr_FR.UTF-8 it_IT.UTF-8 ja_JP.UTF-8 "
    "nl_NL.UTF8 ru_RU.UTF8 zh_CN.UTF-8 zh_TW.UTF-8 pl_PL.UTF-8 pt_BR.UTF-8 ko_KR.UTF-8\n";

// An empty name is a valid argument and leaves two spaces after "Locale". The fallback for a
// locale that cannot be built expects exactly that text.
std::string unsupported(const std::string& name) {
    return "Warning: Locale " + name + " is not supported, used en_US.\n" + supportedList;
}

// The marker keeps a variable that is absent apart from one that is set to an empty string.
// setLocale("") is expected to leave the latter, so the two must not look alike in a failure.
std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "<unset>";
}

// Log lines in the file carry the time at which they were written, which no expected string can
// hold, so the stamps go before the comparison.
std::string withoutStamps(const std::string& text) {
    // The group matches the start of the text or a newline, and the replacement "$1" puts that
    // newline back, so lines stay separate. Something shaped like a stamp in the middle of a line
    // is kept.
    static const std::regex stamp(R"((^|\n)\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");
    return std::regex_replace(text, stamp, "$1");
}

// Works in two passes, because unsetenv moves the entries of environ and a loop that removed them
// as it walked could skip some.
void clearLocaleEnvironment() {
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        // rfind with position 0 is a prefix test, so LC_ALL and LC_CTYPE both match while a name
        // that merely contains LC_ stays.
        if (name.rfind("LC_", 0) == 0 || name == "LANG" || name == "LANGUAGE") names.push_back(name);
    }
    for (const auto& n : names) ::unsetenv(n.c_str());
}

// The std::locale constructor throws for a name the system cannot build. The tests that need an
// installed locale use this to skip instead of failing on a machine without it.
bool systemHasLocale(const char* name) {
    try {
        std::locale l(name);
        return true;
    } catch (...) {
        return false;
    }
}

// Runs in a fresh process (threadsafe death tests re-execute the binary), so the catalog does not
// exist yet: sets the environment, makes the first lookup and prints what came of it.
[[noreturn]] void reportFirstUse(const std::vector<std::pair<const char*, const char*>>& vars) {
    // Comes before the variables of the case are set, so that a locale setting inherited from the
    // developer's shell or the build machine cannot change the result.
    clearLocaleEnvironment();
    for (const auto& [name, value] : vars) ::setenv(name, value, 1);
    // The log is set up before the first lookup, because making the catalog already logs the name
    // of the environment locale and perhaps a warning.
    Log::resetForTests();
    Log::consoleLevel = -1;
    Log::fileLevel = 3;
    static Messages msgs;
    std::string locale = msgs.getLocale();
    // The environment is read only after getLocale has returned, since the first use may change
    // it: with LANG=xx_YY.UTF-8 the report is expected to show C for both LANG and LC_ALL.
    std::cerr << "locale=" << locale << "\nLANG=" << envOr("LANG") << "\nLC_ALL=" << envOr("LC_ALL")
              << "\nsingle width=" << is_single_width_locale(locale) << "\n--- collected\n"
              << Log::collected.str() << "--- file\n"
              << withoutStamps(Log::pending.str()) << std::flush;
    ::_exit(0);
}

// Must mirror the layout that reportFirstUse prints, down to the newlines. The flag becomes 1 or 0
// because a stream prints a bool that way by default. The warnings and file arguments bring their
// own final newline, and an empty one adds nothing.
std::string firstUse(const std::string& locale, const std::string& lang, const std::string& lcAll, bool singleWidth,
                     const std::string& warnings, const std::string& file) {
    return "locale=" + locale + "\nLANG=" + lang + "\nLC_ALL=" + lcAll + "\nsingle width=" + (singleWidth ? "1" : "0") +
           "\n--- collected\n" + warnings + "--- file\n" + file;
}

TEST(MessagesFirstUseDeathTest, LocaleComesFromTheEnvironment) {
    // GoogleTest restores its flags after each test, so every first-use test has to choose the
    // style again. A child that was only forked would inherit a catalog already made by an earlier
    // test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // When the categories differ, the locale's name lists them all, joined with semicolons. With
    // LANG=C and LC_CTYPE=C.UTF-8, the first entry is C.UTF-8 and the other eleven are C.
    const std::string composite =
        "LC_CTYPE=C.UTF-8;LC_NUMERIC=C;LC_TIME=C;LC_COLLATE=C;LC_MONETARY=C;LC_MESSAGES=C;LC_PAPER=C;LC_NAME=C;"
        "LC_ADDRESS=C;LC_TELEPHONE=C;LC_MEASUREMENT=C;LC_IDENTIFICATION=C";
    // The variables are set in a cleared environment, and expected is the child's whole stderr. In
    // the last case LC_ALL=C wins over LANG=C.UTF-8, so the locale is C and nothing is warned, yet
    // LANG is still reported as C.UTF-8.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> vars;
        std::string expected;
    } cases[] = {
        {"nothing set", {}, firstUse("C", "<unset>", "<unset>", true, "", "Environment locale name is 'C'\n")},
        {"POSIX", {{"LANG", "POSIX"}}, firstUse("C", "POSIX", "<unset>", true, "", "Environment locale name is 'C'\n")},
        {"C.UTF-8 is not a catalog locale",
         {{"LANG", "C.UTF-8"}},
         firstUse("en_US", "C.UTF-8", "<unset>", true, unsupported("C.UTF-8"),
                  "Environment locale name is 'C.UTF-8'\n" + unsupported("C.UTF-8"))},
        {"categories set apart give a composite name",
         {{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}},
         firstUse("en_US", "C", "<unset>", true, unsupported(composite),
                  "Environment locale name is '" + composite + "'\n" + unsupported(composite))},
        {"LC_ALL overrides LANG",
         {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}},
         firstUse("C", "C.UTF-8", "C", true, "", "Environment locale name is 'C'\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The child goes through the test again from the top and runs the statement only at its
        // own round, so the cases must come in the same order on each run. Eq compares the full
        // output, where a bare string would be taken as a regular expression.
        EXPECT_EXIT(reportFirstUse(c.vars), testing::ExitedWithCode(0), testing::Eq(c.expected));
    }
}

// A locale that cannot be built has no name to report, so the warning carries an empty one and the
// usual line with the environment locale name is absent.
TEST(MessagesFirstUseDeathTest, LocaleTheSystemCannotBuildFallsBackToEnglish) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string failure =
        "Can't create locale object, check your locale settings.\nSetwright will use en_US locale.\n" + unsupported("");
    // One name is well formed but unknown to the system, the other is a path. Both have to end in
    // the same fallback.
    for (const char* lang : {"xx_YY.UTF-8", "/nonexistent/locale"}) {
        SCOPED_TRACE(lang);
        // LC_ALL was not set by the case, so the expected C shows that the fallback writes both
        // variables. The same text is expected among the collected lines and in the file.
        EXPECT_EXIT(reportFirstUse({{"LANG", lang}}), testing::ExitedWithCode(0),
                    testing::Eq(firstUse("en_US", "C", "C", true, failure, failure)));
    }
}

TEST(MessagesFirstUseDeathTest, GermanEnvironmentSelectsGermanWithoutWarning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without the installed locale the child would take the path of a locale that cannot be built,
    // and the comparison would fail for a reason that has nothing to do with the catalog.
    if (!systemHasLocale("de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    EXPECT_EXIT(reportFirstUse({{"LANG", "de_DE.UTF-8"}}), testing::ExitedWithCode(0),
                testing::Eq(firstUse("de_DE.UTF-8", "de_DE.UTF-8", "<unset>", true, "",
                                     "Environment locale name is 'de_DE.UTF-8'\n")));
}

// The C library may accept several spellings of a codeset, but the catalog compares names
// literally. So de_DE.utf8 can be built by the system, keeps its place in LANG, and still ends
// with the en_US catalog and a warning.
TEST(MessagesFirstUseDeathTest, LocaleSpeltAsTheSystemSpellsItIsNotACatalogName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!systemHasLocale("de_DE.utf8")) GTEST_SKIP() << "locale de_DE.utf8 is not installed";
    EXPECT_EXIT(reportFirstUse({{"LANG", "de_DE.utf8"}}), testing::ExitedWithCode(0),
                testing::Eq(firstUse("en_US", "de_DE.utf8", "<unset>", true, unsupported("de_DE.utf8"),
                                     "Environment locale name is 'de_DE.utf8'\n" + unsupported("de_DE.utf8"))));
}

// The lock of the catalog is never held while a line is logged, so a thread that holds a log line and
// looks up a missing key cannot deadlock with another thread that warns about its own missing key.
TEST(MessagesFirstUseDeathTest, MissingKeyWarningsDoNotDeadlockWithAnOpenLogLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The alarm turns a deadlock into a death by signal after 30 seconds, which fails the exit
    // code check instead of hanging the test run.
    auto scenario = [] {
        ::alarm(30);
        Log::resetForTests();
        Log::consoleLevel = -1;
        static Messages msgs;
        // Makes the catalog before the second thread starts, so that the threads meet only over
        // the missing keys and not over the creation of the catalog.
        msgs.getLocale();
        // Zero means that the thread has not reported yet, as no thread has that id. It is atomic
        // because one thread writes it while the other polls it.
        std::atomic<pid_t> other_tid{0};
        // Declared outside the block so that it outlives the open log line and can be joined after
        // that line is closed.
        std::thread other;
        {
            Log::Line outer(1, 0);
            other = std::thread([&] {
                // Published before the lookup, because the lookup is expected to block and nothing
                // after it would run in time.
                other_tid = ::gettid();
                msgs.getMessage("lock_order_key_of_other_thread");
            });
            while (other_tid == 0) std::this_thread::yield();
            // The other thread's warning waits for the open line: once it sits in a lock wait, it
            // holds whatever it takes before logging.
            const std::string syscall = "/proc/self/task/" + std::to_string(other_tid) + "/syscall";
            // The kernel shows in this file which system call a blocked thread is in. Going on
            // before the other thread waits would let the test pass without the two threads ever
            // competing.
            await_blocked_in(syscall, SYS_futex);
            // This is the step that could deadlock: the thread owns the log line and now needs the
            // catalog. If the other thread kept the catalog locked while it waited for the log,
            // neither could continue.
            outer << msgs.getMessage("lock_order_key_of_logging_thread");
        }
        // Has to follow the end of the block. The other thread waits for the open line, so a join
        // inside the block would never return.
        other.join();
        std::cerr << "done" << std::flush;
        ::_exit(0);
    };
    // The word is printed only after both lookups and the join are through. As the whole of stderr
    // must equal it, a warning that leaked there would also fail the test.
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), testing::Eq("done"));
}

// The members are destroyed in reverse order, after TearDown has run: first the two saved
// variables, then the handle. A member added here should keep msgs first, so that the variables
// are saved after it exists and restored while it still does.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::resetForTests();
        Log::consoleLevel = -1;
    }
    // The switch to en_US also writes LC_ALL and LANG. That does no harm to later tests, because
    // the SavedEnv members are destroyed only after this has run.
    void TearDown() override {
        // Later tests of this process expect an English catalog.
        Messages::setLocale("en_US");
        Log::resetForTests();
    }
    Messages msgs;
    // Kept as they are once the catalog is made, put back before it goes.
    SavedEnv lcAll{"LC_ALL"}, lang{"LANG"};
};

// The table pins the completion rule: a name without a codeset gets .UTF-8, and a dash in the
// language part becomes an underscore. So de-DE ends as de_DE.UTF-8, while the dash inside UTF-8
// itself stays. A codeset that is given is kept, so de-DE.utf8 becomes de_DE.utf8, which no
// catalog has.
TEST_F(MessagesTest, SetLocaleCompletesTheNameAndWritesItToTheEnvironment) {
    // The catalog and the environment are listed apart because they may differ: xx is written to
    // the environment as xx.UTF-8, although the catalog falls back to en_US.
    struct Case {
        const char* requested;
        const char* catalogLocale;
        const char* environment;
        std::string warnings;
    } cases[] = {
        {"de_DE", "de_DE.UTF-8", "de_DE.UTF-8", ""},
        {"de-DE", "de_DE.UTF-8", "de_DE.UTF-8", ""},
        {"pt_BR.UTF-8", "pt_BR.UTF-8", "pt_BR.UTF-8", ""},
        {"ja_JP", "ja_JP.UTF-8", "ja_JP.UTF-8", ""},
        {"nl_NL", "nl_NL.UTF-8", "nl_NL.UTF-8", ""},
        {"en_US", "en_US.UTF-8", "en_US.UTF-8", ""},
        {"xx", "en_US", "xx.UTF-8", unsupported("xx.UTF-8")},
        {"", "en_US", "", unsupported("")},
        {"de_DE.utf8", "en_US", "de_DE.utf8", unsupported("de_DE.utf8")},
        {"de-DE.utf8", "en_US", "de_DE.utf8", unsupported("de_DE.utf8")},
    };
    for (const auto& c : cases) {
        // Both variables get a known value in each round, so that a match proves that this call
        // wrote them. That matters most for the empty name, which must replace the old value with
        // an empty string.
        SCOPED_TRACE(std::string("'") + c.requested + "'");
        ::setenv("LC_ALL", "before", 1);
        ::setenv("LANG", "before", 1);
        // Each round starts with an empty log. Otherwise the warning of the xx case would still be
        // there when the next case is compared.
        Log::resetForTests();
        Log::consoleLevel = -1;
        Messages::setLocale(c.requested);
        EXPECT_EQ(msgs.getLocale(), c.catalogLocale);
        EXPECT_EQ(envOr("LC_ALL"), c.environment);
        EXPECT_EQ(envOr("LANG"), c.environment);
        EXPECT_EQ(Log::collected.str(), c.warnings);
    }
}

// Fixes the order of the two steps: the codeset is already appended in the first line while the
// dash is still there, and the second line shows the name that reached the environment.
TEST_F(MessagesTest, SetLocaleLogsTheNameBeforeAndAfterTheDashIsReplaced) {
    Log::fileLevel = 3;
    Messages::setLocale("de-DE");
    EXPECT_EQ(withoutStamps(Log::pending.str()),
              "Messages::setLocale: try to create object for locale: de-DE.UTF-8\n"
              "DEBUG: Messages::setLocale: updated locale in environment to: de_DE.UTF-8\n");
}

// A name with a slash, a newline or a space is refused before anything is written, unlike an
// unknown but well-formed name such as xx, which does reach the environment.
TEST_F(MessagesTest, SetLocaleKeepsPathsOutOfTheEnvironment) {
    for (const char* requested : {"/tmp/planted", "../../tmp/x", "de_DE.UTF-8\nLC_ALL=x", "de DE"}) {
        SCOPED_TRACE(requested);
        ::setenv("LC_ALL", "before", 1);
        ::setenv("LANG", "before", 1);
        Messages::setLocale(requested);
        // The bare en_US marks the fallback catalog. A request for en_US would have given
        // en_US.UTF-8, so this also shows that the call replaced the earlier catalog.
        EXPECT_EQ(msgs.getLocale(), "en_US");
        EXPECT_EQ(envOr("LC_ALL"), "before");
        EXPECT_EQ(envOr("LANG"), "before");
    }
}

TEST_F(MessagesTest, MissingKeyWarnsOncePerCatalog) {
    // Starts from a new catalog, so that a placeholder stored by an earlier test cannot swallow
    // the warning. The log is emptied afterwards to leave only what the lookups write.
    Messages::setLocale("en_US");
    Log::resetForTests();
    Log::consoleLevel = -1;
    const std::string& first = msgs.getMessage("no_such_key_for_test");
    const std::string& second = msgs.getMessage("no_such_key_for_test");
    EXPECT_EQ(first, "no_such_key_for_test_(non_localized)");
    // Equal addresses show that the first lookup stored the placeholder and the second found it,
    // which is why only one warning follows. The references stay usable because the catalog is not
    // switched in between.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Log::collected.str(), "Warning: unlocalized key no_such_key_for_test\n");

    // A new catalog has forgotten the placeholder and warns again.
    Messages::setLocale("fr_FR");
    Log::resetForTests();
    Log::consoleLevel = -1;
    EXPECT_EQ(msgs.getMessage("no_such_key_for_test"), "no_such_key_for_test_(non_localized)");
    EXPECT_EQ(Log::collected.str(), "Warning: unlocalized key no_such_key_for_test\n");
}

// Compares addresses and not texts, since two separate catalogs for the same language would hold
// equal strings and pass a comparison by value. It holds for a missing key too: the placeholder
// made through one handle is found through the other.
TEST_F(MessagesTest, EveryHandleReachesTheSameCatalog) {
    Messages::setLocale("it_IT");
    Messages other;
    EXPECT_EQ(&msgs.getLocale(), &other.getLocale());
    EXPECT_EQ(&msgs.getMessage("no_such_key_for_test"), &other.getMessage("no_such_key_for_test"));
}

// Here a name goes straight to the catalog without the completion done by setLocale. That is why
// de_DE is refused in this table although setLocale("de_DE") selects the German catalog.
TEST_F(MessagesTest, CatalogNamesAreMatchedWholeAndCaseSensitive) {
    // Serves as the reference for keys and texts. It is built apart from the shared catalog, so
    // the loop below can create others without affecting it.
    Messages::messages_rep english("C");
    struct Case {
        const char* name;
        bool supported;
    } cases[] = {
        {"C", true},           {"POSIX", true},       {"en_US", true},
        {"en_US.UTF-8", true}, {"de_DE.UTF-8", true}, {"es_ES.UTF-8", true},
        {"fr_FR.UTF-8", true}, {"it_IT.UTF-8", true}, {"ja_JP.UTF-8", true},
        {"nl_NL.UTF-8", true}, {"ru_RU.UTF-8", true}, {"zh_CN.UTF-8", true},
        {"zh_TW.UTF-8", true}, {"pl_PL.UTF-8", true}, {"pt_BR.UTF-8", true},
        {"ko_KR.UTF-8", true}, {"de_DE", false},      {"de_de.UTF-8", false},
        {"de_DE.utf8", false}, {"nl_NL.UTF8", false}, {"en_GB.UTF-8", false},
        {"en_US.utf8", false}, {"pt_BR", false},      {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "'");
        Log::resetForTests();
        Log::consoleLevel = -1;
        // The constructor itself logs the warning, so the log has to be emptied before this line
        // and read after it.
        Messages::messages_rep rep(c.name);
        EXPECT_EQ(rep.locale, c.supported ? c.name : "en_US");
        EXPECT_EQ(Log::collected.str(), c.supported ? "" : unsupported(c.name));
        // Every language keeps the English text of a key it does not define.
        for (const auto& [key, text] : english.texts) {
            EXPECT_EQ(rep.texts.count(key), 1u) << key;
            // A supported language may have its own text, so only the presence of the key is
            // checked for it. An unsupported name must give the English texts themselves.
            if (!c.supported) {
                EXPECT_EQ(rep.texts.at(key), text) << key;
            }
        }
    }
}

TEST_F(MessagesTest, KeyOfTheEnglishCatalogIsFoundInEveryLanguageWithoutWarning) {
    Messages::messages_rep english("C");
    // With no keys the loops below would check nothing and still pass, so the test is reported as
    // skipped.
    if (english.texts.empty()) GTEST_SKIP() << "the English catalog is empty";
    for (const auto& [code, locale] :
         std::vector<std::pair<std::string, std::string>>{{"de", "de_DE.UTF-8"}, {"ko", "ko_KR.UTF-8"}}) {
        SCOPED_TRACE(code);
        Messages::setLocale(locale);
        // Emptied after the switch, so that only lines written by the lookups can fail the check.
        Log::resetForTests();
        Log::consoleLevel = -1;
        // The returned texts are ignored on purpose. A key that the language lacks would show
        // itself by the warning it logs.
        for (const auto& entry : english.texts) msgs.getMessage(entry.first.c_str());
        EXPECT_EQ(Log::collected.str(), "");
    }
}

// The expected values fit a comparison of the whole part before the dot with a fixed list. So
// ru_RU.UTF8 counts despite its codeset, de_DE@euro does not, and ar is accepted where ar_EG is
// not. The answer does not depend on a catalog: vi_VN.UTF-8 is single width without having one.
TEST_F(MessagesTest, SingleWidthLocales) {
    struct Case {
        const char* locale;
        bool single;
    } cases[] = {
        {"C", true},
        {"C.UTF-8", true},
        {"POSIX", true},
        {"en_US", true},
        {"en_US.UTF-8", true},
        {"de_DE.UTF-8", true},
        {"ru_RU.UTF8", true},
        {"pt_BR.UTF-8", true},
        {"vi_VN.UTF-8", true},
        {"ar", true},
        {"ar_EG.UTF-8", false},
        {"ja_JP.UTF-8", false},
        {"ko_KR.UTF-8", false},
        {"zh_CN.UTF-8", false},
        {"zh_TW.UTF-8", false},
        {"en_GB.UTF-8", false},
        {"de_DE_euro", false},
        {"de_DE@euro", false},
        {"de_de.UTF-8", false},
        {"", false},
        {".UTF-8", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_single_width_locale(c.locale), c.single) << "'" << c.locale << "'";
}

// The listed languages, bare or with the catalogs' codeset, and nothing else: the login page
// and the language switch take a name from a request only when it is one of them.
TEST_F(MessagesTest, CatalogLanguagesAreTheListedOnes) {
    for (const auto& [display, code] : Messages::getLanguages()) {
        EXPECT_TRUE(Messages::isCatalogLanguage(code)) << display;
        EXPECT_TRUE(Messages::isCatalogLanguage(code + ".UTF-8")) << display;
    }
    // C and POSIX are refused here although the catalog accepts them as locale names, because they
    // are not languages a user can choose. The rest differ from a listed code by case, dash,
    // codeset, modifier, path or country.
    for (const char* other :
         {"", ".UTF-8", "C", "POSIX", "en_GB", "de_de", "de-DE", "de_DE.utf8", "de_DE@euro", "../de_DE", "pt_PT"})
        EXPECT_FALSE(Messages::isCatalogLanguage(other)) << "'" << other << "'";
}

TEST_F(MessagesTest, LanguageListIsTheSameInEveryLocale) {
    // The vectors are compared element by element, so the order of the languages is fixed as well
    // as their names.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"English", "en_US"}, {"German", "de_DE"},     {"Spanish", "es_ES"}, {"French", "fr_FR"},
        {"Italian", "it_IT"}, {"Japanese", "ja_JP"},   {"Dutch", "nl_NL"},   {"Russian", "ru_RU"},
        {"Chinese", "zh_CN"}, {"Chinese TW", "zh_TW"}, {"Polish", "pl_PL"},  {"Brazilian Portuguese", "pt_BR"},
        {"Korean", "ko_KR"},
    };
    EXPECT_EQ(Messages::getLanguages(), expected);
    // Japanese is picked to show that the display names stay English and are not translated with
    // the catalog.
    Messages::setLocale("ja_JP");
    EXPECT_EQ(Messages::getLanguages(), expected);
    // Each code is a locale that setLocale turns into a catalog of its own.
    for (const auto& [display, code] : expected) {
        Messages::setLocale(code);
        // The codeset in the result tells a real catalog from the fallback, which would report
        // plain en_US.
        EXPECT_EQ(msgs.getLocale(), code == "en_US" ? "en_US.UTF-8" : code + ".UTF-8") << display;
    }
}

}  // namespace
