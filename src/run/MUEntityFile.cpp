#include "run/MUEntityFile.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "common/DiskFull.h"
#include "common/Log.h"
#include "common/ProgressValueRender.h"
#include "common/SystemCmd.h"
#include "common/UniqueFd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "sources/FileFetcher.h"

namespace {

error system_error() { return error(4, 2, 2, 2); }

bool is_existing_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Any status but "not there" counts: a directory or a special file is a target too.
bool target_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

template <class Entry, class Lookup>
bool lookup_name(const std::string& name, Entry& entry, std::vector<char>& buffer, Lookup lookup) {
    buffer.resize(4096);
    for (;;) {
        Entry* found = nullptr;
        int rc = lookup(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0) throw INTERNAL_ERROR << "lookup of '" << name << "' failed: " << errno_text(rc);
        return found != nullptr;
    }
}

// Only root can change what such a directory holds: owned by root and writable by nobody else,
// or sticky (others may add names there but not move root's).
bool only_root_writes(const struct stat& st) {
    return st.st_uid == 0 && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX));
}

struct TrustedDirectory {
    UniqueFd fd;
    std::string untrusted;  // the first directory on the way that others can change; empty when none
};

// Opens the directory one component at a time without following links by name. A link met in a
// directory only root can change is followed by reading it and walking its text the same way, so
// no directory on the way (the links' own targets included) can be switched by another user.
TrustedDirectory open_trusted_directory(const std::string& dir) {
    TrustedDirectory out;
    auto fail_open = [&](const std::string& path) {
        error e = system_error();
        e << "Can't open directory " << path << ": " << errno_text(errno);
        throw e;
    };
    std::deque<std::string> rest;
    auto push_front_path = [&](const std::string& path) {
        std::vector<std::string> parts;
        std::string part;
        for (char c : path + "/") {
            if (c != '/') {
                part += c;
            } else if (!part.empty()) {
                if (part != ".") parts.push_back(part);
                part.clear();
            }
        }
        rest.insert(rest.begin(), parts.begin(), parts.end());
    };
    auto check = [&](const std::string& walked) {
        struct stat st;
        if (::fstat(out.fd.get(), &st) != 0) fail_open(walked);
        if (!only_root_writes(st) && out.untrusted.empty()) out.untrusted = walked;
    };
    std::string walked = dir[0] == '/' ? "/" : ".";
    out.fd.reset(::open(walked.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (out.fd.get() < 0) fail_open(walked);
    check(walked);
    push_front_path(dir);
    int links = 0;
    while (!rest.empty() && out.untrusted.empty()) {
        const std::string name = rest.front();
        rest.pop_front();
        const std::string next = (walked == "/" ? "" : walked) + "/" + name;
        struct stat st;
        if (::fstatat(out.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) fail_open(next);
        if (S_ISLNK(st.st_mode)) {
            std::vector<char> text(PATH_MAX + 1);
            const ssize_t n = ::readlinkat(out.fd.get(), name.c_str(), text.data(), text.size() - 1);
            if (n < 0) fail_open(next);
            errno = ELOOP;
            if (++links > 40) fail_open(next);
            const std::string link(text.data(), static_cast<size_t>(n));
            push_front_path(link);
            if (!link.empty() && link[0] == '/') {
                walked = "/";
                out.fd.reset(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                if (out.fd.get() < 0) fail_open(walked);
                check(walked);
            }
            continue;
        }
        out.fd.reset(::openat(out.fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (out.fd.get() < 0) fail_open(next);
        walked = next;
        check(walked);
    }
    return out;
}

// A fresh name beside the target, made with O_EXCL so nothing planted there is opened.
int create_unique(int dirfd, std::string& name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = "update";
        for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof(letters) - 1)];
        int fd = ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

MUEntityFile::MUEntityFile(FileFetcher* fetcher_, const std::string& sourceName_, const std::string& target_,
                           const std::string& md5_, bool createNew_,
                           std::shared_ptr<ProgressValue<unsigned int>> patchingCounter_,
                           std::shared_ptr<ProgressValue<unsigned int>> downloadCounter_)
    : MUEntity(std::move(patchingCounter_)),
      fetcher(fetcher_),
      sourceName(sourceName_),
      target(target_),
      md5(md5_),
      createNew(createNew_),
      downloadCounter(std::move(downloadCounter_)) {}

void MUEntityFile::setPermissions(const std::string& user, const std::string& group, unsigned set, unsigned clear) {
    userName = user;
    groupName = group;
    bitsToSet = set;
    bitsToClear = clear;
}

void MUEntityFile::check() {
    status = ST_SKIPPED;
    if (createNew) {
        if (!is_existing_directory(path_dirname(target))) {
            Log::Line(2) << "Skip '" << target << "' creation, directory does not exist";
            return;
        }
    } else if (!target_exists(target)) {
        Log::Line(2) << "Skip '" << target << "' replacement, it does not exist";
        return;
    }
    parseUnixPermissions();
    ++downloadCounter->total;
    downloadCounter->notify();
    status = ST_CHECKED;
}

void MUEntityFile::parseUnixPermissions() {
    mode = 0644;
    uid = static_cast<uid_t>(-1);
    gid = static_cast<gid_t>(-1);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        mode = st.st_mode;
        uid = st.st_uid;
        gid = st.st_gid;
        // A link's own mode is always 0777: the replacement takes the mode of the file it names.
        struct stat pointed;
        if (S_ISLNK(st.st_mode) && ::stat(target.c_str(), &pointed) == 0) mode = pointed.st_mode;
    }
    if (bitsToSet & bitsToClear) throw INTERNAL_ERROR << "mode bits both set and cleared for " << target;
    mode = (mode | bitsToSet) & ~bitsToClear;
    std::vector<char> buffer;
    if (!userName.empty()) {
        struct passwd pw;
        if (!lookup_name(userName, pw, buffer, ::getpwnam_r)) {
            error e = system_error();
            e << "User named '" << userName << "' does not exist on this system.";
            throw e;
        }
        uid = pw.pw_uid;
    }
    if (!groupName.empty()) {
        struct group gr;
        if (!lookup_name(groupName, gr, buffer, ::getgrnam_r)) {
            error e = system_error();
            e << "Group named '" << groupName << "' does not exist on this system.";
            throw e;
        }
        gid = gr.gr_gid;
    }
    Log::Line(3) << "DEBUG: parseUnixPermissions: mode=0" << std::oct << mode << std::dec << ", uid=" << uid
                 << ", gid=" << gid;
}

void MUEntityFile::prepare() {
    if (status == ST_SKIPPED) return;
    fetchedPath = fetcher->getFile(sourceName, md5, "");
    if (fetchedPath.empty()) {
        status = ST_SKIPPED;
        return;
    }
    ++patchingCounter->total;
    patchingCounter->notify();
    status = ST_PREPARED;
}

void MUEntityFile::apply() {
    if (status == ST_SKIPPED) {
        Log::Line(2) << "Skipping file " << target;
        return;
    }
    ++patchingCounter->value;
    patchingCounter->text = PatchingProgressRenderer::itemText("mu_patching_file", target);
    patchingCounter->notify();
    status = ST_FAILED;
    replaceFile(fetchedPath);
    status = ST_APPLIED;
}

void MUEntityFile::replaceFile(const std::string& fetched) {
    const std::string dir = path_dirname(target);
    const std::string base = path_basename(target);
    // Everything below works on the directory's descriptor, so a name swapped for a link between
    // two steps cannot lead root's writes, owner change or mode change to another file.
    TrustedDirectory directory = open_trusted_directory(dir.empty() ? "." : dir);
    if (!directory.untrusted.empty()) {
        error e = system_error();
        e << "Can't overwrite " << target << ": " << directory.untrusted << " is writable by users other than root";
        throw e;
    }
    std::string tempName;
    UniqueFd fd(create_unique(directory.fd.get(), tempName));
    if (fd.get() < 0) {
        const int err = errno;
        if (disk_space::is_full_errno(err)) throw disk_full(target, 0);
        error e = system_error();
        e << "Can't generate unique file name with mkstemp: " << errno_text(err);
        throw e;
    }
    const std::string temp = dir + "/" + tempName;
    // The target is untouched until the rename; a half-made replacement is not left beside it.
    auto fail = [&](const std::string& text) {
        const int err = errno;
        const std::string reason = errno_text(err);
        ::unlinkat(directory.fd.get(), tempName.c_str(), 0);
        if (disk_space::is_full_errno(err)) throw disk_full(target, 0);
        error e = system_error();
        e << text << reason;
        throw e;
    };
    try {
        copy_file_synced(fetched, fd.get(), temp);
    } catch (const disk_full&) {
        // Named by the target: the temporary file is gone and means nothing to the reader.
        ::unlinkat(directory.fd.get(), tempName.c_str(), 0);
        throw disk_full(target, 0);
    } catch (...) {
        ::unlinkat(directory.fd.get(), tempName.c_str(), 0);
        throw;
    }
    if ((uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) && ::fchown(fd.get(), uid, gid) < 0)
        fail("Can't change file ownership for " + temp + ": ");
    if (::fchmod(fd.get(), mode & 07777) != 0) fail("Can't change file mode for " + temp + ": ");
    if (::fsync(fd.get()) != 0) fail("Can't change file mode for " + temp + ": ");
    if (::renameat(directory.fd.get(), tempName.c_str(), directory.fd.get(), base.c_str()) != 0)
        fail("Can't overwrite " + target + ": ");
    patchedFiles.push_back(target);
}
