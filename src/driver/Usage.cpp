/*
 * Prints the help output to the stream that the caller gives. The usage page and the command list
 * are catalog texts strung together, while a command's page also renders its options through Boost
 * and mends the characters that the wrapping split. A command's help run may ask for a completion
 * listing instead, a small JSON object; the printing and is_completion_run share one test for
 * that.
 */
#include "driver/Usage.h"

#include <algorithm>
#include <boost/program_options/options_description.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <sstream>
#include <string>

#include "driver/Options.h"
#include "messages/Messages.h"

namespace {

// The catalog object is made at the first call and lives to the end of the process, so a reference
// into it outlasts the call.
const std::string& text(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

bool completion_asked(const Options& options) {
    auto found = options.commandOptions.find("completion");
    // The empty() test has to come before as<bool>(), which throws on an option that holds no
    // value.
    return found != options.commandOptions.end() && !found->second.empty() && found->second.as<bool>();
}

void print_completion(const boost::program_options::options_description& description, std::ostream& out) {
    out << "{\n";
    // The comma goes before each entry but the first, so none trails and a command without options
    // still gives valid JSON.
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

// Bytes at the end of the line that start a UTF-8 character without completing it.
size_t incomplete_tail(const std::string& line) {
    // Four bytes back are enough, as no UTF-8 character is longer. A line ending in E2 82 meets
    // its lead byte at back 2 with length 3, so 2 is returned; with E2 82 AC the lead is at back 3
    // and nothing is cut.
    for (size_t back = 1; back <= 4 && back <= line.size(); ++back) {
        const auto byte = static_cast<unsigned char>(line[line.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// The option library wraps descriptions at a byte count and so may cut a multi-byte character in
// two; the cut-off bytes move to the start of the next line, after its indentation.
std::string with_whole_characters(const std::string& printed) {
    std::string result;
    std::string carried;
    size_t begin = 0;
    // begin may equal the size: text that ends in a newline gets one more round with an empty
    // line, which still takes the carried bytes.
    while (begin <= printed.size()) {
        const size_t end = printed.find('\n', begin);
        std::string line = printed.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (!carried.empty()) {
            // A line of nothing but spaces gives npos here, which min turns into the end of the
            // line.
            line.insert(std::min(line.find_first_not_of(' '), line.size()), carried);
            carried.clear();
        }
        if (end == std::string::npos) {
            result += line;
            break;
        }
        // Measured after the carried bytes went in, so a character that they complete counts as
        // whole.
        const size_t cut = incomplete_tail(line);
        carried = line.substr(line.size() - cut);
        line.resize(line.size() - cut);
        result += line + '\n';
        begin = end + 1;
    }
    return result + carried;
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

void print_command_list(std::ostream& out) { out << text("usage_commands") << text("usage_commands_unfinished"); }

void print_command_help(Options& options, std::ostream& out) {
    std::string command = options.commandName;
    // With exactly one argument "help" is about that argument; with none or several the page is
    // that of "help" itself.
    if (command == "help" && options.commandArgs.size() == 1) command = options.commandArgs.front();
    Options::CommandDescription description = options.getCommandDescription(command, options.verboseHelp);
    if (completion_asked(options)) {
        print_completion(description.options, out);
        return;
    }
    std::ostringstream groups;
    groups << description.options;
    out << text("usage_cmd_prefix") << command << " " << description.syntax << "\n\n"
        << description.description << "\n"
        << with_whole_characters(groups.str()) << "\n"
        << (options.verboseHelp == 0 ? text("usage_verbose") : std::string()) << std::endl;
}

bool is_completion_run(const Options& options) {
    return !options.debug && options.workMode == Options::WM_COMMAND_HELP && completion_asked(options);
}
