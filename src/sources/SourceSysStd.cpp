#include "sources/SourceSysStd.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ext/stdio_sync_filebuf.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Progress.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/DebVersion.h"
#include "packages/Package.h"
#include "packages/Repository.h"

namespace {

const char* const RPM_BRIEF_QUERY =
    R"cmd(rpm -qa --queryformat 'F:system_installed_brief_%{NAME}-%{VERSION}-%{RELEASE}.rpm\nN:%{NAME}\nE:%{EPOCH}\nV:%{VERSION}\nL:%{RELEASE}\nA:%{ARCH}\nf:%{INSTALLTIME}\nB:%{BUILDTIME}\n[P:%{PROVIDENAME} %{PROVIDEFLAGS:depflags} %{PROVIDEVERSION}\n]X:\n' )cmd";

// Written to the cache file through our own descriptor, not by a shell redirection.
const char* const RPM_FULL_QUERY =
    R"cmd(rpm -qa --queryformat 'F:system_installed_%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}.rpm\nN:%{NAME}\nE:%{EPOCH}\nV:%{VERSION}\nL:%{RELEASE}\nA:%{ARCH}\nf:%{INSTALLTIME}\nB:%{BUILDTIME}\n[R:%{REQUIRENAME} %{REQUIREFLAGS:depflags} %{REQUIREVERSION}\n][P:%{PROVIDENAME} %{PROVIDEFLAGS:depflags} %{PROVIDEVERSION}\n][P:%{FILENAMES}\nm:%{FILEMODES}\n5:%{FILEMD5S}%{FILELINKTOS}\n][C:%{CONFLICTNAME} %{CONFLICTFLAGS:depflags} %{CONFLICTVERSION}\n][O:%{OBSOLETENAME} %{OBSOLETEFLAGS:depflags} %{OBSOLETEVERSION}\n]X:\n')cmd";

// dpkg-query's blocks of every package in its database; the reader keeps those wanted for
// install or held and writes their provides one entry a line (dpkg_records). dpkg-query is
// started directly, without a shell: at every start-up, the shell cost more than the query.
const char* const DPKG_BRIEF_FORMAT =
    R"fmt(--showformat=s:${Status}\nF:${Package}_installed.deb\nN:${Package}\nV:${Version}\nA:${Architecture}\nP:, ${Provides}\nX:\n)fmt";

Messages& msgs() {
    static Messages instance;
    return instance;
}

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

void announce(const char* key) {
    const std::string title = msgs().getMessage(key);
    Progress().step(key, title);
    Log::Line(0) << title;
}

error rpm_full_error(const char* key) {
    error e(4, 1, 1, 2);
    e << msgs().getMessage(key);
    return e;
}

// The cache path is fixed and in a directory that every user can write: whatever stands there is
// removed, and the file is made afresh, exclusively and without following a link, so that rpm's
// output goes to a file of our own and nowhere else.
FilePtr create_cache_file() {
    if (::unlink(SourceSysRPM::CACHE_FILE) != 0 && errno != ENOENT) {
        const int err = errno;
        Log::Line(1) << "Can't remove " << SourceSysRPM::CACHE_FILE << ": " << errno_text(err);
    }
    const int fd = ::open(SourceSysRPM::CACHE_FILE, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        Log::Line(1) << "Can't create " << SourceSysRPM::CACHE_FILE << ": " << errno_text(err);
        return nullptr;
    }
    FilePtr file(::fdopen(fd, "w+"));
    if (!file) ::close(fd);
    return file;
}

// Runs the program found on PATH with the arguments and no shell, its input empty; collects its
// output and error output. Returns the wait status; raises error when it cannot be started.
int run_direct(const std::vector<std::string>& args, std::string& output, std::string& errors) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw error(4, 2, 2, 2) << "pipe failed: " << errno_text(errno);
    if (::pipe2(err, O_CLOEXEC) != 0) {
        const int saved = errno;
        ::close(out[0]);
        ::close(out[1]);
        throw error(4, 2, 2, 2) << "pipe failed: " << errno_text(saved);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with no signal blocked and the default handling of those the program catches.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int started = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    if (started != 0) {
        ::close(out[0]);
        ::close(err[0]);
        throw error(4, 2, 2, 2) << "can't start " << args[0] << ": " << errno_text(started);
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&output, &errors};
    char buffer[65536];
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) ::close(fd.fd);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw error(4, 2, 2, 2) << "waitpid failed: " << errno_text(errno);
    }
    return status;
}

}  // namespace

namespace {

// What a run left unpacked or half-configured is not installed: a product whose packages dpkg
// never configured must not pass for installed. Pending triggers do not undo a configuration.
bool configured(std::string_view statusLine) {
    const std::string_view state = statusLine.substr(statusLine.rfind(' ') + 1);
    return state == "installed" || state == "triggers-pending" || state == "triggers-awaited";
}

}  // namespace

std::string dpkg_records(const std::string& output) {
    std::string records;
    records.reserve(output.size());
    bool kept = false;
    std::string::size_type start = 0;
    while (start < output.size()) {
        std::string::size_type end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string_view line(output.data() + start, end - start);
        start = end + 1;
        if (!kept) {
            kept = (line.rfind("s:install ok ", 0) == 0 || line.rfind("s:hold ok ", 0) == 0) && configured(line);
            continue;
        }
        if (line.rfind("X:", 0) == 0) kept = false;
        if (line.rfind("s:", 0) == 0) continue;
        if (line.rfind("P:, ", 0) != 0) {
            records.append(line).push_back('\n');
            continue;
        }
        std::string_view rest = line.substr(4);
        for (;;) {
            const std::string_view::size_type comma = rest.find(", ");
            std::string entry(rest.substr(0, comma));
            if (entry.empty()) break;
            const std::string::size_type open = entry.find(" (");
            if (open != std::string::npos) {
                entry.erase(open + 1, 1);
                if (entry.back() == ')') entry.pop_back();
            }
            records.append("P:").append(entry).push_back('\n');
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 2);
        }
    }
    return records;
}

namespace {

// Version splits a text at its first '-'; dpkg takes the revision from after the last one, so
// "1.2-3-4" is version "1.2-3" with revision "4". The text itself stays the same.
void split_revision_as_dpkg(Version& version) {
    if (version.release.find('-') == std::string::npos) return;
    const std::string text = version.asString();
    debversion::Parsed parsed;
    std::string why;
    if (!debversion::parse(text, parsed, why) || parsed.revision.empty()) return;
    Version split(version);
    split.version = parsed.upstream;
    split.release = parsed.revision;
    if (split.asString() != text) return;
    version.version = split.version;
    version.release = split.release;
}

}  // namespace

// ---- rpm

SourceSysRPM::SourceSysRPM(Repository* owner) : Source(owner) {}

SourceSysRPM::~SourceSysRPM() = default;

void SourceSysRPM::doGetBrief() {
    announce("check_system_packages");
    try {
        SystemCmd command(RPM_BRIEF_QUERY, SystemCmd::READ, true);
        repository->addFromCache(command.file, 's', Repository::DUPS_APPEND, this);
        command.finish();
    } catch (error& e) {
        e.append(4, 1, 1, 2) << msgs().getMessage("err_rpm_info_brief");
        throw;
    }
}

void SourceSysRPM::doGetFull() {
    announce("read_system_packages");
    FilePtr cache = create_cache_file();
    if (!cache) throw rpm_full_error("err_rpm_info_full_read");
    try {
        __gnu_cxx::stdio_sync_filebuf<char> buffer(cache.get());
        std::ostream output(&buffer);
        check_exit_status(RPM_FULL_QUERY, false, true, &output, nullptr);
    } catch (error& e) {
        e.append(4, 1, 1, 2) << msgs().getMessage("err_rpm_info_full");
        throw;
    }
    if (std::fflush(cache.get()) != 0 || std::ferror(cache.get()) || std::fseek(cache.get(), 0, SEEK_SET) != 0)
        throw rpm_full_error("err_rpm_info_full_read_done");

    Log::Line(1) << "read cache file";
    repository->addFromCache(cache.get(), 's', Repository::DUPS_REPLACE_OWN, this);
    if (std::fclose(cache.release()) != 0) throw rpm_full_error("err_rpm_info_full_read_done");
}

void SourceSysRPM::refreshBrief() {
    removeOwnPackages();
    briefRead = false;
    fullRead = false;
    doGetBrief();
    briefRead = true;
}

std::string SourceSysRPM::getPkgVersionFromSystemDirectly(const std::string& name) {
    std::vector<std::string> lines;
    try {
        lines = get_command_output("rpm", "-q --queryformat '%{VERSION}\\n' -- " + shell_quote(name));
    } catch (const interruption&) {
        throw;
    } catch (const error&) {
        lines.clear();
    }
    if (lines.size() != 1) {
        Log::Line(3) << "DEBUG: SourceSysRPM::getPkgVersionFromSystemDirectly " << name << " not installed in system";
        return std::string();
    }
    Log::Line(3) << "DEBUG: SourceSysRPM::getPkgVersionFromSystemDirectly " << name << " version " << lines[0]
                 << " installed in system";
    return lines[0];
}

// ---- dpkg

SourceSysDeb::SourceSysDeb(Repository* owner) : Source(owner) {}

SourceSysDeb::~SourceSysDeb() = default;

void SourceSysDeb::doGetBrief() {
    announce("check_system_packages");
    Log::Line(1) << "DebRepository: readSystemPackagesBrief: execute dpkg-query --show '" << DPKG_BRIEF_FORMAT << "'";
    auto splitVersions = [this] {
        for (Package* package : repository->packages) {
            if (package->source == this && package->version) split_revision_as_dpkg(*package->version);
        }
    };
    try {
        std::string output;
        std::string errorText;
        const int status = run_direct({"dpkg-query", "--show", DPKG_BRIEF_FORMAT}, output, errorText);
        if (!errorText.empty()) log_child_output(errorText.data(), errorText.size());
        std::string records = dpkg_records(output);
        if (!records.empty()) {
            FilePtr stream(::fmemopen(records.data(), records.size(), "r"));
            if (!stream) throw error(4, 2, 2, 2) << "dpkg-query command failed";
            try {
                repository->addFromCache(stream.get(), 's', Repository::DUPS_APPEND, this);
            } catch (...) {
                splitVersions();
                throw;
            }
        }
        splitVersions();
        // The exit code is judged here, with the message of this reader.
        if (WIFSIGNALED(status) || WEXITSTATUS(status) != 0) throw error(4, 2, 2, 2) << "dpkg-query command failed";
    } catch (error& e) {
        e.appendLine() << msgs().getMessage("err_deb_info_brief");
        throw;
    }
}

void SourceSysDeb::doGetFull() {}

std::string SourceSysDeb::getPkgVersionFromSystemDirectly(const std::string& name) {
    std::vector<std::string> lines;
    try {
        lines = get_command_output(
            "dpkg-query", "--show '--showformat=${Status}\\n${Version}\\n' -- " + shell_quote(name) + " 2>/dev/null");
    } catch (const interruption&) {
        throw;
    } catch (const error&) {
        lines.clear();
    }
    // A package on hold is as installed as any other.
    if (lines.size() != 2 || (lines[0] != "install ok installed" && lines[0] != "hold ok installed")) {
        Log::Line(3) << "DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly " << name << " not installed in system";
        return std::string();
    }
    // The revision is what follows the last '-'; the upstream version may hold '-' itself.
    const std::string answer = lines[1].substr(0, lines[1].rfind('-'));
    Log::Line(3) << "DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly " << name << " version " << answer
                 << " installed in system";
    return answer;
}
