// Base record of every status and list printer: the status code, the message shown with it and
// the name of the error class. Each printer's put writes them, as text or as the XML status
// document, with its own content.
#pragma once

#include <ostream>
#include <string>

class Reporter {
public:
    enum { CODE_OK = 0, CODE_ERROR = 1, CODE_BUSY = 2 };

    // errorClass: the name of the error's class, an empty text (or null) when there is none.
    Reporter(int code, const std::string& message, const char* errorClass);
    virtual ~Reporter();

    virtual std::ostream& put(std::ostream& out) const = 0;

    int code;
    std::string message;
    std::string errorClass;
};
