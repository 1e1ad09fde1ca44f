// The processes of the machine as /proc shows them now: what a stop needs to find a command's
// children and a package tool's own process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessEntry {
    pid_t pid = 0;
    // The program's name as the kernel keeps it (at most 15 bytes).
    std::string name;
    pid_t parent = 0;
    pid_t group = 0;
};

// Processes that end while the table is read are left out.
std::vector<ProcessEntry> read_process_table();
