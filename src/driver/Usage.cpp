#include "driver/Usage.h"

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/value_semantic.hpp>

#include "driver/Options.h"
#include "messages/Messages.h"

namespace {

const std::string& text(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

bool completion_asked(const Options& options) {
    auto found = options.commandOptions.find("completion");
    return found != options.commandOptions.end() && !found->second.empty() && found->second.as<bool>();
}

void print_completion(const boost::program_options::options_description& description, std::ostream& out) {
    out << "{\n";
    bool first = true;
    for (const auto& option : description.options()) {
        if (!first) out << ",\n";
        first = false;
        // A switch, "help" and an option with an implicit value need no value on the line.
        const bool flag = option->semantic()->min_tokens() == 0;
        out << "  \"--" << option->long_name() << "\": {\"flag\": " << (flag ? "true" : "false") << "}";
    }
    out << "\n}" << std::endl;
}

}  // namespace

void print_usage(std::ostream& out) {
    static const char* const keys[] = {
        "usage_header",   "usage_install",  "usage_remove",   "usage_upgrade",  "usage_selectors", "usage_list",
        "usage_feedback", "usage_download", "usage_proxy",    "usage_override", "usage_no_warn",   "usage_automation",
        "usage_web",      "usage_console",  "usage_obsolete", "usage_logging",  "usage_help",      "usage_end",
    };
    for (const char* key : keys) out << text(key);
}

void print_command_list(std::ostream& out) { out << text("usage_commands"); }

void print_command_help(Options& options, std::ostream& out) {
    std::string command = options.commandName;
    if (command == "help" && options.commandArgs.size() == 1) command = options.commandArgs.front();
    Options::CommandDescription description = options.getCommandDescription(command, options.verboseHelp);
    if (completion_asked(options)) {
        print_completion(description.options, out);
        return;
    }
    out << text("usage_cmd_prefix") << command << " " << description.syntax << "\n\n"
        << description.description << "\n"
        << description.options << "\n"
        << (options.verboseHelp == 0 ? text("usage_verbose") : std::string()) << std::endl;
}

bool is_completion_run(const Options& options) {
    return !options.debug && options.workMode == Options::WM_COMMAND_HELP && completion_asked(options);
}
