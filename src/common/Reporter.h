// Base of every status and list printer: the status code, the message shown with it and the
// name of the error class. put writes them as a status line for people or, with XML output,
// as the one-line status document that programs driving the installer read; subclasses put
// their listing and wrap it into the document with printXml.
#pragma once

#include <ostream>
#include <string>

class TiXmlNode;

class Reporter {
public:
    enum { CODE_OK = 0, CODE_ERROR = 1, CODE_BUSY = 2 };

    // errorClass: the name of the error's class, an empty text (or null) when there is none.
    Reporter(int code, const std::string& message, const char* errorClass);
    virtual ~Reporter();

    // The bare status, as text or as the status document.
    virtual std::ostream& put(std::ostream& out) const;

    // The status document of this reporter's status, with a copy of content (when not null) as
    // the root's only child: one line, then a newline.
    std::ostream& printXml(std::ostream& out, const TiXmlNode* content) const;

    int code;
    std::string message;
    std::string errorClass;
};

// A text made fit for an XML attribute that the XML library escapes: characters that XML 1.0
// cannot carry (most control characters, bytes that are not UTF-8) become '?'. Tab, newline and
// carriage return are kept; the library writes them as references, so a document stays on one
// line.
std::string xml_attribute_text(const std::string& text);
