// Disk-space report: the space the selected packages need per target directory against the
// free space of the file systems holding those directories.
#pragma once

#include <sys/vfs.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Directory path -> kilobytes (1024 bytes) required in it.
using disk_requirement_t = std::map<std::string, std::uint32_t>;

// The directories that lie on one file system, in the order met, and its free kilobytes.
struct FileSystemGroup {
    std::vector<std::string> dirs;
    std::uint64_t free_kb = 0;
    fsid_t fsid{};
};

// Free kilobytes of blocks_available blocks of block_size bytes, without rounding a
// fraction of a block group away.
std::uint64_t free_kilobytes(std::uint64_t block_size, std::uint64_t blocks_available);

// Free space of the file system that holds the path (for a path that does not exist yet, of
// its nearest existing parent); 0 with an error line in the log when it cannot be read.
std::uint64_t get_free_kilobytes(const std::string& path);

// Groups the directories by file system; directories whose file system cannot be examined are
// logged and left out.
void group_by_file_system(const std::vector<std::string>& dirs, std::vector<FileSystemGroup>& groups);

// The requirement of the sizes that the components and downloads state, in kilobytes: a size beyond
// the report's field is capped and a negative one needs nothing (wrapped, either would show a need
// that the build never stated).
disk_requirement_t disk_requirement_of(const std::map<std::string, std::int64_t>& kilobytes);

// Writes the report to out; true when every file system has the space required on it.
bool check_disk_space(const disk_requirement_t& requirement, std::ostream& out);
