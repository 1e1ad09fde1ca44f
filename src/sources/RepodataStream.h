// A repository metadata document read as a stream of elements over expat, so that the lists of
// tens of thousands of packages are never held whole. Where the readers look it gives what the
// TinyXML document of the same file gave: text nodes trimmed and condensed as TinyXML keeps them,
// element positions as TinyXML counts them, the nesting bound of documents from outside, and the
// tinybind exceptions that loading the whole document raised.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

struct XML_ParserStruct;

class RepodataStream {
public:
    RepodataStream();
    virtual ~RepodataStream();
    RepodataStream(const RepodataStream&) = delete;
    RepodataStream& operator=(const RepodataStream&) = delete;

    // Reads the file up to the end of its root element; what follows is not looked at. The text
    // ends at a NUL byte, and CR LF and a lone CR read as LF, as TinyXML loads a file. A missing,
    // unreadable or empty file, a text that is not well-formed XML and elements nested deeper than
    // the bound raise tinybind::err (tinybind::parse_err for the text); the handlers' own
    // exceptions pass unchanged.
    void read(const std::string& path);

    // Row and column, counted from 1, of the element that starts at the byte offset, as TinyXML
    // counts them; found by reading the file again up to there, so only failures ask for it.
    struct Position {
        int row = 0;
        int column = 0;
    };
    Position position(std::uint64_t offset) const;

    // " (row:R col:C)" and " (line R column C)", the two ways tinybind appends a position.
    std::string rowColText(std::uint64_t offset) const;
    std::string lineColumnText(std::uint64_t offset) const;

protected:
    // attributes: name, value, name, value, ..., then null.
    virtual void startElement(const char* name, const char** attributes) = 0;
    virtual void endElement() = 0;
    // One text node of the element whose text is collected, as TinyXML keeps it: blank nodes are
    // dropped; CDATA sections come verbatim.
    virtual void textNode(const std::string& text) = 0;

    // Open elements, the root counting 1; in startElement the new element counts.
    int depth() const { return level; }
    // Where the element being started begins, for position.
    std::uint64_t elementOffset() const;
    // From within startElement: the text nodes directly inside this element are passed to
    // textNode until it ends.
    void collectText() { textLevel = level; }

private:
    static void onStart(void* self, const char* name, const char** attributes);
    static void onEnd(void* self, const char* name);
    static void onText(void* self, const char* text, int length);
    static void onMarkup(void* self, const char* target, const char* data);
    static void onComment(void* self, const char* data);
    static void onCdataStart(void* self);
    static void onCdataEnd(void* self);
    static void onDeclaration(void* self, const char* version, const char* encoding, int standalone);

    // Whether expat's callbacks still reach the handlers.
    bool live() const { return !failure && !rootDone; }
    void fail();
    // Ends the pending text node, if any.
    void endTextNode();
    void appendLiteral(const char* text, int length);
    bool startsReference() const;
    bool emptyElementTag() const;

    XML_ParserStruct* parser = nullptr;
    std::string path;
    std::exception_ptr failure;
    bool rootDone = false;
    int level = 0;
    // Depth of the element whose text is collected; 0 for none.
    int textLevel = 0;
    // The text node being read: open, a CDATA section, anything but blanks in it, blanks waiting.
    bool nodeOpen = false;
    bool nodeCdata = false;
    bool pendingBlank = false;
    std::string node;
    // TinyXML counts a column per UTF-8 character when the document says it is UTF-8, else per byte.
    bool utf8 = false;
};
