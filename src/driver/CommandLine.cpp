// The command syntax: the command table, the option groups of each command and the parse of a
// command's line into the options record.
#include <boost/format.hpp>
#include <boost/program_options/errors.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <vector>

#include "common/Opsys.h"
#include "components/OptionErrors.h"
#include "driver/Options.h"
#include "inventory/SplitQuotedList.h"
#include "messages/CatalogText.h"

namespace po = boost::program_options;
using namespace options_detail;

namespace {

const char* const DEFAULT_PRODUCT = "velmo";
const char* const EXAMPLE_VERSION = "12.5.30";
const char* const EXAMPLE_RELEASE = "VELMO_12_5_30";

// A part that begins with a newline is taken literally and any other part is a catalog key, so
// {"usage_product", "\n", "usage_selector"} gives two catalog texts with a line break between
// them.
std::string joined_messages(std::initializer_list<const char*> parts) {
    std::string text;
    for (const char* part : parts) text += part[0] == '\n' ? std::string(part) : message(part);
    return text;
}

const char* describe(const char* key) { return message(key).c_str(); }

// A group under a catalog caption, as wide as the terminal.
po::options_description group(const char* captionKey, int terminalWidth) {
    return po::options_description(message(captionKey), option_line_length(terminalWidth), 40);
}

// The option takes several words at once and may be repeated, with the words adding up: "--with a
// b --with c" holds a, b and c. The options_description that receives the returned pointer owns
// it.
po::typed_value<std::vector<std::string>>* name_list(const char* valueName) {
    return po::value<std::vector<std::string>>()->multitoken()->composing()->value_name(valueName);
}

// The parser would take the next word as an option's value even when that word is a flag
// ("--components --dry-run stats" would remove for real): an option that needs a value and is
// followed by a flag, or by nothing, has none.
void refuse_flags_as_values(int argc, char** argv, const po::options_description& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string token = argv[i];
        // After a bare "--" the parser treats all words as positional, so nothing behind it can be
        // an option that lacks its value.
        if (token == "--") return;
        // Only a long option whose value would be the next word is of interest. A form such as
        // "--preset=x" carries its value with it, and short options and plain words are passed
        // over.
        if (token.size() <= 2 || token.compare(0, 2, "--") != 0 || token.find('=') != std::string::npos) continue;
        // The lookup accepts an unambiguous beginning of a name, as the parser does, so "--compon"
        // is checked like "--components". Without this a shortened name would slip past the check.
        const po::option_description* option = options.find_nothrow(token.substr(2), true);
        // An unknown name is left for the parser to report. Switches such as --dry-run and options
        // with an implicit value, such as --abandon-unfinished, can stand alone and need no
        // following word.
        if (option == nullptr || option->semantic()->min_tokens() == 0) continue;
        // Only a double dash marks the next word as a flag. A word with a single dash still counts
        // as a value, so "--tries -1" passes here and is refused later by the notifier of that
        // option.
        if (i + 1 < argc && std::string(argv[i + 1]).compare(0, 2, "--") != 0) continue;
        throw po::invalid_command_line_syntax(po::invalid_command_line_syntax::missing_parameter, option->long_name(),
                                              token, po::command_line_style::allow_long);
    }
}

}  // namespace

// The table is built anew on each call, with its texts taken from the message catalog. A null
// builder means that the command has no option group of its own; getCommandDescription tests for
// it before the call.
std::map<std::string, Options::CommandInfo> Options::commandTable() {
    std::map<std::string, CommandInfo> table;
    auto add = [&](const std::string& name, GroupBuilder builder, const std::string& syntax,
                   const std::string& description) {
        table[name] = CommandInfo{name, builder, syntax, description};
    };
    add("install", &Options::installCommandOptions,
        "[SELECTOR ...] [(--preset PRESET [--with COMPONENTS] [--without COMPONENTS] | --components COMPONENTS)]",
        joined_messages(
            {"usage_cmd_install", "\n\n", "usage_components", "\n", "usage_selector", "\n", "usage_cmd_install_tail"}));
    add("upgrade", &Options::upgradeCommandOptions, "SELECTOR ...",
        joined_messages({"usage_cmd_upgrade", "\n\n", "usage_selector", "\n", "usage_cmd_upgrade_tail"}));
    add("update", &Options::updateCommandOptions, "[PRODUCT] [--repatch] [--panel-only]",
        joined_messages({"usage_cmd_update", "\n\n", "usage_product", "\n", "usage_cmd_update_tail"}));
    add("add", &Options::addRemoveCommandOptions, "[PRODUCT] --components COMPONENTS",
        joined_messages(
            {"usage_cmd_add", "\n\n", "usage_components", "\n", "usage_product", "\n", "usage_cmd_add_remove_tail"}));
    add("remove", &Options::addRemoveCommandOptions, "[PRODUCT] --components COMPONENTS",
        joined_messages({"usage_cmd_remove", "\n\n", "usage_components", "\n", "usage_product", "\n",
                         "usage_cmd_add_remove_tail"}));
    add("list", &Options::listCommandOptions, "[SELECTOR ...] [(--presets | --components [--options])]",
        joined_messages({"usage_cmd_list", "\n\n", "usage_selector", "\n", "usage_cmd_list_tail"}));
    add("list-all", nullptr, "", message("usage_cmd_list_all"));
    add("help", nullptr, "[COMMAND] [--verbose | -v]", message("usage_cmd_help"));
    add("version", nullptr, "", message("usage_cmd_version"));
    return table;
}

// The verbosity selects the groups. 0 gives the command's own options with few extras, 1 the
// ordinary groups, and 2 or more adds the rarely needed options. From 100 on the result is meant
// for a parse: it also holds the positional words and shows no detected defaults.
Options::CommandDescription Options::getCommandDescription(const std::string& command, unsigned int verbosity) {
    std::map<std::string, CommandInfo> table = commandTable();
    auto entry = table.find(command);
    if (entry == table.end()) throw user_error() << formatted("err_opt_unknown_command", command);
    const CommandInfo& info = entry->second;

    // A parse must not trigger host detection before the overrides of its own line are stored.
    struct DetectedDefaults {
        bool& flag;
        // The flag goes back to true on every way out, also when a builder or the formatting
        // throws. Otherwise a help page made after a failed parse would show no detected host. It
        // is set to true whatever it was before, so calls must not be nested.
        ~DetectedDefaults() { flag = true; }
    } restore{showDetectedDefaults};
    // A verbosity of 0 to 99 is a help page and shows the detected host; the 100 that
    // parseCommandOptions passes turns detection off. This must be set before environmentOptions
    // is called further down.
    showDetectedDefaults = verbosity <= 99;
    CommandDescription result;
    // The builders tie options to fields of this Options object by address, so a description must
    // not be used after the object is gone, and a later notify writes straight into those fields.
    if (info.builder != nullptr) result.options.add((this->*info.builder)());
    result.syntax = info.syntax;
    result.description = format_text(info.description, DEFAULT_PRODUCT, EXAMPLE_VERSION, EXAMPLE_RELEASE);

    const bool full = verbosity > 1;
    bool addPositional = false;
    if (command == "version" || command == "help") {
        result.options.add(basicGeneralOptions(full));
        if (verbosity > 99) {
            addPositional = true;
        } else if (verbosity == 0) {
            result.hint = message("usage_verbose");
        }
    } else if (verbosity == 0) {
        // The short help of update names --repatch because its syntax line does. The argument
        // false keeps --skip-patch for the full help.
        if (command == "update") result.options.add(patchOptions(false));
        // A way out of work an earlier run left owed is part of every changing command's short help.
        if (command != "list" && command != "list-all") result.options.add(unfinishedOptions());
        result.hint = message("usage_verbose");
    } else {
        const bool listing = command == "list-all" || command == "list";
        result.options.add(downloadOptions(full));
        result.options.add(proxyOptions());
        result.options.add(environmentOptions());
        // For install and upgrade the patch options appear from verbosity 2 on, for the other
        // changing commands from 1 on. The two listing commands never get them, so "list
        // --repatch" fails in the parse as an unknown option.
        if (!listing && ((command != "upgrade" && command != "install") || full))
            result.options.add(patchOptions(full));
        // The listing commands show these groups only in the full help. As a parse runs with 100
        // it is full too, and so they still accept the options.
        if (!listing || full) {
            result.options.add(unfinishedOptions());
            result.options.add(skipOptions(full));
        }
        result.options.add(generalOptions(full));
        addPositional = verbosity > 99;
    }
    if (addPositional) {
        // The commands version and list-all take no further words, so an extra one is a parse
        // error. For the others the words after the command are collected in commandArgs.
        auto positional =
            (command == "version" || command == "list-all") ? commandPositional() : commandSelectorPositional();
        result.options.add(positional.first);
        result.positional = positional.second;
    }
    return result;
}

po::options_description Options::upgradeCommandOptions() {
    po::options_description g = group("usage_hdr_command_opts", terminalWidth);
    g.add_options()("dry-run", po::bool_switch()->default_value(false), describe("usage_opt_dry_run"));
    return g;
}

po::options_description Options::updateCommandOptions() {
    po::options_description g = group("usage_hdr_command_opts", terminalWidth);
    g.add_options()("panel-only", po::bool_switch()->default_value(false), describe("usage_opt_update_panel_only"))(
        "dry-run", po::bool_switch()->default_value(false), describe("usage_opt_dry_run"));
    return g;
}

po::options_description Options::installCommandOptions() {
    po::options_description g = group("usage_hdr_command_opts", terminalWidth);
    g.add_options()("preset", po::value<std::string>(), describe("usage_opt_install_preset"))(
        "with", name_list("name ..."), describe("usage_opt_install_with"))("without", name_list("name ..."),
                                                                           describe("usage_opt_install_without"))(
        "components", name_list("name ..."), describe("usage_opt_install_components"))(
        "options", name_list("name=value ..."), describe("usage_opt_install_options"))(
        "dry-run", po::bool_switch()->default_value(false), describe("usage_opt_dry_run"));
    return g;
}

po::options_description Options::addRemoveCommandOptions() {
    po::options_description g = group("usage_hdr_command_opts", terminalWidth);
    // A missing required option is reported by notify, not by store. That is why "add --help"
    // works without --components: parseCommandOptions skips notify in that case.
    g.add_options()("components", name_list("name ...")->required(), describe("usage_opt_addremove_components"))(
        "dry-run", po::bool_switch()->default_value(false), describe("usage_opt_dry_run"));
    return g;
}

po::options_description Options::listCommandOptions() {
    po::options_description g = group("usage_hdr_command_opts", terminalWidth);
    // The first two switches live only in the variables map, where onListCommand looks for
    // conflicts. The third is bound to showOptions, which ComponentsReporter reads. Note that
    // components is a plain switch here, while install, add and remove declare it as a list of
    // names.
    g.add_options()("presets", po::bool_switch()->default_value(false), describe("usage_opt_list_presets"))(
        "components", po::bool_switch()->default_value(false), describe("usage_opt_list_components"))(
        "options", po::bool_switch(&showOptions)->default_value(showOptions), describe("usage_opt_list_options"));
    return g;
}

po::options_description Options::downloadOptions(bool full) {
    po::options_description g = group("usage_hdr_download_opts", terminalWidth);
    // The address is turned into a SourceUrl by a notifier, so source changes only when notify
    // runs and the option was given. Since it has no default, an absent option leaves the field as
    // it was.
    g.add_options()(
        "source", po::value<std::string>()->notifier([this](const std::string& url) { source = SourceUrl(url); }),
        describe("usage_opt_source"))("target", po::value<std::string>(&target), describe("usage_opt_target"))(
        "tries",
        po::value<int>(&downloadRetryCount)
            ->default_value(downloadRetryCount, std::to_string(downloadRetryCount))
            ->notifier([](int tries) {
                // The notifier also runs for the default, so the initial downloadRetryCount must
                // itself be at least 1 or every parse with this group would fail. A value of 1
                // passes and 0 is refused. The field has already been written when this check
                // throws.
                if (tries < 1) throw user_error() << formatted("err_retry_arg", "--tries");
            }),
        describe("usage_opt_tries"));
    if (full) g.add_options()("ext-catalog-url", po::value<std::string>(&extCatalogUrl), describe("usage_opt_ext"));
    return g;
}

po::options_description Options::proxyOptions() {
    po::options_description g = group("usage_hdr_proxy_opts", terminalWidth);
    g.add_options()("proxy-host", po::value<std::string>(&proxy.host), describe("usage_opt_proxy_host"))(
        "proxy-port", po::value<int>(&proxy.port), describe("usage_opt_proxy_port"))(
        "proxy-user", po::value<std::string>(&proxy.user), describe("usage_opt_proxy_user"))(
        "proxy-password", po::value<std::string>(&proxy.password), describe("usage_opt_proxy_pass"));
    return g;
}

po::options_description Options::patchOptions(bool full) {
    po::options_description g = group("usage_hdr_patch_opts", terminalWidth);
    // A bare bool_switch defaults to false, and notify would then clear a field that had been set
    // earlier. Giving the field's present value as the default makes an absent switch write back
    // what was there. The other bound switches follow the same pattern.
    g.add_options()("repatch", po::bool_switch(&reinstallPatch)->default_value(reinstallPatch),
                    describe("usage_opt_repatch"));
    if (full) {
        g.add_options()("skip-patch", po::bool_switch(&skipPatch)->default_value(skipPatch),
                        describe("usage_opt_skip_patch"));
    }
    return g;
}

po::options_description Options::unfinishedOptions() {
    po::options_description g = group("usage_hdr_unfinished_opts", terminalWidth);
    // Alone it gives up every entry; =PRODUCT:RELEASE that release's alone.
    g.add_options()("abandon-unfinished",
                    po::value<std::string>(&abandonEntry)
                        ->implicit_value("", "")
                        ->value_name("P:R")
                        ->notifier([this](const std::string&) { abandonUnfinished = true; }),
                    describe("usage_opt_abandon_unfinished"))(
        "clear-abandoned", po::bool_switch(&clearAbandoned)->default_value(clearAbandoned),
        describe("usage_opt_clear_abandoned"));
    return g;
}

po::options_description Options::skipOptions(bool full) {
    po::options_description g = group("usage_hdr_skip_opts", terminalWidth);
    g.add_options()("skip-components-check", po::bool_switch(&skipExamine)->default_value(skipExamine),
                    describe("usage_opt_skip_examine"));
    if (full) {
        // The name disable-self-upgrade is declared in basicGeneralOptions as well. One
        // description must not hold both groups, or the name would be ambiguous;
        // getCommandDescription uses that group for help and version only, and this one for the
        // other commands.
        g.add_options()("skip-gpg-check", po::bool_switch(&skipGpgCheck)->default_value(skipGpgCheck),
                        describe("usage_opt_skip_gpg"))("skip-cleanup",
                                                        po::bool_switch(&skipCleanup)->default_value(skipCleanup),
                                                        describe("usage_opt_skip_cleanup"))(
            "disable-self-upgrade", po::bool_switch(&disableSelfUpgrade)->default_value(disableSelfUpgrade),
            describe("usage_opt_no_self_upgrade"));
    }
    return g;
}

po::options_description Options::environmentOptions() {
    po::options_description g = group("usage_hdr_env_opts", terminalWidth);
    // The help page shows the detected host as the default; a parse shows nothing, so that it
    // does not detect the host before the overrides of its line are known.
    Opsys detected = showDetectedDefaults ? Opsys() : Opsys("", "", "", "", "");
    // The stored default is the field's own value, while the text shown is the detected one. An
    // option left out therefore keeps its override as it was, and the detected host never gets
    // into osOverrides through its display on a help page.
    auto value = [](std::string& field, const std::string& shown) {
        return po::value<std::string>(&field)->default_value(field, shown);
    };
    g.add_options()("override-os-name", value(osOverrides.name, detected.name()),
                    describe("usage_opt_override_os_name"))(
        "override-os-vendor", value(osOverrides.vendor, detected.vendor()), describe("usage_opt_override_os_vendor"))(
        "override-os-version", value(osOverrides.version, detected.version()),
        describe("usage_opt_override_os_version"))("override-os-arch", value(osOverrides.arch, detected.arch()),
                                                   describe("usage_opt_override_os_arch"))(
        "override-environment", value(osOverrides.environment, detected.environment()),
        describe("usage_opt_override_env"));
    return g;
}

po::options_description Options::generalOptions(bool full) {
    po::options_description g = group("usage_hdr_general_opts", terminalWidth);
    // The help option has no value and no default, so its mere presence in the variables map tells
    // that it was given. parseCommandOptions relies on that.
    g.add_options()("help", describe("usage_opt_help"))("xml", po::bool_switch(&xmlOutput)->default_value(xmlOutput),
                                                        describe("usage_opt_xml"))(
        "debug", po::bool_switch(&debug)->default_value(debug), describe("usage_opt_debug"))(
        "truncate-log", po::bool_switch(&truncateLog)->default_value(truncateLog), describe("usage_opt_truncate_log"))(
        "separate-logs", po::bool_switch(&separateLogs)->default_value(separateLogs),
        describe("usage_opt_separate_log"))("email", po::value<std::string>(&notifyEmail), describe("usage_opt_email"));
    if (full) {
        // Given without a number the option means 1, and "--verbose=2" gives 2. It has no default,
        // so a count of zero in the variables map means that it was not typed.
        g.add_options()("verbose,v", po::value<unsigned int>(&verboseHelp)->implicit_value(1),
                        describe("usage_opt_verbose"))("completion,c", po::bool_switch()->default_value(false),
                                                       describe("usage_opt_completion"));
    }
    return g;
}

po::options_description Options::basicGeneralOptions(bool full) {
    po::options_description g = group("usage_hdr_general_opts", terminalWidth);
    g.add_options()("help", describe("usage_opt_help"));
    if (full) {
        g.add_options()("debug", po::bool_switch(&debug)->default_value(debug), describe("usage_opt_debug"))(
            "verbose,v", po::value<unsigned int>(&verboseHelp)->implicit_value(1), describe("usage_opt_verbose"))(
            "completion,c", po::bool_switch()->default_value(false), describe("usage_opt_completion"))(
            "disable-self-upgrade", po::bool_switch(&disableSelfUpgrade)->default_value(disableSelfUpgrade),
            describe("usage_opt_no_self_upgrade"));
    }
    return g;
}

std::pair<po::options_description, po::positional_options_description> Options::commandPositional() {
    po::options_description options(80, 40);
    // The word is required, which dispatchCommand has already made sure of. On notify it is
    // written to commandName again, with the same text that selected the description.
    options.add_options()("command", po::value<std::string>(&commandName)->required(), "");
    po::positional_options_description positional;
    positional.add("command", 1);
    return {options, positional};
}

std::pair<po::options_description, po::positional_options_description> Options::commandSelectorPositional() {
    po::options_description options(80, 40);
    options.add_options()("command", po::value<std::string>(&commandName)->required(), "")(
        "selector", po::value<std::vector<std::string>>(&commandArgs), "");
    po::positional_options_description positional;
    // The first plain word is the command and the -1 lets the selector take all the rest: "install
    // a b" gives commandName "install" and commandArgs with a and b.
    positional.add("command", 1).add("selector", -1);
    return {options, positional};
}

// Returns true when the line was parsed and the bound fields are written, and false when --help
// was given and the work mode is already set. Errors leave as exceptions from the flag check, from
// store or from notify. The variables map is filled in both cases.
bool Options::parseCommandOptions(int argc, char** argv, po::variables_map& vm) {
    // 100 is the lowest verbosity that adds the positional words and keeps the host undetected; it
    // also brings in the options of the full help.
    CommandDescription description = getCommandDescription(commandName, 100);
    refuse_flags_as_values(argc, argv, description.options);
    // The parser leaves out the program path itself.
    po::store(po::command_line_parser(argc, argv).options(description.options).positional(description.positional).run(),
              vm);
    // This test must stand between store and notify. Notify would demand the required options and
    // run the notifiers, so "remove --help" would end in an error about --components instead of
    // the help page. An unknown option is still reported, since store comes first.
    if (vm.count("help") == 0) {
        po::notify(vm);
        return true;
    }
    // With notify skipped, the bound field has not been written, so the value is copied by hand:
    // "--help --verbose=2" sets verboseHelp to 2.
    if (vm.count("verbose") != 0) verboseHelp = vm["verbose"].as<unsigned int>();
    setWorkMode("help", WM_COMMAND_HELP);
    return false;
}

void Options::onVersionCommand() { setWorkMode("version", WM_VERSION); }

// Exactly one word after help selects the page of that command. With none, or with two or more,
// the list of commands is shown.
void Options::onHelpCommand() { setWorkMode("help", commandArgs.size() == 1 ? WM_COMMAND_HELP : WM_COMMAND_LIST); }

void Options::onUpgradeCommand() {
    setWorkMode(commandName, WM_COMMAND_LINE);
    commandVerb = 3;
}

void Options::onListCommand() {
    // Of the three switches, --presets excludes the other two, while --components and --options
    // may be combined, as in the syntax line of the command.
    checkConflictingOptions(commandOptions, "presets", "components");
    checkConflictingOptions(commandOptions, "presets", "options");
    workMode = WM_COMMAND_LINE;
}

void Options::checkConflictingOptions(const po::variables_map& vm, const std::string& first,
                                      const std::string& second) {
    // Switches with a default are in the variables map even when they were not typed, so the count
    // alone would report a conflict on every line. After "list --presets" both switches are
    // counted, but components is defaulted and does not count as given.
    auto given = [&](const std::string& option) { return vm.count(option) != 0 && !vm[option].defaulted(); };
    if (given(first) && given(second)) throw po::error(formatted("err_opt_conflict", first, second));
}

// Each stored word can itself be a quoted list, which is split and appended in the order typed;
// duplicates stay. An absent option gives an empty list. The option must have been declared as a
// list of strings, since as() throws for a value of another type, such as a switch.
std::vector<std::string> Options::getListOption(const po::variables_map& vm, const std::string& name) {
    std::vector<std::string> result;
    if (vm.count(name) == 0) return result;
    for (const std::string& text : vm[name].as<std::vector<std::string>>()) {
        std::vector<std::string> items = split_quoted_list(text);
        result.insert(result.end(), items.begin(), items.end());
    }
    return result;
}
