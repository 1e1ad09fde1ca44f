/*
 * Loads XML into TinyXML documents and reads elements through Element handles, which point at
 * nodes the document owns and so must not outlive it. Text from a file or a string passes the
 * nesting scan before the recursive parser sees it. Most failures are thrown as err or a type
 * caught as one, but parse_text leaves its error in the document and select_child leaves its own
 * in the handle.
 */
#include "common/tinybind.h"

#include <cstdio>

#include "common/fileops.h"
#include "common/nesting.h"

namespace tinybind {

namespace {

const char* const kNoElement = "no element pointer";

// A handle that select_child failed to resolve holds null, so readers go through here to throw
// instead of dereferencing it.
TiXmlElement* checked(const Element& handle) {
    if (!handle.element) throw err(0, kNoElement);
    return handle.element;
}

std::string row_col(const TiXmlElement* e) {
    return " (row:" + std::to_string(e->Row()) + " col:" + std::to_string(e->Column()) + ")";
}

// An empty name stands for any element; passed on to TinyXML it would be compared with the tag
// names and match nothing.
TiXmlElement* first_child(TiXmlElement* parent, const std::string& name) {
    return name.empty() ? parent->FirstChildElement() : parent->FirstChildElement(name);
}

TiXmlElement* next_sibling(TiXmlElement* e, const std::string& name) {
    return name.empty() ? e->NextSiblingElement() : e->NextSiblingElement(name);
}

}  // namespace

namespace {

// TinyXML can step a few bytes past the end of a text that ends inside a multi-byte character: a
// character of up to four bytes that starts at the last byte makes it read three bytes past the
// terminating NUL. NUL bytes there end the parse as the terminator would.
void parse_padded(TiXmlDocument& document, const std::string& text) {
    std::string padded = text;
    padded.append(8, '\0');
    document.Parse(padded.c_str());
}

}  // namespace

// Only a parse error with a positive row gets a position, such as " (row:3 col:7)"; load_file
// passes row 0 when no place in the file is to blame.
std::string failure_text(const err& failure) {
    const auto* parse = dynamic_cast<const parse_err*>(&failure);
    if (parse == nullptr || parse->row <= 0) return failure.text;
    return failure.text + " (row:" + std::to_string(parse->row) + " col:" + std::to_string(parse->column) + ")";
}

void load_file(TiXmlDocument& document, const std::string& path) {
    // Parse appends to the tree, so nodes from an earlier load have to go first.
    document.Clear();
    std::string raw;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) raw.append(buffer, n);
        std::fclose(file);
    } else {
        // Setting the error on the document first lets the exception take its id and wording from
        // the library's own table.
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        throw parse_err(document.ErrorId(), document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
    }
    if (raw.empty()) {
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        throw parse_err(document.ErrorId(), document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
    }
    // As the library's own loader: CR LF and a lone CR become LF, and the text ends at a NUL.
    std::string text;
    // Line-end conversion never lengthens the text, so this also leaves room for the padding
    // appended below.
    text.reserve(raw.size() + 8);
    for (std::string::size_type i = 0; i < raw.size() && raw[i] != '\0'; ++i) {
        if (raw[i] == '\r') {
            text += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            text += raw[i];
        }
    }
    // The scan runs on the converted text, so its rows match what the parser would count. With the
    // default limit, the 257th open element is refused.
    if (const auto excess = nesting::xml_excess(text))
        throw parse_err(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, excess->text, excess->line, excess->column);
    // The text is ours: pad it in place rather than copy a large file once more.
    text.append(8, '\0');
    document.Parse(text.c_str());
    // The library calls a file with text but no element "empty", which it is not.
    if (document.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY &&
        text.find_first_not_of(std::string(" \t\n\0", 4)) != std::string::npos)
        throw parse_err(document.ErrorId(), "No XML element was found: the file holds no XML document.", 0, 0);
    // A file of blanks alone ends up here with the library's own message: the search above skips
    // spaces, tabs, line feeds and the padding NULs.
    if (document.Error())
        throw parse_err(document.ErrorId(), document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
}

// Does not throw on malformed or too deeply nested text; the caller has to check document.Error()
// afterwards.
void parse_text(TiXmlDocument& document, const std::string& text) {
    if (nesting::xml_excess(text)) {
        document.Clear();
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return;
    }
    parse_padded(document, text);
}

// The base constructor only stores the path as the document's name. A directory is refused before
// loading because on Linux fopen can open one for reading, and the failed read would then be
// reported as an empty document.
Document::Document(const std::string& path) : TiXmlDocument(path) {
    if (!fileops::exists(path)) throw err(-1, "File " + path + " not exists");
    if (fileops::is_directory(path)) throw err(-1, path + " is directory, xml file expected.");
    load_file(*this, path);
}

Document::~Document() = default;

TiXmlElement* Document::root(const std::string& name) {
    TiXmlElement* e = RootElement();
    if (!e) throw err(ErrorId(), ErrorDesc());
    if (!name.empty() && e->ValueStr() != name) throw err(1, "Root element name not match");
    return e;
}

// Returns the first of several children with the same name. An empty name is no wildcard here and
// ends in notfound.
Element get_child_element(const Element& parent, const std::string& name) {
    TiXmlElement* p = checked(parent);
    TiXmlElement* child = p->FirstChildElement(name);
    if (!child) throw notfound("There is no child element '" + name + "' in tag '" + p->ValueStr() + "'");
    return Element(child);
}

// Moves the handle itself down to the child and returns it, so calls can be chained. Once a step
// fails the handle is null, and later steps return it untouched, which keeps the reason of the
// first failure.
Element& select_child(Element& handle, const std::string& name, const std::string& attr_name,
                      const std::string& attr_value) {
    if (!handle.element) return handle;
    if (name.empty()) {
        handle.reason = "not specified child element name";
        handle.element = nullptr;
        return handle;
    }
    for (TiXmlElement* c = handle.element->FirstChildElement(name); c; c = c->NextSiblingElement(name)) {
        if (attr_name.empty()) {
            handle.element = c;
            return handle;
        }
        // A child without the attribute is passed over even when attr_value is empty.
        const std::string* value = c->Attribute(attr_name);
        if (value && *value == attr_value) {
            handle.element = c;
            return handle;
        }
    }
    // The reason names the parent, so it is built before the pointer is cleared.
    handle.reason = "not found child element " + name + " in element " + handle.element->ValueStr();
    if (!attr_name.empty()) handle.reason += " with attribute " + attr_name + "=\"" + attr_value + "\"";
    handle.element = nullptr;
    return handle;
}

Element& select_child_by_name(Element& handle, const std::string& name) {
    return select_child(handle, name, std::string(), std::string());
}

// A missing attribute and an empty one look the same to the caller; a null handle still throws.
std::string get_optional_attribute(const Element& handle, const std::string& name) {
    const std::string* value = checked(handle)->Attribute(name);
    return value ? *value : std::string();
}

std::string get_attribute(const Element& handle, const std::string& name) {
    TiXmlElement* e = checked(handle);
    const std::string* value = e->Attribute(name);
    if (!value) throw err(1, "There is no attribute '" + name + "' in element " + e->ValueStr() + row_col(e));
    return *value;
}

// The match is exact and case-sensitive: "TRUE" or "1" throws, as does a missing attribute.
bool get_bool_attribute(const Element& handle, const std::string& name) {
    std::string value = get_attribute(handle, name);
    if (value == "true" || value == "yes") return true;
    if (value == "false" || value == "no") return false;
    TiXmlElement* e = handle.element;
    throw err(1, "There is incorrect boolean attribute '" + name + "' in element " + e->ValueStr() + row_col(e) +
                     ". Must be 'true' or 'false'.");
}

std::string get_element_name(const Element& handle) { return checked(handle)->ValueStr(); }

// Child elements and comments are skipped, but a second text node throws even with allow_missing:
// "a<b/>" gives "a", while "a<b/>c" is refused.
std::string get_text(const Element& handle, bool allow_missing) {
    TiXmlElement* e = checked(handle);
    const TiXmlText* found = nullptr;
    for (const TiXmlNode* n = e->FirstChild(); n; n = n->NextSibling()) {
        const TiXmlText* t = n->ToText();
        if (!t) continue;
        if (found) throw err(1, "There is not only text node in element '" + e->ValueStr() + "'" + row_col(e));
        found = t;
    }
    if (found) return found->ValueStr();
    if (allow_missing) return std::string();
    throw err(1, "Text node not found in element '" + e->ValueStr() + "'" + row_col(e));
}

// A null handle gives an empty string, so the result can be appended to a message without a check.
std::string get_position_text(const Element& handle) {
    if (!handle.element) return std::string();
    return " (line " + std::to_string(handle.element->Row()) + " column " + std::to_string(handle.element->Column()) +
           ")";
}

// The lookup reads the member name, so name must be declared before current. A null parent gives
// an iterator already at its end.
child_iterator::child_iterator(const Element& parent, const std::string& n)
    : name(n), current(parent.element ? first_child(parent.element, name) : nullptr) {}

// The next sibling is found from the current element, which must therefore still be in the tree
// when the loop advances.
child_iterator& child_iterator::operator++() {
    if (current) current = next_sibling(current, name);
    return *this;
}

}  // namespace tinybind
