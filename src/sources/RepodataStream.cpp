/*
 * Streams an XML file through Expat while giving callers the text, errors and positions TinyXML
 * would have given. read() normalizes each chunk in the parser's own buffer and hands it over; the
 * static handlers turn the events into startElement(), textNode() and endElement() calls, sharing
 * level, textLevel and the text node being gathered. Parsing stops as soon as the root element
 * ends. An exception thrown under a handler is stored, the parser stopped, and the exception
 * rethrown by read(). Offsets count bytes of the normalized text, so turning one into a row and
 * column reads the file again through a fresh Normalizer.
 */
#include "sources/RepodataStream.h"

#include <expat.h>
#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/SystemCmd.h"
#include "common/fileops.h"
#include "common/nesting.h"
#include "common/tinybind.h"
#include "common/utils.h"

namespace {

// Files are read in pieces of this size, and a read that returns less is taken as the end of the
// file.
constexpr std::size_t CHUNK = std::size_t{256} * 1024;

// TinyXML's own text for one of its error numbers.
std::string tinyxml_error_text(int id) {
    // A document is filled only to look the text up; the returned string is a copy, so it outlives
    // the document.
    TiXmlDocument document;
    document.SetError(id, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    return document.ErrorDesc();
}

[[noreturn]] void raise_tinyxml_error(int id) { throw tinybind::parse_err(id, tinyxml_error_text(id), 0, 0); }

// TinyXML's white space: the C locale's, which is ASCII's.
bool blank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// An open file descriptor, closed on every way out.
class File {
public:
    // A failed open leaves fd at -1: isOpen() tells, the destructor then closes nothing, and a
    // read() would throw.
    explicit File(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File() {
        if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptor a second time.
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return fd >= 0; }
    // Fills the buffer as far as the file goes; 0 at its end.
    std::size_t read(char* buffer, std::size_t size) {
        // One system call may return less than asked before the end of the file, so it loops until
        // the buffer is full: callers take a short count as the end.
        std::size_t total = 0;
        while (total < size) {
            const ssize_t n = ::read(fd, buffer + total, size - total);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                // Kept before the message is built, as building it may change errno.
                const int err = errno;
                throw tinybind::parse_err(
                    TiXmlBase::TIXML_ERROR_OPENING_FILE,
                    tinyxml_error_text(TiXmlBase::TIXML_ERROR_OPENING_FILE) + ": " + errno_text(err), 0, 0);
            }
            total += static_cast<std::size_t>(n);
        }
        return total;
    }

private:
    int fd;
};

// The text as TinyXML's loader makes it, one chunk at a time and in place: the text ends at the
// first NUL byte, and CR LF and a lone CR become LF. Returns the chunk's new length.
class Normalizer {
public:
    // The output is never longer than the input, so it can be written over it. The state carries
    // over between chunks: "a\r" then "\nb" gives "a\n" and sets afterCr, and the second call
    // drops the leading line feed and gives "b". One object must therefore see the chunks of one
    // file in order, from the start.
    std::size_t apply(char* data, std::size_t size) {
        if (ended) return 0;
        if (const void* nul = std::memchr(data, '\0', size)) {
            size = static_cast<const char*>(nul) - data;
            ended = true;
        }
        std::size_t from = 0;
        // An empty chunk leaves afterCr set, so the next byte that does arrive is still checked.
        if (afterCr && size > 0) {
            if (data[0] == '\n') from = 1;
            afterCr = false;
        }
        // Most text has no carriage return: it stays where it is, or moves by one byte when a
        // leading line feed was dropped.
        const void* cr = std::memchr(data + from, '\r', size - from);
        if (!cr) {
            if (from > 0) std::memmove(data, data + from, size - from);
            return size - from;
        }
        std::size_t to = 0;
        for (std::size_t i = from; i < size; ++i) {
            if (data[i] != '\r') {
                data[to++] = data[i];
                continue;
            }
            data[to++] = '\n';
            if (i + 1 < size) {
                if (data[i + 1] == '\n') ++i;
            } else {
                afterCr = true;
            }
        }
        return to;
    }

    // Whether the text ended at a NUL byte.
    bool ended = false;

private:
    bool afterCr = false;
};

}  // namespace

RepodataStream::RepodataStream() = default;

RepodataStream::~RepodataStream() {
    if (parser) XML_ParserFree(parser);
}

void RepodataStream::read(const std::string& file) {
    // Kept after the parse, since position() and the nesting check open the file again.
    path = file;
    if (!fileops::exists(path)) throw tinybind::err(-1, "File " + path + " not exists");
    if (fileops::is_directory(path)) throw tinybind::err(-1, path + " is directory, xml file expected.");
    File input(path);
    if (!input.isOpen()) raise_tinyxml_error(TiXmlBase::TIXML_ERROR_OPENING_FILE);

    // The parser of an earlier read() is still there, as it is not freed when a read ends; all
    // state below starts anew with the new one.
    if (parser) XML_ParserFree(parser);
    failure = nullptr;
    rootDone = false;
    level = 0;
    textLevel = 0;
    nodeOpen = false;
    utf8 = false;
    parser = XML_ParserCreate(nullptr);
    if (!parser) throw std::bad_alloc();
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetProcessingInstructionHandler(parser, onMarkup);
    XML_SetCommentHandler(parser, onComment);
    XML_SetCdataSectionHandler(parser, onCdataStart, onCdataEnd);
    XML_SetXmlDeclHandler(parser, onDeclaration);

    Normalizer normalizer;
    bool anyText = false;
    for (bool first = true;; first = false) {
        char* buffer = static_cast<char*>(XML_GetBuffer(parser, CHUNK));
        if (!buffer) throw std::bad_alloc();
        const std::size_t raw = input.read(buffer, CHUNK);
        // Only a file without bytes is caught here; one that starts with a NUL byte has bytes but
        // no text, and is caught by the anyText test below.
        if (first && raw == 0) raise_tinyxml_error(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
        const std::size_t size = normalizer.apply(buffer, raw);
        // A byte-order mark makes TinyXML count UTF-8 characters, declared or not.
        if (first && size >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0) utf8 = true;
        // A file of exactly 262144 bytes fills the first chunk and is not yet last; the next read
        // returns 0 and ends the parse with an empty final piece.
        const bool last = raw < CHUNK || normalizer.ended;
        if (size > 0) anyText = true;
        if (last && !anyText) raise_tinyxml_error(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
        const XML_Status status = XML_ParseBuffer(parser, static_cast<int>(size), last);
        // The order of these tests matters: stopping the parser also makes the status an error, so
        // a stored exception and a finished root must be looked at before it.
        if (failure) std::rethrow_exception(failure);
        if (rootDone) return;
        if (status != XML_STATUS_OK) {
            // Expat counts lines from 1 but columns from 0, hence the one added to the column
            // only.
            const XML_Error code = XML_GetErrorCode(parser);
            throw tinybind::parse_err(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, XML_ErrorString(code),
                                      static_cast<int>(XML_GetCurrentLineNumber(parser)),
                                      static_cast<int>(XML_GetCurrentColumnNumber(parser)) + 1);
        }
        if (last) break;
    }
    // Expat ends every complete document with its root element, so this is not reached.
    raise_tinyxml_error(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
}

// Where the current event starts, so it is meant to be asked from within a handler.
std::uint64_t RepodataStream::elementOffset() const {
    return static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser));
}

// Must be called from a catch block, as it takes the exception in flight. Exceptions may not cross
// Expat's C frames, so each handler catches everything and ends here. Expat can still deliver an
// event after the stop, such as the end of an empty-element tag, which is why handlers ask live()
// first.
void RepodataStream::fail() {
    failure = std::current_exception();
    XML_StopParser(parser, XML_FALSE);
}

void RepodataStream::onStart(void* data, const char* name, const char** attributes) {
    auto* self = static_cast<RepodataStream*>(data);
    if (!self->live()) return;
    try {
        // Text before the tag belongs to the parent, so it is handed on before the level changes.
        self->endTextNode();
        // TinyXML descends one stack frame per level; documents deeper than it can bear are
        // refused as they were before it saw them. An empty-element tag opens no level.
        if (++self->level > nesting::MAX_DEPTH && !self->emptyElementTag()) {
            // The offset is in normalized bytes, so the file is normalized again while counting.
            // For "<a>\n<b>" and offset 4, the line feed at 3 makes row 2 and lineStart 4, which
            // gives column 1.
            const std::uint64_t offset = self->elementOffset();
            int row = 1;
            std::uint64_t lineStart = 0;
            // Lines and byte columns, as the nesting scan counts them.
            File again(self->path);
            Normalizer normalizer;
            std::vector<char> chunk(CHUNK);
            for (std::uint64_t at = 0; at < offset;) {
                const std::size_t raw = again.read(chunk.data(), chunk.size());
                const std::size_t size = normalizer.apply(chunk.data(), raw);
                for (std::size_t i = 0; i < size && at < offset; ++i, ++at) {
                    if (chunk[i] == '\n') {
                        ++row;
                        lineStart = at + 1;
                    }
                }
                if (raw < chunk.size() || normalizer.ended) break;
            }
            throw tinybind::parse_err(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nesting::xml_excess_text(), row,
                                      static_cast<int>(offset - lineStart) + 1);
        }
        self->startElement(name, attributes);
    } catch (...) {
        self->fail();
    }
}

void RepodataStream::onEnd(void* data, const char*) {
    auto* self = static_cast<RepodataStream*>(data);
    if (!self->live()) return;
    try {
        // The pending text and endElement() come first, while level is still that of the closing
        // element; textLevel is cleared next, before a sibling can reach the same level.
        self->endTextNode();
        self->endElement();
        if (self->textLevel == self->level) self->textLevel = 0;
        if (--self->level == 0) {
            self->rootDone = true;
            XML_StopParser(self->parser, XML_FALSE);
        }
    } catch (...) {
        self->fail();
    }
}

// Expat may deliver one run of text in several calls, so it is gathered in node until other markup
// ends it. Only text directly inside the element at textLevel counts, not that of its children.
void RepodataStream::onText(void* data, const char* text, int length) {
    auto* self = static_cast<RepodataStream*>(data);
    if (!self->live() || self->level != self->textLevel) return;
    try {
        if (!self->nodeOpen) {
            self->nodeOpen = true;
            self->nodeCdata = false;
            self->pendingBlank = false;
            self->node.clear();
        }
        if (self->nodeCdata) {
            self->node.append(text, static_cast<std::size_t>(length));
        } else if (self->startsReference()) {
            // TinyXML condenses the blanks of the text as written; a character that a reference
            // stands for is taken as it is.
            if (self->pendingBlank) self->node += ' ';
            self->pendingBlank = false;
            self->node.append(text, static_cast<std::size_t>(length));
        } else {
            self->appendLiteral(text, length);
        }
    } catch (...) {
        self->fail();
    }
}

// "  a \n b " becomes "a b": the leading blanks find node empty, and the trailing one stays
// pending and is never written. pendingBlank is a member because a run of blanks may be split
// between calls.
void RepodataStream::appendLiteral(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (blank(c)) {
            // Leading blanks are dropped, a run of blanks becomes one space before what follows.
            if (!node.empty()) pendingBlank = true;
            continue;
        }
        // In a UTF-8 document TinyXML skips zero-width no-break spaces with the leading blanks.
        if (utf8 && node.empty() && i + 2 < length && std::memcmp(text + i, "\xEF\xBB\xBF", 3) == 0) {
            i += 2;
            continue;
        }
        if (pendingBlank) node += ' ';
        pendingBlank = false;
        node += c;
    }
}

// Expat passes on the character a reference stands for, so only the raw input at the event tells
// "&#32;" from a typed blank. Without a context the text counts as literal.
bool RepodataStream::startsReference() const {
    int offset = 0;
    int size = 0;
    const char* context = XML_GetInputContext(parser, &offset, &size);
    if (context) return offset < size && context[offset] == '&';
    return false;
}

// Looks at the byte before the closing ">": in "<a/>" the count is 4 and the byte at offset + 2 is
// "/". A slash ending an attribute value cannot be mistaken for it, as a quote follows.
bool RepodataStream::emptyElementTag() const {
    int offset = 0;
    int size = 0;
    const char* context = XML_GetInputContext(parser, &offset, &size);
    const int count = XML_GetCurrentByteCount(parser);
    return context && count >= 2 && offset + count <= size && context[offset + count - 2] == '/';
}

void RepodataStream::endTextNode() {
    if (!nodeOpen) return;
    // Cleared first, so that a second call without new text reports nothing.
    nodeOpen = false;
    if (!nodeCdata) {
        // Literal blanks alone leave node empty, while references such as "&#32;" can leave blanks
        // in it; neither is reported. CDATA is reported even when blank or empty.
        bool allBlank = true;
        for (char c : node) allBlank = allBlank && blank(c);
        if (allBlank) return;
    }
    textNode(node);
}

void RepodataStream::onMarkup(void* data, const char*, const char*) { onComment(data, nullptr); }

// Also serves processing instructions and the end of CDATA sections. Each splits the text: "a<!--
// x -->b" gives two textNode() calls, "a" and "b".
void RepodataStream::onComment(void* data, const char*) {
    auto* self = static_cast<RepodataStream*>(data);
    if (!self->live()) return;
    try {
        self->endTextNode();
    } catch (...) {
        self->fail();
    }
}

void RepodataStream::onCdataStart(void* data) {
    auto* self = static_cast<RepodataStream*>(data);
    if (!self->live()) return;
    try {
        self->endTextNode();
        if (self->level == self->textLevel) {
            // Opened here rather than in onText(), so that a section without characters still
            // makes a node.
            self->nodeOpen = true;
            self->nodeCdata = true;
            self->node.clear();
        }
    } catch (...) {
        self->fail();
    }
}

void RepodataStream::onCdataEnd(void* data) { onComment(data, nullptr); }

void RepodataStream::onDeclaration(void* data, const char* version, const char* encoding, int) {
    auto* self = static_cast<RepodataStream*>(data);
    // Only the document's own declaration says how TinyXML counted columns.
    if (!version) return;
    // Compares without regard to case and stops at the first difference, so a text shorter than
    // the prefix is not read past its end.
    const auto starts = [](const char* text, const char* prefix) {
        for (; *prefix; ++text, ++prefix)
            if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
                return false;
        return true;
    };
    // A declaration without an encoding means UTF-8. The flag is only ever raised here, which
    // keeps what a byte-order mark has already settled.
    self->utf8 = self->utf8 || !encoding || !*encoding || starts(encoding, "UTF-8") || starts(encoding, "UTF8");
}

RepodataStream::Position RepodataStream::position(std::uint64_t offset) const {
    // TinyXML's cursor: a tab moves to the next multiple of four; in a UTF-8 document a character
    // is one column whatever its length, and a byte-order mark none.
    constexpr int TAB = 4;
    int row = 0;
    int col = 0;
    File again(path);
    if (!again.isOpen()) return {};
    Normalizer normalizer;
    // Room for a full chunk behind the at most three bytes carried over from the last one.
    std::vector<char> buffer(CHUNK + 8);
    std::size_t have = 0;
    std::size_t at = 0;
    std::uint64_t base = 0;
    bool end = false;
    while (base + at < offset) {
        // Refills while fewer than four bytes are left, so that a character split between chunks
        // is seen whole. base is the offset of the buffer's first byte, so base + at stays the
        // offset in the text.
        if (have - at < 4 && !end) {
            std::memmove(buffer.data(), buffer.data() + at, have - at);
            base += at;
            have -= at;
            at = 0;
            const std::size_t raw = again.read(buffer.data() + have, CHUNK);
            have += normalizer.apply(buffer.data() + have, raw);
            end = raw < CHUNK || normalizer.ended;
        }
        if (at >= have) break;
        const auto byte = [&](std::size_t i) -> unsigned char {
            return at + i < have ? static_cast<unsigned char>(buffer[at + i]) : 0;
        };
        const unsigned char c = byte(0);
        if (c == '\n') {
            ++row;
            col = 0;
            at += 1;
        } else if (c == '\t') {
            // From column 5, counted from 0, a tab goes to (5 / 4 + 1) * 4 = 8.
            col = (col / TAB + 1) * TAB;
            at += 1;
        } else if (utf8 && c == 0xEF && byte(1) && byte(2)) {
            // Besides the byte-order mark EF BB BF, the sequences EF BF BE and EF BF BF take no
            // column; other characters starting with EF take one.
            const bool zeroWidth = (byte(1) == 0xBB && byte(2) == 0xBF) || (byte(1) == 0xBF && byte(2) >= 0xBE);
            if (!zeroWidth) ++col;
            at += 3;
        } else if (utf8) {
            const int step = TiXmlBase::utf8ByteTable[c];
            ++col;
            // At least one byte is passed, so the loop always moves on.
            at += step > 0 ? static_cast<std::size_t>(step) : 1;
        } else {
            ++col;
            at += 1;
        }
    }
    // Counted from 0 above and from 1 in the result: offset 0 is row 1, column 1.
    return {row + 1, col + 1};
}

std::string RepodataStream::rowColText(std::uint64_t offset) const {
    const Position p = position(offset);
    return " (row:" + std::to_string(p.row) + " col:" + std::to_string(p.column) + ")";
}

std::string RepodataStream::lineColumnText(std::uint64_t offset) const {
    const Position p = position(offset);
    return " (line " + std::to_string(p.row) + " column " + std::to_string(p.column) + ")";
}
