/*
 * Keeps executables of this program in a cache directory and replaces the running process with one
 * of them. get_new_version puts a verified executable there; get_arguments_with_state builds an
 * argument list that carries the run's state, and restart executes the cached file with such a
 * list. run_cached_version uses the same cache on its own: it checks the candidate's digest and
 * reported version, then restarts into it or returns. These paths meet in get_cache_file_name, so
 * required_version, or the cache's contents when it is empty, decides which file is meant.
 */
#include "driver/SelfUpgrade.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/Regexp.h"
#include "common/SecretArguments.h"
#include "common/SystemCmd.h"
#include "common/Version.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/md5.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "driver/Driver.h"
#include "driver/Options.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"

namespace {

// Has no trailing slash: get_cache_directory tests and creates this path as it stands and adds the
// slash only to its result.
const char* const CACHE_DIRECTORY = "/var/cache/quorvatel_installer";
// Passed to executables of other versions too, so the text has to be one that they know as well.
const char* const VERSION_ARGUMENT = "--print-version-of-this-binary";

// The restart arguments of the last get_arguments_with_state: the texts are owned here and the
// null-terminated vector points into them.
struct RestartArguments {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// A function-local static, so the list outlives the call that fills it and the pointers handed out
// stay usable afterwards.
RestartArguments& restart_arguments() {
    static RestartArguments list;
    return list;
}

void add_restart_argument(const std::string& text) { restart_arguments().texts.push_back(text); }

// Replaces the file with one holding the text alone, without a line end, written beside it and
// renamed over it: a failed write leaves no truncated checksum, and a link there is not written
// through.
void write_md5sum_file(const std::string& path, const std::string& md5) {
    // The template lies in the target's own directory, which keeps the later rename within one
    // file system; mkostemp overwrites the X's in place.
    std::string name = path + ".XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // The chain stops at the first failing call, so errno read right after it belongs to that
    // call. mkostemp creates the file for its owner alone; fchmod makes it readable to others.
    bool written = fd >= 0 && fileops::write_all(fd, md5.data(), md5.size()) && ::fchmod(fd, 0644) == 0;
    int e = errno;
    // close can report a write error that came late, so its failure counts too, but it does not
    // replace the errno of an earlier failure.
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        e = errno;
    }
    if (written && ::rename(name.c_str(), path.c_str()) != 0) {
        written = false;
        e = errno;
    }
    if (!written) {
        // With a negative fd no temporary file was created, so there is nothing to remove.
        if (fd >= 0) ::unlink(name.c_str());
        error err(4, 2, 1, 3);
        err << "Unable to write " << path << ": " << errno_text(e);
        throw err;
    }
}

}  // namespace

// An existing directory is returned as it is, with its permissions unchecked; run_cached_version
// does its own check of the mode. A failed creation raises out of here.
std::string SelfUpgrade::get_cache_directory() {
    std::string path = CACHE_DIRECTORY;
    if (!fileops::exists(path)) {
        // The mask strips all group and other permissions from the new directory, which
        // run_cached_version needs: it refuses a cache that group or others can write. The mask is
        // process-wide, so both ways out restore it.
        mode_t previous = ::umask(077);
        try {
            fileops::create_directory(path);
        } catch (...) {
            ::umask(previous);
            throw;
        }
        ::umask(previous);
    }
    return path + "/";
}

// With a required version the name is simply built, whether or not the file exists. Without one
// the directory is scanned, and if it holds nothing newer the result carries PROGRAM_VERSION, so
// callers must still test for the file. The answer can change between calls as the cache changes.
std::string SelfUpgrade::get_cache_file_name() {
    const std::string platform = get_platform_name();
    if (!required_version.empty()) return platform + "_" + required_version;

    const std::string directory = get_cache_directory();
    std::vector<std::string> names;
    // The deleter closes the directory on every exit, exceptions included. A directory that cannot
    // be opened leaves the list empty, which yields the current version.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
    if (dir) {
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            struct stat st;
            if (::stat((directory + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            names.push_back(name);
        }
    }
    return platform + "_" + best_cached_version(platform, names, PROGRAM_VERSION);
}

// Starts from current and moves up only on a strictly greater version, so an equal one changes
// nothing. With platform "p" and current 1.2.3, "p_1.2.4" is taken, while "p_1.2.4.md5sum" fails
// the pattern because the name must end after the third number.
std::string SelfUpgrade::best_cached_version(const std::string& platform, const std::vector<std::string>& names,
                                             const std::string& current) {
    std::string best_text = current;
    Version best(best_text);
    Regexp pattern(("^" + quote_regex(platform) + "_(\\d+\\.\\d+\\.\\d+)$").c_str(), true);
    for (const std::string& name : names) {
        if (!pattern.matchSub(name)) continue;
        const std::string found_text = pattern.getMatch(1);
        // The anchors also match at a form feed or carriage return inside a name.
        if (name != platform + "_" + found_text) continue;
        Version found(found_text);
        // Compares Version objects rather than the texts, and keeps the text alongside because the
        // file name is built from it.
        if (found > best) {
            best = found;
            best_text = found_text;
        }
    }
    return best_text;
}

// Takes the first whitespace-delimited word, so a line of the form "digest  filename" gives just
// the digest. A missing, unreadable or blank file fails the same extraction and raises the error.
std::string SelfUpgrade::read_md5sum_file(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word)) {
        error e(1, 1, 1, 3);
        e << catalog_text("err_self_upgrade_no_md5sum");
        throw e;
    }
    return word;
}

// Runs the file itself, so it must already be executable and should have passed its digest check.
// Any exception becomes an empty result, which callers treat as no usable version.
std::string SelfUpgrade::get_executable_version(const std::string& path) {
    std::string line;
    try {
        line = get_command_output_line(shell_quote(path), VERSION_ARGUMENT);
    } catch (...) {
        Log::Line(3) << "Warning: unable to get version from QZ executable " << path;
        return std::string();
    }
    Log::Line(3) << "DEBUG: SelfUpgrade: version is " << line;
    return trim_copy(line);
}

// Compares as versions, not as text. The try covers both conversions, so an unreadable wanted
// version gives false just as an unreadable line does.
bool SelfUpgrade::line_names_version(const std::string& line, const std::string& wanted) {
    const std::string found = trim_copy(line);
    if (found.empty()) return false;
    try {
        return Version(found) == Version(wanted);
    } catch (const error&) {
        return false;
    }
}

// Each check that fails logs and returns, so the current program goes on. The order matters:
// directory permissions and digest are checked before get_executable_version, because that call
// already executes the file.
void SelfUpgrade::run_cached_version() {
    Log::Line(3) << "DEBUG: SelfUpgrade: current version QZ is " << PROGRAM_VERSION;
    // A cache that cannot even be made (a read-only /var) is no reason to stop the run.
    std::string directory;
    try {
        directory = get_cache_directory();
    } catch (const error& e) {
        Log::Line(3) << "DEBUG: SelfUpgrade: " << trim_copy(e.getText());
    }
    struct stat st;
    if (directory.empty() || ::stat(directory.c_str(), &st) != 0) {
        Log::Line(3) << "DEBUG: SelfUpgrade: unable to get status of cache directory.";
        return;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        Log::Line(2) << "DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it.";
        return;
    }

    const std::string candidate = directory + get_cache_file_name();
    // restart puts the cached path into argv[0], so the process it starts recognises itself here
    // and does not restart again.
    if (saved_argv != nullptr && saved_argv[0] != nullptr && std::string(saved_argv[0]).rfind(candidate, 0) == 0) {
        Log::Line(3) << "DEBUG: SelfUpgrade: already runing from cache.";
        return;
    }

    Log::Line(3) << "DEBUG: SelfUpgrade: search cached QZ binary in " << candidate;
    if (!fileops::exists(candidate)) {
        Log::Line(3) << "DEBUG: SelfUpgrade: not exists, return ";
        return;
    }
    Log::Line(3) << "DEBUG: SelfUpgrade: exists, checking md5sum for it";
    const std::string md5sum_path = candidate + ".md5sum";
    if (!fileops::exists(md5sum_path)) {
        Log::Line(3) << "DEBUG: SelfUpgrade: md5sum file is not exists, return ";
        return;
    }

    const std::string expected = read_md5sum_file(md5sum_path);
    // Room for the 32 hexadecimal digits of an MD5 and the terminating null.
    char digest[33];
    if (md5_file(candidate, digest) == nullptr || expected != digest) {
        Log::Line(2) << "SelfUpgrade: md5 missmatch, do not execute this file.";
        return;
    }

    const std::string version = get_executable_version(candidate);
    Log::Line(3) << "DEBUG: SelfUpgrade: version QZ in cache is " << version;
    if (version.empty()) return;

    try {
        // The version the file reports decides, not the one in its name. restart does not return,
        // so the lines after this block run only for an executable that is not newer.
        if (Version(version) > Version(PROGRAM_VERSION)) {
            Log::Line(3) << "DEBUG: SelfUpgrade: in cache is more recent, switch to it";
            restart(saved_argv);
        }
        Log::Line(3) << "DEBUG: SelfUpgrade: not execute from cache, clean it.";
        // Removes the executable alone; the next start then stops at the existence test.
        fileops::remove(candidate);
    } catch (...) {
        Log::Line(3) << "Warning: unable to execute version from QZ self-upgrade cache.";
    }
}

// Recomputes the path from required_version and the cache, so the file must be in place before the
// call. Returns to nobody: execv replaces the process, or the process exits with status 1.
void SelfUpgrade::restart(char** argv) {
    Log::Line(0) << "Doing restart of Velmo Installer...";
    const std::string path = get_cache_directory() + get_cache_file_name();

    // Stands in for a missing or empty argument list, leaving one slot for the path and one for
    // the terminating null.
    char* own[] = {nullptr, nullptr};
    if (argv == nullptr || argv[0] == nullptr) argv = own;
    // Changes the caller's array, which may be saved_argv itself. The copy is never freed, as the
    // process image ends either way.
    argv[0] = ::strdup(path.c_str());

    int argc = 0;
    while (argv[argc] != nullptr) ++argc;
    {
        // The arguments may carry the proxy password: it is logged masked.
        Log::Line line(3);
        line << "DEBUG: try to do execv with following args:";
        for (const std::string& argument : mask_secret_arguments(argc, argv)) line << " '" << argument << "'";
    }

    // The new image keeps the environment, which hands it the proxy password.
    std::vector<std::string> kept = hand_over_secrets(argc, argv);
    // These pointers refer to the strings in kept, which therefore must not change or go out of
    // scope before execv.
    std::vector<char*> arguments;
    for (std::string& argument : kept) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    ::execv(path.c_str(), arguments.data());
    // execv returns only on failure; errno is saved before another call can overwrite it.
    const int e = errno;
    std::fprintf(stderr, "Can't re-run Setwright: %s\n", errno_text(e));
    std::exit(1);
}

// Settles the expected digest, brings the executable into the cache unless a matching one is
// there, makes it runnable and, if a version is required, asks the file which one it is. An
// exception of type error gets the required version's message appended on its way out.
void SelfUpgrade::get_new_version(const SourceUrl& source) {
    Log::Line(0) << "Getting new version of Velmo Installer...";
    try {
        // The executables lie in a directory of their own beside the inventory file.
        auto fetcher = std::make_unique<FileFetcher>(SourceUrl::getDirUrl(source.getUrl()) + binary_directory + "/",
                                                     get_cache_directory());
        const std::string local_name = get_cache_file_name();
        const std::string target = get_cache_directory() + local_name;

        // A digest set beforehand is used as it is. One read here stays in binary_md5, so a later
        // call does not fetch the checksum file again.
        if (binary_md5.empty()) {
            const std::string md5sum_path = fetcher->getFile(binary_name + ".md5sum", "", local_name + ".md5sum");
            binary_md5 = read_md5sum_file(md5sum_path);
        }

        // Existence alone is not enough: a cached file with another digest is fetched again.
        if (!(fileops::exists(target) && get_file_md5(target) == binary_md5)) {
            const std::string fetched = fetcher->getFile(binary_name, binary_md5, local_name);
            if (::strcasecmp(fetched.c_str(), target.c_str()) != 0) {
                // A local source hands out its own file: the cache gets a copy, the source stays
                // whole. The copy is made and checked beside the target and only then takes its
                // place, so the cache never holds a partial or unchecked executable.
                std::string copy = target + ".XXXXXX";
                const int fd = ::mkostemp(copy.data(), O_CLOEXEC);
                if (fd < 0) {
                    error e(4, 1, 1, 2);
                    e << catalog_text("err_filewrite1", copy, errno_text(errno));
                    throw e;
                }
                ::close(fd);
                try {
                    fileops::copy_file(fetched, copy);
                    if (get_file_md5(copy) != binary_md5) {
                        error e(4, 1, 1, 2);
                        e << catalog_text("err_mk5check", target);
                        throw e;
                    }
                    if (::rename(copy.c_str(), target.c_str()) != 0) {
                        error e(4, 1, 1, 2);
                        e << catalog_text("err_filewrite2", target, errno_text(errno));
                        throw e;
                    }
                } catch (...) {
                    ::unlink(copy.c_str());
                    throw;
                }
            }
            // Written under the cache name even when the digest was set beforehand, because
            // run_cached_version ignores an executable without this file.
            write_md5sum_file(target + ".md5sum", binary_md5);
        }

        // Owner may read and execute, nobody may write. This has to come before the version query
        // below, which runs the file.
        if (::chmod(target.c_str(), 0500) != 0) {
            error e(4, 2, 1, 3);
            e << "Unable to change permissions on fresh Velmo Installer file.";
            throw e;
        }

        if (!required_version.empty()) {
            const std::string found = get_executable_version(target);
            // An executable that reports no version, or no readable one, is not the required one.
            if (!line_names_version(found, required_version)) {
                error e(1, 1, 1, 3);
                e << catalog_text("err_selfupg_avail_ver_too_low", found);
                throw e;
            }
            Log::Line(3) << "DEBUG: SelfUpgrade: just downloaded version is satisfy requires from product's config";
        }

        fetcher.reset();
        Log::Line(0) << "Getting done, Velmo Installer is ready to restart.";
    } catch (error& e) {
        // Appends to the caught object by reference, so the rethrown error carries both the cause
        // and this message.
        e.append(1, 1, 1, 3) << catalog_text("err_unable_to_satisfy_version", required_version);
        throw;
    }
}

// Puts the original arguments first and the state after them. Both vectors are static and cleared
// here, so a second call invalidates the array returned by the first. The proxy password is
// included in plain form; restart masks it for the log and passes the list through
// hand_over_secrets.
char** SelfUpgrade::get_arguments_with_state(const char* mode, const SourceUrl& source, const std::string& target,
                                             const Downloader::Proxy& proxy, const BuildManager* inventory) {
    Log::Line(3) << "DEBUG: SelfUpgrade::get_arguments_with_state entry.";
    restart_arguments().texts.clear();
    restart_arguments().pointers.clear();

    for (int i = 0; i < saved_argc && saved_argv != nullptr && saved_argv[i] != nullptr; ++i)
        add_restart_argument(saved_argv[i]);
    add_restart_argument("--source");
    add_restart_argument(source.getUrl());
    add_restart_argument("--target");
    add_restart_argument(target);
    if (!proxy.host.empty()) {
        add_restart_argument("--proxy-host");
        add_restart_argument(proxy.host);
        add_restart_argument("--proxy-port");
        add_restart_argument(std::to_string(proxy.port));
        if (!proxy.user.empty()) {
            add_restart_argument("--proxy-user");
            add_restart_argument(proxy.user);
            add_restart_argument("--proxy-password");
            add_restart_argument(proxy.password);
        }
    }

    // Writes the selection as selectors; the default product "velmo" needs no product option
    // while it comes first.
    struct V : BuildManager::Visitor {
        // The product is written only when it changes. For releases of "velmo", "a", "a", "velmo",
        // the first gets no product option, the second names "a", the third reuses it, and the
        // fourth names "velmo" again because lastProductId is no longer empty.
        void visitRelease(std::shared_ptr<Release> release) override {
            if (!release->selected) return;
            const std::string& productId = release->product->id;
            if (!(lastProductId.empty() && productId == "velmo") && productId != lastProductId) {
                if (productId.empty()) throw internal_error("SelfUpgrade", 238);
                add_restart_argument("--select-product-id");
                add_restart_argument(productId);
                lastProductId = productId;
            }
            add_restart_argument("--select-release-id");
            add_restart_argument(release->id);
        }
        void visitAddon(Addon*) override {}
        void visitBuild(Build*) override {}

        // The product last written as an option; stays empty while only the default product has
        // been seen.
        std::string lastProductId;
    };
    if (inventory) {
        V visitor;
        inventory->accept(visitor);
    }

    add_restart_argument("--disable-browser");
    add_restart_argument("--set-user-interaction-mode");
    // A std::string must not be built from a null pointer, so a null mode becomes an empty
    // argument.
    add_restart_argument(mode ? mode : "");
    RestartArguments& list = restart_arguments();
    // Pointers are taken only after the last text is added: growing the vector can move the
    // strings, and short ones keep their characters inside the object.
    for (std::string& text : list.texts) list.pointers.push_back(text.data());
    list.pointers.push_back(nullptr);
    return list.pointers.data();
}
