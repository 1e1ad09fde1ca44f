/*
 * Builds the run's options in layers, from defaults through the rc file, environment, component
 * settings and handed-over secrets to the command line, then completes and checks them. The
 * setters note which option last chose a work mode, command or product action, in names held
 * process-wide rather than in the object, so that a clash can quote both sides. The free functions
 * at the end carry arguments and the proxy password to another process through environment
 * variables, which the receiving side reads once and removes.
 */
#include "driver/Options.h"

#include <algorithm>
#include <boost/program_options/parsers.hpp>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/SecretArguments.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/OptionErrors.h"
#include "inventory/BuildManager.h"
#include "inventory/Release.h"
#include "inventory/SplitQuotedList.h"

using namespace options_detail;

const char* const DEFAULT_SOURCE_URL = "http://autoinstall.velmo.example.com/";

namespace {

// The process-wide record is the driver's: built from the saved command line, or of defaults.
std::unique_ptr<OptionValues> build_process_options() { return std::make_unique<Options>(saved_argc, saved_argv); }
std::unique_ptr<OptionValues> default_process_options() { return std::make_unique<Options>(); }
// The comma expression registers both builders during static initialisation and yields true;
// Options::instance() tests the flag before it hands out the record.
const bool factory_installed = (OptionValues::setFactory({build_process_options, default_process_options}), true);

// Names of the setters that last set the work mode, the command and a product action; the
// clash messages name them.
std::string& work_mode_setter() {
    // Constructed on first call, so it is usable whatever the order of static initialisation. It
    // outlives any Options object, which is why resetForTests() clears it separately.
    static std::string name;
    return name;
}

std::string& command_setter() {
    static std::string name;
    return name;
}

std::string& product_action_setter() {
    static std::string name;
    return name;
}

// The source that a recorded command names (--source X, --source=X); empty when none.
std::string source_of_command(const std::string& command) {
    std::vector<std::string> words;
    // Splitting by shell-like rules keeps a quoted source with spaces as one word. Text that
    // cannot be split counts as naming no source.
    try {
        words = boost::program_options::split_unix(command);
    } catch (const std::exception&) {
        return std::string();
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The first match wins, and a final "--source" with no word after it is passed over.
        // Below, 9 is the length of "--source=", so "--source=X" gives "X".
        if (words[i] == "--source" && i + 1 < words.size()) return words[i + 1];
        if (words[i].rfind("--source=", 0) == 0) return words[i].substr(9);
    }
    return std::string();
}

error clash_error(const std::string& name, const std::string& earlier) {
    error e = user_error();
    e << formatted("err_cmd_override", name, earlier);
    return e;
}

}  // namespace

Options& Options::instance() {
    // The shared record is held as an OptionValues; the cast gives null, and so INTERNAL_ERROR,
    // when it was not made as an Options.
    Options* options = dynamic_cast<Options*>(&OptionValues::instance());
    if (!factory_installed || options == nullptr) throw INTERNAL_ERROR;
    return *options;
}

void Options::resetForTests() {
    OptionValues::resetForTests();
    work_mode_setter().clear();
    command_setter().clear();
    product_action_setter().clear();
}

Options::Options() : source(std::string(DEFAULT_SOURCE_URL)) {}

Options::Options(int argc, char** argv) : Options() {
    try {
        readRcFile();
    } catch (error& e) {
        // The error is caught by reference, so the bare throw passes on the same object with this
        // message added.
        e.append(2, 1, 1, 2) << message("err_rc_syntax");
        throw;
    }
    readEnvironment();
    readComponentSettings();
    takeHandedSecrets();
    // A first argument without a leading dash is taken as a command: "update" goes to
    // dispatchCommand(), while "--update" or no argument at all goes to parseExtendedOptions().
    if (argc < 2 || argv == nullptr || argv[1] == nullptr || argv[1][0] == '-') {
        parseExtendedOptions(argc, argv);
    } else {
        dispatchCommand(argc, argv);
    }
    if (commandName.empty()) {
        applyServiceTiers();
        checkConsistency();
    }
    // Has to come after parsing, because it depends on clearAbandoned and on whether the source
    // still equals the default.
    takeSourceOfGivenUp();
}

// The forget command is printed as "installer update --clear-abandoned": an installation made from
// another source is served by that source, which the given-up entries' own commands name.
void Options::takeSourceOfGivenUp() {
    // A source set in the rc file, or one that differs from the default, is left alone. The
    // default goes through SourceUrl too, so that both sides are compared in the same form.
    if (!clearAbandoned || !rcFileSource.empty() || source.getUrl() != SourceUrl(DEFAULT_SOURCE_URL).getUrl()) return;
    try {
        for (const OpenWork::Record& entry : OpenWork().givenUp()) {
            const std::string named = source_of_command(entry.command);
            // Entries whose command names no source are skipped; the first one that names a source
            // decides for the whole run.
            if (named.empty()) continue;
            source = SourceUrl(named);
            Log::Line(2) << "The source of the given-up work's installation: " << mask_url_passwords(named);
            return;
        }
    } catch (const error& e) {
        // The run reads the ledger again and says what is wrong with it.
        Log::Line(3) << "DEBUG: the ledger could not be read for its source: " << e.getText();
    }
}

void Options::setTiers(const std::string& text) {
    tiers.clear();
    // Cleared even for empty text, so a list set to empty stays empty and applyServiceTiers() does
    // not replace it.
    tiersDefaulted = false;
    if (text.empty()) return;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type comma = text.find(',', start);
        if (comma == std::string::npos) {
            // Empty pieces are kept: "a,,b" gives "a", "" and "b", and "a," ends with an empty
            // tier.
            tiers.push_back(text.substr(start));
            break;
        }
        tiers.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

void Options::applyServiceTiers() {
    if (tiersDefaulted && started_by_service_mode()) setTiers("stable,release");
}

void Options::checkConsistency() {
    if (showOptions && command != CMD_COMPONENTS) {
        throw user_error() << message("err_opt_show_options_wo_components");
    }
    // Web mode's TLS is readied by web mode itself, once the options are read.
    if (workMode == WM_WEB_UI && !sslCertFile.empty() && !fileops::exists(sslCertFile)) {
        throw error(2, 2, 1, 2) << formatted("err_misfile", sslCertFile);
    }
    if (reinstallPatch && skipPatch) {
        throw user_error() << message("err_opt_repatch_skip_patch_conflict");
    }
    if (interactiveUninstall && !removeEverything) {
        throw user_error() << message("err_opt_int_uninst_wo_rm_everything");
    }
}

void Options::setWorkMode(const std::string& name, int mode) {
    // Asking for mirror mode twice is harmless and keeps the first setter's name. Otherwise
    // WM_TEXT_UI stands for "not chosen yet", and a mode can be set only from there.
    if (mode == WM_MIRROR && workMode == WM_MIRROR) return;
    if (workMode != WM_TEXT_UI) throw clash_error(name, work_mode_setter());
    workMode = mode;
    work_mode_setter() = name;
}

void Options::setUserInteractionMode(const std::string& optionName, const std::string& value) {
    int mode;
    if (value == "textUI") {
        mode = WM_TEXT_UI;
    } else if (value == "webUI") {
        mode = WM_WEB_UI;
    } else {
        throw error(3, 1, 1, 2) << "Invalid argument for option --" << optionName << "=" << value;
    }
    // Replaces whatever mode was set before, without the clash check of setWorkMode().
    workMode = mode;
    interactionModeGiven = true;
    work_mode_setter() = optionName;
}

void Options::setCommand(const std::string& name, int code) {
    // The work mode is overwritten before the command is checked, so a later setWorkMode() call
    // clashes with this name.
    workMode = WM_COMMAND_LINE;
    work_mode_setter() = name;
    if ((command == CMD_CHANGE && code == CMD_PACKAGES) || (command == CMD_PACKAGES && code == CMD_CHANGE)) {
        // These two commands combine in either order, and the result is CMD_PACKAGES. The recorded
        // setter stays the earlier one.
        command = CMD_PACKAGES;
        return;
    }
    if (command == CMD_NONE || command == code) {
        command = code;
        command_setter() = name;
        return;
    }
    throw clash_error(name, command_setter());
}

void Options::setProductAction(const std::string& productId, const std::string& name, int action) {
    // Looked up with find() so that a clash leaves the map unchanged; operator[] creates the entry
    // only once the action is accepted. Repeating the same action is allowed.
    auto found = productRequests.find(productId);
    int current = found == productRequests.end() ? ProductRequest::NONE : found->second.action;
    if (current != ProductRequest::NONE && current != action) throw clash_error(name, product_action_setter());
    productRequests[productId].action = action;
    product_action_setter() = name;
}

void Options::addSelector(int kind, const std::string& productId, const std::string& releaseId) {
    Selector selector;
    selector.kind = kind;
    if (kind == Selector::BY_ID) {
        if (releaseId.empty()) throw internal_error("Options.h", 118);
        selector.productId = productId;
        selector.releaseId = releaseId;
    } else {
        // Kinds other than BY_ID may leave the product out, and then "velmo" is used; the release
        // ID is not stored for them.
        selector.productId = productId.empty() ? "velmo" : productId;
    }
    selectors.push_back(selector);
}

void Options::resolveSelectedVersion(const BuildManager& inventory) {
    // Without a version, a release ID that is already set stays as it is. With one, the product
    // must be known, since the lookup is made within that product.
    if (selectedVersion.empty()) return;
    if (selectedProductId.empty()) throw user_error() << formatted("err_opt_version_requires_prod_id", selectedVersion);
    const auto release = inventory.findReleaseByVersion(selectedProductId, selectedVersion);
    if (!release)
        throw user_error() << formatted("err_opt_no_rel_for_version_in_prod_id", selectedVersion, selectedProductId);
    selectedReleaseId = release->id;
}

unsigned int option_line_length(int terminalWidth) {
    // The option library needs the line to be longer than the description column plus one.
    return terminalWidth < 42 ? 42u : static_cast<unsigned int>(terminalWidth);
}

int readPositiveInt(const std::string& text, const error& failure) {
    // One leading sign is allowed, so "+5" gives 5; "-5" passes the digit check but fails the
    // range check below. A lone sign or empty text fails at once.
    std::string::size_type digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (digits == text.size()) throw failure;
    for (std::string::size_type i = digits; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) throw failure;
    }
    // strtoll reports overflow through errno and never resets it, so an old ERANGE would make a
    // good number fail.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < 1) throw failure;
    return static_cast<int>(value);
}

void appendQuotedList(std::vector<std::string>& list, const std::string& text) {
    std::vector<std::string> items = split_quoted_list(text);
    list.insert(list.end(), items.begin(), items.end());
}

void check_option_requires(const boost::program_options::variables_map& vm, const std::string& name) {
    // An option filled in from its default is also counted in the map, so defaulted() is needed to
    // tell whether the user gave it.
    auto given = [&](const std::string& option) { return vm.count(option) != 0 && !vm[option].defaulted(); };
    if (given(name) && !given("preset")) {
        throw boost::program_options::error(formatted("err_opt_requires", name, "preset"));
    }
}

std::string get_command_line() {
    std::string line;
    // Besides dropping the proxy password from the text, this call sets or clears its environment
    // variable, so building the line has a side effect on processes started later.
    for (const std::string& argument : hand_over_secrets(saved_argc, saved_argv)) {
        line += shell_quote(argument);
        line += " ";
    }
    return line;
}

const char* const HANDED_ARGUMENTS = "SETWRIGHT_HANDED_ARGUMENTS";

const char* const SERVICE_COPY = "SETWRIGHT_SERVICE_COPY";

bool started_by_service_mode() {
    return secret_handed_over() || !get_env("WEB_SECRET").empty() || !get_env(SERVICE_COPY).empty();
}

std::string get_service_command_line() {
    std::string handed;
    for (int i = 1; i < saved_argc && saved_argv != nullptr && saved_argv[i] != nullptr; ++i) {
        const std::string argument = saved_argv[i];
        // Each argument is written as its length, a colon and its bytes, so "--debug" becomes
        // "7:--debug". Spaces, quotes and colons need no escaping, and an empty argument is "0:".
        handed += std::to_string(argument.size()) + ":" + argument;
    }
    set_env(HANDED_ARGUMENTS, handed);
    const std::string program = saved_argc > 0 && saved_argv != nullptr && saved_argv[0] != nullptr
                                    ? shell_quote(saved_argv[0]) + " "
                                    : std::string();
    return program + " --web-interface --with-ssl --disable-browser";
}

std::vector<std::string> take_handed_arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
    const char* value = std::getenv(HANDED_ARGUMENTS);
    if (value == nullptr) return arguments;
    // Copied before the variable is removed, since the pointer from getenv() may not stay valid
    // after that.
    const std::string handed = value;
    // Nothing that the run starts gets them.
    unset_env(HANDED_ARGUMENTS);
    std::vector<std::string> taken;
    for (std::string::size_type at = 0; at < handed.size();) {
        const std::string::size_type colon = handed.find(':', at);
        // A length must be one to nine digits directly before the colon, which also keeps stoul()
        // from overflowing. Malformed text returns the process's own arguments, with none of the
        // handed ones added.
        if (colon == std::string::npos || colon == at || colon - at > 9 ||
            handed.find_first_not_of("0123456789", at) < colon)
            return arguments;
        const std::string::size_type size = std::stoul(handed.substr(at, colon - at));
        if (size > handed.size() - colon - 1) return arguments;
        taken.push_back(handed.substr(colon + 1, size));
        at = colon + 1 + size;
    }
    // The handed arguments go right after the program name and ahead of the process's own: "prog
    // --b" with "--a" handed over becomes "prog --a --b".
    arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), taken.begin(), taken.end());
    return arguments;
}

const char* const HANDED_PROXY_PASSWORD = "SETWRIGHT_PROXY_PASSWORD";

void Options::takeHandedSecrets() {
    const char* handed = std::getenv(HANDED_PROXY_PASSWORD);
    if (handed == nullptr) return;
    // Read after the rc file, environment and component settings, so it replaces a password from
    // those, while the command line is parsed later still.
    proxy.password = handed;
    // Nothing that the run starts gets it.
    unset_env(HANDED_PROXY_PASSWORD);
}

std::vector<std::string> hand_over_secrets(int argc, char** argv) {
    std::vector<std::string> kept;
    const char* password = nullptr;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const std::string arg = argv[i];
        // A bare "--" is not an option name and is kept like any other argument.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            const std::string::size_type eq = arg.find('=');
            if (names_option(arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2), "proxy-password",
                             3)) {
                if (eq != std::string::npos) {
                    // Both forms leave the result entirely: "--proxy-password=x" as one argument,
                    // "--proxy-password x" as two, the extra increment skipping the value. When
                    // the option is repeated, the last value counts.
                    password = argv[i] + eq + 1;
                } else if (i + 1 < argc && argv[i + 1] != nullptr) {
                    password = argv[++i];
                }
                continue;
            }
        }
        kept.push_back(arg);
    }
    // With no password given, the variable is removed, so a value left from earlier does not reach
    // a child process.
    if (password != nullptr)
        set_env(HANDED_PROXY_PASSWORD, password);
    else
        unset_env(HANDED_PROXY_PASSWORD);
    return kept;
}
