// Self-upgrade: a description may demand an exact version of this program; the executable of
// that version is fetched into a local cache, verified and run in place of this process. At
// start-up a verified newer executable found in the cache is run instead.
#pragma once

#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "common/tinybind.h"
#include "inventory/RequiredVersion.h"
#include "sources/Downloader.h"

class BuildManager;
class SourceUrl;

// The requirement itself, and the exception it raises, are read in the inventory.
class SelfUpgrade : public RequiredVersion {
public:
    SelfUpgrade() = delete;

    // Re-executes a verified newer executable from the cache, or returns.
    static void run_cached_version();

    // Replaces the process with the cached executable of the wanted version; argv is
    // null-terminated and its first entry is replaced.
    [[noreturn]] static void restart(char** argv);

    // The cache directory with a trailing '/', created when missing.
    static std::string get_cache_directory();
    static std::string get_cache_file_name();
    static std::string read_md5sum_file(const std::string& path);
    // The version an executable reports; empty when it cannot be had.
    static std::string get_executable_version(const std::string& path);
    // Whether the line an executable printed for its version names the wanted version; an empty
    // or unreadable one names none.
    static bool line_names_version(const std::string& line, const std::string& wanted);
    // Of the names in the cache, the greatest version named "<platform>_X.Y.Z" above current;
    // current when there is none.
    static std::string best_cached_version(const std::string& platform, const std::vector<std::string>& names,
                                           const std::string& current);

    // Leaves a verified executable of the required version in the cache, or raises error.
    static void get_new_version(const SourceUrl& source);

    // The start arguments plus the run's state, null-terminated; valid until the next call.
    static char** get_arguments_with_state(const char* mode, const SourceUrl& source, const std::string& target,
                                           const Downloader::Proxy& proxy, const BuildManager* inventory);
};
