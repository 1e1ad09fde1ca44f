// What the driver does with a failure that leaves a flow: the status printed, the log line and
// the exit code of each kind of failure; what main does with an exception the driver left
// unhandled; and the error report of a failed command-line run, filed once or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "OptionsTestSupport.h"
#include "common/Feedback.h"
#include "common/Log.h"
#include "common/NamespaceSandbox.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/Reporter.h"
#include "common/RunState.h"
#include "common/ShmStatus.h"
#include "common/tinybind.h"
#include "driver/Driver.h"
#include "driver/SelfUpgrade.h"
#include "packages/PkgManager.h"
#include "sources/Downloader.h"

namespace fs = std::filesystem;

namespace {

using options_test::Args;
using options_test::msg;

// The test with sandboxed reports mounts an empty tmpfs over /var, so what it finds here was filed
// by its own run.
const char* const SPOOL = "/var/quorvatel/error-reports";

// Captures both output streams and the log, and starts each test with the installation stage
// marked, since the wording of a failure depends on the stages reached.
class FailureTest : public options_test::OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
        saved_argc = args.argc();
        saved_argv = args.argv();
        savedOut = std::cout.rdbuf(out.rdbuf());
        savedErr = std::cerr.rdbuf(err.rdbuf());
        // The failures below end runs that had begun to install packages.
        Progress::forgetStagesForTests();
        // The Progress object is a temporary and gone after this line, but the stage mark outlasts
        // it until forgetStagesForTests.
        Progress().stage(Progress::STAGE_INST, 1);
    }
    // xmlOutput is reset here and not in the tests, so that a test left early by a fatal assertion
    // doesn't pass it on. The stream buffers go back before out and err are destroyed.
    void TearDown() override {
        std::cout.rdbuf(savedOut);
        std::cerr.rdbuf(savedErr);
        xmlOutput = false;
        saved_argc = 0;
        saved_argv = nullptr;
        Log::resetForTests();
        Progress::forgetStagesForTests();
        OptionsTest::TearDown();
    }

    // Runs the main block's handler on the exception that raise throws; the exit code it ends with.
    static int handled(void (*raise)()) {
        try {
            try {
                raise();
            } catch (...) {
                driver::report_flow_failure();
            }
        } catch (const driver::SystemExit& e) {
            return e.code;
        }
        ADD_FAILURE() << "the handler did not end the run";
        return -1;
    }

    std::string logged() const { return Log::pending.str(); }

    Args args{};
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf* savedOut = nullptr;
    std::streambuf* savedErr = nullptr;
};

// Returned by value and built anew for each call, so a flag set on one copy doesn't show up in the
// expected text taken from another. With XML output its class comes out as "system".
error system_failure() {
    error e(4, 1, 1, 2);
    e << "The disk is full.";
    return e;
}

http_error http_failure(const std::string& url, int code) {
    http_error e(url, code);
    e << "Failed to download " << url;
    return e;
}

// Used both as a URL that begins with the default source and, further down, embedded in the query
// of another URL.
const std::string DEFAULT_FILE = std::string(DEFAULT_SOURCE_URL) + "velmo/18.0/dist/core.deb";

// Printing and logging are checked separately: an error already flagged as logged is still printed
// but not logged again, and the two control-flow exceptions, unhappy and NeedSelfUpgrade, are
// printed without a log line.
TEST_F(FailureTest, MainBlockPrintsLogsAndEndsEachKindOfFailure) {
    error loggedBefore = system_failure();
    loggedBefore.setFlag(error::FLAG_LOGGED);
    // The expected type name St13runtime_error is the mangled form that typeid gives with GCC and
    // Clang on Linux: St for std, then the length 13 and the name.
    struct Case {
        const char* name;
        void (*raise)();
        std::string printed;  // the message of the error status
        std::string logLine;  // empty: nothing is logged
    } cases[] = {
        {"error", [] { throw system_failure(); }, system_failure().getReport(),
         "Error: " + system_failure().getReport()},
        {"error logged before",
         [] {
             // Rebuilt here because a lambda converted to a function pointer can't capture
             // loggedBefore.
             error e = system_failure();
             e.setFlag(error::FLAG_LOGGED);
             throw e;
         },
         loggedBefore.getReport(), ""},
        {"XML parse error", [] { throw tinybind::err(3, "Element 'x' is not closed"); }, "Element 'x' is not closed",
         "An error occurred while parsing XML data: Element 'x' is not closed"},
        {"resolver", [] { throw PkgManager::unhappy(); }, "Unexpected 'unhappy' exception caught", ""},
        {"self-upgrade", [] { throw SelfUpgrade::NeedSelfUpgrade(); }, "Unexpected 'NeedSelfUpgrade' exception caught",
         ""},
        {"standard exception", [] { throw std::runtime_error("bad state"); },
         "Unexpected 'St13runtime_error' caught: bad state", "Unexpected 'St13runtime_error' caught: bad state"},
        {"anything else", [] { throw 42; }, "Unexpected exception caught", "Unexpected exception caught"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::resetForTests();
        Log::consoleLevel = -1;
        out.str("");
        EXPECT_EQ(1, handled(c.raise));
        EXPECT_EQ("\nERROR: " + c.printed + "\n", out.str());
        if (c.logLine.empty()) {
            // The first 20 characters are enough to recognise the message, for example "Unexpected
            // 'unhappy'", even if the rest were logged in another form.
            EXPECT_EQ(std::string::npos, logged().find(c.printed.substr(0, 20))) << logged();
        } else {
            // The bracket before and the newline after pin the message to a whole log entry, with
            // nothing added on either side.
            EXPECT_NE(std::string::npos, logged().find("] " + c.logLine + "\n")) << logged();
            // The first and the last occurrence being at the same position means that there is
            // just one.
            EXPECT_EQ(logged().find(c.logLine), logged().rfind(c.logLine)) << "logged once";
        }
    }
}

// The same handler that ends with 1 in plain output ends with 0 here, because the document carries
// the failure. Quotes in the message arrive escaped as &apos; in the attribute.
TEST_F(FailureTest, WithXmlOutputTheStatusDocumentCarriesTheErrorAndItsClassAndTheRunEndsWithZero) {
    xmlOutput = true;
    EXPECT_EQ(0, handled([] { throw system_failure(); }));
    EXPECT_NE(std::string::npos, out.str().find("status=\"error\" error_message=\"The disk is full."));
    EXPECT_NE(std::string::npos, out.str().find("error_class=\"system\""));

    // The first document must go, or its error_class attribute would break the last check of this
    // test.
    out.str("");
    EXPECT_EQ(0, handled([] { throw std::runtime_error("bad state"); }));
    EXPECT_NE(std::string::npos,
              out.str().find("error_message=\"Unexpected &apos;St13runtime_error&apos; caught: bad state\""))
        << out.str();
    EXPECT_EQ(std::string::npos, out.str().find("error_class")) << "no class for what is not an error";
}

// No package step ran, so none failed: the report says nothing of packages, as for a listing.
TEST_F(FailureTest, FailureBeforeThePackageStepSaysNothingOfPackages) {
    // Drops the installation stage that SetUp marked, so that only the download stage counts. The
    // output is then the bare error text with no further sentence.
    Progress::forgetStagesForTests();
    Progress().stage(Progress::STAGE_DOWNLOAD, 1);
    EXPECT_EQ(1, handled([] { throw system_failure(); }));
    EXPECT_EQ("\nERROR: The disk is full.\n", out.str());
}

// The value 7 differs from the 0 and 1 that the handler chooses itself, so getting it back shows
// that the original exception went through.
TEST_F(FailureTest, RunEndingIsPassedOnUntouched) {
    EXPECT_EQ(7, handled([] { throw driver::SystemExit(7); }));
    EXPECT_EQ("", out.str());
}

// Both conditions have to hold: code 404 and a URL that starts with the default source. Each of
// the other rows breaks one of them and gets the milder advice.
TEST_F(FailureTest, OnlyAFileMissingOnTheDefaultSourceAsksForSupport) {
    struct Case {
        std::string url;
        int code;
        bool needsSupport;
    } cases[] = {
        {DEFAULT_FILE, 404, true},
        {DEFAULT_FILE, 500, false},
        {"http://mirror.example.com/velmo/18.0/dist/core.deb", 404, false},
        // Only the beginning counts: the default host named inside another URL is not the source.
        {"http://mirror.example.com/?from=" + DEFAULT_FILE, 404, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " " + std::to_string(c.code));
        out.str("");
        // The lambda must convert to a function pointer and so can't capture c. A static pointer
        // is usable without a capture and is set anew for each row.
        static const Case* current;
        current = &c;
        EXPECT_EQ(1, handled([] { throw http_failure(current->url, current->code); }));
        const std::string advice = msg(c.needsSupport ? "error_supp_need" : "error_supp_maybe") + "\n";
        // Protects the subtraction in the next line from wrapping around when the output is
        // shorter than the advice.
        ASSERT_GE(out.str().size(), advice.size());
        EXPECT_EQ(advice, out.str().substr(out.str().size() - advice.size())) << out.str();
    }
}

// The text stays bare for most rows. The row whose last number is 3 gets the support sentence, and
// the user's error keeps a trailing newline that the others lose.
TEST_F(FailureTest, ListingReportSaysNothingOfInstallingButAsksForSupportWhenNeeded) {
    struct Case {
        error e;
        std::string report;
    } cases[] = {
        {error(1, 1, 1, 2), "no inventory"},
        {error(4, 2, 2, 1), "no inventory"},
        {error(0, 0, 0, 0), "no inventory"},
        {error(3, 1, 1, 3), "no inventory\n" + msg("error_supp_need")},
        // A user's error reads the same in every run.
        {error(2, 1, 1, 2), "no inventory\n"},
    };
    for (Case& c : cases) {
        c.e << "no inventory";
        // Packs the four numbers into the digits of one, so a failure with e_class 4, e_rep 2,
        // e_sys 2 and e_supp 1 is traced as 4221.
        SCOPED_TRACE(c.e.e_class * 1000 + c.e.e_rep * 100 + c.e.e_sys * 10 + c.e.e_supp);
        EXPECT_EQ(c.report, driver::listing_report(c.e));
    }
    error twoLines(1, 1, 1, 2);
    twoLines << "cause";
    // Text appended later is reported first: the context stands above its cause.
    twoLines.append(1, 1, 1, 2) << "context";
    EXPECT_EQ("context\ncause", driver::listing_report(twoLines));
    // This adds an entry without text at the other end, after the cause. It would show as an empty
    // last line if the report weren't trimmed.
    twoLines.prepend(1, 1, 1, 2);
    EXPECT_EQ("context\ncause", driver::listing_report(twoLines)) << "no blank line at the end";
}

// Unlike report_flow_failure, this function returns its code instead of throwing, and the code is
// 1 even with XML output. In that mode the message goes to standard error as well as into the
// document.
TEST_F(FailureTest, MainReportsAnUnhandledExceptionWithCodeOneAlsoWithXmlOutput) {
    EXPECT_EQ(1, driver::report_unexpected_exception());
    EXPECT_EQ("\nERROR: Internal error: unexpected exception caught\n", out.str());
    EXPECT_NE(std::string::npos, logged().find("] Internal error: unexpected exception caught\n")) << logged();

    out.str("");
    xmlOutput = true;
    EXPECT_EQ(1, driver::report_unexpected_exception());
    EXPECT_NE(std::string::npos,
              out.str().find("status=\"error\" error_message=\"Internal error: unexpected exception caught\""));
    EXPECT_NE(std::string::npos, err.str().find("ERROR: Internal error: unexpected exception caught"));
}

std::vector<std::string> spool_contents() {
    std::vector<std::string> reports;
    std::error_code ec;
    // With the error code overload a spool directory that doesn't exist gives an empty range
    // instead of an exception, so a run that filed nothing returns an empty list.
    for (const auto& entry : fs::directory_iterator(SPOOL, ec)) {
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        reports.push_back(text.str());
    }
    return reports;
}

// The reports in the spool once the detached sender (and anything else the run started) has
// ended; in a sandbox body.
std::vector<std::string> filed_reports() {
    // Reading the spool while a sender still works could miss a report. On failure the text takes
    // the place of a report, which makes the caller's comparison fail visibly.
    if (!sandbox::wait_for_descendants()) return {"(a command started by the run still runs)"};
    return spool_contents();
}

// Every case marks the run as failed in the status record; only the plain error is also filed. An
// exception that isn't an error leaves a generic text in the record instead of its own message.
TEST_F(FailureTest, FailedCommandLineRunIsReportedOnceUnlessInterruptedOrExpected) {
    struct Case {
        const char* name;
        void (*flow)();
        bool interrupted;
        bool filed;
        std::string progressText;
    } cases[] = {
        {"error", [] { throw system_failure(); }, false, true, system_failure().getReport()},
        {"interrupted", [] { throw system_failure(); }, true, false, system_failure().getReport()},
        {"expected",
         [] {
             error e = system_failure();
             e.setFlag(error::FLAG_EXPECTED);
             throw e;
         },
         false, false, system_failure().getReport()},
        {"not an error", [] { throw std::runtime_error("bad state"); }, false, false,
         "An unknown internal error has occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything learned inside has to come back as one string, in the form code|failed|error
        // text| followed by "REPORT " and the text of each filed report.
        auto result = sandbox::run([&] {
            // The mounts come before the flow, so that whatever it writes beneath these
            // directories lands in empty file systems of 4 MB each and not on the machine.
            for (const char* dir : {"/var", "/opt", "/sys/fs/cgroup"}) {
                if (::mount("tmpfs", dir, "tmpfs", 0, "size=4m") != 0) sandbox::fail(std::string("mount ") + dir);
            }
            // The status record of this run alone.
            if (::unshare(CLONE_NEWIPC) != 0) sandbox::fail("IPC namespace");
            // Must precede the flow: the report sender detaches itself, and filed_reports can only
            // wait for it if it was adopted.
            sandbox::adopt_descendants();
            set_feedback_allowed(true);
            set_feedback_enabled(true);
            // The flow throws the same error as in the first case, so the request made beforehand
            // is the only reason that no report is filed.
            if (c.interrupted) request_interruption(SIGINT);
            Progress progress;
            int code = -1;
            try {
                // run_reported_flow records the failure and lets the exception out;
                // report_flow_failure then turns it into the end of the run, as in handled.
                try {
                    driver::run_reported_flow(progress, c.flow);
                } catch (...) {
                    driver::report_flow_failure();
                }
            } catch (const driver::SystemExit& e) {
                code = e.code;
            }
            ShmStatus status;
            // The record is copied into the string before detach, since it lies in the shared
            // memory that detach gives up.
            std::string result = std::to_string(code) + "|" + std::to_string(status.record().failed) + "|" +
                                 status.record().error_text + "|";
            status.detach();
            for (const std::string& report : filed_reports()) result += "REPORT " + report;
            return result;
        });
        if (!result) GTEST_SKIP() << "needs root for namespaces";
        // Exit code 1, then the failed mark 1. For the cases without a report this is the whole
        // result, so any filed report would break the equality below.
        const std::string expected = "1|1|" + c.progressText + "|";
        ASSERT_EQ(0u, result->find(expected)) << *result;
        if (c.filed) {
            // Headed by the error's text, below the sender's own header lines.
            EXPECT_NE(std::string::npos, result->find("\n\n" + system_failure().getText() + "\n")) << *result;
            const std::string tail = "\n\nERROR: \n" + system_failure().getReport() + "\n";
            ASSERT_GE(result->size(), tail.size());
            EXPECT_EQ(tail, result->substr(result->size() - tail.size())) << *result;
            // With no report at all both searches would also agree, but the checks above have
            // already required one.
            EXPECT_EQ(result->find("REPORT "), result->rfind("REPORT ")) << "filed once";
        } else {
            EXPECT_EQ(expected, *result);
        }
    }
}

// A flow may end the run on purpose. The exit code 0 passes through, and the status record must
// not show a failure, hence "0|0".
TEST_F(FailureTest, RunEndingInsideTheCommandLineFlowMarksNothing) {
    auto result = sandbox::run([] {
        if (::unshare(CLONE_NEWIPC) != 0) sandbox::fail("IPC namespace");
        Progress progress;
        // Stays -1 if the flow returns without SystemExit, which the final comparison would then
        // show.
        int code = -1;
        try {
            driver::run_reported_flow(progress, [] { throw driver::SystemExit(0); });
        } catch (const driver::SystemExit& e) {
            code = e.code;
        }
        ShmStatus status;
        std::string result = std::to_string(code) + "|" + std::to_string(status.record().failed);
        status.detach();
        return result;
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ("0|0", *result);
}

}  // namespace
