/*
 * Checks the English web texts in two forms: the table of assignments, read for its keys and their
 * order, and the filled catalog, read for the texts. The lists at the top state what is expected,
 * and the tests walk them and fetch each text through one lookup helper that turns an absent key
 * into a marker string. The checks then go from keys, to exact wording, to characters that would
 * break the HTML or script around a text, and last to the lookup through the message classes. The
 * tests share one constant catalog, so they can run in any order. A new web text needs an entry in
 * the key list, and also in the pattern, markup, script or confirmation list when it is used that
 * way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "messages/CatalogLint.h"
#include "messages/CatalogTables.h"
#include "messages/Messages.h"

using namespace catalog_lint;

namespace {

// Every language's web catalog defines these keys; English assigns them in this order.
const std::vector<std::string> kWebKeys = {
    "web_caption",
    "web_copyright",
    "web_intro1",
    "web_intro2",
    "web_language",
    "web_user_notice",
    "web_login",
    "web_password",
    "web_submit_user",
    "web_copyright_notice",
    "web_bad_login",
    "web_login_wait_address",
    "web_login_paused",
    "web_login_terminal_address",
    "web_login_check_slow",
    "web_login_file_address",
    "web_login_address_used",
    "web_login_address_invalid",
    "web_one_time_login_printed",
    "web_wait_note",
    "web_selfupgrade_prepare",
    "web_selfupgrade_ready",
    "web_selfupgrade_autorefresh1",
    "web_selfupgrade_autorefresh2",
    "web_selfupgrade_autorefresh3",
    "web_short_intro",
    "web_short_or_intro",
    "web_summary_page",
    "web_preferences_page",
    "web_ins_upg_product",
    "web_ins_upg_product_rem",
    "web_update_components",
    "web_update_components_rem",
    "web_add_components",
    "web_add_components_rem",
    "web_add_remove_components",
    "web_add_remove_components_rem",
    "web_products_summary",
    "web_product_upgrade_avail",
    "web_product_update_avail",
    "web_product_not_installed",
    "web_prodversion_details",
    "web_product_details",
    "web_product_version",
    "web_releases_no_avail",
    "web_setwright_using",
    "web_terms_conditions",
    "web_warn_server",
    "web_try_reconnect",
    "web_warn_server_or",
    "web_check_settings",
    "web_warn_server_end",
    "web_product_source",
    "web_download_from",
    "web_official_server",
    "web_mirror_server",
    "web_local_media",
    "web_storage_directory",
    "web_mirror_url",
    "web_local_path",
    "web_proxy_using",
    "web_proxy_address",
    "web_proxy_auth",
    "web_freebsd_ports",
    "web_ports_snapshot",
    "web_ports_product_sn",
    "web_ports_tarball",
    "web_ports_unpack_dir",
    "web_ports_cvsup",
    "web_ports_cvsup_url",
    "web_mastersite_override",
    "web_mastersite_hint",
    "web_installer_settings",
    "web_interface_language",
    "web_save_preferences",
    "web_discard_changes",
    "web_required_preferences",
    "web_bad_fields_values",
    "web_field_locked_by_vendor",
    "web_enable_source_edit_hint",
    "web_source_change_hint",
    "web_select_products",
    "web_select_installation_types",
    "web_preview_components",
    "web_install_version",
    "web_installation_type",
    "web_upgrade_to",
    "web_continue",
    "web_back",
    "web_confirm_continue_upgrade",
    "web_confirm_continue_setup_ignore_issues",
    "web_select_checkbox_to_continue",
    "web_cancel_installation",
    "web_cancel_upgrade",
    "web_products_allready_installed",
    "web_products_installed_success",
    "web_bestwith_intro",
    "web_bestwith_outtro",
    "web_works_better",
    "web_instead_of",
    "web_iup_cancel_confirm",
    "web_components_intro",
    "web_components_add",
    "web_components_update",
    "web_components_all_select",
    "web_components_all_deselect",
    "web_show_only_installed",
    "web_add_components_intro",
    "web_update_components_intro",
    "web_components_deps_intro1",
    "web_components_deps_outtro",
    "web_components_deps_remove_intro1",
    "web_components_deps_remove_outtro",
    "web_components_deps_conflict_intro",
    "web_components_deps_conflict_outro",
    "web_cancel_modifying",
    "web_cancel_updating",
    "web_install_product_legend1",
    "web_install_product_legend2",
    "web_install_product_legend3",
    "web_install_product_legend4",
    "web_ac_cancel_confirm",
    "web_uc_cancel_confirm",
    "web_components_to_be_installed",
    "web_components_to_be_removed",
    "web_components_dropdown_leave_installed",
    "web_components_dropdown_delete",
    "web_components_dropdown_do_not_install",
    "web_components_dropdown_to_install",
    "web_components_uninstall_not_supported",
    "web_components_group_hint_selected",
    "web_components_params",
    "web_global_params",
    "web_bad_param_values",
    "web_params_note",
    "web_install_cancel_confirm",
    "web_cancel_before_install_confirm",
    "web_progress_waiting",
    "web_inprogress",
    "web_progress_caption",
    "web_operations_log",
    "web_progress_inactivity",
    "web_progress_installer_gone",
    "web_err_pl_responce",
    "web_err_pl_responce_no_root",
    "web_err_pl_responce_wrong_root",
    "web_err_pl_responce_no_status",
    "web_err_pl_responce_no_products",
    "web_err_pl_responce_no_prodname",
    "web_err_pl_responce_no_prodid",
    "web_downgrade_warning_for_velmo_10_line1",
    "web_downgrade_warning_for_velmo_10_line2",
    "web_customer_feedback",
    "web_confirm_reinstallation_of_old_patch",
};

// Texts that the pages and the user rely on, byte for byte.
const std::vector<std::pair<std::string, std::string>> kExactTexts = {
    {"web_caption", "Velmo Installer"},
    {"web_language", "Language"},
    {"web_login", "Login name"},
    {"web_password", "Password"},
    {"web_submit_user", "Log In"},
    {"web_bad_login",
     "Unable to log you in. Check whether you entered the right login name and password, "
     "and that the user account exists in the system."},
    {"web_wait_note", "Loading your system configuration... It might take several minutes"},
    {"web_selfupgrade_prepare", "Downloading new Velmo Installer version..."},
    {"web_selfupgrade_ready", "Velmo Installer was updated."},
    {"web_selfupgrade_autorefresh1",
     "This page will automatically refresh in a while.<br>If you experience any "
     "difficulties, follow this "},
    {"web_selfupgrade_autorefresh2", "link"},
    {"web_selfupgrade_autorefresh3", "."},
    {"web_product_upgrade_avail", "Latest version available:"},
    {"web_product_update_avail", "Component updates are available"},
    {"web_product_not_installed", "Not installed"},
    {"web_releases_no_avail",
     "There are no products for your operating system<br>( %s ) available<br> from the "
     "selected source.<br><br>You can try <a href=\"preferences.html\">using another source</a>.<br>"},
    {"web_setwright_using", "By using Velmo Installer, you agree to the"},
    {"web_terms_conditions", "Terms and Conditions"},
    {"web_warn_server",
     "The Updates server is not accessible at the moment. Therefore, no information about "
     "available and already installed products and updates can be shown, and no operations "
     "can be performed."},
    {"web_try_reconnect", "Try reconnecting"},
    {"web_warn_server_or", ", or"},
    {"web_check_settings", "check the Updates server settings"},
    {"web_warn_server_end", "."},
    {"web_required_preferences", " - required fields"},
    {"web_field_locked_by_vendor", "This field was locked by vendor."},
    {"web_enable_source_edit_hint",
     "Enable it by removing the SOURCE option from the Velmo Installer configuration file."},
    {"web_products_allready_installed",
     "You already have the latest product versions\n"
     " installed. Installation will not continue."},
    {"web_works_better", " works better with "},
    {"web_instead_of", "You have selected: "},
    {"web_iup_cancel_confirm", "Product installation was not finished.\\nCancel anyway?"},
    {"web_install_product_legend1", "Status of components: "},
    {"web_install_product_legend2", "installed"},
    {"web_install_product_legend3", "updates available"},
    {"web_install_product_legend4", "not installed"},
    {"web_ac_cancel_confirm", "The addition or removal of components was not finished.\\nCancel anyway?"},
    {"web_uc_cancel_confirm", "The updating of components was not finished.\\nCancel anyway?"},
    {"web_components_to_be_installed", "install"},
    {"web_components_to_be_removed", "remove"},
    {"web_components_dropdown_leave_installed", "Leave It Installed"},
    {"web_components_dropdown_delete", "Remove"},
    {"web_components_dropdown_do_not_install", "Do Not Install"},
    {"web_components_dropdown_to_install", "Install"},
    {"web_components_uninstall_not_supported", "Cannot be removed"},
    {"web_components_group_hint_selected", "(#{selected} of #{total} selected)"},
    {"web_install_cancel_confirm", "Product installation was not finished.\\nCancel anyway?"},
    {"web_progress_waiting", "Waiting..."},
    {"web_inprogress", "In progress..."},
    {"web_progress_inactivity",
     "Note: Velmo Installer closes automatically after 30 minutes of inactivity. In such a "
     "case, to continue working with Installer, you will need to start the Installer again."},
    {"web_err_pl_responce", "Unable to retrieve a list of products."},
    {"web_err_pl_responce_no_root", "Bad response from backend: no root element."},
    {"web_err_pl_responce_wrong_root", "Bad response from backend: wrong root element."},
    {"web_err_pl_responce_no_status", "Bad response from backend: the status attribute is missing."},
    {"web_err_pl_responce_no_products", "Bad response from backend: there is no product list."},
    {"web_err_pl_responce_no_prodname", "Bad response from backend: product name is missing."},
    {"web_err_pl_responce_no_prodid", "Bad response from backend: product identifier is missing."},
};

// Texts placed inside single-quoted script strings of the components page.
const char* const kScriptStrings[] = {
    "web_show_only_installed",
    "web_components_to_be_installed",
    "web_components_to_be_removed",
    "web_components_dropdown_to_install",
    "web_components_dropdown_delete",
    "web_components_dropdown_leave_installed",
    "web_components_dropdown_do_not_install",
    "web_components_uninstall_not_supported",
    "web_components_group_hint_selected",
};

// Questions of the cancel links: "return confirm('" text "')" inside a double-quoted onclick attribute.
const char* const kConfirmations[] = {"web_iup_cancel_confirm", "web_ac_cancel_confirm", "web_uc_cancel_confirm",
                                      "web_install_cancel_confirm", "web_cancel_before_install_confirm"};

// The only texts that carry their own HTML markup.
const char* const kMarkupTexts[] = {"web_releases_no_avail", "web_selfupgrade_autorefresh1"};

// The catalog is filled on the first call and kept until the program ends. Later calls return the
// same object, so references into it stay valid across helpers and tests.
const catalog_t& web_catalog() {
    static const catalog_t catalog = filled_by(fill_catalog_en_web);
    return catalog;
}

// Returns a reference, so nothing is copied. An absent key yields "<missing>" instead of ending
// the test, and the comparison that follows reports it. That marker has no percent sign, single
// quote or "#{", so checks that only look for those characters pass on it; the key list, the exact
// texts and the "<" check are what expose an absent key.
const std::string& text_of(const std::string& key) {
    static const std::string missing = "<missing>";
    auto it = web_catalog().find(key);
    // Both branches have to be constant strings that outlive the call, which is why the marker is
    // static. If one of them were a plain literal, the conditional would build a temporary and the
    // returned reference would dangle.
    return it == web_catalog().end() ? missing : it->second;
}

// Searches the half-open range from begin up to, but not including, end. Each element is a C
// string compared with a std::string, so the characters are compared and not the addresses.
bool contains(const char* const* begin, const char* const* end, const std::string& key) {
    return std::find(begin, end, key) != end;
}

}  // namespace

// Comparing whole vectors catches a missing, extra, repeated or moved key in one step. The size
// check then ties the filled catalog to the same count, since the first comparison looks only at
// the table.
TEST(WebCatalogLint, AssignsEveryKeyOnceInTheFixedOrder) {
    EXPECT_EQ(keys_in_order(catalog_table_en_web()), kWebKeys);
    EXPECT_EQ(web_catalog().size(), kWebKeys.size());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "web_login" gives 0, while "my_web_login" gives npos and fails.
    for (const auto& key : kWebKeys) EXPECT_EQ(key.rfind("web_", 0), 0u) << key;
}

TEST(WebCatalogLint, QuotedTextsAreExact) {
    // The comparison includes spaces, markup and escapes. In the expected strings "\\n" means a
    // backslash followed by the letter n, while "\n" is a real line break, and swapping one for
    // the other fails here.
    for (const auto& [key, text] : kExactTexts) EXPECT_EQ(text_of(key), text) << key;
}

// Guards the first and last characters of texts that are shown as parts of a longer sentence, and
// the two different kinds of line break. An edit that looks harmless, such as trimming a space,
// changes what the reader sees.
TEST(WebCatalogLint, TextsThatJoinOthersKeepTheirEdges) {
    // Sentence ends and joints: the pages put links and values right next to them.
    EXPECT_EQ(text_of("web_caption"), text_of("web_intro2"));
    // These pieces start with punctuation and no space, so they sit tight against what comes
    // before: "Try reconnecting" followed by ", or" reads as one phrase, while a leading space
    // would leave a gap before the comma.
    EXPECT_EQ(text_of("web_selfupgrade_autorefresh3"), ".");
    EXPECT_EQ(text_of("web_warn_server_end"), ".");
    EXPECT_EQ(text_of("web_warn_server_or"), ", or");
    // This text needs a real line break followed by a space, and the next check rules out the
    // two-character escape, which would show up as a visible backslash and n if the text were put
    // straight into HTML.
    EXPECT_NE(text_of("web_products_allready_installed").find("\n "), std::string::npos);
    EXPECT_EQ(text_of("web_products_allready_installed").find('\\'), std::string::npos);
    // Confirmation texts are the reverse case. The script has to receive a backslash and an n,
    // which it turns into a line break in the dialog; a real line break inside a quoted script
    // string is a syntax error, and the link would then ask nothing.
    for (const char* key : kConfirmations) {
        EXPECT_NE(text_of(key).find("\\n"), std::string::npos) << key;
        EXPECT_EQ(text_of(key).find('\n'), std::string::npos) << key;
    }
    // Labels of required fields run into the required-field mark.
    EXPECT_TRUE(ends_with(text_of("web_mirror_url"), " "));
    // Neither of these two labels is listed in kExactTexts, so a lost trailing space would be
    // noticed only here.
    EXPECT_TRUE(ends_with(text_of("web_local_path"), " "));
}

// Splits the keys into two groups: those used as format patterns, and the rest, which may not hold
// a percent sign. A text that gains an argument has to be added to the pattern list, or the second
// loop fails.
TEST(WebCatalogLint, OnlyTheListedTextsAreFormatPatterns) {
    // The no-products warning, the login refusals with their wait, the address file's name, and the
    // terminal's address line.
    const std::vector<std::string> patterns = {"web_releases_no_avail",  "web_login_wait_address",
                                               "web_login_paused",       "web_login_check_slow",
                                               "web_login_file_address", "web_one_time_login_printed"};
    // The count passed is 1 for each pattern; web_releases_no_avail, for instance, holds a single
    // %s for the operating system.
    for (const auto& key : patterns) EXPECT_TRUE(formats_with_arguments(text_of(key), 1)) << key;
    for (const auto& key : kWebKeys) {
        if (std::find(patterns.begin(), patterns.end(), key) != patterns.end()) continue;
        // Even a harmless-looking "100%" or an escaped "%%" fails, because the test looks for the
        // bare character and not for a valid conversion.
        EXPECT_EQ(text_of(key).find('%'), std::string::npos) << key;
    }
}

// The two placeholders have to reach the page's script unchanged, since it is the script that puts
// the numbers in. Renaming or translating the word inside the braces would leave it without a
// match.
TEST(WebCatalogLint, ScriptTemplatePlaceholdersPassThrough) {
    const std::string& hint = text_of("web_components_group_hint_selected");
    EXPECT_NE(hint.find("#{selected}"), std::string::npos);
    EXPECT_NE(hint.find("#{total}"), std::string::npos);
    for (const auto& key : kWebKeys) {
        if (key == "web_components_group_hint_selected") continue;
        // Elsewhere the opening "#{" is not allowed, though a lone "#" is. A text that becomes a
        // template needs its own exception above.
        EXPECT_EQ(text_of(key).find("#{"), std::string::npos) << key;
    }
}

// Each text goes through the general checks first, then through stricter ones chosen by the lists
// it appears in. A text can be in more than one list, so the conditions are separate and not
// alternatives.
TEST(WebCatalogLint, TextsFitWhereThePagesPutThem) {
    for (const auto& key : kWebKeys) {
        const std::string& text = text_of(key);
        // No page escapes a text, and several put texts between single quotes.
        EXPECT_EQ(text.find('\''), std::string::npos) << key;
        // The exempt texts carry tags such as <br> on purpose. For the others both characters are
        // banned, so an entity like &nbsp; fails as well as a tag, while ">" is accepted.
        if (!contains(std::begin(kMarkupTexts), std::end(kMarkupTexts), key)) {
            EXPECT_EQ(text.find_first_of("<&"), std::string::npos) << key;
        }
        // A double quote, a backslash or a line break could end or alter the script string. The
        // single quote was already ruled out above: "Can't be removed" would close the string
        // right after "Can", which is why the text says "Cannot".
        if (contains(std::begin(kScriptStrings), std::end(kScriptStrings), key)) {
            EXPECT_EQ(text.find_first_of("\"\\\n"), std::string::npos) << key;
        }
        // These texts sit in a script string within a double-quoted attribute, so a double quote
        // would end the attribute early and "&" could start an entity. The backslash is left out
        // of this set because the "\\n" required by the earlier test contains one.
        if (contains(std::begin(kConfirmations), std::end(kConfirmations), key)) {
            EXPECT_EQ(text.find_first_of("\"&<\n"), std::string::npos) << key;
        }
    }
}

// Goes through the table itself and not the key list, so it asks for the keys that are really
// assigned. It links the raw catalog to the lookup that callers use.
TEST(WebCatalogLint, EveryKeyLooksUpAsEnglishText) {
    Messages::messages_rep english("en_US");
    for (const auto& entry : catalog_table_en_web()) {
        // No language is named for this object, so only the absence of the unlocalized suffix is
        // checked; the exact text is compared on the next line, with the language fixed to en_US.
        EXPECT_FALSE(ends_with(Messages().getMessage(entry.key), kUnlocalizedSuffix)) << entry.key;
        EXPECT_EQ(english.getMessage(entry.key), text_of(entry.key)) << entry.key;
    }
}
