// The reader of the package-cache line format: one record per package, one "tag:value" line per
// field, ended by an X line.
#include "packages/PackageCache.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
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

constexpr std::string_view ONCE_TAGS = "FNEVLAfsBMS";

// The place of a once-tag in ONCE_TAGS, or -1 for any other letter.
int once_slot(char tag) {
    static const std::array<signed char, 256> slots = [] {
        std::array<signed char, 256> table;
        table.fill(-1);
        for (std::size_t i = 0; i < ONCE_TAGS.size(); ++i)
            table[static_cast<unsigned char>(ONCE_TAGS[i])] = static_cast<signed char>(i);
        return table;
    }();
    return slots[static_cast<unsigned char>(tag)];
}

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

// The trimmed line with every "(none)" (rpm's mark of an absent value) deleted; the storage is used
// only when there is something to delete.
std::string_view without_none(std::string_view line, std::string& storage) {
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

// string_to_int, with a shortcut for the plain numbers that nearly every record carries (times
// take ten digits).
int number_of(const std::string& text) {
    if (text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return string_to_int(text);
    std::int64_t value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    if (value > INT_MAX) return string_to_int(text);
    return static_cast<int>(value);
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
    // The line last read stays in place while the next is looked at.
    bool peekKeepsLine() const { return true; }
    // Not known here: every line is looked at.
    bool plain() const { return false; }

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
                line = plainText ? std::string_view(at, length) : up_to_nul(at, length);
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
    // Whether a look at the next character leaves the line last read in place: it moves only
    // when the look must read more of the stream.
    bool peekKeepsLine() const { return position < end; }
    void skip() { ++position; }
    // Whether the buffered text has neither NUL bytes nor parentheses: its lines then have
    // nothing to cut and no "(none)" to delete. One look per read instead of two per line.
    bool plain() const { return plainText; }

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
        plainText = !std::memchr(buffer.data(), '\0', end) && !std::memchr(buffer.data(), '(', end);
        return true;
    }

    std::FILE* stream;
    std::vector<char> buffer;
    std::size_t position = 0;
    std::size_t end = 0;
    bool atEnd = false;
    bool plainText = false;
};

// The once-tags of the record being read, by their place in ONCE_TAGS. Kept from record to record,
// so that the room of the values is reused.
struct OnceTags {
    std::string values[ONCE_TAGS.size()];
    bool seen[ONCE_TAGS.size()] = {};

    const std::string& get(char tag) const { return values[ONCE_TAGS.find(tag)]; }
    // What createFromTags lists of its map when the version is missing: the tags seen and those it
    // looked up before, in letter order.
    std::string listing() const {
        std::string text;
        for (char tag : std::string_view("ABEFLMNSVfs")) {
            const std::size_t slot = ONCE_TAGS.find(tag);
            if (seen[slot] || std::string_view("FNEVLA").find(tag) != std::string_view::npos)
                text += " '" + std::string(1, tag) + "=" + values[slot] + "'";
        }
        return text;
    }
    void reset() {
        for (std::string& value : values) value.clear();
        std::fill(std::begin(seen), std::end(seen), false);
    }
};

// The tag map that createFromTags is given; a look-up adds the tag, as operator[] does.
struct TagMap {
    std::map<char, std::string>& tags;

    const std::string& get(char tag) { return tags[tag]; }
    std::string listing() const {
        std::string text;
        for (const auto& [tag, value] : tags) text += " '" + std::string(1, tag) + "=" + value + "'";
        return text;
    }
};

// The package of a record's once-tags, for the reader and for createFromTags alike; the two texts
// are room that the reader reuses from record to record.
template <class Tags>
Package* make_package(Tags& tags, std::string& versionText, std::string& defaultFile) {
    static const std::string nameless = "nameless";
    static const std::string noArch = "all";
    const std::string& file = tags.get('F');
    const std::string& name = tags.get('N');
    const std::string& epoch = tags.get('E');
    const std::string& upstream = tags.get('V');
    const std::string& release = tags.get('L');
    const std::string& arch = tags.get('A');

    const std::string& packageName = name.empty() ? nameless : name;
    if (upstream.empty()) {
        Log::Line(1) << tags.listing();
        throw cache_error("err_cache_pkgvers");
    }
    versionText.clear();
    if (!epoch.empty()) versionText.append(epoch).push_back(':');
    versionText += upstream;
    if (!release.empty()) versionText.append(1, '-').append(release);

    // The arch goes in before the file name, which is then mostly kept short.
    if (file.empty())
        defaultFile.assign(Package::DEFAULT_FILE_PREFIX).append(packageName).append(1, '-').append(versionText) +=
            ".rpm";
    std::unique_ptr<Package> package(Package::createFromFile(
        packageName, versionText, file.empty() ? defaultFile : file, arch.empty() ? noArch : arch));
    if (const std::string& text = tags.get('f'); !text.empty()) package->installTime = number_of(text);
    if (const std::string& text = tags.get('B'); !text.empty()) package->setBuildTime(number_of(text));
    if (const std::string& text = tags.get('s'); !text.empty()) package->size = number_of(text);
    if (const std::string& text = tags.get('M'); !text.empty()) package->setMd5(text);
    return package.release();
}

// The dependency lists of the record being read. The package takes them at its X line, each in a
// block of its exact size; their room is reused by the next record.
struct RecordLists {
    std::vector<DependencyPtr> requireList;
    std::vector<DependencyPtr> provideList;
    std::vector<DependencyPtr> conflictList;
    std::vector<DependencyPtr> obsoleteList;

    void clear() {
        requireList.clear();
        provideList.clear();
        conflictList.clear();
        obsoleteList.clear();
    }
    void handOver(Package& package) {
        move_into(requireList, package.requireList);
        move_into(provideList, package.provideList);
        move_into(conflictList, package.conflictList);
        move_into(obsoleteList, package.obsoleteList);
    }

private:
    static void move_into(std::vector<DependencyPtr>& from, DependencyList& to) {
        to.reserve(to.size() + from.size());
        for (DependencyPtr& entry : from) to.push_back(std::move(entry));
        from.clear();
    }
};

// What reading a record needs besides the lines; kept across the records of a stream.
struct RecordBuffers {
    OnceTags tags;
    RecordLists lists;
    std::string storage;
    std::string path;
    std::string lineCopy;
    std::string detailCopy;
    std::string modeText;
    std::string digestText;
    std::string versionText;
    std::string defaultFile;
};

// One record up to and including its X line.
template <class Lines>
Package* read_record(Lines& in, int& lineCounter, RecordBuffers& buffers) {
    OnceTags& tags = buffers.tags;
    RecordLists& lists = buffers.lists;
    tags.reset();
    std::unique_ptr<Package> package;
    // Entries that the package has not taken go before the package they name as owner.
    struct ListsGuard {
        RecordLists& lists;
        ~ListsGuard() { lists.clear(); }
    } guard{lists};
    auto create = [&] { package.reset(make_package(tags, buffers.versionText, buffers.defaultFile)); };
    std::string_view raw;
    for (;;) {
        if (!in.next(raw)) {
            Log::Line(1) << "createFromCache(): package must terminated with 'X'";
            throw cache_error("err_cache_unexpend");
        }
        ++lineCounter;
        std::string_view line = trimmed(raw);
        if (!line.empty() && line[0] == '#') continue;
        if (!in.plain()) line = without_none(line, buffers.storage);
        try {
            const std::string_view value = value_of(line);
            const char tag = line[0];
            const int slot = once_slot(tag);
            if (slot >= 0) {
                if (package) {
                    Log::Line(1) << "Invalid cache format: multi-occured fields mixed with single-occured fields";
                    Log::Line(2) << "Error in Package::createFromCache: input line  " << lineCounter << ':' << line;
                    throw cache_error("err_cache_semicolon");
                }
                if (tags.seen[slot] && !tags.values[slot].empty()) {
                    Log::Line(1) << "Invalid cache format: tag '" + std::string(1, tag) +
                                        "' occured twice, second in '" + std::string(line) + "'";
                    throw cache_error("err_cache_multitag");
                }
                tags.seen[slot] = true;
                tags.values[slot].assign(value);
                continue;
            }
            switch (tag) {
                case 'R':
                case 'C':
                case 'O': {
                    if (!package) create();
                    // Empty texts and the package tool's own features are skipped, as addRequire does.
                    if (value.empty() || (tag == 'R' && Package::isToolFeature(value))) break;
                    auto& list = tag == 'R' ? lists.requireList : tag == 'C' ? lists.conflictList : lists.obsoleteList;
                    list.push_back(package->makeDependency(value));
                    break;
                }
                case 'P': {
                    if (!package) create();
                    // The line must outlive the look at the next one; it is copied only when that
                    // look may move it, or when the lines of a file provide follow.
                    std::string_view path = value;
                    bool kept = false;
                    const auto keep = [&] {
                        if (kept) return;
                        kept = true;
                        buffers.lineCopy.assign(line);
                        line = buffers.lineCopy;
                        path = value_of(line);
                    };
                    if (!in.peekKeepsLine()) keep();
                    if (const int next = in.peek(); next != 'm' && next != '5') {
                        if (next == EOF) throw cache_error("err_cache_descend");
                        lists.provideList.push_back(DependencyLogical::create(path, package.get()));
                        break;
                    }
                    keep();
                    buffers.path.assign(path);
                    const std::string& filePath = buffers.path;
                    std::string& modeText = buffers.modeText;
                    std::string& digestText = buffers.digestText;
                    modeText.clear();
                    digestText.clear();
                    for (;;) {
                        const int next = in.peek();
                        if (next == EOF) throw cache_error("err_cache_descend");
                        if (next != 'm' && next != '5') break;
                        in.next(raw);
                        ++lineCounter;
                        // Kept past the look at the line after it, which may move the buffer.
                        const std::string_view detailLine = trimmed(raw);
                        buffers.detailCopy.assign(in.plain() ? detailLine : without_none(detailLine, buffers.storage));
                        line = buffers.detailCopy;
                        const std::string_view detail = value_of(line);
                        (next == 'm' ? modeText : digestText) = detail;
                    }
                    if (!modeText.empty() || !digestText.empty()) {
                        const int mode = number_of(modeText);
                        lists.provideList.push_back(
                            DependencyPtr(new DependencyFile(filePath, mode, digestText, package.get())));
                    } else {
                        lists.provideList.push_back(DependencyLogical::create(filePath, package.get()));
                    }
                    break;
                }
                case 'X':
                    if (!package) create();
                    lists.handOver(*package);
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
    read_records(stream, lineCounter, [&](Package* package, const std::string&) { take(package); });
}

void read_records(std::FILE* stream, int& lineCounter,
                  const std::function<void(Package*, const std::string& spare)>& take) {
    BufferedLines in(stream);
    RecordBuffers buffers;
    const std::size_t spareSlot = ONCE_TAGS.find('S');
    for (;;) {
        const int c = in.peek();
        if (c == EOF) break;
        check_interruption();
        if (std::isspace(c)) {
            in.skip();
            continue;
        }
        Package* package = read_record(in, lineCounter, buffers);
        take(package, buffers.tags.values[spareSlot]);
    }
}

bool reads_back(std::string_view value) {
    // A line is read in pieces of at most 1022 characters: the tag and colon take two of them.
    if (value.empty() || value.size() > 1020) return false;
    for (char c : value) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    // Blanks at either end are trimmed; whatever the locale counts as white space after the
    // colon is skipped.
    const unsigned char first = static_cast<unsigned char>(value.front());
    if (first == ' ' || first >= 0x80) return false;
    if (value.back() == ' ') return false;
    return value.find("(none)") == std::string_view::npos;
}

bool RecordWriter::field(char tag, std::string_view value) {
    if (!reads_back(value)) return false;
    out.push_back(tag);
    out.push_back(':');
    out.append(value);
    out.push_back('\n');
    return true;
}

void RecordWriter::number(char tag, std::int64_t value) {
    out.push_back(tag);
    out.push_back(':');
    out.append(std::to_string(value));
    out.push_back('\n');
}

bool RecordWriter::entry(char tag, std::string_view value) { return field(tag, value); }

bool RecordWriter::fileProvide(std::string_view path, int mode) {
    if (!field('P', path)) return false;
    number('m', mode);
    return true;
}

void RecordWriter::end() { out.append("X:\n"); }

}  // namespace package_cache

Package* Package::createFromCache(std::FILE* stream, int& lineCounter) {
    StreamLines in(stream);
    RecordBuffers buffers;
    return read_record(in, lineCounter, buffers);
}

Package* Package::createFromTags(std::map<char, std::string> tags) {
    TagMap map{tags};
    std::string versionText;
    std::string defaultFile;
    return make_package(map, versionText, defaultFile);
}
