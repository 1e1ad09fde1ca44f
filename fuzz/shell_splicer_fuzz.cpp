// Actions and bootstrapper commands splice outside values into an author's shell text. Whatever
// the text, a value the splicer does not refuse must reach the command as its own characters,
// read literally and within one word, by dash and by bash alike, and must not change how the
// rest of the text is read. A reader of its own, with the quoting rules of both shells, follows
// the spliced command and checks that.
//
// Input: author text before the value, NUL, the value, NUL, author text after it. Without a NUL
// the whole input is the text before a fixed hostile value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Bootstrapper.h"
#include "common/error.h"

namespace {

enum Mode { PLAIN, SINGLE, DOUBLE, ANSI, COMMENT, BRACED, LOST };

bool is_plain(const std::string& value) {
    for (char c : value) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        std::string("_./:+,@%-").find(c) != std::string::npos;
        if (!ok) return false;
    }
    return true;
}

// How the shells read the text, one character at a time. Inside the watched part it gathers the
// characters read literally and notes anything else: an expansion, a word boundary, escapes of
// $'...'. Where the shells leave plain quoting (backquotes, here-documents, arithmetic,
// substitutions inside double quotes) it stops following.
struct Reader {
    Mode mode = PLAIN;
    bool escaped = false;
    bool liveDollar = false;
    bool afterParen = false;
    bool afterLess = false;
    bool wordStart = true;
    bool wordEmpty = true;

    bool watching = false;
    std::string literal;
    bool special = false;

    void mark() {
        if (watching) special = true;
    }
    void keep(char c) {
        if (watching) literal += c;
    }

    void feed(char c) {
        switch (mode) {
            case LOST:
                return;
            case BRACED:
                // A parameter word up to its '}': nothing in it is read as a plain character.
                mark();
                if (escaped) {
                    escaped = false;
                    if (c != '\n') mode = LOST;  // a line continuation leaves nothing behind
                } else if (c == '\\') {
                    escaped = true;
                } else if (c == '}') {
                    // The expansion may come out empty: the word may still be empty after it.
                    mode = PLAIN;
                    wordStart = false;
                } else if (std::string("'\"`$").find(c) != std::string::npos) {
                    mode = LOST;
                }
                return;
            case COMMENT:
                mark();
                if (c == '\n') {
                    mode = PLAIN;
                    wordStart = wordEmpty = true;
                }
                return;
            case SINGLE:
                if (c == '\'') {
                    mode = PLAIN;
                } else {
                    keep(c);
                    wordEmpty = false;
                }
                return;
            case ANSI:
                // bash's $'...': backslashes make other characters.
                if (escaped || c == '\\') mark();
                if (escaped) {
                    escaped = false;
                } else if (c == '\\') {
                    escaped = true;
                } else if (c == '\'') {
                    mode = PLAIN;
                } else {
                    keep(c);
                }
                return;
            case DOUBLE:
                feedDouble(c);
                return;
            case PLAIN:
                feedPlain(c);
                return;
        }
    }

    void feedDouble(char c) {
        const bool dollar = liveDollar;
        liveDollar = false;
        if (escaped) {
            escaped = false;
            if (c == '\n') {
                liveDollar = dollar;  // a line continuation leaves nothing behind
                return;
            }
            if (std::string("$`\"\\").find(c) == std::string::npos) keep('\\');
            keep(c);
            wordEmpty = false;
            return;
        }
        if (c == '\\') {
            escaped = true;
            liveDollar = dollar;  // a line continuation may follow
            return;
        }
        if (c == '"') {
            mode = PLAIN;
            return;
        }
        if (c == '`' || (dollar && (c == '(' || c == '{'))) {
            mode = LOST;
            return;
        }
        if (dollar) mark();  // a parameter follows the '$'
        if (c == '$') {
            liveDollar = !dollar;
            mark();
        } else {
            keep(c);
        }
        wordEmpty = false;
    }

    void feedPlain(char c) {
        if (escaped) {
            escaped = false;
            if (c == '\n') return;
            keep(c);
            liveDollar = afterParen = afterLess = wordStart = wordEmpty = false;
            return;
        }
        if (c == '\\') {
            escaped = true;
            return;
        }
        const bool dollar = liveDollar;
        liveDollar = false;
        if (dollar) {
            if (c == '\'') {
                mark();
                mode = ANSI;
                return;
            }
            if (c == '[') {
                mode = LOST;
                return;
            }
            if (c == '{') {
                mode = BRACED;
                return;
            }
            if (c != '"') mark();  // the '$' expands whatever follows
        }
        const bool separator = std::string(" \t\n;&|()<>").find(c) != std::string::npos;
        if (c == '\'') {
            mode = SINGLE;
        } else if (c == '"') {
            mode = DOUBLE;
        } else if (c == '`' || (c == '<' && afterLess) || (c == '(' && afterParen)) {
            mode = LOST;
        } else if (c == '#' && wordStart) {
            mark();
            mode = COMMENT;
        } else if (c == '$') {
            liveDollar = !dollar;
            mark();
        } else if (separator || c == '*' || c == '?' || c == '[' || (c == '~' && wordEmpty)) {
            mark();
        } else {
            keep(c);
        }
        afterParen = c == '(';
        afterLess = c == '<';
        wordStart = separator;
        if (separator)
            wordEmpty = true;
        else if (c != '\'' && c != '"')
            wordEmpty = false;
    }
};

[[noreturn]] void fault() { __builtin_trap(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string before = input;
    std::string value = "\\'; id #$(id)`id`\"\n-";
    std::string after;
    const std::string::size_type first = input.find('\0');
    if (first != std::string::npos) {
        before = input.substr(0, first);
        const std::string::size_type second = input.find('\0', first + 1);
        value = input.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos) after = input.substr(second + 1);
    }
    // A shell's command text ends at a NUL.
    if (value.empty() || value.find('\0') != std::string::npos || after.find('\0') != std::string::npos) return 0;

    ShellSplicer splicer;
    splicer.text(before);
    const std::string prefix = splicer.str();
    try {
        splicer.value(value);
    } catch (const error&) {
        return 0;  // refusing is always safe
    }
    const std::string spliced = splicer.str();
    splicer.text(after);
    const std::string command = splicer.str();

    // The splicer may only add a backslash before a '$' of the author's; the rest of the text
    // before the value stays as it was.
    std::string::size_type start = prefix.size();
    if (spliced.compare(0, prefix.size(), prefix) != 0) {
        std::string::size_type d = 0;
        while (d < prefix.size() && prefix[d] == spliced[d]) ++d;
        if (prefix[d] != '$' || spliced[d] != '\\' || spliced.compare(d + 1, prefix.size() - d, prefix, d) != 0)
            fault();
        start = prefix.size() + 1;
    }
    if (command.compare(0, spliced.size(), spliced) != 0) fault();

    Reader reader;
    for (std::string::size_type i = 0; i < start; ++i) reader.feed(command[i]);
    const Reader atStart = reader;
    const bool placed = atStart.mode == PLAIN || atStart.mode == SINGLE || atStart.mode == DOUBLE;
    if (!placed) {
        // Outside plain quoting only a value of plain characters may go in.
        if (!is_plain(value)) fault();
        return 0;
    }
    // A value that would begin a word is read as an option when it starts with '-'.
    if (value[0] == '-' && atStart.wordEmpty) fault();

    reader.watching = true;
    for (std::string::size_type i = start; i < spliced.size(); ++i) reader.feed(command[i]);
    if (reader.special) fault();
    std::string literal = reader.literal;
    // A backslash of the author's left waiting inside double quotes stays a character of its own.
    if (atStart.escaped && atStart.mode == DOUBLE && literal.size() == value.size() + 1 && literal[0] == '\\')
        literal.erase(0, 1);
    if (literal != value) fault();
    // The text after the value is read as it would have been without it.
    if (reader.mode != atStart.mode || reader.escaped || reader.liveDollar) fault();
    return 0;
}
