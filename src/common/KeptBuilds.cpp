#include "common/KeptBuilds.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/Digest.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/SystemCmd.h"
#include "common/UniqueFd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "messages/CatalogText.h"

namespace {

// A name of the store: a SHA-256 digest in lower-case hexadecimal, never a path of its own.
bool is_digest(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A directory opened without following a link; fd -1 when it is not there (missing) or cannot be
// opened. untrusted says why it is not root's alone, else is empty.
struct TrustedDir {
    UniqueFd fd;
    bool missing = false;
    std::string untrusted;
};

TrustedDir open_dir(int at, const std::string& path) {
    TrustedDir dir;
    dir.fd.reset(::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.fd.get() < 0) {
        const int err = errno;
        if (err == ENOENT)
            dir.missing = true;
        else if (err == ELOOP || err == ENOTDIR)
            dir.untrusted = catalog_text("open_work_dir_link");
        else
            dir.untrusted = catalog_text("open_work_dir_unusable", errno_text(err));
        return dir;
    }
    struct stat st {};
    if (::fstat(dir.fd.get(), &st) != 0)
        dir.untrusted = catalog_text("open_work_dir_unusable", errno_text(errno));
    else if (st.st_uid != ::geteuid())
        dir.untrusted = catalog_text("open_work_dir_foreign");
    else if ((st.st_mode & 022) != 0)
        dir.untrusted = catalog_text("open_work_dir_writable");
    if (!dir.untrusted.empty()) dir.fd.reset();
    return dir;
}

// The store's directory, below its parent, both root's alone; fd -1 otherwise.
TrustedDir open_store(const std::string& path) {
    TrustedDir parent = open_dir(AT_FDCWD, fileops::file_dirname(path));
    if (parent.fd.get() < 0) return parent;
    return open_dir(parent.fd.get(), fileops::file_basename(path));
}

// A claim as one line: each field escaped, so that no two claims read alike.
std::string claim_text(const KeptBuilds::Claim& claim) {
    std::string line = "for";
    for (const std::string* field : {&claim.productId, &claim.version, &claim.build}) {
        line += ' ';
        for (char c : *field) {
            if (c == '\\')
                line += "\\\\";
            else if (c == ' ')
                line += "\\s";
            else if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
    }
    return line + "\n";
}

// The file that says the copy under the digest was kept for the claimed build: named by both, so
// that a copy is bound to each build it was kept for.
std::string claim_name(const std::string& digest, const KeptBuilds::Claim& claim) {
    return digest + "." + digest::of_text(digest::Algorithm::sha256, claim_text(claim));
}

// Whether the name is a copy of a named digest or a file that binds such a copy to its build.
bool still_named(const std::string& name, const std::set<std::string>& named) {
    if (named.count(name) != 0) return true;
    const std::string::size_type dot = name.find('.');
    return dot != std::string::npos && named.count(name.substr(0, dot)) != 0 && is_digest(name.substr(dot + 1));
}

}  // namespace

KeptBuilds::KeptBuilds() : dir(besideRecord(OpenWork().path())) {}

KeptBuilds::KeptBuilds(std::string directory) : dir(std::move(directory)) {}

void KeptBuilds::keep(const std::string& digest, const std::string& bytes, const Claim& claim) const {
    if (!is_digest(digest) || digest::of_text(digest::Algorithm::sha256, bytes) != digest) throw INTERNAL_ERROR;
    const std::string parentPath = fileops::file_dirname(dir);
    TrustedDir parent = open_dir(AT_FDCWD, parentPath);
    if (parent.missing) {
        fileops::create_directory(parentPath);
        ::chmod(parentPath.c_str(), 0700);
        parent = open_dir(AT_FDCWD, parentPath);
    }
    if (parent.fd.get() < 0) {
        const std::string why = parent.untrusted.empty() ? catalog_text("open_work_dir_link") : parent.untrusted;
        throw error(4, 1, 1, 1) << catalog_text("err_open_work_directory", dir, why, parentPath);
    }
    const std::string name = fileops::file_basename(dir);
    if (::mkdirat(parent.fd.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
        const int err = errno;
        throw error(4, 1, 1, 1) << catalog_text("err_open_work_directory", dir,
                                                catalog_text("open_work_dir_unusable", errno_text(err)), dir);
    }
    const TrustedDir store = open_dir(parent.fd.get(), name);
    if (store.fd.get() < 0) {
        const std::string why = store.untrusted.empty() ? catalog_text("open_work_dir_link") : store.untrusted;
        throw error(4, 1, 1, 1) << catalog_text("err_open_work_directory", dir, why, dir);
    }
    std::optional<std::string> kept;
    if (!read_owed_work_file_at(store.fd.get(), digest, KeptBuilds::MAX_SIZE, kept).empty() || !kept ||
        *kept != bytes) {
        // Anything else there (a damaged copy, a link, a FIFO) is replaced, never written through.
        fileops::replace_file(dir + "/" + digest, bytes, 0600);
        Log::Line(3) << "DEBUG: build description kept as " << dir << "/" << digest;
    }
    // Bound to the build once the copy is there: a claim never stands for a copy that is not.
    const std::string binding = claim_name(digest, claim);
    const std::string text = claim_text(claim);
    std::optional<std::string> bound;
    if (read_owed_work_file_at(store.fd.get(), binding, text.size(), bound).empty() && bound && *bound == text) return;
    fileops::replace_file(dir + "/" + binding, text, 0600);
}

KeptBuilds::Copy KeptBuilds::load(const std::string& digest, const Claim& claim) const {
    Copy copy;
    if (!is_digest(digest)) return copy;
    const std::string path = dir + "/" + digest;
    const TrustedDir store = open_store(dir);
    if (store.missing) return copy;
    const auto refuse = [&copy](Unusable why, const std::string& line) {
        Log::Line(0) << line;
        copy.unusable = why;
        copy.why = line;
        return copy;
    };
    if (store.fd.get() < 0)
        return refuse(Unusable::UNTRUSTED, catalog_text("open_work_kept_untrusted", path, store.untrusted));
    std::optional<std::string> bytes;
    std::string reason = read_owed_work_file_at(store.fd.get(), digest, KeptBuilds::MAX_SIZE, bytes);
    if (!reason.empty()) return refuse(Unusable::UNTRUSTED, catalog_text("open_work_kept_untrusted", path, reason));
    if (!bytes) return copy;
    if (digest::of_text(digest::Algorithm::sha256, *bytes) != digest)
        return refuse(Unusable::DAMAGED, catalog_text("open_work_kept_damaged", path));
    // The bytes are good; whether they are the build's that the entry names is what the copy was
    // kept for, never what an entry says of it.
    const std::string name = claim_name(digest, claim);
    const std::string text = claim_text(claim);
    std::optional<std::string> bound;
    reason = read_owed_work_file_at(store.fd.get(), name, text.size(), bound);
    if (!reason.empty())
        return refuse(Unusable::UNTRUSTED, catalog_text("open_work_kept_untrusted", dir + "/" + name, reason));
    if (!bound || *bound != text)
        return refuse(Unusable::OTHER_BUILD,
                      catalog_text("open_work_kept_other_build", path, claim.productId, claim.version, claim.build));
    copy.unusable = Unusable::NONE;
    copy.bytes = std::move(*bytes);
    return copy;
}

void KeptBuilds::prune(const std::set<std::string>& named) const {
    const TrustedDir store = open_store(dir);
    if (store.fd.get() < 0) {
        if (!store.missing) Log::Line(3) << "DEBUG: kept build descriptions not pruned: " << store.untrusted;
        return;
    }
    // The listing gets a descriptor of its own: closedir closes it.
    DIR* listing = ::fdopendir(::dup(store.fd.get()));
    if (listing == nullptr) return;
    bool removed = false;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || still_named(name, named)) continue;
        struct stat st {};
        if (::fstatat(store.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        if (::unlinkat(store.fd.get(), name.c_str(), 0) == 0) {
            removed = true;
            Log::Line(3) << "DEBUG: kept build description " << dir << "/" << name << " removed: no owed work names it";
        }
    }
    ::closedir(listing);
    if (removed) ::fsync(store.fd.get());
}
