/*
 * Checks what a Reporter keeps and how it is destroyed, through a small subclass that prints its
 * fields and logs its own destruction into a vector owned by the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Reporter.h"

namespace {

// A printer with content of its own, as the driver's listings are.
class ListReporter : public Reporter {
public:
    ListReporter(int code, const std::string& message, const char* errorClass, std::vector<std::string>& events)
        : Reporter(code, message, errorClass), events(events) {}
    // The base part is destroyed after this body runs, so message can still be read here.
    ~ListReporter() override { events.push_back("list destroyed while the message is '" + message + "'"); }
    std::ostream& put(std::ostream& out) const override { return out << code << ":" << message << ":" << errorClass; }

    // Held by reference and written by the destructor, so the vector must outlive the reporter;
    // each test declares it first.
    std::vector<std::string>& events;
};

struct StatusCase {
    int code;
    const char* message;
    // May be null, which must print like an empty class: code 1 with "fixed text" gives "1:fixed
    // text:".
    const char* errorClass;
    const char* printed;
};

TEST(ReporterTest, StatusRecordKeepsCodeMessageAndErrorClass) {
    const StatusCase cases[] = {
        {Reporter::CODE_OK, "", "", "0::"},
        {Reporter::CODE_ERROR, "Error: disk full\n", "system", "1:Error: disk full\n:system"},
        {Reporter::CODE_BUSY, "Update operation was locked by another update process.", "",
         "2:Update operation was locked by another update process.:"},
        {Reporter::CODE_ERROR, "fixed text", nullptr, "1:fixed text:"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.printed);
        std::vector<std::string> events;
        ListReporter reporter(c.code, c.message, c.errorClass, events);
        std::ostringstream out;
        reporter.put(out);
        EXPECT_EQ(out.str(), c.printed);
    }
}

TEST(ReporterTest, ErrorClassIsCopiedNotReferenced) {
    std::vector<std::string> events;
    std::string name = "system";
    ListReporter reporter(1, "report", name.c_str(), events);
    // Changes the source text after construction; a stored pointer would no longer yield "system".
    name.assign("overwritten");
    EXPECT_EQ(reporter.errorClass, "system");
}

TEST(ReporterTest, DestroyingThroughTheBaseRunsTheSubclassFirst) {
    std::vector<std::string> events;
    std::unique_ptr<Reporter> reporter = std::make_unique<ListReporter>(0, "listing", "", events);
    // Deletes through the base pointer while events is still alive to be compared.
    reporter.reset();
    EXPECT_EQ(events, std::vector<std::string>{"list destroyed while the message is 'listing'"});
}

}  // namespace
