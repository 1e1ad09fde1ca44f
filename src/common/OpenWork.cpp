#include "common/OpenWork.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <set>
#include <sstream>
#include <tuple>

#include "common/DiskFull.h"
#include "common/KeptBuilds.h"
#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/UniqueFd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "messages/CatalogText.h"

namespace {

// The web mode's installation job and its request loop share the ledger.
std::recursive_mutex recordMutex;

const char* const HEADER = "setwright open work 3";
// One record of one installation: read once as one entry.
const char* const PREVIOUS_HEADER = "setwright open work 2";
// The format that kept the post actions' commands themselves: never acted on.
const char* const OLDER_HEADER = "setwright open work 1";
const char* const LEDGER_END = "ledger end";
// Far above any ledger; a larger file is no ledger of this program.
constexpr std::size_t MAX_RECORD_SIZE = 1 << 20;

const struct {
    OpenWork::Step step;
    const char* word;
    const char* shown;
} STEPS[] = {
    {OpenWork::PACKAGES, "packages", "packages"},
    {OpenWork::POST, "post", "post actions"},
    {OpenWork::EXTENSIONS, "extensions", "extensions"},
    {OpenWork::RECORD, "record", "record of what is installed"},
    {OpenWork::PATCHES, "patches", "patches"},
    {OpenWork::POST_PATCH, "post-patch", "post-patch actions"},
    {OpenWork::RESTART, "restart", "restart of the control panel"},
    // Named beside the entry's own name ("the work of the unreadable record kept as ..."): not again.
    {OpenWork::UNREAD, "unread", "unknown steps"},
};

const struct {
    OpenWork::Kind kind;
    const char* word;
} KINDS[] = {
    {OpenWork::Kind::INSTALL, "install"},
    {OpenWork::Kind::REMOVAL, "removal"},
    {OpenWork::Kind::ASIDE, "aside"},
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

// The entry that stands for a ledger kept where it could not be read: it owes what is unknown.
OpenWork::Record kept_entry(const std::string& keptAs) {
    OpenWork::Record kept;
    kept.kind = OpenWork::Kind::ASIDE;
    kept.kept = keptAs;
    kept.remaining = OpenWork::UNREAD;
    return kept;
}

// The kept build descriptions that the ledger's owed actions are taken from.
std::set<std::string> kept_digests(const OpenWork::Ledger& ledger) {
    std::set<std::string> digests;
    for (const OpenWork::Record& entry : ledger)
        for (const auto* actions : {&entry.postActions, &entry.givenUpActions})
            // A given-up action's copy stays until it is forgotten: it says what to run by hand.
            for (const OpenWork::Action& action : *actions)
                if (!action.digest.empty()) digests.insert(action.digest);
    return digests;
}

}  // namespace

OpenWork::OpenWork() : file(fileops::get_home_dir() + "/.setwright/open-work") {}

OpenWork::OpenWork(std::string path) : file(std::move(path)) {}

namespace {

std::string action_line(const OpenWork::Action& action) {
    std::ostringstream out;
    out << action.sequence << " " << action.stage << " " << action.index << " "
        << (action.component.empty() ? std::string("build") : "component:" + field(action.component)) << " "
        << action.productId << " " << action.version << " " << (action.digest.empty() ? "-" : action.digest) << " "
        << field(action.build);
    return out.str();
}

std::string step_words(unsigned steps) {
    std::string words;
    for (const auto& step : STEPS)
        if ((steps & step.step) != 0) words += std::string(" ") + step.word;
    return words;
}

std::optional<unsigned> steps_of(const std::string& rest) {
    std::istringstream words(rest);
    std::string word;
    unsigned steps = 0;
    while (words >> word) {
        const auto* found =
            std::find_if(std::begin(STEPS), std::end(STEPS), [&word](const auto& s) { return word == s.word; });
        if (found == std::end(STEPS)) return std::nullopt;
        steps |= found->step;
    }
    return steps;
}

void format_entry(std::ostream& out, const OpenWork::Record& record) {
    // A run that installs no release of a product (only removals) records none.
    out << "release " << (record.productId.empty() ? "-" : record.productId) << " "
        << (record.version.empty() ? "-" : record.version) << "\n";
    out << "command " << escaped(record.command) << "\n";
    // A package the entry waits on at whatever version the product has it is written with "*".
    for (const auto& [name, version] : record.packages)
        out << "package " << name << " " << (version.empty() ? "*" : version) << "\n";
    for (const std::string& name : record.removals) out << "removal " << name << "\n";
    for (const std::string& name : record.extensions) out << "extension " << escaped(name) << "\n";
    for (const OpenWork::Action& action : record.postActions) out << "action " << action_line(action) << "\n";
    if (!record.kept.empty()) out << "kept " << escaped(record.kept) << "\n";
    out << "remains" << step_words(record.remaining) << "\n";
    if (record.givenUp != 0) out << "given-up" << step_words(record.givenUp) << "\n";
    for (const OpenWork::Action& action : record.givenUpActions)
        out << "given-up-action " << action_line(action) << "\n";
    out << "end\n";
}

}  // namespace

std::string OpenWork::format(const Ledger& ledger) {
    std::ostringstream out;
    out << HEADER << "\n";
    for (const Record& record : ledger) {
        const auto* kind = std::find_if(std::begin(KINDS), std::end(KINDS),
                                        [&record](const auto& k) { return k.kind == record.kind; });
        out << "entry " << kind->word << "\n";
        format_entry(out, record);
    }
    out << LEDGER_END << "\n";
    return out.str();
}

namespace {

// "post STAGE INDEX OWNER PRODUCT VERSION DIGEST BUILD"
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

// The lines of one entry up to its "end"; none unless they make a whole, valid entry.
std::optional<OpenWork::Record> parse_entry(std::istream& in, OpenWork::Kind kind) {
    OpenWork::Record record;
    record.kind = kind;
    bool haveRelease = false, haveRemains = false, haveGivenUp = false, ended = false;
    std::string line;
    while (!ended && std::getline(in, line)) {
        const auto [key, rest] = split_key(line);
        if (key == "end" && line == "end") {
            ended = true;
        } else if (key == "release") {
            const auto [id, version] = split_key(rest);
            if (!is_word(id) || !is_word(version) || haveRelease) return std::nullopt;
            record.productId = id == "-" ? std::string() : id;
            record.version = version == "-" ? std::string() : version;
            haveRelease = true;
        } else if (key == "command" || key == "repair" || key == "extension" || key == "kept") {
            const std::optional<std::string> value = unescaped(rest);
            if (!value) return std::nullopt;
            // A ledger of an earlier version names the package tool's repair too: nothing reads it.
            if (key == "command")
                record.command = *value;
            else if (key == "repair")
                continue;
            else if (value->empty())
                return std::nullopt;
            else if (key == "kept")
                record.kept = *value;
            else
                record.extensions.push_back(*value);
        } else if (key == "package") {
            const auto [name, version] = split_key(rest);
            if (!is_word(name) || !is_word(version)) return std::nullopt;
            record.packages.emplace_back(name, version == "*" ? std::string() : version);
        } else if (key == "removal") {
            if (!is_word(rest)) return std::nullopt;
            record.removals.push_back(rest);
        } else if (key == "action" || key == "given-up-action") {
            const std::optional<OpenWork::Action> action = parse_action(rest);
            if (!action) return std::nullopt;
            (key == "action" ? record.postActions : record.givenUpActions).push_back(*action);
        } else if (key == "remains" || key == "given-up") {
            bool& seen = key == "remains" ? haveRemains : haveGivenUp;
            const std::optional<unsigned> steps = steps_of(rest);
            if (seen || !steps) return std::nullopt;
            (key == "remains" ? record.remaining : record.givenUp) = *steps;
            seen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!ended || !haveRelease || !haveRemains || (record.remaining | record.givenUp) == 0) return std::nullopt;
    if ((kind == OpenWork::Kind::ASIDE) != !record.kept.empty()) return std::nullopt;
    return record;
}

// The one record of a whole, valid file of the previous format; none for anything else.
std::optional<OpenWork::Record> previous_record(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != PREVIOUS_HEADER) return std::nullopt;
    std::optional<OpenWork::Record> record = parse_entry(in, OpenWork::Kind::INSTALL);
    // Nothing may follow the end: a record written whole ends there.
    if (!record || record->givenUp != 0 || !record->kept.empty() || std::getline(in, line)) return std::nullopt;
    return record;
}

// A record of the previous format that names no release: that version wrote it for a removal too,
// with nothing that tells which packages go; read as an installation, its owed actions would run
// on the product it removed. What it owed is unknown.
bool previous_without_release(const std::string& text) {
    const std::optional<OpenWork::Record> record = previous_record(text);
    return record && (record->productId.empty() || record->version.empty());
}

}  // namespace

std::optional<OpenWork::Ledger> OpenWork::parse(const std::string& text) {
    if (text.rfind(std::string(PREVIOUS_HEADER) + "\n", 0) == 0) {
        // One record, read as the one entry of its installation.
        std::optional<Record> record = previous_record(text);
        if (!record || previous_without_release(text)) return std::nullopt;
        return Ledger{*record};
    }
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (line != HEADER) return std::nullopt;
    Ledger ledger;
    while (std::getline(in, line)) {
        if (line == LEDGER_END) {
            // Nothing may follow the end: a ledger written whole ends there.
            if (std::getline(in, line)) return std::nullopt;
            return ledger;
        }
        const auto [key, rest] = split_key(line);
        const auto* kind =
            std::find_if(std::begin(KINDS), std::end(KINDS), [&rest = rest](const auto& k) { return rest == k.word; });
        if (key != "entry" || kind == std::end(KINDS)) return std::nullopt;
        std::optional<Record> record = parse_entry(in, kind->kind);
        if (!record) return std::nullopt;
        for (const Record& earlier : ledger)
            if (sameEntry(earlier, *record)) return std::nullopt;
        ledger.push_back(std::move(*record));
    }
    return std::nullopt;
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

bool OpenWork::sameEntry(const Record& a, const Record& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Kind::INSTALL:
            return a.productId == b.productId && a.version == b.version;
        case Kind::REMOVAL:
            // The removal of a release is one entry, whatever of it is left to remove; one that names
            // no release is known by what it removes.
            return a.productId == b.productId && a.version == b.version &&
                   (!a.productId.empty() || a.removals == b.removals);
        case Kind::ASIDE:
            return a.kept == b.kept;
    }
    return false;
}

OpenWork::Ledger OpenWork::applied(Ledger ledger, const Change& change) {
    const auto matches = [&change](const Record& entry) { return change.everyEntry || sameEntry(entry, change.entry); };
    switch (change.what) {
        case Change::OPEN: {
            const auto same = std::find_if(ledger.begin(), ledger.end(),
                                           [&change](const Record& e) { return sameEntry(e, change.entry); });
            if (same == ledger.end()) {
                ledger.push_back(change.entry);
                break;
            }
            Record opened = change.entry;
            // The same release's entry: what it gave up stays named, and its patch follow-ups stay
            // owed, until each has happened.
            opened.remaining |= same->remaining & PATCH_FOLLOW_UPS;
            opened.givenUp |= same->givenUp;
            for (const Action& action : same->givenUpActions)
                if (std::find(opened.givenUpActions.begin(), opened.givenUpActions.end(), action) ==
                    opened.givenUpActions.end())
                    opened.givenUpActions.push_back(action);
            *same = std::move(opened);
            break;
        }
        case Change::OWED: {
            const auto same = std::find_if(ledger.begin(), ledger.end(),
                                           [&change](const Record& e) { return sameEntry(e, change.entry); });
            if (same == ledger.end()) {
                Record opened = change.entry;
                opened.remaining = change.steps;
                ledger.push_back(std::move(opened));
            } else {
                same->remaining |= change.steps;
            }
            break;
        }
        case Change::HAPPENED:
            for (Record& entry : ledger) {
                if (!matches(entry)) continue;
                // A patch step given up that happened since is no longer left undone: the patches
                // and follow-ups of the release the change names, and the restart wherever it was
                // given up, as one restart serves every entry. Every entry's patch step is written
                // off also when the run skips it, so that one counts for nothing given up.
                entry.givenUp &= ~(change.steps & (change.everyEntry ? RESTART : PATCHES | PATCH_FOLLOW_UPS));
                if ((entry.remaining & change.steps) == 0) continue;
                // A step of every entry is written off only where it was that entry's next one.
                const unsigned first = change.steps & (~change.steps + 1);
                if (change.everyEntry && (entry.remaining & (first - 1)) != 0) continue;
                entry.remaining &= ~change.steps;
                if ((entry.remaining & POST) == 0) entry.postActions.clear();
            }
            break;
        case Change::GIVE_UP:
            for (Record& entry : ledger) {
                if (!matches(entry)) continue;
                entry.givenUp |= entry.remaining;
                if ((entry.remaining & POST) != 0)
                    entry.givenUpActions.insert(entry.givenUpActions.end(), entry.postActions.begin(),
                                                entry.postActions.end());
                entry.remaining = 0;
                entry.postActions.clear();
            }
            break;
        case Change::CLEAR_GIVEN_UP:
            for (Record& entry : ledger) {
                entry.givenUp = 0;
                entry.givenUpActions.clear();
            }
            break;
        case Change::DROP:
            ledger.erase(std::remove_if(ledger.begin(), ledger.end(), matches), ledger.end());
            break;
    }
    for (const Record& replaced : change.writtenOff)
        ledger.erase(std::remove_if(ledger.begin(), ledger.end(),
                                    [&](const Record& entry) {
                                        return sameEntry(entry, replaced) && !sameEntry(entry, change.entry);
                                    }),
                     ledger.end());
    ledger.erase(std::remove_if(ledger.begin(), ledger.end(),
                                [](const Record& entry) { return entry.remaining == 0 && entry.givenUp == 0; }),
                 ledger.end());
    return ledger;
}

namespace {

// Whether what was seen at the path (not followed) is a file that root alone could have written;
// else the reason it is not.
std::string untrusted_file(const struct stat& seen) {
    if (S_ISLNK(seen.st_mode)) return catalog_text("open_work_file_link");
    if (!S_ISREG(seen.st_mode)) return catalog_text("open_work_file_special");
    if (seen.st_nlink != 1) return catalog_text("open_work_file_links");
    if (seen.st_uid != ::geteuid()) return catalog_text("open_work_file_foreign");
    if ((seen.st_mode & 022) != 0) return catalog_text("open_work_file_writable");
    return std::string();
}

// Reads the trusted file at name in the directory into text; else why it could not. untrusted is
// set when what was opened is not what was looked at.
std::string read_record_file(int dirFd, const std::string& name, const struct stat& seen, std::string& text,
                             bool& untrusted, std::size_t maxSize = MAX_RECORD_SIZE) {
    if (static_cast<std::size_t>(seen.st_size) > maxSize) return catalog_text("open_work_file_large");
    // Without waiting, whatever was put there since it was looked at.
    const UniqueFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        untrusted = errno == ELOOP;
        return catalog_text("open_work_file_unusable", errno_text(errno));
    }
    struct stat st {};
    std::string reason;
    if (::fstat(fd.get(), &st) != 0) {
        reason = catalog_text("open_work_file_unusable", errno_text(errno));
    } else if (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || !untrusted_file(st).empty()) {
        untrusted = true;
        reason = catalog_text("open_work_file_changed");
    }
    char buffer[4096];
    while (reason.empty()) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = catalog_text("open_work_file_unusable", errno_text(errno));
        } else {
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > maxSize) reason = catalog_text("open_work_file_large");
        }
    }
    return reason;
}

// A name of its own in the directory for a file moved aside: an earlier one is never overwritten.
std::string aside_name(int dirFd, const std::string& name) {
    const std::string base = name + ".unreadable";
    for (unsigned n = 0; n < 1000; ++n) {
        const std::string candidate = n == 0 ? base : base + "." + std::to_string(n);
        struct stat st {};
        if (::fstatat(dirFd, candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) return candidate;
    }
    return base;
}

// Writes the text whole to a new file at name in the directory, on the disk when it returns; raises
// error naming the path (disk_full on a full file system) and leaves nothing when it cannot.
void write_new_file_at(int dirFd, const std::string& name, const std::string& text, const std::string& path) {
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        if (disk_space::is_full_errno(err)) throw disk_full(path, 1);
        throw error(4, 1, 1, 2) << catalog_text("err_filewrite1", path, errno_text(err));
    }
    bool written = fileops::write_all(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    int err = errno;
    // Delayed write errors (a full disk, NFS) surface at close.
    if (::close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    if (written) return;
    ::unlinkat(dirFd, name.c_str(), 0);
    if (disk_space::is_full_errno(err)) throw disk_full(path, 1);
    throw error(4, 1, 1, 2) << catalog_text("err_filewrite2", path, errno_text(err));
}

// The temporaries of a write that was killed before its rename ("open-work.XXXXXX"): no reader
// ever takes them, so the next write removes them.
void remove_stale_temporaries(int dirFd, const std::string& name) {
    const int copy = ::dup(dirFd);
    if (copy < 0) return;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return;
    }
    const std::string prefix = name + ".";
    while (const struct dirent* found = ::readdir(dir)) {
        const std::string candidate = found->d_name;
        if (candidate.size() != prefix.size() + 6 || candidate.compare(0, prefix.size(), prefix) != 0) continue;
        if (candidate.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                        prefix.size()) != std::string::npos)
            continue;
        struct stat st {};
        if (::fstatat(dirFd, candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::unlinkat(dirFd, candidate.c_str(), 0) == 0)
            Log::Line(3) << "DEBUG: removed " << candidate << ", left by a write of the ledger that was cut";
    }
    ::closedir(dir);
}

}  // namespace

OpenWork::Ledger OpenWork::load(bool setAside, int dirFd, bool dirTrusted) {
    const std::string name = fileops::file_basename(file);
    struct stat st {};
    // What lies at the path is looked at before it is opened: a FIFO or a device is never opened.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return {};
        const int err = errno;
        tell_untrusted(file, st, catalog_text("open_work_file_unusable", errno_text(err)), file);
        return {};
    }
    std::string reason = untrusted_file(st);
    bool untrusted = !reason.empty();
    std::string text;
    if (reason.empty()) reason = read_record_file(dirFd, name, st, text, untrusted);
    if (reason.empty()) {
        if (std::optional<Ledger> ledger = parse(text)) return *ledger;
        if (text.rfind(std::string(OLDER_HEADER) + "\n", 0) == 0)
            reason = catalog_text("open_work_older_format");
        else if (previous_without_release(text))
            reason = catalog_text("open_work_previous_no_release");
        else
            reason = catalog_text("open_work_damaged");
    }
    // Nothing of it is acted on; it stays beside for whoever looks into the run. A directory that is
    // not root's alone is left as it is.
    std::string keptAs = file;
    if (setAside && dirTrusted) {
        if (untrusted) {
            // Not root's work: nothing stands for it.
            const std::string aside = aside_name(dirFd, name);
            if (::renameat(dirFd, name.c_str(), dirFd, aside.c_str()) == 0) {
                ::fsync(dirFd);
                keptAs = fileops::file_dirname(file) + "/" + aside;
            }
        } else {
            keptAs = setAsideWithStandIn(dirFd, name);
        }
    }
    tell_untrusted(file, st, reason, keptAs);
    // What no one but root wrote, yet cannot be read, owed something unknown: the admin decides.
    if (untrusted) return {};
    return {kept_entry(keptAs)};
}

std::string OpenWork::setAsideWithStandIn(int dirFd, const std::string& name) {
    const std::string aside = aside_name(dirFd, name);
    const std::string keptAs = fileops::file_dirname(file) + "/" + aside;
    // The stand-in is written whole, under the name the ledger is kept by, before anything moves: a
    // full disk leaves the ledger as it was, and the next run, with space freed, sets it aside then.
    write_new_file_at(dirFd, aside, format({kept_entry(keptAs)}), file);
    // Where the file system can, the two trade places in one step: no kill finds a state between.
    if (::renameat2(dirFd, aside.c_str(), dirFd, name.c_str(), RENAME_EXCHANGE) == 0) {
        ::fsync(dirFd);
        return keptAs;
    }
    // Elsewhere in three moves, the second undone when the third fails.
    const std::string standIn = name + ".stand-in";
    if (::renameat(dirFd, aside.c_str(), dirFd, standIn.c_str()) != 0) {
        ::unlinkat(dirFd, aside.c_str(), 0);
        return file;
    }
    if (::renameat(dirFd, name.c_str(), dirFd, aside.c_str()) != 0) {
        // Where it cannot be moved it stays, and stands for itself.
        ::unlinkat(dirFd, standIn.c_str(), 0);
        return file;
    }
    if (::renameat(dirFd, standIn.c_str(), dirFd, name.c_str()) != 0) {
        const int err = errno;
        ::renameat(dirFd, aside.c_str(), dirFd, name.c_str());
        ::unlinkat(dirFd, standIn.c_str(), 0);
        ::fsync(dirFd);
        throw error(4, 1, 1, 2) << catalog_text("err_filewrite2", file, errno_text(err));
    }
    ::fsync(dirFd);
    return keptAs;
}

OpenWork::Ledger OpenWork::entries() { return entries(false); }

OpenWork::Ledger OpenWork::entries(LedgerKey) { return entries(true); }

OpenWork::Ledger OpenWork::entries(bool setAside) {
    std::lock_guard<std::recursive_mutex> guard(recordMutex);
    Directory directory(fileops::file_dirname(file));
    if (directory.missing()) return {};
    if (directory.fd() < 0) {
        // A directory that is a link: whether a ledger lies behind it is not this run's business.
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0) return {};
        tell_untrusted(file, st, directory.untrusted, file);
        return {};
    }
    if (!directory.untrusted.empty()) {
        struct stat st {};
        if (::fstatat(directory.fd(), fileops::file_basename(file).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
        tell_untrusted(file, st, directory.untrusted, file);
        return {};
    }
    return load(setAside, directory.fd(), true);
}

std::optional<OpenWork::Record> OpenWork::read() {
    for (Record& entry : entries())
        if (entry.remaining != 0) return std::move(entry);
    return std::nullopt;
}

OpenWork::Ledger OpenWork::givenUp() {
    Ledger found;
    for (Record& entry : entries())
        if (entry.givenUp != 0) found.push_back(std::move(entry));
    return found;
}

unsigned OpenWork::remaining() {
    unsigned steps = 0;
    for (const Record& entry : entries()) steps |= entry.remaining;
    return steps;
}

void OpenWork::change(const Change& change, LedgerKey) {
    if ((change.what == Change::OPEN && change.entry.remaining == 0) ||
        (change.what == Change::OWED && change.steps == 0))
        throw INTERNAL_ERROR;
    // Read, changed and written whole: the web mode's job and its request loop never interleave.
    std::lock_guard<std::recursive_mutex> guard(recordMutex);
    const Ledger before = entries(true);
    const Ledger after = applied(before, change);
    if (after == before) return;
    // Root's alone: a later run trusts the ledger only there.
    const std::string dir = fileops::file_dirname(file);
    Directory directory(dir);
    if (directory.missing()) {
        fileops::create_directory(dir);
        ::chmod(dir.c_str(), 0700);
        directory = Directory(dir);
    } else if (!directory.untrusted.empty()) {
        throw error(4, 1, 1, 1) << catalog_text("err_open_work_directory", file, directory.untrusted, dir);
    }
    if (directory.fd() >= 0) remove_stale_temporaries(directory.fd(), fileops::file_basename(file));
    if (after.empty()) {
        // Only in the ledger's own directory: never through a link to another one.
        if (directory.fd() < 0) return;
        if (::unlinkat(directory.fd(), fileops::file_basename(file).c_str(), 0) != 0 && errno != ENOENT) {
            const int err = errno;
            throw error(4, 1, 2, 2) << catalog_text("err_filewrite2", file, errno_text(err));
        }
        ::fsync(directory.fd());
        KeptBuilds(KeptBuilds::besideRecord(file)).prune({});
        Log::Line(3) << "DEBUG: no open work is left; " << file << " removed";
        return;
    }
    fileops::replace_file(file, format(after), 0600);
    KeptBuilds(KeptBuilds::besideRecord(file)).prune(kept_digests(after));
    unsigned owed = 0;
    for (const Record& entry : after) owed |= entry.remaining;
    Log::Line(3) << "DEBUG: open work recorded in " << file << ": " << stepNames(owed);
}

std::string read_owed_work_file(const std::string& path, std::string& text) {
    text.clear();
    // The directory is the ledger's: the ledger tells of it, and refuses to be written there.
    const UniqueFd directory(::open(fileops::file_dirname(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return errno == ENOENT ? std::string() : catalog_text("open_work_dir_unusable", errno_text(errno));
    std::optional<std::string> read;
    const std::string reason =
        read_owed_work_file_at(directory.get(), fileops::file_basename(path), MAX_RECORD_SIZE, read);
    if (read) text = std::move(*read);
    return reason;
}

std::string read_owed_work_file_at(int dirFd, const std::string& name, std::size_t maxSize,
                                   std::optional<std::string>& text) {
    text.reset();
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : catalog_text("open_work_file_unusable", errno_text(errno));
    std::string reason = untrusted_file(st);
    std::string read;
    bool untrusted = false;
    if (reason.empty()) reason = read_record_file(dirFd, name, st, read, untrusted, maxSize);
    if (reason.empty()) text = std::move(read);
    return reason;
}
