#include "common/OpenWork.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <mutex>
#include <set>
#include <sstream>
#include <tuple>

#include "common/KeptBuilds.h"
#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/UniqueFd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "messages/CatalogText.h"

namespace {

// The web mode's installation job and its request loop share the record.
std::mutex recordMutex;

const char* const HEADER = "setwright open work 2";
// The format that kept the post actions' commands themselves: never acted on.
const char* const OLDER_HEADER = "setwright open work 1";
// Far above any record; a larger file is no record of this program.
constexpr std::size_t MAX_RECORD_SIZE = 1 << 20;

const struct {
    OpenWork::Step step;
    const char* word;
    const char* shown;
} STEPS[] = {
    {OpenWork::PACKAGES, "packages", "packages"},       {OpenWork::POST, "post", "post actions"},
    {OpenWork::EXTENSIONS, "extensions", "extensions"}, {OpenWork::RECORD, "record", "record of what is installed"},
    {OpenWork::PATCHES, "patches", "patches"},
};

// Each character that a line (or a field of a line) cannot hold, and the letter of its escape.
using Escapes = std::initializer_list<std::pair<char, char>>;
constexpr Escapes lineEscapes = {{'\\', '\\'}, {'\n', 'n'}};
constexpr Escapes fieldEscapes = {{'\\', '\\'}, {'\n', 'n'}, {' ', 's'}, {'\t', 't'}, {'\r', 'r'}};

std::string escape_with(const std::string& value, Escapes escapes) {
    std::string out;
    for (char c : value) {
        const auto* found = std::find_if(escapes.begin(), escapes.end(), [c](const auto& e) { return e.first == c; });
        if (found == escapes.end())
            out += c;
        else
            out += std::string{'\\', found->second};
    }
    return out;
}

std::optional<std::string> unescape_with(const std::string& text, Escapes escapes) {
    std::string out;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        const char letter = text[i];
        const auto* found =
            std::find_if(escapes.begin(), escapes.end(), [letter](const auto& e) { return e.second == letter; });
        if (found == escapes.end()) return std::nullopt;
        out += found->first;
    }
    return out;
}

// One value per line: a line end or a backslash in it is written as an escape.
std::string escaped(const std::string& value) { return escape_with(value, lineEscapes); }

std::optional<std::string> unescaped(const std::string& text) { return unescape_with(text, lineEscapes); }

// A field of a line of fields: a blank in it is written as an escape too, and the empty value as
// an escape of its own.
std::string field(const std::string& value) { return value.empty() ? "\\e" : escape_with(value, fieldEscapes); }

std::optional<std::string> unfield(const std::string& text) {
    if (text == "\\e") return std::string();
    return unescape_with(text, fieldEscapes);
}

// The fields of a line, each separated by one blank; none when there are not exactly count.
std::optional<std::vector<std::string>> fields(const std::string& text, std::size_t count) {
    std::vector<std::string> out;
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type blank = text.find(' ', from);
        out.push_back(text.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
        if (out.back().empty()) return std::nullopt;
        if (blank == std::string::npos) break;
        from = blank + 1;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

bool is_stage(const std::string& text) { return text == "execute" || text == "commit" || text == "rollback"; }

bool is_digest(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::optional<unsigned> index_of(const std::string& text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos ||
        (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    return static_cast<unsigned>(std::stoul(text));
}

// A word of a field list: something, without blanks.
bool is_word(const std::string& text) { return !text.empty() && text.find_first_of(" \t\r") == std::string::npos; }

// Splits "key rest" at the first blank.
std::pair<std::string, std::string> split_key(const std::string& line) {
    const std::string::size_type blank = line.find(' ');
    if (blank == std::string::npos) return {line, std::string()};
    return {line.substr(0, blank), line.substr(blank + 1)};
}

// The record's directory, opened without following a link; fd() -1 when there is none (errno
// ENOENT) or it cannot be opened. untrusted says why it is not root's alone, else is empty.
struct Directory {
    explicit Directory(const std::string& path)
        : handle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
        if (fd() < 0) {
            err = errno;
            if (err == ELOOP || err == ENOTDIR)
                untrusted = catalog_text("open_work_dir_link");
            else if (err != ENOENT)
                untrusted = catalog_text("open_work_dir_unusable", errno_text(err));
            return;
        }
        struct stat st {};
        if (::fstat(fd(), &st) != 0)
            untrusted = catalog_text("open_work_dir_unusable", errno_text(errno));
        else if (st.st_uid != ::geteuid())
            untrusted = catalog_text("open_work_dir_foreign");
        else if ((st.st_mode & 022) != 0)
            untrusted = catalog_text("open_work_dir_writable");
    }
    int fd() const { return handle.get(); }
    bool missing() const { return fd() < 0 && err == ENOENT; }

    UniqueFd handle;
    int err = 0;
    std::string untrusted;
};

// Records already told of as untrusted by this process: their path, identity and last change.
std::set<std::tuple<std::string, dev_t, ino_t, time_t, long>> told;

// The one line on a record that is not acted on; a record already told of is only logged.
void tell_untrusted(const std::string& file, const struct stat& st, const std::string& reason,
                    const std::string& keptAs) {
    if (!told.emplace(file, st.st_dev, st.st_ino, st.st_ctim.tv_sec, st.st_ctim.tv_nsec).second) {
        if (keptAs != file) Log::Line(1) << "The untrusted record " << file << " is kept as " << keptAs;
        return;
    }
    Log::Line(0) << catalog_text("open_work_unreadable", file, keptAs, reason);
}

// The kept build descriptions that the record's owed actions are taken from.
std::set<std::string> kept_digests(const OpenWork::Record& record) {
    std::set<std::string> digests;
    for (const OpenWork::Action& action : record.postActions)
        if (!action.digest.empty()) digests.insert(action.digest);
    return digests;
}

}  // namespace

OpenWork::OpenWork() : file(fileops::get_home_dir() + "/.setwright/open-work") {}

OpenWork::OpenWork(std::string path) : file(std::move(path)) {}

std::string OpenWork::format(const Record& record) {
    std::ostringstream out;
    out << HEADER << "\n";
    // A run that installs no release of a product (only removals) records none.
    out << "release " << (record.productId.empty() ? "-" : record.productId) << " "
        << (record.version.empty() ? "-" : record.version) << "\n";
    out << "command " << escaped(record.command) << "\n";
    out << "repair " << escaped(record.repair) << "\n";
    for (const auto& [name, version] : record.packages) out << "package " << name << " " << version << "\n";
    for (const std::string& name : record.removals) out << "removal " << name << "\n";
    for (const std::string& name : record.extensions) out << "extension " << escaped(name) << "\n";
    for (const Action& action : record.postActions)
        out << "action " << action.sequence << " " << action.stage << " " << action.index << " "
            << (action.component.empty() ? std::string("build") : "component:" + field(action.component)) << " "
            << action.productId << " " << action.version << " " << (action.digest.empty() ? "-" : action.digest) << " "
            << field(action.build) << "\n";
    out << "remains";
    for (const auto& step : STEPS)
        if ((record.remaining & step.step) != 0) out << " " << step.word;
    out << "\nend\n";
    return out.str();
}

namespace {

// "action post STAGE INDEX OWNER PRODUCT VERSION DIGEST BUILD"
std::optional<OpenWork::Action> parse_action(const std::string& rest) {
    const std::optional<std::vector<std::string>> words = fields(rest, 8);
    if (!words) return std::nullopt;
    const std::vector<std::string>& w = *words;
    OpenWork::Action action;
    action.sequence = w[0];
    action.stage = w[1];
    const std::optional<unsigned> index = index_of(w[2]);
    const std::optional<std::string> build = unfield(w[7]);
    if (action.sequence != "post" || !is_stage(action.stage) || !index || !build) return std::nullopt;
    action.index = *index;
    action.build = *build;
    if (w[3].rfind("component:", 0) == 0) {
        const std::optional<std::string> component = unfield(w[3].substr(10));
        if (!component || component->empty()) return std::nullopt;
        action.component = *component;
    } else if (w[3] != "build") {
        return std::nullopt;
    }
    if (w[4] == "-" || w[5] == "-" || (w[6] != "-" && !is_digest(w[6]))) return std::nullopt;
    action.productId = w[4];
    action.version = w[5];
    action.digest = w[6] == "-" ? std::string() : w[6];
    return action;
}

// Reads the record at name in the directory into text, unless what was seen there (not followed)
// is no record that root alone could have written; then the reason.
std::string read_record_file(int dirFd, const std::string& name, const struct stat& seen, std::string& text) {
    if (S_ISLNK(seen.st_mode)) return catalog_text("open_work_file_link");
    if (!S_ISREG(seen.st_mode)) return catalog_text("open_work_file_special");
    if (seen.st_nlink != 1) return catalog_text("open_work_file_links");
    if (seen.st_uid != ::geteuid()) return catalog_text("open_work_file_foreign");
    if ((seen.st_mode & 022) != 0) return catalog_text("open_work_file_writable");
    if (static_cast<std::size_t>(seen.st_size) > MAX_RECORD_SIZE) return catalog_text("open_work_file_large");
    // Without waiting, whatever was put there since it was looked at.
    const UniqueFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return catalog_text("open_work_file_unusable", errno_text(errno));
    struct stat st {};
    std::string reason;
    if (::fstat(fd.get(), &st) != 0)
        reason = catalog_text("open_work_file_unusable", errno_text(errno));
    else if (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
             st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
        reason = catalog_text("open_work_file_changed");
    char buffer[4096];
    while (reason.empty()) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = catalog_text("open_work_file_unusable", errno_text(errno));
        } else {
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > MAX_RECORD_SIZE) reason = catalog_text("open_work_file_large");
        }
    }
    return reason;
}

}  // namespace

std::optional<OpenWork::Record> OpenWork::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != HEADER) return std::nullopt;
    Record record;
    bool haveRelease = false, haveRemains = false, ended = false;
    while (std::getline(in, line)) {
        // Nothing may follow the end: a record written whole ends there.
        if (ended) return std::nullopt;
        const auto [key, rest] = split_key(line);
        if (key == "end" && rest.empty() && line == "end") {
            ended = true;
        } else if (key == "release") {
            const auto [id, version] = split_key(rest);
            if (!is_word(id) || !is_word(version) || haveRelease) return std::nullopt;
            record.productId = id == "-" ? std::string() : id;
            record.version = version == "-" ? std::string() : version;
            haveRelease = true;
        } else if (key == "command" || key == "repair" || key == "extension") {
            const std::optional<std::string> value = unescaped(rest);
            if (!value) return std::nullopt;
            if (key == "command")
                record.command = *value;
            else if (key == "repair")
                record.repair = *value;
            else if (value->empty())
                return std::nullopt;
            else
                record.extensions.push_back(*value);
        } else if (key == "package") {
            const auto [name, version] = split_key(rest);
            if (!is_word(name) || !is_word(version)) return std::nullopt;
            record.packages.emplace_back(name, version);
        } else if (key == "removal") {
            if (!is_word(rest)) return std::nullopt;
            record.removals.push_back(rest);
        } else if (key == "action") {
            const std::optional<Action> action = parse_action(rest);
            if (!action) return std::nullopt;
            record.postActions.push_back(*action);
        } else if (key == "remains") {
            if (haveRemains) return std::nullopt;
            std::istringstream words(rest);
            std::string word;
            while (words >> word) {
                bool known = false;
                for (const auto& step : STEPS) {
                    if (word != step.word) continue;
                    record.remaining |= step.step;
                    known = true;
                }
                if (!known) return std::nullopt;
            }
            haveRemains = true;
        } else {
            return std::nullopt;
        }
    }
    if (!ended || !haveRelease || !haveRemains || record.remaining == 0) return std::nullopt;
    return record;
}

std::string OpenWork::stepNames(unsigned steps) {
    std::string names;
    for (const auto& step : STEPS) {
        if ((steps & step.step) == 0) continue;
        if (!names.empty()) names += ", ";
        names += step.shown;
    }
    return names;
}

void OpenWork::open(const Record& record) {
    if (record.remaining == 0) throw INTERNAL_ERROR;
    std::lock_guard<std::mutex> guard(recordMutex);
    // Root's alone: a later run trusts the record only there.
    const std::string dir = fileops::file_dirname(file);
    Directory directory(dir);
    if (directory.missing()) {
        fileops::create_directory(dir);
        ::chmod(dir.c_str(), 0700);
    } else if (!directory.untrusted.empty()) {
        throw error(4, 1, 1, 1) << catalog_text("err_open_work_directory", file, directory.untrusted, dir);
    }
    fileops::replace_file(file, format(record), 0600);
    KeptBuilds(KeptBuilds::besideRecord(file)).prune(kept_digests(record));
    Log::Line(3) << "DEBUG: open work recorded in " << file << ": " << stepNames(record.remaining);
}

std::optional<OpenWork::Record> OpenWork::read(bool setAside) {
    std::lock_guard<std::mutex> guard(recordMutex);
    const std::string name = fileops::file_basename(file);
    Directory directory(fileops::file_dirname(file));
    if (directory.missing()) return std::nullopt;
    struct stat st {};
    if (directory.fd() < 0) {
        // A directory that is a link: whether a record lies behind it is not this run's business.
        if (::lstat(file.c_str(), &st) != 0) return std::nullopt;
        tell_untrusted(file, st, directory.untrusted, file);
        return std::nullopt;
    }
    // What lies at the path is looked at before it is opened: a FIFO or a device is never opened.
    if (::fstatat(directory.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        const int err = errno;
        tell_untrusted(file, st, catalog_text("open_work_file_unusable", errno_text(err)), file);
        return std::nullopt;
    }
    std::string reason = directory.untrusted;
    std::string text;
    if (reason.empty()) reason = read_record_file(directory.fd(), name, st, text);
    std::optional<Record> record;
    if (reason.empty()) {
        record = parse(text);
        if (!record)
            reason = catalog_text(text.rfind(std::string(OLDER_HEADER) + "\n", 0) == 0 ? "open_work_older_format"
                                                                                       : "open_work_damaged");
    }
    if (record) return record;
    // Nothing of it is acted on; it stays beside for whoever looks into the run. A directory that is
    // not root's alone is left as it is.
    const std::string aside = file + ".unreadable";
    if (setAside && directory.untrusted.empty() &&
        ::renameat(directory.fd(), name.c_str(), directory.fd(), fileops::file_basename(aside).c_str()) == 0) {
        ::fsync(directory.fd());
        tell_untrusted(file, st, reason, aside);
    } else {
        tell_untrusted(file, st, reason, file);
    }
    return std::nullopt;
}

void OpenWork::writeOff(Step step) {
    std::optional<Record> record = read();
    if (!record || (record->remaining & step) == 0) return;
    record->remaining &= ~static_cast<unsigned>(step);
    Log::Line(3) << "DEBUG: open work written off: " << stepNames(step);
    if (record->remaining == 0) {
        close();
        return;
    }
    open(*record);
}

unsigned OpenWork::remaining() {
    const std::optional<Record> record = read(false);
    return record ? record->remaining : 0;
}

void OpenWork::close() {
    std::lock_guard<std::mutex> guard(recordMutex);
    // Only in the record's own directory: never through a link to another one.
    Directory directory(fileops::file_dirname(file));
    if (directory.fd() < 0) return;
    if (::unlinkat(directory.fd(), fileops::file_basename(file).c_str(), 0) != 0 && errno != ENOENT) {
        const int err = errno;
        throw error(4, 1, 2, 2) << catalog_text("err_filewrite2", file, errno_text(err));
    }
    ::fsync(directory.fd());
    KeptBuilds(KeptBuilds::besideRecord(file)).prune({});
    Log::Line(3) << "DEBUG: no open work is left; " << file << " removed";
}
