#include "run/MUEntityFile.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "messages/CatalogText.h"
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
    patchingCounter->text = catalog_text("mu_patching_file") + catalog_text("mu_total_progress") + target;
    patchingCounter->notify();
    status = ST_FAILED;
    replaceFile(fetchedPath);
    status = ST_APPLIED;
}

void MUEntityFile::replaceFile(const std::string& fetched) {
    std::string temp = path_dirname(target) + "/updateXXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int err = errno;
        error e = system_error();
        e << "Can't generate unique file name with mkstemp: " << errno_text(err);
        throw e;
    }
    ::close(fd);
    // The target is untouched until the rename; a half-made replacement is not left beside it.
    auto fail = [&](const std::string& text) {
        const std::string reason = errno_text(errno);
        ::unlink(temp.c_str());
        error e = system_error();
        e << text << reason;
        throw e;
    };
    try {
        copy_file_synced(fetched, temp);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if ((uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) && ::chown(temp.c_str(), uid, gid) < 0)
        fail("Can't change file ownership for " + temp + ": ");
    if (::chmod(temp.c_str(), mode & 07777) != 0) fail("Can't change file mode for " + temp + ": ");
    if (::rename(temp.c_str(), target.c_str()) != 0) fail("Can't overwrite " + target + ": ");
    patchedFiles.push_back(target);
}
