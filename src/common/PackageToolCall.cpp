#include "common/PackageToolCall.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <sstream>

#include "common/PackageToolRecord.h"
#include "common/ProcessTable.h"
#include "messages/CatalogText.h"

namespace {

std::mutex recordMutex;
std::optional<PackageToolCall> current;

// The shell usually gives way to the tool (exec), but may also wait for it: the process of the
// call's group that runs the tool's program, else the group's leader.
pid_t tool_process(pid_t group, const std::string& tool) {
    std::string program = tool.substr(tool.rfind('/') + 1);
    // The kernel keeps the first 15 bytes of a program's name.
    program = program.substr(0, 15);
    pid_t found = group;
    for (const ProcessEntry& process : read_process_table()) {
        if (process.group != group || process.name != program) continue;
        // The leader itself when the shell gave way, else the shell's own child: what the tool
        // started may run the same program.
        if (process.pid == group) return group;
        if (process.parent == group) found = process.pid;
    }
    return found;
}

// The simple commands of a shell line, each as its words with the quoting taken away: the line
// is cut at "&&", "||", ";", "|", "&" and line ends outside quotes. Redirections are dropped.
std::vector<std::vector<std::string>> simple_commands(const std::string& line) {
    std::vector<std::vector<std::string>> commands(1);
    std::string word;
    bool inWord = false;
    const auto end_word = [&] {
        if (!inWord) return;
        // "2>/dev/null", ">file", "<in": where the command reads and writes, not what it runs.
        const std::size_t digits = word.find_first_not_of("0123456789");
        const bool redirection = digits != std::string::npos && (word[digits] == '>' || word[digits] == '<');
        if (!redirection) commands.back().push_back(word);
        word.clear();
        inWord = false;
    };
    const auto end_command = [&] {
        end_word();
        if (!commands.back().empty()) commands.emplace_back();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            const std::size_t stop = close == std::string::npos ? line.size() : close;
            word.append(line, i + 1, stop - i - 1);
            inWord = true;
            i = stop;
        } else if (c == '"') {
            inWord = true;
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                word += line[i];
            }
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (c == ';' || c == '|' || c == '&' || c == '\n') {
            // "&&" and "||" are two characters of one separator; a redirection such as "2>&1" is not one.
            if (c == '&' && inWord && !word.empty() && word.back() == '>') {
                word += c;
                continue;
            }
            end_command();
        } else if (c == ' ' || c == '\t') {
            end_word();
        } else {
            word += c;
            inWord = true;
        }
    }
    end_command();
    commands.pop_back();
    return commands;
}

bool any_of_words(const std::vector<std::string>& words, std::initializer_list<const char*> wanted) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
        return std::any_of(wanted.begin(), wanted.end(), [&](const char* w) { return word == w; });
    });
}

bool dpkg_changes(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (arg.rfind("--assert-", 0) == 0 || arg.rfind("--validate-", 0) == 0) return false;
    return !any_of_words(args, {"-l",
                                "--list",
                                "-s",
                                "--status",
                                "-L",
                                "--listfiles",
                                "-S",
                                "--search",
                                "-p",
                                "--print-avail",
                                "-C",
                                "--audit",
                                "-V",
                                "--verify",
                                "--print-architecture",
                                "--print-foreign-architectures",
                                "--compare-versions",
                                "--get-selections",
                                "-c",
                                "--contents",
                                "-I",
                                "--info",
                                "--version",
                                "--help",
                                "--yet-to-unpack"});
}

bool apt_get_changes(const std::vector<std::string>& args) {
    return any_of_words(args, {"install", "reinstall", "remove", "purge", "upgrade", "dist-upgrade", "full-upgrade",
                               "dselect-upgrade", "autoremove", "autopurge", "build-dep", "satisfy"}) &&
           !any_of_words(
               args, {"-d", "--download-only", "-s", "--simulate", "--just-print", "--dry-run", "--recon", "--no-act"});
}

bool rpm_changes(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // -q, -qa, -qpi, -V, -Va, -K: queries and checks, whatever follows in the same word.
        if (arg.size() >= 2 && arg[0] == '-' && std::strchr("qVK", arg[1])) return false;
    }
    return !any_of_words(
        args, {"--query", "--verify", "--checksig", "--eval", "-E", "--showrc", "--querytags", "--version", "--help"});
}

bool yum_changes(const std::vector<std::string>& args) {
    return any_of_words(
        args, {"install", "reinstall", "update", "upgrade", "remove", "erase", "downgrade", "localinstall",
               "localupdate", "groupinstall", "groupremove", "groupupdate", "distro-sync", "autoremove", "shell"});
}

bool aptitude_changes(const std::vector<std::string>& args) {
    return any_of_words(args, {"install", "reinstall", "remove", "purge", "upgrade", "safe-upgrade", "full-upgrade",
                               "dist-upgrade", "build-dep", "markauto", "unmarkauto", "hold", "unhold"}) &&
           !any_of_words(args, {"-d", "--download-only", "-s", "--simulate", "--dry-run", "--schedule-only"});
}

}  // namespace

CommandPolicy package_tool_policy() {
    CommandPolicy policy;
    policy.packageTool = true;
    policy.ownSession = true;
    policy.outputToFile = true;
    // No questions: a tool that cannot ask takes the defaults, as the installation's apt-get does.
    policy.environment = {"DEBIAN_FRONTEND=noninteractive"};
    return policy;
}

CommandPolicy ordinary_command_policy() {
    CommandPolicy policy;
    policy.terminateOnStop = true;
    return policy;
}

namespace {

bool changes_packages(const std::vector<std::string>& words, int depth);

// What a shell line executes changes the package system: any of its simple commands does.
bool line_changes_packages(const std::string& line, int depth) {
    if (depth > 4) return false;
    for (const std::vector<std::string>& words : simple_commands(line))
        if (changes_packages(words, depth)) return true;
    return false;
}

// The words after a command runner's options: those that take a value skip it too.
std::size_t after_options(const std::vector<std::string>& words, std::size_t i,
                          std::initializer_list<const char*> withValue) {
    while (i < words.size() && words[i].size() > 1 && words[i][0] == '-') {
        if (words[i] == "--") return i + 1;
        const bool takesValue =
            std::any_of(withValue.begin(), withValue.end(), [&](const char* option) { return words[i] == option; });
        i += takesValue ? 2 : 1;
    }
    return i;
}

bool changes_packages(const std::vector<std::string>& words, int depth) {
    std::size_t i = 0;
    // Variable settings, and the programs that run another one: what they run is what counts.
    for (;;) {
        if (i >= words.size()) return false;
        const std::string& word = words[i];
        const std::string name = word.substr(word.rfind('/') + 1);
        if (word.find('=') != std::string::npos && word[0] != '-') {
            ++i;
        } else if (name == "env") {
            i = after_options(words, i + 1, {"-u", "--unset", "-C", "--chdir", "-S"});
        } else if (name == "nice") {
            i = after_options(words, i + 1, {"-n", "--adjustment"});
        } else if (name == "ionice") {
            i = after_options(words, i + 1, {"-c", "-n", "-p", "-P", "-u", "--class", "--classdata"});
        } else if (name == "timeout") {
            // The duration follows the options.
            i = after_options(words, i + 1, {"-s", "--signal", "-k", "--kill-after"}) + 1;
        } else if (name == "sudo") {
            i = after_options(words, i + 1, {"-u", "-g", "-C", "-D", "-h", "-p", "-r", "-t", "-U"});
        } else if (name == "exec" || name == "nohup" || name == "command" || name == "stdbuf") {
            i = after_options(words, i + 1, {});
        } else if (name == "sh" || name == "bash" || name == "dash") {
            // "sh -c LINE": the line is what runs; a script file is not looked into.
            for (std::size_t j = i + 1; j < words.size() && words[j][0] == '-'; ++j)
                if (words[j].find('c') != std::string::npos && words[j][1] != '-' && j + 1 < words.size())
                    return line_changes_packages(words[j + 1], depth + 1);
            return false;
        } else {
            break;
        }
    }
    const std::string name = words[i].substr(words[i].rfind('/') + 1);
    const std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
    if (name == "dpkg") return dpkg_changes(args);
    if (name == "apt-get" || name == "apt") return apt_get_changes(args);
    if (name == "aptitude") return aptitude_changes(args);
    if (name == "rpm") return rpm_changes(args);
    if (name == "yum" || name == "dnf") return yum_changes(args);
    // The installer's own yum helper: "-s" only solves, "-p" installs and removes.
    if (name == "yum_install") return !any_of_words(args, {"-s"});
    if (name == "dpkg-reconfigure" || name == "yum-complete-transaction")
        return !any_of_words(args, {"-h", "--help", "--version"});
    return name == "up2date" || name == "up2date-nox";
}

}  // namespace

bool is_package_tool_command(const std::string& command) { return line_changes_packages(command, 0); }

CommandPolicy command_policy(const std::string& command) {
    return is_package_tool_command(command) ? package_tool_policy() : ordinary_command_policy();
}

std::string dpkg_command(const std::string& arguments) { return "dpkg --force-confdef --force-confold " + arguments; }

bool package_tool_running() {
    std::lock_guard<std::mutex> lock(recordMutex);
    return current.has_value();
}

std::optional<PackageToolCall> running_package_tool() {
    std::optional<PackageToolCall> call;
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        call = current;
    }
    if (call) call->pid = tool_process(call->group, call->tool);
    return call;
}

std::string package_tool_deferral_text() { return catalog_text("package_tool_stop_deferred"); }

std::string package_tool_still_running_text(const PackageToolCall& call) {
    return catalog_text("package_tool_still_running", call.tool, call.pid, call.group);
}

namespace package_tool_record {

void begin(const PackageToolCall& call) {
    std::lock_guard<std::mutex> lock(recordMutex);
    current = call;
}

void end() {
    std::lock_guard<std::mutex> lock(recordMutex);
    current.reset();
}

}  // namespace package_tool_record
