// Lint of the English general catalog: key set and order, quoted texts, format directives, help layout.
#include <gtest/gtest.h>

#include <boost/format.hpp>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "messages/CatalogLint.h"
#include "messages/CatalogTables.h"
#include "messages/Messages.h"

namespace {

// The general key list in fill order; every translated general catalog defines the same keys.
const char* const expectedKeys[] = {
    "Setwright",
    "usage_header",
    "usage_download",
    "usage_proxy",
    "usage_selectors",
    "usage_install",
    "usage_remove",
    "usage_upgrade",
    "usage_no_warn",
    "usage_list",
    "usage_automation",
    "usage_web",
    "usage_override",
    "usage_console",
    "usage_feedback",
    "usage_logging",
    "usage_help",
    "usage_obsolete",
    "usage_end",
    "usage_commands",
    "usage_cmd_prefix",
    "usage_cmd_version",
    "usage_cmd_help",
    "usage_cmd_list_all",
    "usage_cmd_list",
    "usage_cmd_list_tail",
    "usage_cmd_install",
    "usage_cmd_install_tail",
    "usage_cmd_upgrade",
    "usage_cmd_upgrade_tail",
    "usage_cmd_update",
    "usage_cmd_update_tail",
    "usage_cmd_add",
    "usage_cmd_remove",
    "usage_cmd_add_remove_tail",
    "usage_selector",
    "usage_components",
    "usage_product",
    "usage_verbose",
    "usage_hdr_command_opts",
    "usage_hdr_general_opts",
    "usage_hdr_download_opts",
    "usage_hdr_proxy_opts",
    "usage_hdr_patch_opts",
    "usage_hdr_skip_opts",
    "usage_hdr_env_opts",
    "usage_opt_source",
    "usage_opt_target",
    "usage_opt_tries",
    "usage_opt_ext",
    "usage_opt_proxy_host",
    "usage_opt_proxy_port",
    "usage_opt_proxy_user",
    "usage_opt_proxy_pass",
    "usage_opt_repatch",
    "usage_opt_skip_patch",
    "usage_opt_skip_examine",
    "usage_opt_skip_gpg",
    "usage_opt_skip_cleanup",
    "usage_opt_no_self_upgrade",
    "usage_opt_help",
    "usage_opt_xml",
    "usage_opt_debug",
    "usage_opt_truncate_log",
    "usage_opt_separate_log",
    "usage_opt_email",
    "usage_opt_verbose",
    "usage_opt_completion",
    "usage_opt_override_os_name",
    "usage_opt_override_os_vendor",
    "usage_opt_override_os_version",
    "usage_opt_override_os_arch",
    "usage_opt_override_env",
    "usage_opt_list_presets",
    "usage_opt_list_components",
    "usage_opt_list_options",
    "usage_opt_dry_run",
    "usage_opt_install_preset",
    "usage_opt_install_with",
    "usage_opt_install_without",
    "usage_opt_install_components",
    "usage_opt_install_options",
    "usage_opt_update_panel_only",
    "usage_opt_addremove_components",
    "download_file",
    "download_total_progress",
    "download_retry_progress",
    "download_completed",
    "download_done",
    "download_retry",
    "download_all_done",
    "mu_patching_file",
    "mu_executing",
    "mu_total_progress",
    "mu_all_done",
    "progress_stage_init",
    "progress_stage_prep",
    "progress_stage_resolv",
    "progress_stage_download",
    "process_update_yum",
    "process_clean_space",
    "process_install_patches",
    "process_patches_installed",
    "process_done",
    "process_failed",
    "process_collecting_error_details",
    "dpkg_register_new_arch",
    "process_apt_get_update",
    "process_configure_zypper_sources",
    "process_restore_zypper_sources",
    "question_continue",
    "examine_presetup",
    "examine_postsetup",
    "examine_perform",
    "examine_unpassed",
    "examine_skip_yesno",
    "check_system_packages",
    "read_system_packages",
    "hostname_check_failed",
    "status_not_locked",
    "status_locked_by_another",
    "status_daemon_launched",
    "status_busy",
    "status_daemon_launch_error",
    "error_sys_stable",
    "error_sys_unsure",
    "error_sys_broken",
    "error_rep_none",
    "error_rep_again",
    "error_supp_none",
    "error_supp_maybe",
    "error_supp_need",
    "error_supp_contacts",
    "error_supp_contacts_form",
    "error_supp_contacts_email",
    "error_supp_contacts_phone",
    "wizard_current_settings",
    "wizard_no_item_num",
    "wizard_no_such_file",
    "yesno_retry",
    "message_press_enter",
    "message_enter_url",
    "releases_reporter_no_updates",
    "releases_reporter_list_empty",
    "components_allready_installed",
    "kernel_in_install_list",
    "kernel_update_question",
    "system_native_pkg_managers_disabled",
    "wizard_legend_header",
    "wizard_legend_f_forward",
    "wizard_legend_b_back",
    "wizard_legend_q_quit",
    "wizard_legend_s_advanced_settings",
    "wizard_legend_a_select_all",
    "wizard_legend_d_deselect_all",
    "wizard_legend_f_forward_specify_params",
    "wizard_legend_f_forward_skip_params",
    "wizard_legend_u_specify_undefined_params",
    "wizard_legend_r_redefine_params_all",
    "wizard_legend_r_redefine_params_one",
    "wizard_legend_s_show_packages",
    "wizard_prompt_action",
    "wizard_prompt_action_retry",
    "wizard_prompt_action_or_number",
    "wizard_prompt_action_or_number_retry",
    "wizard_prompt_number",
    "wizard_prompt_number_retry",
    "hello_page_hdr",
    "hello_page_body",
    "source_product_source",
    "source_target_dir",
    "source_from_velmo",
    "source_from_network",
    "source_from_local",
    "proxy_no_proxy",
    "proxy_proxy_host",
    "proxy_no_auth",
    "proxy_auth",
    "settings_download_retries",
    "settings_page_hdr",
    "settings_page_body",
    "settings_page_cfg",
    "question_show_settings",
    "releases_page_hdr",
    "releases_page_body",
    "releases_no_avail",
    "releases_no_selected",
    "releases_upgrade_request1",
    "releases_upgrade_request2",
    "insttypes_page_hdr",
    "insttypes_page_hdr1",
    "insttypes_page_body",
    "freebsd_configurator_remove_packages",
    "components_page_hdr",
    "components_page_hdr1",
    "components_page_body1",
    "components_page_body2",
    "components_page_body3",
    "components_page_num_selected",
    "components_page_bottom_toggle_components",
    "components_page_bottom_toggle_groups",
    "components_toggle_also",
    "components_install_also",
    "components_remove_also",
    "components_unmark_also",
    "components_install_remove_them",
    "components_atleast_one",
    "components_deny_implicit_remove",
    "need_also_message",
    "need_also_remove_message",
    "options_page_hdr",
    "options_page_body1",
    "options_page_body2",
    "options_page_body3",
    "options_page_body4",
    "options_page_body5",
    "options_page_body6",
    "options_select_all_IPs",
    "packages_page_hdr",
    "packages_page_body_install",
    "packages_page_body_upgrade",
    "packages_page_body_remove",
    "packages_install_kernel",
    "packages_no_reqpackages",
    "diskspace_page_hdr",
    "diskspace_page_required_in_dirs",
    "diskspace_page_total_required",
    "diskspace_page_need_free",
    "diskspace_page_dir_required",
    "install_start",
    "install_remove",
    "install_install_package",
    "install_install_port",
    "install_upgrade_port",
    "install_ok",
    "install_error",
    "install_again",
    "err_port_mtime",
    "err_stat_file",
    "err_get_free_space",
    "err_send_mail",
    "err_rm_tmpdir",
    "err_read_prodsinfo",
    "checking_comps_status",
    "err_set_proxyvar",
    "checking_deps",
    "installling_pkgs",
    "searching_need_pkgs",
    "installing_pkglist",
    "err_no_librpm",
    "err_comp_version",
    "err_apt_reference",
    "err_rc_param",
    "warn_deprecated_option",
    "err_chk_md5",
    "new_build_avail",
    "read_dir_pkglist",
    "read_dir_pkginfo",
    "err_no_pagers",
    "kxagent_using",
    "err_kxagent_connect_rsn",
    "err_kxagent_connect",
    "kxagent_ready",
    "no_base_qv",
    "std_tmpl_detected",
    "installing_using_qv",
    "kxagent_succeed",
    "err_kxagent_resp",
    "reading_node_qvlist",
    "err_read_node_qvlist",
    "reading_vps_qvlist",
    "qvlist_to_upgrade",
    "qvlist_to_install",
    "kxagent_new_packages",
    "ignored_hostname_chk",
    "added_comps_by_deps",
    "removed_comps_by_deps",
    "err_dep_from_pkg_unresolved",
    "err_pkg_downgrade",
    "err_pkg_clash",
    "err_pkg_fileconfl",
    "err_pkg_depconfl",
    "pkg_select_reason",
    "pkg_select_depend",
    "deps_report_head",
    "deps_long_report",
    "warn_apt_cdrom_in_source",
    "select_item_number",
    "retype_password",
    "user_canceled",
    "not_canceled_yet",
    "goto_webinterface_url",
    "webinterface_exit_by_timeout",
    "major_updates_skipped",
    "mirroring_mode_is_deprecated",
    "ask_customer_feedback",
    "press_enter_to_exit",
    "confirm_uninstallation",
    "confirm_uninstallation_title",
    "cancel_uninstallation",
    "confirm_reinstallation_of_old_patch",
    "warning_old_patch_is_not_reinstalled",
    "warning_old_patch_is_not_reinstalled_non_interactive",
    "upgrade_from_not_supported_versions",
    "os_win2003_not_supported",
    "os_win2008_not_supported_product_installed",
    "os_win2008_not_supported_product_not_installed",
    "download_ext_catalog_feed",
    "comps_no_options",
};

// One expected catalog text, compared by QuotedTextsAreExact character for character. Only texts
// whose whole wording is fixed belong here; a text where only the edges matter goes into JoinEdge,
// and an option block into HelpBlock, so that its wording can change without touching the test.
struct ExactText {
    // Must be a key of the general table. A key that is not there makes tableText report a failure
    // of its own, besides any mismatch in the text.
    const char* key;
    // The raw text before any formatting, so directives such as %1% or %s stay unfilled, and
    // trailing spaces and line breaks count. Changing the wording of the catalog means changing it
    // here as well.
    const char* text;
};

// Texts that other parts of the program rely on word for word.
const ExactText exactTexts[] = {
    {"Setwright", "Velmo Installer"},
    {"usage_header",
     "Usage: installer [OPTIONS]\n"
     "\n"
     "Run the Velmo Installer without options to start it as an interactive wizard.\n"
     "\n"},
    {"usage_commands",
     "Usage: installer COMMAND [OPTIONS]\n"
     "\n"
     "Install, update or upgrade Velmo.\n"
     "If no command is specified, Velmo Installer will start in interactive mode.\n"
     "\n"
     "Commands:\n"
     "    list      Show available products, releases, components, or presets\n"
     "    list-all  Show all products and releases\n"
     "    install   Install a product\n"
     "    update    Update an installed product\n"
     "    add       Add components to an installed product\n"
     "    remove    Remove components from an installed product\n"
     "    upgrade   Upgrade an installed product\n"
     "    version   Show Velmo Installer version information\n"
     "    help      Show help for a given command or list all commands\n"
     "\n"
     "See 'installer help COMMAND' for more information on a specific command.\n"
     "See 'installer --help-options' for extended option-based interface.\n"},
    {"usage_cmd_prefix", "Usage: installer "},
    {"usage_cmd_version", "Show Velmo Installer version information."},
    {"usage_cmd_help", "Show help for a given command or list all commands."},
    {"usage_cmd_list_all", "List all products and releases available from the installation source."},
    {"usage_cmd_list", "List entities available for current OS: products, releases, components or presets."},
    {"usage_cmd_list_tail",
     "Examples:\n"
     "  List available products:\n"
     "    list\n"
     "  List latest available Velmo releases with default tiers:\n"
     "    list %1%\n"
     "  List all available Velmo releases:\n"
     "    list %1% all\n"
     "  List latest available Velmo preview release (with 'testing' tier):\n"
     "    list %1% testing\n"
     "  List components in Velmo %2% (selected by product id and version):\n"
     "    list %1% %2%\n"
     "  List installation presets in Velmo %2% (selected by release id):\n"
     "    list %3% --presets\n"},
    {"usage_cmd_install", "Install a product using a specific set of components."},
    {"usage_cmd_install_tail",
     "Examples:\n"
     "  Install recommended set of components of the latest generally available\n"
     "  release of Velmo:\n"
     "    install\n"
     "  Install latest available preview release of Velmo:\n"
     "    install testing\n"
     "  Install Velmo %2% (selected by version):\n"
     "    install %1% %2%\n"
     "  Install full set of Velmo components without Java support and Horde webmail\n"
     "  (release is selected by ID):\n"
     "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Upgrade an installed product."},
    {"usage_cmd_upgrade_tail",
     "Examples:\n"
     "  Upgrade to Velmo %2% (selected by product ID and version):\n"
     "    upgrade %1% %2%\n"
     "  Upgrade to Velmo %2% (selected by release ID):\n"
     "    upgrade %3%\n"
     "  Upgrade to the latest available stable Velmo release:\n"
     "    upgrade %1% stable\n"},
    {"usage_cmd_update", "Update an installed product and apply latest patch version."},
    {"usage_cmd_update_tail",
     "Examples:\n"
     "  Install latest available updates for all installed products:\n"
     "    update\n"
     "  Update Velmo installation and apply latest patch version:\n"
     "    update %1%\n"
     "  Update Velmo and reinstall latest patch version:\n"
     "    update %1% --repatch\n"
     "  Install only Velmo updates, don't update other services managed by Velmo\n"
     "  if possible (applicable only to the '%1%' product):\n"
     "    update --panel-only\n"},
    {"usage_cmd_add", "Add components to an installed product."},
    {"usage_cmd_remove", "Remove components from an installed product."},
    {"usage_cmd_add_remove_tail", "PRODUCT must be specified unless there is only one product installed.\n"},
    {"usage_selector",
     "Each SELECTOR is one of the following:\n"
     "  product ID,       e.g. '%1%'\n"
     "  release tier,     e.g. 'stable' or 'all' for no tier filter\n"
     "  release version,  e.g. '%2%'\n"
     "  release ID,       e.g. '%3%'\n"
     "\n"
     "Use the 'list' command to check which selectors are valid.\n"},
    {"usage_components",
     "Options that accept COMPONENTS are multivalue.\n"
     "All of the following are valid usage examples:\n"
     "  --components postfix --components dovecot\n"
     "  --components postfix dovecot\n"
     "  --components postfix,dovecot\n"},
    {"usage_product",
     "PRODUCT is a product ID selector, e.g. '%1%'.\n"
     "Use the 'list' command to check which product IDs are valid.\n"},
    {"usage_verbose", "To see the full list of available options, add '--verbose' or '-v' to the command line."},
    {"usage_hdr_command_opts", "Command options"},
    {"usage_hdr_general_opts", "General options"},
    {"usage_hdr_download_opts", "Download options"},
    {"usage_hdr_proxy_opts", "Proxy options"},
    {"usage_hdr_patch_opts", "Patching options"},
    {"usage_hdr_skip_opts", "Options to disable behavior aspects"},
    {"usage_hdr_env_opts", "Options to override detected operating system environment"},
    {"usage_opt_source",
     "Installation source: a mirror URL or an absolute path to a directory containing top-level products.inf3 file"},
    {"usage_opt_target", "Directory to store temporary downloaded files"},
    {"usage_opt_tries", "Maximum number of retries for download operations"},
    {"usage_opt_ext", "URL of the Velmo extensions catalog endpoint"},
    {"usage_opt_proxy_host", "HTTP(S) proxy server domain name or IP address"},
    {"usage_opt_proxy_port", "Proxy server port number"},
    {"usage_opt_proxy_user", "Proxy server user name"},
    {"usage_opt_proxy_pass", "Proxy server user password"},
    {"usage_opt_repatch", "Force reapplying the latest patch version"},
    {"usage_opt_skip_patch", "Do not apply patch"},
    {"usage_opt_skip_examine", "Do not run environment and product state validation scripts"},
    {"usage_opt_skip_gpg", "Do not verify package GPG signatures"},
    {"usage_opt_skip_cleanup", "Do not clean up package repositories on exit"},
    {"usage_opt_no_self_upgrade", "Do not allow Velmo Installer to self-upgrade or self-downgrade"},
    {"usage_opt_help", "Show this help message"},
    {"usage_opt_xml",
     "Format output as XML. Exit code is always zero and all errors are reported as part of XML in this mode"},
    {"usage_opt_debug", "Maximize log file verbosity"},
    {"usage_opt_truncate_log", "Clear the log file on each Velmo Installer startup"},
    {"usage_opt_separate_log", "Use a new log file on each Velmo Installer startup"},
    {"usage_opt_email", "Email address to send report to after Velmo Installer finishes"},
    {"usage_opt_verbose", "Make help message more verbose"},
    {"usage_opt_completion", "Output machine-readable options list instead of help message for a command"},
    {"usage_opt_override_os_name", "Override the detected operating system name"},
    {"usage_opt_override_os_vendor", "Override the detected operating system vendor"},
    {"usage_opt_override_os_version", "Override the detected operating system version"},
    {"usage_opt_override_os_arch", "Override the detected operating system architecture"},
    {"usage_opt_override_env", "Override the detected environment (possible values: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Show available installation preset names"},
    {"usage_opt_list_components", "Show available components and their installation status"},
    {"usage_opt_list_options", "Show available installation settings for each component"},
    {"usage_opt_dry_run",
     "Do not actually perform the operation. Instead show packages that will be installed, updated, or removed, marked "
     "with [I], [U], and [R] respectively"},
    {"usage_opt_install_preset",
     "Install a predefined set of components. Use the 'list' command with '--presets' option to check available "
     "presets"},
    {"usage_opt_install_with", "Add components to the selected preset"},
    {"usage_opt_install_without", "Subtract components from the selected preset"},
    {"usage_opt_install_components", "Install specified components"},
    {"usage_opt_install_options",
     "Change settings for product components. Use the 'list' command with '--options' option to check available "
     "settings"},
    {"usage_opt_update_panel_only", "Update only Velmo packages, do not update third-party services if possible"},
    {"usage_opt_addremove_components", "Add or remove the specified components"},
    {"download_file", "Downloading file "},
    {"download_total_progress", "(%s of %s) "},
    {"download_retry_progress", " (retry %s of %s)"},
    {"download_completed", "completed."},
    {"download_done", "was finished."},
    {"download_retry", "%s. Will retry in %s second(s)..."},
    {"download_all_done", "All files were downloaded."},
    {"mu_patching_file", "Patching file "},
    {"mu_executing", "Executing     "},
    {"mu_total_progress", "(%s of %s) "},
    {"mu_all_done", "All patches were applied."},
    {"progress_stage_init", "Velmo Installer was started"},
    {"progress_stage_prep", "Preparing the system"},
    {"progress_stage_resolv", "Resolving package"},
    {"progress_stage_download", "Downloading packages"},
    {"dpkg_register_new_arch", "Registering %s architecture support"},
    {"question_continue", "Do you want to continue?"},
    {"examine_unpassed", "Components validation detected at least one important issue:"},
    {"examine_skip_yesno",
     "Proceeding with installation or upgrade without resolving the issues\n"
     "that were found can corrupt your data.\n"},
    {"hostname_check_failed",
     "Your host name must resolve to the correct IP address of your server, unless you are using network address "
     "translation (NAT).\n"
     "\n"
     "Please quit Velmo Installer, fix the host name resolution problem,\n"
     "and then try installing again.\n"
     "You can skip the hostname check and continue the installation, however,\n"
     "in such a case, the installer cannot guarantee successful installation.\n"},
    {"status_not_locked", "Velmo Installer is not running."},
    {"status_locked_by_another", "Update operation was locked by another update process."},
    {"status_daemon_launched", "Velmo Installer daemon was launched."},
    {"status_busy", "Another instance of Velmo Installer is already running."},
    {"status_daemon_launch_error",
     "Unable to launch the web server. Please, check the reason in the Velmo Installer log."},
    {"error_sys_stable", "Not all packages were installed."},
    {"error_sys_unsure",
     "Warning! Not all packages were installed.\n"
     "Please check if your system services are operable."},
    {"error_sys_broken", "Attention! Your software might be inoperable."},
    {"error_rep_none", ""},
    {"error_rep_again", "Please try to install packages again later."},
    {"error_supp_none", "Please resolve this issue and try to install the packages again."},
    {"error_supp_maybe",
     "Please resolve this issue and try to install the packages again.\n"
     "If you cannot resolve the issue on your own, contact product technical support for assistance."},
    {"error_supp_need", "Please contact product technical support."},
    {"error_supp_contacts",
     "You can contact technical support in the following ways:\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Submit a request through an online form at\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Send an email message to\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Call \n"
     "    %s\n"
     "\n"},
    {"yesno_retry", "Type Y for yes or N for no"},
    {"message_press_enter", "(press Enter to continue)"},
    {"message_enter_url", "Enter URL: "},
    {"releases_reporter_no_updates", "There are no updates. You have up-to-date versions of installed components."},
    {"releases_reporter_list_empty", "There are no suitable product versions."},
    {"components_allready_installed",
     "You already have the latest version of product(s) and all the selected components\n"
     "installed. Installation will not continue."},
    {"kernel_update_question",
     "Do you want to install the new system kernel?\n"
     "You will need to restart your system after installation of the new kernel."},
    {"wizard_legend_header", "Available actions:"},
    {"wizard_legend_f_forward", "(F) Go forward"},
    {"wizard_legend_b_back", "(B) Go back"},
    {"wizard_legend_q_quit", "(Q) Cancel installation"},
    {"wizard_legend_s_advanced_settings", "(S) Show advanced settings"},
    {"wizard_legend_a_select_all", "(A) Select all"},
    {"wizard_legend_d_deselect_all", "(D) Deselect all"},
    {"wizard_legend_f_forward_specify_params", "(F) Go forward and specify parameters for all components"},
    {"wizard_legend_f_forward_skip_params", "(F) Go forward and skip parameters specification"},
    {"wizard_legend_u_specify_undefined_params", "(U) Go forward and specify undefined parameters only"},
    {"wizard_legend_r_redefine_params_all", "(R) Redefine parameters for all components"},
    {"wizard_legend_r_redefine_params_one", "(R) Redefine the values I just entered"},
    {"wizard_legend_s_show_packages", "(S) Show the list of packages"},
    {"wizard_prompt_action", "Select an action"},
    {"wizard_prompt_action_retry", "Type one of the characters from the legend above"},
    {"wizard_prompt_action_or_number", "Select an action or a number"},
    {"wizard_prompt_action_or_number_retry", "Type a number or a character of the action from the legend above"},
    {"wizard_prompt_number", "Select a number"},
    {"wizard_prompt_number_retry", "Type a number from the list above to select an item"},
    {"question_show_settings",
     "This may be caused by a problem with the installation source, your connection or the installer settings.\n"
     "The installer will quit due to an unrecoverable error.\n"
     "Would you like to view the current installer settings and how to change them?"},
    {"releases_no_avail",
     "Installation will not continue because your operating system\n"
     "\"%s\" is not supported.\n"
     "\n"
     "Refer to Velmo release notes for the complete list\n"
     "of supported operating systems.\n"},
    {"releases_upgrade_request1", "You have the product version "},
    {"releases_upgrade_request2",
     " installed.\n"
     "Do you want to upgrade it?"},
    {"insttypes_page_hdr1", "Select the installation type for %s"},
    {"components_page_body2", "Please select the components of %s you want to install:"},
    {"components_page_num_selected", "%s of %s components selected"},
    {"components_install_remove_them", "Do you want to do this?"},
    {"options_page_body2", "Parameters for %s components require specification.\n"},
    {"options_page_body5",
     "\n"
     "Component '%s': all required parameters were defined.\n"},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Component: %s\n"
     "\n"},
    {"packages_page_body_install",
     "There are %s packages required for the product to function properly which\n"
     "were not found in your system.\n"},
    {"packages_page_body_upgrade",
     "There are %s packages that need to be upgraded\n"
     "in order to install the product.\n"},
    {"packages_page_body_remove", "There are %s packages that are installed, but will be removed.\n"},
    {"diskspace_page_total_required", "Total required: %.2f Mb, available %.2f Mb.\n"},
    {"diskspace_page_need_free", "You need to free up %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_ok", "The changes were applied successfully."},
    {"install_error", "Some errors were encountered during installation."},
    {"install_again",
     "Notice: A new product build was released while Velmo Installer was installing the packages.\n"
     "Would you like to install it?"},
    {"err_stat_file", "Failed to obtain information about the file %s: %s"},
    {"warn_deprecated_option", "Warning: Command line or configuration file option '%s' is deprecated."},
    {"read_dir_pkginfo", "Reading the information about the packages from the %s directory..."},
    {"ignored_hostname_chk",
     "Warning: Host name check failed.\n"
     "%s\n"
     "Your host name must resolve to the correct IP address of your server, except for\n"
     "the cases when you use network address translation (NAT).\n"
     "The installer will continue the installation skipping the host name check,\n"
     "however, there are chances that the product will not be installed properly.\n"},
    {"added_comps_by_deps",
     "The following components will be installed because they are required by the components you selected:"},
    {"removed_comps_by_deps",
     "The following components will be removed because they conflict with the components you selected to install or "
     "require the components you selected to remove:"},
    {"err_dep_from_pkg_unresolved",
     "%s: No suitable solutions were found\n"
     "for the \"%s\" dependency.\n"},
    {"err_pkg_downgrade",
     "Unable to downgrade '%s' package to version %s:\n"
     "  version %s is currently installed."},
    {"err_pkg_clash", "Packages \"%s\" and \"%s\" cannot be installed at the same time"},
    {"err_pkg_fileconfl", "because of the conflict with the file \"%s\""},
    {"err_pkg_depconfl", "because \"%s\" conflicts with \"%s\"."},
    {"pkg_select_reason", "The package \"%s\" was chosen because of the following dependencies:"},
    {"pkg_select_depend", "    \"%s\" from \"%s\""},
    {"deps_report_head", "The following could cause the installation failure:"},
    {"deps_long_report",
     "There were also other problems encountered. For details,\n"
     "refer to the log file: %s.\n"},
    {"user_canceled", "Interrupted by user"},
    {"not_canceled_yet", "Unable to stop the process in the background. The task is in progress."},
    {"goto_webinterface_url",
     "\n"
     "Web interface is now started.\n"
     "  Please visit %s in your browser.\n"
     "\n"},
    {"webinterface_exit_by_timeout", " Velmo Installer was closed because of a long period of inactivity."},
    {"major_updates_skipped",
     "Available updates were not installed because they are major updates, and batch\n"
     "mode installation of such updates is forbidden by the currently applied option\n"
     " --disable-major-updates.\n"},
    {"ask_customer_feedback",
     "Would you like to help Velmo make better products by sending information \n"
     "about issues that occurred, including installation and upgrade issues?"},
    {"press_enter_to_exit", "Press ENTER to exit ..."},
    {"confirm_uninstallation", "Are you sure you want to remove %s?"},
    {"confirm_uninstallation_title", "Removal of %s"},
    {"cancel_uninstallation", "The removal was canceled by the user."},
    {"confirm_reinstallation_of_old_patch", "Do you want to reinstall an old patch?"},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "You can use '%s' to force reinstallation of old patch."},
    {"upgrade_from_not_supported_versions",
     "You can upgrade %s only to %s or earlier. If you want to upgrade to the latest version, refer to the following "
     "article: %s"},
};

// Argument kinds that the callers feed, in order: 's' a value shown as is, 'f' a number shown
// with two decimals, 'P' the three example values of the command help (product id, version,
// release id), of which a text may use fewer.
struct Arguments {
    // Also decides what is excluded from the check for stray percent signs: a key named here may
    // hold directives, and a key that is absent may not.
    const char* key;
    // Either exactly "P", or one letter per argument, with the position of the letter giving the
    // argument's number. "sf" for diskspace_page_dir_required feeds "<arg1>" and then 2.5, which
    // turns "%s: %.2f Mb.\n" into "<arg1>: 2.50 Mb.\n".
    const char* kinds;
};

// A text that gains, loses or reorders a directive needs its row changed together with the code
// that fills it. With the 's' and 'f' rows the number of letters must match the number of
// arguments exactly, because boost::format throws on too few and on too many. A new text with a
// directive needs a new row, or it fails the check that all remaining texts are free of '%'.
const Arguments argumentKinds[] = {
    {"usage_cmd_list_tail", "P"},
    {"usage_cmd_install_tail", "P"},
    {"usage_cmd_upgrade_tail", "P"},
    {"usage_cmd_update_tail", "P"},
    {"usage_selector", "P"},
    {"usage_product", "P"},
    {"download_total_progress", "ss"},
    {"download_retry_progress", "ss"},
    {"download_retry", "ss"},
    {"mu_total_progress", "ss"},
    {"dpkg_register_new_arch", "s"},
    {"error_supp_contacts_form", "s"},
    {"error_supp_contacts_email", "s"},
    {"error_supp_contacts_phone", "s"},
    {"releases_no_avail", "s"},
    {"insttypes_page_hdr1", "s"},
    {"components_page_body2", "s"},
    {"components_page_num_selected", "ss"},
    {"options_page_body2", "s"},
    {"options_page_body5", "s"},
    {"options_page_body6", "ss"},
    {"packages_page_body_install", "s"},
    {"packages_page_body_upgrade", "s"},
    {"packages_page_body_remove", "s"},
    {"diskspace_page_total_required", "ff"},
    {"diskspace_page_need_free", "f"},
    {"diskspace_page_dir_required", "sf"},
    {"err_stat_file", "ss"},
    {"warn_deprecated_option", "s"},
    {"read_dir_pkginfo", "s"},
    {"ignored_hostname_chk", "s"},
    {"err_dep_from_pkg_unresolved", "ss"},
    {"err_pkg_downgrade", "sss"},
    {"err_pkg_clash", "ss"},
    {"err_pkg_fileconfl", "s"},
    {"err_pkg_depconfl", "ss"},
    {"pkg_select_reason", "s"},
    {"pkg_select_depend", "ss"},
    {"deps_long_report", "s"},
    {"goto_webinterface_url", "s"},
    {"confirm_uninstallation", "s"},
    {"confirm_uninstallation_title", "s"},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "s"},
    {"upgrade_from_not_supported_versions", "sss"},
};

// Pieces that the program joins directly to a value or another text: the separator is part of
// the text, so it must stand at the named edge.
struct JoinEdge {
    // Key of the general table. The keys listed below have no row in argumentKinds, so the
    // directive test also requires their texts to hold no '%'; the value is appended or prepended
    // and not formatted in.
    const char* key;
    // Text that must open the entry. An empty prefix is a stricter demand than it looks: the test
    // then also refuses a leading space, since a space there would show up doubled or as an
    // unwanted indent after joining.
    const char* prefix;
    // Text that must close the entry, including blanks in front of a line break, as in ": \n". An
    // empty suffix matches every text, so it puts no demand on that edge.
    const char* suffix;
};

// Only the edges are fixed here and the words between them are free. For settings_download_retries
// the entry has to start with a space and end in ": ", so that a number can follow it at once;
// dropping the final space would glue the number to the colon.
const JoinEdge joinEdges[] = {
    {"source_product_source", " ", " "},
    {"source_target_dir", " ", " "},
    {"proxy_proxy_host", " ", " "},
    {"proxy_auth", " ", " "},
    {"proxy_no_auth", " ", ""},
    {"proxy_no_proxy", " ", ""},
    {"settings_download_retries", " ", ": "},
    {"settings_page_cfg", "", ": "},
    {"components_page_hdr1", "", " "},
    {"components_install_also", "", ": "},
    {"components_remove_also", "", ": "},
    {"components_unmark_also", "", ": "},
    {"components_deny_implicit_remove", "", ": "},
    {"need_also_message", "", ": \n"},
    {"need_also_remove_message", "", ": \n"},
    {"options_page_body1", " ", "\n"},
    {"install_install_package", "", " "},
    {"install_remove", "", " "},
    {"read_dir_pkglist", "", " "},
    {"err_chk_md5", "", " "},
    {"err_read_prodsinfo", "", " "},
    {"err_get_free_space", "", ": "},
    {"err_rc_param", "", ": "},
    {"check_system_packages", "", "... "},
    {"read_system_packages", "", "... "},
    {"retype_password", "", ": "},
    {"select_item_number", "", " "},
    {"kernel_in_install_list", "", "\n"},
    {"diskspace_page_required_in_dirs", "", ":\n"},
    {"system_native_pkg_managers_disabled", "", "\n"},
};

// One block of the option help: heading line and the options it lists, in order. Options that
// end in a comma are synonyms standing on their own line before the one that carries the text.
struct HelpBlock {
    // Key of the general table whose text is the whole block. It is also put into the failure
    // trace, so that a failing line can be tied to its block.
    const char* key;
    // The complete first line of the block, with its leading space and closing colon. It is
    // compared for equality, not as a prefix.
    const char* heading;
    // Each entry is the option together with its argument placeholder, such as "--target <dir>",
    // without the four spaces of indent. The length of the whole string, placeholder included,
    // decides whether the description may start on the same line. Entries must not be empty,
    // because the test looks at their last character.
    std::vector<std::string> options;
};

// The order inside one block matters, since the test walks the options and the lines of the text
// side by side. In usage_help the entries "--usage," and "--help," end in a comma, so they must
// stand alone directly above "--help-options", with no empty line between them. The order of the
// blocks themselves has no effect here; the order of their keys is checked through expectedKeys.
const std::vector<HelpBlock> helpBlocks = {
    {"usage_download",
     " Download options:",
     {"--source <URL or absolute path>", "--target <dir>", "--download-retry-count <number>"}},
    {"usage_proxy",
     " Proxy server options:",
     {"--proxy-host <host>", "--proxy-port <port>", "--proxy-user <user>", "--proxy-password <password>"}},
    {"usage_selectors",
     " Options for selecting a product and its version:",
     {"--select-product-id <product id>", "--select-release-id <release id>", "--select-release-latest",
      "--select-release-current", "--tier <tiers>", "--all-versions"}},
    {"usage_install",
     " Product and components installation options:",
     {"--installation-type <type name>", "--install-component <component id>",
      "--set-option <setting_name>=<setting_value>"}},
    {"usage_remove",
     " Product and components removal options:",
     {"--remove-component <component id>", "--remove-everything"}},
    {"usage_upgrade",
     " Options for updating and upgrading a product:",
     {"--upgrade-installed-components", "--reinstall-patch"}},
    {"usage_no_warn", " Options to suppress warnings:", {"--no-space-check", "--skip-components-check"}},
    {"usage_list",
     " Options for listing entities available at installation source:",
     {"--show-releases", "--show-all-releases", "--show-os-list", "--show-installation-types", "--show-components",
      "--show-options", "--show-packages"}},
    {"usage_automation",
     " Options for interaction with other software and automating updates:",
     {"--enable-xml-output", "--query-status", "--check-updates", "--no-daemon"}},
    {"usage_web", " Web interface options:", {"--web-interface", "--ssl-cert <file.pem>", "--without-ssl"}},
    {"usage_override",
     " Options to override detected operating system environment:",
     {"--override-os-name <arg>", "--override-os-vendor <arg>", "--override-os-version <arg>",
      "--override-os-arch <arg>", "--override-environment <arg>"}},
    {"usage_console", " Interactive console user interface options:", {"--no-clear"}},
    {"usage_feedback", " Feedback control options:", {"--enable-feedback", "--disable-feedback"}},
    {"usage_logging",
     " Logging control options:",
     {"--notify-email <email>", "--truncate-log", "--separate-log", "--debug"}},
    {"usage_help",
     " Options to get information about Velmo Installer:",
     {"--version", "--usage,", "--help,", "--help-options"}},
    {"usage_obsolete",
     " Obsolete options:",
     {"--disable-velmo-sys-updates", "--install-everything", "--mirror-os <id>",
      "--add-source <type,priority,url[,username,environment variable with password]>",
      "--show-additional-source-types", "--show-additional-sources", "--disable-major-updates",
      "--allow-kernel-install", "--install-system-only"}},
};

// Ending that the lookup test refuses on a message; a text that carries it counts as not found in
// the catalogs.
const std::string nonLocalized = "_(non_localized)";

// Searches the general table from the front and returns the first entry with the key, as a copy.
// It reads the table itself and not a filled catalog, so an entry that another catalog overrides
// is still seen here with its general text. The tests over fixed rows go through this function.
std::string tableText(const std::string& key) {
    for (const auto& entry : catalog_table_en_general())
        if (key == entry.key) return entry.text;
    // The failure is recorded without leaving the function, because the fatal ASSERT macros of
    // GoogleTest can only be used in functions that return void. This report matters most for
    // error_rep_none: its expected text is empty, so the empty string returned below would compare
    // equal and the absent key would otherwise go unnoticed.
    ADD_FAILURE() << "no entry for " << key;
    return {};
}

// Cuts the text at each line break and drops the breaks. The result has one piece more than the
// text has breaks, so it is never empty: "a\n\n" gives "a", "" and "", and an empty text gives a
// single empty piece. The line counts in the tests below rely on that extra last piece.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0, end;
    // Two breaks in a row give a piece of length zero, which keeps empty lines in the result. The
    // layout test needs them to see where paragraphs are separated.
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        // Steps over the line break itself. When the break is the last character, start becomes
        // equal to the size of the text, which substr still accepts and answers with an empty
        // string.
        start = end + 1;
    }
    // The rest after the last break is added even if it is empty; this is how a text that ends in
    // a break can be told from one that does not.
    lines.push_back(text.substr(start));
    return lines;
}

// Fills a text the way the callers do and returns the result. Errors are not handled here: a
// malformed directive throws from the constructor of boost::format, a surplus argument from
// operator%, and a missing argument from str(). The directive test catches them and adds the key.
std::string formatWithKinds(const std::string& text, const std::string& kinds) {
    // The text is parsed here, before the error mask is changed below, so a malformed directive
    // throws for the "P" texts as well.
    boost::format format(text);
    // Compared as a whole string: "P" stands for all three values at once and cannot be mixed with
    // other letters.
    if (kinds == "P") {
        // The command help feeds its three example values to every text and tolerates unused ones.
        format.exceptions(boost::io::all_error_bits ^ boost::io::too_many_args_bit);
        // The order fixes the numbering: %1% is the product id, %2% the version and %3% the
        // release id. usage_cmd_update_tail uses only %1%, so the other two values are surplus and
        // would throw without the mask above. A text that asked for %4% would still throw, because
        // the bit for too few arguments stays set.
        return (format % "velmo" % "12.5.30" % "VELMO_12_5_30").str();
    }
    // The default error mask applies to these texts, so both a missing and a surplus directive end
    // in an exception. Each pass feeds one value into the same object, which keeps the arguments
    // until str() is called.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Numbers start at 1.5 and grow by one with the position, and strings carry their
        // position, so each argument of a text has a value of its own. These values must stay the
        // same as those in expectedValue. A new kind letter needs a branch in both functions.
        if (kinds[i] == 'f')
            format % (1.5 + static_cast<double>(i));
        else
            format % ("<arg" + std::to_string(i + 1) + ">");
    }
    return format.str();
}

// Gives the piece of output that argument i of formatWithKinds must leave behind, with i counted
// from zero: 's' at 0 gives "<arg1>", 'f' at 1 gives "2.50". It is built without boost::format, so
// that the expectation does not come from the code path under test.
std::string expectedValue(char kind, std::size_t i) {
    if (kind == 's') return "<arg" + std::to_string(i + 1) + ">";
    char buffer[32];
    // Two decimals are what makes the check sharp. If a text used %s for a number, boost::format
    // would print 1.5, and the search for "1.50" would fail.
    std::snprintf(buffer, sizeof buffer, "%.2f", 1.5 + static_cast<double>(i));
    return buffer;
}

// An empty prefix matches every text. A text shorter than the prefix is compared with the
// characters it has and comes out unequal, so no length check is needed.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The length check has to come first: for a text shorter than the suffix the unsigned subtraction
// would wrap round to a huge position, and compare would throw std::out_of_range. An empty suffix
// matches every text.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Compares the table with expectedKeys as sequences, so two swapped keys fail as surely as an
// absent or an additional one.
TEST(EnglishGeneralCatalog, DefinesExactlyTheGeneralKeysInFillOrder) {
    auto table = catalog_table_en_general();
    std::vector<std::string> actual;
    for (const auto& entry : table) actual.emplace_back(entry.key);
    std::vector<std::string> expected(std::begin(expectedKeys), std::end(expectedKeys));
    // Guards the expected list itself against a line lost or added by accident. Adding a general
    // key on purpose means changing the list, this number and the 310 in the overwrite test.
    ASSERT_EQ(309u, expected.size());
    EXPECT_EQ(expected, actual);
    // A set keeps one copy of each key, so a size below that of the table means a repeated key.
    // The comparison above would fail too in that case, but this one names the reason.
    std::set<std::string> unique(actual.begin(), actual.end());
    EXPECT_EQ(actual.size(), unique.size()) << "a key is assigned twice";
}

// Works on the raw table texts through tableText, with directives unfilled. One operand is a
// std::string, so the contents are compared and not the pointers. All rows are checked even after
// a mismatch.
TEST(EnglishGeneralCatalog, QuotedTextsAreExact) {
    for (const auto& row : exactTexts) EXPECT_EQ(row.text, tableText(row.key)) << row.key;
}

// Splits the table in two. Texts with a row in argumentKinds are filled with sample values and
// searched for them; all the others must hold no percent sign. Together the two loops cover the
// whole general table, so a directive cannot be added to a text without being declared.
TEST(EnglishGeneralCatalog, TextsCarryExactlyTheDirectivesTheirCallersFill) {
    std::set<std::string> withArguments;
    for (const auto& row : argumentKinds) {
        // Recorded before anything can go wrong, so that a text that fails to format is not
        // reported a second time by the loop over the remaining texts.
        withArguments.insert(row.key);
        const std::string text = tableText(row.key);
        const std::string kinds = row.kinds;
        // Declared outside the try block because the checks that follow need the value after the
        // handler.
        std::string result;
        try {
            // For download_retry_progress with "ss" this gives " (retry <arg1> of <arg2>)".
            result = formatWithKinds(text, kinds);
        } catch (const boost::io::format_error& e) {
            // The exception text alone does not say which entry is at fault, so the key is put in
            // front of it.
            ADD_FAILURE() << row.key << ": " << e.what();
            // The result is still empty at this point; going on would only add a misleading
            // failure for each argument that cannot be found in it.
            continue;
        }
        // None of the sample values holds a '%', so one that survives formatting comes from the
        // text itself, for example from an escaped "%%".
        EXPECT_EQ(std::string::npos, result.find('%')) << row.key << ": " << result;
        if (kinds == "P") {
            // The search is case-sensitive. The "P" texts spell the product name with a capital
            // letter and the sample release id is all upper case, so a lower-case "velmo" can only
            // come from %1%. The version and the release id are not looked for, because a text may
            // leave them out.
            EXPECT_NE(std::string::npos, result.find("velmo")) << row.key;
        } else {
            for (std::size_t i = 0; i < kinds.size(); ++i)
                EXPECT_NE(std::string::npos, result.find(expectedValue(kinds[i], i)))
                    << row.key << " does not show argument " << i + 1 << ": " << result;
        }
    }
    // Every other text is shown as is or joined into a pattern, so it holds no '%' at all.
    for (const auto& entry : catalog_table_en_general()) {
        // Texts with declared arguments have been dealt with above, and their percent signs are
        // wanted.
        if (withArguments.count(entry.key)) continue;
        const std::string text = entry.text;
        // A percent sign in such a text would reach the screen as it is where the text is shown
        // directly, and would be read as the start of a directive where the text becomes part of a
        // pattern.
        EXPECT_EQ(std::string::npos, text.find('%')) << entry.key;
        EXPECT_NO_THROW(boost::format(text).str()) << entry.key;
    }
}

// Looks at the two ends of each text only. The quotes in the failure messages make leading and
// trailing spaces visible, which are just what is being tested.
TEST(EnglishGeneralCatalog, JoinedPiecesKeepTheirSeparators) {
    for (const auto& row : joinEdges) {
        const std::string text = tableText(row.key);
        EXPECT_TRUE(startsWith(text, row.prefix)) << row.key << ": \"" << text << "\"";
        EXPECT_TRUE(endsWith(text, row.suffix)) << row.key << ": \"" << text << "\"";
        // With an empty prefix the startsWith check above passes for every text, so this is the
        // one that tests the front edge.
        if (std::string(row.prefix).empty()) {
            EXPECT_NE(' ', text.front()) << row.key;
        }
    }
}

// Walks each block line by line with two cursors, i over the lines and next over the expected
// options. A line is empty, an option line starting with four spaces and "--", or part of a
// description starting in column 25. ASSERT leaves the whole test and not just the current block,
// so later blocks are not looked at after such a failure; EXPECT carries on with the next line.
TEST(EnglishGeneralCatalog, OptionHelpBlocksFollowTheColumnLayout) {
    for (const auto& block : helpBlocks) {
        // Adds the key of the block to each failure reported in this pass of the loop. The inner
        // messages quote only a line or an option, which may not be enough to find the block.
        SCOPED_TRACE(block.key);
        const std::string text = tableText(block.key);
        // Must hold before the list is shortened below: a text with two closing breaks splits into
        // at least three pieces, so taking away two leaves at least the heading and the unsigned
        // size cannot wrap.
        ASSERT_TRUE(endsWith(text, "\n\n")) << "a block ends with an empty line";
        auto lines = splitLines(text);
        lines.resize(lines.size() - 2);  // the closing empty line and the end after it
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(block.heading, lines[0]);
        // Index of the next option expected; it moves on only when an option line is met, so
        // continuation lines of a description do not disturb it.
        std::size_t next = 0;
        // Starts after the heading, which makes the look back at lines[i - 1] further down valid
        // for each i.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.empty()) {
                // An empty line may only separate two options. The range check stands first, so
                // the following line is read only if there is one; an empty line at the very end
                // of the shortened list fails as well.
                EXPECT_TRUE(i + 1 < lines.size() && startsWith(lines[i + 1], "    --"))
                    << "empty line inside a paragraph at line " << i;
                continue;
            }
            // A description line cannot be taken for an option here: it begins with 25 spaces, so
            // it has a space where the dashes would be.
            if (startsWith(line, "    --")) {
                // Stops before reading past the end of the options when the text holds more option
                // lines than the block lists.
                ASSERT_LT(next, block.options.size()) << "unexpected option line: " << line;
                // The option is taken by position and not searched for, so a wrong order shows up
                // as a mismatch in the lines that follow.
                const std::string& option = block.options[next++];
                // True for the line after "--usage," or "--help,", which belongs to the same entry
                // and therefore has no empty line before it. For i equal to 1 the line before is
                // the heading, which is not an option, so it is left out.
                const bool followsSynonym = i > 1 && endsWith(lines[i - 1], ",");
                // An option line has one of three lines above it: the heading, a synonym ending in
                // a comma, or an empty line.
                EXPECT_TRUE(i == 1 || followsSynonym || lines[i - 1].empty()) << "no empty line before " << option;
                const std::string lead = "    " + option;
                // The limit of 19 comes from the column: four spaces of indent and 19 characters
                // make 23, which leaves two spaces before the description in column 25.
                // "--proxy-host <host>" has exactly 19 and keeps its text on the line;
                // "--install-everything" has 20, would leave a single space, and so stands alone.
                // A synonym stands alone however short it is.
                if (option.size() <= 19 && option.back() != ',') {
                    // Fatal on purpose: the checks below read the character at index 25 and cut
                    // pieces before it, which needs a line of at least 26 characters.
                    ASSERT_GT(line.size(), 25u) << option << " carries its description on its line";
                    EXPECT_EQ(lead, line.substr(0, lead.size()));
                    // The gap is filled with spaces only, down to the description column. For
                    // "--target <dir>" the indented option is 18 characters long, so seven spaces
                    // follow. The subtraction cannot wrap, since the option is at most 23
                    // characters with its indent in this branch.
                    EXPECT_EQ(std::string(25 - lead.size(), ' '), line.substr(lead.size(), 25 - lead.size()));
                    // Together with the check of the gap this puts the first letter of the
                    // description exactly in column 25, neither earlier nor later.
                    EXPECT_NE(' ', line[25]) << line;
                } else {
                    // Equality also rules out spaces after the option. Its description, if it is
                    // not a synonym, starts on the next line in column 25.
                    EXPECT_EQ(lead, line) << "a long option stands alone";
                }
                // Lines are held to 80 characters, but an option that stands alone cannot be
                // broken. The "--add-source" entry with its long placeholder takes 82 characters
                // with the indent and is let through by the second condition.
                EXPECT_TRUE(line.size() <= 80 || line == lead) << line;
                continue;
            }
            // What is left is the continuation of a description. There is no exception to the
            // width here, because running text can be wrapped.
            EXPECT_TRUE(startsWith(line, std::string(25, ' '))) << "not in the description column: " << line;
            EXPECT_LE(line.size(), 80u) << line;
        }
        // Catches a block whose text ends too early; options beyond the list have already been
        // refused inside the loop.
        EXPECT_EQ(block.options.size(), next) << "options missing";
    }
}

// Fixes the opening sentence and the number of lines. The second and third line are free in their
// wording.
TEST(EnglishGeneralCatalog, OptionHelpEndsWithThePointerToTheCommandInterface) {
    const auto lines = splitLines(tableText("usage_end"));
    // Three lines, each with its own break, make four pieces, the last one empty. The assertion is
    // fatal because lines[3] is read below.
    ASSERT_EQ(4u, lines.size()) << "three lines and a single closing line break";
    EXPECT_EQ("See 'installer help' for information on a command-based interface.", lines[0]);
    EXPECT_EQ("", lines[3]);
}

TEST(EnglishGeneralCatalog, SettingsTableColumnsLineUpWithTheRule) {
    // The body holds a hand-drawn table, so its columns stay in line only if each row is padded
    // with spaces to the same positions.
    const auto lines = splitLines(tableText("settings_page_body"));
    // Seventeen breaks make eighteen pieces. The check also makes the fixed line numbers below
    // valid, so adding a line to the text means adjusting them.
    ASSERT_EQ(18u, lines.size()) << "seventeen lines, each ended by a line break";
    EXPECT_EQ(" ---------------------------+----------------------------+---------------------", lines[5]);
    // Rows 4 to 12 belong to the table, and row 5 is the rule that has been compared in full
    // above. The bars must stand at index 28 and 57, the places of the two '+' signs in the rule.
    for (std::size_t i = 4; i <= 12; ++i) {
        if (i == 5) continue;
        // Makes sure that the second bar's position exists. On a much shorter row substr would
        // throw std::out_of_range and end the test without showing the row.
        ASSERT_GT(lines[i].size(), 57u) << lines[i];
        EXPECT_EQ(" | ", lines[i].substr(27, 3)) << lines[i];
        EXPECT_EQ(" | ", lines[i].substr(56, 3)) << lines[i];
    }
}

// Fills a catalog that already holds entries, as happens when several tables are poured into one.
// A key of the table takes the new text, and a key foreign to it is left alone.
TEST(EnglishGeneralCatalog, FillOverwritesEarlierEntriesOfTheSameKey) {
    catalog_t catalog{{"Setwright", "stale"}, {"unrelated_key", "kept"}};
    fill_catalog_en_general(catalog);
    EXPECT_EQ("Velmo Installer", catalog["Setwright"]);
    EXPECT_EQ("kept", catalog["unrelated_key"]);
    // 309 general keys plus "unrelated_key" make 310; "Setwright" was there before and is not
    // counted twice. The entries of the own table come on top, which holds only while none of them
    // repeats another key. The second table is counted at run time, so it can grow without a
    // change here.
    EXPECT_EQ(310u + catalog_table_en_general_own().size(), catalog.size());
}

// The own table holds keys beyond the shared list, so its size and order are not fixed. What must
// hold is that it does not overlap with expectedKeys and that its texts arrive in the filled
// catalog unchanged.
TEST(EnglishGeneralCatalog, OwnTextsAreNewKeysWithTheirCallersDirectives) {
    const std::set<std::string> known(std::begin(expectedKeys), std::end(expectedKeys));
    // Not const, because operator[] is used for the lookups. A key that is absent would be added
    // with an empty text and then show up as a mismatch, not as an exception.
    catalog_t catalog;
    fill_catalog_en_general(catalog);
    for (const auto& entry : catalog_table_en_general_own()) {
        EXPECT_FALSE(known.count(entry.key)) << entry.key;
        // Goes through the filled catalog and not the table, so it also notices an own text that
        // fill_catalog_en_general leaves out or that a later entry replaces.
        EXPECT_EQ(catalog[entry.key], entry.text) << entry.key;
    }
    // The number is the count of values that the callers feed into the text. Change it together
    // with the text and with the code that fills it; 0 stands for a text that is shown without any
    // values.
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["wizard_finished_log"], 1));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["status_locked_pid"], 1));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["status_locked_pid_doing"], 2));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["status_locked_advice"], 0));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["dpkg_arch_registered_by_installation"], 1));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["yum_updated_by_installation"], 1));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["pkg_system_busy_now"], 2));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["stop_after_repair"], 3));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["stop_after_repair_nothing"], 2));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["run_stopped_on_signal"], 1));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["run_stopped_on_cancel"], 0));
    EXPECT_TRUE(catalog_lint::formats_with_arguments(catalog["removed_comps_depend_on"], 2));
}

// Checks the full path that the program uses, from locale to message, where the other tests read
// the table or a catalog filled by hand. An entry that a different catalog replaces by accident
// shows up here, even though the table itself is correct.
TEST(EnglishGeneralCatalog, EveryKeyLooksUpAsEnglishText) {
    // The locale is set before the Messages object is made, so that the object is created with
    // English already chosen.
    Messages::setLocale("en_US.UTF-8");
    Messages msgs;
    for (const auto& entry : catalog_table_en_general()) {
        const std::string& text = msgs.getMessage(entry.key);
        // Applies to err_rc_param too: its wording may come from elsewhere, but a text must be
        // found for it.
        EXPECT_FALSE(endsWith(text, nonLocalized)) << entry.key;
        // The error catalog, filled later, also carries err_rc_param and wins.
        if (std::string(entry.key) != "err_rc_param") {
            EXPECT_EQ(entry.text, text) << entry.key;
        }
    }
    // These two are compared with literals, so they do not depend on what the table says.
    EXPECT_EQ("Velmo Installer", msgs.getMessage("Setwright"));
    // An entry whose text is empty on purpose must come back empty and must not be treated like an
    // unknown key.
    EXPECT_EQ("", msgs.getMessage("error_rep_none"));
}
