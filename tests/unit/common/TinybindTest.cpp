/*
 * XML from fixture files, temporary files and inline text is run through tinybind, and the results
 * are checked together with the exact code, text and position of its errors. Element is a handle
 * made of a pointer into a parsed tree and a reason. The select functions move a handle in place
 * and leave a reason when nothing matches, while the getters throw err. The tree belongs to its
 * document, so the document has to outlive the handles taken from it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/tinybind.h"

namespace {

const std::string kXml = std::string(SETWRIGHT_TEST_FIXTURES) + "/xml";

// An element tree parsed from text; handles taken from it live as long as the fixture.
struct Parsed {
    // The ASSERT macros return from the function and cannot be used in a constructor, so bad text
    // is only recorded as a failure here and root() may then be null.
    explicit Parsed(const char* text) {
        doc.Parse(text);
        EXPECT_FALSE(doc.Error()) << doc.ErrorDesc() << " in " << text;
    }
    TiXmlElement* root() { return doc.RootElement(); }

    // Owns all the nodes; pointers from root() dangle once this is destroyed.
    TiXmlDocument doc;
};

}  // namespace

TEST(TinybindDocument, UnreadableLocationsAreRefusedBeforeParsing) {
    struct Case {
        std::string path;
        std::string text;
    } cases[] = {
        {kXml + "/absent.xml", "File " + kXml + "/absent.xml not exists"},
        {"http://example.com/products.xml", "File http://example.com/products.xml not exists"},
        {kXml, kXml + " is directory, xml file expected."},
    };
    for (const auto& c : cases) {
        // The parser's error is caught first, so that it counts as a failure even if it can also
        // be caught as err: these locations must be turned down before any parsing. The web
        // address is treated as a file name that does not exist.
        try {
            tinybind::Document doc(c.path);
            ADD_FAILURE() << "loaded " << c.path;
        } catch (const tinybind::parse_err&) {
            ADD_FAILURE() << "parse error for " << c.path;
        } catch (const tinybind::err& e) {
            EXPECT_EQ(e.code, -1) << c.path;
            EXPECT_EQ(e.text, c.text);
        }
    }
}

TEST(TinybindDocument, MalformedFileGivesParserErrorWithOneBasedPosition) {
    // Loading the same file with the library alone supplies the expected number and text, so the
    // test does not depend on the library's wording.
    TiXmlDocument plain((kXml + "/malformed.xml").c_str());
    ASSERT_FALSE(plain.LoadFile());
    try {
        tinybind::Document doc(kXml + "/malformed.xml");
        FAIL() << "malformed document loaded";
    } catch (const tinybind::parse_err& e) {
        EXPECT_EQ(e.code, plain.ErrorId());
        EXPECT_EQ(e.text, plain.ErrorDesc());
        EXPECT_FALSE(e.text.empty());
        // The stray end tag sits on the fourth line of the file.
        EXPECT_EQ(e.row, 4);
        // Only the lower bound of the column is checked, which rules out a count from zero.
        EXPECT_GE(e.column, 1);
    }
}

// A hostile depth overflowed the parser's stack; it is now the document's parse error.
TEST(TinybindDocument, DocumentNestedTooDeepIsRefusedUnparsed) {
    // The declaration and the root take one line each, so the nested elements all start on the
    // third line.
    std::string deep = "<?xml version=\"1.0\"?>\n<root>\n";
    for (int i = 0; i < 100000; ++i) deep += "<e>";
    char name[] = "/tmp/setwright-deep-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(deep.size()), ::write(fd, deep.data(), deep.size()));
    ::close(fd);
    try {
        tinybind::Document doc(name);
        ADD_FAILURE() << "deep document loaded";
    } catch (const tinybind::parse_err& e) {
        EXPECT_EQ(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, e.code);
        EXPECT_EQ("Elements nested deeper than 256 levels", e.text);
        EXPECT_EQ(3, e.row);
        // The root is level 1, so 255 nested elements reach level 256 and the next one is refused.
        // It starts after 255 tags of three characters, at column 1 + 765 = 766.
        EXPECT_EQ(1 + 255 * 3, e.column);
    }
    ::unlink(name);

    TiXmlDocument parsed;
    // Unlike the Document constructor, parse_text reports through the document's error state and
    // throws nothing here. No part of the tree is kept.
    tinybind::parse_text(parsed, deep);
    EXPECT_TRUE(parsed.Error());
    EXPECT_EQ(nullptr, parsed.RootElement());
    // Text of ordinary depth still goes through the same function and gives a tree.
    TiXmlDocument shallow;
    tinybind::parse_text(shallow, "<a v=\"1\"><b/></a>");
    ASSERT_NE(nullptr, shallow.RootElement());
    EXPECT_EQ("a", shallow.RootElement()->ValueStr());
}

TEST(TinybindDocument, RootIsCheckedAgainstTheExpectedName) {
    tinybind::Document doc(kXml + "/products.xml");
    // An empty name accepts whatever root there is, which gives the pointer to compare with below.
    TiXmlElement* any = doc.root("");
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->ValueStr(), "products");
    EXPECT_EQ(doc.root("products"), any);
    // A different name, a different case and a mere prefix are all refused: the comparison is
    // exact.
    for (const char* other : {"vendors", "Products", "product"}) {
        try {
            doc.root(other);
            ADD_FAILURE() << other << " accepted";
        } catch (const tinybind::err& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.text, "Root element name not match");
        }
    }
}

TEST(TinybindDocument, DocumentWithoutElementsHasNoRoot) {
    // Outside the try block because loading has to succeed; the error comes only when the root is
    // asked for.
    tinybind::Document doc(kXml + "/no_root.xml");
    try {
        doc.root("");
        FAIL() << "root found in a document without elements";
    } catch (const tinybind::err& e) {
        // The parser reported nothing, so neither is there a number or a text.
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.text, "");
    }
}

// The loader that leaves room after the text must read every file as the library's own loader.
TEST(TinybindDocument, FilesLoadAsTheLibraryLoadsThem) {
    char pattern[] = "/tmp/tinybind-load.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // Mixes line end styles, empty and blank files, broken markup and a byte order mark after the
    // declaration. The length 26 counts 13 characters, the zero byte and 12 more; without it the
    // string would stop at the zero byte.
    const std::string cases[] = {
        "<a x=\"1\">text</a>",
        "<a>\r\n<b>one\rtwo\r\n\r\nthree</b>\r</a>\r\n",
        std::string("<a>before</a>\0<b>after</b>", 26),
        "",
        "   \r\n",
        "<a><b></a>",
        "<a>\r\n\r\n<b x='1' y=>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\xef\xbb\xbf<r v=\"\xc3\xa9\"/>",
    };
    // Printing the tree lets two documents be compared by content, including whatever was built
    // before an error.
    auto printed = [](const TiXmlDocument& doc) {
        TiXmlPrinter printer;
        doc.Accept(&printer);
        return printer.Str();
    };
    auto loads = [](TiXmlDocument& doc) {
        try {
            // The document was constructed with its path, which TinyXML stores as the document's
            // value.
            tinybind::load_file(doc, doc.ValueStr());
            return true;
        } catch (const tinybind::parse_err&) {
            // Only a parse error counts as a failed load; any other exception leaves the lambda
            // and fails the test.
            return false;
        }
    };
    int n = 0;
    for (const std::string& text : cases) {
        const std::string path = dir + "/case" + std::to_string(n++) + ".xml";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is loaded. Binary mode keeps the carriage returns as they are.
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        TiXmlDocument expected(path);
        const bool expectedLoaded = expected.LoadFile();
        TiXmlDocument actual(path);
        // Some of the cases are meant to fail, so the two loaders have to agree on failure, number
        // and position as well as on success.
        EXPECT_EQ(loads(actual), expectedLoaded) << path;
        EXPECT_EQ(actual.ErrorId(), expected.ErrorId()) << path;
        EXPECT_EQ(actual.ErrorRow(), expected.ErrorRow()) << path;
        EXPECT_EQ(actual.ErrorCol(), expected.ErrorCol()) << path;
        EXPECT_EQ(printed(actual), printed(expected)) << path;
    }
    // For a file that cannot be opened, the library's own error number has to be left in the
    // document too.
    TiXmlDocument missing(dir + "/absent.xml");
    EXPECT_FALSE(loads(missing));
    EXPECT_EQ(missing.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
    std::filesystem::remove_all(dir);
}

TEST(TinybindChild, MissingRequiredChildNamesChildAndParent) {
    Parsed p("<a><b/></a>");
    tinybind::Element found = tinybind::get_child_element(p.root(), "b");
    // The handle points at the node in the tree itself, not at a copy.
    EXPECT_EQ(found.element, p.root()->FirstChildElement());
    EXPECT_TRUE(found.reason.empty());
    try {
        tinybind::get_child_element(p.root(), "c");
        FAIL() << "missing child found";
    } catch (const tinybind::notfound& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.text, "There is no child element 'c' in tag 'a'");
    }
    // Callers that only know the base type still see the missing child.
    EXPECT_THROW(tinybind::get_child_element(p.root(), "c"), tinybind::err);
}

TEST(TinybindChild, SelectionByAttributeSkipsOtherNamesAndValues) {
    // For product with id x the search passes the first product, whose value differs, and the
    // addon, whose name differs, and lands on n=3.
    Parsed p(R"(<list><product id="y" n="1"/><addon id="x" n="2"/><product id="x" n="3"/><product n="4"/></list>)");
    struct Case {
        // An empty attribute name turns the filter off, so the first product is taken. An empty
        // value is still a filter, and the fourth product, which has no id at all, does not match
        // it.
        std::string name, attr, value;
        std::string n;       // the n of the element landed on, empty when none matches
        std::string reason;  // the reason left in the handle when none matches
    } cases[] = {
        {"product", "id", "x", "3", ""},
        {"product", "", "", "1", ""},
        {"addon", "id", "x", "2", ""},
        {"product", "id", "", "", "not found child element product in element list with attribute id=\"\""},
        {"product", "id", "z", "", "not found child element product in element list with attribute id=\"z\""},
        {"product", "ID", "x", "", "not found child element product in element list with attribute ID=\"x\""},
        {"release", "", "", "", "not found child element release in element list"},
        {"", "id", "x", "", "not specified child element name"},
    };
    for (const auto& c : cases) {
        // A new handle for each case, because the selection changes the one it is given.
        tinybind::Element h(p.root());
        tinybind::Element& same = tinybind::select_child(h, c.name, c.attr, c.value);
        // The same handle is returned by reference, which is what allows selections to be nested.
        EXPECT_EQ(&same, &h);
        if (c.n.empty()) {
            EXPECT_EQ(h.element, nullptr) << c.name << " " << c.attr << "=" << c.value;
            EXPECT_EQ(h.reason, c.reason);
        } else {
            ASSERT_NE(h.element, nullptr) << c.name << " " << c.attr << "=" << c.value;
            EXPECT_EQ(tinybind::get_attribute(h, "n"), c.n);
            EXPECT_TRUE(h.reason.empty());
        }
    }
}

TEST(TinybindChild, SelectionFromEmptyHandleKeepsItsReason) {
    Parsed p("<a><b><c/></b></a>");
    tinybind::Element h(p.root());
    // The root has no child x, so the handle is now empty and holds the reason.
    tinybind::select_child_by_name(h, "x");
    const std::string first = h.reason;
    ASSERT_FALSE(first.empty());
    // A chain of selections reports the first link that failed.
    tinybind::select_child_by_name(tinybind::select_child_by_name(h, "b"), "c");
    EXPECT_EQ(h.element, nullptr);
    EXPECT_EQ(h.reason, first);

    // The same two steps work from a fresh handle, so the null result above came from the earlier
    // failure and not from the tree.
    tinybind::Element chain(p.root());
    tinybind::select_child_by_name(tinybind::select_child_by_name(chain, "b"), "c");
    ASSERT_NE(chain.element, nullptr);
    EXPECT_EQ(chain.element->ValueStr(), "c");
}

TEST(TinybindAttribute, EmptyHandleIsRefused) {
    tinybind::Element empty;
    // Each of these throws on an empty handle, where a selection would pass it on. The optional
    // getter does so too: only the attribute may be missing, not the element.
    std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"get_attribute", [&] { tinybind::get_attribute(empty, "id"); }},
        {"get_optional_attribute", [&] { tinybind::get_optional_attribute(empty, "id"); }},
        {"get_bool_attribute", [&] { tinybind::get_bool_attribute(empty, "id"); }},
        {"get_element_name", [&] { tinybind::get_element_name(empty); }},
        {"get_text", [&] { tinybind::get_text(empty, true); }},
        {"get_child_element", [&] { tinybind::get_child_element(empty, "b"); }},
    };
    for (const auto& [name, op] : ops) {
        try {
            op();
            ADD_FAILURE() << name << " accepted an empty handle";
        } catch (const tinybind::err& e) {
            EXPECT_EQ(e.code, 0) << name;
            EXPECT_EQ(e.text, "no element pointer") << name;
        }
    }
}

TEST(TinybindAttribute, PresentAbsentAndEmptyValues) {
    // The line break and two spaces put the item at row 2, column 3, the position named in the
    // error below.
    Parsed p("<r>\n  <item id=\"7\" empty=\"\"/>\n</r>");
    tinybind::Element item(p.root()->FirstChildElement());
    EXPECT_EQ(tinybind::get_attribute(item, "id"), "7");
    EXPECT_EQ(tinybind::get_attribute(item, "empty"), "");
    EXPECT_EQ(tinybind::get_optional_attribute(item, "id"), "7");
    EXPECT_EQ(tinybind::get_optional_attribute(item, "empty"), "");
    // An absent optional attribute and an empty one both give an empty string, so callers cannot
    // tell them apart by the result.
    EXPECT_EQ(tinybind::get_optional_attribute(item, "missing"), "");
    EXPECT_EQ(tinybind::get_element_name(item), "item");
    try {
        tinybind::get_attribute(item, "ID");
        FAIL() << "attribute names are compared exactly";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.text, "There is no attribute 'ID' in element item (row:2 col:3)");
    }
}

TEST(TinybindAttribute, BooleanSpellings) {
    Parsed p("<r>\n<f a=\"true\" b=\"yes\" c=\"false\" d=\"no\" e=\"True\" g=\"1\" h=\"\" i=\"YES\"/></r>");
    tinybind::Element f(p.root()->FirstChildElement());
    struct Case {
        const char* attr;
        bool value;
    } valid[] = {{"a", true}, {"b", true}, {"c", false}, {"d", false}};
    for (const auto& c : valid) EXPECT_EQ(tinybind::get_bool_attribute(f, c.attr), c.value) << c.attr;
    // These hold "True", "1", an empty value and "YES": case matters, and neither numbers nor an
    // empty value count as a boolean.
    for (const char* attr : {"e", "g", "h", "i"}) {
        try {
            tinybind::get_bool_attribute(f, attr);
            ADD_FAILURE() << attr << " accepted";
        } catch (const tinybind::err& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.text, std::string("There is incorrect boolean attribute '") + attr +
                                  "' in element f (row:2 col:1). Must be 'true' or 'false'.");
        }
    }
    // A missing attribute is an error of its own and does not count as false.
    try {
        tinybind::get_bool_attribute(f, "absent");
        FAIL() << "absent boolean accepted";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.text, "There is no attribute 'absent' in element f (row:2 col:1)");
    }
}

TEST(TinybindText, SingleTextNodeOnly) {
    struct Case {
        const char* xml;
        // Excuses only the lack of text, as in an element that is empty or holds just another
        // element. Mixed content such as x<b/>y is refused even when this is true.
        bool allowMissing;
        const char* text;   // the result, when no error is expected
        // Selects the branch below. In the last case the comment splits the text into two nodes,
        // which is refused, while a comment ahead of a single text is skipped.
        const char* error;  // the error text, else null
    } cases[] = {
        {"<a>x</a>", false, "x", nullptr},
        {"<a><!--c-->x</a>", false, "x", nullptr},
        {"<a><![CDATA[<b>&]]></a>", false, "<b>&", nullptr},
        {"<a>1 &lt; 2</a>", false, "1 < 2", nullptr},
        {"<a/>", true, "", nullptr},
        {"<a>\n  <b/>\n</a>", true, "", nullptr},
        {"<a/>", false, nullptr, "Text node not found in element 'a' (row:1 col:1)"},
        {"<a><b>x</b></a>", false, nullptr, "Text node not found in element 'a' (row:1 col:1)"},
        {"<a>x<b/>y</a>", true, nullptr, "There is not only text node in element 'a' (row:1 col:1)"},
        {"<a>x<!--c-->y</a>", false, nullptr, "There is not only text node in element 'a' (row:1 col:1)"},
    };
    for (const auto& c : cases) {
        Parsed p(c.xml);
        if (c.error) {
            try {
                tinybind::get_text(p.root(), c.allowMissing);
                ADD_FAILURE() << c.xml << " gave text";
            } catch (const tinybind::err& e) {
                EXPECT_EQ(e.code, 1) << c.xml;
                EXPECT_EQ(e.text, c.error);
            }
        } else {
            EXPECT_EQ(tinybind::get_text(p.root(), c.allowMissing), c.text) << c.xml;
        }
    }
}

TEST(TinybindText, PositionTextCountsFromOne) {
    Parsed p("<r>\n\n    <deep/></r>");
    tinybind::Element deep(p.root()->FirstChildElement());
    EXPECT_EQ(tinybind::get_position_text(deep), " (line 3 column 5)");
    EXPECT_EQ(tinybind::get_position_text(p.root()), " (line 1 column 1)");
    // An empty handle gives no text and no error, so the result can be appended to a message
    // without a check.
    EXPECT_EQ(tinybind::get_position_text(tinybind::Element()), "");
}

TEST(TinybindIteration, WalksMatchingChildElementsInOrder) {
    // Text and a comment lie between the elements, and the third element holds another a. Only
    // direct child elements count, so "inner" must not appear in any result.
    Parsed p("<r>text<a n=\"1\"/><!--c--><b n=\"2\"/>more<a n=\"3\"><a n=\"inner\"/></a></r>");
    struct Case {
        const char* name;
        std::vector<std::string> ns;
    } cases[] = {{"a", {"1", "3"}}, {"", {"1", "2", "3"}}, {"b", {"2"}}, {"c", {}}};
    for (const auto& c : cases) {
        std::vector<std::string> seen;
        // The iterator turns false after the last match. An empty name matches every child
        // element, which gives 1, 2 and 3.
        for (tinybind::child_iterator it(p.root(), c.name); it; ++it)
            seen.push_back(tinybind::get_attribute(tinybind::Element(*it), "n"));
        EXPECT_EQ(seen, c.ns) << "name '" << c.name << "'";
    }
    // Iterating over an empty handle gives an empty sequence, where the getters would throw.
    tinybind::child_iterator none(tinybind::Element(), "a");
    EXPECT_FALSE(none);
}
