/*
 * Reads the same XML bytes through a RepodataStream subclass and through TinyXML and expects equal
 * results, so TinyXML's behaviour is the reference and few expected values are written out.
 * Documents go to scratch files through write(). Recorder turns the stream's callbacks into a list
 * of Seen, and tinyxml_reading() builds the same kind of list from the loaded tree, both in
 * document order. For refused input the errors are compared instead, by type and in places by
 * text, code, row and column. The last test checks that an exception thrown in a callback reaches
 * the caller of read().
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TestServer.h"
#include "common/nesting.h"
#include "common/tinybind.h"
#include "sources/RepodataStream.h"

namespace {

// One element named "t": its direct text nodes and its position.
struct Seen {
    // Kept apart instead of joined, because where the text splits is part of the comparison:
    // "a<!-- c -->b" has to give "a" and "b", not "ab".
    std::vector<std::string> texts;
    int row = 0;
    int column = 0;

    bool operator==(const Seen& other) const {
        return texts == other.texts && row == other.row && column == other.column;
    }
};

// Googletest prints mismatches with this. The brackets show the node borders and any blanks at
// their ends: {[a][b] at 2:4} differs visibly from {[ab] at 2:4}.
std::ostream& operator<<(std::ostream& os, const Seen& seen) {
    os << "{";
    for (const auto& t : seen.texts) os << "[" << t << "]";
    return os << " at " << seen.row << ":" << seen.column << "}";
}

// Collects the text nodes and positions of every element named "t" (they must not nest).
class Recorder : public RepodataStream {
public:
    // Only byte offsets are noted while parsing; they are turned into rows and columns once the
    // base class's read() has returned. seen and offsets grow together in startElement(), so index
    // i means the same element in both. Clearing them first lets one Recorder read several
    // documents.
    std::vector<Seen> read(const std::string& path) {
        seen.clear();
        offsets.clear();
        RepodataStream::read(path);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Position p = position(offsets[i]);
            seen[i].row = p.row;
            seen[i].column = p.column;
        }
        return seen;
    }

protected:
    void startElement(const char* name, const char**) override {
        if (std::strcmp(name, "t") != 0) return;
        seen.emplace_back();
        offsets.push_back(elementOffset());
        // Asked for again at each "t", as the other elements return before this line and their
        // text is not wanted.
        collectText();
    }
    void endElement() override {}
    // Text goes to the latest "t" started, which is why they must not nest: text after an inner
    // "t" would be booked to the inner one. It also needs at least one entry in seen, so no text
    // may arrive before collectText() was called.
    void textNode(const std::string& text) override { seen.back().texts.push_back(text); }

private:
    std::vector<Seen> seen;
    std::vector<std::uint64_t> offsets;
};

// What TinyXML made of the same file: the text children and position of each "t" element.
void walk(const TiXmlNode* node, std::vector<Seen>& out) {
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        const TiXmlElement* element = child->ToElement();
        if (!element) continue;
        if (element->ValueStr() == "t") {
            Seen seen{{}, element->Row(), element->Column()};
            // Direct children only: in "<t>c<u>inner</u> d </t>" the word "inner" belongs to the u
            // element and is left out, as Recorder must leave it out too.
            for (const TiXmlNode* n = element->FirstChild(); n; n = n->NextSibling())
                if (const TiXmlText* text = n->ToText()) seen.texts.push_back(text->ValueStr());
            out.push_back(seen);
        }
        // Descending after the element itself was added gives the order of the start tags, the
        // order in which Recorder sees them.
        walk(element, out);
    }
}

std::vector<Seen> tinyxml_reading(const std::string& path) {
    TiXmlDocument document;
    tinybind::load_file(document, path);
    // The readers look at the root element only.
    std::vector<Seen> out;
    // walk() looks at the children of the node it gets, so a copy of the root is hung under an
    // empty document to have the root itself visited. Whatever follows the root in the file stays
    // behind: of "<r>..</r><r>..</r>" only the first is walked.
    TiXmlDocument root;
    root.InsertEndChild(*document.RootElement());
    walk(&root, out);
    return out;
}

class RepodataStreamTest : public ::testing::Test {
protected:
    // The counter gives each document a file of its own within a test. Binary mode keeps CR LF and
    // NUL bytes as given, and the unnamed stream is closed at the end of its statement, so the
    // file is complete when the path is returned.
    std::string write(const std::string& content) {
        const std::string path = scratch.path + "/doc" + std::to_string(++files) + ".xml";
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    sources_test::ScratchDir scratch;
    int files = 0;
};

TEST_F(RepodataStreamTest, TextNodesAndPositionsAreWhatTinyXmlMadeOfTheSameFile) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const struct {
        const char* what;
        // A case with a NUL byte has to pass its length, or the string would end there: 21 is 15
        // bytes of markup, the NUL and the 5 bytes of "<junk".
        std::string xml;
    } cases[] = {
        {"plain text", decl + "<r><t>plain</t></r>"},
        {"blanks trimmed and condensed", decl + "<r><t>  lead and   inner\n\t runs  </t>\n  <t>\n x \n</t></r>"},
        {"entities decoded", decl + "<r><t>a &amp; b &lt;c&gt; &quot;d&apos;</t></r>"},
        {"blanks written as references kept", decl + "<r><t>x&#32;&#32;y &#10; z&#x9;</t></r>"},
        {"blank text nodes dropped", decl + "<r><t>   </t><t>&#32;</t><t/></r>"},
        {"leading zero-width no-break spaces dropped",
         decl + "<r><t> \xEF\xBB\xBF\n\xEF\xBB\xBF"
                "a\xEF\xBB\xBF b</t><t>\xEF\xBB\xBF</t><t>&#32;\xEF\xBB\xBF</t></r>"},
        {"zero-width no-break spaces kept without a UTF-8 declaration",
         "<r><t>\xEF\xBB\xBF"
         "a</t></r>"},
        {"CDATA kept verbatim", decl + "<r><t><![CDATA[  raw  <x> &amp; ]]></t><t><![CDATA[]]></t></r>"},
        {"comments, instructions and elements split text", decl + "<r><t>a<!-- c -->b<?pi x?>c<u>inner</u> d </t></r>"},
        {"text before and after CDATA", decl + "<r><t>a <![CDATA[ b ]]> c</t></r>"},
        {"CR LF and lone CR", decl + "<r>\r\n<t>a\r\n b\rc</t>\r<t>d</t></r>"},
        {"tabs and UTF-8 before elements",
         decl + "<r>\n\tcaf\xC3\xA9 \xE2\x82\xAC\t\xF0\x9F\x98\x80<t>\xC3\xA9</t>\n<t/></r>"},
        {"no declaration counts bytes", "<r>\n\tcaf\xC3\xA9 \xE2\x82\xAC\t<t>x</t></r>"},
        {"declaration without encoding", "<?xml version=\"1.0\"?>\n<r>\xC3\xA9\xC3\xA9<t>x</t></r>"},
        {"byte-order mark", "\xEF\xBB\xBF<r>\xC3\xA9\xEF\xBB\xBF\xC3\xA9<t>x</t></r>"},
        {"other encoding counts bytes", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\n\xE9\xE9\t<t>x</t></r>"},
        {"text ends at a NUL byte", decl + std::string("<r><t>x</t></r>\0<junk", 21)},
        {"nothing after the root element is read", decl + "<r><t>x</t></r>\ntrailing text"},
        {"only the first root element", decl + "<r><t>x</t></r><r><t>y</t></r>"},
    };
    for (const auto& c : cases) {
        const std::string path = write(c.xml);
        Recorder recorder;
        // Both the texts and the positions must agree. In the plain text case the declaration
        // fills row 1 and "<r>" three columns of row 2, so "t" stands at 2:4.
        EXPECT_EQ(tinyxml_reading(path), recorder.read(path)) << c.what;
    }
}

TEST_F(RepodataStreamTest, DocumentsNestedTooDeeplyAreRefusedWhereTheLoaderRefusedThem) {
    const int limit = nesting::MAX_DEPTH;
    std::string deep = "<?xml version=\"1.0\"?>\n<r>\n";
    // Adds limit + 9 levels below r, well past the bound. The line break before each fiftieth tag
    // spreads them over several rows, so that the row and the column of the refusal both get
    // tested.
    for (int i = 1; i < limit + 10; ++i) deep += (i % 50 == 0 ? "\n" : "") + std::string("<a>");
    deep += "x";
    for (int i = 1; i < limit + 10; ++i) deep += "</a>";
    deep += "</r>\n";
    // Exactly at the bound, with an empty element one level further: accepted by both.
    std::string bound = "<r>";
    // Adds limit - 2 levels, which r and t complete to the limit. With a limit of 5: r, three a,
    // then t on level 5 and the empty e on level 6.
    for (int i = 2; i < limit; ++i) bound += "<a>";
    bound += "<t>x<e/></t>";
    for (int i = 2; i < limit; ++i) bound += "</a>";
    bound += "</r>";

    const std::string deepPath = write(deep);
    TiXmlDocument document;
    // Filler values, overwritten by the loader's own error below; if the loader raises none,
    // FAIL() leaves the test before they are compared.
    tinybind::parse_err expected(0, "", 0, 0);
    try {
        tinybind::load_file(document, deepPath);
        FAIL() << "the loader took a document nested too deeply";
    } catch (const tinybind::parse_err& e) {
        expected = e;
    }
    try {
        Recorder().read(deepPath);
        FAIL() << "a document nested too deeply was read";
    } catch (const tinybind::parse_err& e) {
        EXPECT_EQ(expected.text, e.text);
        // Agreement alone could also come from both sides reporting some other parse error; this
        // pins it to the nesting one.
        EXPECT_EQ(nesting::xml_excess_text(), e.text);
        EXPECT_EQ(expected.row, e.row);
        EXPECT_EQ(expected.column, e.column);
    }

    const std::string boundPath = write(bound);
    Recorder recorder;
    EXPECT_EQ(tinyxml_reading(boundPath), recorder.read(boundPath));

    // Far deeper than any stack would bear.
    std::string hostile = "<r>";
    for (int i = 0; i < 100000; ++i) hostile += "<a>";
    EXPECT_THROW(Recorder().read(write(hostile)), tinybind::parse_err);
}

TEST_F(RepodataStreamTest, UnreadableDocumentsRaiseWhatLoadingThemRaised) {
    const std::string missing = scratch.path + "/missing.xml";
    try {
        Recorder().read(missing);
        FAIL() << "a missing file was read";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(-1, e.code);
        EXPECT_EQ("File " + missing + " not exists", e.text);
    }
    try {
        Recorder().read(scratch.path);
        FAIL() << "a directory was read";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(-1, e.code);
        EXPECT_EQ(scratch.path + " is directory, xml file expected.", e.text);
    }

    const struct {
        const char* what;
        // The explicit lengths keep the NUL bytes in the string. The text ends at the NUL, so
        // "<r><t>x\0</t></r>" counts as "<r><t>x" with both elements left open.
        std::string xml;
    } broken[] = {
        {"empty file", ""},
        {"NUL at the start", std::string("\0<r/>", 5)},
        {"unclosed element", "<r><t>x</r>"},
        {"text ends inside the root", std::string("<r><t>x\0</t></r>", 16)},
        {"truncated inside a character", "<r>\xE2\x82"},
        {"garbage before the root", "text <r/>"},
    };
    for (const auto& c : broken) {
        const std::string path = write(c.xml);
        TiXmlDocument document;
        EXPECT_THROW(tinybind::load_file(document, path), tinybind::parse_err) << c.what;
        EXPECT_THROW(Recorder().read(path), tinybind::parse_err) << c.what;
    }
    // No bytes at all and a lone NUL are both an empty document and must give the same code, not
    // just the same exception type.
    for (const std::string& empty : {std::string(), std::string(1, '\0')}) {
        try {
            Recorder().read(write(empty));
            FAIL() << "an empty document was read";
        } catch (const tinybind::parse_err& e) {
            EXPECT_EQ(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, e.code);
        }
    }
}

// A handler's failure stops the read and comes out unchanged.
TEST_F(RepodataStreamTest, HandlerFailuresPassUnchanged) {
    class Failing : public RepodataStream {
    protected:
        void startElement(const char* name, const char**) override {
            // Counted before the check, so the element that throws is included.
            ++started;
            if (std::strcmp(name, "bad") == 0) throw std::runtime_error("refused");
        }
        void endElement() override {}
        void textNode(const std::string&) override {}

    public:
        int started = 0;
    };
    Failing reader;
    try {
        reader.read(write("<r><a/><bad/><c/></r>"));
        FAIL() << "the handler's failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("refused", e.what());
    }
    // r, a and bad; a count of 4 would mean that the parse went on to c after the failure.
    EXPECT_EQ(3, reader.started);
}

}  // namespace
