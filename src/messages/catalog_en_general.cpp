// English general catalog: display name, command-line help, progress, status, wizard and notice texts.
#include "messages/CatalogTables.h"

namespace {
// Assigned in this order; a later entry of a key overwrites an earlier one.
const CatalogEntry table[] = {
    // The program's display name.
    {"Setwright", "Velmo Installer"},
    // Help blocks of the option interface; each block lays out its options at 4 blanks and their
    // descriptions from column 26.
    {"usage_header",
     "Usage: installer [OPTIONS]\n"
     "\n"
     "Run the Velmo Installer without options to start it as an interactive wizard.\n"
     "\n"},
    {"usage_download",
     " Download options:\n"
     "    --source <URL or absolute path>\n"
     "                         Installation source: the URL of a mirror or the\n"
     "                         absolute path to a directory that contains the\n"
     "                         top-level products.inf3 file.\n"
     "                         Sample values:\n"
     "                           http://autoinstall.quorvatel.com/\n"
     "                           /root/quorvatel/\n"
     "                           http://autoinstall-win.quorvatel.com/\n"
     "                           C:\\Quorvatel\\Mirror\\\n"
     "\n"
     "    --target <dir>       Directory to store the downloaded files in.\n"
     "                         Sample value:\n"
     "                           /root/quorvatel/\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         Maximum number of retries of a failed download.\n"
     "\n"},
    {"usage_proxy",
     " Proxy server options:\n"
     "    --proxy-host <host>  Domain name or IP address of the HTTP(S) proxy server.\n"
     "\n"
     "    --proxy-port <port>  Port number of the proxy server.\n"
     "\n"
     "    --proxy-user <user>  User name for authentication at the proxy server.\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Password for authentication at the proxy server.\n"
     "\n"},
    {"usage_selectors",
     " Options for selecting a product and its version:\n"
     "    --select-product-id <product id>\n"
     "                         Select the product by its ID. The options that follow\n"
     "                         it apply to this product: --select-release-id,\n"
     "                         --installation-type, --install-component,\n"
     "                         --remove-component and --upgrade-installed-components.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         Select the release of the product by its ID. Use\n"
     "                         --show-releases to see the IDs of the releases.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Select the latest available release of the product.\n"
     "\n"
     "    --select-release-current\n"
     "                         Select the installed release of the product.\n"
     "\n"
     "    --tier <tiers>       Consider only the releases of the specified tiers,\n"
     "                         separated by commas.\n"
     "                         Example:\n"
     "                           --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Consider the releases of all tiers. Without this option\n"
     "                         and --tier, only the releases of the tiers\n"
     "                         stable,release,current are considered.\n"
     "\n"},
    {"usage_install",
     " Product and components installation options:\n"
     "    --installation-type <type name>\n"
     "                         Install the selected product with the specified\n"
     "                         installation type, a predefined set of components. Use\n"
     "                         --show-installation-types to see the installation types\n"
     "                         of a release.\n"
     "                         Examples:\n"
     "                         1) Install the Typical set of Velmo 12.5.30:\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --installation-type Typical\n"
     "                         2) Install the Full set of the latest Velmo release:\n"
     "                           --select-product-id velmo --select-release-latest \\\n"
     "                           --installation-type Full\n"
     "\n"
     "    --install-component <component id>\n"
     "                         Install the specified component of the selected\n"
     "                         product. Repeat the option to install several\n"
     "                         components.\n"
     "                         Examples:\n"
     "                         1) Install Velmo 12.5.30 (the example is shortened):\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-id VELMO_12_5_30 \\\n"
     "                           --install-component panel \\\n"
     "                           --install-component phpgroup \\\n"
     "                           --install-component web-hosting\n"
     "                         2) Add Java support to the installed Velmo release:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --install-component java\n"
     "\n"
     "    --set-option <setting_name>=<setting_value>\n"
     "                         Set a setting of a component of the selected product.\n"
     "                         Use --show-components with --show-options to see the\n"
     "                         available settings.\n"
     "\n"},
    {"usage_remove",
     " Product and components removal options:\n"
     "    --remove-component <component id>\n"
     "                         Remove the specified component of the selected product.\n"
     "                         Repeat the option to remove several components.\n"
     "                         Examples:\n"
     "                         1) Remove the Horde webmail component:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component horde\n"
     "                         2) Remove Java support and the qmail mail server:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-component java --remove-component qmail\n"
     "\n"
     "    --remove-everything  Remove the selected product with all its components.\n"
     "                         Example:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --remove-everything\n"
     "\n"},
    {"usage_upgrade",
     " Options for updating and upgrading a product:\n"
     "    --upgrade-installed-components\n"
     "                         Update or upgrade the installed components of the\n"
     "                         selected product to the selected release.\n"
     "                         Examples:\n"
     "                         1) Install the latest updates of the installed Velmo:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components\n"
     "                         2) Upgrade Velmo to the latest available release:\n"
     "                           --select-product-id velmo \\\n"
     "                           --select-release-latest \\\n"
     "                           --upgrade-installed-components\n"
     "\n"
     "    --reinstall-patch    Reinstall the latest patch of the selected release,\n"
     "                         even if it is already installed.\n"
     "                         Example:\n"
     "                           --select-product-id velmo --select-release-current \\\n"
     "                           --upgrade-installed-components --reinstall-patch\n"
     "\n"},
    {"usage_no_warn",
     " Options to suppress warnings:\n"
     "    --no-space-check     Do not check whether there is enough free disk space.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Do not run the scripts that check the environment and\n"
     "                         the product state before the installation.\n"
     "\n"},
    {"usage_list",
     " Options for listing entities available at installation source:\n"
     "    --show-releases      Show the latest releases of the products that can be\n"
     "                         installed or upgraded on this server.\n"
     "\n"
     "    --show-all-releases  Show all products and their releases available at the\n"
     "                         installation source.\n"
     "\n"
     "    --show-os-list       Show the operating systems that the selected release\n"
     "                         supports.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Show the installation types of the selected release.\n"
     "\n"
     "    --show-components    Show the components of the selected release and their\n"
     "                         installation status. Use the IDs of the components with\n"
     "                         --install-component and --remove-component.\n"
     "\n"
     "    --show-options       Show the settings of each component as well. Use\n"
     "                         together with --show-components.\n"
     "\n"
     "    --show-packages      Show the packages that would be installed, updated or\n"
     "                         removed, marked with [I], [U] and [R] respectively,\n"
     "                         without changing anything.\n"
     "\n"},
    {"usage_automation",
     " Options for interaction with other software and automating updates:\n"
     "    --enable-xml-output  Print the results and the status as an XML document.\n"
     "\n"
     "    --query-status       Show whether another Velmo Installer process is running\n"
     "                         and which stage it has reached.\n"
     "\n"
     "    --check-updates      Check whether updates of the installed products are\n"
     "                         available.\n"
     "                         Example:\n"
     "                           --check-updates --enable-xml-output\n"
     "\n"
     "    --no-daemon          Do not continue in the background when an installation\n"
     "                         is run with --enable-xml-output.\n"
     "\n"},
    {"usage_web",
     " Web interface options:\n"
     "    --web-interface      Start the web interface of Velmo Installer. The address\n"
     "                         to open in a browser is shown at start.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Use the certificate and private key from the specified\n"
     "                         PEM file for the web interface.\n"
     "\n"
     "    --without-ssl        Serve the web interface over plain HTTP instead of\n"
     "                         HTTPS.\n"
     "\n"},
    {"usage_override",
     " Options to override detected operating system environment:\n"
     "    --override-os-name <arg>\n"
     "                         Use the specified operating system name instead of the\n"
     "                         detected one.\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Use the specified operating system vendor instead of\n"
     "                         the detected one.\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Use the specified operating system version instead of\n"
     "                         the detected one.\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Use the specified architecture instead of the detected\n"
     "                         one.\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Use the specified environment instead of the detected\n"
     "                         one. Possible values: 'dedicated', 'kx'.\n"
     "\n"},
    {"usage_console",
     " Interactive console user interface options:\n"
     "    --no-clear           Do not clear the screen when switching between the\n"
     "                         pages of the wizard.\n"
     "\n"},
    {"usage_feedback",
     " Feedback control options:\n"
     "    --enable-feedback    Send information about installation and upgrade\n"
     "                         problems to help Velmo make better products.\n"
     "\n"
     "    --disable-feedback   Do not send information about installation and upgrade\n"
     "                         problems.\n"
     "\n"},
    {"usage_logging",
     " Logging control options:\n"
     "    --notify-email <email>\n"
     "                         Send a report to the specified e-mail address when\n"
     "                         Velmo Installer finishes.\n"
     "\n"
     "    --truncate-log       Clear the log file at each start of Velmo Installer.\n"
     "\n"
     "    --separate-log       Write a new log file at each start of Velmo Installer.\n"
     "\n"
     "    --debug              Write detailed debugging information to the log file.\n"
     "\n"},
    {"usage_help",
     " Options to get information about Velmo Installer:\n"
     "    --version            Show the version of Velmo Installer.\n"
     "\n"
     "    --usage,\n"
     "    --help,\n"
     "    --help-options       Show this help page.\n"
     "\n"},
    {"usage_obsolete",
     " Obsolete options:\n"
     "    --disable-velmo-sys-updates\n"
     "                         Do not use the updates of operating system packages\n"
     "                         that Velmo provides.\n"
     "\n"
     "    --install-everything\n"
     "                         Install all components of the selected product. We\n"
     "                         recommend '--installation-type Full' instead, if the\n"
     "                         product has the 'Full' installation type.\n"
     "\n"
     "    --mirror-os <id>     Download the builds of the selected release for the\n"
     "                         specified operating system to set up a mirror. We\n"
     "                         recommend the Velmo Mirror Setup Tool instead:\n"
     "                         https://kb.quorvatel.com/115000452 .\n"
     "\n"
     "    --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Add a package source. Source types: repodata,\n"
     "                         directory. A source with a higher priority is\n"
     "                         preferred. The password is read from the named\n"
     "                         environment variable.\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Show the types of additional package sources.\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Show the configured additional package sources.\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Do not install major updates in the batch mode.\n"
     "\n"
     "    --allow-kernel-install\n"
     "                         Allow the installation of a new system kernel.\n"
     "\n"
     "    --install-system-only\n"
     "                         Install only the system packages that the product\n"
     "                         needs.\n"
     "\n"},
    {"usage_end",
     "See 'installer help' for information on a command-based interface.\n"
     "If this command fails, download the latest version of Velmo Installer from\n"
     "https://www.quorvatel.com/velmo/installer/ .\n"},
    // Help texts of the command interface; %1% to %3% take the example product id, version and release id.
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
    // Headings of the option groups in command help.
    {"usage_hdr_command_opts", "Command options"},
    {"usage_hdr_general_opts", "General options"},
    {"usage_hdr_download_opts", "Download options"},
    {"usage_hdr_proxy_opts", "Proxy options"},
    {"usage_hdr_patch_opts", "Patching options"},
    {"usage_hdr_skip_opts", "Options to disable behavior aspects"},
    {"usage_hdr_env_opts", "Options to override detected operating system environment"},
    // Option descriptions in command help.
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
    // Download and patching progress.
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
    // Progress stages.
    {"progress_stage_init", "Velmo Installer was started"},
    {"progress_stage_prep", "Preparing the system"},
    {"progress_stage_resolv", "Resolving package"},
    {"progress_stage_download", "Downloading packages"},
    // Steps of the installation process.
    {"process_update_yum", "Trying to update the Yum utility..."},
    {"process_clean_space", "Cleaning up the temporary files..."},
    {"process_install_patches", "Installing patches..."},
    {"process_patches_installed", "Patches were installed successfully."},
    {"process_done", "Done."},
    {"process_failed", "Failed."},
    {"process_collecting_error_details", "Collecting error details into the log file..."},
    {"dpkg_register_new_arch", "Registering %s architecture support"},
    {"process_apt_get_update", "Synchronizing the Debian APT package index files..."},
    {"process_configure_zypper_sources", "Configuring the zypper package sources..."},
    {"process_restore_zypper_sources", "Restoring the zypper package sources..."},
    // Questions, examination and checks.
    {"question_continue", "Do you want to continue?"},
    {"examine_presetup", "Checking Components Before Updating"},
    {"examine_postsetup", "Checking Components After Updating"},
    {"examine_perform", "Launching component checkers..."},
    {"examine_unpassed", "Components validation detected at least one important issue:"},
    {"examine_skip_yesno",
     "Proceeding with installation or upgrade without resolving the issues\n"
     "that were found can corrupt your data.\n"},
    {"check_system_packages", "Checking for installed packages... "},
    {"read_system_packages", "Retrieving information about the installed packages... "},
    {"hostname_check_failed",
     "Your host name must resolve to the correct IP address of your server, unless you are using network address "
     "translation (NAT).\n"
     "\n"
     "Please quit Velmo Installer, fix the host name resolution problem,\n"
     "and then try installing again.\n"
     "You can skip the hostname check and continue the installation, however,\n"
     "in such a case, the installer cannot guarantee successful installation.\n"},
    // Status texts.
    {"status_not_locked", "Velmo Installer is not running."},
    {"status_locked_by_another", "Update operation was locked by another update process."},
    {"status_daemon_launched", "Velmo Installer daemon was launched."},
    {"status_busy", "Another instance of Velmo Installer is already running."},
    {"status_daemon_launch_error",
     "Unable to launch the web server. Please, check the reason in the Velmo Installer log."},
    // Error report.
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
    // Prompts, list results and kernel notices.
    {"wizard_current_settings", "Current settings:"},
    {"wizard_no_item_num", "There is no item with this number in the list."},
    {"wizard_no_such_file", "The specified file does not exist."},
    {"yesno_retry", "Type Y for yes or N for no"},
    {"message_press_enter", "(press Enter to continue)"},
    {"message_enter_url", "Enter URL: "},
    {"releases_reporter_no_updates", "There are no updates. You have up-to-date versions of installed components."},
    {"releases_reporter_list_empty", "There are no suitable product versions."},
    {"components_allready_installed",
     "You already have the latest version of product(s) and all the selected components\n"
     "installed. Installation will not continue."},
    {"kernel_in_install_list", "The installation of the new kernel is required.\n"},
    {"kernel_update_question",
     "Do you want to install the new system kernel?\n"
     "You will need to restart your system after installation of the new kernel."},
    {"system_native_pkg_managers_disabled",
     "The native package managers of the system (such as yum and zypper) are not\n"
     "supported by the product that is being installed.\n"},
    // Wizard legend and prompts.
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
    // Pages of the text wizard.
    {"hello_page_hdr",
     "The Velmo Installation and Upgrade Wizard will guide you through\n"
     "the installation or upgrade process."},
    {"hello_page_body",
     "------ IMPORTANT ------\n"
     "\n"
     "* New installations of the product(s) must be performed only on clean servers.\n"
     "\n"
     "* Before you upgrade Velmo, make sure that you back up your data.\n"
     "\n"
     "* By using this wizard, you accept the terms and conditions described in\n"
     "  https://www.quorvatel.com/legal/velmo/ and those of the Velmo End User\n"
     "  License Agreement.\n"},
    {"source_product_source", " Install products from: "},
    {"source_target_dir", " Store downloaded files in: "},
    {"source_from_velmo", "official Velmo updates server"},
    {"source_from_network", "other network site"},
    {"source_from_local", "local media"},
    {"proxy_no_proxy", " Do not use proxy."},
    {"proxy_proxy_host", " Use proxy at (host:port) "},
    {"proxy_no_auth", " Do not use proxy authentication"},
    {"proxy_auth", " Authenticate at proxy as user "},
    {"settings_download_retries", " The maximum number of retries during downloading: "},
    {"settings_page_hdr", "Advanced Settings"},
    {"settings_page_body",
     "These settings (location of product distribution packages, storage for\n"
     "downloaded files, proxy settings, download settings) can be specified either\n"
     "via command line arguments or configuration file.\n"
     "\n"
     " Command line               | Configuration file         | Summary\n"
     " ---------------------------+----------------------------+---------------------\n"
     " --source <URL or path>     | SOURCE = <URL or path>     | installation source\n"
     " --target <dir>             | TARGET = <dir>             | download directory\n"
     " --proxy-host <host>        | PROXY_HOST = <host>        | proxy domain or IP\n"
     " --proxy-port <port>        | PROXY_PORT = <port>        | proxy port number\n"
     " --proxy-user <user>        | PROXY_USER = <user>        | proxy user\n"
     " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | proxy user password\n"
     " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | max download retries\n"
     "\n"
     "To change these settings, quit the installer and start it again with the new\n"
     "settings. For details on the command line options, run the installer with\n"
     "the '--help-options' option.\n"},
    {"settings_page_cfg", "The installer configuration file location: "},
    {"question_show_settings",
     "This may be caused by a problem with the installation source, your connection or the installer settings.\n"
     "The installer will quit due to an unrecoverable error.\n"
     "Would you like to view the current installer settings and how to change them?"},
    {"releases_page_hdr", "Select the products to install and their versions"},
    {"releases_page_body", "The following product versions are available:"},
    {"releases_no_avail",
     "Installation will not continue because your operating system\n"
     "\"%s\" is not supported.\n"
     "\n"
     "Refer to Velmo release notes for the complete list\n"
     "of supported operating systems.\n"},
    {"releases_no_selected", "No product version was selected."},
    {"releases_upgrade_request1", "You have the product version "},
    {"releases_upgrade_request2",
     " installed.\n"
     "Do you want to upgrade it?"},
    {"insttypes_page_hdr", "Select the installation type"},
    {"insttypes_page_hdr1", "Select the installation type for %s"},
    {"insttypes_page_body", "Installation types for the product:"},
    {"freebsd_configurator_remove_packages", "The following packages will be removed to install the ports:"},
    {"components_page_hdr", "Primary components list"},
    {"components_page_hdr1", "Main components list for "},
    {"components_page_body1", "Show components for the product:"},
    {"components_page_body2", "Please select the components of %s you want to install:"},
    {"components_page_body3", "Select the components you want to install:"},
    {"components_page_num_selected", "%s of %s components selected"},
    {"components_page_bottom_toggle_components", "Enter a number to toggle the respective component."},
    {"components_page_bottom_toggle_groups",
     "Enter a number to toggle the respective component or view the group (marked with <+>)."},
    {"components_toggle_also", "To toggle this component state you also need to"},
    {"components_install_also", "install or upgrade the following components: "},
    {"components_remove_also", "remove the following components: "},
    {"components_unmark_also", "deselect the following components: "},
    {"components_install_remove_them", "Do you want to do this?"},
    {"components_atleast_one", "To continue, you must select at least one component."},
    {"components_deny_implicit_remove",
     "To remove this component, you need first to remove components that cannot be implicitly removed: "},
    {"need_also_message", "The selected components also need packages of the following components: \n"},
    {"need_also_remove_message", "The selected changes also remove the following components: \n"},
    {"options_page_hdr", "Components Parameters Specification"},
    {"options_page_body1", " components selected for installation require that you specify certain settings.\n"},
    {"options_page_body2", "Parameters for %s components require specification.\n"},
    {"options_page_body3", "Now you need to define each parameter you will be asked for.\n"},
    {"options_page_body4", "Parameters for all components have already been defined.\n"},
    {"options_page_body5",
     "\n"
     "Component '%s': all required parameters were defined.\n"},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Component: %s\n"
     "\n"},
    {"options_select_all_IPs", "Select all IP addresses"},
    {"packages_page_hdr", "Preparing Your System for Product Installation"},
    {"packages_page_body_install",
     "There are %s packages required for the product to function properly which\n"
     "were not found in your system.\n"},
    {"packages_page_body_upgrade",
     "There are %s packages that need to be upgraded\n"
     "in order to install the product.\n"},
    {"packages_page_body_remove", "There are %s packages that are installed, but will be removed.\n"},
    {"packages_install_kernel", "Warning: a new system kernel needs to be installed."},
    {"packages_no_reqpackages", "No additional packages are required for installation of the selected components."},
    {"diskspace_page_hdr", "Determining the amount of free disk space"},
    {"diskspace_page_required_in_dirs", "The following disk space is required in the directories:\n"},
    {"diskspace_page_total_required", "Total required: %.2f Mb, available %.2f Mb.\n"},
    {"diskspace_page_need_free", "You need to free up %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Installing the packages"},
    {"install_remove", "Removing the package "},
    {"install_install_package", "Installing the package "},
    {"install_install_port", "Installing the port "},
    {"install_upgrade_port", "Upgrading the port "},
    {"install_ok", "The changes were applied successfully."},
    {"install_error", "Some errors were encountered during installation."},
    {"install_again",
     "Notice: A new product build was released while Velmo Installer was installing the packages.\n"
     "Would you like to install it?"},
    // Installation notices and warnings.
    {"err_port_mtime", "Unable to get the modification time of the ports collection."},
    {"err_stat_file", "Failed to obtain information about the file %s: %s"},
    {"err_get_free_space", "Warning: Unable to determine the amount of free disk space: "},
    {"err_send_mail", "Warning: Failed to send the notification e-mail. Check the mail command."},
    {"err_rm_tmpdir", "Warning: Failed to remove the temporary directory [sp]. Remove it manually."},
    {"err_read_prodsinfo", "Failed to read product information from the file "},
    {"checking_comps_status", "Detecting installed product components."},
    {"err_set_proxyvar", "Warning: Failed to set the http_proxy environment variable."},
    {"checking_deps", "Checking whether the package dependencies are resolved."},
    {"installling_pkgs", "Installing packages"},
    {"searching_need_pkgs", "Determining the packages that need to be installed."},
    {"installing_pkglist", "Installing the following packages:"},
    {"err_no_librpm", "Error: Unable to install RPM packages without librpm."},
    {"err_comp_version", "Error: Unable to determine the version of the component."},
    {"err_apt_reference",
     "Warning: Velmo Installer's configuration file contains a wrong reference\n"
     "to APT packages repository. Therefore, this repository will not be mirrored."},
    {"err_rc_param", "Unknown parameter in the rc file: "},
    {"warn_deprecated_option", "Warning: Command line or configuration file option '%s' is deprecated."},
    {"err_chk_md5", "Failed to calculate a checksum for the file "},
    {"new_build_avail", "Warning: A new product build is available at the server."},
    {"read_dir_pkglist", "Reading a list of packages from the directory "},
    {"read_dir_pkginfo", "Reading the information about the packages from the %s directory..."},
    {"err_no_pagers", "Warning: Unable to find neither 'less' nor 'more' utilities."},
    // Container product.
    {"kxagent_using", "Calderine containers detected. Trying to connect to KXAgent..."},
    {"err_kxagent_connect_rsn", "Warning: Failed to connect to KXAgent: "},
    {"err_kxagent_connect", "Warning: Unable to connect to KXAgent. QV templates will not be used."},
    {"kxagent_ready", "KXAgent is ready."},
    {"no_base_qv", "Warning: The QV template of the base product was not found on the node."},
    {"std_tmpl_detected", "Warning: The container uses a standard template. QV templates will not be used."},
    {"installing_using_qv", "Installing the packages using QV templates..."},
    {"kxagent_succeed", "KXAgent completed the operation successfully."},
    {"err_kxagent_resp", "Warning: KXAgent returned an unexpected response."},
    {"reading_node_qvlist", "Reading the list of QV templates installed on the node..."},
    {"err_read_node_qvlist", "Warning: Unable to read the list of QV templates installed on the node."},
    {"reading_vps_qvlist", "Reading the list of QV templates used in the container..."},
    {"qvlist_to_upgrade", "The following QV templates will be upgraded:"},
    {"qvlist_to_install", "The following QV templates will be installed:"},
    {"kxagent_new_packages", "KXAgent will install the following new packages:"},
    // Host-name check and dependency reports.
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
    {"warn_apt_cdrom_in_source",
     "Warning: The CD/DVD sources were detected in APT sources list.\n"
     "This may cause Velmo Installer to hang when APT tries to install something from the CD/DVD."},
    // Other messages.
    {"select_item_number", "To select an item, type its number: "},
    {"retype_password", "Retype password: "},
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
    {"mirroring_mode_is_deprecated",
     "The mirroring functionality may be removed\n"
     "from future versions of Velmo Installer.\n"
     "Visit https://kb.quorvatel.com/115000317 for information on how to\n"
     "set up mirrors using the rsync utility."},
    {"ask_customer_feedback",
     "Would you like to help Velmo make better products by sending information \n"
     "about issues that occurred, including installation and upgrade issues?"},
    {"press_enter_to_exit", "Press ENTER to exit ..."},
    {"confirm_uninstallation", "Are you sure you want to remove %s?"},
    {"confirm_uninstallation_title", "Removal of %s"},
    {"cancel_uninstallation", "The removal was canceled by the user."},
    {"confirm_reinstallation_of_old_patch", "Do you want to reinstall an old patch?"},
    {"warning_old_patch_is_not_reinstalled",
     "Warning: The available patch is older than the installed patch,\n"
     "so it is not reinstalled."},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "You can use '%s' to force reinstallation of old patch."},
    {"upgrade_from_not_supported_versions",
     "You can upgrade %s only to %s or earlier. If you want to upgrade to the latest version, refer to the following "
     "article: %s"},
    {"os_win2003_not_supported",
     "Windows Server 2003 is no longer supported by Velmo. We recommend that you use newer operating system versions "
     "according to our lifecycle policy (https://kb.quorvatel.com/115000209)."},
    {"os_win2008_not_supported_product_installed",
     "Windows Server 2008 is no longer supported by Velmo. We recommend that you use newer operating system versions "
     "according to our lifecycle policy (https://kb.quorvatel.com/115000209). Please refer to the Migration Guide "
     "(https://kb.quorvatel.com/115000284)."},
    {"os_win2008_not_supported_product_not_installed",
     "Windows Server 2008 is no longer supported by Velmo. We recommend that you use newer operating system versions "
     "according to our lifecycle policy (https://kb.quorvatel.com/115000209)."},
    {"download_ext_catalog_feed", "Downloading Extensions Catalog feed..."},
    {"comps_no_options", "None of the components have installation settings."},
};

// The installer's own texts; the catalogs of other languages leave them in English.
const CatalogEntry own_texts[] = {
    {"status_server_left_running",
     "The status server (process %1%) stays to answer progress queries on port 10108 (installer --query-status). It "
     "ends by itself at most %2% minutes after the start of this run, or once a query has read that the run ended."},
    // Another run holds the installer lock.
    {"status_locked_pid", "Another Velmo Installer is running (pid %1%)."},
    {"status_locked_pid_doing", "Another Velmo Installer is running (pid %1%): %2%."},
    {"status_locked_advice", "Wait until it has finished, or follow it with: installer --query-status"},
    {"wizard_quit_nothing_installed", "Nothing was installed or changed. The installer's log is %s"},
    {"comps_option_required", "(required)"},
    {"comps_option_limits", "Limits: %s."},
    {"comps_limit_length_range", "length from %s to %s"},
    {"comps_limit_length_min", "length at least %s"},
    {"comps_limit_length_max", "length at most %s"},
    {"comps_limit_range", "from %s to %s"},
    {"comps_limit_min", "at least %s"},
    {"comps_limit_max", "at most %s"},
    // The settings page's count of one component.
    {"options_page_body1_one", " component selected for installation requires that you specify certain settings.\n"},
    // A removal takes away what depends on what it removes.
    {"removed_comps_depend_on", "These components depend on what this run removes (%1%) and are removed too: %2%"},
    // The end of a dry run.
    {"dry_run_nothing_changed", "Dry run: nothing was installed, updated or removed."},
    // What a listing or a dry run leaves to the installation.
    {"dpkg_arch_registered_by_installation", "An installation registers %1% architecture support first"},
    {"yum_updated_by_installation", "An installation updates the Yum utility first: %1%"},
    // The text wizard's last line after an installation.
    {"wizard_finished_log", "Velmo Installer has finished. Its log is %s"},
    // A stop while a package tool changes the package system, and its restore.
    {"package_tool_stop_deferred", "The package tool is installing; stopping when it has finished"},
    {"step_stop_deferred", "The installation step is finishing; stopping when it has ended"},
    {"package_tool_still_running",
     "The package tool %1% (pid %2%) is still running; stopping when it has finished. To end it at once (this can "
     "leave the package system broken): kill -- -%3%"},
    {"pkg_system_repairing", "The package system was left interrupted by an earlier run; repairing it: %1%"},
    {"err_pkg_system_repair_failed",
     "The package system was left interrupted and could not be repaired. Run this command as root, then start the "
     "installation again:\n%1%"},
    {"err_pkg_system_repair_failed_deb",
     "The package system was left interrupted and could not be repaired (the installer ran: %1%). Once the cause "
     "is mended, run the installation again: it repairs the package system first, with the product's repository "
     "that apt needs for it:\n%2%"},
    {"pkg_system_repair_ways_out",
     "dpkg could not finish these packages: %1%. Ways out:\n"
     "  - mend what the log names as the cause (a package's own script that fails, a full file system), then run "
     "the installation above again;"},
    {"pkg_system_repair_way_remove",
     "  - or remove the product these packages belong to: %1% removes them as they are, without a repair first (as "
     "dpkg -r does)."},
    // A failure before any package was changed.
    {"err_download_nothing_changed",
     "The packages could not be downloaded from %1%: %2%. Nothing was installed and no package was changed. To "
     "install, run the same command again: %3%"},
    {"download_failed_silent", "the download timed out: nothing arrived from the server for %1% seconds"},
    {"download_failed_http", "the server answered %1% for %2%"},
    {"download_failed_apt", "apt-get ended with status %1%"},
    // While apt-get, whose output is no terminal, says nothing of a download that goes on or stalls.
    {"download_waiting",
     "Waiting for the package download: nothing has arrived for %1% seconds. apt-get ends each try at a server "
     "that sends nothing for %2% seconds."},
    {"download_going_on", "The package download goes on: %1% kB so far."},
    {"err_opt_setting_required_file",
     "The setting '%1%' (%2%) of the product '%3%' needs a value. Give it in %4%: a line %1%=<value> in the section "
     "[%3%] (or give it to the install command with --options %1%=<value>)."},
    {"download_nothing_changed",
     "Nothing was installed and no package was changed. To install, run the same command again: %1%"},
    {"pkg_system_repair_pending",
     "The package system was left interrupted by an earlier run. Nothing is changed now; an installation repairs it "
     "first: %1%"},
    {"pkg_system_repair_by_admin",
     "The package system was left interrupted by an earlier run, and an installation cannot repair it. Nothing is "
     "changed now; run this command as root before installing:\n%1%"},
    {"pkg_system_busy", "the package system is busy: process %1% (%2%)"},
    {"pkg_system_busy_now",
     "The package system is busy: process %1% (%2%) is working on it. Nothing is changed now; install once it has "
     "finished."},
    {"restore_left_undone",
     "Not restored: a command did not finish within %2% seconds and was stopped (another process may hold the package "
     "database). Run it yourself once the package tools are free:\n%1%"},
    // The record of an installation that an earlier run left unfinished.
    {"open_work_finishing", "An earlier run left the installation of %1% unfinished; finishing it first: %2%"},
    {"open_work_finishing_removal", "An earlier run left the removal of %1% unfinished; finishing it first: %2%"},
    {"open_work_pending",
     "An earlier run left the installation of %1% unfinished (%2%). Nothing is changed now; the next installation "
     "or update finishes it first."},
    {"open_work_pending_removal",
     "An earlier run left the removal of %1% unfinished (%2%). Nothing is changed now; the next update (or the "
     "same removal again) finishes it first."},
    {"open_work_pending_moot",
     "An earlier run left %1% unfinished (%2%), and dpkg holds %3% now: nothing of it is left to do, so the next "
     "update writes it off. Nothing is changed now."},
    {"open_work_pending_refused", "%1%\nNothing is changed now."},
    {"open_work_finished", "The installation that an earlier run left unfinished is complete."},
    {"open_work_finished_removal", "The removal that an earlier run left unfinished is complete."},
    // What an entry of the ledger is of, in the words of a run.
    {"open_work_name_install", "the installation of %1%"},
    {"open_work_name_removal", "the removal of %1%"},
    {"open_work_name_kept", "the work of the unreadable record kept as %1%"},
    // One package as dpkg holds it.
    {"open_work_held_half", "%1% %2% (left half-way by dpkg)"},
    {"open_work_held_config", "%1% (removed, configuration files left)"},
    {"open_work_held_absent", "%1% (not installed)"},
    // Why the next owed step of an entry cannot run on what dpkg holds.
    {"open_work_install_held",
     "dpkg holds %1%; its %2% run only while its packages are installed at release %3% (%4%)."},
    {"open_work_install_not_there",
     "dpkg holds %1%; its packages (%2%) must be installed first, and this run does not install them."},
    {"open_work_removal_held", "dpkg still holds %1%, which it removes; its steps (%2%) run only once they are gone."},
    {"open_work_abandon_unknown",
     "--abandon-unfinished=%1% names no entry that owes work, so nothing would be given up; %2% holds these: %3%. "
     "Nothing is changed now."},
    {"open_work_repair_needs_product",
     "dpkg left its packages half-way (%1%); this run loads no release of the product, and their repair needs "
     "the product's repository."},
    {"open_work_repair_failed",
     "dpkg left its packages half-way (%1%), and the repair could not finish them; the log names the cause."},
    {"open_work_moot_newer",
     "An earlier run left %1% unfinished (%2%), and a newer release is installed over it now (dpkg holds %3%): "
     "nothing of it is left to do, so those steps are written off and never taken."},
    {"open_work_moot_removed",
     "An earlier run left %1% unfinished (%2%), and the product is removed now (dpkg holds %3%): nothing of it is "
     "left to do, so those steps are written off and never taken."},
    {"open_work_left_removed_now",
     "The packages of %1% that dpkg still holds (%2%) are removed by this run's own package step."},
    {"open_work_written_off_installs", "installs the product again"},
    {"open_work_removal_post_failed", "The packages are removed, but their removal's post actions failed: %1%"},
    // The ways out of a refusal, each a command to paste.
    {"open_work_way_update_mended", "  - remove the cause and run: %1% (it takes the owed steps first);"},
    {"open_work_way_update", "  - run: %1% (it installs the release's packages, then takes the owed steps);"},
    {"open_work_way_install_again",
     "  - run that earlier command again: %1% (it installs the release's packages and takes the owed steps);"},
    {"open_work_way_install_again_own",
     "  - run this command again: %1% (it installs the release's packages and takes the owed steps);"},
    {"open_work_way_removal_again",
     "  - run that earlier command again: %1% (it removes what is left of the packages and takes the owed steps);"},
    {"open_work_way_removal_again_own",
     "  - run this command again: %1% (it removes what is left of the packages and takes the owed steps);"},
    {"open_work_way_remove_product", "  - remove the product: %1% (the run writes off the steps of what it removes);"},
    {"open_work_way_remove_added",
     "  - remove the components it added: %1% (the run writes off their owed post actions and takes the other owed "
     "steps);"},
    {"open_work_way_give_up_one",
     "  - give up the steps owed for %1% alone: %2% (they are never taken, and the system stays as it is);"},
    {"open_work_way_give_up_all",
     "  - give up every owed step: %1% (or add --abandon-unfinished to a command): they are never taken, and the "
     "system stays as it is."},
    {"open_work_way_give_up_kept",
     "  - look into %2%, finish by hand what it names, then give it up: %1% (it is named as given up until a run "
     "with --clear-abandoned)."},
    {"open_work_extension_missing", "The extension %1% of the unfinished installation is no longer offered"},
    {"usage_opt_abandon_unfinished",
     "Give up the steps that an earlier run left unfinished (package step, post actions, extensions, record of the "
     "release, patches): they are never taken, and the installation stays as that run left it. With =P:R, a "
     "product and its release (for example --abandon-unfinished=velmo:18.5.0), only the steps owed for that "
     "release"},
    {"stop_after_open_work",
     "This run's own installation was not started, but first it took these steps that an earlier run had left "
     "unfinished: %1%. To install, run the same command again: %2%"},
    {"open_work_written_off",
     "An earlier run left %1% unfinished (%2%); this run %3%, so those steps are written off and not taken once "
     "its own package step has succeeded. Until then they stay owed."},
    {"open_work_written_off_now",
     "This run's package step is done: the steps that the earlier run owed for %1% (%2%) are written off."},
    {"open_work_removals_not_covered",
     "The packages that it removes are still installed (%1%), and this run does not remove them: its removal actions "
     "run only once they are gone."},
    {"open_work_written_off_removes", "removes the product"},
    {"open_work_actions_written_off",
     "The owed post actions of the unfinished installation of %1% that belong to the components this run removes "
     "(%2%) are written off and not taken."},
    {"open_work_written_off_release", "installs release %1% in its place"},
    {"open_work_abandoned",
     "An earlier run left %1% unfinished (%2%); as --abandon-unfinished asks, those steps are given up and never "
     "taken. %3% names them as given up until a run with --clear-abandoned. The system stays as that run left "
     "it."},
    {"open_work_given_up",
     "Given up by --abandon-unfinished and never taken: the %2% that an earlier run owed for %1% (post actions: %4%), "
     "recorded in %3%. Once they are done by hand, forget them: %5%"},
    {"open_work_given_up_taken_now",
     "The %2% given up for %1% are not left to you: this run's own patch step applies what the release lacks."},
    {"open_work_given_up_cleared",
     "What was given up for %1% (%2%) is forgotten, as --clear-abandoned asks; %3% no longer names it."},
    {"err_owed_work_file_untrusted",
     "%1% may hold work the installer still owes, but it cannot be trusted (%2%); nothing is changed now. Make it a "
     "regular file of root's own that only root can write, or move it away if root did not put it there, then run "
     "the command again."},
    {"open_work_kept_unknown", "What it owed cannot be known, so this run changes nothing."},
    {"open_work_kept_refused", "The record of open work %2% could not be read and is kept as %1%.\n%3%\nWays out:"},
    {"open_work_packages_installed_now",
     "The packages of the unfinished installation that are not installed yet (%1%) are installed by this run."},
    {"open_work_refused",
     "An earlier run (%1%) left %2% unfinished, recorded in %4%; still owed: %3%.\n%5%\nWays out:"},
    {"open_work_refused_own", "This run (%1%) left %2% unfinished, recorded in %4%; still owed: %3%.\n%5%\nWays out:"},
    // The front ends' words for work an earlier run left owed: help, the web page's choice.
    {"usage_hdr_unfinished_opts", "Options for the work that an earlier run left unfinished"},
    {"usage_opt_clear_abandoned",
     "Stop naming the steps that an earlier --abandon-unfinished gave up, once you have taken them by hand or "
     "know that they are not needed"},
    {"usage_commands_unfinished",
     "\n"
     "Work that an earlier run left unfinished:\n"
     "    A run that fails or is stopped after it changed packages owes the steps it did\n"
     "    not take (packages, post actions, extensions, patches, restart); the next\n"
     "    install, update, add or remove takes them first.\n"
     "    --abandon-unfinished  Give up the owed steps: they are never taken, and what\n"
     "                          was given up stays named until --clear-abandoned;\n"
     "                          =PRODUCT:RELEASE gives up that release's alone.\n"
     "    --clear-abandoned     Stop naming what was given up.\n"
     "    An owed step runs once in a run, but after a kill an owed post action may run\n"
     "    again in the next run: post actions must be safe to repeat.\n"},
    // The progress page's caption for a job that is no installation.
    {"web_progress_caption_add", "Progress of adding the components"},
    {"web_progress_caption_remove", "Progress of removing the components"},
    {"web_progress_caption_change", "Progress of adding and removing the components"},
    {"web_progress_caption_update", "Progress of the update"},
    // The package step of a run that removes, or installs and removes: its stage and its step.
    {"remove_start", "Removing the packages"},
    {"install_remove_start", "Installing and removing the packages"},
    {"removing_pkgs", "Removing packages"},
    {"installing_removing_pkgs", "Installing and removing packages"},
    {"web_give_up_offer_named", "Instead of keeping the owed steps, you can give them up."},
    {"web_log_ways_out", "Ways out (commands are server commands, run as root once this installer has ended):"},
    {"web_log_given_up",
     "Given up and never taken: the %2% that an earlier run owed for %1% (post actions: %4%), recorded in %3%. Once "
     "they are done by hand, forget them with this server command, run as root once this installer has ended: %5%"},
    {"web_log_abandoned",
     "An earlier run left %1% unfinished (%2%); as confirmed on the web page, those steps are given up and never "
     "taken. %3% names them as given up until they are forgotten. The system stays as that run left it."},
    {"web_open_work_way_give_up",
     "  - give up the owed steps with the button of this page: they are never taken, and the installation stays as "
     "the earlier run left it."},
    {"web_give_up_offer", "This installation still owes steps that were not taken: %1%."},
    {"web_give_up_button", "Give up the owed steps..."},
    {"web_give_up_confirm",
     "Give up the owed steps of %1% (%2%)? They are never taken: the post actions will never run unless you run them "
     "by hand, and the installation stays as it is now."},
    {"web_give_up_yes", "Give them up"},
    {"download_failed_yum", "yum ended with status %1%"},
    {"web_give_up_started",
     "As confirmed on the web page, the steps that an earlier run left owed for %1% (%2%) are given up by the run "
     "that starts now."},
    {"web_give_up_no", "Keep them owed"},
    {"open_work_step_failed", "The owed %1% failed again: %2%"},
    {"open_work_follow_up_failed", "The packages are installed, but the patch step failed: %1%"},
    {"open_work_packages_not_covered",
     "Its packages are not all installed (%1%), and this run does not install them: it would replace the record "
     "with its own."},
    {"open_work_left_owed", "This run ended with those steps still owed."},
    {"plan_changed_by_owed_work",
     "Finishing the work that an earlier run left owed changed the packages to install: they are no longer the "
     "ones you confirmed. Start the installation again to see them."},
    {"open_work_would_replace",
     "This run installs something else and would put its own record in place of that one; it changes nothing."},
    {"open_work_unreadable",
     "The record of an unfinished installation %1% cannot be trusted (%3%) and is not used (kept as %2%)."},
    // Why a record is not trusted.
    {"open_work_dir_link", "its directory is a symbolic link or no directory"},
    {"open_work_dir_foreign", "its directory is not root's own"},
    {"open_work_dir_writable", "its directory is writable by others than root"},
    {"open_work_dir_unusable", "its directory cannot be opened: %1%"},
    {"open_work_file_link", "it is a symbolic link"},
    {"open_work_file_special", "it is not a regular file"},
    {"open_work_file_links", "it has more than one link"},
    {"open_work_file_foreign", "it is not root's own"},
    {"open_work_file_writable", "it is writable by others than root"},
    {"open_work_file_large", "it is too large for a record"},
    {"open_work_file_unusable", "it cannot be read: %1%"},
    {"open_work_file_changed", "it changed while it was read"},
    {"open_work_older_format",
     "it was written by an earlier version of the installer and names commands, which are never run from a record"},
    {"open_work_damaged", "it is damaged or incomplete"},
    {"open_work_previous_no_release",
     "it was written by the previous version of the installer for work of no release (a removal, for one), and "
     "what that work owed cannot be told from it"},
    {"err_open_work_directory",
     "The record of what this installation owes cannot be kept at %1%: %2%. Nothing is changed now; make %3% a "
     "directory of root's own that only root can write (for example: chmod 700 %3%), then run the command again."},
    // A record names the build actions it owes; the commands come from the copy kept of their build
    // description, or the build loaded now when it is the same.
    {"open_work_kept_missing",
     "The record %1% owes post actions of the build %3% of %2%, but the copy of its description that they are taken "
     "from is not kept beside it (or cannot be trusted), and the source serves another description now; none of "
     "them is run."},
    {"open_work_kept_missing_not_loaded",
     "The record %1% owes post actions of the build %3% of %2%, but the copy of its description that they are taken "
     "from is not kept beside it (or cannot be trusted), and this run has not loaded that build; none of them is "
     "run."},
    {"open_work_build_not_loaded",
     "The record %1% owes post actions of the build %3% of %2%, which this run has not loaded; none of them is "
     "run."},
    {"open_work_build_changed",
     "The record %1% owes post actions of the build %3% of %2%, whose description has changed since the record was "
     "written; none of them is run."},
    {"open_work_action_unknown",
     "The record %1% owes a post action that the build %3% of %2% does not hold (%4%); none of them is run."},
    // The build descriptions kept beside the record, which owed actions are taken from.
    {"open_work_kept_untrusted", "The kept copy %1% of a build description cannot be trusted (%2%) and is not used."},
    {"open_work_kept_damaged",
     "The kept copy %1% of a build description does not hold the bytes its name stands for and is not used."},
    {"open_work_kept_other_build",
     "The kept copy %1% of a build description was not kept for the build %4% of %2% %3% that the record names, "
     "and is not used."},
    // The first words of a run whose own post actions failed after its packages were installed.
    {"open_work_post_failed", "The packages are installed, but their post actions failed: %1%"},
    // The command line's words of failed post actions: where to look, as the wizard says.
    {"post_actions_failed_log",
     "An error occurred during performing of installation POST actions: the log %1% says which action failed and "
     "why."},
    // The last words of an interrupted run: what stopped it, what it left and what finishes it.
    {"interrupted_by_signal", "Interrupted by signal %1%"},
    // The same stop as a run's last words and its recorded outcome: asked for, so no failure.
    {"run_stopped_on_signal", "Stopped at your request (%1%)."},
    {"run_stopped_on_cancel", "Stopped at your request."},
    {"stop_nothing_installed",
     "Nothing was installed: no package and no patch was changed. To install, run the same command again: %1%"},
    {"stop_after_repair",
     "Nothing of this installation was installed and no patch was applied, but the package system was repaired "
     "first (%1%): it finished these packages that an earlier run had left half-way: %2%. To install, run the same "
     "command again: %3%"},
    {"stop_after_repair_nothing",
     "Nothing of this installation was installed and no patch was applied; the repair of the package system (%1%) "
     "ran first and finished no package that an earlier run had left half-way. To install, run the same command "
     "again: %2%"},
    {"stop_packages_halfway",
     "The package tool was ended before it had finished: the packages of this run may be installed only in part, "
     "and no patch was applied. To finish the installation, run: %1%"},
    {"stop_packages_left", "Packages that dpkg left half-way: %1%"},
    {"stop_after_packages",
     "The stop came after the packages were installed: the packages and the installation steps that belong with "
     "them are complete. The patches were not applied; to apply them, run: %1%"},
    {"stop_patches_part",
     "The stop came in the patch step: the packages and the installation steps that belong with them are complete, "
     "and these patches were applied whole: %1%. The patches left were not applied; to apply them, run: %2%"},
    {"stop_after_patches",
     "The stop came at the end of the run: the packages and the patches are complete, and nothing is left to do."},
    // Web mode's web server ended for good while the installation runs.
    {"web_server_gone_waiting",
     "The web server is gone (%1%) and is not started again; no browser can reach this run any more.\n"
     "Web mode is waiting for the installation to finish, then it ends."},
    // Web mode stops on a signal while the installation runs; the progress page shows these too.
    {"web_stopping_for_tool",
     "The installer was asked to stop (%1%). The package tool %2% is installing and is not cut short: the "
     "installer stops when it has finished. This page then shows what was installed and what was left."},
    {"web_stopping_for_step",
     "The installer was asked to stop (%1%). It stops when the current installation step has ended. This page "
     "then shows what was installed and what was left."},
    {"cancel_waits_for_step",
     "The installation stops as asked once the current step has finished: the package tool and a patch that has "
     "begun are not cut short. Follow the progress page."},
    // The one line that tells how a web run stopped at the admin's request ended (the progress
    // page's banner, the web demo's terminal).
    {"web_stopped_on_signal", "Stopped at your request (%1%). %2%"},
    {"web_stopped_on_cancel", "Stopped at your request. %1%"},
    {"web_installer_stopping", "The installer is stopping and starts nothing new. Follow its progress page."},
    // How a web job stopped at the admin's request ended, in the web page's words: what the admin
    // chose, and what to do on the page.
    {"web_job_again_install", "to install, choose the product under %1%"},
    {"web_job_again_upgrade", "to upgrade, choose the release under %1%"},
    {"web_job_again_add", "to add the components, choose them under %1%"},
    {"web_job_again_remove", "to remove the components, choose them under %1%"},
    {"web_job_again_change", "to add and remove the components, choose them under %1%"},
    {"web_job_again_update", "to update the components, choose them under %1%"},
    {"web_job_nothing_install", "Nothing was installed"},
    {"web_job_nothing_upgrade", "Nothing was upgraded"},
    {"web_job_nothing_add", "No component was added"},
    {"web_job_nothing_remove", "No component was removed"},
    {"web_job_nothing_change", "No component was added or removed"},
    {"web_job_nothing_update", "No component was updated"},
    {"web_job_done_install", "the product was installed"},
    {"web_job_done_upgrade", "the product was upgraded"},
    {"web_job_done_add", "the components were added"},
    {"web_job_done_remove", "the components were removed"},
    {"web_job_done_change", "the components were added and removed"},
    {"web_job_done_update", "the components were updated"},
    {"web_stop_way_cancel", "OK leads to the summary page: %1% there."},
    {"web_stop_way_signal",
     "The installer ends now: start it again on the server and open the address it gives; then %1% on its summary "
     "page."},
    {"web_stop_patches_way_cancel", "OK leads to the summary page, where %1% applies them."},
    {"web_stop_patches_way_signal",
     "the installer ends now: start it again on the server, open the address it gives and choose %1% on its summary "
     "page to apply them."},
    {"web_stop_ends", "The installer ends now."},
    {"web_stop_nothing", "%1%: no package and no patch was changed. %2%"},
    {"web_stop_after_open_work",
     "%1% by this run, but first it took these steps that an earlier run had left unfinished: %2%. %3%"},
    {"web_stop_after_repair_nothing",
     "%1% and no patch was applied; the repair of the package system (%2%) ran first and finished no package that an "
     "earlier run had left half-way. %3%"},
    {"web_stop_after_repair",
     "%1% and no patch was applied, but the package system was repaired first (%2%): it finished these packages that "
     "an earlier run had left half-way: %3%. %4%"},
    {"web_stop_halfway",
     "The package tool was ended before it had finished: %1% perhaps only in part, and no patch was applied. %2%"},
    {"web_stop_halfway_repair",
     "The package tool was ended before it had finished: %1% perhaps only in part, and no patch was applied. To "
     "finish, run this as root on the server: %2%"},
    {"web_stop_after_packages",
     "The stop came after the package step: %1%, with the installation steps that belong with the packages. The "
     "patches were not applied; %2%"},
    {"web_stop_patches_part",
     "The stop came in the patch step: %1%, with the installation steps that belong with the packages, and these "
     "patches were applied whole: %2%. The patches left were not applied; %3%"},
    {"web_stop_after_patches",
     "The stop came at the end of the run: %1%, and the patches are complete; nothing is left to do."},
    // A stop that came while no job ran: web mode ends, and says what the stop did.
    {"web_stop_idle", "No installation was running: the stop changed nothing."},
    {"web_stop_after_end_done", "The run had already ended when the stop came: %1%. The stop changed nothing."},
    {"web_stop_after_end_failed",
     "The run had already ended when the stop came, and it had failed; the stop changed nothing."},
    {"web_stopping_after_end",
     "The installer was asked to stop (%1%). The run has already ended: the installer ends once the progress page "
     "has shown how it ended."},
    // For the terminal only: a web page has no way to signal again.
    {"web_stop_signal_again", "Signal again to stop at once."},
    // Work that the ledger owes or names as given up, in the web pages' words.
    {"web_open_work_unnamed", "an earlier installation"},
    {"web_open_work_installation", "the installation of %1%"},
    {"web_open_work_removal", "the removal from %1%"},
    {"web_open_work_aside", "the work of a record that could not be read (kept as %1%)"},
    {"web_summary_owed", "An earlier run left %1% unfinished (%2%); nothing is changed now. %3%"},
    // The ways out that the decision names for owed work, in the pages' terms: their buttons and tiles,
    // and server commands marked as such.
    {"web_ways", "Ways out: %1%."},
    {"web_ways_failed",
     "Remove the cause first: until it is gone, the owed steps fail the same way each time they are taken. Then: "
     "%1%."},
    {"web_ways_or", "; or "},
    {"web_way_update_failure", "OK leads to the summary page, where %1% takes the owed steps first"},
    {"web_way_update_summary", "%1% on this page takes the owed steps first"},
    {"web_way_install_again",
     "run the command that left them again, as root on the server once this installer has ended (a server "
     "command): %1%"},
    {"web_way_removal_again",
     "run the removal that left them again, as root on the server once this installer has ended (a server "
     "command): %1%"},
    {"web_way_install_again_page",
     "choose %1% again under %2% on the summary page: it installs the release's packages and takes the owed steps"},
    {"web_way_removal_again_page",
     "remove those components again under %1% on the summary page: it removes what is left of the packages and "
     "takes the owed steps"},
    {"web_way_give_up_button",
     "give them up with the button below: they are never taken, and the installation stays as it is"},
    {"web_way_give_up_server",
     "give them up as root on the server once this installer has ended (a server command): %1% (they are never "
     "taken, and the installation stays as it is)"},
    {"web_way_give_up_kept_button",
     "look into %1% on the server, finish by hand what it names, then give it up with the button below (it is "
     "named as given up until it is forgotten)"},
    {"web_way_give_up_kept_server",
     "look into %1% on the server, finish by hand what it names, then give it up as root on the server once this "
     "installer has ended (a server command): %2%"},
    {"web_summary_given_up",
     "Given up and never taken: the %2% that an earlier run owed for %1%. Once they are done by hand, forget them "
     "with this command, run as root on the server once this installer has ended: installer update "
     "--clear-abandoned"},
    {"web_summary_given_up_actions",
     "Given up and never taken: the %2% that an earlier run owed for %1% (post actions: %3%). Once they are done by "
     "hand, forget them with this command, run as root on the server once this installer has ended: installer "
     "update --clear-abandoned"},
    // The failure page's banner: what failed, what is owed or given up, and how to go on.
    {"web_failed_owed", "The run did not complete the %1% of %2%."},
    {"web_step_packages", "package step"},
    {"web_failed_state_owed", "Owed now, and not lost, for %1%: %2%."},
    {"web_failed_action", "The action %1% of %2% failed."},
    {"web_failed_action_said", "The action %1% of %2% failed: %3%"},
    {"web_failed_state_given_up", "Given up as you confirmed, and never taken: the %2% owed for %1%."},
    {"web_failed_state_unchanged", "Nothing was changed: no package and no patch, and nothing is owed."},
    {"web_failed_state_nothing", "Nothing is owed: no step of this run waits to be taken."},
    {"web_failed_unknown", "The run ended with an error that the installer could not name; its log tells more."},
    {"web_failed_class_repository", "The installation source could not be used:"},
    {"web_failed_class_internal", "The installer failed on an error of its own:"},
    {"web_failed_class_system", "An operation on the server failed:"},
    {"web_failed_class_dependencies", "The packages' dependencies could not be met:"},
    {"web_failed_class_packages", "The package tool failed:"},
    {"web_given_up_done",
     "Given up as you confirmed, and never taken: the %2% owed for %1%. The installation stays as the earlier run "
     "left it: what those steps do was not done. The summary page names them until they are forgotten."},
    // Where a source that the preferences may not change came from.
    {"web_field_set_by_command_line", "Set by the --source option of the installer's start."},
    {"web_source_locked_by_command_line",
     "This field was set by the --source option with which the installer was started. To use another source, "
     "start the installer again on the server without that option, or with another source."},
};
}  // namespace

// Gives other source files read access to the main English entries, which the unnamed namespace
// otherwise hides from them. The span is a view, not a copy: it points into a constant array with
// static storage, so a caller may keep it after the call and has nothing to free. Its length comes
// from the array type, so an added entry is included without a count to update. Placeholders are
// part of each text's contract with the code that fills it: "download_total_progress" has two %s,
// "usage_cmd_list_tail" takes %1% to %3%, and "diskspace_page_total_required" takes two %.2f.
std::span<const CatalogEntry> catalog_table_en_general() { return table; }

// Hands out the second set separately, so a caller can tell the texts that stay English in other
// languages from those in the first set. An entry moved from one array to the other therefore
// changes which accessor reports it, though the filled English catalog still gets it. Numbered
// placeholders here need not appear in numeric order: "open_work_given_up" shows %2% before %1%
// and %4% before %3%. When rewording such a text, keep each number with its meaning, not its
// position. The view is as long-lived as the one above.
std::span<const CatalogEntry> catalog_table_en_general_own() { return own_texts; }

// Writes both English sets into the caller's catalog in place, so a caller that wants the full
// English catalog needs this one call and neither accessor. It does not empty the catalog first. A
// new array of entries in this file would reach the catalog only if a further fill step were added
// here.
void fill_catalog_en_general(catalog_t& catalog) {
    // The main set goes in first, which makes it the base that the second set is laid over.
    fill_from_table(catalog, table);
    // Running second means that a key present in both arrays would end up with the text from this
    // one, by the same rule that holds within one array. Swapping the two calls would reverse
    // that. Without this step the catalog would lack texts such as "status_locked_pid" and
    // "dry_run_nothing_changed", which the first array does not hold.
    fill_from_table(catalog, own_texts);
}
