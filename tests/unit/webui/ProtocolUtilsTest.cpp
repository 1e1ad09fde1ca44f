#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "webui/ProtocolUtils.h"

namespace {

TEST(Base64Lines, FollowsTheMimeForm) {
    std::string line;
    for (int i = 0; i < 19; ++i) line += "eHh4";
    struct Case {
        std::string input;
        std::string output;
    } cases[] = {
        {"", ""},
        {"abc", "YWJj"},
        {"a", "YQ=="},
        {"ab", "YWI="},
        // 57 bytes of 'x' are nineteen groups "eHh4": one full line.
        {std::string(57, 'x'), line + "\r\n"},
        {std::string(58, 'x'), line + "\r\neA=="},
    };
    for (const auto& c : cases) {
        std::string out = "prefix:";
        base64_encode_lines(c.input, out);
        EXPECT_EQ("prefix:" + c.output, out) << c.input.size() << " bytes";
    }
}

TEST(ErrorElementWriter, AppendsItsNoteAlsoWhenEmpty) {
    TiXmlElement parent("source");
    {
        ErrorElementWriter(tinybind::Element(&parent)) << "Invalid source type: "
                                                       << "ftp";
    }
    { ErrorElementWriter writer{tinybind::Element(&parent)}; }
    const TiXmlElement* first = parent.FirstChildElement("error");
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("Invalid source type: ftp", first->GetText());
    const TiXmlElement* second = first->NextSiblingElement("error");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("", std::string(second->GetText() ? second->GetText() : ""));
}

TEST(AppendTextChild, TextIsEscapedWhenPrinted) {
    TiXmlElement parent("log");
    append_text_child(tinybind::Element(&parent), "a < b & c");
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    parent.Accept(&printer);
    EXPECT_EQ("<log>a &lt; b &amp; c</log>", printer.Str());
}

// Whatever a stage of the web dialogue raises becomes an error it can answer or keep pending.
TEST(FailureAsError, EveryExceptionBecomesAnError) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::string text;
        std::string className;
    } cases[] = {
        {"error", [] { throw error(4, 2, 1, 2) << "disk full"; }, "disk full\n", "system"},
        {"XML binding error", [] { throw tinybind::err(0, "no element 'build'"); }, "no element 'build'\n", "internal"},
        {"thread that cannot start",
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread"); },
         "thread: Resource temporarily unavailable\n", "internal"},
        {"standard exception", [] { throw std::out_of_range("map::at"); }, "map::at\n", "internal"},
        {"anything else", [] { throw 42; }, "Unexpected exception caught\n", "internal"},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            FAIL() << c.what;
        } catch (...) {
            const error e = failure_as_error();
            EXPECT_EQ(c.text, e.getText()) << c.what;
            EXPECT_EQ(c.className, e.getClassName()) << c.what;
        }
    }
}

}  // namespace
