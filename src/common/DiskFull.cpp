/*
 * Turns a full file system into an error that names the path, the mounted source and the mount
 * point. For a failed tool, tool_failure() looks for known phrases in the output, takes the path
 * from the line that matched, falls back to the fullest of the directories written to, and builds
 * a disk_full from the result. The disk_full constructor reduces the path to a part that exists
 * and looks up its mount in /proc/self/mountinfo. mount_holding() and the first form of fullest()
 * work purely on what they are handed, without reading the system themselves.
 */
#include "common/DiskFull.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "messages/CatalogText.h"

namespace {

// The texts of a full file system in the tools' output; the package tools run in the C locale.
bool says_full_line(const std::string& line) {
    for (const char* text : {"No space left on device", "Disk quota exceeded", "You don't have enough free space in"})
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// mountinfo writes blanks, tabs, new lines and backslashes of a path as octal escapes.
std::string unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash, so i + 3 has to be a valid index. "\040" is
        // octal for 32, a blank; a backslash without three octal digits behind it is copied as it
        // stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Matches whole path components: "/var" contains "/var" and "/var/lib" but not "/variant". The
// root needs its own case, because the general test would look for a second slash right after the
// first.
bool contains_path(const std::string& point, const std::string& path) {
    if (point == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

// The path itself when it exists, else its nearest existing parent: a tool names files that its
// failure removed again.
std::string existing_part(const std::string& path) {
    std::filesystem::path probe = std::filesystem::path(path).lexically_normal();
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing and the search goes on upwards.
    while (!probe.empty() && probe != probe.root_path() && !std::filesystem::exists(probe, ec)) {
        probe = probe.parent_path();
    }
    std::string text = probe.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    // A relative path of which nothing exists shrinks to nothing, and then the path as given is
    // returned.
    return text.empty() ? path : text;
}

std::string read_mountinfo() {
    std::ifstream in("/proc/self/mountinfo");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

disk_full::disk_full(const std::string& path, int e_sys) : error(4, 1, e_sys, 1) {
    const std::string named = existing_part(path);
    std::error_code ec;
    // Mount points are compared as text, so symbolic links must be resolved first: if /data links
    // to /srv/data, a mount on /srv is the one that matters.
    std::string absolute = std::filesystem::weakly_canonical(named, ec).string();
    if (ec || absolute.empty()) absolute = named;
    disk_space::Mount mount = disk_space::mount_holding(read_mountinfo(), absolute);
    // Without a matching mount the root stands in, and a missing source repeats the mount point,
    // so that the message has no empty places.
    if (mount.point.empty()) mount.point = "/";
    if (mount.source.empty()) mount.source = mount.point;
    *this << catalog_text("err_disk_full", named, mount.source, mount.point);
}

namespace disk_space {

bool is_full_errno(int err) { return err == ENOSPC || err == EDQUOT; }

bool says_full(const std::string& output) { return says_full_line(output); }

std::string path_named(const std::string& output) {
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (!says_full_line(line)) continue;
        // A later path on the line replaces an earlier one. In "cannot write /a/b: No space left
        // on device" the word ends at the blank, giving "/a/b:", and the colon is then cut off.
        std::string last;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '/') continue;
            // A path starts a word or a quotation; "file:/x" and "a/b" are no absolute paths.
            if (i > 0 && std::string(" \t'\"`([=").find(line[i - 1]) == std::string::npos) continue;
            std::size_t end = i;
            while (end < line.size() && std::string(" \t'\"`),;").find(line[end]) == std::string::npos) ++end;
            std::string path = line.substr(i, end - i);
            // The end of a sentence or of "path:" is no part of the path.
            while (path.size() > 1 && (path.back() == '.' || path.back() == ':' || path.back() == '/')) path.pop_back();
            last = path;
            // Resumes behind the path, so that its inner slashes are not examined again; the
            // character stepped over is a delimiter, not a slash.
            i = end;
        }
        return last;
    }
    return std::string();
}

Mount mount_holding(const std::string& mountinfo, const std::string& path) {
    Mount found;
    std::istringstream in(mountinfo);
    std::string line;
    while (std::getline(in, line)) {
        // ID parent major:minor root mount-point options [optional fields] - type source options
        std::istringstream fields(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        if (words.size() < 5) continue;
        // The number of optional fields varies, so the source is located from the lone "-". In "36
        // 35 98:0 / /mnt rw shared:1 - ext4 /dev/sda1 rw" the point is word 4, the dash word 7 and
        // the source word 9.
        const auto dash = std::find(words.begin() + 5, words.end(), "-");
        if (dash == words.end() || std::distance(dash, words.end()) < 3) continue;
        const std::string point = unescape(words[4]);
        // Both points contain the path, so equal length means the same point; the later mount then
        // replaces the earlier one, which it covers.
        if (!contains_path(point, path) || point.size() < found.point.size()) continue;
        found.point = point;
        found.source = unescape(*(dash + 2));
    }
    return found;
}

std::string fullest(const std::vector<std::string>& candidates,
                    const std::function<std::optional<unsigned long long>(const std::string&)>& bytes_free) {
    std::string best;
    std::optional<unsigned long long> least;
    for (const std::string& candidate : candidates) {
        const std::optional<unsigned long long> space = bytes_free(candidate);
        if (!space) continue;
        // The strict comparison keeps the earlier candidate when two have equal space.
        if (!least || *space < *least) {
            least = space;
            best = candidate;
        }
    }
    if (best.empty() && !candidates.empty()) best = candidates.front();
    return best;
}

std::string fullest(const std::vector<std::string>& candidates) {
    return fullest(candidates, [](const std::string& path) -> std::optional<unsigned long long> {
        struct statvfs st;
        if (::statvfs(path.c_str(), &st) != 0) return std::nullopt;
        // Some file systems report no inode total; there f_files is 0 and a zero f_ffree does not
        // mean that they are full.
        if (st.f_files != 0 && st.f_ffree == 0) return 0ULL;
        // Root writes into the reserved blocks too.
        return static_cast<unsigned long long>(st.f_bfree) * st.f_frsize;
    });
}

std::optional<disk_full> tool_failure(const std::string& output, const std::vector<std::string>& writes, int e_sys) {
    if (!says_full(output)) return std::nullopt;
    std::string path = path_named(output);
    if (path.empty()) path = fullest(writes);
    // Covers output that names no path together with an empty list of directories.
    if (path.empty()) path = "/";
    return disk_full(path, e_sys);
}

}  // namespace disk_space
