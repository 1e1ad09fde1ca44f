// Lookup of user-visible texts by message key in the one process-wide catalog of the current
// locale, with English under every other language.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using catalog_t = std::map<std::string, std::string>;

class Messages {
public:
    class messages_rep {
    public:
        explicit messages_rep(const std::string& locale);
        const std::string& getMessage(const char* key);

        catalog_t texts;
        std::string locale;
    };

    // While it lives the catalog speaks another language (named bare, "de_DE", or with its codeset),
    // for one page written to one visitor: the process's environment is left alone, and the
    // catalog that was current comes back afterwards. A catalog language's catalog is built once
    // and kept for the next visitor who asks for it.
    class ScopedLanguage {
    public:
        explicit ScopedLanguage(const std::string& locale);
        ~ScopedLanguage();
        ScopedLanguage(const ScopedLanguage&) = delete;
        ScopedLanguage& operator=(const ScopedLanguage&) = delete;

    private:
        std::unique_ptr<messages_rep> kept;
        std::string name;  // under which the borrowed catalog goes back to the kept ones; empty: not kept
    };

    const std::string& getMessage(const char* key) const;
    const std::string& getLocale() const;
    static void setLocale(const std::string& locale);
    // Switches the catalog alone; the environment stays as it is (another thread may read it).
    static void setCatalogLocale(const std::string& locale);
    // Catalogs built so far in this process, for the tests of the catalogs kept per language.
    static size_t catalogsBuilt();
    static std::vector<std::pair<std::string, std::string>> getLanguages();
    // Whether the name is one of the catalog languages, named bare ("de_DE") or with the codeset
    // of the catalogs ("de_DE.UTF-8").
    static bool isCatalogLanguage(const std::string& name);
};

bool is_single_width_locale(const std::string& locale);

// Catalog fill operations: each assigns its keys in a fixed order, overwriting earlier entries.
#define SETWRIGHT_DECLARE_CATALOG(lang)             \
    void fill_catalog_##lang##_general(catalog_t&); \
    void fill_catalog_##lang##_web(catalog_t&);     \
    void fill_catalog_##lang##_errors(catalog_t&);
SETWRIGHT_DECLARE_CATALOG(en)
SETWRIGHT_DECLARE_CATALOG(de)
SETWRIGHT_DECLARE_CATALOG(es)
SETWRIGHT_DECLARE_CATALOG(fr)
SETWRIGHT_DECLARE_CATALOG(it)
SETWRIGHT_DECLARE_CATALOG(ja)
SETWRIGHT_DECLARE_CATALOG(nl)
SETWRIGHT_DECLARE_CATALOG(ru)
SETWRIGHT_DECLARE_CATALOG(zh_CN)
SETWRIGHT_DECLARE_CATALOG(zh_TW)
SETWRIGHT_DECLARE_CATALOG(pl)
SETWRIGHT_DECLARE_CATALOG(pt_BR)
SETWRIGHT_DECLARE_CATALOG(ko)
#undef SETWRIGHT_DECLARE_CATALOG

// One entry of a catalog table: key and text, assigned in table order.
struct CatalogEntry {
    const char* key;
    const char* text;
};

template <size_t N>
void fill_from_table(catalog_t& catalog, const CatalogEntry (&table)[N]) {
    for (const auto& entry : table) catalog[entry.key] = entry.text;
}
