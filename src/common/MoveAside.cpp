/*
 * Renames whatever stands at the path to a name with 16 random hex digits, retrying up to ten
 * times with fresh digits while the new name is taken.
 */
#include "common/MoveAside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>

#include <cerrno>

#include "common/Digest.h"
#include "common/error.h"

std::string fileops::move_aside(const std::string& path, const std::function<error(int)>& failure) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        unsigned char bytes[8];
        if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) throw failure(errno);
        const std::string aside = path + ".aside-" + digest::to_hex(bytes, sizeof bytes);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        // The path was already empty, which counts as success: the caller gets an empty name.
        if (errno == ENOENT) return std::string();
        if (errno != EEXIST) throw failure(errno);
    }
    throw failure(EEXIST);
}
