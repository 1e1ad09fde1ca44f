// The one logging facility of the process: every message is a Log::Line that goes, by level,
// to the console, the log file, the exit e-mail collection and the web console copy.
#pragma once

#include <atomic>
#include <boost/format.hpp>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// An in-memory text stream that grows by whole blocks: a long text is never copied to make room,
// and its memory is touched once, as it is written.
class LogText : public std::ostream {
public:
    LogText();
    LogText(const LogText&) = delete;
    LogText& operator=(const LogText&) = delete;

    std::string str() const;
    // Replaces the whole text.
    void str(const std::string& text);

private:
    class Blocks : public std::streambuf {
    public:
        std::string text() const;
        void clear();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* bytes, std::streamsize count) override;

    private:
        static constexpr std::size_t blockSize = 64 * 1024;
        std::vector<std::unique_ptr<char[]>> blocks;
        void nextBlock();
    };
    Blocks blocks;
};

class Log {
public:
    class Line;
    class ConsoleMessages;

    static std::recursive_mutex mutex;
    // The log file, or -1 when it could not be opened; set by open().
    static int fileDescriptor;
    static bool fileOpened;
    // What the lines being made have written for the file: one write at a line's end.
    static std::string fileBuffer;
    static std::string fileName;
    static LogText pending;
    static LogText collected;
    static std::unique_ptr<std::stringstream> messageBuffer;
    // Lowered by a stop on the main thread while the job thread logs.
    static std::atomic<int> consoleLevel;
    static int fileLevel;
    static int collectLevel;
    static int messageBufferLevel;
    static bool textMode;
    // A command-line run whose console is a terminal: its progress lines are drawn in place there
    // as the text wizard's are, one line per file instead of a line per change.
    static bool terminalMode;
    static int nesting;
    static bool atLineStart;
    static int lastProgressLength;

    // Opens the log file; lines logged before land at its start.
    static void open(const std::string& path, bool truncate);
    static std::string getFileName();
    static bool progressLinesEnabled();
    static std::string timestamp();
    // Whether a line of this level reaches any destination; lines that do not are never formatted.
    static bool writes(int level) {
        if (level <= consoleLevel || level <= fileLevel || level <= collectLevel) return true;
        if (level > messageBufferLevel) return false;
        // The web back end's job creates and drops the buffer on another thread.
        std::lock_guard<std::recursive_mutex> guard(mutex);
        return messageBuffer != nullptr;
    }

    // Back to the start-up state; for tests and for a forked child that starts afresh.
    static void resetForTests();
};

class Log::Line {
public:
    // A line's mode: 1 a line; 2 and 3 progress lines. QUIET is a line for the log file and the
    // job's messages only, which the run's status says again on the terminal.
    static constexpr int QUIET = 4;
    explicit Line(int level, int mode = 1);
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    Line& write(const std::string& text) { return writePiece(text); }
    Line& writeRaw(const char* bytes, int count);

    template <class T>
    Line& operator<<(const T& value) {
        if (!active) return *this;
        if constexpr (std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
            // The stream shows a null pointer as "0" whatever the library does.
            if (value == nullptr) return writePiece("0");
            return writeFormatted(static_cast<const void*>(value));
        } else {
            return writeFormatted(value);
        }
    }
    Line& operator<<(const char* text) {
        if (!active) return *this;
        return writePiece(text ? std::string_view(text) : std::string_view());
    }
    Line& operator<<(char* text) { return *this << static_cast<const char*>(text); }
    Line& operator<<(const std::string& text) { return writePiece(text); }
    Line& operator<<(bool value) { return active ? writePiece(value ? "true" : "false") : *this; }
    Line& operator<<(std::ostream& (*manip)(std::ostream&));
    Line& operator<<(const std::vector<std::string>& list);
    Line& operator<<(const std::set<std::string>& list);

    int level;
    int mode;
    int chars = 0;
    std::recursive_mutex* mutex;
    bool locked = false;

private:
    // False for a line that reaches no destination: it takes no lock and formats nothing.
    bool active;

    // The thread's formatting stream, empty and with default flags; null while it is in use (a
    // value whose printing logs again), and the caller then makes its own.
    static std::ostream* takeStream();
    static void giveBack(std::ostream* stream);
    // What the thread's stream holds.
    static std::string_view textOf(std::ostream* stream);

    // A fresh stream and a copy of its text cost more than most pieces of a line: the thread's
    // stream is used again, with the room it has, and its text is written from where it is.
    template <class T>
    Line& writeFormatted(const T& value) {
        std::ostream* os = takeStream();
        if (os == nullptr) {
            std::ostringstream own;
            own << value;
            return writePiece(own.str());
        }
        struct GiveBack {
            std::ostream* stream;
            ~GiveBack() { giveBack(stream); }
        } back{os};
        *os << value;
        return writePiece(textOf(os));
    }

    Line& writePiece(std::string_view piece);
    void writeConsole(std::string_view text);
    void writeLogs(std::string_view text);
    void count(std::string_view text);
};

// The web back end's view of the output of one installation job.
class Log::ConsoleMessages {
public:
    ConsoleMessages();
    ~ConsoleMessages();
    ConsoleMessages(const ConsoleMessages&) = delete;
    ConsoleMessages& operator=(const ConsoleMessages&) = delete;

    std::string get_log(std::basic_fstream<char>::pos_type n);
    std::string getLine();
    std::string getAll();

    unsigned int readPos = 0;
    std::basic_fstream<char>::pos_type logStart = 0;
};

namespace std {
// A list of strings on an ordinary stream (and so in a boost::format argument): "a, b, c".
std::ostream& operator<<(std::ostream& os, const std::vector<std::string>& list);
}  // namespace std
