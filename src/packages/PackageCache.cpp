// The reader of the package-cache line format: one record per package, one "tag:value" line per
// field, ended by an X line.
#include "packages/PackageCache.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Log.h"
#include "common/RunState.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/Package.h"

namespace {

const char* const ONCE_TAGS = "FNEVLAfsBMS";

bool is_once_tag(char tag) { return std::strchr(ONCE_TAGS, tag) != nullptr && tag != '\0'; }

error cache_error(const char* key) {
    static Messages msgs;
    error e(1, 1, 1, 3);
    e << msgs.getMessage(key);
    return e;
}

// The blanks that trimming removes, whatever the locale says.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && is_blank(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && is_blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Trimmed, with every "(none)" (rpm's mark of an absent value) deleted; the storage is used only
// when there is something to delete.
std::string_view clean_line(std::string_view raw, std::string& storage) {
    std::string_view line = trimmed(raw);
    if (line.find("(none)") == std::string_view::npos) return line;
    storage.assign(line);
    for (std::string::size_type pos; (pos = storage.find("(none)")) != std::string::npos;) storage.erase(pos, 6);
    return storage;
}

// The value after "T:", leading white space removed; raises for a line too short or without colon.
std::string_view value_of(std::string_view line) {
    if (line.size() < 2) throw cache_error("err_cache_shortline");
    if (line[1] != ':') throw cache_error("err_cache_semicolon");
    std::string_view::size_type start = 2;
    while (start < line.size() && is_white(line[start])) ++start;
    return line.substr(start);
}

// A line read by getline, cut at a NUL byte as a C string would be.
std::string_view up_to_nul(const char* data, std::size_t size) {
    const void* nul = std::memchr(data, '\0', size);
    return std::string_view(data, nul ? static_cast<const char*>(nul) - data : size);
}

// Lines straight from the stream, which stays positioned right after the record: the caller
// may go on reading it.
class StreamLines {
public:
    explicit StreamLines(std::FILE* stream) : stream(stream) {}
    ~StreamLines() { std::free(buffer); }
    StreamLines(const StreamLines&) = delete;
    StreamLines& operator=(const StreamLines&) = delete;

    // The next line without its newline, valid until the next call; false at the end.
    bool next(std::string_view& line) {
        ssize_t n = ::getline(&buffer, &capacity, stream);
        if (n < 0) return false;
        if (n > 0 && buffer[n - 1] == '\n') --n;
        line = up_to_nul(buffer, static_cast<std::size_t>(n));
        return true;
    }
    int peek() {
        const int c = std::fgetc(stream);
        if (c != EOF) std::ungetc(c, stream);
        return c;
    }

private:
    std::FILE* stream;
    char* buffer = nullptr;
    std::size_t capacity = 0;
};

// Lines from a read-ahead buffer of the stream: no call per line into stdio, no copy of a line.
class BufferedLines {
public:
    explicit BufferedLines(std::FILE* stream) : stream(stream), buffer(1 << 16) {}

    bool next(std::string_view& line) {
        std::size_t scanned = 0;
        for (;;) {
            const char* at = buffer.data() + position;
            const void* newline = std::memchr(at + scanned, '\n', end - position - scanned);
            if (newline) {
                const std::size_t length = static_cast<const char*>(newline) - at;
                position += length + 1;
                line = up_to_nul(at, length);
                return true;
            }
            scanned = end - position;
            if (!fill()) {
                if (position == end) return false;
                line = up_to_nul(buffer.data() + position, end - position);
                position = end;
                return true;
            }
        }
    }
    int peek() {
        if (position == end && !fill()) return EOF;
        return static_cast<unsigned char>(buffer[position]);
    }
    void skip() { ++position; }

private:
    // Moves the unread rest to the front and reads more after it; false when nothing came.
    bool fill() {
        if (atEnd) return false;
        if (position > 0) {
            std::memmove(buffer.data(), buffer.data() + position, end - position);
            end -= position;
            position = 0;
        }
        if (end == buffer.size()) buffer.resize(buffer.size() * 2);
        const std::size_t n = std::fread(buffer.data() + end, 1, buffer.size() - end, stream);
        if (n == 0) {
            atEnd = true;
            return false;
        }
        end += n;
        return true;
    }

    std::FILE* stream;
    std::vector<char> buffer;
    std::size_t position = 0;
    std::size_t end = 0;
    bool atEnd = false;
};

// One record up to and including its X line.
template <class Lines>
Package* read_record(Lines& in, int& lineCounter) {
    // The once-tags seen, by letter; the map createFromTags takes is made of them.
    std::string tagValues[11];
    bool tagSeen[11] = {};
    std::string tagOrder;
    std::unique_ptr<Package> package;
    auto create = [&] {
        std::map<char, std::string> tags;
        for (char tag : tagOrder) tags.emplace(tag, std::move(tagValues[std::strchr(ONCE_TAGS, tag) - ONCE_TAGS]));
        package.reset(Package::createFromTags(std::move(tags)));
    };
    std::string_view raw;
    std::string storage;
    std::string text;
    std::string lineCopy;
    std::string detailCopy;
    for (;;) {
        if (!in.next(raw)) {
            Log::Line(1) << "createFromCache(): package must terminated with 'X'";
            throw cache_error("err_cache_unexpend");
        }
        ++lineCounter;
        std::string_view line = trimmed(raw);
        if (!line.empty() && line[0] == '#') continue;
        line = clean_line(line, storage);
        try {
            const std::string_view value = value_of(line);
            const char tag = line[0];
            if (is_once_tag(tag)) {
                if (package) {
                    Log::Line(1) << "Invalid cache format: multi-occured fields mixed with single-occured fields";
                    Log::Line(2) << "Error in Package::createFromCache: input line  " << lineCounter << ':' << line;
                    throw cache_error("err_cache_semicolon");
                }
                const std::size_t slot = std::strchr(ONCE_TAGS, tag) - ONCE_TAGS;
                if (tagSeen[slot] && !tagValues[slot].empty()) {
                    Log::Line(1) << "Invalid cache format: tag '" + std::string(1, tag) +
                                        "' occured twice, second in '" + std::string(line) + "'";
                    throw cache_error("err_cache_multitag");
                }
                if (!tagSeen[slot]) tagOrder.push_back(tag);
                tagSeen[slot] = true;
                tagValues[slot].assign(value);
                continue;
            }
            switch (tag) {
                case 'R':
                case 'C':
                case 'O':
                    if (!package) create();
                    text.assign(value);
                    if (tag == 'R') package->addRequire(text.c_str());
                    if (tag == 'C') package->addConflict(text.c_str());
                    if (tag == 'O') package->addObsolete(text.c_str());
                    break;
                case 'P': {
                    // The line must outlive the look at the next one.
                    lineCopy.assign(line);
                    line = lineCopy;
                    if (!package) create();
                    const std::string path(value_of(line));
                    std::string modeText;
                    std::string digestText;
                    for (;;) {
                        const int next = in.peek();
                        if (next == EOF) throw cache_error("err_cache_descend");
                        if (next != 'm' && next != '5') break;
                        in.next(raw);
                        ++lineCounter;
                        // Kept past the look at the line after it, which may move the buffer.
                        detailCopy.assign(clean_line(raw, storage));
                        line = detailCopy;
                        const std::string_view detail = value_of(line);
                        (next == 'm' ? modeText : digestText) = detail;
                    }
                    if (!modeText.empty() || !digestText.empty()) {
                        const int mode = string_to_int(modeText);
                        package->addProvide(DependencyPtr(new DependencyFile(path, mode, digestText, package.get())));
                    } else {
                        package->addProvide(DependencyLogical::create(path, package.get()));
                    }
                    break;
                }
                case 'X':
                    if (!package) create();
                    // The lists are complete: the room they grew into would stay unused.
                    package->requireList.shrink_to_fit();
                    package->provideList.shrink_to_fit();
                    package->conflictList.shrink_to_fit();
                    package->obsoleteList.shrink_to_fit();
                    return package.release();
                default:
                    Log::Line(0) << "Warning: unknow tag in cache, whole line is: " + std::string(line) + "'";
                    break;
            }
        } catch (error& e) {
            e.appendLine() << "Error in Package::createFromCache: input line  " << lineCounter << ": " << line;
            throw;
        }
    }
}

}  // namespace

namespace package_cache {

void read_records(std::FILE* stream, int& lineCounter, const std::function<void(Package*)>& take) {
    BufferedLines in(stream);
    for (;;) {
        const int c = in.peek();
        if (c == EOF) break;
        check_interruption();
        if (std::isspace(c)) {
            in.skip();
            continue;
        }
        take(read_record(in, lineCounter));
    }
}

}  // namespace package_cache

Package* Package::createFromCache(std::FILE* stream, int& lineCounter) {
    StreamLines in(stream);
    return read_record(in, lineCounter);
}

Package* Package::createFromTags(std::map<char, std::string> tags) {
    const std::string file = tags['F'];
    std::string packageName = tags['N'];
    const std::string epoch = tags['E'];
    const std::string upstream = tags['V'];
    const std::string release = tags['L'];
    std::string architecture = tags['A'];

    if (packageName.empty()) packageName = "nameless";
    if (upstream.empty()) {
        std::string listing;
        for (const auto& [tag, value] : tags) listing += " '" + std::string(1, tag) + "=" + value + "'";
        Log::Line(1) << listing;
        throw cache_error("err_cache_pkgvers");
    }
    std::string versionText = upstream;
    if (!epoch.empty()) versionText = epoch + ":" + versionText;
    if (!release.empty()) versionText += "-" + release;
    if (architecture.empty()) architecture = "all";
    const std::string fileName = file.empty() ? "dummy_filename_" + packageName + "-" + versionText + ".rpm" : file;

    std::unique_ptr<Package> package(createFromFile(packageName, versionText, fileName));
    package->setArch(architecture);
    if (!tags['f'].empty()) package->installTime = string_to_int(tags['f']);
    if (!tags['B'].empty()) package->setBuildTime(string_to_int(tags['B']));
    if (!tags['s'].empty()) package->setSize(tags['s']);
    if (!tags['M'].empty()) package->setMd5(tags['M'].c_str());
    return package.release();
}
