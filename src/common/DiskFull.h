// A file system that ran out of space under a write of the installer's own or of a package tool:
// the failure names the file system and the path and says that space must be freed there, since
// neither another try nor support can help before that.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"

class disk_full : public error {
public:
    // path: what could not be written; e_sys: the state the failed write leaves the system in.
    disk_full(const std::string& path, int e_sys);
};

namespace disk_space {

// The mount that holds a path: where it is mounted and what (a device, "tmpfs").
struct Mount {
    std::string point;
    std::string source;
};

// Whether an errno says that the file system (or the user's quota on it) is full.
bool is_full_errno(int err);

// Whether a tool's output says that a file system was full.
bool says_full(const std::string& output);

// The path named by the first line of the output that says a file system was full: the last
// absolute path in it. Empty when that line names none.
std::string path_named(const std::string& output);

// The mount of /proc/self/mountinfo's text that holds the absolute path: the longest mount point
// that contains it, the later of two mounts on one point. Empty when the text has none.
Mount mount_holding(const std::string& mountinfo, const std::string& path);

// Of the candidates, the one whose file system has the least space left (a file system without
// free inodes has none); bytes_free gives a candidate's space, or nothing where it cannot be read.
// The first candidate when no space can be read.
std::string fullest(const std::vector<std::string>& candidates,
                    const std::function<std::optional<unsigned long long>(const std::string&)>& bytes_free);
// The same with the space that statvfs gives root.
std::string fullest(const std::vector<std::string>& candidates);

// For the failed run of a package tool: when its output says a file system was full, the failure
// that names the path it names, or else the fullest of the directories it writes to.
std::optional<disk_full> tool_failure(const std::string& output, const std::vector<std::string>& writes, int e_sys);

}  // namespace disk_space
