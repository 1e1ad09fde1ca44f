// Bracketed macros in texts from the installation source, filled from the message catalog.
#include <gtest/gtest.h>

#include <string>

#include "common/TextMacros.h"
#include "messages/Messages.h"

namespace {

TEST(TextMacros, LocaleMacroFollowsTheCatalogAndOtherNamesStay) {
    struct Case {
        const char* locale;
        std::string text;
        std::string expected;
    };
    // In sequence: the table follows every change of the catalog's locale.
    const Case cases[] = {
        {"en_US.UTF-8", "x[LOCALE]y[FOO]", "xen-USy[FOO]"},
        {"en_US.UTF-8", "[LOCALE][LOCALE]", "en-USen-US"},
        {"en_US.UTF-8", "[FOO][LOCALE]", "[FOO]en-US"},
        {"en_US.UTF-8", "a]b[LOCALE]", "a]ben-US"},
        {"en_US.UTF-8", "[locale] []", "[locale] []"},
        {"en_US.UTF-8", "open [LOCALE", "open [LOCALE"},
        // An unknown name reaches to the first ']' and the scan goes on after it.
        {"en_US.UTF-8", "x[y[LOCALE]z", "x[y[LOCALE]z"},
        {"en_US.UTF-8", "[[LOCALE]]", "[[LOCALE]]"},
        {"en_US.UTF-8", "[a[LOCALE]][LOCALE]", "[a[LOCALE]]en-US"},
        {"de_DE.UTF-8", "/docs/[LOCALE]/notes", "/docs/de-DE/notes"},
        {"zh_TW.UTF-8", "[LOCALE]", "zh-TW"},
        {"en_US.UTF-8", "[LOCALE]", "en-US"},
        {"en_US.UTF-8", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.text);
        Messages::setLocale(c.locale);
        std::string text = c.text;
        expand_text_macros(text);
        EXPECT_EQ(text, c.expected);
    }
    Messages::setLocale("en_US");
}

}  // namespace
