// The bare status of every run, as a text line and as the one-line XML status document.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Reporter.h"
#include "driver/Options.h"

namespace {

// Each test starts and ends with text output and an empty prefix, because xmlOutput and
// statusPrefix are process-wide and would otherwise leak into the next test.
class StatusDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        xmlOutput = false;
        statusPrefix.clear();
        // From here standard error collects in err, where the tests read it. The old buffer is
        // kept, because cerr must not go on pointing into err once the fixture is gone.
        savedErr = std::cerr.rdbuf(err.rdbuf());
    }
    void TearDown() override {
        std::cerr.rdbuf(savedErr);
        xmlOutput = false;
        statusPrefix.clear();
    }

    std::string put(const Reporter& reporter) {
        std::ostringstream out;
        reporter.put(out);
        return out.str();
    }

    std::ostringstream err;
    std::streambuf* savedErr = nullptr;
};

// Attribute names of the root in document order, with their values.
std::vector<std::pair<std::string, std::string>> root_attributes(const std::string& document) {
    TiXmlDocument parsed;
    parsed.Parse(document.c_str());
    // A parse error is recorded but does not end the helper: without a root the list stays empty
    // and the caller's comparison fails as well.
    EXPECT_FALSE(parsed.Error()) << parsed.ErrorDesc() << " in " << document;
    std::vector<std::pair<std::string, std::string>> result;
    const TiXmlElement* root = parsed.RootElement();
    if (root == nullptr) return result;
    EXPECT_EQ(std::string("setwright"), root->Value());
    for (const TiXmlAttribute* a = root->FirstAttribute(); a != nullptr; a = a->Next()) {
        result.emplace_back(a->Name(), a->Value());
    }
    return result;
}

const char* const DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

TEST_F(StatusDocumentTest, TextFormLeadsInByCode) {
    // Codes 1 and 2 put a word before the message; 0 and 7 leave it bare. An empty message still
    // prints its line end, and the class "system" never shows in the text.
    struct Case {
        int code;
        const char* message;
        const char* expected;
    } cases[] = {
        {0, "", "\n\n"},
        {0, "done", "\ndone\n"},
        {1, "disk full", "\nERROR: disk full\n"},
        {2, "locked", "\nBUSY: locked\n"},
        {7, "odd", "\nodd\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, put(Reporter(c.code, c.message, "system"))) << "code " << c.code;
    }
    EXPECT_EQ("", err.str()) << "the text form writes nothing to standard error";
}

TEST_F(StatusDocumentTest, OkStatusIsTheDeclarationAndAnEmptyRootOnOneLine) {
    xmlOutput = true;
    EXPECT_EQ(std::string(DECLARATION) + "<setwright status=\"ok\" />\n", put(Reporter(0, "", "")));
}

TEST_F(StatusDocumentTest, AttributesFollowPrefixCodeMessageAndClassInFixedOrder) {
    xmlOutput = true;
    using Attrs = std::vector<std::pair<std::string, std::string>>;
    // The status value is the prefix followed by the word for the code: "install_" with 1 gives
    // "install_error". Codes 5 and 9 have no word, so the prefix stands alone, and with no prefix
    // the attribute is present but empty. The row with class "user" and no message shows that the
    // class is dropped along with the message.
    struct Case {
        const char* prefix;
        int code;
        const char* message;
        const char* errorClass;
        Attrs expected;
    } cases[] = {
        {"install_",
         1,
         "failed",
         "packages",
         {{"status", "install_error"}, {"error_message", "failed"}, {"error_class", "packages"}}},
        {"", 1, "", "user", {{"status", "error"}}},
        {"", 0, "Installation started", "", {{"status", "ok"}, {"error_message", "Installation started"}}},
        {"query_", 2, "locked", "", {{"status", "query_busy"}, {"error_message", "locked"}}},
        {"install_", 5, "", "", {{"status", "install_"}}},
        {"", 9, "", "", {{"status", ""}}},
    };
    for (const Case& c : cases) {
        statusPrefix = c.prefix;
        EXPECT_EQ(c.expected, root_attributes(put(Reporter(c.code, c.message, c.errorClass))))
            << "prefix '" << c.prefix << "' code " << c.code;
    }
}

TEST_F(StatusDocumentTest, ErrorInXmlAlsoGoesToStandardErrorAndOthersDoNot) {
    xmlOutput = true;
    // The busy and ok runs come first because err accumulates: it must still be empty before the
    // error run adds its line.
    put(Reporter(2, "busy now", ""));
    put(Reporter(0, "fine", ""));
    EXPECT_EQ("", err.str());
    std::string document = put(Reporter(1, "no space", "system"));
    EXPECT_EQ("ERROR: no space\n", err.str());
    EXPECT_EQ(std::string::npos, document.find("ERROR: ")) << "standard output carries only the document";
}

TEST_F(StatusDocumentTest, AnyMessageKeepsTheDocumentWellFormedOnOneLine) {
    xmlOutput = true;
    struct Case {
        std::string message;
        std::string readBack;
    } cases[] = {
        {"a < b & \"c\" > 'd'", "a < b & \"c\" > 'd'"},
        {"line one\nline two\r\n\tend", "line one\nline two\r\n\tend"},
        {"ref &#x41; stays literal", "ref &#x41; stays literal"},
        {"cut &#x", "cut &#x"},
        {"bell\a escape\x1b[0m", "bell? escape?[0m"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"latin1 caf\xe9!", "latin1 caf?!"},
        {"overlong \xc0\xaf and surrogate \xed\xa0\x80", "overlong ?? and surrogate ???"},
    };
    for (const Case& c : cases) {
        std::string document = put(Reporter(1, c.message, "user"));
        ASSERT_FALSE(document.empty());
        // The first line end must be the last byte. The check for an empty document comes before
        // this, since size() - 1 would wrap around at zero.
        EXPECT_EQ(document.size() - 1, document.find('\n')) << "one line: " << document;
        // The cast matters where char is signed: a byte such as 0xc3 would be negative and count
        // as below 0x20.
        for (char ch : document.substr(0, document.size() - 1)) {
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << "raw control character in " << document;
        }
        auto attributes = root_attributes(document);
        ASSERT_EQ(3u, attributes.size()) << document;
        EXPECT_EQ("error_message", attributes[1].first);
        EXPECT_EQ(c.readBack, attributes[1].second) << document;
    }
}

TEST_F(StatusDocumentTest, ContentIsCopiedAsTheOnlyChild) {
    xmlOutput = true;
    std::ostringstream out;
    {
        // The listing lives on the stack and is destroyed at the end of the block. A printer that
        // linked it into its own document instead of copying it would delete it a second time.
        TiXmlElement listing("releases");
        TiXmlElement release("release");
        release.SetAttribute("id", "R1");
        listing.InsertEndChild(release);
        Reporter(0, "", "").printXml(out, &listing);
    }
    EXPECT_EQ(
        std::string(DECLARATION) + "<setwright status=\"ok\"><releases><release id=\"R1\" /></releases></setwright>\n",
        out.str());
}

TEST_F(StatusDocumentTest, PrintXmlIgnoresTheOutputFlag) {
    std::ostringstream out;
    // xmlOutput is still false here, yet XML is printed. Code 1 leaves standard error empty too,
    // so the extra error line seen with put() does not come from printXml().
    Reporter(1, "m", "internal").printXml(out, nullptr);
    EXPECT_EQ(
        std::string(DECLARATION) + "<setwright status=\"error\" error_message=\"m\" error_class=\"internal\" />\n",
        out.str());
    EXPECT_EQ("", err.str());
}

}  // namespace
