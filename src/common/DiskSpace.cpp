/*
 * Measures free space with statfs and reports it against the space needed per directory.
 * check_disk_space() hands the directories to group_by_file_system(), which puts those with the
 * same file system id together, so that needs drawing on the same space are added up before the
 * comparison. A group's free space is taken when its first directory is met.
 */
#include "common/DiskSpace.h"

#include <algorithm>
#include <boost/format.hpp>
#include <cerrno>
#include <cstring>

#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/fileops.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

namespace {

const std::string& plain_text(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

double megabytes(std::uint64_t kilobytes) { return static_cast<double>(kilobytes) / 1024.0; }

// statfs of the path, or of its nearest existing parent when the path does not exist yet: the
// directory will be created on that file system. False with errno set when neither works.
bool statfs_nearest(const std::string& path, struct statfs& st) {
    std::string probe = path;
    for (;;) {
        // An empty probe stands for the current directory, where the climb from a relative path
        // ends.
        if (::statfs(probe.empty() ? "." : probe.c_str(), &st) == 0) return true;
        // Going up helps only against a missing path; another error, such as a denied access, ends
        // the search with errno as statfs left it.
        if (errno != ENOENT || probe.empty() || probe == "/") return false;
        std::string parent = fileops::path_dirname(probe);
        // "/x" has the parent "" by the path rules; on an absolute path that is the root.
        if (parent.empty() && probe[0] == '/') parent = "/";
        probe = parent;
    }
}

// The error number comes in as an argument, read before the message lookup and the log can change
// errno.
void log_unreadable(int err) { Log::Line(0, 1) << plain_text("err_get_free_space") << errno_text(err); }

}  // namespace

std::uint64_t free_kilobytes(std::uint64_t block_size, std::uint64_t blocks_available) {
    // Split so that neither product can overflow 64 bits.
    return (blocks_available / 1024) * block_size + (blocks_available % 1024) * block_size / 1024;
}

std::uint64_t get_free_kilobytes(const std::string& path) {
    struct statfs st;
    if (!statfs_nearest(path, st)) {
        log_unreadable(errno);
        return 0;
    }
    // f_bavail leaves out the blocks reserved for root, so the figure can be lower than all free
    // blocks.
    return free_kilobytes(static_cast<std::uint64_t>(st.f_bsize), static_cast<std::uint64_t>(st.f_bavail));
}

// Adds to the groups passed in without clearing them; a group that already exists keeps its
// free_kb.
void group_by_file_system(const std::vector<std::string>& dirs, std::vector<FileSystemGroup>& groups) {
    for (const std::string& dir : dirs) {
        struct statfs st;
        if (!statfs_nearest(dir, st)) {
            log_unreadable(errno);
            continue;
        }
        // Points into the vector and would dangle once that grows; push_back on groups runs only
        // when no match was found.
        FileSystemGroup* group = nullptr;
        for (FileSystemGroup& g : groups) {
            // fsid_t has no comparison operator, so its bytes are compared.
            if (std::memcmp(&g.fsid, &st.f_fsid, sizeof(fsid_t)) == 0) {
                group = &g;
                break;
            }
        }
        if (group != nullptr) {
            group->dirs.push_back(dir);
            continue;
        }
        FileSystemGroup fresh;
        fresh.dirs.push_back(dir);
        fresh.free_kb = free_kilobytes(static_cast<std::uint64_t>(st.f_bsize), static_cast<std::uint64_t>(st.f_bavail));
        fresh.fsid = st.f_fsid;
        groups.push_back(std::move(fresh));
    }
}

disk_requirement_t disk_requirement_of(const std::map<std::string, std::int64_t>& kilobytes) {
    disk_requirement_t requirement;
    for (const auto& [dir, kb] : kilobytes)
        requirement[dir] = kb < 0 ? 0 : static_cast<std::uint32_t>(std::min<std::int64_t>(kb, UINT32_MAX));
    return requirement;
}

bool check_disk_space(const disk_requirement_t& requirement, std::ostream& out) {
    std::vector<std::string> dirs;
    for (const auto& entry : requirement) dirs.push_back(entry.first);
    std::vector<FileSystemGroup> groups;
    group_by_file_system(dirs, groups);

    bool enough = true;
    for (const FileSystemGroup& group : groups) {
        out << plain_text("diskspace_page_required_in_dirs");
        // 64 bits wide, since several 32-bit needs can add up to more than 32 bits hold.
        std::uint64_t total = 0;
        for (const std::string& dir : group.dirs) {
            std::uint32_t required = requirement.at(dir);
            if (required == 0) continue;
            out << catalog_text("diskspace_page_dir_required", dir, megabytes(required));
            total += required;
        }
        out << catalog_text("diskspace_page_total_required", megabytes(total), megabytes(group.free_kb));
        // A need equal to the free space passes. The unsigned subtraction below relies on this
        // test: 3072 needed with 2048 free reports 1 megabyte missing.
        if (group.free_kb < total) {
            out << catalog_text("diskspace_page_need_free", megabytes(total - group.free_kb));
            enough = false;
        }
        out << "\n" << std::flush;
    }
    return enough;
}
