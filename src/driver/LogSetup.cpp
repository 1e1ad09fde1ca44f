#include "driver/LogSetup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "common/Lock.h"
#include "common/Log.h"
#include "common/UniqueFd.h"
#include "common/error.h"
#include "driver/Options.h"
#include "driver/Usage.h"

const char* const LOG_DIRECTORY = "/var/log/velmo/install";
const char* const COMPAT_LOG_DIRECTORY = "/tmp";

namespace {

namespace fs = std::filesystem;

std::string format_time(std::time_t time, const char* format) {
    std::tm local{};
    ::localtime_r(&time, &local);
    char text[128];
    std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Eight random lower-case hexadecimal digits.
std::string random_suffix() {
    static const char digits[] = "0123456789abcdef";
    std::random_device random;
    std::string text;
    for (int i = 0; i < 8; ++i) text += digits[random() % 16];
    return text;
}

void copy_contents(int from, int to, const std::string& fromPath, const std::string& toPath) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("cannot read the old log", fromPath);
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) fail("cannot write the moved log", toPath);
            done += w;
        }
    }
    if (::fsync(to) != 0) fail("cannot write the moved log", toPath);
}

// Moves the log that an older version kept in /tmp into the log directory. /tmp is open to
// every user: only a plain file of our own with no other name is taken, read through the
// descriptor that was checked, so that a planted link or another user's file is never copied.
void move_old_log(const std::string& compatPath, const std::string& logPath, std::time_t start) {
    UniqueFd source(::open(compatPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (source.get() < 0 || ::fstat(source.get(), &opened) != 0) {
        Log::Line(1) << "Warning: Unable to read the old log file " << compatPath;
        return;
    }
    if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() || opened.st_nlink != 1) {
        Log::Line(1) << "Warning: " << compatPath
                     << " is not a log file of this program (another owner or several names); it is left alone.";
        return;
    }

    std::string target = logPath;
    struct stat existing {};
    if (::lstat(logPath.c_str(), &existing) == 0) {
        target = logPath + format_time(start, ".backup_%F_%H%M%S") + "." + random_suffix();
    }
    {
        UniqueFd copy(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (copy.get() < 0) fail("cannot create the moved log", target);
        copy_contents(source.get(), copy.get(), compatPath, target);
    }
    // Remove the name only while it still is the file that was copied.
    struct stat now {};
    if (::lstat(compatPath.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino) {
        if (::unlink(compatPath.c_str()) != 0) fail("cannot remove the old log", compatPath);
    }
}

}  // namespace

std::string log_file_name(std::time_t start, bool separate) {
    return separate ? format_time(start, "setwright3_%F_%H%M.log") : std::string("setwright3.log");
}

void setup_log_file(const std::time_t* start) {
    if (!Log::getFileName().empty()) return;
    Options& options = Options::instance();
    if (is_completion_run(options)) return;
    // The log of a run that holds the lock is that run's: one refused as busy, or a listing beside
    // it, adds its lines and never empties it.
    const bool truncate = options.truncateLog && Lock::holder(Lock::SLOT_INSTALLER) == 0;
    setup_log_file_in(LOG_DIRECTORY, COMPAT_LOG_DIRECTORY, *start, truncate, options.separateLogs);
}

void setup_log_file_in(const std::string& logDirectory, const std::string& compatDirectory, std::time_t start,
                       bool truncate, bool separate) {
    if (!Log::getFileName().empty()) return;

    std::error_code ignored;
    if (!fs::is_directory(logDirectory, ignored)) {
        std::error_code failure;
        if (!fs::create_directories(logDirectory, failure)) {
            throw error(2, 1, 1, 3) << "Unable to create directory: " << logDirectory;
        }
    }
    ::chmod(logDirectory.c_str(), 0700);

    const std::string name = log_file_name(start, separate);
    const std::string logPath = logDirectory + "/" + name;
    const std::string compatPath = compatDirectory + "/" + name;

    struct stat compat {};
    if (::lstat(compatPath.c_str(), &compat) == 0 && S_ISREG(compat.st_mode)) move_old_log(compatPath, logPath, start);

    struct stat followed {};
    if (::stat(compatPath.c_str(), &followed) != 0) {
        if (::symlink(logPath.c_str(), compatPath.c_str()) != 0) {
            Log::Line(0) << "Unable to create compatibility symlink in /tmp for : " << logPath;
        }
    }

    Log::open(logPath, truncate);
}
