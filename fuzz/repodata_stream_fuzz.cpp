// Yum metadata is read as a stream, yet its readers must take from a document what TinyXML made of
// the whole of it. For a UTF-8 document (the declaration is put before the input) without a
// document type, that both read: the direct text nodes and the position of each child element of
// the root agree.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/tinybind.h"
#include "sources/RepodataStream.h"

namespace {

std::string describe(const std::vector<std::string>& texts, int row, int column) {
    std::string text = std::to_string(row) + ":" + std::to_string(column);
    for (const auto& t : texts) text += " [" + t + "]";
    return text + "\n";
}

// The children of the root element as the stream gives them.
class Children : public RepodataStream {
public:
    std::string read(const std::string& path) {
        RepodataStream::read(path);
        std::string text;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Position p = position(offsets[i]);
            text += describe(texts[i], p.row, p.column);
        }
        return text;
    }

protected:
    void startElement(const char*, const char**) override {
        if (depth() != 2) return;
        texts.emplace_back();
        offsets.push_back(elementOffset());
        collectText();
    }
    void endElement() override {}
    void textNode(const std::string& text) override { texts.back().push_back(text); }

private:
    std::vector<std::vector<std::string>> texts;
    std::vector<std::uint64_t> offsets;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz_support::text_of(data, size);
    // TinyXML passes over a document type that expat reads, entities and all.
    if (input.find("<!DOCTYPE") != std::string::npos) return 0;
    const std::string path = fuzz_support::scratch_dir() + "/document.xml";
    fuzz_support::write_file(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + input);

    TiXmlDocument document;
    try {
        tinybind::load_file(document, path);
    } catch (const tinybind::err&) {
        return 0;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root) return 0;
    std::string expected;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::vector<std::string> texts;
        for (const TiXmlNode* n = child->FirstChild(); n; n = n->NextSibling())
            if (const TiXmlText* text = n->ToText()) texts.push_back(text->ValueStr());
        expected += describe(texts, child->Row(), child->Column());
    }

    std::string streamed;
    try {
        streamed = Children().read(path);
    } catch (const tinybind::err&) {
        // Expat refuses what is not well-formed XML, which TinyXML often took.
        return 0;
    }
    if (streamed != expected) fuzz_support::fail("the stream read the document otherwise", expected, streamed);
    return 0;
}
