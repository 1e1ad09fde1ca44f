/*
 * Cuts a stream of bytes into lines and logs each one, quietly when the console has no use for it.
 * Both stream entry points lead to put, which keeps an unfinished line in partial until its end
 * arrives; emit then asks forConsole and writes the line. The answer depends on the lines before
 * it, so each line has to be judged once and in order.
 */
#include "installer/AptOutputLines.h"

#include <cstring>

#include "common/Log.h"

namespace {

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

AptOutputLines::AptOutputLines(std::ostream* copy_) : copy(copy_) {}

AptOutputLines::~AptOutputLines() {
    try {
        if (!partial.empty()) emit(partial, false);
    } catch (...) {
        // A log line must never end the process from a destructor.
    }
}

bool AptOutputLines::forConsole(const std::string& line) {
    // apt runs in the C locale: its words are these. The block names the packages on indented lines
    // and ends with the advice to autoremove them.
    if (inAutoremoveBlock) {
        if (starts_with(line, " ")) return false;
        // The first line that is not indented ends the block. Unless it is the advice, it goes on
        // to the tests below, since it may itself begin a new block.
        inAutoremoveBlock = false;
        if (starts_with(line, "Use '") && line.find("autoremove' to remove") != std::string::npos) return false;
    }
    if (starts_with(line, "The following package was automatically installed and is no longer required:") ||
        starts_with(line, "The following packages were automatically installed and are no longer required:")) {
        inAutoremoveBlock = true;
        return false;
    }
    return line != "Download complete and in download only mode";
}

AptOutputLines::int_type AptOutputLines::overflow(int_type c) {
    // An end-of-file value carries no byte to store; any value other than eof tells the stream
    // that the call succeeded.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    put(&byte, 1);
    return c;
}

std::streamsize AptOutputLines::xsputn(const char* bytes, std::streamsize count) {
    if (count > 0) put(bytes, static_cast<std::size_t>(count));
    return count;
}

void AptOutputLines::put(const char* bytes, std::size_t count) {
    if (copy) copy->write(bytes, static_cast<std::streamsize>(count));
    std::size_t start = 0;
    while (start < count) {
        const void* end = std::memchr(bytes + start, '\n', count - start);
        if (end == nullptr) {
            partial.append(bytes + start, count - start);
            return;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(end) - bytes);
        // A line may arrive in pieces: "ab" and then "c\nd" logs "abc" and leaves "d" in partial
        // for the next call or the destructor.
        partial.append(bytes + start, at - start);
        emit(partial, true);
        partial.clear();
        start = at + 1;
    }
}

void AptOutputLines::emit(const std::string& line, bool ended) {
    const bool shown = forConsole(line);
    Log::Line out(0, shown ? (ended ? 1 : 0) : Log::Line::QUIET);
    out.writeRaw(line.data(), static_cast<int>(line.size()));
}
