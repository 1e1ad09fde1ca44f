// The extended option interface: a flat list of long options in GNU getopt_long style.
#include <getopt.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/SecretArguments.h"
#include "common/utils.h"
#include "components/OptionErrors.h"
#include "driver/Options.h"

using namespace options_detail;

namespace {

// Numbering starts at 1000 so that no value can equal a character: getopt_long returns these codes
// and the letters 'h', 'v' and '?' through the same int, and bad_option_text tells a long option
// from a letter in optopt by the value alone. The numbers stay within this file, so their order is
// free. A new option needs an enumerator here, a row in LONG_OPTIONS and a case in
// parseExtendedOptions.
enum Code {
    O_SOURCE_TYPE = 1000,
    O_SOURCE,
    O_TARGET,
    O_ADD_SOURCE,
    O_DISABLE_SYS_UPDATES,
    O_PROXY_HOST,
    O_PROXY_PORT,
    O_PROXY_USER,
    O_PROXY_PASSWORD,
    O_QUERY_STATUS,
    O_CHECK_UPDATES,
    O_SHOW_ALL_RELEASES,
    O_SHOW_OS_LIST,
    O_SHOW_RELEASES,
    O_SHOW_INSTALLATION_TYPES,
    O_SHOW_COMPONENTS,
    O_SHOW_OPTIONS,
    O_SHOW_PACKAGES,
    O_SHOW_ADD_SOURCE_TYPES,
    O_SHOW_ADD_SOURCES,
    O_MIRROR_OS,
    O_INSTALLATION_TYPE,
    O_INSTALL_COMPONENT,
    O_INSTALL_EVERYTHING,
    O_UPGRADE_INSTALLED,
    O_INCLUDE_CLASS,
    O_REMOVE_COMPONENT,
    O_REMOVE_PACKAGE,
    O_FORCE_REMOVE_TREE,
    O_REMOVE_EVERYTHING,
    O_INTERACTIVE_UNINSTALL,
    O_SELECT_PRODUCT_ID,
    O_SET_OPTION,
    O_SELECT_RELEASE_ID,
    O_SELECT_RELEASE_LATEST,
    O_SELECT_RELEASE_CURRENT,
    O_ENABLE_XML_OUTPUT,
    O_OVERRIDE_OS_NAME,
    O_OVERRIDE_OS_VENDOR,
    O_OVERRIDE_OS_VERSION,
    O_OVERRIDE_OS_ARCH,
    O_OVERRIDE_ENVIRONMENT,
    O_INSTALL_SYSTEM_ONLY,
    O_ALLOW_KERNEL_INSTALL,
    O_DISABLE_MAJOR_UPDATES,
    O_UPGRADE_SYSTEM_PACKAGES,
    O_USE_EXISTING_PORTS,
    O_NO_CVSUP,
    O_SUPFILE_OR_URL,
    O_CVSUP_HOST,
    O_WEB_INTERFACE,
    O_SSL_CERT,
    O_WITHOUT_SSL,
    O_CONSOLE_INTERFACE,
    O_DISABLE_BROWSER,
    O_WITH_SSL,
    O_SERVICE_MODE,
    O_REINSTALL_PATCH,
    O_SKIP_PATCH,
    O_ABANDON_UNFINISHED,
    O_CLEAR_ABANDONED,
    O_DOWNLOAD_RETRY_COUNT,
    O_SKIP_GPG_CHECK,
    O_NO_CLEAR,
    O_TRUNCATE_LOG,
    O_SEPARATE_LOGS,
    O_NO_DAEMON,
    O_NOTIFY_EMAIL,
    O_SKIP_COMPONENTS_CHECK,
    O_VERSION,
    O_PRINT_BINARY_VERSION,
    O_SET_USER_INTERACTION_MODE,
    O_SKIP_CLEANUP,
    O_DISABLE_SELF_UPGRADE,
    O_USAGE,
    O_HELP,
    O_HELP_OPTIONS,
    O_DEBUG,
    O_NO_SPACE_CHECK,
    O_ENABLE_FEEDBACK,
    O_DISABLE_FEEDBACK,
    O_BRANCH,
    O_TIER,
    O_SKIP_BRANCH_FILTER,
    O_ALL_VERSIONS,
    O_SET_FEEDBACK_PRODUCT,
    O_SET_FEEDBACK_GROUP_ID,
    O_SHOW_HIDDEN_COMPONENTS,
    O_EXT_CATALOG_URL,
};

// The third column is null throughout, which makes getopt_long return the fourth as its result
// instead of storing it somewhere. A required argument may follow as "--target DIR" or
// "--target=DIR"; an optional one counts only in the "=" form. Each row has a code of its own,
// which option_name needs to find the one right name. The row of nulls ends the table for
// getopt_long and for the loops below, so it must stay last.
const struct option LONG_OPTIONS[] = {
    {"source-type", required_argument, nullptr, O_SOURCE_TYPE},
    {"source", required_argument, nullptr, O_SOURCE},
    {"target", required_argument, nullptr, O_TARGET},
    {"add-source", required_argument, nullptr, O_ADD_SOURCE},
    {"disable-velmo-sys-updates", no_argument, nullptr, O_DISABLE_SYS_UPDATES},
    {"proxy-host", required_argument, nullptr, O_PROXY_HOST},
    {"proxy-port", required_argument, nullptr, O_PROXY_PORT},
    {"proxy-user", required_argument, nullptr, O_PROXY_USER},
    {"proxy-password", required_argument, nullptr, O_PROXY_PASSWORD},
    {"query-status", no_argument, nullptr, O_QUERY_STATUS},
    {"check-updates", no_argument, nullptr, O_CHECK_UPDATES},
    {"show-all-releases", no_argument, nullptr, O_SHOW_ALL_RELEASES},
    {"show-os-list", no_argument, nullptr, O_SHOW_OS_LIST},
    {"show-releases", no_argument, nullptr, O_SHOW_RELEASES},
    {"show-installation-types", no_argument, nullptr, O_SHOW_INSTALLATION_TYPES},
    {"show-components", no_argument, nullptr, O_SHOW_COMPONENTS},
    {"show-options", no_argument, nullptr, O_SHOW_OPTIONS},
    {"show-packages", no_argument, nullptr, O_SHOW_PACKAGES},
    {"show-additional-source-types", no_argument, nullptr, O_SHOW_ADD_SOURCE_TYPES},
    {"show-additional-sources", no_argument, nullptr, O_SHOW_ADD_SOURCES},
    {"mirror-os", required_argument, nullptr, O_MIRROR_OS},
    {"installation-type", required_argument, nullptr, O_INSTALLATION_TYPE},
    {"install-component", required_argument, nullptr, O_INSTALL_COMPONENT},
    {"install-everything", no_argument, nullptr, O_INSTALL_EVERYTHING},
    {"upgrade-installed-components", no_argument, nullptr, O_UPGRADE_INSTALLED},
    {"include-components-from-class", required_argument, nullptr, O_INCLUDE_CLASS},
    {"remove-component", required_argument, nullptr, O_REMOVE_COMPONENT},
    {"remove-package", required_argument, nullptr, O_REMOVE_PACKAGE},
    {"force-remove-packages-tree", no_argument, nullptr, O_FORCE_REMOVE_TREE},
    {"remove-everything", no_argument, nullptr, O_REMOVE_EVERYTHING},
    {"interactive-uninstall", no_argument, nullptr, O_INTERACTIVE_UNINSTALL},
    {"select-product-id", required_argument, nullptr, O_SELECT_PRODUCT_ID},
    {"set-option", required_argument, nullptr, O_SET_OPTION},
    {"select-release-id", required_argument, nullptr, O_SELECT_RELEASE_ID},
    {"select-release-latest", no_argument, nullptr, O_SELECT_RELEASE_LATEST},
    {"select-release-current", no_argument, nullptr, O_SELECT_RELEASE_CURRENT},
    {"enable-xml-output", no_argument, nullptr, O_ENABLE_XML_OUTPUT},
    {"override-os-name", required_argument, nullptr, O_OVERRIDE_OS_NAME},
    {"override-os-vendor", required_argument, nullptr, O_OVERRIDE_OS_VENDOR},
    {"override-os-version", required_argument, nullptr, O_OVERRIDE_OS_VERSION},
    {"override-os-arch", required_argument, nullptr, O_OVERRIDE_OS_ARCH},
    {"override-environment", required_argument, nullptr, O_OVERRIDE_ENVIRONMENT},
    {"install-system-only", no_argument, nullptr, O_INSTALL_SYSTEM_ONLY},
    {"allow-kernel-install", no_argument, nullptr, O_ALLOW_KERNEL_INSTALL},
    {"disable-major-updates", no_argument, nullptr, O_DISABLE_MAJOR_UPDATES},
    {"upgrade-system-packages", no_argument, nullptr, O_UPGRADE_SYSTEM_PACKAGES},
    {"use-existing-ports", no_argument, nullptr, O_USE_EXISTING_PORTS},
    {"no-cvsup", no_argument, nullptr, O_NO_CVSUP},
    {"supfile-or-url", required_argument, nullptr, O_SUPFILE_OR_URL},
    {"cvsup-host", required_argument, nullptr, O_CVSUP_HOST},
    {"web-interface", no_argument, nullptr, O_WEB_INTERFACE},
    {"ssl-cert", required_argument, nullptr, O_SSL_CERT},
    {"without-ssl", no_argument, nullptr, O_WITHOUT_SSL},
    {"console-interface", no_argument, nullptr, O_CONSOLE_INTERFACE},
    {"disable-browser", no_argument, nullptr, O_DISABLE_BROWSER},
    {"with-ssl", no_argument, nullptr, O_WITH_SSL},
    {"service-mode", optional_argument, nullptr, O_SERVICE_MODE},
    {"reinstall-patch", no_argument, nullptr, O_REINSTALL_PATCH},
    {"skip-patch", no_argument, nullptr, O_SKIP_PATCH},
    {"abandon-unfinished", optional_argument, nullptr, O_ABANDON_UNFINISHED},
    {"clear-abandoned", no_argument, nullptr, O_CLEAR_ABANDONED},
    {"download-retry-count", required_argument, nullptr, O_DOWNLOAD_RETRY_COUNT},
    {"skip-gpg-check", no_argument, nullptr, O_SKIP_GPG_CHECK},
    {"no-clear", no_argument, nullptr, O_NO_CLEAR},
    {"truncate-log", no_argument, nullptr, O_TRUNCATE_LOG},
    {"separate-logs", no_argument, nullptr, O_SEPARATE_LOGS},
    {"no-daemon", no_argument, nullptr, O_NO_DAEMON},
    {"notify-email", required_argument, nullptr, O_NOTIFY_EMAIL},
    {"skip-components-check", no_argument, nullptr, O_SKIP_COMPONENTS_CHECK},
    {"version", no_argument, nullptr, O_VERSION},
    {"print-version-of-this-binary", no_argument, nullptr, O_PRINT_BINARY_VERSION},
    {"set-user-interaction-mode", required_argument, nullptr, O_SET_USER_INTERACTION_MODE},
    {"skip-cleanup", no_argument, nullptr, O_SKIP_CLEANUP},
    {"disable-self-upgrade", no_argument, nullptr, O_DISABLE_SELF_UPGRADE},
    {"usage", no_argument, nullptr, O_USAGE},
    {"help", no_argument, nullptr, O_HELP},
    {"help-options", no_argument, nullptr, O_HELP_OPTIONS},
    {"debug", no_argument, nullptr, O_DEBUG},
    {"no-space-check", no_argument, nullptr, O_NO_SPACE_CHECK},
    {"enable-feedback", no_argument, nullptr, O_ENABLE_FEEDBACK},
    {"disable-feedback", no_argument, nullptr, O_DISABLE_FEEDBACK},
    {"branch", required_argument, nullptr, O_BRANCH},
    {"tier", required_argument, nullptr, O_TIER},
    {"skip-branch-filter", no_argument, nullptr, O_SKIP_BRANCH_FILTER},
    {"all-versions", no_argument, nullptr, O_ALL_VERSIONS},
    {"set-feedback-product", required_argument, nullptr, O_SET_FEEDBACK_PRODUCT},
    {"set-feedback-group-id", required_argument, nullptr, O_SET_FEEDBACK_GROUP_ID},
    {"show-hidden-components", no_argument, nullptr, O_SHOW_HIDDEN_COMPONENTS},
    {"ext-catalog-url", required_argument, nullptr, O_EXT_CATALOG_URL},
    {nullptr, 0, nullptr, 0},
};

// The name an option goes by in messages: its long name, "help" for -h and "version" for -v.
std::string option_name(int code) {
    // The short letters have no row in the table, so they are answered before the search; "-h" and
    // "--help" thus read alike in a message.
    if (code == 'h') return "help";
    if (code == 'v') return "version";
    for (const struct option* o = LONG_OPTIONS; o->name != nullptr; ++o) {
        if (o->val == code) return o->name;
    }
    // Reached only for a code without a row. The parse loop passes a table code, 'h' or 'v', so
    // there the name is not empty.
    return std::string();
}

// What was wrong with the option getopt_long refused, in the words of the command syntax's
// parser, so that both interfaces speak alike. element is the argument getopt_long stopped at;
// bad_short the option character it left in optopt.
std::string bad_option_text(const std::string& element, int bad_short) {
    // optopt can hold three kinds of value: the letter of an unknown short option, the table code
    // of a long option whose argument was missing or unwanted, or 0 for a long option that is
    // unknown or ambiguous. For example, "-x" leaves 120, which no row carries, while "--target"
    // without its value leaves O_TARGET. The scan tells these apart, so that a code above 1000 is
    // not printed as a character.
    bool longOptionValue = false;
    for (const struct option* o = LONG_OPTIONS; o->name != nullptr; ++o) longOptionValue |= o->val == bad_short;
    // An unknown letter, possibly inside a bundle such as "-hx": optind may not have moved past it.
    if (bad_short != 0 && !longOptionValue) return "unrecognised option '-" + std::string(1, char(bad_short)) + "'";
    // Without the two dashes there is no long name to look up, so the text is quoted as it came.
    // The empty text that stands in when no element could be determined ends here too.
    if (element.rfind("--", 0) != 0) return "unrecognised option '" + element + "'";
    // The name lies between the dashes and the first "=". In "--debug=1" the sign is at position
    // 7, so 7 - 2 = 5 characters are taken from position 2, giving "debug".
    const std::string::size_type equals = element.find('=');
    const std::string name = element.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    // getopt_long does not say which row it settled on, so its matching is repeated here: a full
    // name wins, otherwise any unambiguous beginning of a name is accepted. This search must
    // follow the same rules, or the message would name another option than the one refused.
    const struct option* found = nullptr;
    bool ambiguous = false;
    for (const struct option* o = LONG_OPTIONS; o->name != nullptr; ++o) {
        // A full match overrides the partial ones seen before it. "source-type" stands above
        // "source" in the table, so for "--source" the first row is taken as a partial match and
        // then replaced here; without this step a missing value would be reported for the wrong
        // option.
        if (name == o->name) {
            found = o;
            ambiguous = false;
            break;
        }
        // Tests whether the typed name is the beginning of this row's name; a row that does not
        // match leaves the findings so far untouched.
        if (std::string(o->name).rfind(name, 0) != 0) continue;
        if (found == nullptr) {
            // The first partial match is kept and a later one that differs makes the name
            // ambiguous. "--show-o" fits both "show-os-list" and "show-options", whereas
            // "--show-op" fits only the latter. The search goes on after an ambiguity because a
            // full match may still follow.
            found = o;
        } else if (found->has_arg != o->has_arg || found->val != o->val) {
            ambiguous = true;
        }
    }
    // This must come first: the checks below it read found.
    if (found == nullptr) return "unrecognised option '--" + name + "'";
    if (ambiguous) return "option '--" + name + "' is ambiguous";
    // From here on the name is known and unique, so its argument is what was refused. A value
    // joined with "=" is turned down only by an option that takes none. The full name from the
    // table is printed, even when the user typed a shortened one.
    if (equals != std::string::npos) return "option '--" + std::string(found->name) + "' does not take any arguments";
    // A required argument can be missing only when the option is the last word of the command
    // line, since getopt_long otherwise takes the next word as the value, whatever it looks like.
    return "the required argument for option '--" + std::string(found->name) + "' is missing";
}

// The leading decimal number as strtol reads it, 0 when there is none.
int leading_number(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

}  // namespace

// Reads the command line once and fills the members as the options come. Position matters:
// --select-product-id and --select-release-id set a context for the options after them, and where
// two options write the same plain member the later one wins. Bad input ends the parse with an
// exception, and the members set up to then keep their new values.
void Options::parseExtendedOptions(int argc, char** argv) {
    // With no argument beyond the program's name, or no vector at all, every member keeps the
    // value it had.
    if (argc < 2 || argv == nullptr) return;

    // getopt_long reorders the vector it is given; the saved arguments stay as they came.
    std::vector<char*> args(argv, argv + argc);
    // Keeps the form of main's argument vector, whose element after the last is null. Only the
    // pointers were copied, so optarg and the elements of args still point into the caller's
    // strings.
    args.push_back(nullptr);

    // The context that carries over from one option to the next. In "--select-product-id A
    // --install-component x --select-product-id B --install-component y", x goes into the request
    // of A and y into that of B. An option standing before the first --select-product-id is
    // recorded under the empty id.
    std::string productId;
    std::string lastReleaseId;
    // Captures by reference, so each call sees the product selected at that moment. The action is
    // registered before the entry is handed out: if setProductAction throws, the caller's
    // assignment or push_back does not happen.
    auto productRequest = [&](const std::string& name, int action) -> ProductRequest& {
        setProductAction(productId, name, action);
        return productRequests[productId];
    };

    optind = 0;  // a full re-initialisation of getopt's state
    // The library's own report would spell it "unrecognized"; this one is worded as the
    // command syntax's (bad_option_text).
    opterr = 0;
    int code;
    // The string "hv" declares two letters without arguments, so "-hv" is read as both. It has no
    // leading colon, so a missing argument comes back as '?' like an unknown option. Words that
    // are not options are moved behind the options, unless POSIXLY_CORRECT is set, and are dealt
    // with after the loop.
    while ((code = getopt_long(argc, args.data(), "hv", LONG_OPTIONS, nullptr)) != -1) {
        if (code == '?' || code == ':') {
            // One report names the option and where the options are listed.
            const char* element = optind > 0 && optind <= argc ? args[optind - 1] : nullptr;
            // After refusing a long option optind already points past it, so the element before
            // optind is the one to quote. Inside a bundle of letters it may not have moved yet,
            // and then the letter in optopt identifies the option instead. The bounds test keeps
            // the index inside the vector.
            throw user_error() << bad_option_text(element != nullptr ? element : "", optopt) << "\n"
                               << message("err_unkn_option");
        }
        // Taken from the code and not from the typed text, so a shortened "--tar" is passed on and
        // reported as "target".
        const std::string name = option_name(code);
        // optarg is null for an option without an argument and for an optional one that was left
        // out; a std::string must not be built from null. The cases below therefore see a missing
        // value as an empty text.
        const std::string arg = optarg != nullptr ? optarg : "";
        switch (code) {
            // Accepted with its argument, which is then dropped. Without this case the option
            // would reach the default branch and be refused.
            case O_SOURCE_TYPE:
                break;
            case O_SOURCE:
                source = SourceUrl(arg);
                break;
            case O_TARGET:
                target = arg;
                break;
            case O_ADD_SOURCE:
                addSource(arg, true);
                break;
            case O_DISABLE_SYS_UPDATES:
                useVelmoUpdates = false;
                break;
            case O_PROXY_HOST:
                proxy.host = arg;
                break;
            case O_PROXY_PORT:
                // Read leniently: "3128x" gives 3128 and "abc" gives 0, with no error. The retry
                // count below goes through readPositiveInt instead.
                proxy.port = leading_number(arg.c_str());
                break;
            case O_PROXY_USER:
                proxy.user = arg;
                break;
            case O_PROXY_PASSWORD:
                proxy.password = arg;
                break;
            case O_QUERY_STATUS:
                setWorkMode(name, WM_QUERY_STATUS);
                // A single value shared by several options: the installing and removing cases
                // below write "install_" into it, and the last of them on the command line
                // decides.
                statusPrefix = "query_";
                break;
            case O_CHECK_UPDATES:
                setCommand(name, CMD_CHECK_UPDATES);
                // The selector is bound to the product known at this point, so --select-product-id
                // has to stand to the left. --show-components and --show-packages add no selector
                // of their own.
                addSelector(Selector::INSTALLED, productId, "");
                break;
            case O_SHOW_ALL_RELEASES:
                setCommand(name, CMD_ALL_RELEASES);
                addSelector(Selector::INSTALLED, productId, "");
                break;
            case O_SHOW_OS_LIST:
                setCommand(name, CMD_OS_LIST);
                break;
            case O_SHOW_RELEASES:
                setCommand(name, CMD_RELEASES);
                addSelector(Selector::INSTALLED, productId, "");
                break;
            case O_SHOW_INSTALLATION_TYPES:
                setCommand(name, CMD_INSTALL_TYPES);
                break;
            case O_SHOW_COMPONENTS:
                setCommand(name, CMD_COMPONENTS);
                break;
            case O_SHOW_OPTIONS:
                // Only a switch, not a command, so it can stand beside --show-components in either
                // order.
                showOptions = true;
                break;
            case O_SHOW_PACKAGES:
                setCommand(name, CMD_PACKAGES);
                break;
            case O_SHOW_ADD_SOURCE_TYPES:
                setWorkMode(name, WM_ADD_SOURCE_TYPES);
                break;
            case O_SHOW_ADD_SOURCES:
                setWorkMode(name, WM_ADD_SOURCES);
                break;
            case O_MIRROR_OS:
                // The system is paired with the release id given last, so "--select-release-id R
                // --mirror-os A --mirror-os B" records (R, A) and (R, B). --select-release-latest
                // and --select-release-current do not fill lastReleaseId and so do not satisfy
                // this check. It comes before the mode is set, so a refused option leaves the work
                // mode alone.
                if (lastReleaseId.empty()) throw user_error() << message("err_mirror_order");
                setWorkMode(name, WM_MIRROR);
                mirrorBuilds.emplace_back(lastReleaseId, arg);
                break;
            case O_INSTALLATION_TYPE:
                setCommand(name, CMD_CHANGE);
                productRequest(name, ProductRequest::INSTALL_TYPE).installationType = arg;
                break;
            case O_INSTALL_COMPONENT:
                setCommand(name, CMD_CHANGE);
                // Repeated options add up in the order given, and a component named twice is
                // stored twice.
                productRequest(name, ProductRequest::EXPLICIT).componentsToInstall.push_back(arg);
                statusPrefix = "install_";
                break;
            case O_INSTALL_EVERYTHING:
                setCommand(name, CMD_CHANGE);
                productRequest(name, ProductRequest::INSTALL_ALL);
                statusPrefix = "install_";
                break;
            case O_UPGRADE_INSTALLED:
                setCommand(name, CMD_CHANGE);
                productRequest(name, ProductRequest::UPGRADE_INSTALLED);
                break;
            case O_INCLUDE_CLASS:
                setCommand(name, CMD_CHANGE);
                // Uses the same action as --upgrade-installed-components, so naming a class is
                // itself a request to upgrade, and the two options can be given for one product in
                // either order.
                productRequest(name, ProductRequest::UPGRADE_INSTALLED).componentClasses.push_back(arg);
                break;
            case O_REMOVE_COMPONENT:
                setCommand(name, CMD_CHANGE);
                addSelector(Selector::INSTALLED, productId, "");
                // Shares the EXPLICIT action with --install-component, so one product's request
                // can hold components to install and to remove side by side. Unlike that option it
                // also selects the installed release.
                productRequest(name, ProductRequest::EXPLICIT).componentsToRemove.push_back(arg);
                statusPrefix = "install_";
                break;
            case O_REMOVE_PACKAGE:
                setCommand(name, CMD_CHANGE);
                addSelector(Selector::INSTALLED, productId, "");
                // This list belongs to the whole run: the package is not tied to a product, and no
                // product action is recorded for it.
                packagesToRemove.push_back(arg);
                break;
            case O_FORCE_REMOVE_TREE:
                forceRemovePackagesTree = true;
                break;
            case O_REMOVE_EVERYTHING:
                setCommand(name, CMD_CHANGE);
                addSelector(Selector::INSTALLED, productId, "");
                productRequest(name, ProductRequest::REMOVE_ALL);
                // Kept beside the product's own action as a switch for the whole run;
                // wait_for_enter_at_exit reads it together with interactiveUninstall and waits
                // only when both are set.
                removeEverything = true;
                break;
            case O_INTERACTIVE_UNINSTALL:
                interactiveUninstall = true;
                break;
            case O_SELECT_PRODUCT_ID:
                // Applies to the options that follow, until the next one of its kind; what was
                // recorded earlier stays with its former product.
                productId = arg;
                break;
            case O_SET_OPTION:
                setComponentOption(productId, arg);
                break;
            case O_SELECT_RELEASE_ID:
                // The id is kept in three places: as a selector under the current product, as the
                // partner for a following --mirror-os, and in a plain list of all ids given, which
                // does not record the product.
                addSelector(Selector::BY_ID, productId, arg);
                lastReleaseId = arg;
                releaseIds.push_back(arg);
                break;
            case O_SELECT_RELEASE_LATEST:
                addSelector(Selector::LATEST, productId, "");
                break;
            case O_SELECT_RELEASE_CURRENT:
                addSelector(Selector::INSTALLED, productId, "");
                break;
            case O_ENABLE_XML_OUTPUT:
                // Also changes how a failed run ends: exit_with_error then gives exit code 0,
                // because the status document carries the error.
                xmlOutput = true;
                break;
            case O_OVERRIDE_OS_NAME:
                osOverrides.name = arg;
                break;
            case O_OVERRIDE_OS_VENDOR:
                osOverrides.vendor = arg;
                break;
            case O_OVERRIDE_OS_VERSION:
                osOverrides.version = arg;
                break;
            case O_OVERRIDE_OS_ARCH:
                osOverrides.arch = arg;
                break;
            case O_OVERRIDE_ENVIRONMENT:
                osOverrides.environment = arg;
                break;
            case O_INSTALL_SYSTEM_ONLY:
                installSystemOnly = true;
                break;
            case O_ALLOW_KERNEL_INSTALL:
                allowKernelInstall = true;
                break;
            case O_DISABLE_MAJOR_UPDATES:
                disableMajorUpdates = true;
                break;
            case O_UPGRADE_SYSTEM_PACKAGES:
                upgradeSystemPackages = true;
                break;
            case O_USE_EXISTING_PORTS:
                useExistingPorts = true;
                break;
            case O_NO_CVSUP:
            case O_SUPFILE_OR_URL:
                // Both options do nothing but log this warning. --supfile-or-url still has to take
                // its argument, or the value would be left over as a stray word and refused after
                // the loop.
                Log::Line(1, 1) << formatted("warn_deprecated_option", name);
                break;
            case O_CVSUP_HOST:
                cvsupHost = arg;
                break;
            case O_WEB_INTERFACE:
                setWorkMode(name, WM_WEB_UI);
                break;
            case O_SSL_CERT:
                sslCertFile = arg;
                break;
            case O_WITHOUT_SSL:
                // --with-ssl writes the same member, so the later of the two options counts.
                withoutSsl = true;
                break;
            case O_CONSOLE_INTERFACE:
                setWorkMode(name, WM_TEXT_UI);
                break;
            case O_DISABLE_BROWSER:
                openBrowser = false;
                break;
            case O_WITH_SSL:
                withoutSsl = false;
                break;
            case O_SERVICE_MODE:
                // The detached copy that serve_service_mode starts is given the same arguments,
                // this option among them. It must not enter WM_SERVICE again, or it would try to
                // launch a further copy instead of doing the work; skipping the option leaves its
                // work mode to the other arguments.
                if (started_by_service_mode()) {
                    // Names the variable that marks this process as the copy: the handed
                    // descriptor if there is one, else WEB_SECRET when it has a value, else
                    // SERVICE_COPY.
                    Log::Line(2, 1) << "DEBUG: ignore option --service-mode because environment variable "
                                    << (secret_handed_over()            ? HANDED_SECRET
                                        : get_env("WEB_SECRET").empty() ? SERVICE_COPY
                                                                        : "WEB_SECRET")
                                    << " is already set.";
                } else {
                    setWorkMode(name, WM_SERVICE);
                }
                // Done in the caller and in the copy alike. The value must be joined, as in
                // "--service-mode=update", which gives the page "update_components"; in
                // "--service-mode update" the word is no argument of the option and is refused
                // after the loop. Another value, or none, leaves the page as it was.
                if (arg == "update") {
                    webDefaultPage = "update_components";
                } else if (arg == "components") {
                    webDefaultPage = "components";
                }
                // Put into the environment as well, which processes started from here inherit, the
                // detached copy included. It is left alone when no known page was named.
                if (arg == "update" || arg == "components") set_env("QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE", webDefaultPage);
                break;
            case O_REINSTALL_PATCH:
                reinstallPatch = true;
                break;
            case O_SKIP_PATCH:
                skipPatch = true;
                break;
            case O_ABANDON_UNFINISHED:
                // The switch is set with or without a value. A bare option also empties
                // abandonEntry, so it undoes the limit to one entry set by an earlier one.
                abandonUnfinished = true;
                // =PRODUCT:RELEASE gives up that release's entry alone.
                abandonEntry = arg;
                break;
            case O_CLEAR_ABANDONED:
                clearAbandoned = true;
                break;
            case O_DOWNLOAD_RETRY_COUNT:
                // The error is composed in advance because readPositiveInt is handed the value but
                // not the option's name; the dashes are added since option_name gives the name
                // without them.
                downloadRetryCount = readPositiveInt(arg, user_error() << formatted("err_retry_arg", "--" + name));
                break;
            case O_SKIP_GPG_CHECK:
                skipGpgCheck = true;
                break;
            case O_NO_CLEAR:
                noClearScreen = true;
                break;
            case O_TRUNCATE_LOG:
                truncateLog = true;
                break;
            case O_SEPARATE_LOGS:
                separateLogs = true;
                break;
            case O_NO_DAEMON:
                noDaemon = true;
                break;
            case O_NOTIFY_EMAIL:
                notifyEmail = arg;
                break;
            case O_SKIP_COMPONENTS_CHECK:
                skipExamine = true;
                break;
            case 'v':
            case O_VERSION:
                // The short and the long form pass the same name, "version", to setWorkMode.
                setWorkMode(name, WM_VERSION);
                break;
            case O_PRINT_BINARY_VERSION:
                // A mode apart from --version: start_up answers it with the bare version, before
                // the log file is set up and before a cached installer could take over.
                setWorkMode(name, WM_BINARY_VERSION);
                break;
            case O_SET_USER_INTERACTION_MODE:
                setUserInteractionMode(name, arg);
                break;
            case O_SKIP_CLEANUP:
                skipCleanup = true;
                break;
            case O_DISABLE_SELF_UPGRADE:
                // Makes start_up skip the restart into a newer installer from the cache, so the
                // program that was called is the one that runs.
                disableSelfUpgrade = true;
                break;
            case 'h':
            case O_USAGE:
            case O_HELP:
            case O_HELP_OPTIONS:
                setWorkMode(name, WM_USAGE);
                break;
            case O_DEBUG:
                // Takes effect once the options are read: start_up raises the level of the log
                // file after setting the file up.
                debug = true;
                break;
            case O_NO_SPACE_CHECK:
                checkDiskSpace = false;
                break;
            case O_ENABLE_FEEDBACK:
                // A command other than CMD_CHANGE, so the driver counts a command-line run with it
                // among those that install nothing and words its failures accordingly.
                setCommand(name, CMD_ENABLE_FEEDBACK);
                break;
            case O_DISABLE_FEEDBACK:
                setCommand(name, CMD_DISABLE_FEEDBACK);
                break;
            case O_BRANCH:
            case O_TIER:
                // --branch and --tier are two names for one setting; the two options below go
                // through the same setter with an empty text.
                setTiers(arg);
                break;
            case O_SKIP_BRANCH_FILTER:
            case O_ALL_VERSIONS:
                setTiers("");
                break;
            case O_SET_FEEDBACK_PRODUCT:
                setCommand(name, CMD_FEEDBACK_PRODUCT);
                feedbackProduct = arg;
                break;
            case O_SET_FEEDBACK_GROUP_ID:
                setCommand(name, CMD_FEEDBACK_GROUP_ID);
                feedbackGroupId = arg;
                break;
            case O_SHOW_HIDDEN_COMPONENTS:
                showHiddenComponents = true;
                break;
            case O_EXT_CATALOG_URL:
                extCatalogUrl = arg;
                break;
            default:
                // Catches an option that has a row in the table but no case here, so that it is
                // refused and not silently ignored.
                throw user_error() << message("err_unkn_option");
        }
    }

    // getopt_long has gathered the words that belong to no option at the end of args, and optind
    // is the index of the first. This interface takes none, so a single one ends the run.
    if (optind < argc) {
        error e;
        e << message("err_unkn_arg");
        // All of them go into one error: "--debug foo --target t bar" lists "foo bar", while "t"
        // was taken as the value of --target.
        for (int i = optind; i < argc; ++i) e << args[i] << " ";
        throw e;
    }
}
