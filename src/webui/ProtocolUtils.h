// Small helpers that the documents of the web protocol share: text children, error notes and the
// MIME form of base64 for binary data inside an XML answer.
#pragma once

#include <sstream>
#include <string>

#include "common/error.h"
#include "common/tinybind.h"

// Appends one plain text node; TinyXML escapes it when the document is printed.
void append_text_child(const tinybind::Element& element, const std::string& text);

// Collects a message and appends it as an "error" element to the target when it goes, also
// when nothing was written.
class ErrorElementWriter {
public:
    explicit ErrorElementWriter(const tinybind::Element& target);
    ~ErrorElementWriter();
    ErrorElementWriter(const ErrorElementWriter&) = delete;
    ErrorElementWriter& operator=(const ErrorElementWriter&) = delete;

    template <class T>
    ErrorElementWriter& operator<<(const T& value) {
        stream << value;
        return *this;
    }

    tinybind::Element target;
    std::ostringstream stream;
};

// Appends the base64 form of the bytes with a CR LF after every 76 characters.
void base64_encode_lines(const std::string& bytes, std::string& out);

// The exception being handled, as the error that the web dialogue answers or keeps pending: an
// error as it is, anything else (an XML binding error, a standard exception such as a thread that
// cannot be started) as an internal error with its text. Call it only inside a catch block.
error failure_as_error();
