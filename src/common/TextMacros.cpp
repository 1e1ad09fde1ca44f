#include "common/TextMacros.h"

#include <map>
#include <mutex>

#include "messages/Messages.h"

namespace {

std::mutex macrosMutex;
std::map<std::string, std::string> macros;
// The catalog locale the table was built for; the empty table stands for the empty name.
std::string macrosLocale;

// "de_DE.UTF-8" gives "de-DE": the language tag that links put in their paths.
std::string language_tag(const std::string& locale) {
    std::string tag = locale.substr(0, locale.find('.'));
    if (tag.size() > 3 && tag[2] == '_') tag[2] = '-';
    return tag;
}

void refresh_macros() {
    static Messages msgs;
    // A copy: the catalog that owns the name may be replaced by a change of locale.
    const std::string locale = msgs.getLocale();
    if (locale == macrosLocale) return;
    macros.clear();
    macros["LOCALE"] = language_tag(locale);
    macrosLocale = locale;
}

}  // namespace

void expand_text_macros(std::string& text) {
    std::lock_guard<std::mutex> guard(macrosMutex);
    refresh_macros();
    std::string::size_type pos = 0;
    for (;;) {
        const std::string::size_type open = text.find('[', pos);
        if (open == std::string::npos) return;
        const std::string::size_type close = text.find(']', open + 1);
        if (close == std::string::npos) return;
        const auto macro = macros.find(text.substr(open + 1, close - open - 1));
        if (macro == macros.end()) {
            // An unknown name stays as written, brackets inside it included.
            pos = close;
            continue;
        }
        const std::string& value = macro->second;
        text.replace(open, close - open + 1, value);
        // The last character of the value takes part in the next search.
        pos = (open + value.size() > 0) ? open + value.size() - 1 : 0;
    }
}
