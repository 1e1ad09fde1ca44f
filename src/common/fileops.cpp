/*
 * Wraps file system calls with logging and with errors that carry a catalog text for the user.
 * Queries such as exists answer false when the status cannot be read, while operations that change
 * something throw. Copying comes in two kinds: copy_file removes the destination and creates it
 * anew, and the synced variants write into an opened file and fsync it. replace_file instead
 * prepares a temporary file and renames it over the old one. Some functions let std::filesystem
 * exceptions through instead of throwing the class error.
 */
#include "common/fileops.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/format.hpp>
#include <boost/numeric/conversion/cast.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/DiskFull.h"
#include "common/Log.h"
#include "common/error.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

namespace fs = std::filesystem;

namespace {

// The user-visible failures of the file operations are system errors.
error file_error(int rep, const std::string& text) {
    // Class 4 is "system" in error::getClassName. A rep of 2 makes getReport add error_rep_again;
    // a rep of 1 does not.
    error e(4, rep, 1, 2);
    e << text;
    return e;
}

// The start position 0 lets rfind match at the beginning alone, so the rest of the text is not
// searched.
bool has_prefix(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// strerror fills a buffer that every thread shares; the description table is read-only.
std::string errno_text(int err) {
    // The lookup gives null for a number it does not know, hence the fallback text.
    const char* text = ::strerrordesc_np(err);
    return text ? text : "Unknown error";
}

std::string home_cache;
char home_buffer[4096];

}  // namespace

namespace fileops {

// Writes the whole buffer, going on after partial writes and after a signal. On false, errno tells
// the reason, so callers must read it before any other call can change it.
bool write_all(int fd, const void* buffer, size_t size) {
    const char* data = static_cast<const char*>(buffer);
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write that takes nothing sets no errno, so one is set here for the callers'
            // messages; it also keeps the loop from spinning.
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string path_basename(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a/b" gives "a", but both "b" and "/b" give an empty string, so the result does not tell a
// relative name from one in the root directory.
std::string path_dirname(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string file_basename(const std::string& path) { return path_basename(path); }

std::string file_dirname(const std::string& path) { return path_dirname(path); }

void add_trailing_char(std::string& text, char c) {
    // An empty text also gets the character, so an empty path becomes "/" when c is a slash.
    if (text.empty() || text.back() != c) text.push_back(c);
}

void strip_trailing_chars(std::string& text, char c) {
    std::string::size_type last = text.find_last_not_of(c);
    // "a//" becomes "a". A text made of nothing but c has no other character to keep and becomes
    // empty, so "/" turns into "".
    text.erase(last == std::string::npos ? 0 : last + 1);
}

std::string copy_path(const std::string& path) { return path; }

bool exists(const std::string& path) {
    // One log line stays open through the function, so the outcome is joined to the path.
    Log::Line line(3, 1);
    line << "fileops::exists: " << path;
    if (has_prefix(path, "http://") || has_prefix(path, "ftp://")) {
        line << "no (not local)";
        return false;
    }
    try {
        // status follows links, so a link whose target is missing counts as not existing;
        // copy_file has an extra step for this case.
        fs::file_type type = fs::status(path).type();
        if (type == fs::file_type::none || type == fs::file_type::not_found) {
            line << " - no";
            return false;
        }
        line << " - yes";
        return true;
    } catch (const fs::filesystem_error& e) {
        line << " -  " << e.what();
        return false;
    }
}

bool is_directory(const std::string& path) {
    try {
        return fs::status(path).type() == fs::file_type::directory;
    } catch (const fs::filesystem_error& e) {
        Log::Line(3, 1) << e.what();
        return false;
    }
}

bool is_file(const std::string& path) {
    try {
        fs::file_type type = fs::status(path).type();
        if (type == fs::file_type::none || type == fs::file_type::not_found) return false;
        // Whatever exists and is not a directory counts as a file, devices and pipes included.
        return fs::status(path).type() != fs::file_type::directory;
    } catch (const fs::filesystem_error& e) {
        Log::Line(3, 1) << e.what();
        return false;
    }
}

// Sizes up to 4294967295 bytes fit; a larger file makes numeric_cast throw instead of giving a
// wrapped value.
std::uint32_t file_size(const std::string& path) { return boost::numeric_cast<std::uint32_t>(fs::file_size(path)); }

std::time_t last_write_time(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // Saved first, because building the exception's arguments may allocate and change errno.
        int err = errno;
        throw fs::filesystem_error("last_write_time", path, std::error_code(err, std::generic_category()));
    }
    return st.st_mtime;
}

void remove(const std::string& path) {
    Log::Line(3, 1) << "fileops::remove(" << path << ")";
    fs::file_type type = fs::status(path).type();
    // Removing something that is not there is no error. A directory that still has entries makes
    // the removal below fail and throw.
    if (type == fs::file_type::none || type == fs::file_type::not_found) return;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) throw file_error(1, catalog_text("err_rmfile2", path, ec.message()));
}

std::uint32_t remove_all(const std::string& path) {
    Log::Line(3, 1) << "fileops::remove_all(" << path << ")";
    // The count includes the path itself and everything below it; it is 0 when nothing was there.
    return boost::numeric_cast<std::uint32_t>(fs::remove_all(path));
}

void rename(const std::string& from, const std::string& to) {
    Log::Line(3, 1) << "fileops::rename(" << from << ", " << to << ")";
    // An existing file at the destination is replaced, and a failure throws filesystem_error, not
    // error.
    fs::rename(from, to);
}

bool create_directory(const std::string& path) {
    Log::Line(3, 1) << "fileops::create_directory(" << path << ")";
    // False means that something already exists at the path, which need not be a directory.
    if (exists(path)) return false;
    // Makes each missing parent in turn: "/a/b" is cut to "/a" and then "/a/b". Starting at 1
    // skips the leading slash, which would give an empty prefix.
    for (std::string::size_type i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string prefix = path.substr(0, i);
        struct stat st;
        // Also passes over the prefixes that a doubled or trailing slash yields, such as "a/"
        // after "a".
        if (::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (::mkdir(prefix.c_str(), 0755) != 0) {
            // Turned into text before the log call, which could change errno.
            std::string text = errno_text(errno);
            Log::Line(1, 1) << "Can't create directory " << path << ": error in create " << prefix << ": " << text;
            throw file_error(1, catalog_text("err_mkdir", path, text));
        }
    }
    return true;
}

void copy_file(const std::string& from, const std::string& to) {
    Log::Line(3, 1) << "fileops::copy_file(" << from << ", " << to << ")";
    if (!exists(from)) throw file_error(1, catalog_text("err_copy1", from));
    if (is_directory(from)) throw file_error(1, catalog_text("err_copy2", from, from));
    // Removing the destination first would delete the only copy when both name one file.
    std::error_code same;
    // The error_code overload is used because the destination often does not exist yet; that gives
    // false here instead of an exception.
    if (fs::equivalent(from, to, same)) throw file_error(1, catalog_text("err_copy3", from, to));
    remove(to);
    ::usleep(100000);
    // Still there after the removal and the pause means that something has put it back, so the
    // copy is given up.
    if (exists(to)) throw file_error(1, catalog_text("err_copy3", from, to));
    // A dangling link survives the removal above (its status is "not found"); writing to it
    // would create or overwrite whatever it points at.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(to, ec)) && ::unlink(to.c_str()) != 0) {
        throw file_error(1, catalog_text("err_rmfile2", to, errno_text(errno)));
    }

    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw file_error(1, catalog_text("err_fileread1", from, errno_text(errno)));
    // O_EXCL: the destination was just removed; anything that appears there meanwhile,
    // a link above all, is not ours to write into.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0) {
        // Kept before close, which may overwrite errno; the other failure paths below do the same.
        int err = errno;
        ::close(in);
        throw file_error(1, catalog_text("err_filewrite1", to, errno_text(err)));
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(in);
            ::close(out);
            throw file_error(1, catalog_text("err_fileread2", from, errno_text(err)));
        }
        if (n == 0) break;
        // On failure both descriptors are closed, but what was already written stays at the
        // destination.
        if (!write_all(out, buffer, static_cast<size_t>(n))) {
            int err = errno;
            ::close(in);
            ::close(out);
            throw file_error(1, catalog_text("err_filewrite2", to, errno_text(err)));
        }
    }
    ::close(in);
    // Delayed write errors (a full disk, NFS) surface at close.
    if (::close(out) != 0) throw file_error(1, catalog_text("err_filewrite2", to, errno_text(errno)));
}

namespace {

// Copies by blocks and fsyncs; closes neither descriptor.
void copy_synced(int in, const std::string& from, int out, const std::string& to) {
    char block[4096];
    for (;;) {
        ssize_t n = ::read(in, block, sizeof block);
        if (n < 0) throw file_error(2, catalog_text("err_fileread2", from, errno_text(errno)));
        if (n == 0) break;
        ssize_t written = ::write(out, block, static_cast<size_t>(n));
        if (written != n) {
            // A short write sets no errno; it means the device took no more.
            const int err = written < 0 ? errno : ENOSPC;
            // A full disk gets an exception of its own, so callers can tell it from other write
            // errors.
            if (disk_space::is_full_errno(err)) throw disk_full(to, 1);
            throw file_error(2, catalog_text("err_filewrite2", to, errno_text(err)));
        }
    }
    // A write succeeds once the data is in the system's cache; errors of the device may show up no
    // earlier than here.
    if (::fsync(out) != 0) {
        const int err = errno;
        if (disk_space::is_full_errno(err)) throw disk_full(to, 1);
        throw file_error(2, "[fsync] " + catalog_text("err_filewrite2", to, errno_text(err)));
    }
}

}  // namespace

void copy_file_synced(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw file_error(2, catalog_text("err_fileread1", from, errno_text(errno)));
    // Unlike copy_file, this writes into an existing file, through a link if there is one, and the
    // file keeps its owner and permissions.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        int err = errno;
        ::close(in);
        throw file_error(2, catalog_text("err_filewrite1", to, errno_text(err)));
    }
    try {
        copy_synced(in, from, out, to);
    } catch (...) {
        ::close(in);
        ::close(out);
        throw;
    }
    // The output is closed first because its close can still report lost data. After a failed
    // close the descriptor is not closed again, since its number may already be in use elsewhere.
    if (::close(out) != 0) {
        int err = errno;
        ::close(in);
        throw file_error(2, "[close] " + catalog_text("err_filewrite2", to, errno_text(err)));
    }
    if (::close(in) != 0) throw file_error(2, "[close] " + catalog_text("err_fileread2", from, errno_text(errno)));
}

// Copies to a descriptor the caller has opened, from its current position, and leaves it open on
// success and on failure. The name is used for messages alone.
void copy_file_synced(const std::string& from, int out, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw file_error(2, catalog_text("err_fileread1", from, errno_text(errno)));
    try {
        copy_synced(in, from, out, to);
    } catch (...) {
        ::close(in);
        throw;
    }
    if (::close(in) != 0) throw file_error(2, "[close] " + catalog_text("err_fileread2", from, errno_text(errno)));
}

int create_empty_file(const std::string& path) {
    // Mode 0600 applies to a new file; an existing one is emptied and keeps its permissions.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw file_error(2, catalog_text("err_filewrite1", path, errno_text(errno)));
    return ::close(fd);
}

void replace_file(const std::string& path, const std::string& text, unsigned mode) {
    // The temporary file stands beside the target because a rename works just within one file
    // system. mkostemp writes the unique name into this string, which the later rename and unlink
    // use.
    std::string name = path + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw file_error(2, catalog_text("err_filewrite1", path, errno_text(errno)));
    // On the disk before the rename: after a crash the path holds the old file or the whole new one,
    // never an empty one.
    bool written = fileops::write_all(fd, text.data(), text.size()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // The chain above stops at its first failure, so errno belongs to that step; it is saved
    // before close can change it.
    int err = errno;
    // Delayed write errors (a full disk, NFS) surface at close.
    if (::close(fd) != 0 && written) {
        // Set just when all earlier steps succeeded, so that a close error never hides the first
        // cause.
        written = false;
        err = errno;
    }
    if (written && ::rename(name.c_str(), path.c_str()) != 0) {
        written = false;
        err = errno;
    }
    if (!written) {
        ::unlink(name.c_str());
        if (disk_space::is_full_errno(err)) throw disk_full(path, 1);
        throw file_error(2, catalog_text("err_filewrite2", path, errno_text(err)));
    }
    // The rename itself lasts once the directory is on the disk.
    const std::string::size_type slash = path.rfind('/');
    // "x" gives ".", "/x" gives "/" and "/etc/x" gives "/etc".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures are ignored from here on, as the new file is already in place and there is nothing
    // to undo.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::string get_home_dir() {
    // The first non-empty answer is kept for the life of the process, even if the effective user
    // changes later. An empty home directory is looked up again on each call.
    if (!home_cache.empty()) return home_cache;
    uid_t uid = ::geteuid();
    Log::Line(3, 1) << "DEBUG: get_home_dir: myUID=" << uid;
    errno = 0;
    // This result is just logged; the directory returned comes from the walk through the entries
    // below.
    struct passwd* pwd = ::getpwuid(uid);
    int err = errno;
    Log::Line(3, 1) << "DEBUG: get_home_dir: myPWD=" << static_cast<const void*>(pwd);
    if (pwd == nullptr) Log::Line(3, 1) << "DEBUG: get_home_dir: Can't get getpwuid: " << errno_text(err);

    ::setpwent();
    struct passwd* entry = nullptr;
    for (;;) {
        entry = ::getpwent();
        Log::Line(3, 1) << "DEBUG: get_home_dir: passwdLine=" << static_cast<const void*>(entry);
        // Stops at the first entry with the user's number, or with null at the end of the list.
        if (entry == nullptr || entry->pw_uid == uid) break;
    }
    if (entry != nullptr) {
        const char* dir = entry->pw_dir ? entry->pw_dir : "";
        Log::Line(3, 1) << "DEBUG: get_home_dir: passwdLine not NULL, get value " << dir;
        // Copied out before endpwent, as the entry lies in storage of the library. strncpy adds no
        // NUL when the text fills the space, so the last byte is set by hand; a longer path is cut
        // to 4095 characters.
        std::strncpy(home_buffer, dir, sizeof home_buffer - 1);
        home_buffer[sizeof home_buffer - 1] = '\0';
    } else if (exists("/root")) {
        Log::Line(3, 1) << "DEBUG: get_home_dir: passwdLine is NULL, return /root";
        std::strcpy(home_buffer, "/root");
    } else {
        Log::Line(3, 1) << "DEBUG: get_home_dir: passwdLine is NULL, return /";
        std::strcpy(home_buffer, "/");
    }
    ::endpwent();
    Log::Line(3, 1) << "DEBUG: get_home_dir: return " << home_buffer;
    home_cache = home_buffer;
    return home_cache;
}

}  // namespace fileops
