#include "common/OpenWork.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <sstream>

#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "messages/CatalogText.h"

namespace {

// The web mode's installation job and its request loop share the record.
std::mutex recordMutex;

const char* const HEADER = "setwright open work 1";

const struct {
    OpenWork::Step step;
    const char* word;
    const char* shown;
} STEPS[] = {
    {OpenWork::PACKAGES, "packages", "packages"},       {OpenWork::POST, "post", "post actions"},
    {OpenWork::EXTENSIONS, "extensions", "extensions"}, {OpenWork::RECORD, "record", "record of what is installed"},
    {OpenWork::PATCHES, "patches", "patches"},
};

// One value per line: a line end or a backslash in it is written as an escape.
std::string escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> unescaped(const std::string& text) {
    std::string out;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        if (text[i] == '\\')
            out += '\\';
        else if (text[i] == 'n')
            out += '\n';
        else
            return std::nullopt;
    }
    return out;
}

// A word of a field list: something, without blanks.
bool is_word(const std::string& text) { return !text.empty() && text.find_first_of(" \t\r") == std::string::npos; }

// Splits "key rest" at the first blank.
std::pair<std::string, std::string> split_key(const std::string& line) {
    const std::string::size_type blank = line.find(' ');
    if (blank == std::string::npos) return {line, std::string()};
    return {line.substr(0, blank), line.substr(blank + 1)};
}

void sync_directory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
    for (const std::string& name : record.extensions) out << "extension " << escaped(name) << "\n";
    for (const Action& action : record.postActions)
        out << "post " << action.phase << " " << (action.critical ? 1 : 0) << " " << escaped(action.command) << "\n";
    out << "remains";
    for (const auto& step : STEPS)
        if ((record.remaining & step.step) != 0) out << " " << step.word;
    out << "\nend\n";
    return out.str();
}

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
        } else if (key == "post") {
            const auto [phase, more] = split_key(rest);
            const auto [critical, command] = split_key(more);
            const std::optional<std::string> value = unescaped(command);
            if ((phase != "execute" && phase != "commit" && phase != "rollback") ||
                (critical != "0" && critical != "1") || !value || value->empty())
                return std::nullopt;
            record.postActions.push_back(Action{phase, critical == "1", *value});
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
    // Root's alone: the record names commands that a later run executes.
    const std::string dir = fileops::file_dirname(file);
    if (!fileops::is_directory(dir)) {
        fileops::create_directory(dir);
        ::chmod(dir.c_str(), 0700);
    }
    fileops::replace_file(file, format(record), 0600);
    Log::Line(3) << "DEBUG: open work recorded in " << file << ": " << stepNames(record.remaining);
}

std::optional<OpenWork::Record> OpenWork::read(bool setAside) {
    std::lock_guard<std::mutex> guard(recordMutex);
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
    }
    std::string text;
    bool trusted = false;
    if (fd >= 0) {
        struct stat st {};
        trusted = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
        char buffer[4096];
        ssize_t n;
        while (trusted && (n = ::read(fd, buffer, sizeof buffer)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                trusted = false;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }
    std::optional<Record> record = trusted ? parse(text) : std::nullopt;
    if (record) return record;
    // Nothing of it is acted on; it stays beside for whoever looks into the run.
    const std::string aside = file + ".unreadable";
    if (setAside && ::rename(file.c_str(), aside.c_str()) == 0) {
        sync_directory(fileops::file_dirname(file));
        Log::Line(0) << catalog_text("open_work_unreadable", file, aside);
    } else {
        Log::Line(0) << catalog_text("open_work_unreadable", file, file);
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
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        const int err = errno;
        throw error(4, 1, 2, 2) << catalog_text("err_filewrite2", file, errno_text(err));
    }
    sync_directory(fileops::file_dirname(file));
    Log::Line(3) << "DEBUG: no open work is left; " << file << " removed";
}
