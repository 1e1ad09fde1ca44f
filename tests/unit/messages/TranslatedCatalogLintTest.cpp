// Lints that every translated catalog passes against the English catalog: one table of languages,
// each checked for its keys, placeholders, markup, script strings, options, encoding, quoted rows,
// formatting and the layout of its command-line help.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/format.hpp>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/Log.h"
#include "messages/CatalogLint.h"
#include "messages/Messages.h"
#include "messages/QuotedRows.h"
#include "messages/TranslatedKeyLists.h"
#include "messages/TranslatedKeyLists_de_es_fr.h"
#include "messages/TranslatedKeyLists_short.h"

using catalog_lint::filled_by;

namespace {

using Fill = void (*)(catalog_t&);

// How a language lays out its command-line help. Indents count blanks at the start of a line.
struct HelpLayout {
    // Held as a string because the full-width colon of Japanese and Chinese takes three bytes in
    // UTF-8. The first line of the examples texts has to end with it too, unless examples_colon is
    // set.
    std::string colon;                     // ends every heading of the full option help
    // A paragraph starts right after the heading and after each blank line; its first line must
    // begin with "--" at one of these indents.
    std::set<int> option_line_indents;     // first line of a paragraph of the full option help
    // These add to option_line_indents, which later lines of a paragraph may use as well: with {4}
    // there and {25, 27} here, a later line may stand at 4, 25 or 27.
    std::set<int> block_line_indents;      // every other non-empty line of those blocks
    // Lines at another indent are passed over as prose. With 0 the prose shares the margin, so the
    // first word decides whether a line is a command line.
    int command_indent;                    // command lines of the command list
    // Counts the name and the blanks after it together: with 10, "list" is followed by 6 blanks
    // and "list-all" by 2.
    int command_pad_to;                    // descriptions begin this many characters after the indent; 0: free
    // Both bounds are inclusive and are read only when command_pad_to is 0.
    int command_gap_min, command_gap_max;  // blanks between command name and description when free
    // Applies to the lines after the first; a line there may stand at one of these indents or at
    // example_command_indent.
    std::set<int> example_title_indents;   // lines of the examples texts that say what an example does
    // The number of command lines found at this indent must equal the number the English text has
    // at indent 4.
    int example_command_indent;            // command lines of the examples texts
    // A sample line is one whose first characters after the blanks are "--components".
    int components_indent;                 // the three sample lines of the components text
    // Counted from zero in bytes, so 25 means that 25 characters stand before the description. The
    // default lets the language rows that do not fix a column leave the value out.
    int description_column = 0;            // where a description beside an option begins; 0: free
};

// One row of the language table and the parameter of every test below. Rows are filled by
// position, so the order of the fields is part of the data: a new field belongs at the end with a
// default, as anywhere else it would shift the values of the rows behind it. The catalogs
// themselves are not held here, just the functions that fill them and pointers to the lists of
// expected keys.
struct Language {
    // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
    // underscores, and has to differ from row to row. It also tells a language from the others
    // when the catalog builds are compared.
    const char* code;
    // Needs its ".UTF-8" part: the test of other spellings cuts the name at the dot and expects
    // what is left to select English.
    const char* locale;  // the one environment locale name that selects the language
    // Reached through the member pointers in kKinds, so that the tests can loop over the three
    // catalogs instead of naming them.
    Fill general, web, errors;
    // Called once by the test of the quoted rows, which owns the returned vector.
    std::vector<QuotedRow> (*quoted)();
    // Read by the three tests of the command-line help and by no other.
    HelpLayout help;
    // Help texts whose examples name some options fewer times than the English text does.
    std::set<std::string> fewer_option_mentions;
    // The only characters beyond ASCII that the general catalog uses; empty when not restricted.
    std::string general_letters;
    // The keys the language sets in its general, web and error catalogs.
    const std::vector<std::string>* keys[3] = {&catalog_keys::kGeneral, &catalog_keys::kWeb, &catalog_keys::kErrors};
    // Every text keeps the blanks and line breaks at its ends as the English text has them.
    bool ends_as_english = false;
    // The program's name in the synopsis lines of the command help.
    const char* synopsis_name = "installer";
    // Confirmation texts that the language writes on one line where the English text breaks it.
    std::set<std::string> one_line_confirmations = {};
    // Texts that name another option in place of one that the English text names: key, English option, option.
    std::map<std::string, std::pair<std::string, std::string>> renamed_options = {};
    // Option help blocks whose heading follows a line holding a single blank.
    std::set<std::string> blank_line_before_heading = {};
    // How the first line of the examples texts ends, when not as the headings of the option help.
    const char* examples_colon = nullptr;
    // When set, every listed key holds a text of its own except these, whose text is the English one.
    bool translates_every_key = false;
    // Takes effect only together with translates_every_key. A key listed here must then equal the
    // English text, so translating it later means taking it off this list.
    std::set<std::string> same_as_english = {};
    // When set, the texts that the program joins to others begin and end as the English ones do,
    // except these.
    bool checks_join_edges = false;
    // Read only when checks_join_edges is set; the keys listed are skipped altogether, at both
    // ends.
    std::set<std::string> other_join_edges = {};
    // Option help blocks laid out without the English columns: only their leading blank, their end and the
    // options they name are checked.
    std::set<std::string> free_layout_blocks = {};
    // Help texts that end with another number of line breaks than the English layout has.
    std::map<std::string, int> final_line_breaks = {};
    // Web texts whose line-break tags stand at other places and in another number than in English.
    std::set<std::string> own_line_break_tags = {};
    // The only punctuation from the general, CJK and full-width blocks that the catalogs use; empty when
    // not restricted.
    std::string wide_marks = "";
    // Web texts whose script placeholders stand in another order than in English.
    std::set<std::string> reordered_template_fields = {};
    // Whether every text begins and ends with the blanks and line breaks of its English text and has as many
    // line breaks, apart from the keys of the two sets below.
    bool english_line_layout = false;
    // Frees a text from the comparison of its ends alone; its line breaks are still counted unless
    // the key is in own_line_count too.
    std::set<std::string> own_edges = {};
    // Frees a text from the count of its line breaks alone. A key whose ends differ in the number
    // of line breaks usually needs both sets, since a break at an end is also part of the count.
    std::set<std::string> own_line_count = {};
};

// The order general, web, errors matches Kind::index. Taking the addresses of the lists does not
// depend on the lists being filled yet, so it does not matter which source file is initialized
// first.
const std::vector<std::string>* const kShortKeys[3] = {&catalog_keys::kGeneralShort, &catalog_keys::kWebShort,
                                                       &catalog_keys::kErrorsShort};

// Texts whose ends or number of line breaks are the language's own (the joins and pages they stand in allow it).
const std::set<std::string> kRuOwnEdges = {"releases_upgrade_request2", "need_also_remove_message", "mu_executing",
                                           "usage_install"};
// Keys that stand here but not in kRuOwnEdges still have the blanks and breaks at their ends
// compared, for instance usage_console. The other way round, releases_upgrade_request2 has ends of
// its own in Russian but must keep the English number of line breaks.
const std::set<std::string> kRuOwnLineCount = {"need_also_remove_message",
                                               "components_allready_installed",
                                               "err_apt_reference",
                                               "err_dep_from_pkg_unresolved",
                                               "err_pkg_downgrade",
                                               "hostname_check_failed",
                                               "install_again",
                                               "major_updates_skipped",
                                               "mirroring_mode_is_deprecated",
                                               "releases_no_avail",
                                               "system_native_pkg_managers_disabled",
                                               "usage_automation",
                                               "usage_console",
                                               "usage_feedback",
                                               "usage_list",
                                               "usage_no_warn",
                                               "usage_obsolete",
                                               "usage_remove",
                                               "usage_selectors",
                                               "usage_web",
                                               "err_downgrade",
                                               "err_ssl_strong_recomended",
                                               "usage_install"};
// Shared by zh_CN and zh_TW, so adding a key relaxes the check for both. kLanguages copies this
// set while it is being initialized; the set has to stay above the table, because objects of one
// source file are initialized in the order of their definitions.
const std::set<std::string> kZhOwnEdges = {"components_deny_implicit_remove",
                                           "components_install_also",
                                           "components_remove_also",
                                           "components_unmark_also",
                                           "components_page_hdr1",
                                           "download_total_progress",
                                           "download_retry_progress",
                                           "mu_total_progress",
                                           "err_chk_md5",
                                           "err_read_prodsinfo",
                                           "err_get_free_space",
                                           "install_install_package",
                                           "install_remove",
                                           "read_dir_pkglist",
                                           "releases_upgrade_request1",
                                           "releases_upgrade_request2",
                                           "settings_page_cfg",
                                           "source_product_source",
                                           "source_target_dir",
                                           "web_local_path",
                                           "web_mirror_url",
                                           "web_selfupgrade_autorefresh1",
                                           "err_cmd_upgrade_no_smth",
                                           "err_opt_selector_ambigous",
                                           "err_opt_selector_multiple_prod_ids",
                                           "err_opt_selector_multiple_rel_ids",
                                           "err_opt_selector_multiple_versions",
                                           "err_opt_selector_no_match",
                                           "err_opt_selector_rel_id_and_version",
                                           "err_rc_param",
                                           "err_self_upgrade_failed",
                                           "err_stopped_by_user",
                                           "need_also_message",
                                           "diskspace_page_required_in_dirs",
                                           "kernel_in_install_list",
                                           "err_unkn_arg",
                                           "need_also_remove_message",
                                           "examine_skip_yesno",
                                           "options_page_body5",
                                           "packages_page_body_install",
                                           "packages_page_body_remove",
                                           "packages_page_body_upgrade",
                                           "hello_page_body",
                                           "usage_product",
                                           "usage_cmd_add_remove_tail",
                                           "usage_header",
                                           "usage_logging"};
// Serves zh_CN directly and is the base of the zh_TW set below, so a key added here is let through
// in both languages. The first keys are also in kZhOwnEdges: their differing line breaks may stand
// at the ends.
const std::set<std::string> kZhCnOwnLineCount = {"releases_upgrade_request2",
                                                 "diskspace_page_required_in_dirs",
                                                 "kernel_in_install_list",
                                                 "err_unkn_arg",
                                                 "need_also_remove_message",
                                                 "examine_skip_yesno",
                                                 "options_page_body5",
                                                 "packages_page_body_install",
                                                 "packages_page_body_remove",
                                                 "packages_page_body_upgrade",
                                                 "hello_page_body",
                                                 "usage_product",
                                                 "usage_cmd_add_remove_tail",
                                                 "usage_header",
                                                 "usage_logging",
                                                 "error_supp_maybe",
                                                 "hello_page_hdr",
                                                 "question_show_settings",
                                                 "system_native_pkg_managers_disabled",
                                                 "warn_apt_cdrom_in_source",
                                                 "web_products_allready_installed",
                                                 "err_bool_val",
                                                 "err_build_notfound",
                                                 "err_mirror_order",
                                                 "err_rel_nocurrent",
                                                 "err_src_priority",
                                                 "err_unable_to_satisfy_version",
                                                 "hostname_check_failed",
                                                 "mirroring_mode_is_deprecated",
                                                 "err_cmd_override",
                                                 "err_downgrade",
                                                 "err_rc_eqsign",
                                                 "err_ssl_strong_recomended",
                                                 "settings_page_body",
                                                 "usage_end",
                                                 "usage_automation",
                                                 "usage_console",
                                                 "usage_download",
                                                 "usage_feedback",
                                                 "usage_help",
                                                 "usage_install",
                                                 "usage_list",
                                                 "usage_no_warn",
                                                 "usage_obsolete",
                                                 "usage_override",
                                                 "usage_proxy",
                                                 "usage_remove",
                                                 "usage_upgrade",
                                                 "usage_web"};
// Runs once during static initialization and reads kZhCnOwnLineCount, so it has to stay below that
// set and above kLanguages.
const std::set<std::string> kZhTwOwnLineCount = [] {
    // A copy, so the additional key does not reach the zh_CN set.
    auto keys = kZhCnOwnLineCount;
    keys.insert("err_no_command");
    return keys;
}();

// Each row runs through every test below, so adding a language means adding a row. Values go by
// position and a row may stop early: it, ja and nl end after general_letters and so get the full
// key lists and none of the later exceptions. The inner braces follow HelpLayout; for nl "3, 0, 1,
// 5, {1, 3}, 3, 1" means commands at indent 3, no fixed padding, 1 to 5 blanks before the
// description, example titles at 1 or 3, example commands at 3 and component samples at 1.
const Language kLanguages[] = {
    {"it",
     "it_IT.UTF-8",
     fill_catalog_it_general,
     fill_catalog_it_web,
     fill_catalog_it_errors,
     quoted_rows_it,
     {":", {1, 4}, {0, 1, 4, 25, 26, 27}, 3, 0, 1, 1, {1}, 3, 3},
     {},
     "èàùòéÈ"},
    {"ja",
     "ja_JP.UTF-8",
     fill_catalog_ja_general,
     fill_catalog_ja_web,
     fill_catalog_ja_errors,
     quoted_rows_ja,
     {"：", {4}, {1, 4, 24, 25, 27}, 4, 10, 0, 0, {2}, 4, 2},
     {},
     ""},
    {"nl",
     "nl_NL.UTF-8",
     fill_catalog_nl_general,
     fill_catalog_nl_web,
     fill_catalog_nl_errors,
     quoted_rows_nl,
     {":", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 16, 17, 18, 19, 25, 33}, 3, 0, 1, 5, {1, 3}, 3, 1},
     {"usage_install", "usage_remove", "usage_upgrade"},
     ""},
    // German, Spanish and French keep the English help's columns and set every key of the English catalogs.
    {"de",
     "de_DE.UTF-8",
     fill_catalog_de_general,
     fill_catalog_de_web,
     fill_catalog_de_errors,
     quoted_rows_de,
     {":", {4}, {25, 27}, 4, 10, 0, 0, {2}, 4, 2, 25},
     {},
     "äöüÄÖÜß",
     {&catalog_keys::kGeneralDeEsFr, &catalog_keys::kWebDeEsFr, &catalog_keys::kErrorsDeEsFr},
     true},
    {"es",
     "es_ES.UTF-8",
     fill_catalog_es_general,
     fill_catalog_es_web,
     fill_catalog_es_errors,
     quoted_rows_es,
     {":", {4}, {25, 27}, 4, 10, 0, 0, {2}, 4, 2, 25},
     {},
     "áéíóúüñÁÉÍÓÚÑ¿¡",
     {&catalog_keys::kGeneralDeEsFr, &catalog_keys::kWebDeEsFr, &catalog_keys::kErrorsDeEsFr},
     true},
    {"fr",
     "fr_FR.UTF-8",
     fill_catalog_fr_general,
     fill_catalog_fr_web,
     fill_catalog_fr_errors,
     quoted_rows_fr,
     {":", {4}, {25, 27}, 4, 10, 0, 0, {2}, 4, 2, 25},
     {},
     "àâçéèêëîïôùûüÿœÀÂÇÉÈÊÎÔÙÛŒ",
     {&catalog_keys::kGeneralDeEsFr, &catalog_keys::kWebDeEsFr, &catalog_keys::kErrorsDeEsFr},
     true},
    {"pl",
     "pl_PL.UTF-8",
     fill_catalog_pl_general,
     fill_catalog_pl_web,
     fill_catalog_pl_errors,
     quoted_rows_pl,
     {":", {4}, {5, 27}, 4, 0, 2, 2, {2}, 4, 2},
     {},
     "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ",
     {&catalog_keys::kGeneralShort, &catalog_keys::kWebShort, &catalog_keys::kErrorsShort},
     false,
     "instalator",
     {"web_install_cancel_confirm", "web_iup_cancel_confirm"},
     {},
     {},
     nullptr,
     true,
     {"diskspace_page_dir_required", "web_copyright", "web_selfupgrade_autorefresh3", "web_warn_server_end"},
     true},
    {"pt_BR",
     "pt_BR.UTF-8",
     fill_catalog_pt_BR_general,
     fill_catalog_pt_BR_web,
     fill_catalog_pt_BR_errors,
     quoted_rows_pt_BR,
     {":", {0}, {0}, 0, 0, 1, 1, {0}, 0, 0},
     {},
     "áàâãçéêíóõúÉÚü",
     {&catalog_keys::kGeneralShort, &catalog_keys::kWebShort, &catalog_keys::kErrorsShort},
     false,
     "instalador",
     {},
     {},
     {"usage_console"},
     nullptr,
     true,
     {"diskspace_page_dir_required", "web_back", "web_copyright", "web_selfupgrade_autorefresh2",
      "web_selfupgrade_autorefresh3", "web_warn_server_end"},
     true},
    {"ko",
     "ko_KR.UTF-8",
     fill_catalog_ko_general,
     fill_catalog_ko_web,
     fill_catalog_ko_errors,
     quoted_rows_ko,
     {":", {0, 4}, {1, 4, 25}, 0, 10, 0, 0, {0}, 0, 2},
     {},
     "",
     {&catalog_keys::kGeneralShort, &catalog_keys::kWebShort, &catalog_keys::kErrorsShort},
     false,
     "installer",
     {},
     {{"err_no_command", {"--help-options", "--help"}}},
     {},
     ": ",
     true,
     {"Setwright", "web_caption", "web_intro2", "web_copyright", "web_copyright_notice", "web_selfupgrade_autorefresh3",
      "web_warn_server_end"},
     true,
     // The particle of the upgrade question attaches to the version; the retry counter to the file
     // name; the self-upgrade sentence ends before the link.
     {"releases_upgrade_request2", "download_retry_progress", "web_selfupgrade_autorefresh1"}},
    {"ru",
     "ru_RU.UTF-8",
     fill_catalog_ru_general,
     fill_catalog_ru_web,
     fill_catalog_ru_errors,
     quoted_rows_ru,
     {":", {4}, {4, 25, 27}, 4, 10, 0, 0, {2}, 4, 2},
     {},
     "абвгдежзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
     {kShortKeys[0], kShortKeys[1], kShortKeys[2]},
     false,
     "installer",
     {},
     {},
     {},
     nullptr,
     false,
     {},
     false,
     {},
     {"usage_install"},
     {},
     {"web_releases_no_avail"},
     "",
     {},
     true,
     kRuOwnEdges,
     kRuOwnLineCount},
    {"zh_CN",
     "zh_CN.UTF-8",
     fill_catalog_zh_CN_general,
     fill_catalog_zh_CN_web,
     fill_catalog_zh_CN_errors,
     quoted_rows_zh_CN,
     {"：", {4}, {25, 27}, 0, 0, 1, 1, {0}, 0, 0},
     {},
     "",
     {kShortKeys[0], kShortKeys[1], kShortKeys[2]},
     false,
     "installer",
     {},
     {},
     {},
     nullptr,
     false,
     {},
     false,
     {},
     {"usage_console", "usage_feedback", "usage_help", "usage_install", "usage_list", "usage_no_warn", "usage_obsolete",
      "usage_override", "usage_proxy", "usage_web"},
     {{"usage_header", 1}, {"usage_logging", 1}, {"usage_product", 0}, {"usage_cmd_add_remove_tail", 0}},
     {"web_releases_no_avail"},
     "。，、：？！（）“”",
     {"web_components_group_hint_selected"},
     true,
     kZhOwnEdges,
     kZhCnOwnLineCount},
    {"zh_TW",
     "zh_TW.UTF-8",
     fill_catalog_zh_TW_general,
     fill_catalog_zh_TW_web,
     fill_catalog_zh_TW_errors,
     quoted_rows_zh_TW,
     {"：", {4}, {25, 27}, 0, 0, 1, 1, {0}, 0, 0},
     {},
     "",
     {kShortKeys[0], kShortKeys[1], kShortKeys[2]},
     false,
     "installer",
     {},
     {},
     {},
     nullptr,
     false,
     {},
     false,
     {},
     {"usage_console", "usage_feedback", "usage_help", "usage_install", "usage_list", "usage_no_warn", "usage_obsolete",
      "usage_override", "usage_proxy", "usage_web"},
     {{"usage_header", 1}, {"usage_logging", 1}, {"usage_product", 0}, {"usage_cmd_add_remove_tail", 0}},
     {"web_releases_no_avail"},
     "。，、：？！（）“”",
     {"web_components_group_hint_selected"},
     true,
     kZhOwnEdges,
     kZhTwOwnLineCount},
};

// GoogleTest finds this by argument-dependent lookup when it prints a test parameter, so it has to
// stay in the namespace of Language. Without it a failure would show the raw bytes of the struct.
void PrintTo(const Language& language, std::ostream* os) { *os << language.code; }

// Ties together what belongs to one catalog: its name, the function that fills the English one,
// and the places in Language where the translated one and its key list are found.
struct Kind {
    // Used as the key of catalogs_ and of the English cache, and matched against the catalog
    // column of the quoted rows, so the three spellings have to agree.
    const char* name;
    Fill english;
    // A pointer to member: lang.*kind.translated gives the fill function of whichever language is
    // being tested.
    Fill Language::*translated;
    int index;  // of the language's key list
};

// Some tests pick an entry by number, kKinds[0] for general, kKinds[1] for web and kKinds[2] for
// errors, so the order must not change.
const Kind kKinds[] = {
    {"general", fill_catalog_en_general, &Language::general, 0},
    {"web", fill_catalog_en_web, &Language::web, 1},
    {"errors", fill_catalog_en_errors, &Language::errors, 2},
};

// Returns the list itself and not a copy; index has to be 0, 1 or 2, the size of Language::keys.
const std::vector<std::string>& keys_of(const Language& lang, const Kind& kind) { return *lang.keys[kind.index]; }

// Fills an English catalog at its first use and keeps it for the whole run, since every language
// is compared with the same texts. The returned reference stays valid when another kind is added
// later, because inserting into a std::map does not move its entries.
const catalog_t& english(const Kind& kind) {
    static std::map<std::string, catalog_t> cache;
    auto it = cache.find(kind.name);
    // The fill function runs only on a miss, so there is one fill per kind and not one per test.
    if (it == cache.end()) it = cache.emplace(kind.name, filled_by(kind.english)).first;
    return it->second;
}

// Texts that the web pages put inside single-quoted script strings.
const std::set<std::string> kScriptStringKeys = {
    "web_show_only_installed",
    "web_components_to_be_installed",
    "web_components_to_be_removed",
    "web_components_dropdown_to_install",
    "web_components_dropdown_delete",
    "web_components_dropdown_leave_installed",
    "web_components_dropdown_do_not_install",
    "web_components_uninstall_not_supported",
    "web_components_group_hint_selected",
    "web_ac_cancel_confirm",
    "web_uc_cancel_confirm",
    "web_iup_cancel_confirm",
    "web_install_cancel_confirm",
    "web_cancel_before_install_confirm",
};

// Each key is looked up with at(), so a language whose general catalog lacks one of them fails the
// option help test with an exception. The order decides just the order of the reports.
const std::vector<std::string> kOptionHelpBlocks = {
    "usage_install",  "usage_remove",   "usage_upgrade",  "usage_selectors", "usage_list",       "usage_feedback",
    "usage_download", "usage_proxy",    "usage_override", "usage_no_warn",   "usage_automation", "usage_web",
    "usage_console",  "usage_obsolete", "usage_logging",  "usage_help",
};

// The order matters: the command list of each language has to name exactly these commands in this
// sequence. The words also tell command lines from prose where both begin at the margin.
const std::vector<std::string> kCommands = {"list",   "list-all", "install", "update", "add",
                                            "remove", "upgrade",  "version", "help"};

// Maps an examples text to the command word its sample lines begin with, so that those lines can
// be counted in English and in the translation.
const std::map<std::string, std::string> kExamplesCommand = {
    {"usage_cmd_list_tail", "list"},
    {"usage_cmd_install_tail", "install"},
    {"usage_cmd_upgrade_tail", "upgrade"},
    {"usage_cmd_update_tail", "update"},
};

// The command help's pieces that stand on one line with no line break.
bool is_single_line_help_piece(const std::string& key) {
    // Static, so the set is built once although the function is called for every help key.
    static const std::set<std::string> descriptions = {
        "usage_cmd_list",   "usage_cmd_list_all", "usage_cmd_install", "usage_cmd_update", "usage_cmd_add",
        "usage_cmd_remove", "usage_cmd_upgrade",  "usage_cmd_version", "usage_cmd_help",   "usage_verbose"};
    // rfind with position 0 tests for a prefix without searching the rest of the key. New
    // usage_hdr_ and usage_opt_ keys are therefore covered with no change here.
    return descriptions.count(key) || key.rfind("usage_hdr_", 0) == 0 || key.rfind("usage_opt_", 0) == 0;
}

// Returns the whole matches from left to right, without overlaps, and an empty vector when there
// are none. Two texts can then be compared by content, order and number in a single EXPECT_EQ.
std::vector<std::string> all_matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.push_back(it->str());
    return found;
}

// The alternatives are tried in order: a numbered directive such as "%1%", then a printf directive
// such as "%s" or "%.2f", then the escape "%%". A blank counts as a flag, so a percent sign
// followed by a blank and one of the type letters is read as a directive too.
const std::regex kPlaceholder(R"(%(?:[1-9][0-9]*%|[-+ #0]*[0-9]*(?:\.[0-9]+)?[sdiuxXfeEgGc]|%))");
// Excluding both angle brackets between the ends keeps a match to a single tag: "<br>a<br>" gives
// two matches and not one long one.
const std::regex kTag("<[^<>]*>");
// Matches fields such as "#{selected}" and "#{total}", which are not printf directives and so
// escape kPlaceholder.
const std::regex kTemplateField(R"(#\{[a-z_]+\})");
// The first group takes the character before the dashes, since this regex grammar has no
// lookbehind; the name is in group 2. A letter after the dashes is required and no dash may stand
// before them, so a ruled line such as "-----" names no option.
const std::regex kOption("(^|[^-A-Za-z0-9_])(--[a-z][a-z0-9-]*)");
// An option line of the full help: the option with its argument, then what stands beside them.
const std::regex kOptionSpec(R"(( *--[a-z][a-z0-9-]*,?(?: <[^>]*>(?:=<[^>]*>)?)?)(.*))");

// Collects group 2 and not the whole match, which would carry the character before the option.
// Repeated names stay repeated, because the callers count them.
std::vector<std::string> options_in(const std::string& text) {
    std::vector<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), kOption), end; it != end; ++it) names.push_back((*it)[2]);
    return names;
}

// Splits at line breaks and keeps the empty lines in between, which the help tests need to find
// paragraphs. A closing line break adds no further line: "a\n\n" gives "a" and one empty line, and
// an empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may have no line break; start then moves past the end and the loop stops.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Meant for lines that hold something. On a blank line the search finds nothing and the result
// becomes -1, which is why callers test blank() first where blank lines are allowed.
int indent_of(const std::string& line) { return static_cast<int>(line.find_first_not_of(' ')); }

// True for an empty line as well. A tab does not count as a blank here.
bool blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// Makes the shared helper available under its short name in this namespace.
bool ends_with(const std::string& text, const std::string& suffix) { return catalog_lint::ends_with(text, suffix); }

// Valid UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(const std::string& text) {
    // Bytes are read as unsigned, because the comparisons with values from 0x80 upwards would fail
    // where char is signed.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p++;
        if (c < 0x80) continue;
        // Number of continuation bytes that have to follow the lead byte.
        int more;
        unsigned long code;
        // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII
        // characters. Two-byte sequences thus need no further range test below.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            // Reached for a continuation byte with no lead byte before it, for 0xC0 and 0xC1, and
            // for 0xF5 and above, which would lie beyond U+10FFFF.
            return false;
        }
        // Has to come before the loop: a text cut off inside a character would otherwise be read
        // past its end.
        if (end - p < more) return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. For "é", the bytes C3 A9, code starts as 3 and
            // becomes 3 * 64 + 0x29 = 0xE9.
            code = (code << 6) | (p[i] & 0x3F);
        }
        p += more;
        // These cases show only in the decoded value: E0 80 80 is an overlong form, ED A0 80 is
        // the surrogate U+D800, and F4 90 80 80 would be U+110000.
        if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) || (more == 3 && code < 0x10000) ||
            code > 0x10FFFF)
            return false;
    }
    return true;
}

// Fixture of all the lints. GoogleTest makes a new object for each test and language, so a test
// may touch catalogs_ without affecting another; the English side comes from the cache shared by
// all of them.
class TranslatedCatalog : public ::testing::TestWithParam<Language> {
protected:
    // Runs before each test body and fills the three catalogs of the current language, so the
    // helpers below can rely on them being there.
    void SetUp() override {
        const Language& lang = GetParam();
        for (const auto& kind : kKinds) catalogs_[kind.name] = filled_by(lang.*kind.translated);
    }

    // Every key of the kind's list with the English and the translated text.
    template <class Check>
    void forEachText(const Kind& kind, Check check) {
        // Walks the language's key list and not the catalog, so a key that is set without being
        // listed is not visited here; SetsExactlyTheKeysOfEachList catches that one. The check
        // receives the key, the English text and the translated text.
        const auto& en = english(kind);
        const auto& tr = catalogs_[kind.name];
        for (const auto& key : keys_of(GetParam(), kind)) {
            auto e = en.find(key);
            auto t = tr.find(key);
            if (e == en.end() || t == tr.end()) continue;  // reported by the key-set lint
            // Lives until the end of this round of the loop, so a failure inside the check is
            // reported with its language, catalog and key.
            SCOPED_TRACE(std::string(GetParam().code) + " " + kind.name + " " + key);
            // A return inside the check leaves just this one text; the loop goes on with the next
            // key.
            check(key, e->second, t->second);
        }
    }

    // Throws std::out_of_range for a missing key, which GoogleTest reports as a failure of the
    // running test. The reference points into catalogs_ and is good for the length of the test.
    const std::string& general(const std::string& key) { return catalogs_["general"].at(key); }
    // The line breaks a help text ends with: the English layout's number unless the language says otherwise.
    int final_breaks(const std::string& key, int english) {
        // The parameter english is the usual number of breaks and hides the function of that name.
        // For zh_CN "usage_product" has an entry of 0 and is expected to end without a break,
        // while a key with no entry keeps the number passed in.
        const auto& own = GetParam().final_line_breaks;
        auto it = own.find(key);
        return it == own.end() ? english : it->second;
    }
    // Counts line breaks at the very end and stops at the first other character, a blank included:
    // "a\n\n" gives 2, "a\n \n" gives 1.
    static int trailing_breaks(const std::string& text) {
        int n = 0;
        for (auto it = text.rbegin(); it != text.rend() && *it == '\n'; ++it) ++n;
        return n;
    }
    // The general catalog is kKinds[0]; a missing key throws here as well.
    const std::string& englishGeneral(const std::string& key) { return english(kKinds[0]).at(key); }

    // The translated catalogs of the current language by Kind::name.
    std::map<std::string, catalog_t> catalogs_;
};

// Compares in both directions: a listed key that is not set and a set key that is not listed both
// fail. forEachText passes over missing keys in silence, so the other lints depend on this one to
// report them.
TEST_P(TranslatedCatalog, SetsExactlyTheKeysOfEachList) {
    for (const auto& kind : kKinds) {
        const auto& keys = keys_of(GetParam(), kind);
        std::set<std::string> expected(keys.begin(), keys.end());
        std::set<std::string> actual;
        for (const auto& entry : catalogs_[kind.name]) actual.insert(entry.first);
        EXPECT_EQ(expected, actual) << GetParam().code << " " << kind.name;
    }
}

// The reasons why a setting's value is refused reach every user, in the wizard and on the settings
// page: each language has them all, so the lints above check each one against English.
TEST_P(TranslatedCatalog, HasEveryRefusalReasonOfTheSettings) {
    // Looks in the key list and not in the catalog. That the catalog then sets the key follows
    // from the test of the key sets.
    const Kind& errors = kKinds[2];
    const auto& keys = keys_of(GetParam(), errors);
    for (const auto& entry : english(errors)) {
        // The prefix alone decides, so a new English error key beginning with "param_" is demanded
        // of every language at once.
        if (entry.first.rfind("param_", 0) != 0) continue;
        EXPECT_NE(keys.end(), std::find(keys.begin(), keys.end(), entry.first))
            << GetParam().code << " " << entry.first;
    }
}

TEST_P(TranslatedCatalog, KeepsThePlaceholdersOfTheEnglishTextInOrder) {
    for (const auto& kind : kKinds) {
        forEachText(kind, [&](const std::string&, const std::string& en, const std::string& tr) {
            // Compares the sequences, so "%s: %.2f MB" may not become "%.2f MB: %s": arguments are
            // handed over by position, and a swapped pair would receive each other's values.
            // Numbered directives have to keep their order as well.
            EXPECT_EQ(all_matches(en, kPlaceholder), all_matches(tr, kPlaceholder));
            // With all directives taken out, a percent sign that remains belongs to none of them,
            // and boost::format would try to read it as the start of one.
            const std::string rest = std::regex_replace(tr, kPlaceholder, "");
            EXPECT_EQ(std::string::npos, rest.find('%')) << "stray '%' in: " << tr;
        });
    }
}

// Compares how often each option is named and not where, since the word order of a sentence may
// move an option.
TEST_P(TranslatedCatalog, KeepsTheOptionNamesOfTheEnglishText) {
    const auto& fewer = GetParam().fewer_option_mentions;
    for (const auto& kind : kKinds) {
        forEachText(kind, [&](const std::string& key, const std::string& en, const std::string& tr) {
            std::map<std::string, int> enCount, trCount;
            // Looked up once per text. In Korean "err_no_command" has the entry {"--help-options",
            // "--help"}, so an English --help-options is counted as --help before the comparison.
            const auto renamed = GetParam().renamed_options.find(key);
            // Takes each name as a copy, because it may be replaced before it is counted.
            for (auto name : options_in(en)) {
                if (renamed != GetParam().renamed_options.end() && name == renamed->second.first)
                    name = renamed->second.second;
                ++enCount[name];
            }
            for (const auto& name : options_in(tr)) ++trCount[name];
            // Texts outside the exception set must name each option exactly as often as English
            // does.
            if (!fewer.count(key)) {
                EXPECT_EQ(enCount, trCount);
                return;
            }
            // For the texts in the exception set the same options must still be named, each at
            // least once and at most as often as in English.
            std::set<std::string> enNames, trNames;
            for (const auto& [name, n] : enCount) enNames.insert(name);
            for (const auto& [name, n] : trCount) {
                trNames.insert(name);
                // For an option unknown to the English text, enCount[name] adds an entry of 0, so
                // the comparison fails. enNames was collected before this loop, so the added entry
                // does not slip into it and the comparison of the names fails too.
                EXPECT_LE(n, enCount[name]) << name;
            }
            EXPECT_EQ(enNames, trNames);
        });
    }
}

// Callers join a text to a value, a list or another text on the same line, so the blanks and line
// breaks at both ends are part of the layout.
TEST_P(TranslatedCatalog, KeepsTheBlanksAndLineBreaksAtTheEndsOfTheEnglishText) {
    // Set for German, Spanish and French, whose texts have to match the ends exactly, number of
    // blanks included.
    if (!GetParam().ends_as_english) return;
    // Gives the run of blanks and line breaks at the start and the one at the end: " (%s) " gives
    // a blank on each side, "%s:\n\n" gives nothing and two breaks.
    auto ends = [](const std::string& text) {
        const std::size_t first = text.find_first_not_of(" \n");
        // A text of nothing but blanks and breaks has no middle to divide at, so the whole of it
        // counts as the leading part; this also keeps npos out of the substr calls below.
        if (first == std::string::npos) return std::make_pair(text, std::string());
        return std::make_pair(text.substr(0, first), text.substr(text.find_last_not_of(" \n") + 1));
    };
    for (const auto& kind : kKinds) {
        forEachText(kind, [&](const std::string&, const std::string& en, const std::string& tr) {
            EXPECT_EQ(ends(en), ends(tr)) << tr;
        });
    }
}

// Finds texts that were copied from English and forgotten. It works in both directions: a listed
// key that has since been translated fails as well, which keeps same_as_english up to date.
TEST_P(TranslatedCatalog, LeavesNoTextInEnglishButTheOnesItKeeps) {
    const Language& lang = GetParam();
    if (!lang.translates_every_key) return;
    for (const auto& kind : kKinds) {
        forEachText(kind, [&](const std::string& key, const std::string& en, const std::string& tr) {
            if (lang.same_as_english.count(key))
                EXPECT_EQ(en, tr);
            else
                EXPECT_NE(en, tr) << "left in English";
        });
    }
}

// Texts that the program puts directly before or after a value or another text.
const std::set<std::string> kJoinedKeys = {
    "check_system_packages",
    "components_deny_implicit_remove",
    "components_install_also",
    "components_page_hdr1",
    "components_remove_also",
    "components_unmark_also",
    "diskspace_page_dir_required",
    "diskspace_page_need_free",
    "diskspace_page_required_in_dirs",
    "diskspace_page_total_required",
    "download_file",
    "download_retry_progress",
    "download_total_progress",
    "err_chk_md5",
    "err_get_free_space",
    "goto_webinterface_url",
    "install_install_package",
    "install_remove",
    "mu_executing",
    "mu_patching_file",
    "mu_total_progress",
    "options_page_body1",
    "proxy_auth",
    "proxy_no_auth",
    "proxy_no_proxy",
    "proxy_proxy_host",
    "read_dir_pkglist",
    "read_system_packages",
    "releases_upgrade_request1",
    "releases_upgrade_request2",
    "retype_password",
    "settings_download_retries",
    "settings_page_cfg",
    "source_product_source",
    "source_target_dir",
    "usage_cmd_prefix",
    "webinterface_exit_by_timeout",
    "web_install_product_legend1",
    "web_instead_of",
    "web_local_path",
    "web_mirror_url",
    "web_required_preferences",
    "web_selfupgrade_autorefresh1",
    "web_works_better",
    "err_cmd_upgrade_no_smth",
    "err_opt_selector_ambigous",
    "err_opt_selector_multiple_prod_ids",
    "err_opt_selector_multiple_rel_ids",
    "err_opt_selector_multiple_versions",
    "err_opt_selector_no_match",
    "err_opt_selector_rel_id_and_version",
    "err_rc_param",
    "err_self_upgrade_failed",
    "err_stopped_by_user",
};

// Milder than the comparison of whole ends: it asks just whether a blank or break is there, and
// for the joined keys alone. Two blanks in place of one pass here.
TEST_P(TranslatedCatalog, JoinedTextsBeginAndEndAsTheEnglishOnes) {
    const Language& lang = GetParam();
    if (!lang.checks_join_edges) return;
    // Yields five flags: begins with a blank, begins with a break, ends with a blank, ends with a
    // break, and has a break just before the last character. "x: " gives 0 0 1 0 0 and "x\n\n"
    // gives 0 0 0 1 1, so one closing break is told from two.
    auto edges = [](const std::string& text) {
        // Answers '\0' beyond the end, so an empty text gives five zeros without reading outside
        // it.
        auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
        // For an empty text size() - 1 would wrap round to the largest number.
        const std::size_t last = text.empty() ? 0 : text.size() - 1;
        return std::vector<char>{at(0) == ' ', at(0) == '\n', at(last) == ' ', at(last) == '\n',
                                 last > 0 && at(last - 1) == '\n'};
    };
    for (const auto& kind : kKinds) {
        forEachText(kind, [&](const std::string& key, const std::string& en, const std::string& tr) {
            // A key in other_join_edges is joined in a way of the language's own, so nothing about
            // its ends is compared.
            if (!kJoinedKeys.count(key) || lang.other_join_edges.count(key)) return;
            EXPECT_EQ(edges(en), edges(tr)) << "\"" << tr << "\"";
        });
    }
}

// The tests that step through a text character by character take its lead bytes at their word;
// this is the test that reports a text where they cannot be relied on.
TEST_P(TranslatedCatalog, IsValidUtf8WithoutNulOrCarriageReturn) {
    for (const auto& kind : kKinds) {
        forEachText(kind, [&](const std::string&, const std::string&, const std::string& tr) {
            EXPECT_TRUE(valid_utf8(tr)) << tr;
            // std::string may hold a NUL in its middle, and code that takes the text as a C string
            // would stop there.
            EXPECT_EQ(std::string::npos, tr.find('\0'));
            EXPECT_EQ(std::string::npos, tr.find('\r')) << tr;
        });
    }
}

// Catches characters slipped in from another language or typographic signs such as a long dash.
// The web and error catalogs are not looked at, just kKinds[0].
TEST_P(TranslatedCatalog, GeneralTextsUseOnlyTheLanguagesLettersBeyondAscii) {
    const std::string& letters = GetParam().general_letters;
    // Japanese, Dutch, Korean and both Chinese rows leave the set empty and so skip the check.
    if (letters.empty()) return;
    forEachText(kKinds[0], [&](const std::string&, const std::string&, const std::string& tr) {
        for (std::size_t i = 0; i < tr.size();) {
            const auto lead = static_cast<unsigned char>(tr[i]);
            // The lead byte gives the length of the character in bytes: "é" begins with C3 and
            // takes 2. The length is at least 1, so the loop moves on whatever the bytes are.
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            if (length > 1) {
                const std::string letter = tr.substr(i, length);
                // Searches for the whole byte sequence and not single bytes; half of one letter
                // joined to half of the next cannot pass as a match in valid UTF-8.
                EXPECT_NE(std::string::npos, letters.find(letter)) << "'" << letter << "' in: " << tr;
            }
            i += length;
        }
    });
}

// Limits the signs and not the letters: a character outside the three blocks, such as a Chinese
// ideograph, passes unseen.
TEST_P(TranslatedCatalog, UsesOnlyTheLanguagesWidePunctuation) {
    const std::string& marks = GetParam().wide_marks;
    // Just the two Chinese rows name their marks.
    if (marks.empty()) return;
    for (const auto& kind : kKinds) {
        forEachText(kind, [&](const std::string&, const std::string&, const std::string& tr) {
            for (std::size_t i = 0; i < tr.size();) {
                const auto lead = static_cast<unsigned char>(tr[i]);
                const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                // All three blocks lie between U+0800 and U+FFFF, where UTF-8 takes three bytes,
                // so shorter and longer characters need no decoding.
                if (length == 3) {
                    const auto* p = reinterpret_cast<const unsigned char*>(tr.data() + i);
                    // Joins 4, 6 and 6 bits. The full-width comma EF BC 8C gives 0xF000 | 0xF00 |
                    // 0x0C = 0xFF0C, which lies in the full-width block.
                    const unsigned code = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
                    // The blocks in order: general punctuation, CJK symbols and punctuation,
                    // half-width and full-width forms. The ellipsis U+2026 falls into the first
                    // and is refused for Chinese, as its marks do not list it.
                    const bool wide = (code >= 0x2000 && code <= 0x206F) || (code >= 0x3000 && code <= 0x303F) ||
                                      (code >= 0xFF00 && code <= 0xFFEF);
                    const std::string mark = tr.substr(i, length);
                    if (wide) {
                        EXPECT_NE(std::string::npos, marks.find(mark)) << "'" << mark << "' in: " << tr;
                    }
                }
                i += length;
            }
        });
    }
}

// Joins depend on the blanks and line breaks at a text's ends; pages and lines on its line breaks.
TEST_P(TranslatedCatalog, KeepsTheLineLayoutOfTheEnglishTextUnlessItsOwnIsAllowed) {
    const Language& lang = GetParam();
    // Set for Russian and both Chinese rows. German, Spanish and French have their ends compared
    // through ends_as_english, which knows no exceptions by key.
    if (!lang.english_line_layout) return;
    // For a text of nothing but blanks and breaks find_first_not_of gives npos, and substr then
    // returns the whole text.
    auto leading = [](const std::string& t) { return t.substr(0, t.find_first_not_of(" \n")); };
    // Treats an all-blank text as leading does, so such a text is compared whole at both ends.
    auto trailing = [](const std::string& t) {
        const auto last = t.find_last_not_of(" \n");
        return last == std::string::npos ? t : t.substr(last + 1);
    };
    // Counts the breaks of the whole text, those at its ends included.
    auto breaks = [](const std::string& t) { return std::count(t.begin(), t.end(), '\n'); };
    for (const auto& kind : kKinds) {
        forEachText(kind, [&](const std::string& key, const std::string& en, const std::string& tr) {
            // The two exceptions are asked for separately: usage_console in Russian may break its
            // lines elsewhere but still has to begin and end as in English.
            if (!lang.own_edges.count(key)) {
                EXPECT_EQ(leading(en), leading(tr)) << tr;
                EXPECT_EQ(trailing(en), trailing(tr)) << tr;
            }
            if (!lang.own_line_count.count(key)) {
                EXPECT_EQ(breaks(en), breaks(tr)) << tr;
            }
        });
    }
}

// Compares the tags as whole strings, attributes included, so a link has to keep its target and
// its place in the order of the tags. The error catalog is not looked at, so its "&lt;" entities
// are no concern here.
TEST_P(TranslatedCatalog, WebTextsKeepTheirMarkupAndNothingElseReadsAsMarkup) {
    const auto& ownBreaks = GetParam().own_line_break_tags;
    forEachText(kKinds[1], [&](const std::string& key, const std::string& en, const std::string& tr) {
        // Takes the break tags out of both texts before comparing, because their number and places
        // are the language's own choice; the remaining tags must still agree in content and order.
        if (ownBreaks.count(key)) {
            // The text breaks its lines at its own places: its other tags are still those of English.
            static const std::regex breakTag("<br ?/?>");
            EXPECT_EQ(all_matches(std::regex_replace(en, breakTag, ""), kTag),
                      all_matches(std::regex_replace(tr, breakTag, ""), kTag));
            // The exemption is for other places and numbers of breaks, not for having none at all.
            EXPECT_FALSE(all_matches(tr, breakTag).empty()) << tr;
        } else {
            EXPECT_EQ(all_matches(en, kTag), all_matches(tr, kTag));
        }
        auto enFields = all_matches(en, kTemplateField), trFields = all_matches(tr, kTemplateField);
        // Once both lists are sorted, the comparison below still finds a missing, added or doubled
        // field and ignores the order alone.
        if (GetParam().reordered_template_fields.count(key)) {
            // The page script fills these fields by name, so their order may follow the language.
            std::sort(enFields.begin(), enFields.end());
            std::sort(trFields.begin(), trFields.end());
        }
        EXPECT_EQ(enFields, trFields);
        // After the tags are gone, a bracket left over would open or close markup by accident. The
        // ampersand is refused too, so a web text cannot use an entity and has to hold the
        // character itself.
        const std::string outside = std::regex_replace(tr, kTag, "");
        EXPECT_EQ(std::string::npos, outside.find_first_of("<>&")) << tr;
    });
}

// These texts are put between single quotes in page scripts, so what matters is how they read
// there as source code and not how they look on the page.
TEST_P(TranslatedCatalog, ScriptStringTextsStayWholeInsideSingleQuotes) {
    forEachText(kKinds[1], [&](const std::string& key, const std::string& en, const std::string& tr) {
        if (!kScriptStringKeys.count(key)) return;
        // A real line break would end the script's string in the middle. The texts use a backslash
        // followed by an n for that, which is counted further down.
        EXPECT_EQ(std::string::npos, tr.find('\n')) << tr;
        EXPECT_EQ(std::string::npos, tr.find('"')) << tr;
        // Each apostrophe needs a backslash directly before it; one at position 0 fails because
        // nothing can stand before it.
        for (std::size_t at = tr.find('\''); at != std::string::npos; at = tr.find('\'', at + 1))
            EXPECT_TRUE(at > 0 && tr[at - 1] == '\\') << "unescaped apostrophe at " << at << " in: " << tr;
        // The script's own line breaks stand where the English text has them.
        auto count = [](const std::string& s) {
            // Counts the two characters backslash and n; stepping on by 2 passes over the pair
            // just found.
            int n = 0;
            for (std::size_t at = s.find("\\n"); at != std::string::npos; at = s.find("\\n", at + 2)) ++n;
            return n;
        };
        // Polish lists two confirmations here. They must hold no script line break at all, so a
        // listed text that gains one fails.
        if (GetParam().one_line_confirmations.count(key))
            EXPECT_EQ(0, count(tr)) << tr;
        else
            EXPECT_EQ(count(en), count(tr));
    });
}

// The quoted rows are a second copy of the fixed wordings, apart from the catalogs, so an
// accidental edit in a catalog shows up as a difference.
TEST_P(TranslatedCatalog, HoldsEveryQuotedRowByteForByte) {
    // Kept in a local, as the function returns a new vector and the loop holds references into it.
    const auto rows = GetParam().quoted();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.catalog) + " " + row.key);
        // Must come before the catalogs_[...] below, which would add an empty catalog for an
        // unknown name and turn the error into a missing key.
        ASSERT_TRUE(catalogs_.count(row.catalog)) << "unknown catalog";
        const auto& catalog = catalogs_[row.catalog];
        auto it = catalog.find(row.key);
        // Ends the test here, since the next line reads through the iterator.
        ASSERT_NE(it, catalog.end()) << "key missing";
        // A differing text does not end the test, so one run lists all the rows that differ up to
        // a missing key.
        EXPECT_EQ(std::string(row.text), it->second);
    }
}

// Fills each text the way its callers do: the English directives tell the kind of each argument;
// positional texts (the command help, the required setting) get four example values and may use
// fewer of them.
TEST_P(TranslatedCatalog, EveryTextFormatsWithTheArgumentsItsCallersPass) {
    // Long enough for directives up to "%4%". None of the values contains a percent sign, which
    // the check of the result relies on.
    const std::vector<std::string> helpValues = {"velmo", "12.5.30", "VELMO_12_5_30", "--options"};
    for (const auto& kind : kKinds) {
        forEachText(kind, [&](const std::string&, const std::string& en, const std::string& tr) {
            // Taken from the English text, because the callers pass their arguments to suit that
            // one; the translation has to cope with the same values.
            const auto directives = all_matches(en, kPlaceholder);
            // The first directive decides for the whole text: "%1%" ends with a percent sign and
            // has three characters, "%s" ends otherwise, and "%%" is too short.
            const bool positional =
                !directives.empty() && ends_with(directives.front(), "%") && directives.front().size() > 2;
            std::string shown;
            try {
                // Parsing happens here, so a malformed directive already throws at this point and
                // lands in the handler below.
                boost::format f(tr);
                if (positional) {
                    // Without this change of the mask, a text using "%1%" alone would throw when
                    // the second value is fed in. The other errors still throw, as in the branch
                    // below.
                    f.exceptions(boost::io::all_error_bits & ~boost::io::too_many_args_bit);
                    for (const auto& value : helpValues) f % value;
                } else {
                    // Here the number of values has to fit exactly: one too many throws while it
                    // is fed in, one too few when str() is called.
                    for (std::size_t i = 0; i < directives.size(); ++i) {
                        // Floating-point directives get 1000.0, 1001.0 and so on, so each value
                        // can be told from the others in the result.
                        if (ends_with(directives[i], "f"))
                            f % (1000.0 + static_cast<double>(i));
                        else
                            f % catalog_lint::argument(static_cast<int>(i));
                    }
                }
                shown = f.str();
            } catch (const boost::io::format_error& e) {
                // Turns the exception into a failure of this one text, so the remaining texts are
                // still checked.
                ADD_FAILURE() << "does not format: " << e.what() << ": " << tr;
                return;
            }
            // A percent sign in the result points to a directive left unfilled; it also means that
            // a text cannot show a literal percent sign.
            EXPECT_EQ(std::string::npos, shown.find('%')) << shown;
            for (std::size_t i = 0; i < directives.size(); ++i) {
                std::string value;
                // For "%2%" the substring is "2%", of which stoul reads 2, so the value is
                // helpValues[1], "12.5.30". A number above 4 would make at() throw.
                if (positional)
                    value = helpValues.at(std::stoul(directives[i].substr(1)) - 1);
                else if (ends_with(directives[i], "f"))
                    value = (boost::format("%.2f") % (1000.0 + static_cast<double>(i))).str();
                else
                    value = catalog_lint::argument(static_cast<int>(i));
                // Formatting without an error does not prove that each value is shown, so every
                // one is searched for in the result. The second floating-point value, for example,
                // must appear as "1001.00".
                EXPECT_NE(std::string::npos, shown.find(value)) << "argument " << i + 1 << " not shown: " << shown;
            }
        });
    }
}

// Goes through each option block line by line with a small state, paragraphStart: the line after
// the heading or after a blank line has to be an option line, and the others just have to stand at
// an allowed indent.
TEST_P(TranslatedCatalog, FullOptionHelpKeepsItsBlocksAndColumns) {
    const HelpLayout& layout = GetParam().help;
    // The pieces of the help are printed one after another, so the breaks at the end of each make
    // the gap to the next: two for a header or block, one for the closing text.
    EXPECT_EQ(final_breaks("usage_header", 2), trailing_breaks(general("usage_header")));
    EXPECT_EQ(final_breaks("usage_end", 1), trailing_breaks(general("usage_end")));
    for (const auto& key : kOptionHelpBlocks) {
        SCOPED_TRACE(key);
        const std::string& text = general(key);
        ASSERT_EQ(final_breaks(key, 2), trailing_breaks(text)) << text;
        auto lines = lines_of(text);
        // In Portuguese the usage_console block begins with a line holding one blank. It is
        // checked and removed, so that the heading is lines[0] for every language.
        if (GetParam().blank_line_before_heading.count(key)) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(" ", lines[0]);
            lines.erase(lines.begin());
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(1, indent_of(lines[0])) << lines[0];
        // Blocks with a free layout skip the loop over the lines; the heading's indent, the
        // closing breaks and the named options are still checked.
        const bool columns = !GetParam().free_layout_blocks.count(key);
        if (columns) {
            EXPECT_TRUE(ends_with(lines[0], layout.colon)) << lines[0];
        }
        // True at the start, since the line after the heading begins a paragraph even when no
        // blank line stands between them.
        bool paragraphStart = true;
        for (std::size_t i = 1; columns && i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (blank(line)) {
                paragraphStart = true;
                continue;
            }
            // The line is known to hold something here, so the indent is not negative and can
            // serve as a position below.
            const int indent = indent_of(line);
            if (paragraphStart) {
                // Compares at the indent, so the option has to be the first thing on the line.
                EXPECT_TRUE(line.compare(indent, 2, "--") == 0) << "paragraph does not begin with an option: " << line;
                EXPECT_TRUE(layout.option_line_indents.count(indent))
                    << "option line indented by " << indent << ": " << line;
            } else {
                EXPECT_TRUE(layout.block_line_indents.count(indent) || layout.option_line_indents.count(indent))
                    << "line indented by " << indent << ": " << line;
            }
            std::smatch spec;
            // Looks just at lines that hold an option and a description together; an option whose
            // description begins on the next line leaves the second group blank and is passed
            // over.
            if (layout.description_column > 0 && layout.option_line_indents.count(indent) &&
                std::regex_match(line, spec, kOptionSpec) && !blank(spec[2])) {
                // The first non-blank after the option and its argument is where the description
                // begins. With column 25, "    --help" takes 10 characters and needs 15 blanks
                // after it.
                EXPECT_EQ(layout.description_column,
                          static_cast<int>(line.find_first_not_of(' ', static_cast<std::size_t>(spec.position(2)))))
                    << "description beside an option begins elsewhere: " << line;
            }
            paragraphStart = false;
        }
        // Every paragraph of the English block is there: the options that begin a paragraph in English
        // are all named in the translation.
        for (const auto& englishLine : lines_of(englishGeneral(key))) {
            // In English exactly four blanks and two dashes mark the first line of an option
            // paragraph.
            if (englishLine.rfind("    --", 0) != 0) continue;
            // Just the first option of the line is taken, the one that begins the paragraph;
            // front() relies on the line holding at least one option name.
            const auto option = options_in(englishLine).front();
            EXPECT_FALSE(options_in(text).empty());
            // Searches the whole translated block, so the paragraphs may come in another order.
            const auto names = options_in(text);
            EXPECT_NE(std::find(names.begin(), names.end(), option), names.end()) << option;
        }
    }
}

// First picks out the command lines, then compares them with kCommands one by one, so the count,
// the order and the column are all checked.
TEST_P(TranslatedCatalog, CommandListNamesEveryCommandInItsColumns) {
    const HelpLayout& layout = GetParam().help;
    const std::string& text = general("usage_commands");
    EXPECT_TRUE(ends_with(text, "\n"));
    std::vector<std::string> commandLines;
    for (const auto& line : lines_of(text)) {
        // At an indent above 0 the indent alone marks a command line, so a line of prose at the
        // same indent would be counted too and upset the number below.
        if (blank(line) || indent_of(line) != layout.command_indent) continue;
        // At the margin the prose stands beside the command lines; those begin with a command word.
        if (layout.command_indent == 0 &&
            std::find(kCommands.begin(), kCommands.end(), line.substr(0, line.find(' '))) == kCommands.end())
            continue;
        // With the indent cut off, the name stands at position 0 and the gap is measured the same
        // way for every language.
        commandLines.push_back(line.substr(layout.command_indent));
    }
    // Ends the test on a wrong number; the loop below indexes both lists together.
    ASSERT_EQ(kCommands.size(), commandLines.size()) << text;
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        const std::string& line = commandLines[i];
        const std::string& name = kCommands[i];
        // The blank after the name matters: "list-all" also begins with "list", but not with "list
        // ".
        ASSERT_EQ(0u, line.rfind(name + " ", 0)) << line;
        // Blanks between the name and its description: in "upgrade   Text" the description is at
        // 10 and the name has 7 characters, so the gap is 3, which meets a padding of 10.
        const int gap = static_cast<int>(line.find_first_not_of(' ', name.size()) - name.size());
        if (layout.command_pad_to > 0) {
            EXPECT_EQ(layout.command_pad_to, static_cast<int>(name.size()) + gap) << line;
        } else {
            EXPECT_GE(gap, layout.command_gap_min) << line;
            EXPECT_LE(gap, layout.command_gap_max) << line;
        }
    }
}

TEST_P(TranslatedCatalog, CommandHelpPiecesKeepTheirLinesAndIndents) {
    const HelpLayout& layout = GetParam().help;
    // The command name is printed straight after this text, so it has to end with exactly one
    // blank.
    const std::string& prefix = general("usage_cmd_prefix");
    EXPECT_TRUE(ends_with(prefix, " ") && !ends_with(prefix, "  ")) << prefix;
    // The blank after the name keeps a longer word that merely begins the same way from passing.
    EXPECT_NE(std::string::npos, prefix.find(std::string(GetParam().synopsis_name) + " ")) << prefix;
    for (const auto& key : keys_of(GetParam(), kKinds[0])) {
        if (key.rfind("usage_", 0) != 0) continue;
        SCOPED_TRACE(key);
        const std::string& text = general(key);
        // These pieces stand beside or between others on one line, where a line break would tear
        // the line apart and an empty text would leave a gap.
        if (is_single_line_help_piece(key)) {
            EXPECT_EQ(std::string::npos, text.find('\n')) << text;
            EXPECT_FALSE(text.empty());
        }
        // All indents and columns are counted in blanks, which a tab would falsify.
        EXPECT_EQ(std::string::npos, text.find('\t'));
    }
    for (const auto& key :
         {"usage_cmd_add_remove_tail", "usage_selector", "usage_components", "usage_product", "usage_cmd_list_tail",
          "usage_cmd_install_tail", "usage_cmd_upgrade_tail", "usage_cmd_update_tail"}) {
        // One closing break is the usual number here; both Chinese rows set 0 for usage_product
        // and usage_cmd_add_remove_tail.
        EXPECT_EQ(final_breaks(key, 1), trailing_breaks(general(key))) << key;
    }
    for (const auto& [key, commandName] : kExamplesCommand) {
        SCOPED_TRACE(key);
        const auto& command = commandName;  // clang 14 cannot capture a structured binding
        // Counts the lines at the given indent that consist of the command word or begin with it
        // and a blank. For "list" a line beginning with "list-all" is therefore not counted.
        auto commandLinesOf = [&](const std::string& text, int indent) {
            int n = 0;
            for (const auto& line : lines_of(text))
                if (!blank(line) && indent_of(line) == indent &&
                    (line.substr(indent) == command || line.compare(indent, command.size() + 1, command + " ") == 0))
                    ++n;
            return n;
        };
        const auto lines = lines_of(general(key));
        ASSERT_FALSE(lines.empty());
        // Korean ends these headings with a colon and a blank, unlike the headings of its option
        // help; the other rows leave the pointer null and use the same colon for both.
        const char* colon = GetParam().examples_colon ? GetParam().examples_colon : layout.colon.c_str();
        EXPECT_TRUE(ends_with(lines[0], colon)) << lines[0];
        // English has its example commands at indent 4. Comparing the numbers finds an example
        // that was dropped or moved to another indent.
        EXPECT_EQ(commandLinesOf(englishGeneral(key), 4), commandLinesOf(general(key), layout.example_command_indent));
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // A blank line has the indent -1, which no language allows, so these texts may hold no
            // blank line after the heading.
            const int indent = indent_of(lines[i]);
            EXPECT_TRUE(indent == layout.example_command_indent || layout.example_title_indents.count(indent))
                << lines[i];
        }
    }
    // Counted apart from the indent check, so that a sample line which is missing altogether is
    // noticed too.
    int samples = 0;
    for (const auto& line : lines_of(general("usage_components")))
        if (!blank(line) && line.find("--components") == static_cast<std::size_t>(indent_of(line))) {
            EXPECT_EQ(layout.components_indent, indent_of(line)) << line;
            ++samples;
        }
    EXPECT_EQ(3, samples);
}

// The catalog build for the locale name yields this language's text for every key, whatever the
// English catalogs set before (the English general catalog also sets an error key), and a build for
// another language in between leaves nothing behind.
TEST_P(TranslatedCatalog, TheBuildForItsLocaleNameYieldsItsTexts) {
    // The other tests call the fill functions directly; this one goes through
    // Messages::messages_rep and so covers the choice of the language by its locale name as well.
    const Language& lang = GetParam();
    Messages::messages_rep built(lang.locale);
    EXPECT_EQ(lang.locale, built.locale);
    for (const auto& kind : kKinds) {
        for (const auto& key : keys_of(lang, kind)) {
            // The built texts are one map for all three catalogs, looked up by key alone, so a
            // text that another catalog put in place of the expected one shows up here.
            auto it = built.texts.find(key);
            ASSERT_NE(it, built.texts.end()) << key;
            EXPECT_EQ(catalogs_[kind.name].at(key), it->second) << kind.name << " " << key;
        }
    }
    // For each other language two builds are made: that language and then this one again.
    // Leftovers in shared state would make the second differ from the first.
    for (const auto& other : kLanguages) {
        if (std::string(other.code) == lang.code) continue;
        Messages::messages_rep between(other.locale);
        Messages::messages_rep again(lang.locale);
        // Compares the whole maps, so a key that was added counts as a difference as well as a
        // changed text.
        EXPECT_EQ(built.texts, again.texts) << "after " << other.locale;
    }
}

// Only the exact locale name selects the language; other spellings get the English texts.
TEST_P(TranslatedCatalog, OtherSpellingsOfTheLocaleNameKeepTheEnglishTexts) {
    const std::string exact = GetParam().locale;
    // For nl this gives "nl_NL"; the four names tried below then differ from the exact one in the
    // encoding part or have none.
    const std::string bare = exact.substr(0, exact.find('.'));
    // The console level is shared by the whole test program, so it has to be put back at the end.
    const int savedConsole = Log::consoleLevel;
    Log::consoleLevel = -1;  // the unsupported-locale warning is expected here
    // Built once as the yardstick: the locale "C" stands for the plain English texts.
    const Messages::messages_rep english("C");
    for (const std::string& name : {bare, bare + ".utf8", bare + ".UTF8", bare + ".utf-8"}) {
        const Messages::messages_rep other(name);
        // The locale recorded is the fallback and not the name asked for.
        EXPECT_EQ("en_US", other.locale) << name;
        EXPECT_EQ(english.texts, other.texts) << name;
    }
    // The checks above are EXPECT and not ASSERT, so a failure still reaches this line; an ASSERT
    // would return early and leave the later tests with the lowered level.
    Log::consoleLevel = savedConsole;
}

// Makes one test per language out of each TEST_P above. The name function appends the language
// code, so a single language can be selected with a test filter ending in "/nl"; without it the
// tests would merely be numbered.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedCatalog, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

}  // namespace
