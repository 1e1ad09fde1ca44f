#include "common/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <locale>

#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/utils.h"
#include "messages/Messages.h"

LogText::LogText() : std::ostream(nullptr) { rdbuf(&blocks); }

std::string LogText::str() const { return blocks.text(); }

void LogText::str(const std::string& text) {
    blocks.clear();
    blocks.sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string LogText::Blocks::text() const {
    std::string all;
    if (blocks.empty()) return all;
    const std::size_t last = static_cast<std::size_t>(pptr() - pbase());
    all.reserve((blocks.size() - 1) * blockSize + last);
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) all.append(blocks[i].get(), blockSize);
    all.append(blocks.back().get(), last);
    return all;
}

void LogText::Blocks::clear() {
    blocks.clear();
    setp(nullptr, nullptr);
}

void LogText::Blocks::nextBlock() {
    // Not zeroed: a page of the block is first touched when text reaches it.
    blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    setp(blocks.back().get(), blocks.back().get() + blockSize);
}

LogText::Blocks::int_type LogText::Blocks::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    nextBlock();
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize LogText::Blocks::xsputn(const char* bytes, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr()) nextBlock();
        const std::streamsize part = std::min<std::streamsize>(epptr() - pptr(), count - done);
        std::memcpy(pptr(), bytes + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    return count;
}

std::recursive_mutex Log::mutex;
int Log::fileDescriptor = -1;
bool Log::fileOpened = false;
std::string Log::fileBuffer;
std::string Log::fileName;
LogText Log::pending;
LogText Log::collected;
std::unique_ptr<std::stringstream> Log::messageBuffer;
std::atomic<int> Log::consoleLevel{0};
int Log::fileLevel = 2;
int Log::collectLevel = 1;
int Log::messageBufferLevel = 0;
bool Log::textMode = false;
bool Log::terminalMode = false;

namespace {
// The process's count of termination signals when the console was last written to.
int consoleSignalsSeen = 0;
}  // namespace
int Log::nesting = 0;
bool Log::atLineStart = true;
int Log::lastProgressLength = 0;

namespace {
std::string cachedLocale;
bool cachedSingleWidth = false;
bool localeCached = false;

// Once open() has run, lines go to the file (to nowhere when it could not be opened), not to the
// pending text.
bool fileOpen() { return Log::fileOpened; }

// Whether the console was told that the open log file lost lines: once per file is enough.
bool writeFailureTold = false;

void close_file() {
    if (Log::fileDescriptor >= 0) ::close(Log::fileDescriptor);
    Log::fileDescriptor = -1;
    Log::fileOpened = false;
    Log::fileBuffer.clear();
    writeFailureTold = false;
}

// The whole buffer in as few writes as the kernel allows. A failed write drops the text: the log
// must never stop the run. The administrator learns on the console, once, that the file misses
// lines, and why.
void write_out(std::string& buffer) {
    std::size_t done = 0;
    while (done < buffer.size() && Log::fileDescriptor >= 0) {
        const ssize_t n = ::write(Log::fileDescriptor, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            if (!writeFailureTold) {
                writeFailureTold = true;
                std::cerr << "Can't write the log file " << Log::fileName << ": " << errno_text(err)
                          << ". Lines of this run are missing from it." << std::endl;
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    buffer.clear();
}

// Where the next byte of the file will be, counting what the lines being made hold; -1 when
// the file is not open.
std::streamoff file_position() {
    if (Log::fileDescriptor < 0) return -1;
    const off_t at = ::lseek(Log::fileDescriptor, 0, SEEK_CUR);
    if (at < 0) return -1;
    return static_cast<std::streamoff>(at) + static_cast<std::streamoff>(Log::fileBuffer.size());
}
}  // namespace

void Log::resetForTests() {
    std::lock_guard<std::recursive_mutex> guard(mutex);
    close_file();
    fileName.clear();
    pending.str("");
    pending.clear();
    collected.str("");
    collected.clear();
    messageBuffer.reset();
    consoleLevel = 0;
    fileLevel = 2;
    collectLevel = 1;
    messageBufferLevel = 0;
    textMode = false;
    terminalMode = false;
    consoleSignalsSeen = termination_signal_count();
    nesting = 0;
    atLineStart = true;
    lastProgressLength = 0;
    localeCached = false;
    cachedLocale.clear();
}

namespace {

// "[YYYY-MM-DD HH:MM:SS.uuuuuu] " in local time into the buffer; its length. Runs once per log
// line, so the date part is formatted once per second only.
std::size_t format_timestamp(char (&stamp)[64]) {
    static thread_local time_t cachedSecond = -1;
    static thread_local char cachedDate[32];
    static thread_local std::size_t cachedLength = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != cachedSecond) {
        tm local{};
        ::localtime_r(&now.tv_sec, &local);
        cachedLength = std::strftime(cachedDate, sizeof cachedDate, "%Y-%m-%d %H:%M:%S", &local);
        cachedSecond = now.tv_sec;
    }
    std::size_t n = 0;
    stamp[n++] = '[';
    std::memcpy(stamp + n, cachedDate, cachedLength);
    n += cachedLength;
    stamp[n++] = '.';
    long micros = static_cast<long>(now.tv_nsec / 1000);
    for (int i = 5; i >= 0; --i, micros /= 10) stamp[n + i] = static_cast<char>('0' + micros % 10);
    n += 6;
    stamp[n++] = ']';
    stamp[n++] = ' ';
    return n;
}

}  // namespace

std::string Log::timestamp() {
    char stamp[64];
    return std::string(stamp, format_timestamp(stamp));
}

bool Log::progressLinesEnabled() {
    if (!textMode && !terminalMode) return false;
    static Messages msgs;
    const std::string& name = msgs.getLocale();
    if (!localeCached || name != cachedLocale) {
        cachedLocale = name;
        cachedSingleWidth = is_single_width_locale(name);
        localeCached = true;
    }
    return cachedSingleWidth;
}

std::string Log::getFileName() {
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return fileName;
}

void Log::open(const std::string& path, bool truncate) {
    std::lock_guard<std::recursive_mutex> guard(mutex);
    close_file();
    mode_t old = ::umask(077);
    fileName = path;
    // Always appending: a command given the file's name writes into it too, and a write at this
    // process's own offset would overwrite its lines.
    fileDescriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND | (truncate ? O_TRUNC : 0), 0666);
    const int err = errno;
    ::umask(old);
    fileOpened = true;
    if (fileDescriptor < 0) {
        // Nothing would ever reach the file; the administrator must learn that on the console.
        std::cerr << "Can't open the log file " << path << ": " << errno_text(err) << std::endl;
    }
    fileBuffer = pending.str();
    write_out(fileBuffer);
    pending.str("");
    pending.clear();
}

Log::Line::Line(int lvl, int md)
    // Progress lines stay active: their length counts for the next one even where they are not shown.
    : level(lvl), mode(md), mutex(&Log::mutex), active(md == 2 || md == 3 || Log::writes(lvl)) {
    if (!active) return;
    mutex->lock();
    locked = true;
    try {
        if (level <= Log::fileLevel && Log::atLineStart && mode != 2) {
            char stamp[64];
            const std::streamsize length = static_cast<std::streamsize>(format_timestamp(stamp));
            if (fileOpen()) {
                Log::fileBuffer.append(stamp, static_cast<std::size_t>(length));
                Log::fileBuffer.append(static_cast<std::size_t>(Log::nesting), '#');
            } else {
                Log::pending.write(stamp, length);
            }
            Log::atLineStart = false;
        }
    } catch (...) {
        locked = false;
        mutex->unlock();
        throw;
    }
}

void Log::Line::writeConsole(std::string_view text) {
    if (mode == QUIET || (mode == 2 && !Log::progressLinesEnabled())) return;
    if (level > Log::consoleLevel || text.empty()) return;
    // A terminal echoes Ctrl-C as "^C" where the cursor stands: what comes after it begins a line.
    const int signals = termination_signal_count();
    if (signals != consoleSignalsSeen) {
        consoleSignalsSeen = signals;
        if ((Log::textMode || Log::terminalMode) && text.front() != '\n') std::cerr << '\n';
    }
    std::cerr << text << std::flush;
}

void Log::Line::writeLogs(std::string_view text) {
    if (mode == 2) return;
    const auto size = static_cast<std::streamsize>(text.size());
    if (level <= Log::collectLevel) Log::collected.write(text.data(), size);
    if (level <= Log::fileLevel) {
        if (fileOpen()) {
            // Written when the line object ends: one system call for a line of many parts.
            Log::fileBuffer.append(text);
        } else {
            Log::pending.write(text.data(), size);
        }
    }
    if (Log::messageBuffer && level <= Log::messageBufferLevel) Log::messageBuffer->write(text.data(), size);
}

void Log::Line::count(std::string_view text) {
    for (char c : text) {
        if (c == '\0') break;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    }
}

Log::Line& Log::Line::writePiece(std::string_view piece) {
    if (!active) return *this;
    // Every text may name a source or proxy by a URL with its password; only a text with a
    // scheme separator can, and only such a text is copied to be masked.
    std::string_view text = piece.empty() ? std::string_view("~empty") : piece;
    std::string masked;
    if (text.find("://") != std::string_view::npos) {
        masked = mask_url_passwords(std::string(text));
        text = masked;
    }
    writeConsole(text);
    writeLogs(text);
    // Only a progress line's length is ever asked for.
    if (mode == 2 || mode == 3) count(text);
    return *this;
}

Log::Line& Log::Line::writeRaw(const char* bytes, int n) {
    if (!active || level > Log::fileLevel) return *this;
    std::string raw = mask_url_passwords(std::string(bytes, n > 0 ? n : 0));
    writeConsole(raw);
    std::string copy;
    copy.reserve(raw.size());
    for (char c : raw) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 || c == '\n') copy.push_back(c);
    }
    writeLogs(copy);
    count(copy);
    return *this;
}

Log::Line& Log::Line::operator<<(std::ostream& (*manip)(std::ostream&)) {
    if (!active) return *this;
    std::ostringstream os;
    os << manip;
    return write(os.str());
}

namespace {
// Appends to a string that keeps its room from one piece to the next.
class RoomyBuffer : public std::streambuf {
public:
    std::string text;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        text.append(bytes, static_cast<std::size_t>(count));
        return count;
    }
};

struct ThreadStream {
    RoomyBuffer buffer;
    std::ostream stream{&buffer};
    const std::ios_base::fmtflags flags = stream.flags();
    const std::streamsize precision = stream.precision();
    const char fill = stream.fill();
    bool busy = false;
};

ThreadStream& thread_stream() {
    thread_local ThreadStream mine;
    return mine;
}
}  // namespace

std::ostream* Log::Line::takeStream() {
    ThreadStream& mine = thread_stream();
    if (mine.busy) return nullptr;
    mine.busy = true;
    std::ostream& os = mine.stream;
    // What the last value left behind: its text, a failed state, changed flags.
    mine.buffer.text.clear();
    os.clear();
    os.flags(mine.flags);
    os.precision(mine.precision);
    os.fill(mine.fill);
    os.width(0);
    return &os;
}

void Log::Line::giveBack(std::ostream* stream) {
    ThreadStream& mine = thread_stream();
    if (stream == &mine.stream) mine.busy = false;
}

std::string_view Log::Line::textOf(std::ostream* stream) { return static_cast<RoomyBuffer*>(stream->rdbuf())->text; }

Log::Line& Log::Line::operator<<(const std::vector<std::string>& list) {
    for (const auto& s : list) {
        writePiece(" '");
        writePiece(s);
        writePiece("'");
    }
    return *this;
}

Log::Line& Log::Line::operator<<(const std::set<std::string>& list) {
    for (const auto& s : list) {
        writePiece(" '");
        writePiece(s);
        writePiece("'");
    }
    return *this;
}

Log::Line::~Line() {
    if (!active) return;
    try {
        bool progress = (mode == 2) || (mode == 3 && Log::progressLinesEnabled());
        if (mode == 1 || mode == QUIET || (mode == 3 && !progress)) {
            writePiece("\n");
            if (level <= Log::fileLevel) Log::atLineStart = true;
        } else if (progress) {
            int previous = Log::lastProgressLength;
            int current = chars;
            Log::lastProgressLength = current;
            int pad = current < previous ? previous - current : 0;
            std::string erase(static_cast<size_t>(pad), ' ');
            erase.append(static_cast<size_t>(pad + current), '\b');
            // The console rule applies: a hidden progress line must not send its backspaces either.
            writeConsole(erase);
            if (mode == 3) {
                int savedMode = mode;
                mode = 1;
                writeLogs("\n");
                mode = savedMode;
                if (level <= Log::fileLevel) Log::atLineStart = true;
            }
        }
        // Whatever this line wrote, a partial line of child output too, is in the file now.
        if (fileOpen()) write_out(Log::fileBuffer);
    } catch (...) {
        // A log line must never end the process from a destructor.
    }
    if (locked) {
        locked = false;
        mutex->unlock();
    }
}

Log::ConsoleMessages::ConsoleMessages() {
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    Log::messageBuffer = std::make_unique<std::stringstream>();
    const std::streamoff at = file_position();
    logStart = at < 0 ? 0 : at;
}

Log::ConsoleMessages::~ConsoleMessages() {
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    Log::messageBuffer.reset();
}

std::string Log::ConsoleMessages::get_log(std::basic_fstream<char>::pos_type n) {
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    if (Log::fileName.empty()) return "";
    const std::streamoff end = file_position();
    if (end < 0) return "";
    std::ifstream in(Log::fileName, std::ios::in | std::ios::binary);
    if (!in) return "";
    std::streamoff start = logStart;
    in.seekg(start);
    if (end - start > static_cast<std::streamoff>(n)) {
        in.seekg(end - static_cast<std::streamoff>(n));
        for (int i = 0; i < 300; ++i) {
            int c = in.get();
            if (c == EOF || c == '\n') break;
        }
    }
    std::ostringstream out;
    char buf[4096];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) out.write(buf, in.gcount());
    return out.str();
}

std::string Log::ConsoleMessages::getLine() {
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    if (!Log::messageBuffer) return "";
    std::string text = Log::messageBuffer->str();
    std::string::size_type nl = text.rfind('\n');
    if (nl == std::string::npos || nl < readPos) return "";
    std::string result = text.substr(readPos, nl + 1 - readPos);
    readPos = static_cast<unsigned int>(nl + 1);
    return result;
}

std::string Log::ConsoleMessages::getAll() {
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    if (!Log::messageBuffer) return "";
    std::string text = Log::messageBuffer->str();
    size_t length = std::min<size_t>(text.size(), 0x40000);
    readPos = static_cast<unsigned int>(length);
    return text.substr(0, length);
}

namespace std {
std::ostream& operator<<(std::ostream& os, const std::vector<std::string>& list) {
    bool first = true;
    for (const auto& s : list) {
        if (!first) os << ", ";
        os << s;
        first = false;
    }
    return os;
}
}  // namespace std
