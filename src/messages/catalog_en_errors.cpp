/*
 * Holds the English error texts as two constant tables of key and text, and copies them into a
 * catalog on request. The fill function writes the first table and then the second into the
 * caller's map, so for a key named more than once the last assignment wins. Two accessors hand out
 * the same tables as read-only views, in table order and with repeated keys still in them, without
 * building a map. The tables never change after start-up and no other state is kept, so neither
 * way in depends on the other having run first.
 */
#include <span>

#include "messages/CatalogTables.h"
#include "messages/Messages.h"

// English texts of the error catalog, in fill order.
namespace {
// Order matters only between entries with the same key, because the fill assigns from top to
// bottom. An entry needs both strings: neighbouring literals are joined, so a comma lost between
// key and text leaves one long key and a null text, which std::string must not be assigned from.
// The %s marks carry no numbers, so their order is part of the text's contract: err_rename takes
// the old name, the new name and then the reason, and a rewording that swaps two of them swaps the
// values shown. Closing spaces, colons and line breaks, as in err_rc_param or err_unkn_arg, are
// stored as written.
const CatalogEntry table[] = {
    // Lists, descriptions and external commands.
    {"err_csv_no_quote",
     "Malformed comma-separated list.\n"
     "When specifying values containing white spaces,\n"
     "enclose each value in double quotation marks."},
    {"err_bad_component", "The component description is incorrect."},
    {"err_no_debpartver", "An internal error occurred in DebVersion, line &lt;line number&gt;"},
    {"err_exec_pipefail", "Failed to create a pipe for an external command."},
    {"err_exec_forkfail", "Failed to start a process for an external command."},
    {"err_exec_systemfail", "Failed to execute the command shell /bin/sh."},
    {"err_exec_execfail", "Failed to execute an external command."},
    {"err_exec_pipenoblock", "Failed to switch a pipe of an external command to the non-blocking mode."},
    {"err_exec_pipenoread", "Failed to read the output of an external command."},
    {"err_exec_signal", "An external command was terminated by a signal."},
    {"err_exec_cmd_not_found", "Failed to execute an external command %s: command not found"},
    {"err_empty_output", "No data received from the %s utility."},
    // Installer lock.
    {"err_lock_get", "Failed to lock the file &lt;file name&gt; due to system error."},
    {"err_lock_locked", "Velmo Installer is already running."},
    {"err_lock_file", "Failed to lock the file %s due to system error: %s"},
    {"err_lock_shutdown", "Unable to unlock the file %s"},
    {"err_bad_semnum", "An error occurred during attempt to lock a file. Error in Lock, line .."},
    {"err_lock_failed", "Unable to lock the file %s: %s"},
    {"err_unlock_failed", "Unable to unlock the file %s: %s"},
    {"err_lock_test", "Unable to check whether the file %s is locked: %s"},
    // Numbers and operating-system detection.
    {"err_non_digit", "Invalid number format."},
    {"err_vendor_define", "Unable to detect the vendor of your operating system."},
    {"err_opsys_define", "Unable to detect your operating system."},
    {"err_define_osversion", "Failed to retrieve the version of your operating system from the file %s"},
    {"err_define_os_unameversion",
     "Failed to retrieve the version of your operating system from the output of the uname utility."},
    {"err_define_osarch", "Failed to retrieve the architecture of your operating system."},
    // Package descriptions and package-cache lines.
    {"err_bad_pkgtag", "There is an error in Velmo Installer's configuration file."},
    {"err_basepkg_noread", "Internal error: the readInfo() method is not supported by the Package class"},
    {"err_cache_pkgvers", "Version number is missing from the package description."},
    {"err_cache_semicolon", "Malformed entry in the package description: the second character is not a colon."},
    {"err_cache_shortline",
     "Malformed package description:\n"
     "one of the lines is too short to be a description."},
    {"err_cache_multitag", "Duplicate entries in package description."},
    {"err_cache_descend", "Malformed package description."},
    {"err_cache_unexpend", "The file is incomplete"},
    // Self-upgrade.
    {"err_self_upgrade_no_md5sum", "Unable to download the MD5 sum of the new Velmo Installer binary."},
    {"err_selfupg_avail_ver_too_low",
     "The version %s that was downloaded is not suitable for installation of the product you selected."},
    {"err_unable_to_satisfy_version",
     "The required version '%s' was not found on the server.\n"
     "This could happen because of configuration error at the installation source."},
    {"err_self_upgrade_failed", "Unable to obtain the required version of Velmo Installer: "},
    // Package dependencies.
    {"err_deps_nochance", "Unable to install the selected components because of package dependency problems."},
    {"err_bad_deps", "Unable to install the selected components because of package dependency problems."},
    {"err_deps_badpkg", "Unable to proceed with the installation until the package %s is removed from the system."},
    {"err_deps_resolve_build", "Unable to install the \"%s\" package."},
    {"err_deps_install_build",
     "The dependency for \"%s\" required\n"
     " by the \"%s\" package could not be resolved."},
    // Options files of ports.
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
    // Regular expressions.
    {"err_bad_regexp", "Unable to compile the regular expression '%s': %s"},
    {"err_bad_match_arg",
     "Internal installer error: the NULL argument is specified instead of text string "
     "(Regexp:match(), line 31)."},
    {"err_regexp_nomem", "Not enough memory to match a regular expression."},
    {"err_bad_subexpr",
     "Internal installer error: the regular expression was compiled without sub-expressions "
     "(Regexp::getNumSubexpr(), line 45)."},
    {"err_bad_subexpr2",
     "Internal installer error: the regular expression was compiled without sub-expressions "
     "(Regexp::matchSub(), line 52)."},
    {"err_regexp_nomem2", "Not enough memory to match a regular expression with sub-expressions."},
    {"err_bad_submatch",
     "The getMatch function failed: it accepts only regular expressions compiled with sub-expressions."},
    {"err_badmatch",
     "Internal installer error: there is no successful match to take a sub-expression from "
     "(Regexp::getMatch(), line 78)."},
    // Queries of installed packages.
    {"err_rpm_read_config", "Failed to read the configuration of the RPM library."},
    {"err_deb_info_brief",
     "Unable to retrieve the information about the packages installed in the system:\n"
     "Failed to read output from the dpkg-query utility."},
    {"err_deb_info_apt_cache", "Failed to retrieve the information about the %s package from the apt repository."},
    {"err_pkg_info_brief", "Unable to retrieve the information about the packages installed in the system."},
    {"err_rpm_info_brief",
     "Unable to retrieve the information about the packages installed in the system:\n"
     "Failed to read output from the rpm utility."},
    {"err_rpm_info_full", "Unable to retrieve the detailed information about the packages installed in the system:"},
    {"err_rpm_info_full_read",
     "Unable to retrieve the detailed information about the packages installed in the system:\n"
     "Failed to open output of the rpm utility."},
    {"err_rpm_info_full_read_done",
     "Unable to retrieve the detailed information about the packages installed in the system:\n"
     "Failed to read output from the rpm utility."},
    {"err_msi_info_brief", "Unable to retrieve the information about the installed Windows Installer packages."},
    // Separators, versions and component states.
    {"err_spsepval",
     "There is a syntax error in the line '%s':\n"
     "you should separate the values with white spaces."},
    // Assigned twice: the later text is the one that stays.
    {"err_empty_version", "Version is not specified. Error in Version, line 51."},
    {"err_empty_version", "Version is not specified. Error in Version, line 91."},
    {"err_unkn_comp_status",
     "Internal error in ComponentsReporter, line 112: unknown installation status of a component."},
    // Ports collection.
    {"err_pupgr_no_port", "The portupgrade utility was not found in the ports collection."},
    {"err_no_portbal", "Failed to find the file %s."},
    {"err_empty_portbal", "The file %s is empty."},
    {"err_bad_ports_url",
     "Incorrect URL of the ports archive.\n"
     "Specify a URL like \"ftp://ftp.freebsd.org/pub/FreeBSD/ports/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Failed to create a temporary directory for the ports collection."},
    {"err_unpack_ports", "Failed to extract the ports archive file %s:"},
    {"err_unpack_noports", "The ports archive file %s does not contain the 'ports' directory."},
    {"err_ports_makefile", "Unable to find the file %s/Makefile in the extracted ports archive."},
    {"err_cvsup_create", "Failed to create the cvsup configuration file %s from the template %s:"},
    {"err_backup_mkconf", "Failed to back up the file /etc/make.conf."},
    {"err_mkconf_tune", "Failed to update the file /etc/make.conf."},
    {"err_mkconf_tmpl_inst", "Unable to install the template make.conf to %s"},
    {"err_sysrelease", "Failed to retrieve the release of your operating system."},
    {"err_sysrelease2", "Unable to recognize the release of your operating system in the output of the uname utility."},
    {"err_sysarch", "Failed to retrieve the architecture of your system."},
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
    {"err_cvsuping", "An error occurred while updating the ports collection with cvsup."},
    {"err_make_idx", "Failed to build the index of the ports collection."},
    {"err_portopt_get", "Failed to retrieve default port option values for the port %s"},
    {"err_port_idx", "Failed to read the index of the ports collection."},
    // Inventory and build descriptions.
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
    {"err_inf_fname", "The 'config' build attribute is empty."},
    {"err_config_parse",
     "Syntax error in file %s:\n"
     "%s"},
    {"err_binf3_build", "The root element is named incorrectly in the file %s"},
    {"err_ports_file", "The list of ports archives was not found in file %s"},
    {"err_binf3_comps", "The list of product components was not found in the file %s"},
    {"err_binf3_compkey", "The list of key packages of the component %s is empty."},
    {"err_binf3_nocomps2", "The list of product components is empty."},
    // Component selection, disk space and product compatibility.
    {"err_comp_instalr", "The component %s is already installed."},
    {"err_comp_uninstall_not_supported", "The component %s cannot be removed."},
    {"err_comp_notavail", "The component %s is not available."},
    {"err_comp_required",
     "Unable to exclude the component %s:\n"
     "it is required component."},
    {"err_comprem_required",
     "Unable to remove the component %s:\n"
     "it is required component."},
    {"err_no_comps_selected", "No components were selected for installation."},
    {"err_no_inst_types", "An installation type can be selected only for a product that is not installed yet."},
    {"err_no_diskspace", "There is not enough free disk space in the %s directory. You need to free up %s megabytes."},
    {"err_misheaders",
     "The Velmo Installer's configuration files %s and %s contain lists of packages that do not match."},
    {"err_mispkg",
     "The package %s could not be found in any of the package repositories, therefore, it "
     "cannot be installed."},
    {"err_incompatible_products", "The products '%s' and '%s' cannot be installed on the same server."},
    {"err_build_incomp", "The build version you tried to install does not suit your operating system."},
    // Downloads and package-source lists.
    {"err_curl_init", "Failed to initialize the 'curl' library."},
    {"err_srcs_empty", "Unable to retrieve packages because you did not specify from where to download packages."},
    {"err_curl_setup", "Failed to set up the 'curl' library for downloading the package."},
    {"err_pkg_dwnld",
     "Failed to download the file %s:\n"
     "%s"},
    {"err_srclist_restore", "Unable to restore the file %s from a backup:"},
    {"err_srclist_backup", "Failed to back up the file %s:"},
    // Package installation.
    {"err_exec_dpkg_arch_register", "Could not execute command `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
     "Unable to add %s architecture. Please, run command `/usr/bin/dpkg --add-architecture "
     "%s` manually and restart installation or upgrade."},
    {"err_aptget_update_exec", "Failed to update the package lists with the apt-get utility."},
    {"err_misfile", "The file %s was not found."},
    {"err_mk5check", "The MD5 checksum of the %s file does not match the value specified in the configuration file."},
    {"err_no_apt", "The 'apt' utility was not found in the system."},
    {"err_debinstall", "An error occurred on attempt to install packages."},
    {"err_deb_inst_exec", "Failed to execute a package installation command."},
    {"err_deb_options", "Unable to pass the default installation options to the packages."},
    {"err_debconf_exec", "Failed to execute the debconf-set-selections utility."},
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
    {"err_kernel_depsproblem", "Unable to install the kernel package."},
    {"err_inst_rpms_cmd", "An error occurred during installation of the RPM packages."},
    {"err_inst_rpms_cmd_exec", "Failed to execute the command for installing the RPM packages."},
    {"err_inst_msh", "An error occurred during installation of the Windows Installer packages."},
    {"err_inst_shpkg", "An error occurred during installation of the %s package."},
    {"err_exec_shpkg", "Failed to execute the installation script of a package."},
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
    {"err_rpmtrans_read",
     "Unable to execute an RPM transaction.\n"
     "Failed to read the output of the transaction process."},
    {"err_rpmtrans_sig",
     "Unable to execute an RPM transaction.\n"
     "The transaction process was terminated by a signal."},
    {"err_rpmtrans_failed", "The RPM transaction failed."},
    {"err_prep_group", "Unable to install the requested packages because there are package dependency problems."},
    {"err_port_inst", "Errors occurred during installation of a package from the port %s."},
    {"err_port_inst_exec", "Failed to execute the command for installing a package from the port %s."},
    {"err_unkn_pkgsys", "Internal error in main, line 144: unknown package system."},
    // Additional sources, date and work mode.
    {"err_malfrm_src", "You specified an additional source incorrectly."},
    {"err_date_get", "Failed to retrieve the current date."},
    {"err_undef_wmode", "Internal error in main, line 348: unknown operation mode."},
    // Release and product selection.
    {"err_rel_notfound",
     "The release version you specified is not present on the server.\n"
     "To find out which release versions are available, run the Velmo Installer utility "
     "with the --show-releases option or the 'list' command."},
    {"err_rel_notsuit", "The release version you selected is not suitable for the products installed on your server."},
    {"err_rel_notsupp", "The release version you selected is not available for your operating system."},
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
    // Interruption, kernel, disk space and mirroring.
    {"err_stopped_by_user", "The installation was stopped by a user's request. "},
    {"err_kern_inst",
     "The installation requires an update of the operating system kernel.\n"
     "To allow the installer to install kernel packages, run it with the "
     "--allow-kernel-install option."},
    {"err_no_space",
     "Downloading files from the server requires more free disk space than you have in the "
     "%s directory.\n"
     "You need to free up some disk space."},
    {"err_no_space2", "File could not be downloaded, probably due to insufficient amount of free disk space.\n"},
    {"err_mirr_src", "Specify a remote server that you want to mirror."},
    {"err_build_notfound",
     "The specified product build is not available.\n"
     "Specify another build using the --mirror-os option."},
    {"err_mirror_distfiles", "Failed to mirror the distribution files of the ports."},
    // Options, rc file and additional sources.
    {"err_rcfile_open", "Unable to read the installer's configuration file %s."},
    {"err_mirror_order",
     "The options were specified in the wrong order.\n"
     "First, specify the release version using the --select-release-id option, and then "
     "specify which builds to download using the --mirror-os option."},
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
    // Checksums and the RPM library.
    {"err_md5_pre", "Unable to calculate the MD5 checksum for the file %s."},
    {"err_rpmdb_open", "Unable to open the RPM database."},
    {"err_pkgopen", "Unable to install the package %s because opening package file failed."},
    {"err_pkgread_rpmts", "Unable to install the package %s because reading the package header failed."},
    {"err_pkg_instadd", "Unable to install the package %s because adding the package to RPM transaction failed."},
    {"err_rpmtrans_check", "The RPM transaction check found problems with package dependencies."},
    {"err_rpmtrans_err", "Errors occurred during the RPM transaction."},
    {"err_pkgread", "Failed to read the %s package file."},
    // Repository metadata and the system-package cache.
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
    // Component manager, product descriptions, console input and ports.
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
    {"err_sysports_install", "Failed to install the ports collection of the system."},
    {"err_prodports_install", "Failed to install the ports collection shipped with the product."},
    {"err_show_pkglist", "Unable to show the list of packages."},
    // File operations.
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
    // Package tools.
    {"err_deb_initobj", "Internal error: incompatible system configurator type."},
    {"err_pkginst_up2date", "The up2date utility failed to install the required packages."},
    {"err_pkginst_up2date_exec", "Failed to run the up2date utility."},
    {"err_up2date_configure_failed", "Failed to configure the up2date utility."},
    {"err_yum_not_found", "The Yum utility is not installed in your system."},
    {"err_yum_version_unsupported",
     "An unsupported version of Yum detected (at least 3.2.22 is required).\n"
     "Installation will not continue.\n"
     "Please install the latest updates onto your system and try again."},
    {"err_yum_no_repos", "There are no enabled Yum repositories. Installation is not possible."},
    {"err_pkginst_yum", "The Yum utility failed to install the required packages."},
    {"err_pkginst_yum_exec", "Failed to run the Yum utility."},
    {"err_zypper_not_found", "The Zypper utility is not installed in your system."},
    {"err_zypper_version_unsupported",
     "An unsupported version of Zypper detected (at least 0.11.6 is required).\n"
     "Installation will not continue"},
    {"err_addrepo_zypper", "Failed to add a package repository to Zypper."},
    {"err_pkginst_zypper", "The Zypper utility failed to install the required packages."},
    {"err_pkginst_zypper_exec", "Failed to run the Zypper utility."},
    {"err_installation_stopped", "Installation will not continue"},
    {"err_installation_stopped_apt_error", "The apg-get failed with the following message:"},
    {"err_noquote_closed", "A closing quotation mark was not found."},
    {"err_open_missingdir", "The directory %s was not found."},
    {"err_prodpkg_read", "Failed to read the information about the product packages."},
    {"err_sysconf_init", "Internal error: improper sequence of called functions."},
    // Container product agent.
    {"err_kxag_emptydta", "KXAgent returned no data."},
    {"err_kxag_error", "KXAgent reported an error."},
    {"err_kxag_emptysys", "KXAgent returned an empty description of the system."},
    {"err_kxag_sendrq", "Failed to submit a request to KXAgent: %s."},
    {"err_kxag_recvans", "Failed to receive a response from KXAgent: %s."},
    {"err_kxag_parseans", "Failed to parse the response from KXAgent."},
    {"err_kxag_badans", "The response from KXAgent is incorrect."},
    {"err_kxag_unknans", "KXAgent returned an unknown response."},
    // Templates, download directory, lock test, package file names, time zone and utilities.
    {"err_ports_no_template", "Unable to find the configuration file template %s."},
    {"err_download_mkdir", "Unable to create the directory %s."},
    {"err_chk_exclusive", "Unable to check whether another copy of Velmo Installer is running."},
    {"err_std_fn_not_match_re", "Incorrect package file name %s."},
    {"err_no_pkg_local_src", "The package was not found in the local package source."},
    {"err_timezone_not_configured",
     "The time zone is not configured in your system. Configure the time zone and run Velmo "
     "Installer again."},
    {"err_util_exec", "An error occurred during execution of the %s utility."},
    {"err_component_not_resolved", "An internal error occurred in Velmo Installer, Component, line 47."},
    // Values of component settings.
    {"err_not_float_number", "The value you specified is not a number. You can use only digits and a decimal point."},
    {"err_not_email", "Specify a valid e-mail address, for example, admin@example.com"},
    {"err_not_domain", "Specify a valid domain name, for example, example.com"},
    {"err_not_hostname", "Specify a valid host name, for example, host.example.com"},
    {"err_not_url", "Specify a URL in the form protocol://path"},
    {"err_passwds_missmatch", "The specified passwords do not match"},
    {"err_file_create", "Unable to create the file %s"},
    {"err_ssl_strong_recomended",
     "Warning: We recommend that you connect to the web-based installation wizard\n"
     "over a secure connection to protect your administrator password from being\n"
     "intercepted. To do this, run installer_file_name --web-interface --ssl-cert\n"
     "/root/my_server_cert.pem, where /root/my_server_cert.pem is the path to\n"
     "the SSL certificate that you want to use for securing connections\n"
     "to Velmo. It can be either a valid SSL certificate purchased from\n"
     "a certificate authority or a self-signed SSL certificate.\n"
     "If you understand the security risks and choose not to secure your connection,\n"
     "run the command:\n"
     "installer_file_name --web-interface --without-ssl\n"},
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
    // Actions and examination.
    {"err_prep_actions_failed",
     "An error occurred during performing of installation PREP actions (see log for "
     "details). Installation was rolled back."},
    {"err_post_actions_failed",
     "An error occurred during performing of installation POST actions (see log for details)."},
    {"err_examine_launch_failed", "Failed to launch the checking script '%s'."},
    {"err_examine_stopped",
     "\n"
     " Resolve all found issues and run Velmo Installer again."},
    // Installation mode, privileges, radio groups, retries and extension catalog.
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
    // Command line.
    {"err_cmd_upgrade_no_smth", "The 'upgrade' command requires the release to be explicitly specified. "},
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
    {"err_opt_no_installed_prods",
     "There are no products installed in the system. Use the 'install' command to install a product."},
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

// Errors of the installer's own checks: data from installation sources that would lead outside
// the target, and failures of outside tools that must not pass as success.
const CatalogEntry own_checks[] = {
    {"err_library_missing",
     "The library %1% could not be loaded. Install the package that brings it (%2% on Debian and Ubuntu) and run the "
     "installer again."},
    {"err_disk_full",
     "The file system that holds %1% is full: %2% (mounted on %3%). Space must be freed on it before the installation "
     "can go on."},
    {"err_disk_full_unconfigured",
     "dpkg left these packages unpacked but not configured: %1%. Once the space is freed, the next run of the "
     "installer configures them first: run the same command again."},
    {"err_source_silent", "The installation source %1% did not answer: nothing arrived from it for %2% seconds."},
    {"err_source_tls_plain",
     "The installation source %1% did not complete a secure (TLS) connection: the server may speak plain HTTP. "
     "Try the source with http:// instead of https://."},
    {"err_source_unreadable",
     "Unable to read the installation source %s. Give the source with --source <URL or directory with products.inf3>."},
    {"err_source_unreadable_given", "Unable to read the installation source %s."},
    {"err_source_dir_missing", "The directory %1% was not found."},
    {"err_source_no_inventory", "The directory %1% has no %2%."},
    {"err_passwd_empty", "The password cannot be empty."},
    {"err_opt_setting_required",
     "The setting '%1%' (%2%) of the product '%3%' needs a value. Give it with %4% %1%=<value>."},
    {"err_unsafe_file_name", "The file name '%s' from the installation source leads outside the target directory."},
    {"err_ext_install_failed", "Failed to install or upgrade the extension packages:"},
    // Lists of a yum repository that do not match the checksums of its index.
    {"err_repodata_checksum_type",
     "The file %s of the yum repository '%s' cannot be checked: repodata/repomd.xml gives its checksum of the unknown "
     "type '%s'."},
    {"err_repodata_open_checksum_type",
     "The file %s of the yum repository '%s' cannot be checked: repodata/repomd.xml gives its open checksum of the "
     "unknown type '%s'."},
    {"err_repodata_checksum_mismatch",
     "The file %s of the yum repository '%s' does not match its checksum in repodata/repomd.xml (%s %s, the file has "
     "%s). It may have been changed on the mirror or on its way; nothing of it is used."},
    {"err_repodata_open_checksum_mismatch",
     "The file %s of the yum repository '%s' does not match its open checksum in repodata/repomd.xml (%s %s, the file "
     "has %s). It may have been changed on the mirror or on its way; nothing of it is used."},
    {"err_repodata_no_checksum",
     "Warning: repodata/repomd.xml of the yum repository '%s' gives no checksum of %s; the file is used unchecked."},
    // Command-line requests that name what the release does not offer.
    {"err_opt_rel_older_than_installed",
     "Version %s of the product '%s' is older than the installed version %s. Use the 'list' command to see "
     "the releases you can upgrade to."},
    {"err_opt_unknown_components", "The release of the product '%s' has no component %s. It offers: %s."},
    {"err_opt_unknown_settings", "The release of the product '%s' has no setting %s. It offers: %s."},
    {"err_opt_unknown_installation_type",
     "The release of the product '%s' has no installation type '%s'. It offers: %s."},
    // Two components of which only one can be installed (a radio group).
    {"err_components_alternatives",
     "The components %s and %s are alternatives (%s): only one of them can be installed. Choose one of them."},
    // Reasons for refused setting values, with the values a setting accepts.
    {"param_integer_not_number", "Specify a whole number."},
    {"param_integer_range", "Specify a whole number from %s to %s."},
    {"param_integer_min", "Specify a whole number not less than %s."},
    {"param_integer_max", "Specify a whole number not greater than %s."},
    {"param_float_range", "Specify a number from %s to %s."},
    {"param_float_min", "Specify a number not less than %s."},
    {"param_float_max", "Specify a number not greater than %s."},
    {"param_string_too_short", "The value is too short. It should be at least %s characters long."},
    {"param_string_too_long", "The value is too long. It should be no longer than %s characters."},
    {"param_string_not_matching", "The value contains characters that are not allowed here."},
    {"param_bool_words", "Answer yes or no (also y, n, true or false)."},
    {"param_enum_choices", "Choose one of: %s."},
};
}  // namespace

// The view owns nothing, yet it stays valid for the whole run, since the array has static storage
// and its strings are literals. Its size comes from the array type, so an added entry is counted
// without further change and there is no end marker to look for. It shows the raw rows:
// err_empty_version appears twice here but gives one entry in a filled map, so the size of the
// view is not the number of distinct keys. As the array is local to this source file, this
// function is how other code reaches its rows without filling a catalog.
std::span<const CatalogEntry> catalog_table_en_errors() { return table; }

// Kept apart from the first view, so a caller that wants every English error text has to read
// both. The rows use two placeholder styles, and a text must keep the style it has: %s is bound by
// position alone, while %1% names its argument and may be moved or repeated. In
// err_opt_setting_required four arguments fill five places, because %1% stands both in the
// sentence and in the closing %4% %1%=<value>. Changing such a text to %s would call for a fifth
// argument.
std::span<const CatalogEntry> catalog_table_en_errors_own() { return own_checks; }

// Adds to the catalog without clearing it: keys that are not in the two tables keep their texts,
// and keys that are get the English one. English therefore has to go in before a language that is
// laid over it; filled afterwards, it would replace the translated errors. Keys and texts are
// copied into the map's own strings, so later changes to the catalog do not reach the tables, and
// a second call on the same catalog ends with the same error texts. If memory runs out midway, the
// exception passes through and the entries assigned so far remain.
void fill_catalog_en_errors(catalog_t& catalog) {
    fill_from_table(catalog, table);
    // Runs second, so a key present in both tables would end with the text from this one. The
    // tables share no key at present, which means the order of the two calls decides nothing until
    // such a key is added. A row added here under a key of the first table replaces that text in
    // the catalog, while the view of the first table goes on showing the old one.
    fill_from_table(catalog, own_checks);
}
