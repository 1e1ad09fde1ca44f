// The status of the status query: the status line or document with the published progress.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <sstream>
#include <string>

#include "common/ShmStatus.h"
#include "driver/Options.h"
#include "driver/StatusReporter.h"
#include "run/StatusServer.h"

namespace {

// The tests fill the record by hand and pass it straight to putRecord() or progress_element(), so
// no other run has to publish progress.
class StatusReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An all-zero record has stage 0 and empty strings, which is the state before any stage
        // has begun.
        std::memset(&record, 0, sizeof record);
        xmlOutput = false;
        statusPrefix.clear();
    }
    void TearDown() override {
        xmlOutput = false;
        statusPrefix.clear();
    }

    // Describes a run at stage 3 of 4 and step 2 of 5. It leaves finished, failed and error_text
    // alone, so a test sets those itself. The step title holds '<', '>' and '&' to show that text
    // prints them as they are and that XML gives them back unchanged.
    void running() {
        record.stage = 3;
        record.stage_n = 4;
        std::strcpy(record.stage_id, "download");
        std::strcpy(record.stage_title, "Downloading packages");
        record.step = 2;
        record.step_n = 5;
        std::strcpy(record.step_id, "pkg-2");
        std::strcpy(record.step_title, "Fetching <libfoo> & co");
    }

    // The error class is left empty, so the tests here vary only the code, the message and the
    // record.
    std::string put(int code, const std::string& message) {
        std::ostringstream out;
        StatusReporter(code, message, "").putRecord(out, record);
        return out.str();
    }

    StatusRecord record;
};

TEST_F(StatusReporterTest, TextBeforeAnyStageShowsTheStatusAlone) {
    EXPECT_EQ("\nVelmo Installer is not running.\n\n", put(0, "Velmo Installer is not running."));
}

TEST_F(StatusReporterTest, TextShowsStageAndStepOfARunningInstallation) {
    running();
    // Only the titles reach the text; the ids "download" and "pkg-2" do not appear. The progress
    // follows the status line after one blank line.
    EXPECT_EQ(
        "\nBUSY: locked\n\n"
        "Overall progress: 3/4: - Downloading packages\n"
        "Current step: 2/5: - Fetching <libfoo> & co\n",
        put(2, "locked"));
}

// A run that ended is told as ended, by the name the status line uses, with its outcome; a failed
// one also says where it stopped. Neither shows a current step.
TEST_F(StatusReporterTest, TextTellsHowTheLastRunEnded) {
    // The rows also fix how the pieces join. An error text that already ends its line, such as
    // "dpkg: error\n", gets no second line end, while "no source" gets one. With step 0 the place
    // is told by the stage title instead of the step title.
    struct Case {
        const char* what;
        int failed;
        unsigned step;
        const char* error;
        const char* expected;
        // Rows that leave out this last member get the title that running() uses; only the
        // full-stop row gives its own.
        const char* stepTitle = "Fetching <libfoo> & co";
    } cases[] = {
        {"success", FAILED_NOT, 2, "",
         "\nVelmo Installer is not running.\n\nThe last run of Velmo Installer finished successfully.\n"},
        {"failure", FAILED_YES, 2, "dpkg: error\n",
         "\nVelmo Installer is not running.\n\nThe last run of Velmo Installer failed: dpkg: error\n"
         "It stopped at stage 3/4, step 2/5: Fetching <libfoo> & co.\n"},
        {"failure before the first step", FAILED_YES, 0, "no source",
         "\nVelmo Installer is not running.\n\nThe last run of Velmo Installer failed: no source\n"
         "It stopped at stage 3/4: Downloading packages.\n"},
        // A stop that was asked for is no failure: its own words, then where it stopped.
        {"stop", FAILED_STOPPED, 2, "Stopped at your request (SIGINT).\nNothing was installed.\n",
         "\nVelmo Installer is not running.\n\nThe last run of Velmo Installer ended: Stopped at your request "
         "(SIGINT).\nNothing was installed.\nIt stopped at stage 3/4, step 2/5: Fetching <libfoo> & co.\n"},
        // A step title that ends its own sentence gets no second full stop.
        {"step title with its full stop", FAILED_YES, 2, "timed out",
         "\nVelmo Installer is not running.\n\nThe last run of Velmo Installer failed: timed out\n"
         "It stopped at stage 3/4, step 2/5: Checking whether the package dependencies are resolved.\n",
         "Checking whether the package dependencies are resolved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the lines below, because it writes step and step_title again and
        // would undo the values of the row.
        running();
        std::strcpy(record.step_title, c.stepTitle);
        record.step = c.step;
        record.finished = 1;
        record.failed = static_cast<std::uint8_t>(c.failed);
        std::strcpy(record.error_text, c.error);
        EXPECT_EQ(c.expected, put(0, "Velmo Installer is not running."));
    }
    // A failed run that had not begun a stage.
    std::memset(&record, 0, sizeof record);
    record.finished = 1;
    record.failed = 1;
    std::strcpy(record.error_text, "bad option");
    // With stage 0 there is no place to name, so the text ends after the error and has no "It
    // stopped at" line.
    EXPECT_EQ("\nok\n\nThe last run of Velmo Installer failed: bad option\n", put(0, "ok"));
}

TEST_F(StatusReporterTest, UnterminatedFieldsAreReadToTheirEnd) {
    running();
    // Fills the whole field and leaves no terminating zero, so the reader must stop at the size of
    // the field. The line end expected right after the last 'x' shows that no byte of a
    // neighbouring field was read as part of the title.
    std::memset(record.step_title, 'x', sizeof record.step_title);
    std::string text = put(0, "");
    EXPECT_NE(std::string::npos,
              text.find("Current step: 2/5: - " + std::string(sizeof record.step_title, 'x') + "\n"));
}

TEST_F(StatusReporterTest, XmlCarriesTheProgressElementOfTheRecord) {
    running();
    xmlOutput = true;
    statusPrefix = "query_";
    std::string document = put(2, "locked");
    EXPECT_EQ(document.size() - 1, document.find('\n'));
    TiXmlDocument parsed;
    parsed.Parse(document.c_str());
    // Fatal, because the root is used below without a check for null.
    ASSERT_FALSE(parsed.Error()) << document;
    const TiXmlElement* root = parsed.RootElement();
    EXPECT_STREQ("query_busy", root->Attribute("status"));
    const TiXmlElement* progress = root->FirstChildElement("progress");
    ASSERT_NE(nullptr, progress);
    // A run in progress leaves these attributes out altogether instead of setting them to "false",
    // so a reader has to test for their presence.
    EXPECT_EQ(nullptr, progress->Attribute("finished"));
    EXPECT_EQ(nullptr, progress->Attribute("failed"));
    EXPECT_EQ(nullptr, progress->FirstChildElement("error"));
    // Asking for the first child without a name also checks the order: stage comes first and step
    // is its next sibling.
    const TiXmlElement* stage = progress->FirstChildElement();
    ASSERT_NE(nullptr, stage);
    EXPECT_STREQ("stage", stage->Value());
    EXPECT_STREQ("3", stage->Attribute("stage"));
    EXPECT_STREQ("4", stage->Attribute("stage_n"));
    EXPECT_STREQ("download", stage->Attribute("id"));
    EXPECT_STREQ("Downloading packages", stage->Attribute("title"));
    const TiXmlElement* step = stage->NextSiblingElement();
    ASSERT_NE(nullptr, step);
    EXPECT_STREQ("step", step->Value());
    EXPECT_STREQ("2", step->Attribute("step"));
    EXPECT_STREQ("5", step->Attribute("step_n"));
    EXPECT_STREQ("pkg-2", step->Attribute("id"));
    EXPECT_STREQ("Fetching <libfoo> & co", step->Attribute("title"));
}

TEST_F(StatusReporterTest, FailedRunPutsTheErrorFirstInTheProgressElement) {
    running();
    record.finished = 1;
    record.failed = 1;
    std::strcpy(record.error_text, "broken <pkg>");
    // Looks at the element itself, before any printing, so the error text is compared without
    // escaping or parsing in between.
    TiXmlElement progress = progress_element(record);
    EXPECT_STREQ("true", progress.Attribute("finished"));
    EXPECT_STREQ("true", progress.Attribute("failed"));
    const TiXmlElement* first = progress.FirstChildElement();
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("error", first->Value());
    EXPECT_STREQ("broken <pkg>", first->GetText());
    EXPECT_STREQ("stage", first->NextSiblingElement()->Value());
    // A plain failure carries no "stopped" attribute; only a run with FAILED_STOPPED has it.
    EXPECT_EQ(nullptr, progress.Attribute("stopped"));
}

// A reader that knows only "failed" still sees no success; one that knows more sees a stop.
TEST_F(StatusReporterTest, StoppedRunIsMarkedStoppedBesideNotSucceeded) {
    running();
    record.finished = 1;
    record.failed = FAILED_STOPPED;
    std::strcpy(record.error_text, "Stopped at your request (SIGINT).");
    TiXmlElement progress = progress_element(record);
    // A stop sets both attributes, and its text goes into the same error element that a failure
    // uses.
    EXPECT_STREQ("true", progress.Attribute("failed"));
    EXPECT_STREQ("true", progress.Attribute("stopped"));
    ASSERT_NE(nullptr, progress.FirstChildElement("error"));
    EXPECT_STREQ("Stopped at your request (SIGINT).", progress.FirstChildElement("error")->GetText());
}

}  // namespace
