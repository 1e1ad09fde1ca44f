// The parse-time half of the command syntax: the command word, its option parse and the
// first-stage handler that fixes the work mode and the command.
#include "common/error.h"
#include "components/OptionErrors.h"
#include "driver/Options.h"

using namespace options_detail;

// The words here must match the keys of commandTable: a word found here is looked up there again
// during the parse, and one missing from either table is refused as unknown. The add and remove
// commands share a handler and stay apart only through commandName.
std::map<std::string, Options::Handler> Options::handlerTable() {
    return {
        {"version", &Options::onVersionCommand},  {"help", &Options::onHelpCommand},
        {"list-all", &Options::onListAllCommand}, {"list", &Options::onListCommand},
        {"install", &Options::onInstallCommand},  {"upgrade", &Options::onUpgradeCommand},
        {"update", &Options::onUpdateCommand},    {"add", &Options::onAddRemoveCommand},
        {"remove", &Options::onAddRemoveCommand},
    };
}

void Options::dispatchCommand(int argc, char** argv) {
    // The caller must have seen a command word in argv[1]. A missing word or a leading dash is a
    // fault of the program, not of the user, hence internal_error.
    if (argc < 2 || argv == nullptr || argv[1] == nullptr || argv[1][0] == '-') throw internal_error("Options", 1761);
    commandName = argv[1];
    std::map<std::string, Handler> handlers = handlerTable();
    auto handler = handlers.find(commandName);
    if (handler == handlers.end()) throw user_error() << formatted("err_opt_unknown_command", commandName);
    // The handler runs only after a completed parse. With --help the parse has already set the
    // help work mode and returns false, and a handler run now would replace that mode.
    if (parseCommandOptions(argc, argv, commandOptions)) (this->*handler->second)();
}

void Options::onListAllCommand() { setCommand(commandName, CMD_ALL_RELEASES); }

void Options::onInstallCommand() {
    checkConflictingOptions(commandOptions, "preset", "components");
    check_option_requires(commandOptions, "with");
    check_option_requires(commandOptions, "without");
    if (switch_on(commandOptions, "dry-run")) {
        setCommand(commandName, CMD_PACKAGES);
    } else {
        setCommand(commandName, CMD_CHANGE);
        statusPrefix = "install_";
    }
    commandVerb = 1;
}

void Options::onUpdateCommand() {
    setCommand(commandName, switch_on(commandOptions, "dry-run") ? CMD_PACKAGES : CMD_CHANGE);
    commandVerb = 2;
}

void Options::onAddRemoveCommand() {
    if (switch_on(commandOptions, "dry-run")) {
        setCommand(commandName, CMD_PACKAGES);
    } else {
        setCommand(commandName, CMD_CHANGE);
        statusPrefix = "install_";
    }
    commandVerb = 4;
}
