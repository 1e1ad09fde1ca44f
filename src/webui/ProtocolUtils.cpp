/*
 * Turns text, failures and binary data into the pieces an XML answer is built from: text nodes and
 * error notes go into a TinyXML tree, bytes become wrapped base64, and a caught exception becomes
 * an error value.
 */
#include "webui/ProtocolUtils.h"

#include <openssl/evp.h>
#include <tinyxml.h>

#include <exception>

void append_text_child(const tinybind::Element& element, const std::string& text) {
    if (!element.element) return;
    TiXmlText node(text);
    node.SetCDATA(false);
    element.element->InsertEndChild(node);
}

ErrorElementWriter::ErrorElementWriter(const tinybind::Element& t) : target(t) {}

ErrorElementWriter::~ErrorElementWriter() {
    if (!target.element) return;
    TiXmlElement note("error");
    TiXmlText text(stream.str());
    // Without CDATA, TinyXML prints the text with entities, so a "<" goes out as "&lt;".
    note.InsertEndChild(text);
    // InsertEndChild stores a clone, so the local nodes may go at the end of the block.
    target.element->InsertEndChild(note);
}

void base64_encode_lines(const std::string& bytes, std::string& out) {
    // 57 input bytes make one full line of 76 characters.
    constexpr std::size_t LINE_BYTES = 57;
    // A full line takes 76 characters plus the NUL that EVP_EncodeBlock appends, 77 in all.
    unsigned char encoded[80];
    for (std::size_t pos = 0; pos < bytes.size(); pos += LINE_BYTES) {
        const std::size_t n = std::min(LINE_BYTES, bytes.size() - pos);
        const int length =
            EVP_EncodeBlock(encoded, reinterpret_cast<const unsigned char*>(bytes.data() + pos), static_cast<int>(n));
        out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
        // Only a full line gets the break: 60 bytes give 76 characters, CR LF, then 4 characters
        // without one.
        if (n == LINE_BYTES) out += "\r\n";
    }
}

error failure_as_error() {
    const auto internal = [](const std::string& text) {
        error e(3, 1, 1, 3);
        e << text;
        return e;
    };
    try {
        throw;
    } catch (const error& e) {
        return e;
    } catch (const tinybind::err& e) {
        return internal(e.text);
    } catch (const std::exception& e) {
        return internal(e.what());
    } catch (...) {
        return internal("Unexpected exception caught");
    }
}
