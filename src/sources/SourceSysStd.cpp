#include "sources/SourceSysStd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ext/stdio_sync_filebuf.h>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/OptionValues.h"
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

}  // namespace

namespace {

// One package's record of the dpkg database, as far as the reader needs it.
struct DpkgRecord {
    std::string name;
    std::string arch;
    std::string version;
    // The provides in package-cache form, one "P:" line each.
    std::string provides;
    bool multiArchSame = false;
    // Wanted for install or held, no error flag, and configured.
    bool installed = false;
    // Past not-installed or config-files: an instance dpkg counts as on the system.
    bool unpacked = false;
    // Anything but not-installed: dpkg keeps a version for it.
    bool described = false;
    // Wanted for install or held, no error flag, and left between unpacking and configuring:
    // "dpkg -r" removes it as it is.
    bool halfway = false;
};

[[noreturn]] void bad_database(const std::string& file, std::size_t line, const std::string& why) {
    throw error(4, 2, 2, 2) << "Unable to read the dpkg database: " << file << " near line " << line << ": " << why;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool same_field(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A version as dpkg prints it: a zero epoch left out, a leading zero of the epoch dropped.
// Empty when the text is no version; why says what is wrong.
std::string dpkg_version(std::string_view text, std::string& why) {
    text = trimmed(text);
    if (text.empty()) {
        why = "empty version";
        return {};
    }
    if (std::any_of(text.begin(), text.end(), blank)) {
        why = "version with embedded blanks";
        return {};
    }
    std::string result;
    const std::string_view::size_type colon = text.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view epoch = text.substr(0, colon);
        if (!all_digits(epoch) || epoch.size() > 9) {
            why = "epoch in version is not a number";
            return {};
        }
        const unsigned long number = std::stoul(std::string(epoch));
        if (number != 0) result = std::to_string(number) + ":";
        text.remove_prefix(colon + 1);
    }
    const std::string_view::size_type hyphen = text.rfind('-');
    if (text.empty() || hyphen == 0) {
        why = "nothing before the revision";
        return {};
    }
    if (hyphen == text.size() - 1) {
        why = "revision is empty";
        return {};
    }
    return result.append(text);
}

// The provides as package-cache lines: "P:name" or "P:name = version" (dpkg's "name (= version)"
// written as the dependency parser reads it), an architecture qualifier kept with the name.
std::string provides_lines(std::string_view text, std::string& why) {
    std::string lines;
    text = trimmed(text);
    if (text.empty()) return lines;
    for (;;) {
        const std::string_view::size_type comma = text.find(',');
        std::string_view entry = trimmed(text.substr(0, comma));
        const std::string_view::size_type open = entry.find('(');
        const std::string_view name = trimmed(entry.substr(0, open));
        if (name.empty() || std::any_of(name.begin(), name.end(), blank)) {
            why = "provides entry without a package name";
            return {};
        }
        lines.append("P:").append(name);
        if (open != std::string_view::npos) {
            std::string_view restriction = entry.substr(open + 1);
            if (restriction.empty() || restriction.back() != ')') {
                why = "provides entry with an unclosed version";
                return {};
            }
            restriction = trimmed(restriction.substr(0, restriction.size() - 1));
            std::string_view::size_type opEnd = 0;
            while (opEnd < restriction.size() &&
                   (restriction[opEnd] == '<' || restriction[opEnd] == '=' || restriction[opEnd] == '>'))
                ++opEnd;
            const std::string_view relation = restriction.substr(0, opEnd);
            if (relation.empty()) {
                why = "provides entry with a version but no relation";
                return {};
            }
            const std::string version = dpkg_version(restriction.substr(opEnd), why);
            if (version.empty()) return {};
            lines.append(" ").append(relation).append(" ").append(version);
        }
        lines.push_back('\n');
        if (comma == std::string_view::npos) return lines;
        text.remove_prefix(comma + 1);
    }
}

// The three words of a Status field; false when it is no status dpkg knows.
bool parse_status(std::string_view text, DpkgRecord& record) {
    std::string_view words[3];
    int count = 0;
    for (;;) {
        text = trimmed(text);
        if (text.empty()) break;
        if (count == 3) return false;
        const std::string_view::size_type end = std::find_if(text.begin(), text.end(), blank) - text.begin();
        words[count++] = text.substr(0, end);
        text.remove_prefix(end);
    }
    if (count != 3) return false;
    static const std::set<std::string_view> wants = {"unknown", "install", "hold", "deinstall", "purge"};
    static const std::set<std::string_view> flags = {"ok", "reinstreq", "hold", "hold-reinstreq"};
    static const std::set<std::string_view> states = {"not-installed",    "config-files",    "half-installed",
                                                      "unpacked",         "half-configured", "triggers-awaited",
                                                      "triggers-pending", "installed"};
    if (!wants.count(words[0]) || !flags.count(words[1]) || !states.count(words[2])) return false;
    // What a run left unpacked or half-configured is not installed: a product whose packages dpkg
    // never configured must not pass for installed. Pending triggers do not undo a configuration.
    record.installed = (words[0] == "install" || words[0] == "hold") && words[1] == "ok" &&
                       (words[2] == "installed" || words[2] == "triggers-pending" || words[2] == "triggers-awaited");
    record.halfway = (words[0] == "install" || words[0] == "hold") && words[1] == "ok" &&
                     (words[2] == "half-installed" || words[2] == "unpacked" || words[2] == "half-configured");
    record.unpacked = words[2] != "not-installed" && words[2] != "config-files";
    record.described = words[2] != "not-installed";
    return true;
}

// The database as dpkg keeps it: one record per package instance; a later stanza of the same
// instance takes the place of the earlier one.
class DpkgDatabase {
public:
    void read(const std::string& file, std::string_view text) {
        // A stanza of the status file takes some hundreds of bytes.
        if (all.empty()) all.reserve(text.size() / 512);
        if (!text.empty() && text.back() != '\n') bad_database(file, count_lines(text), "no line end at the end");
        std::size_t line = 0;
        std::size_t stanzaLine = 0;
        Fields fields;
        std::string_view* current = nullptr;
        while (!text.empty()) {
            const std::string_view::size_type end = text.find('\n');
            const std::string_view content = text.substr(0, end);
            text.remove_prefix(end + 1);
            ++line;
            if (trimmed(content).empty()) {
                if (stanzaLine != 0) take(file, stanzaLine, fields);
                stanzaLine = 0;
                fields = Fields();
                current = nullptr;
                continue;
            }
            if (stanzaLine == 0) stanzaLine = line;
            if (content.front() == ' ' || content.front() == '\t') {
                if (current == nullptr) bad_database(file, line, "continuation line outside a field");
                // The value grows over its continuation lines; the text stays where it is.
                *current = std::string_view(current->data(), content.data() + content.size() - current->data());
                continue;
            }
            const std::string_view::size_type colon = content.find(':');
            if (colon == std::string_view::npos || colon == 0) bad_database(file, line, "line is not a field");
            const std::string_view name = content.substr(0, colon);
            current = fields.slot(name);
            if (current == nullptr) {
                current = &fields.ignored;
            } else if (current->data() != nullptr) {
                bad_database(file, line, "field " + std::string(name) + " twice");
            }
            const std::string_view value = content.substr(colon + 1);
            // An empty value still marks the field as given.
            *current = value.empty() ? std::string_view(content.data() + content.size(), 0) : value;
        }
        if (stanzaLine != 0) take(file, stanzaLine, fields);
    }

    // Records of the installed instances, by name and architecture, as dpkg-query lists them.
    std::string records(bool halfwayCounts) const {
        std::vector<const DpkgRecord*> kept;
        for (const DpkgRecord& record : all)
            if (record.installed || (halfwayCounts && record.halfway)) kept.push_back(&record);
        std::sort(kept.begin(), kept.end(), [](const DpkgRecord* a, const DpkgRecord* b) {
            return a->name != b->name ? a->name < b->name : a->arch < b->arch;
        });
        std::string text;
        for (const DpkgRecord* r : kept) {
            text.append("F:").append(r->name).append("_installed.deb\nN:").append(r->name);
            text.append("\nV:").append(r->version).append("\nA:").append(r->arch).push_back('\n');
            text.append(r->provides).append("X:\n");
        }
        return text;
    }

private:
    struct Fields {
        std::string_view package, status, version, arch, provides, multiArch, ignored;
        std::string_view* slot(std::string_view name) {
            if (same_field(name, "Package")) return &package;
            if (same_field(name, "Status")) return &status;
            if (same_field(name, "Version")) return &version;
            if (same_field(name, "Architecture")) return &arch;
            if (same_field(name, "Provides")) return &provides;
            if (same_field(name, "Multi-Arch")) return &multiArch;
            return nullptr;
        }
    };

    static std::size_t count_lines(std::string_view text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    }

    void take(const std::string& file, std::size_t line, const Fields& fields) {
        DpkgRecord record;
        record.name = trimmed(fields.package);
        if (record.name.empty()) bad_database(file, line, "stanza without a package name");
        std::string why;
        if (fields.status.data() != nullptr && !parse_status(fields.status, record))
            bad_database(file, line, "bad status of " + record.name);
        if (fields.version.data() != nullptr || record.described) {
            record.version = dpkg_version(fields.version, why);
            if (record.version.empty()) bad_database(file, line, "version of " + record.name + ": " + why);
        }
        record.provides = provides_lines(fields.provides, why);
        if (!why.empty()) bad_database(file, line, "provides of " + record.name + ": " + why);
        record.arch = trimmed(fields.arch);
        const auto spaced = [](const std::string& text) { return std::any_of(text.begin(), text.end(), blank); };
        if (spaced(record.name)) bad_database(file, line, "package name with blanks");
        if (spaced(record.arch)) bad_database(file, line, "architecture of " + record.name + " with blanks");
        record.multiArchSame = trimmed(fields.multiArch) == "same";
        place(std::move(record));
    }

    // The instance a stanza describes: the one of its name and architecture; for a package that
    // is not of several architectures at once, else the one of its name on the system, whatever
    // its architecture (a cross-grade).
    void place(DpkgRecord record) {
        std::vector<std::size_t>& instances = byName[record.name];
        for (std::size_t i : instances) {
            if (all[i].arch == record.arch) {
                all[i] = std::move(record);
                return;
            }
        }
        if (!record.multiArchSame) {
            for (std::size_t i : instances) {
                if (all[i].unpacked && !all[i].multiArchSame) {
                    all[i] = std::move(record);
                    return;
                }
            }
        }
        instances.push_back(all.size());
        all.push_back(std::move(record));
    }

    std::vector<DpkgRecord> all;
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
};

// A file of the database, mapped for reading: no copy of the status file's megabytes is made.
// dpkg writes a new file and renames it over the old, so a mapped file never changes under us.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return;
            fail(path, errno);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            fail(path, err);
        }
        if (st.st_size > 0) {
            void* mapped = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped == MAP_FAILED) {
                const int err = errno;
                ::close(fd);
                fail(path, err);
            }
            text = std::string_view(static_cast<const char*>(mapped), static_cast<std::size_t>(st.st_size));
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (!text.empty()) ::munmap(const_cast<char*>(text.data()), text.size());
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Empty for an empty file or none.
    std::string_view text;

private:
    [[noreturn]] static void fail(const std::string& path, int err) {
        throw error(4, 2, 2, 2) << "Unable to read the dpkg database: " << path << ": " << errno_text(err);
    }
};

// The journal's files: their names are all digits, of one length, and sort in the order of writing.
std::vector<std::string> journal_files(const std::string& directory) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
    if (!dir) {
        if (errno == ENOENT) return names;
        throw error(4, 2, 2, 2) << "Unable to read the dpkg database: " << directory << ": " << errno_text(errno);
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        if (all_digits(entry->d_name)) names.emplace_back(entry->d_name);
    }
    // Sorted as text, names of one length are in numeric order: dpkg gives them all one length.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (name.size() != names.front().size())
            throw error(4, 2, 2, 2) << "Unable to read the dpkg database: " << directory
                                    << ": journal files with names of different lengths";
    return names;
}

}  // namespace

std::string dpkg_admin_dir() {
    const std::string given = get_env("DPKG_ADMINDIR");
    return given.empty() ? "/var/lib/dpkg" : given;
}

std::string dpkg_status_records(const std::vector<std::pair<std::string, std::string>>& files) {
    DpkgDatabase database;
    for (const auto& [name, text] : files) database.read(name, text);
    return database.records(false);
}

bool dpkg_status_counts_installed(const std::string& status, bool halfwayCounts) {
    DpkgRecord record;
    if (!parse_status(status, record)) return false;
    return record.installed || (halfwayCounts && record.halfway);
}

std::string dpkg_database_records(const std::string& adminDir, bool halfwayCounts) {
    DpkgDatabase database;
    const std::string status = adminDir + "/status";
    database.read(status, MappedFile(status).text);
    const std::string journal = adminDir + "/updates";
    for (const std::string& name : journal_files(journal)) {
        const std::string path = journal + "/" + name;
        database.read(path, MappedFile(path).text);
    }
    return database.records(halfwayCounts);
}

namespace {

// Version splits a text at its first '-'; dpkg takes the revision from after the last one, so
// "1.2-3-4" is version "1.2-3" with revision "4". The text itself stays the same.
void split_revision_as_dpkg(Version& version) {
    if (version.release().find('-') == std::string_view::npos) return;
    const std::string text = version.asString();
    debversion::Parsed parsed;
    std::string why;
    if (!debversion::parse(text, parsed, why) || parsed.revision.empty()) return;
    Version split(version);
    split.replaceTexts(parsed.upstream, parsed.revision);
    if (split.asString() != text) return;
    version.replaceTexts(split.version(), split.release());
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

namespace {

// A package state query whose answer cannot be taken: refused as a failed one is.
error unanswered_query(const char* program) {
    Log::Line(1) << program << " gave no answer that can be taken: its package database holds nothing";
    return error(4, 2, 2, 2) << "Error in execution of '" << program << "'";
}

// "name|state|version" lines of a package tool's query, asked of every name at once; a name that the
// tool does not know prints no such line (rpm says so in a line of its own). `accepted` is the shell
// test of the exit codes that still mean an answer: rpm counts the unknown names in its exit code,
// dpkg-query exits 1 for them and 2 when it could not read its database. A query that failed
// raises: read as every package absent, owed work would be written off as moot.
std::vector<std::string> state_lines(const char* program, const std::string& format,
                                     const std::vector<std::string>& names, const char* accepted) {
    std::string arguments = format + " --";
    for (const std::string& name : names) arguments += " " + shell_quote(name);
    return get_command_output(program, arguments + " 2>/dev/null || " + accepted);
}

// The states of the names from such lines; the status of each is told by `status`.
template <class StatusOf>
std::map<std::string, SystemPackageState> states_of(const std::vector<std::string>& lines,
                                                    const std::vector<std::string>& names, StatusOf status) {
    std::map<std::string, SystemPackageState> states;
    for (const std::string& name : names) states[name];
    for (const std::string& line : lines) {
        const std::string::size_type first = line.find('|');
        const std::string::size_type second = first == std::string::npos ? first : line.find('|', first + 1);
        if (second == std::string::npos) continue;
        const std::string name = line.substr(0, first);
        auto found = states.find(name);
        // A name asked with its architecture ("name:i386") is printed without it.
        if (found == states.end())
            found = std::find_if(states.begin(), states.end(),
                                 [&name](const auto& asked) { return asked.first.rfind(name + ":", 0) == 0; });
        if (found == states.end()) continue;
        SystemPackageState& state = found->second;
        state.status = status(line.substr(first + 1, second - first - 1));
        if (state.status == SystemPackageState::HALF_WAY || state.status == SystemPackageState::INSTALLED)
            state.version = line.substr(second + 1);
        Log::Line(3) << "DEBUG: the package tool holds " << line;
    }
    return states;
}

}  // namespace

std::map<std::string, SystemPackageState> SourceSysRPM::getPkgStatesFromSystemDirectly(
    const std::vector<std::string>& names) {
    const std::vector<std::string> lines = state_lines(
        "rpm", "-q --queryformat '%{NAME}|installed|%|EPOCH?{%{EPOCH}:}|%{VERSION}-%{RELEASE}\\n'", names, "true");
    // rpm answers each name with a line, "package ... is not installed" included: fewer lines are a
    // query that failed (its exit code only counts the names it did not find).
    if (lines.size() < names.size()) throw unanswered_query("rpm");
    return states_of(lines, names, [](const std::string&) { return SystemPackageState::INSTALLED; });
}

int SourceSysRPM::compareVersions(const std::string& a, const std::string& b) const {
    return Version(a).compare(Version(b));
}

// ---- dpkg

SourceSysDeb::SourceSysDeb(Repository* owner) : Source(owner) {}

SourceSysDeb::~SourceSysDeb() = default;

void SourceSysDeb::doGetBrief() {
    announce("check_system_packages");
    const std::string admin = dpkg_admin_dir();
    Log::Line(1) << "DebRepository: readSystemPackagesBrief: read the dpkg database in " << admin;
    auto splitVersions = [this] {
        for (Package* package : repository->packages) {
            if (package->source == this && package->version) split_revision_as_dpkg(*package->version);
        }
    };
    try {
        // Read in-process: starting dpkg-query cost more than the reading itself.
        // A removal takes what an earlier run left half-way out as it is: it is the product's.
        std::string records = dpkg_database_records(admin, OptionValues::instance().removalRun());
        if (!records.empty()) {
            FilePtr stream(::fmemopen(records.data(), records.size(), "r"));
            if (!stream) throw error(4, 2, 2, 2) << "Unable to read the dpkg database: " << errno_text(errno);
            try {
                repository->addFromCache(stream.get(), 's', Repository::DUPS_APPEND, this);
            } catch (...) {
                splitVersions();
                throw;
            }
        }
        splitVersions();
    } catch (error& e) {
        e.appendLine() << msgs().getMessage("err_deb_info_brief");
        throw;
    }
}

void SourceSysDeb::doGetFull() {}

SystemPackageState::Status dpkg_package_status(const std::string& status) {
    std::istringstream in(status);
    std::string want, flag, state;
    if (!(in >> want >> flag >> state)) return SystemPackageState::ABSENT;
    if (state == "not-installed") return SystemPackageState::ABSENT;
    if (state == "config-files") return SystemPackageState::CONFIG_FILES;
    // Flagged for reinstallation: its files are in doubt, whatever state it reached.
    if (flag != "ok" && flag != "hold") return SystemPackageState::HALF_WAY;
    if (state == "installed" || state == "triggers-pending" || state == "triggers-awaited")
        return SystemPackageState::INSTALLED;
    return SystemPackageState::HALF_WAY;
}

std::map<std::string, SystemPackageState> SourceSysDeb::getPkgStatesFromSystemDirectly(
    const std::vector<std::string>& names) {
    // dpkg's own package is asked too: a database without it (an empty status file) answers
    // nothing, and read as every package absent it would write owed work off as moot.
    std::vector<std::string> asked = names;
    const bool askedForDpkg = std::find(names.begin(), names.end(), "dpkg") != names.end();
    if (!askedForDpkg) asked.emplace_back("dpkg");
    std::map<std::string, SystemPackageState> states = states_of(
        state_lines("dpkg-query", "--show '--showformat=${Package}|${Status}|${Version}\\n'", asked, "[ $? -eq 1 ]"),
        asked, dpkg_package_status);
    if (states["dpkg"].status != SystemPackageState::INSTALLED) throw unanswered_query("dpkg-query");
    if (!askedForDpkg) states.erase("dpkg");
    return states;
}

int SourceSysDeb::compareVersions(const std::string& a, const std::string& b) const {
    return DebVersion(a).compare(DebVersion(b));
}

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
