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

// The words of the first simple command of a shell line (up to a separator), quotes taken away.
std::vector<std::string> first_command_words(const std::string& command) {
    std::vector<std::string> words;
    std::istringstream in(command);
    std::string word;
    while (in >> word) {
        if (word == "&&" || word == "||" || word == ";" || word == "|") break;
        word.erase(std::remove(word.begin(), word.end(), '\''), word.end());
        words.push_back(word);
    }
    return words;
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
                               "dselect-upgrade", "autoremove", "autopurge", "build-dep"}) &&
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

bool is_package_tool_command(const std::string& command) {
    const std::vector<std::string> words = first_command_words(command);
    // The program: the first word that is no variable setting and not "env".
    auto program = std::find_if(words.begin(), words.end(),
                                [](const std::string& w) { return w != "env" && w.find('=') == std::string::npos; });
    if (program == words.end()) return false;
    const std::string name = program->substr(program->rfind('/') + 1);
    const std::vector<std::string> args(program + 1, words.end());
    if (name == "dpkg") return dpkg_changes(args);
    if (name == "apt-get") return apt_get_changes(args);
    if (name == "rpm") return rpm_changes(args);
    if (name == "yum") return yum_changes(args);
    // The installer's own yum helper: "-s" only solves, "-p" installs and removes.
    if (name == "yum_install") return !any_of_words(args, {"-s"});
    return name == "up2date" || name == "up2date-nox";
}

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
