/*
 * Lists the running processes by walking the numeric directories of /proc and parsing the stat
 * line of each.
 */
#include "common/ProcessTable.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::vector<ProcessEntry> read_process_table() {
    std::vector<ProcessEntry> table;
    DIR* proc = ::opendir("/proc");
    // Without /proc the caller gets an empty table, not an error; tool_process() then falls back
    // to the group's leader.
    if (!proc) return table;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Names such as "self" give 0 or leave text unread, so only process directories pass.
        if (pid <= 0 || *end != '\0') continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name stands in parentheses and may itself hold blanks and ')'.
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        // From "7 (a) b) S 1 7" the name is "a) b", the parent 1 and the group 7.
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        long parent = 0, group = 0;
        if (!(rest >> state >> parent >> group)) continue;
        table.push_back({static_cast<pid_t>(pid), line.substr(open + 1, close - open - 1), static_cast<pid_t>(parent),
                         static_cast<pid_t>(group)});
    }
    ::closedir(proc);
    return table;
}
