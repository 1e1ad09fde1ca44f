// Reading of XML documents over TinyXML: loading with clear failures, lookup of child elements
// and attributes, text nodes and element positions. Every failure is a tinybind::err.
#pragma once

#include <tinyxml.h>

#include <string>

namespace tinybind {

// Code -1: the file is not a readable document; 0: an empty element handle was used;
// 1: the content is not what the caller asked for; otherwise the parser's error number.
struct err {
    err(int c, const std::string& t) : code(c), text(t) {}
    virtual ~err() = default;
    err(const err&) = default;
    err& operator=(const err&) = default;

    int code;
    std::string text;
};

// A required child element is missing.
struct notfound : err {
    explicit notfound(const std::string& t) : err(1, t) {}
};

// The document is not well-formed; row and column count from 1.
struct parse_err : err {
    parse_err(int c, const std::string& t, int r, int col) : err(c, t), row(r), column(col) {}

    int row;
    int column;
};

// The failure's text; a parse error adds its place in the file, as the element errors do.
std::string failure_text(const err& failure);

// Loads the document from its file as TiXmlDocument::LoadFile does; a document nested deeper than
// the parser can bear is refused before it is parsed. Every failure raises parse_err.
void load_file(TiXmlDocument& document, const std::string& path);

// Parses a document held in memory as TiXmlDocument::Parse does: a failure, also nesting too deep
// for the parser, is left on the document, which then has no root element.
void parse_text(TiXmlDocument& document, const std::string& text);

// A document loaded from a file; element pointers taken from it live as long as it does.
class Document : public TiXmlDocument {
public:
    explicit Document(const std::string& path);
    ~Document() override;

    // The root element; an empty name accepts any root.
    TiXmlElement* root(const std::string& name);
};

// A handle on an element that may be empty; after a failed select_child the reason says why.
struct Element {
    Element(TiXmlElement* e = nullptr) : element(e) {}

    TiXmlElement* element;
    std::string reason;
};

Element get_child_element(const Element& parent, const std::string& name);
Element& select_child(Element& handle, const std::string& name, const std::string& attr_name,
                      const std::string& attr_value);
Element& select_child_by_name(Element& handle, const std::string& name);

std::string get_attribute(const Element& handle, const std::string& name);
std::string get_optional_attribute(const Element& handle, const std::string& name);
bool get_bool_attribute(const Element& handle, const std::string& name);
std::string get_element_name(const Element& handle);
std::string get_text(const Element& handle, bool allow_missing);
// " (line R column C)", for appending to a caller's message.
std::string get_position_text(const Element& handle);

// Walks the child elements of one name (all child elements for an empty name).
class child_iterator {
public:
    child_iterator(const Element& parent, const std::string& name);

    TiXmlElement* operator*() const { return current; }
    TiXmlElement* get() const { return current; }
    child_iterator& operator++();
    explicit operator bool() const { return current != nullptr; }

    std::string name;
    TiXmlElement* current;
};

}  // namespace tinybind
