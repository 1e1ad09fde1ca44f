#include "messages/Messages.h"

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <locale>
#include <map>
#include <memory>
#include <mutex>

#include "common/Log.h"
#include "common/utils.h"

namespace {
std::unique_ptr<Messages::messages_rep> current;
// Catalogs of the languages a visitor's page was written in, by locale name; one each at most.
std::map<std::string, std::unique_ptr<Messages::messages_rep>> kept_languages;
// Guards the catalog pointer, the kept catalogs and the placeholder inserts of missing keys.
std::recursive_mutex catalogMutex;
std::atomic<size_t> built{0};

using filler = void (*)(catalog_t&);
struct Language {
    const char* locale;
    filler general, web, errors;
};

#define SETWRIGHT_LANGUAGE(name, lang) \
    { name, fill_catalog_##lang##_general, fill_catalog_##lang##_web, fill_catalog_##lang##_errors }
const Language languages[] = {
    SETWRIGHT_LANGUAGE("de_DE.UTF-8", de),    SETWRIGHT_LANGUAGE("es_ES.UTF-8", es),
    SETWRIGHT_LANGUAGE("fr_FR.UTF-8", fr),    SETWRIGHT_LANGUAGE("it_IT.UTF-8", it),
    SETWRIGHT_LANGUAGE("ja_JP.UTF-8", ja),    SETWRIGHT_LANGUAGE("nl_NL.UTF-8", nl),
    SETWRIGHT_LANGUAGE("ru_RU.UTF-8", ru),    SETWRIGHT_LANGUAGE("zh_CN.UTF-8", zh_CN),
    SETWRIGHT_LANGUAGE("zh_TW.UTF-8", zh_TW), SETWRIGHT_LANGUAGE("pl_PL.UTF-8", pl),
    SETWRIGHT_LANGUAGE("pt_BR.UTF-8", pt_BR), SETWRIGHT_LANGUAGE("ko_KR.UTF-8", ko),
};
#undef SETWRIGHT_LANGUAGE

// Letters, digits and the punctuation of locale names: nothing that glibc reads as a path.
bool safe_locale_name(const std::string& name) {
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.' || c == '@';
        if (!ok) return false;
    }
    return true;
}

Messages::messages_rep& catalog() {
    {
        std::lock_guard<std::recursive_mutex> guard(catalogMutex);
        if (current) return *current;
    }
    // Built without the catalog lock held: building logs, and that lock is never held while logging.
    std::string name;
    bool constructed = false;
    try {
        name = std::locale("").name();
        constructed = true;
    } catch (...) {
    }
    if (constructed) {
        Log::Line(2) << "Environment locale name is '" << name << "'";
    } else {
        Log::Line(1) << "Can't create locale object, check your locale settings."
                     << "\n"
                     << "Setwright will use en_US locale.";
        set_env("LC_ALL", "C");
        set_env("LANG", "C");
        name.clear();
    }
    auto rep = std::make_unique<Messages::messages_rep>(name);
    std::lock_guard<std::recursive_mutex> guard(catalogMutex);
    if (!current) current = std::move(rep);
    return *current;
}

// The catalogs beside English of the locale named with its codeset, as the table names it; null
// for any other name.
const Language* translation(const std::string& name) {
    for (const auto& lang : languages)
        if (name == lang.locale) return &lang;
    return nullptr;
}

std::string with_codeset(const std::string& requested) {
    std::string name = requested;
    if (!name.empty() && name.find('.') == std::string::npos) name += ".UTF-8";
    return name;
}
}  // namespace

bool Messages::isCatalogLanguage(const std::string& name) {
    const std::string full = with_codeset(name);
    return full == "en_US.UTF-8" || translation(full) != nullptr;
}

Messages::messages_rep::messages_rep(const std::string& name) : locale(name) {
    ++built;
    fill_catalog_en_general(texts);
    fill_catalog_en_web(texts);
    fill_catalog_en_errors(texts);
    if (name == "C" || name == "POSIX" || name == "en_US" || name == "en_US.UTF-8") return;
    if (const Language* lang = translation(name)) {
        lang->general(texts);
        lang->web(texts);
        lang->errors(texts);
        return;
    }
    // One piece: an empty name leaves nothing between the words (the log would show "~empty").
    Log::Line(1) << "Warning: Locale " + name + " is not supported, used en_US.";
    Log::Line(1) << "Supported non-english locales are: en_US.UTF-8 de_DE.UTF-8 es_ES.UTF-8 fr_FR.UTF-8 "
                    "it_IT.UTF-8 ja_JP.UTF-8 nl_NL.UTF8 ru_RU.UTF8 zh_CN.UTF-8 zh_TW.UTF-8 pl_PL.UTF-8 "
                    "pt_BR.UTF-8 ko_KR.UTF-8";
    locale = "en_US";
}

const std::string& Messages::messages_rep::getMessage(const char* key) {
    assert(key != nullptr);
    bool added = false;
    const std::string* text;
    {
        std::lock_guard<std::recursive_mutex> guard(catalogMutex);
        auto it = texts.find(key);
        if (it == texts.end()) {
            it = texts.emplace(key, std::string(key) + "_(non_localized)").first;
            added = true;
        }
        text = &it->second;
    }
    if (added) Log::Line(1) << "Warning: unlocalized key " << key;
    return *text;
}

Messages::ScopedLanguage::ScopedLanguage(const std::string& requested) {
    catalog();  // the current catalog exists before it is set aside
    const std::string wanted = with_codeset(requested);
    std::unique_ptr<messages_rep> rep;
    {
        const std::lock_guard<std::recursive_mutex> guard(catalogMutex);
        const auto found = kept_languages.find(wanted);
        if (found != kept_languages.end() && found->second) rep = std::move(found->second);
    }
    // Only the catalog languages are kept: a name from a request cannot grow the table.
    if (isCatalogLanguage(wanted)) name = wanted;
    if (!rep) rep = std::make_unique<messages_rep>(wanted);
    const std::lock_guard<std::recursive_mutex> guard(catalogMutex);
    kept = std::move(current);
    current = std::move(rep);
}

Messages::ScopedLanguage::~ScopedLanguage() {
    const std::lock_guard<std::recursive_mutex> guard(catalogMutex);
    if (!name.empty()) kept_languages[name] = std::move(current);
    current = std::move(kept);
}

const std::string& Messages::getMessage(const char* key) const { return catalog().getMessage(key); }

const std::string& Messages::getLocale() const { return catalog().locale; }

namespace {

// The catalog of the locale becomes the current one; gives the name as the catalog was asked for.
std::string switch_catalog(const std::string& requested) {
    {
        std::lock_guard<std::recursive_mutex> guard(catalogMutex);
        current.reset();
    }
    std::string name = with_codeset(requested);
    Log::Line(2) << "Messages::setLocale: try to create object for locale: " << name;
    if (name.size() > 3 && name[2] == '-') name[2] = '_';
    auto rep = std::make_unique<Messages::messages_rep>(name);
    {
        std::lock_guard<std::recursive_mutex> guard(catalogMutex);
        current = std::move(rep);
    }
    return name;
}

}  // namespace

void Messages::setCatalogLocale(const std::string& requested) { switch_catalog(requested); }

size_t Messages::catalogsBuilt() { return built.load(); }

void Messages::setLocale(const std::string& requested) {
    const std::string name = switch_catalog(requested);
    if (!safe_locale_name(name)) {
        // The name may come from a web request; a path in LC_ALL would make every child that the
        // installer starts load locale data from wherever it points.
        Log::Line(1) << "Warning: locale name not put into the environment: " << name;
        return;
    }
    set_env("LC_ALL", name);
    set_env("LANG", name);
    Log::Line(3) << "DEBUG: Messages::setLocale: updated locale in environment to: " << name;
}

std::vector<std::pair<std::string, std::string>> Messages::getLanguages() {
    return {{"English", "en_US"}, {"German", "de_DE"},     {"Spanish", "es_ES"}, {"French", "fr_FR"},
            {"Italian", "it_IT"}, {"Japanese", "ja_JP"},   {"Dutch", "nl_NL"},   {"Russian", "ru_RU"},
            {"Chinese", "zh_CN"}, {"Chinese TW", "zh_TW"}, {"Polish", "pl_PL"},  {"Brazilian Portuguese", "pt_BR"},
            {"Korean", "ko_KR"}};
}

bool is_single_width_locale(const std::string& locale) {
    static const char* const names[] = {"C",     "POSIX", "en_US", "ar",    "ca_ES", "cs_CZ", "da_DK", "de_DE",
                                        "el_GR", "es_ES", "fi_FI", "fr_FR", "he_IL", "hu_HU", "id_ID", "it_IT",
                                        "ms_MY", "nb_NO", "nl_NL", "pl_PL", "pt_BR", "pt_PT", "ro_RO", "ru_RU",
                                        "sv_SE", "tl_PH", "tr_TR", "uk_UA", "vi_VN"};
    std::string head = locale.substr(0, locale.find('.'));
    for (const char* n : names)
        if (head == n) return true;
    return false;
}
