/*
 * Shows one status either as text for people or as a one-line XML document. put chooses between
 * them by xmlOutput and hands the XML case to printXml, which builds a TinyXML tree in memory and
 * prints it in one piece. Status, message and error class pass through xml_attribute_text first,
 * because TinyXML escapes markup but does not reject bytes that XML forbids.
 */
#include "common/Reporter.h"

#include <tinyxml.h>

#include <iostream>

#include "common/OptionValues.h"

namespace {

// Length of the valid UTF-8 sequence at the start of text (1 to 4), 0 when it is not valid.
std::size_t utf8_sequence_length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length;
    unsigned int minimum;
    unsigned int value;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, which also keeps the loop's
    // reads in range.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, which passes the
        // three-byte minimum of 0x800.
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates, code points beyond Unicode and the two non-characters that
    // XML excludes.
    if (value < minimum || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF || value == 0xFFFE ||
        value == 0xFFFF) {
        return 0;
    }
    return length;
}

}  // namespace

std::string xml_attribute_text(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Tested before the UTF-8 check, which would accept these control characters as valid
        // single bytes.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            result += '?';
            ++i;
        } else if (std::size_t length = utf8_sequence_length(text, i)) {
            result.append(text, i, length);
            i += length;
        } else {
            result += '?';
            ++i;
        }
    }
    return result;
}

Reporter::Reporter(int code_, const std::string& message_, const char* errorClass_)
    : code(code_), message(message_), errorClass(errorClass_ != nullptr ? errorClass_ : "") {}

Reporter::~Reporter() = default;

std::ostream& Reporter::put(std::ostream& out) const {
    if (xmlOutput) {
        // Standard output carries only the document; people still see the error.
        if (code == CODE_ERROR) std::cerr << "ERROR: " << message << "\n" << std::flush;
        return printXml(out, nullptr);
    }
    switch (code) {
        case CODE_ERROR:
            out << "\nERROR: ";
            break;
        case CODE_BUSY:
            out << "\nBUSY: ";
            break;
        default:
            out << "\n";
            break;
    }
    out << message << "\n" << std::flush;
    return out;
}

std::ostream& Reporter::printXml(std::ostream& out, const TiXmlNode* content) const {
    TiXmlDocument document;
    // LinkEndChild takes ownership, so the document deletes the nodes linked to it.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));

    auto* root = new TiXmlElement("setwright");
    std::string status = statusPrefix;
    switch (code) {
        case CODE_OK:
            status += "ok";
            break;
        case CODE_ERROR:
            status += "error";
            break;
        case CODE_BUSY:
            status += "busy";
            break;
        // An unknown code leaves the status as the bare prefix.
        default:
            break;
    }
    root->SetAttribute("status", xml_attribute_text(status));
    // The error class is written only along with a message.
    if (!message.empty()) {
        root->SetAttribute("error_message", xml_attribute_text(message));
        if (!errorClass.empty()) root->SetAttribute("error_class", xml_attribute_text(errorClass));
    }
    // InsertEndChild stores a clone, so the caller still owns content.
    if (content != nullptr) root->InsertEndChild(*content);
    document.LinkEndChild(root);

    // The stream form of the library writes no indentation and no line breaks.
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    out << printer.Str() << "\n" << std::flush;
    return out;
}
