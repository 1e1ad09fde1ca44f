/*
 * Checks the English error catalog as data and as what lookups return. The entry tables are
 * compared with a fixed key order, a list of exact texts and a map of argument counts, and the
 * same keys are then read through Messages. Two helpers feed the tests: one builds the filled
 * catalog once and shares it unchanged, the other turns a key into its text or a marker for an
 * absent key. No test depends on another having run first, but an edit to the catalog usually has
 * to be repeated in more than one of the expectation lists.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "messages/CatalogLint.h"
#include "messages/CatalogTables.h"
#include "messages/Messages.h"

using namespace catalog_lint;

namespace {

// Every language's error catalog defines these keys; English assigns them in this order, err_empty_version twice.
const std::vector<std::string> kErrorKeys = {
    "err_csv_no_quote",
    "err_bad_component",
    "err_no_debpartver",
    "err_exec_pipefail",
    "err_exec_forkfail",
    "err_exec_systemfail",
    "err_exec_execfail",
    "err_exec_pipenoblock",
    "err_exec_pipenoread",
    "err_exec_signal",
    "err_exec_cmd_not_found",
    "err_empty_output",
    "err_lock_get",
    "err_lock_locked",
    "err_lock_file",
    "err_lock_shutdown",
    "err_bad_semnum",
    "err_lock_failed",
    "err_unlock_failed",
    "err_lock_test",
    "err_non_digit",
    "err_vendor_define",
    "err_opsys_define",
    "err_define_osversion",
    "err_define_os_unameversion",
    "err_define_osarch",
    "err_bad_pkgtag",
    "err_basepkg_noread",
    "err_cache_pkgvers",
    "err_cache_semicolon",
    "err_cache_shortline",
    "err_cache_multitag",
    "err_cache_descend",
    "err_cache_unexpend",
    "err_self_upgrade_no_md5sum",
    "err_selfupg_avail_ver_too_low",
    "err_unable_to_satisfy_version",
    "err_self_upgrade_failed",
    "err_deps_nochance",
    "err_bad_deps",
    "err_deps_badpkg",
    "err_deps_resolve_build",
    "err_deps_install_build",
    "err_get_port_version",
    "err_port_makefile",
    "err_pkg_readinfo",
    "err_open_port_makefile",
    "err_port_mk_options",
    "err_port_mk_options_file",
    "err_port_bad_option",
    "err_options_write",
    "err_bad_regexp",
    "err_bad_match_arg",
    "err_regexp_nomem",
    "err_bad_subexpr",
    "err_bad_subexpr2",
    "err_regexp_nomem2",
    "err_bad_submatch",
    "err_badmatch",
    "err_rpm_read_config",
    "err_deb_info_brief",
    "err_deb_info_apt_cache",
    "err_pkg_info_brief",
    "err_rpm_info_brief",
    "err_rpm_info_full",
    "err_rpm_info_full_read",
    "err_rpm_info_full_read_done",
    "err_msi_info_brief",
    "err_spsepval",
    "err_empty_version",
    "err_empty_version",
    "err_unkn_comp_status",
    "err_pupgr_no_port",
    "err_no_portbal",
    "err_empty_portbal",
    "err_bad_ports_url",
    "err_tmp_portsdir",
    "err_unpack_ports",
    "err_unpack_noports",
    "err_ports_makefile",
    "err_cvsup_create",
    "err_backup_mkconf",
    "err_mkconf_tune",
    "err_mkconf_tmpl_inst",
    "err_sysrelease",
    "err_sysrelease2",
    "err_sysarch",
    "err_pktools_tmpl",
    "err_pkgtools_wrt",
    "err_pkg_tools_mlt",
    "err_pktools_nosubst",
    "err_pim_install",
    "err_cvsuping",
    "err_make_idx",
    "err_portopt_get",
    "err_port_idx",
    "err_inf3_parse",
    "err_inf3_root",
    "err_inf3_nonprod",
    "err_inf3_noid",
    "err_prod_keypkg",
    "err_inf3_norel",
    "err_inf3_relid",
    "err_inf3_relname",
    "err_inf3_relver",
    "err_inf3_upgalw",
    "err_inf3_vndr",
    "err_inf3_osname",
    "err_inf3_osver",
    "err_inf3_osarch",
    "err_inf3_bcfg",
    "err_missing_attr",
    "err_inf_fname",
    "err_config_parse",
    "err_binf3_build",
    "err_ports_file",
    "err_binf3_comps",
    "err_binf3_compkey",
    "err_binf3_nocomps2",
    "err_comp_instalr",
    "err_comp_uninstall_not_supported",
    "err_comp_notavail",
    "err_comp_required",
    "err_comprem_required",
    "err_no_comps_selected",
    "err_no_inst_types",
    "err_no_diskspace",
    "err_misheaders",
    "err_mispkg",
    "err_incompatible_products",
    "err_build_incomp",
    "err_curl_init",
    "err_srcs_empty",
    "err_curl_setup",
    "err_pkg_dwnld",
    "err_srclist_restore",
    "err_srclist_backup",
    "err_exec_dpkg_arch_register",
    "err_dpkg_arch_register",
    "err_aptget_update_exec",
    "err_misfile",
    "err_mk5check",
    "err_no_apt",
    "err_debinstall",
    "err_deb_inst_exec",
    "err_deb_options",
    "err_debconf_exec",
    "err_rmhold",
    "err_downgrade",
    "err_hold_replace",
    "err_kernel_depsproblem",
    "err_inst_rpms_cmd",
    "err_inst_rpms_cmd_exec",
    "err_inst_msh",
    "err_inst_shpkg",
    "err_exec_shpkg",
    "err_unkn_pkgtype",
    "err_rpmtrans_pipe",
    "err_rpmtrans_fork",
    "err_rpmtrans_noblock",
    "err_rpmtrans_read",
    "err_rpmtrans_sig",
    "err_rpmtrans_failed",
    "err_prep_group",
    "err_port_inst",
    "err_port_inst_exec",
    "err_unkn_pkgsys",
    "err_malfrm_src",
    "err_date_get",
    "err_undef_wmode",
    "err_rel_notfound",
    "err_rel_notsuit",
    "err_rel_notsupp",
    "err_no_prod_rel_id_advice",
    "err_no_product_id",
    "err_no_release_id",
    "err_rel_nocurrent",
    "err_prod_nocurrent",
    "err_no_command",
    "err_stopped_by_user",
    "err_kern_inst",
    "err_no_space",
    "err_no_space2",
    "err_mirr_src",
    "err_build_notfound",
    "err_mirror_distfiles",
    "err_rcfile_open",
    "err_mirror_order",
    "err_unkn_option",
    "err_unkn_arg",
    "err_cmd_override",
    "err_bool_val",
    "err_rc_syntax",
    "err_rc_param",
    "err_rc_line",
    "err_rc_eqsign",
    "err_rc_value",
    "err_bad_src_nargs",
    "err_src_args",
    "err_src_priority",
    "err_src_xmlblist",
    "err_md5_pre",
    "err_rpmdb_open",
    "err_pkgopen",
    "err_pkgread_rpmts",
    "err_pkg_instadd",
    "err_rpmtrans_check",
    "err_rpmtrans_err",
    "err_pkgread",
    "err_ungzip_repodata_primary",
    "err_repodata_badnumber",
    "err_ungzip_repodata_filelist",
    "err_repodata_sync",
    "err_repodata_sync2",
    "err_repodata_depname",
    "err_repodata_badcond",
    "err_syscache_open",
    "err_syscache_read",
    "err_no_cm",
    "err_bad_prodverfile",
    "err_user_lost",
    "err_bad_keypackages",
    "err_holdpkgs_list",
    "err_pupgr_port_old",
    "err_sysports_install",
    "err_prodports_install",
    "err_show_pkglist",
    "err_mkdir",
    "err_empty_comp",
    "err_rmfile1",
    "err_rmfile2",
    "err_rmdir",
    "err_rename",
    "err_copy1",
    "err_copy2",
    "err_copy3",
    "err_opendir",
    "err_fileread1",
    "err_filewrite1",
    "err_fileread2",
    "err_filewrite2",
    "err_deb_initobj",
    "err_pkginst_up2date",
    "err_pkginst_up2date_exec",
    "err_up2date_configure_failed",
    "err_yum_not_found",
    "err_yum_version_unsupported",
    "err_yum_no_repos",
    "err_pkginst_yum",
    "err_pkginst_yum_exec",
    "err_zypper_not_found",
    "err_zypper_version_unsupported",
    "err_addrepo_zypper",
    "err_pkginst_zypper",
    "err_pkginst_zypper_exec",
    "err_installation_stopped",
    "err_installation_stopped_apt_error",
    "err_noquote_closed",
    "err_open_missingdir",
    "err_prodpkg_read",
    "err_sysconf_init",
    "err_kxag_emptydta",
    "err_kxag_error",
    "err_kxag_emptysys",
    "err_kxag_sendrq",
    "err_kxag_recvans",
    "err_kxag_parseans",
    "err_kxag_badans",
    "err_kxag_unknans",
    "err_ports_no_template",
    "err_download_mkdir",
    "err_chk_exclusive",
    "err_std_fn_not_match_re",
    "err_no_pkg_local_src",
    "err_timezone_not_configured",
    "err_util_exec",
    "err_component_not_resolved",
    "err_not_float_number",
    "err_not_email",
    "err_not_domain",
    "err_not_hostname",
    "err_not_url",
    "err_passwds_missmatch",
    "err_file_create",
    "err_ssl_strong_recomended",
    "err_param_invalid",
    "param_path_not_valid",
    "param_path_not_full",
    "param_path_not_directory",
    "param_path_contains_invalid_characters",
    "param_path_not_exists",
    "param_password_too_short",
    "param_password_too_long",
    "param_password_contains_invalid_characters",
    "param_password_policy_not_valid",
    "param_password_policy_too_short",
    "param_password_policy_too_long",
    "param_password_policy_too_simple",
    "param_password_validation_failed",
    "err_prep_actions_failed",
    "err_post_actions_failed",
    "err_examine_launch_failed",
    "err_examine_stopped",
    "err_custom_installation_in_non_interactive_mode",
    "err_not_root",
    "err_radiogroup_multiselect",
    "err_retry_arg",
    "err_no_installed_product",
    "err_ext_catalog_feed_dwnld",
    "err_ext_catalog_feed_parse",
    "err_ext_catalog_feed_parse_item",
    "err_ext_catalog_collect_packages",
    "err_cmd_upgrade_no_smth",
    "err_cmd_upgrade_no_product",
    "err_cmd_upgrade_no_release",
    "err_opt_conflict",
    "err_opt_requires",
    "err_opt_list_requires_exact_release",
    "err_opt_version_requires_prod_id",
    "err_opt_no_rel_for_version_in_prod_id",
    "err_opt_no_rel_id",
    "err_opt_only_prod_id_selector",
    "err_opt_no_installed_prods",
    "err_opt_panel_only_requires_velmo",
    "err_opt_need_prod_id",
    "err_opt_unknown_command",
    "err_opt_parse_add",
    "err_opt_selector_no_match",
    "err_opt_selector_ambigous",
    "err_opt_selector_use_list",
    "err_opt_selector_multiple_prod_ids",
    "err_opt_selector_multiple_rel_ids",
    "err_opt_selector_multiple_versions",
    "err_opt_selector_rel_id_and_version",
    "err_opt_selector_only_one",
    "err_opt_show_options_wo_components",
    "err_opt_repatch_skip_patch_conflict",
    "err_opt_int_uninst_wo_rm_everything",
    "err_prod_ver_already_installed",
};

// Texts quoted for the user and the callers, byte for byte.
const std::vector<std::pair<std::string, std::string>> kExactTexts = {
    {"err_no_debpartver", "An internal error occurred in DebVersion, line &lt;line number&gt;"},
    {"err_exec_cmd_not_found", "Failed to execute an external command %s: command not found"},
    {"err_empty_output", "No data received from the %s utility."},
    {"err_lock_locked", "Velmo Installer is already running."},
    {"err_lock_file", "Failed to lock the file %s due to system error: %s"},
    {"err_lock_shutdown", "Unable to unlock the file %s"},
    {"err_bad_semnum", "An error occurred during attempt to lock a file. Error in Lock, line .."},
    {"err_lock_failed", "Unable to lock the file %s: %s"},
    {"err_unlock_failed", "Unable to unlock the file %s: %s"},
    {"err_lock_test", "Unable to check whether the file %s is locked: %s"},
    {"err_define_osversion", "Failed to retrieve the version of your operating system from the file %s"},
    {"err_selfupg_avail_ver_too_low",
     "The version %s that was downloaded is not suitable for installation of the product you selected."},
    {"err_unable_to_satisfy_version",
     "The required version '%s' was not found on the server.\n"
     "This could happen because of configuration error at the installation source."},
    {"err_self_upgrade_failed", "Unable to obtain the required version of Velmo Installer: "},
    {"err_deps_badpkg", "Unable to proceed with the installation until the package %s is removed from the system."},
    {"err_deps_resolve_build", "Unable to install the \"%s\" package."},
    {"err_deps_install_build",
     "The dependency for \"%s\" required\n"
     " by the \"%s\" package could not be resolved."},
    {"err_get_port_version",
     "Unable to retrieve the port version from the directory %s.\n"
     "The directory was not found."},
    {"err_port_makefile", "Makefile was not found in the port %s"},
    {"err_pkg_readinfo", "Unable to read a description for the port %s: Unexpected end of data output."},
    {"err_open_port_makefile", "Unable to open %s"},
    {"err_port_mk_options", "Unable to write options file for the port %s:"},
    {"err_port_mk_options_file", "Unable to create the options file %s"},
    {"err_port_bad_option", "Unexpected option value: %s"},
    {"err_options_write", "An error occurred while writing to the options file %s"},
    {"err_bad_regexp", "Unable to compile the regular expression '%s': %s"},
    {"err_bad_match_arg",
     "Internal installer error: the NULL argument is specified instead of text string "
     "(Regexp:match(), line 31)."},
    {"err_deb_info_apt_cache", "Failed to retrieve the information about the %s package from the apt repository."},
    {"err_spsepval",
     "There is a syntax error in the line '%s':\n"
     "you should separate the values with white spaces."},
    {"err_empty_version", "Version is not specified. Error in Version, line 91."},
    {"err_no_portbal", "Failed to find the file %s."},
    {"err_empty_portbal", "The file %s is empty."},
    {"err_unpack_ports", "Failed to extract the ports archive file %s:"},
    {"err_unpack_noports", "The ports archive file %s does not contain the 'ports' directory."},
    {"err_ports_makefile", "Unable to find the file %s/Makefile in the extracted ports archive."},
    {"err_cvsup_create", "Failed to create the cvsup configuration file %s from the template %s:"},
    {"err_mkconf_tmpl_inst", "Unable to install the template make.conf to %s"},
    {"err_pktools_tmpl",
     "Failed to create the pkgtools configuration file:\n"
     "Unable to open the template %s."},
    {"err_pkgtools_wrt",
     "Failed to create the pkgtools configuration file:\n"
     "Unable to write to the file %s."},
    {"err_pkg_tools_mlt",
     "Failed to create pkgtools configuration file:\n"
     "The template %s contains multiple substitutions."},
    {"err_pktools_nosubst",
     "Failed to create pkgtools configuration file:\n"
     "The template %s contains no substitutions."},
    {"err_pim_install", "Unable to copy the file velmo.install.mk to the destination directory %s."},
    {"err_portopt_get", "Failed to retrieve default port option values for the port %s"},
    {"err_inf3_parse",
     "Syntax error in file %s:\n"
     "%s"},
    {"err_inf3_root", "An XML root element was not found in the file %s"},
    {"err_inf3_nonprod",
     "Syntax error in file %s:\n"
     "the root element is incorrectly named."},
    {"err_inf3_noid", "The 'id' attribute of the root element was not found in the file %s"},
    {"err_prod_keypkg", "The list of product's key packages was not found in the file %s"},
    {"err_inf3_norel", "There is no list of product release versions in the file %s"},
    {"err_inf3_relid", "The 'id' release version attribute was not found in file %s, at %s"},
    {"err_inf3_relname", "The 'name' release version attribute was not found in file %s, at %s"},
    {"err_inf3_relver", "The 'version' release version attribute was not found in file %s, at %s"},
    {"err_inf3_upgalw", "The 'upgrade_allowed_from' release version attribute was not found in file %s, at %s"},
    {"err_inf3_vndr", "The 'os_vendor' build attribute was not found in file %s, at %s"},
    {"err_inf3_osname", "The 'os_name' build attribute was not found in file %s, at %s"},
    {"err_inf3_osver", "The 'os_version' build attribute was not found in file %s, at %s"},
    {"err_inf3_osarch", "The 'os_arch' build attribute was not found in file %s at %s"},
    {"err_inf3_bcfg", "The 'config' build attribute was not found in file %s, at %s"},
    {"err_missing_attr", "The attribute %s was not found."},
    {"err_config_parse",
     "Syntax error in file %s:\n"
     "%s"},
    {"err_binf3_build", "The root element is named incorrectly in the file %s"},
    {"err_ports_file", "The list of ports archives was not found in file %s"},
    {"err_binf3_comps", "The list of product components was not found in the file %s"},
    {"err_binf3_compkey", "The list of key packages of the component %s is empty."},
    {"err_comp_instalr", "The component %s is already installed."},
    {"err_comp_uninstall_not_supported", "The component %s cannot be removed."},
    {"err_comp_notavail", "The component %s is not available."},
    {"err_comp_required",
     "Unable to exclude the component %s:\n"
     "it is required component."},
    {"err_comprem_required",
     "Unable to remove the component %s:\n"
     "it is required component."},
    {"err_no_diskspace", "There is not enough free disk space in the %s directory. You need to free up %s megabytes."},
    {"err_misheaders",
     "The Velmo Installer's configuration files %s and %s contain lists of packages that do not match."},
    {"err_mispkg",
     "The package %s could not be found in any of the package repositories, therefore, it "
     "cannot be installed."},
    {"err_incompatible_products", "The products '%s' and '%s' cannot be installed on the same server."},
    {"err_pkg_dwnld",
     "Failed to download the file %s:\n"
     "%s"},
    {"err_srclist_restore", "Unable to restore the file %s from a backup:"},
    {"err_srclist_backup", "Failed to back up the file %s:"},
    {"err_exec_dpkg_arch_register", "Could not execute command `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
     "Unable to add %s architecture. Please, run command `/usr/bin/dpkg --add-architecture "
     "%s` manually and restart installation or upgrade."},
    {"err_misfile", "The file %s was not found."},
    {"err_mk5check", "The MD5 checksum of the %s file does not match the value specified in the configuration file."},
    {"err_rmhold", "Unable to remove the package %s because you told the system not to do so."},
    {"err_downgrade",
     "You have a newer version of the %s package installed on your system.\n"
     "The installation will not continue.\n"
     " \n"
     "It seems that you installed latest packages from your operating system vendor's\n"
     "site. To install the product packages successfully, you need to point \n"
     "Velmo Installer to the vendor's package repository. To do this, create a text\n"
     "file with name .setwrightrc in the /root/ directory on the server, and add\n"
     "the following line to the file:\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "where you should replace <type> with \"repomd\" value, <priority> with a number from\n"
     "1 to 999 (999 is the highest priority), and <url> with a URL of the vendor\n"
     "updates source. The values <username> and <password> are required\n"
     "only if your vendor's site requires authentication. Save the file and\n"
     "exit from the text editor. Then run Velmo Installer again."},
    {"err_hold_replace", "Unable to replace the package %s because you told the system not to do so."},
    {"err_inst_shpkg", "An error occurred during installation of the %s package."},
    {"err_unkn_pkgtype", "Internal error in Installer, line 251: unknown package type."},
    {"err_rpmtrans_pipe",
     "Unable to execute an RPM transaction.\n"
     "Failed to create a pipe: %s"},
    {"err_rpmtrans_fork",
     "Unable to execute an RPM transaction.\n"
     "Failed to perform a fork operation: %s"},
    {"err_rpmtrans_noblock",
     "Unable to execute an RPM transaction.\n"
     "Failed to switch a pipe to the non-blocking mode:\n"
     "%s"},
    {"err_port_inst", "Errors occurred during installation of a package from the port %s."},
    {"err_port_inst_exec", "Failed to execute the command for installing a package from the port %s."},
    {"err_unkn_pkgsys", "Internal error in main, line 144: unknown package system."},
    {"err_undef_wmode", "Internal error in main, line 348: unknown operation mode."},
    {"err_rel_notfound",
     "The release version you specified is not present on the server.\n"
     "To find out which release versions are available, run the Velmo Installer utility "
     "with the --show-releases option or the 'list' command."},
    {"err_no_prod_rel_id_advice",
     "Run Velmo Installer with the --show-releases option or the 'list' command to get the "
     "list of products and their latest releases available for installation. Use the "
     "--show-all-releases option or the 'list-all' command to get the list of all products "
     "and their releases from the installation source."},
    {"err_no_product_id", "There is no product with ID '%s' at the installation source."},
    {"err_no_release_id", "There is no release with ID '%s' of product '%s' at the installation source."},
    {"err_rel_nocurrent",
     "The currently installed version of the product with ID '%s' is no longer available "
     "from the installation source.\n"
     "Please upgrade to the next available product version to receive software updates."},
    {"err_prod_nocurrent", "The product '%s' is not installed yet."},
    {"err_no_command",
     "No command option was specified.\n"
     "For the list of command options, run the Velmo Installer utility with the --help-options option."},
    {"err_stopped_by_user", "The installation was stopped by a user's request. "},
    {"err_no_space",
     "Downloading files from the server requires more free disk space than you have in the "
     "%s directory.\n"
     "You need to free up some disk space."},
    {"err_rcfile_open", "Unable to read the installer's configuration file %s."},
    {"err_unkn_option",
     "An unknown option was specified. Run Velmo Installer with the --help-options option "
     "to see options available in the option-based interface you are using."},
    {"err_unkn_arg",
     "Command line parse error: There must be no more arguments after the options.\n"
     "The following arguments were found after the last option:\n"},
    {"err_cmd_override",
     "A wrong combination of options was specified.\n"
     "The options %s and %s cannot be used together.\n"
     "Refer to the installer's help page for details (run Velmo Installer with the "
     "--help-options option)."},
    {"err_bool_val",
     "The wrong value '%s' was specified for the parameter '%s'.\n"
     "You can use only 'yes' or 'no' values with this parameter."},
    {"err_rc_syntax", "Syntax error in Velmo Installer's configuration file:"},
    {"err_rc_param", "Unknown parameter in the rc file: "},
    {"err_rc_line",
     "'%s'\n"
     "All lines should be in the format 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
     "'%s'.\n"
     "The equal sign (=) is missing.\n"
     "All lines should be in the format 'parameter_name=parameter_value'."},
    {"err_rc_value",
     "'%s' - parameter value is missing.\n"
     "All lines should be in the format 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs", "You must specify either three or five parameters."},
    {"err_src_args", "Incorrect specification of an additional source: '%s'"},
    {"err_src_priority",
     "An additional source was specified incorrectly using the --add-source option:\n"
     "you need to specify priority in the range from 1 to 999."},
    {"err_src_xmlblist", "The options --enable-xml-output and --show-os-list cannot be used at once."},
    {"err_md5_pre", "Unable to calculate the MD5 checksum for the file %s."},
    {"err_pkgopen", "Unable to install the package %s because opening package file failed."},
    {"err_pkgread_rpmts", "Unable to install the package %s because reading the package header failed."},
    {"err_pkg_instadd", "Unable to install the package %s because adding the package to RPM transaction failed."},
    {"err_pkgread", "Failed to read the %s package file."},
    {"err_ungzip_repodata_primary", "Unable to extract the file %s:"},
    {"err_repodata_badnumber", "Invalid number format in the file %s,  %s."},
    {"err_ungzip_repodata_filelist", "Unable to extract the file %s:"},
    {"err_repodata_sync", "The repodata configuration files %s and %s contain lists of packages that do not match."},
    {"err_repodata_sync2", "The repodata configuration files %s and %s contain lists of packages that do not match."},
    {"err_repodata_depname",
     "Error in repodata repository '%s'.\n"
     "A dependency name is missing."},
    {"err_repodata_badcond", "Error in repodata repository '%s': Unknown condition '%s' in dependency description."},
    {"err_syscache_open", "Failed to open the file %s."},
    {"err_syscache_read", "Failed to read a description of packages from the file %s."},
    {"err_no_cm", "Internal error in SourceSysStd, line 36: ComponentManager object is missing."},
    {"err_bad_prodverfile", "Error in product description file %s."},
    {"err_user_lost", "You have just finished your session by pressing Ctrl + D."},
    {"err_bad_keypackages", "Failed to compile a list of key packages of the product component '%s'."},
    {"err_holdpkgs_list",
     "Incorrect values were specified for the HOLD_PACKAGES parameter in the installer's "
     "configuration file."},
    {"err_pupgr_port_old",
     "The ports collection found in your system is outdated.\n"
     "It provides the portupgrade utility version %s; however, a version %s or later is "
     "required for installation of the product."},
    {"err_mkdir", "Failed to create the directory %s: %s"},
    {"err_empty_comp", "There are no packages in the %s component."},
    {"err_rmfile1", "Unable to delete the file %s because %s is a directory."},
    {"err_rmfile2", "Unable to delete the file %s: %s"},
    {"err_rmdir", "Unable to delete the directory %s: %s"},
    {"err_rename", "Unable to rename the file %s to %s: %s"},
    {"err_copy1", "Unable to copy the file %s because there is no such a file."},
    {"err_copy2", "Cannot copy the file %s because there is a directory %s, but not the file."},
    {"err_copy3", "Unable to copy the file %s to %s because the file with such name already exists."},
    {"err_opendir", "Failed to open the directory %s: %s."},
    {"err_fileread1", "Failed to open the file %s: %s."},
    {"err_filewrite1", "Failed to open the file %s for writing: %s."},
    {"err_fileread2", "Failed to read the file %s: %s."},
    {"err_filewrite2", "Failed to write to the file %s: %s."},
    {"err_yum_version_unsupported",
     "An unsupported version of Yum detected (at least 3.2.22 is required).\n"
     "Installation will not continue.\n"
     "Please install the latest updates onto your system and try again."},
    {"err_yum_no_repos", "There are no enabled Yum repositories. Installation is not possible."},
    {"err_zypper_version_unsupported",
     "An unsupported version of Zypper detected (at least 0.11.6 is required).\n"
     "Installation will not continue"},
    {"err_installation_stopped", "Installation will not continue"},
    {"err_open_missingdir", "The directory %s was not found."},
    {"err_kxag_sendrq", "Failed to submit a request to KXAgent: %s."},
    {"err_kxag_recvans", "Failed to receive a response from KXAgent: %s."},
    {"err_ports_no_template", "Unable to find the configuration file template %s."},
    {"err_download_mkdir", "Unable to create the directory %s."},
    {"err_std_fn_not_match_re", "Incorrect package file name %s."},
    {"err_util_exec", "An error occurred during execution of the %s utility."},
    {"err_component_not_resolved", "An internal error occurred in Velmo Installer, Component, line 47."},
    {"err_not_float_number", "The value you specified is not a number. You can use only digits and a decimal point."},
    {"err_passwds_missmatch", "The specified passwords do not match"},
    {"err_file_create", "Unable to create the file %s"},
    {"err_param_invalid", "Unable to apply the setting '%s' because of incorrect value ('%s')"},
    {"param_path_not_valid", "The specified path is not valid."},
    {"param_path_not_full", "The specified path is not full. Please specify a full path."},
    {"param_path_not_directory", "The specified path is not a directory."},
    {"param_path_contains_invalid_characters",
     "The specified path contains unsupported characters. Only Latin alphabet characters "
     "are supported."},
    {"param_path_not_exists", "The specified path does not exist."},
    {"param_password_too_short",
     "The specified password is too short. The password should be at least %s characters long."},
    {"param_password_too_long",
     "The specified password is too long. The password should be no longer than %s characters."},
    {"param_password_contains_invalid_characters", "The specified password contains unsupported symbols."},
    {"param_password_policy_not_valid", "The specified password is not valid."},
    {"param_password_policy_too_short",
     "The specified password does not meet the password policy requirements because it is too short."},
    {"param_password_policy_too_long",
     "The specified password does not meet the password policy requirements because it is too long."},
    {"param_password_policy_too_simple",
     "The specified password does not meet the password policy requirements because it is "
     "not complex enough."},
    {"param_password_validation_failed", "The specified password could not be validated for an unknown reason."},
    {"err_prep_actions_failed",
     "An error occurred during performing of installation PREP actions (see log for "
     "details). Installation was rolled back."},
    {"err_post_actions_failed",
     "An error occurred during performing of installation POST actions (see log for details)."},
    {"err_examine_launch_failed", "Failed to launch the checking script '%s'."},
    {"err_examine_stopped",
     "\n"
     " Resolve all found issues and run Velmo Installer again."},
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom isn't allowed in non interacrive mode. To perform custom "
     "installation use --install-component option."},
    {"err_not_root", "Velmo Installer should be executed with root privileges."},
    {"err_radiogroup_multiselect",
     "Components %s and %s belong to the same radiogroup and can not be selected simultaneously."},
    {"err_retry_arg", "Incorrect argument for option %s: should be positive integer"},
    {"err_no_installed_product", "There are no products installed in the system. Installation will not continue."},
    {"err_ext_catalog_feed_dwnld",
     "Failed to download extension catalog feed by URL %s:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "Failed to parse Extensions Catalog feed: %s."},
    {"err_ext_catalog_feed_parse_item", "Failed to parse Extensions Catalog feed item: %s."},
    {"err_ext_catalog_collect_packages", "Failed to collect Extension Catalog packages: %s."},
    {"err_cmd_upgrade_no_product",
     "Start by adding to the command line the ID of the product you wish to upgrade to from "
     "the table above or from the 'list' command output."},
    {"err_cmd_upgrade_no_release",
     "Make sure that either both product ID and release version, or release ID are present "
     "on the command line. Consult the table above or the output of the 'list' command for "
     "possible values."},
    {"err_opt_conflict", "Options '--%s' and '--%s' cannot be specified together"},
    {"err_opt_requires", "Option '--%s' requires option '--%s' to be specified"},
    {"err_opt_list_requires_exact_release",
     "Options --presets, --components, and --options require exact release to be specified "
     "either as release ID or product ID and version"},
    {"err_opt_version_requires_prod_id",
     "A product ID must be specified along with the version '%s' to specify a release"},
    {"err_opt_no_rel_for_version_in_prod_id", "Cannot find the release with version '%s' in the product '%s'"},
    {"err_opt_no_rel_id", "Cannot find release with ID '%s'"},
    {"err_opt_only_prod_id_selector", "Only the product ID selector is allowed for the '%s' command."},
    {"err_opt_panel_only_requires_velmo",
     "The --panel-only option requires the product ID selector to be '%s', specified: '%s'"},
    {"err_opt_need_prod_id",
     "Specify a product to change by adding product ID selector to the command line. The "
     "following products are currently installed: %s."},
    {"err_opt_unknown_command",
     "Unknown command: %s\n"
     "Use the 'help' command without arguments to get the list of available commands."},
    {"err_opt_parse_add",
     "Run Velmo Installer with the 'help %s -v' options for details on the options "
     "available with this command."},
    {"err_opt_selector_no_match",
     "Selector '%s' does not match any product ID, release ID, release tier, or release version. "},
    {"err_opt_selector_ambigous", "Selector '%s' is ambiguous. "},
    {"err_opt_selector_use_list", "Use either 'list' or 'list-all' command to list known entities."},
    {"err_opt_selector_multiple_prod_ids", "Cannot select multiple products at once: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Cannot select multiple release IDs at once: %s. "},
    {"err_opt_selector_multiple_versions", "Cannot select multiple versions at once: %s. "},
    {"err_opt_selector_rel_id_and_version", "Cannot select release ID '%s' and version '%s' at once. "},
    {"err_opt_selector_only_one", "Please specify only one of them on the command line."},
    {"err_opt_show_options_wo_components", "The option --show-options is used only with --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
     "Options --reinstall-patch (or --repatch) and --skip-patch are mutually exclusive"},
    {"err_opt_int_uninst_wo_rm_everything", "The option --interactive-uninstall is used only with --remove-everything"},
    {"err_prod_ver_already_installed",
     "Version %s of the product '%s' is already installed. Use the 'update' command to "
     "update it or the 'add' command to install additional components."},
};

// The number of arguments the callers feed; every other text is used without arguments.
const std::map<std::string, int> kArguments = {
    {"err_exec_cmd_not_found", 1},
    {"err_empty_output", 1},
    {"err_lock_file", 2},
    {"err_lock_shutdown", 1},
    {"err_lock_failed", 2},
    {"err_unlock_failed", 2},
    {"err_lock_test", 2},
    {"err_define_osversion", 1},
    {"err_selfupg_avail_ver_too_low", 1},
    {"err_unable_to_satisfy_version", 1},
    {"err_deps_badpkg", 1},
    {"err_deps_resolve_build", 1},
    {"err_deps_install_build", 2},
    {"err_get_port_version", 1},
    {"err_port_makefile", 1},
    {"err_pkg_readinfo", 1},
    {"err_open_port_makefile", 1},
    {"err_port_mk_options", 1},
    {"err_port_mk_options_file", 1},
    {"err_port_bad_option", 1},
    {"err_options_write", 1},
    {"err_bad_regexp", 2},
    {"err_deb_info_apt_cache", 1},
    {"err_spsepval", 1},
    {"err_no_portbal", 1},
    {"err_empty_portbal", 1},
    {"err_unpack_ports", 1},
    {"err_unpack_noports", 1},
    {"err_ports_makefile", 1},
    {"err_cvsup_create", 2},
    {"err_mkconf_tmpl_inst", 1},
    {"err_pktools_tmpl", 1},
    {"err_pkgtools_wrt", 1},
    {"err_pkg_tools_mlt", 1},
    {"err_pktools_nosubst", 1},
    {"err_pim_install", 1},
    {"err_portopt_get", 1},
    {"err_inf3_parse", 2},
    {"err_inf3_root", 1},
    {"err_inf3_nonprod", 1},
    {"err_inf3_noid", 1},
    {"err_prod_keypkg", 1},
    {"err_inf3_norel", 1},
    {"err_inf3_relid", 2},
    {"err_inf3_relname", 2},
    {"err_inf3_relver", 2},
    {"err_inf3_upgalw", 2},
    {"err_inf3_vndr", 2},
    {"err_inf3_osname", 2},
    {"err_inf3_osver", 2},
    {"err_inf3_osarch", 2},
    {"err_inf3_bcfg", 2},
    {"err_missing_attr", 1},
    {"err_config_parse", 2},
    {"err_binf3_build", 1},
    {"err_ports_file", 1},
    {"err_binf3_comps", 1},
    {"err_binf3_compkey", 1},
    {"err_comp_instalr", 1},
    {"err_comp_uninstall_not_supported", 1},
    {"err_comp_notavail", 1},
    {"err_comp_required", 1},
    {"err_comprem_required", 1},
    {"err_no_diskspace", 2},
    {"err_misheaders", 2},
    {"err_mispkg", 1},
    {"err_incompatible_products", 2},
    {"err_pkg_dwnld", 2},
    {"err_srclist_restore", 1},
    {"err_srclist_backup", 1},
    {"err_exec_dpkg_arch_register", 1},
    {"err_dpkg_arch_register", 2},
    {"err_misfile", 1},
    {"err_mk5check", 1},
    {"err_rmhold", 1},
    {"err_downgrade", 1},
    {"err_hold_replace", 1},
    {"err_inst_shpkg", 1},
    {"err_rpmtrans_pipe", 1},
    {"err_rpmtrans_fork", 1},
    {"err_rpmtrans_noblock", 1},
    {"err_port_inst", 1},
    {"err_port_inst_exec", 1},
    {"err_no_product_id", 1},
    {"err_no_release_id", 2},
    {"err_rel_nocurrent", 1},
    {"err_prod_nocurrent", 1},
    {"err_no_space", 1},
    {"err_rcfile_open", 1},
    {"err_cmd_override", 2},
    {"err_bool_val", 2},
    {"err_rc_line", 1},
    {"err_rc_eqsign", 1},
    {"err_rc_value", 1},
    {"err_src_args", 1},
    {"err_md5_pre", 1},
    {"err_pkgopen", 1},
    {"err_pkgread_rpmts", 1},
    {"err_pkg_instadd", 1},
    {"err_pkgread", 1},
    {"err_ungzip_repodata_primary", 1},
    {"err_repodata_badnumber", 2},
    {"err_ungzip_repodata_filelist", 1},
    {"err_repodata_sync", 2},
    {"err_repodata_sync2", 2},
    {"err_repodata_depname", 1},
    {"err_repodata_badcond", 2},
    {"err_repodata_checksum_type", 3},
    {"err_repodata_open_checksum_type", 3},
    {"err_repodata_checksum_mismatch", 5},
    {"err_repodata_open_checksum_mismatch", 5},
    {"err_repodata_no_checksum", 2},
    {"err_syscache_open", 1},
    {"err_syscache_read", 1},
    {"err_bad_prodverfile", 1},
    {"err_bad_keypackages", 1},
    {"err_pupgr_port_old", 2},
    {"err_mkdir", 2},
    {"err_empty_comp", 1},
    {"err_rmfile1", 2},
    {"err_rmfile2", 2},
    {"err_rmdir", 2},
    {"err_rename", 3},
    {"err_copy1", 1},
    {"err_copy2", 2},
    {"err_copy3", 2},
    {"err_opendir", 2},
    {"err_fileread1", 2},
    {"err_filewrite1", 2},
    {"err_fileread2", 2},
    {"err_filewrite2", 2},
    {"err_open_missingdir", 1},
    {"err_kxag_sendrq", 1},
    {"err_kxag_recvans", 1},
    {"err_ports_no_template", 1},
    {"err_download_mkdir", 1},
    {"err_std_fn_not_match_re", 1},
    {"err_util_exec", 1},
    {"err_file_create", 1},
    {"err_param_invalid", 2},
    {"param_password_too_short", 1},
    {"param_password_too_long", 1},
    {"err_examine_launch_failed", 1},
    {"err_radiogroup_multiselect", 2},
    {"err_retry_arg", 1},
    {"err_ext_catalog_feed_dwnld", 2},
    {"err_ext_catalog_feed_parse", 1},
    {"err_ext_catalog_feed_parse_item", 1},
    {"err_ext_catalog_collect_packages", 1},
    {"err_opt_conflict", 2},
    {"err_opt_requires", 2},
    {"err_opt_version_requires_prod_id", 1},
    {"err_opt_no_rel_for_version_in_prod_id", 2},
    {"err_opt_no_rel_id", 1},
    {"err_opt_only_prod_id_selector", 1},
    {"err_opt_panel_only_requires_velmo", 2},
    {"err_opt_need_prod_id", 1},
    {"err_opt_unknown_command", 1},
    {"err_opt_parse_add", 1},
    {"err_opt_selector_no_match", 1},
    {"err_opt_selector_ambigous", 1},
    {"err_opt_selector_multiple_prod_ids", 1},
    {"err_opt_selector_multiple_rel_ids", 1},
    {"err_opt_selector_multiple_versions", 1},
    {"err_opt_selector_rel_id_and_version", 2},
    {"err_prod_ver_already_installed", 2},
    // Own safety checks.
    {"err_unsafe_file_name", 1},
    // Command-line requests that name what the release does not offer.
    {"err_opt_rel_older_than_installed", 3},
    {"err_opt_unknown_components", 3},
    {"err_opt_unknown_settings", 3},
    {"err_opt_unknown_installation_type", 3},
    // Reasons for refused setting values.
    {"param_integer_range", 2},
    {"param_integer_min", 1},
    {"param_integer_max", 1},
    {"param_float_range", 2},
    {"param_float_min", 1},
    {"param_float_max", 1},
    {"param_string_too_short", 1},
    {"param_string_too_long", 1},
    {"param_enum_choices", 1},
};

// Hands out one shared catalog by const reference, so a test can't change what a later test sees.
// Because that catalog lives until the program ends, references to its texts, such as those
// text_of returns, stay valid for as long as a test needs them.
const catalog_t& error_catalog() {
    // A function-local static is built on the first call, not during program start, so the fill
    // can't run before tables that other source files initialize at start-up. C++ also guarantees
    // that this initialization happens once, even if two threads make the first call together.
    static const catalog_t catalog = filled_by(fill_catalog_en_errors);
    return catalog;
}

// Looks a key up in the filled catalog without ever adding to it. An absent key yields a marker,
// not an exception, so an EXPECT can report the key and the loop around it goes on to the next
// one. Both possible results are statics, which is why a reference can be returned.
const std::string& text_of(const std::string& key) {
    // Must not look like a real text. As it stands it has no trailing space, colon or newline and
    // contains none of the limits searched for below, so an absent key also fails the edge and
    // limit checks and doesn't slip through them.
    static const std::string missing = "<missing>";
    auto it = error_catalog().find(key);
    // The end check has to come before the dereference, as reading through the end iterator is
    // undefined behaviour. Both branches are const std::string lvalues, so the conditional yields
    // a reference and not a temporary that would dangle after the return.
    return it == error_catalog().end() ? missing : it->second;
}

}  // namespace

// Ties the table, the expected key list and the filled catalog together. Adding a key to the main
// table means adding it at the same position in kErrorKeys and raising the number of distinct keys
// below; an entry in the own table needs neither.
TEST(ErrorCatalogLint, AssignsEveryKeyInTheFixedOrder) {
    // Compares whole sequences, so length, order and repeats all count. Swapping two neighbours
    // such as err_lock_get and err_lock_locked fails here, although the filled catalog would hold
    // exactly the same texts. It has to read the table, because the filled catalog keeps one text
    // for each key and can't show a repeat.
    EXPECT_EQ(keys_in_order(catalog_table_en_errors()), kErrorKeys);
    // The set merges repeated keys, so the two err_empty_version entries count once. That gives
    // the number of texts the main table can contribute to the filled catalog, which is smaller
    // than its number of assignments.
    const std::set<std::string> distinct(kErrorKeys.begin(), kErrorKeys.end());
    // A literal, and not a value computed from the list, so that dropping the same key from both
    // the table and kErrorKeys still gets noticed. The sequence comparison above would accept such
    // a paired removal.
    EXPECT_EQ(distinct.size(), 338u);
    // The sum only fits when the own table adds a new key with each entry. If one of its keys also
    // stood in kErrorKeys, or occurred twice within the own table, the catalog would be one entry
    // smaller than the sum. It also fails if the fill leaves out one of the tables or brings in
    // keys from a third place.
    EXPECT_EQ(error_catalog().size(), distinct.size() + catalog_table_en_errors_own().size());
    // Walks the list with its repeat, which does no harm as the check depends on the key alone.
    // Keys of the own table aren't visited here, so this naming rule is applied to the main
    // table's keys only.
    for (const auto& key : kErrorKeys) {
        // With a start position of 0, rfind can only match at the front, so comparing with 0 is a
        // prefix test. For param_path_not_valid the first call returns npos and the second returns
        // 0, which passes; a key with err_ only in its middle gives npos both times and fails.
        EXPECT_TRUE(key.rfind("err_", 0) == 0 || key.rfind("param_", 0) == 0) << key;
    }
}

// Covers the one key that the main table assigns twice. The order of the two entries decides which
// text users get, so moving or sorting entries could change a message without changing the set of
// keys.
TEST(ErrorCatalogLint, LaterAssignmentOfAKeyWins) {
    // The table is read here in place of the filled catalog, since after filling only one of the
    // two texts is left and there would be nothing to compare it with.
    const auto table = catalog_table_en_errors();
    // Collects the texts in table order, so index 0 is the earlier assignment and index 1 the
    // later one. The checks below rely on that order.
    std::vector<std::string> versions;
    for (const auto& entry : table) {
        // Converting the key to std::string makes the comparison go by characters; if the field is
        // a plain C string, a direct == with the literal would compare addresses instead.
        if (std::string(entry.key) == "err_empty_version") versions.emplace_back(entry.text);
    }
    // ASSERT and not EXPECT, because the following lines index both elements. With fewer than two
    // entries, going on would read past the end of the vector; ASSERT leaves the test here. A
    // third assignment is refused as well, since index 1 would then no longer be the last one.
    ASSERT_EQ(versions.size(), 2u);
    // Keeps the next check meaningful: if both entries had the same text, it would pass whichever
    // of them the fill kept.
    EXPECT_NE(versions[0], versions[1]);
    // Shows that the fill overwrites an earlier text. A fill that used the insert of a standard
    // map would keep versions[0] and fail here, because insert leaves an existing key untouched.
    EXPECT_EQ(text_of("err_empty_version"), versions[1]);
    // Pins the winner by its content as well as its position. If the two table entries changed
    // places, the check above would still pass, since it follows the table, but the surviving text
    // would then be the other one. The full wording is in kExactTexts.
    EXPECT_NE(text_of("err_empty_version").find("line 91"), std::string::npos);
}

// Guards wording that people read or that callers extend, so any edit to one of these texts has to
// be made in kExactTexts too. Keys that aren't listed there have no exact wording check; for them
// only the format, edge, limit and lookup tests apply.
TEST(ErrorCatalogLint, QuotedTextsAreExact) {
    // Whitespace counts in this comparison: the two spaces before the second placeholder of
    // err_repodata_badnumber, the lines holding a single space in err_downgrade and the trailing
    // space of err_opt_selector_ambigous are all part of the expected value. Adjacent literals in
    // the list are joined by the compiler with nothing between them, so a space at a break must
    // stand inside one of the quotes.
    for (const auto& [key, text] : kExactTexts) EXPECT_EQ(text_of(key), text) << key;
}

// Works in two directions. The first loop goes from the argument map to the catalog and finds
// entries for keys that don't exist; the second goes from the catalog to the map and so reaches
// each text of both tables, including those without arguments.
TEST(ErrorCatalogLint, EveryTextFormatsWithItsCallersArguments) {
    // Only the key matters in this pass. The second loop walks the catalog and would never come
    // across a map entry whose key was renamed or misspelled, so such an entry would stay behind
    // unnoticed.
    for (const auto& [key, count] : kArguments) {
        // ASSERT ends the whole test at the first unknown key. The per-text results below aren't
        // produced in that case, as they would be based on a map that doesn't match the catalog.
        ASSERT_TRUE(error_catalog().count(key)) << key;
    }
    // Iterates over the filled catalog and not the tables, so err_empty_version is checked once,
    // with the text that survived. Keys that come from the own table, such as
    // err_unsafe_file_name, are included.
    for (const auto& [key, text] : error_catalog()) {
        // A lookup with find is needed because the map is const and absence has a meaning of its
        // own here; at() would throw for each text that takes no arguments.
        auto it = kArguments.find(key);
        // No entry means no arguments: err_not_root isn't in the map and gets 0, while err_rename
        // is listed with 3 for its old name, new name and reason. A new text that callers fill
        // with values therefore needs its entry in kArguments, or it's tried with 0.
        const int count = it == kArguments.end() ? 0 : it->second;
        // The count is that of the values callers pass, in line with the placeholders in the text.
        // err_dpkg_arch_register names the architecture twice and is listed with 2, as each %s
        // consumes a value of its own. EXPECT lets one run report all the texts that don't fit.
        EXPECT_TRUE(formats_with_arguments(text, count)) << key;
    }
}

// Some texts are only the first or last part of what the user sees. Their outer characters act as
// the separator, so trimming a trailing space or newline in the catalog would run two parts
// together. The groups below differ in the separator they need.
TEST(ErrorCatalogLint, TextsThatJoinOthersKeepTheirEdges) {
    // Callers continue these on the same line with a second text or a value.
    for (const char* key :
         {"err_opt_selector_no_match", "err_opt_selector_ambigous", "err_opt_selector_multiple_prod_ids",
          "err_opt_selector_multiple_rel_ids", "err_opt_selector_multiple_versions",
          "err_opt_selector_rel_id_and_version", "err_cmd_upgrade_no_smth", "err_stopped_by_user"}) {
        // The space keeps sentences apart once joined: "Selector '%s' is ambiguous. " followed by
        // "Use either 'list' or 'list-all' command" reads properly, while without it the full stop
        // would touch the next word. err_cmd_upgrade_no_smth has no entry in kExactTexts, so its
        // trailing space is checked only here.
        EXPECT_TRUE(ends_with(text_of(key), " ")) << key;
    }
    // These two introduce a value on the same line, so both the colon and the space after it
    // belong to the text: "Unknown parameter in the rc file: " can be followed directly by the
    // parameter name.
    for (const char* key : {"err_self_upgrade_failed", "err_rc_param"})
        EXPECT_TRUE(ends_with(text_of(key), ": ")) << key;
    // This group must end in the colon itself. A text ending in a colon and a space would fail,
    // because its last character is the space, so a key can't belong both here and to the pair
    // above. err_rpm_info_full and err_installation_stopped_apt_error aren't in kExactTexts, which
    // leaves this as the check on how they end.
    for (const char* key : {"err_rc_syntax", "err_rpm_info_full", "err_ungzip_repodata_primary",
                            "err_ungzip_repodata_filelist", "err_installation_stopped_apt_error"}) {
        // The key is streamed into the failure message because the loop runs one expectation for
        // several keys; without it, a failure wouldn't tell which text lost its colon.
        EXPECT_TRUE(ends_with(text_of(key), ":")) << key;
    }
    // The last sentence of this text announces a list of arguments. The closing newline puts the
    // first of them on a line of its own and not right behind the colon.
    EXPECT_TRUE(ends_with(text_of("err_unkn_arg"), "\n"));
    // Here the front edge matters: the text opens with a newline, so it starts on a new line after
    // whatever was printed before it. The search position 0 limits rfind to the front, and a
    // newline further on doesn't satisfy the check.
    EXPECT_EQ(text_of("err_examine_stopped").rfind("\n", 0), 0u);
    // The joined selector messages are format patterns as a whole.
    EXPECT_TRUE(formats_with_arguments(text_of("err_opt_selector_ambigous") + text_of("err_opt_selector_use_list"), 1));
    // The first part holds two placeholders, for the release ID and the version, and the second
    // holds none, so the joined pattern takes 2 arguments. A placeholder or a stray percent sign
    // added to err_opt_selector_only_one would alter the joined pattern even though the first part
    // stayed as it was.
    EXPECT_TRUE(formats_with_arguments(
        text_of("err_opt_selector_rel_id_and_version") + text_of("err_opt_selector_only_one"), 2));
}

// Checks numbers and fragments inside longer texts by searching for them. The expected values are
// literals, not constants shared with the code that applies the limits, so a changed limit has to
// be changed in the catalog text, in kExactTexts and here.
TEST(ErrorCatalogLint, StatedLimitsAreTheAcceptedOnes) {
    // Both ends of the range are searched for as one phrase, so changing either 1 or 999 breaks
    // the match. err_downgrade also tells users about priorities from 1 to 999 and should be kept
    // in step; its wording is held by kExactTexts.
    EXPECT_NE(text_of("err_src_priority").find("from 1 to 999"), std::string::npos);
    // The minimum version of Yum that the user is told to have. Searching for the number alone
    // leaves the sentence around it to kExactTexts, so a failure here points at the version and
    // not at the wording.
    EXPECT_NE(text_of("err_yum_version_unsupported").find("3.2.22"), std::string::npos);
    // The same kind of check for the Zypper minimum. The dots are matched literally, since find
    // does a plain substring search and not a pattern match.
    EXPECT_NE(text_of("err_zypper_version_unsupported").find("0.11.6"), std::string::npos);
    // The two dots are the literal end of this text, standing where other internal errors give a
    // line number. ends_with rejects a third dot or anything placed after them: "line ..." ends in
    // "ine ...", not in "line ..".
    EXPECT_TRUE(ends_with(text_of("err_bad_semnum"), "line .."));
    // The entities are part of the stored text, so the catalog has to hold the characters &lt; and
    // &gt; and not angle brackets. Unescaping this entry while tidying the table would fail here
    // as well as in the exact comparison.
    EXPECT_NE(text_of("err_no_debpartver").find("&lt;line number&gt;"), std::string::npos);
}

// The fill writes both tables into one catalog, so a key used in both would lose one of its two
// texts. This test names the key concerned, where the size check in the first test only shows that
// the sum is off.
TEST(ErrorCatalogLint, OwnCheckErrorsAreNewKeys) {
    // Built from the expected list and not from the table; the first test is what proves the two
    // equal. A key added to the main table but not yet to kErrorKeys is therefore not recognized
    // as a clash here.
    const std::set<std::string> known(kErrorKeys.begin(), kErrorKeys.end());
    // Goes through the table's entries and not the filled catalog, because after filling there is
    // no way to tell which table a text came from.
    for (const auto& entry : catalog_table_en_errors_own()) {
        // count on a set gives 0 or 1, which converts directly to the boolean the macro expects.
        // Any hit means that a key from kErrorKeys has been used a second time.
        EXPECT_FALSE(known.count(entry.key)) << entry.key;
        // Proves that the fill really takes in the own table and keeps its texts unchanged. It
        // also catches a key that occurs twice in that table with different texts: only one can be
        // stored, so the comparison fails for the other entry. Unlike err_empty_version in the
        // main table, no such repeat is accepted here.
        EXPECT_EQ(text_of(entry.key), entry.text) << entry.key;
    }
}

// The other tests look at the tables and the filled catalog; this one goes through the lookup
// classes that return messages to a caller. It makes sure that a key present in the table can be
// found that way and comes back with the same text.
TEST(ErrorCatalogLint, EveryKeyLooksUpAsEnglishText) {
    // Asks for en_US by name, so the text comparison below doesn't depend on the language that a
    // default-constructed Messages uses. One object serves the whole loop.
    Messages::messages_rep english("en_US");
    // Covers the main table only; entries of the own table aren't looked up here.
    // err_empty_version comes up twice, and both rounds ask for the same key and expect the same
    // surviving text.
    for (const auto& entry : catalog_table_en_errors()) {
        // No language is given to Messages, so English wording isn't expected from it. The check
        // asks only that the result doesn't end in kUnlocalizedSuffix, the ending that counts as a
        // failed lookup in this test. A new Messages is built for each key, so no object carries
        // over from one round to the next.
        EXPECT_FALSE(ends_with(Messages().getMessage(entry.key), kUnlocalizedSuffix)) << entry.key;
        // The expected value is text_of(entry.key) and not entry.text on purpose. For the earlier
        // err_empty_version entry, entry.text is the replaced wording, so a direct comparison
        // would fail although the lookup is right; the filled catalog already holds the later
        // text.
        EXPECT_EQ(english.getMessage(entry.key), text_of(entry.key)) << entry.key;
    }
}
