// The Japanese and Dutch catalogs against the English ones and against their rows fixed word for word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "QuotedRows.h"
#include "common/Log.h"
#include "messages/CatalogTables.h"
#include "messages/Messages.h"
#include "messages/TranslatedKeyLists.h"

namespace {

using Table = std::span<const CatalogEntry> (*)();

// Ties an English catalog to the rule for which of its keys a translation must hold: the keys of
// `english` without `englishOnly`, plus those keys of `own` that `shared` also lists. The key test
// works out that set anew for each language, so nothing here depends on the language.
struct Kind {
    // Passed to `Language::table` to find the translated counterpart, so it has to match the names
    // tested there; it also labels failures.
    const char* name;
    // Kept as a function and called inside the tests, so no catalog is read while `kinds` itself
    // is being initialised.
    Table english;
    // English keys outside the shared key list: a translation leaves their English text in place.
    std::set<std::string> englishOnly;
    // The English texts of the installer's own checks; those in the shared key list are translated.
    Table own = nullptr;
    // Must be set whenever `own` is, because the key test checks only `own` before it dereferences
    // this pointer.
    const std::vector<std::string>* shared = nullptr;
};

// A translation under test: its three tables, and the rows whose wording is fixed.
struct Language {
    const char* code;
    // Handed to the system and to `Messages::setLocale`, and expected back unchanged from
    // `getLocale`, so the spelling must be exact, encoding suffix included.
    const char* locale;
    Table general, web, errors;
    // Each row names a catalog, a key and the exact text; the catalog name is resolved through
    // `table` like the name of a `Kind`.
    std::vector<QuotedRow> (*quoted)();

    // Any name other than "general" and "web" yields the errors table, so a mistyped name is not
    // reported here but shows up as wrong keys in the tests.
    Table table(const std::string& kind) const { return kind == "general" ? general : kind == "web" ? web : errors; }
};

// The English general texts with the installer's own ones, of which some are translated.
std::span<const CatalogEntry> english_general_with_own() {
    // Static because the returned span only points into the vector, which therefore has to outlive
    // the call. It is built on the first call and not changed afterwards, so earlier spans stay
    // valid.
    static const std::vector<CatalogEntry> all = [] {
        // The two iterators come from separate calls, which works only because the table function
        // returns a view of the same storage each time.
        std::vector<CatalogEntry> entries(catalog_table_en_general().begin(), catalog_table_en_general().end());
        for (const CatalogEntry& entry : catalog_table_en_general_own()) entries.push_back(entry);
        return entries;
    }();
    return all;
}

// The two catalogs with installer texts work in opposite ways. In "general" they are part of the
// English table, so each new text must be translated or listed here as English only. In "errors"
// they stay in `own`, and a translation is expected only for keys in the shared list. Translating
// a listed key also means removing it from the list, or the key test fails on the extra key.
const Kind kinds[] = {
    {"general",
     english_general_with_own,
     {"err_rc_param",
      "dry_run_nothing_changed",
      "wizard_finished_log",
      "web_server_gone_waiting",
      "web_stopping_for_tool",
      "web_stopping_for_step",
      "web_installer_stopping",
      "web_stopped_on_signal",
      "web_stopped_on_cancel",
      "status_locked_pid",
      "status_locked_pid_doing",
      "status_locked_advice",
      "interrupted_by_signal",
      "stop_nothing_installed",
      "stop_packages_halfway",
      "stop_packages_left",
      "stop_after_packages",
      "dpkg_arch_registered_by_installation",
      "yum_updated_by_installation",
      "pkg_system_busy_now",
      "stop_after_repair",
      "stop_after_repair_nothing",
      "options_page_body1_one",
      "step_stop_deferred",
      "open_work_finishing",
      "open_work_pending",
      "open_work_finished",
      "open_work_extension_missing",
      "open_work_unreadable",
      "usage_opt_abandon_unfinished",
      "open_work_written_off",
      "open_work_written_off_removes",
      "open_work_written_off_release",
      "open_work_written_off_now",
      "open_work_removals_not_covered",
      "open_work_abandoned",
      "open_work_packages_installed_now",
      "open_work_refused",
      "open_work_refused_own",
      "open_work_follow_up_failed",
      "open_work_step_failed",
      "open_work_packages_not_covered",
      "open_work_left_owed",
      "stop_after_open_work",
      "open_work_would_replace",
      "open_work_given_up",
      "open_work_given_up_cleared",
      "open_work_kept_unknown",
      "open_work_kept_refused",
      "err_owed_work_file_untrusted",
      "open_work_actions_written_off",
      "open_work_dir_link",
      "open_work_dir_foreign",
      "open_work_dir_writable",
      "open_work_dir_unusable",
      "open_work_file_link",
      "open_work_file_special",
      "open_work_file_links",
      "open_work_file_foreign",
      "open_work_file_writable",
      "open_work_file_large",
      "open_work_file_unusable",
      "open_work_file_changed",
      "open_work_older_format",
      "open_work_damaged",
      "open_work_previous_no_release",
      "err_open_work_directory",
      "open_work_build_not_loaded",
      "open_work_build_changed",
      "open_work_action_unknown",
      "open_work_kept_untrusted",
      "open_work_kept_damaged",
      "open_work_kept_other_build",
      "open_work_post_failed",
      "open_work_finishing_removal",
      "open_work_pending_removal",
      "open_work_pending_moot",
      "open_work_pending_refused",
      "open_work_finished_removal",
      "open_work_name_install",
      "open_work_name_removal",
      "open_work_name_kept",
      "open_work_held_half",
      "open_work_held_config",
      "open_work_held_absent",
      "open_work_install_held",
      "open_work_install_not_there",
      "open_work_removal_held",
      "open_work_repair_failed",
      "open_work_repair_needs_product",
      "open_work_abandon_unknown",
      "open_work_moot_newer",
      "open_work_moot_removed",
      "open_work_left_removed_now",
      "open_work_written_off_installs",
      "open_work_removal_post_failed",
      "open_work_way_update_mended",
      "open_work_way_update",
      "open_work_way_install_again",
      "open_work_way_install_again_own",
      "open_work_way_removal_again",
      "open_work_way_removal_again_own",
      "open_work_way_remove_product",
      "open_work_way_remove_added",
      "open_work_way_give_up_one",
      "open_work_way_give_up_all",
      "open_work_way_give_up_kept",
      "open_work_kept_missing",
      "open_work_kept_missing_not_loaded",
      "stop_patches_part",
      "stop_after_patches",
      "cancel_waits_for_step",
      "web_job_again_install",
      "web_job_again_upgrade",
      "web_job_again_add",
      "web_job_again_remove",
      "web_job_again_change",
      "web_job_again_update",
      "web_job_nothing_install",
      "web_job_nothing_upgrade",
      "web_job_nothing_add",
      "web_job_nothing_remove",
      "web_job_nothing_change",
      "web_job_nothing_update",
      "web_job_done_install",
      "web_job_done_upgrade",
      "web_job_done_add",
      "web_job_done_remove",
      "web_job_done_change",
      "web_job_done_update",
      "web_stop_way_cancel",
      "web_stop_way_signal",
      "web_stop_patches_way_cancel",
      "web_stop_patches_way_signal",
      "web_stop_ends",
      "web_stop_nothing",
      "web_stop_after_open_work",
      "web_stop_after_repair_nothing",
      "web_stop_after_repair",
      "web_stop_halfway",
      "web_stop_halfway_repair",
      "web_stop_after_packages",
      "web_stop_patches_part",
      "web_stop_after_patches",
      "run_stopped_on_signal",
      "run_stopped_on_cancel",
      "removed_comps_depend_on",
      "pkg_system_repair_ways_out",
      "err_pkg_system_repair_failed_deb",
      "pkg_system_repair_way_remove",
      "err_download_nothing_changed",
      "download_failed_silent",
      "download_failed_http",
      "download_failed_apt",
      "download_nothing_changed",
      "err_opt_setting_required_file",
      "usage_hdr_unfinished_opts",
      "usage_opt_clear_abandoned",
      "usage_commands_unfinished",
      "web_open_work_way_give_up",
      "web_give_up_offer",
      "web_give_up_button",
      "web_give_up_confirm",
      "web_give_up_yes",
      "web_give_up_no",
      "download_failed_yum",
      "web_give_up_started",
      "web_stop_idle",
      "web_stop_after_end_done",
      "web_stop_after_end_failed",
      "web_stopping_after_end",
      "web_stop_signal_again",
      "web_open_work_unnamed",
      "web_open_work_installation",
      "web_open_work_removal",
      "web_open_work_aside",
      "web_summary_owed",
      "web_summary_given_up",
      "web_summary_given_up_actions",
      "web_failed_owed",
      "web_step_packages",
      "web_failed_state_owed",
      "web_ways",
      "web_way_install_again_page",
      "web_way_removal_again_page",
      "web_give_up_offer_named",
      "web_progress_caption_add",
      "web_progress_caption_remove",
      "web_progress_caption_change",
      "web_progress_caption_update",
      "remove_start",
      "install_remove_start",
      "removing_pkgs",
      "installing_removing_pkgs",
      "web_log_ways_out",
      "web_log_given_up",
      "web_log_abandoned",
      "plan_changed_by_owed_work",
      "web_ways_failed",
      "web_ways_or",
      "web_way_update_failure",
      "web_way_update_summary",
      "web_way_install_again",
      "web_way_removal_again",
      "web_way_give_up_button",
      "web_way_give_up_server",
      "web_way_give_up_kept_button",
      "web_way_give_up_kept_server",
      "web_failed_action",
      "web_failed_action_said",
      "web_failed_state_given_up",
      "web_failed_state_unchanged",
      "web_failed_state_nothing",
      "web_failed_unknown",
      "web_failed_class_repository",
      "web_failed_class_internal",
      "web_failed_class_system",
      "web_failed_class_dependencies",
      "web_failed_class_packages",
      "web_given_up_done",
      "web_field_set_by_command_line",
      "web_source_locked_by_command_line",
      "download_waiting",
      "download_going_on",
      "post_actions_failed_log",
      "open_work_given_up_taken_now"}},
    {"web", catalog_table_en_web, {"web_confirm_continue_upgrade"}},
    {"errors", catalog_table_en_errors, {}, catalog_table_en_errors_own, &catalog_keys::kErrors},
};

// The tests loop over this array, so a new row brings a language under all the checks at once,
// provided its locale is installed on the test machine.
const Language languages[] = {
    {"ja", "ja_JP.UTF-8", catalog_table_ja_general, catalog_table_ja_web, catalog_table_ja_errors, quoted_rows_ja},
    {"nl", "nl_NL.UTF-8", catalog_table_nl_general, catalog_table_nl_web, catalog_table_nl_errors, quoted_rows_nl},
};

// A key that occurs twice keeps its last text, so duplicates can't be seen in the result; the key
// test counts them on the table itself.
std::map<std::string, std::string> texts_of(Table table) {
    std::map<std::string, std::string> texts;
    for (const auto& entry : table()) texts[entry.key] = entry.text;
    return texts;
}

// The English texts of a kind, its own checks' included.
std::map<std::string, std::string> english_of(const Kind& kind) {
    // The own texts go in second and win over an equal key. Without them, `at` would throw for a
    // translated key that exists only in the own table.
    auto texts = texts_of(kind.english);
    if (kind.own)
        for (const auto& entry : kind.own()) texts[entry.key] = entry.text;
    return texts;
}

// Returns the placeholders in order of appearance, repeats included: "%2% of %1%" gives {"%2%",
// "%1%"}.
std::vector<std::string> placeholders(const std::string& text) {
    // Matches numbered arguments such as "%1%", fixed decimals such as "%.1f", and plain "%s" and
    // "%d". Other forms, "%%" or "%5d" for instance, are not found and surface as surplus percent
    // signs in the placeholder test.
    static const std::regex placeholder(R"(%(\d+%|\.\d+f|[sd]))");
    std::vector<std::string> found;
    // The default-constructed `end` marks the end of the matches. The iterator refers to `text`
    // without copying it, so the string must live through the loop.
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        found.push_back(it->str());
    return found;
}

size_t percent_signs(const std::string& text) { return std::count(text.begin(), text.end(), '%'); }

// Empty when the text is well-formed UTF-8; otherwise where it breaks.
std::string utf8_fault(const std::string& text) {
    // Plain `char` may be signed, and bytes from 0x80 up would then be negative and break the
    // comparisons and shifts below.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = s[i];
        // The top bits of the lead byte give the sequence length. For 0xE3, shifting by 5 gives 7,
        // not 6, but shifting by 4 gives 0xE, so the length is 3. A continuation byte such as 0x81
        // fits no case and gives 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Also catches a sequence cut off by the end of the text, which keeps the reads of `s[i +
        // k]` below within bounds.
        if (len == 0 || i + len > text.size()) return "bad lead byte at " + std::to_string(i);
        // Strips the length bits from the lead byte: for length 3 the mask is 0x7F >> 3 = 0x0F, so
        // 0xE3 leaves 3.
        unsigned cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return "bad continuation at " + std::to_string(i + k);
            // Each continuation byte adds six bits. E3 81 82 runs from 3 to 0xC1 to 0x3042.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point that needs each length, indexed by `len`; index 0 is only a filler,
        // since length 0 has already returned. It rejects overlong forms: C0 80 decodes to 0,
        // which is below 0x80.
        static const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Beyond overlong forms, values past the end of Unicode and the surrogate range are
        // refused, as UTF-8 allows neither.
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return "bad code point at " + std::to_string(i);
        i += len;
    }
    return "";
}

// `std::locale` throws for a name the system does not know. The object is local and never
// installed, so the global locale stays as it was.
bool systemHasLocale(const char* name) {
    try {
        std::locale l(name);
        return true;
    } catch (...) {
        return false;
    }
}

TEST(CatalogJaNlTest, EachCatalogHoldsTheKeysOfItsEnglishCatalogOnce) {
    for (const auto& lang : languages) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(lang.code) + " " + kind.name);
            std::set<std::string> expected;
            for (const auto& entry : kind.english()) expected.insert(entry.key);
            // Has to follow the insertion above, as erasing a key that is not there does nothing.
            for (const auto& key : kind.englishOnly) expected.erase(key);
            if (kind.own) {
                for (const auto& entry : kind.own()) {
                    const std::string key = entry.key;
                    // Own keys outside the shared list are not expected, so a translation that
                    // holds one fails the comparison below.
                    if (std::find(kind.shared->begin(), kind.shared->end(), key) != kind.shared->end())
                        expected.insert(key);
                }
            }
            // A multiset keeps repeated keys, which a set would merge unnoticed. The later
            // comparison turns it into a set, so a duplicate is reported as such and not also as a
            // wrong key.
            std::multiset<std::string> keys;
            for (const auto& entry : lang.table(kind.name)()) keys.insert(entry.key);
            for (const auto& key : keys) EXPECT_EQ(keys.count(key), 1u) << "set twice: " << key;
            EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
        }
    }
}

TEST(CatalogJaNlTest, PlaceholdersStandAsInTheEnglishText) {
    for (const auto& lang : languages) {
        for (const auto& kind : kinds) {
            const auto english = english_of(kind);
            for (const auto& entry : lang.table(kind.name)()) {
                SCOPED_TRACE(std::string(lang.code) + " " + entry.key);
                const std::string text = entry.text;
                const auto found = placeholders(text);
                // Order counts as well: a translation that swaps "%1%" and "%2%" fails, even
                // though both are present. A key without an English text makes `at` throw, which
                // ends the test as failed.
                EXPECT_EQ(found, placeholders(english.at(entry.key)));
                // Signs that belong to placeholders are added up and compared with the whole text.
                // "%1% of 50%" has three signs, but its one placeholder accounts for two, so it
                // fails.
                size_t signs = 0;
                for (const auto& p : found) signs += percent_signs(p);
                EXPECT_EQ(percent_signs(text), signs) << "a '%' outside a placeholder";
            }
        }
    }
}

TEST(CatalogJaNlTest, TextsAreUtf8WithoutCarriageReturn) {
    for (const auto& lang : languages) {
        for (const auto& kind : kinds) {
            for (const auto& entry : lang.table(kind.name)()) {
                SCOPED_TRACE(std::string(lang.code) + " " + entry.key);
                const std::string text = entry.text;
                EXPECT_EQ(utf8_fault(text), "");
                EXPECT_EQ(text.find('\r'), std::string::npos);
            }
        }
    }
}

// A text left as the English one is allowed only where the fixed rows say the language uses it too.
TEST(CatalogJaNlTest, NoTextStaysEnglishUnlessFixedSo) {
    for (const auto& lang : languages) {
        std::map<std::string, std::string> fixed;
        // Keyed by the key alone, so if two catalogs fixed the same key, the later row would
        // decide for both.
        for (const auto& row : lang.quoted()) fixed[row.key] = row.text;
        for (const auto& kind : kinds) {
            const auto english = english_of(kind);
            for (const auto& entry : lang.table(kind.name)()) {
                if (english.at(entry.key) != entry.text) continue;
                // `count` comes first so that `[]` is reached only for a key that exists and does
                // not insert an empty row.
                EXPECT_TRUE(fixed.count(entry.key) && fixed[entry.key] == entry.text)
                    << lang.code << " " << entry.key << " is still the English text";
            }
        }
    }
}

// Lets a test switch the process-wide locale and undoes it afterwards. `TearDown` also runs when
// an ASSERT ends the test early, so the restoring belongs there and not at the end of a test body.
class CatalogJaNlLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LANG"}) {
            const char* v = std::getenv(name);
            // Copied into strings because a later `setenv` may invalidate the pointer from
            // `getenv`. The flag keeps an unset variable apart from an empty one, and the fallback
            // avoids building a string from null.
            saved.push_back({name, v != nullptr, v ? v : ""});
        }
        Log::resetForTests();
        Log::consoleLevel = -1;
    }
    void TearDown() override {
        // Later tests of this process expect an English catalog.
        Messages::setLocale("en_US");
        // Done after the locale switch, so the saved values stand whatever that call does to these
        // variables.
        for (const auto& s : saved) {
            if (s.set)
                ::setenv(s.name.c_str(), s.value.c_str(), 1);
            else
                ::unsetenv(s.name.c_str());
        }
        Log::resetForTests();
    }
    struct Saved {
        std::string name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved;
    Messages msgs;
};

TEST_F(CatalogJaNlLookupTest, FixedRowsAreLookedUpWordForWordInTheirLocale) {
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.code);
        // A missing locale counts as a failure and not as a skip, so the lookups can't go untested
        // unnoticed; `continue` still lets the other language run.
        if (!systemHasLocale(lang.locale)) {
            ADD_FAILURE() << "locale " << lang.locale << " is not installed (tools/setup.sh generates it)";
            continue;
        }
        Messages::setLocale(lang.locale);
        // An ASSERT, since with another locale active every row below would fail for the same
        // reason.
        ASSERT_EQ(msgs.getLocale(), lang.locale);
        for (const auto& row : lang.quoted()) {
            SCOPED_TRACE(row.key);
            const auto own = texts_of(lang.table(row.catalog));
            // The looked-up text alone doesn't tell which table it came from, so the key must also
            // stand in the language's own table. In a map the count is 0 or 1, so this tests
            // presence, not duplicates.
            EXPECT_EQ(own.count(row.key), 1u) << "not in the " << row.catalog << " catalog";
            EXPECT_EQ(msgs.getMessage(row.key), row.text);
        }
        // The loop does not clear the log between languages, so a message from the first one can
        // fail the second as well.
        EXPECT_EQ(Log::collected.str().find("unlocalized"), std::string::npos);
    }
}

}  // namespace
