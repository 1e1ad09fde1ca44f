#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <boost/format.hpp>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/Feedback.h"
#include "common/Log.h"
#include "common/NamespaceSandbox.h"
#include "common/OptionValues.h"
#include "common/ReportError.h"
#include "common/Reporter.h"
#include "common/RunState.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "messages/Messages.h"

extern const unsigned char send_error_report_image[];
extern const std::size_t send_error_report_image_size;

namespace fs = std::filesystem;

namespace {

const std::string SENDER = "/opt/vmz/admin/bin/send-error-report";
const std::string SPOOL = "/var/quorvatel/error-reports";
const std::string EQUALS(36, '=');

void reset_report() {
    ReportError::installerVersion.clear();
    ReportError::sourceUrl.clear();
    ReportError::toInstallReport.clear();
    ReportError::packagesReport.clear();
    ReportError::productVersion.clear();
    ReportError::messages.str("");
    ReportError::messages.clear();
    ReportError::senderWritten = false;
    Log::resetForTests();
    Log::consoleLevel = -1;
}

// The arguments that main was given, for the time of one test.
class SavedArguments {
public:
    explicit SavedArguments(std::vector<std::string> args) : texts(std::move(args)) {
        for (std::string& text : texts) pointers.push_back(text.data());
        pointers.push_back(nullptr);
        saved_argc = static_cast<int>(texts.size());
        saved_argv = pointers.data();
    }
    ~SavedArguments() {
        saved_argc = 0;
        saved_argv = nullptr;
    }

private:
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// A reporter that writes a fixed text, standing in for the flows' reporters.
class FixedReporter : public Reporter {
public:
    explicit FixedReporter(std::string text_) : Reporter(0, "", ""), text(std::move(text_)) {}
    std::ostream& put(std::ostream& out) const override { return out << text; }
    std::string text;
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string filled(const char* key, const std::string& path, int err) {
    static Messages msgs;
    boost::format fmt(msgs.getMessage(key));
    fmt.exceptions(boost::io::no_error_bits);
    return (fmt % path % std::strerror(err)).str();
}

// Runs the body on a fresh server: /var and /opt are empty file systems of this test alone, and
// /sys/fs/cgroup an empty one, so the detached sender touches no real control group.
std::optional<std::string> on_fresh_server(const std::function<std::string()>& body) {
    return sandbox::run([&] {
        for (const char* dir : {"/var", "/opt", "/sys/fs/cgroup"}) {
            if (::mount("tmpfs", dir, "tmpfs", 0, "size=4m") != 0) sandbox::fail(std::string("mount ") + dir);
        }
        sandbox::adopt_descendants();
        return body();
    });
}

void choose_feedback(bool enabled) {
    set_feedback_allowed(true);
    set_feedback_enabled(enabled);
}

// The reports filed by the stand-in sender, oldest first, once there are count of them (the
// sender runs detached, so it is waited for, up to ten seconds).
std::vector<std::string> filed_reports(size_t count) {
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        names.clear();
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(SPOOL, ec)) {
            std::string name = entry.path().filename();
            if (name.rfind("report-", 0) == 0) names.push_back(entry.path());
        }
        if (names.size() >= count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    std::vector<std::string> reports;
    for (const std::string& name : names) reports.push_back(read_file(name));
    return reports;
}

// What the detached sender has filed once everything the body started has ended (for checks that
// it is not run; in a sandbox body).
std::string reports_once_all_ended() {
    if (!sandbox::wait_for_descendants()) return "(a started command still runs)";
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(SPOOL, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
    return std::to_string(n);
}

}  // namespace

TEST(ErrorReport, MessagesGoToTheReportAndByLevelToTheLog) {
    struct Case {
        const char* name;
        int level;
        std::function<void(ReportError::Message&)> write;
        std::string report;
        std::string logged;  // empty: the log gets nothing
    } cases[] = {
        {"report only", -1, [](auto& m) { m << "a" << std::string("b") << '\n'; }, "ab\n", ""},
        {"information", 2, [](auto& m) { m << "line" << std::endl; }, "line\n", "line\n"},
        {"debug is above the file level", 3, [](auto& m) { m << "detail"; }, "detail", ""},
        {"values", 0, [](auto& m) { m << 42 << ' ' << true << ' ' << 1.5; }, "42 true 1.5", "42 true 1.5"},
        {"empty texts add nothing", 0, [](auto& m) { m << "" << static_cast<const char*>(nullptr); }, "",
         "~empty~empty"},
        {"list of texts", 0,
         [](auto& m) {
             m << std::vector<std::string>{"x", ""};
         },
         " 'x' ''", " 'x' '~empty'"},
    };
    for (const auto& c : cases) {
        reset_report();
        ReportError::Message message = ReportError::makeMessage(c.level);
        c.write(message);
        EXPECT_EQ(ReportError::messages.str(), c.report) << c.name;
        std::string log = Log::pending.str();
        if (c.logged.empty()) {
            EXPECT_EQ(log, "") << c.name;
        } else {
            // One open line: a time stamp, then the pieces.
            ASSERT_GT(log.size(), c.logged.size()) << c.name;
            EXPECT_EQ(log.substr(log.size() - c.logged.size()), c.logged) << c.name;
            EXPECT_EQ(log.rfind('[', 0), 0u) << c.name;
        }
    }
}

TEST(ErrorReport, SecretsAreMasked) {
    struct Case {
        const char* text;
        const char* masked;
    } cases[] = {
        {"http://bob:hunter2@mirror.example/velmo", "http://bob:***@mirror.example/velmo"},
        {"PROXY_PASSWORD=hunter2 next", "PROXY_PASSWORD=*** next"},
        {"run --proxy-password hunter2 --proxy-user bob", "run --proxy-password *** --proxy-user bob"},
        {"--proxy-password='hunter 2' x", "--proxy-password=*** x"},
        {"Secret: abcdefghijklmnopqrst\nnext line", "Secret: ***\nnext line"},
        {"HTTP_PROXY_AUTH=bob:hunter2", "HTTP_PROXY_AUTH=***"},
        {"GET /x?token=abc&page=2", "GET /x?token=***&page=2"},
        {"web_secret = \"a b\";", "web_secret = ***;"},
        {"db.password: x1", "db.password: ***"},
        // Shell-quoted command lines, as run_detached logs them.
        {"'/usr/bin/installer' '--proxy-password' 'hunter2' '--web-interface'",
         "'/usr/bin/installer' '--proxy-password' '***' '--web-interface'"},
        {"'installer' '--proxy-password=hunter 2' 'x'", "'installer' '--proxy-password=***' 'x'"},
        // Not secrets.
        {"libtokenizer=1.2 compass=north", "libtokenizer=1.2 compass=north"},
        {"the password is wrong", "the password is wrong"},
        {"Password:\nnext", "Password:\nnext"},
        {"--proxy-password --proxy-user bob", "--proxy-password --proxy-user bob"},
        {"http://mirror.example:8080/path", "http://mirror.example:8080/path"},
    };
    for (const auto& c : cases) EXPECT_EQ(mask_secrets(c.text), c.masked) << c.text;

    reset_report();
    ReportError::makeMessage(2) << "apt-get update, PROXY_PASSWORD=hunter2\n";
    EXPECT_EQ(ReportError::messages.str(), "apt-get update, PROXY_PASSWORD=***\n");
    EXPECT_EQ(Log::pending.str().find("hunter2"), std::string::npos) << Log::pending.str();
}

TEST(ErrorReport, CommandLineListsTheSavedArgumentsWithSecretsMasked) {
    struct Case {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"/usr/sbin/installer", "install", "velmo"}, "/usr/sbin/installer install velmo "},
        {{"installer", "--source", "http://u:pw@m/", "--proxy-password", "hunter2", "--proxy-user", "bob"},
         "installer --source http://u:***@m/ --proxy-password *** --proxy-user bob "},
        {{"installer", "--proxy-password=hunter2", "--proxy-password", "-starts-with-a-dash"},
         "installer --proxy-password=*** --proxy-password *** "},
        {{"installer", ""}, "installer  "},
        // Every abbreviation the option parsers accept.
        {{"installer", "--proxy-pa", "S3cret", "--proxy-passw=S3cret"}, "installer --proxy-pa *** --proxy-passw=*** "},
        {{"installer", "install", "--proxy-passwo", "S3cret", "--add-source", "repodata,1,http://u:S3cret@m/"},
         "installer install --proxy-passwo *** --add-source repodata,1,http://u:***@m/ "},
    };
    for (const auto& c : cases) {
        SavedArguments saved(c.args);
        EXPECT_EQ(ReportError::command_line(), c.line);
    }
    EXPECT_EQ(ReportError::command_line(), "") << "nothing saved";

    // A setting's value shows only once the settings are defined and that setting is no secret,
    // whatever its id looks like.
    forget_defined_settings();
    SavedArguments saved(
        {"installer", "--set-option", "db_login=L0gin", "--set-option=quota=5", "--source=http://u:p/w x@m/"});
    EXPECT_EQ(ReportError::command_line(),
              "installer --set-option db_login=*** --set-option=quota=*** --source=http://u:***@m/ ");
    note_defined_setting("db_login", true);
    note_defined_setting("quota", false);
    EXPECT_EQ(ReportError::command_line(),
              "installer --set-option db_login=*** --set-option=quota=5 --source=http://u:***@m/ ");
    forget_defined_settings();
}

TEST(ErrorReport, CollectedPiecesAreKeptAndReplaced) {
    reset_report();
    ReportError::set_installer_version("3.18.12", "2017-08-22 17:18", "41e4d4279c57+");
    EXPECT_EQ(ReportError::installerVersion, "Setwright 3.18.12 (built on 2017-08-22 17:18 revision 41e4d4279c57+)");

    ReportError::set_to_install_report(FixedReporter("==== Releases ======================\nr1\n"));
    ReportError::set_to_install_report(FixedReporter("==== Releases ======================\nr2\n"));
    EXPECT_EQ(ReportError::toInstallReport, "==== Releases ======================\nr2\n");

    ReportError::set_packages_report(FixedReporter(". [I] a 1.0\n"));
    ReportError::set_packages_report(FixedReporter(". [R] b 2.0\n"));
    EXPECT_EQ(ReportError::packagesReport, "==== Packages ======================\n. [R] b 2.0\n");
}

TEST(ErrorReport, ProductVersionIsKeptForTheProductReportsAreFiledUnder) {
    struct Case {
        std::optional<std::string> feedbackProduct;
        const char* productId;
        bool kept;
    } cases[] = {
        {"wvx-sn", "wvx", true},     {"wvx-sn", "wvxmn", false},    {"wvx-mn", "wvx", false},
        {"wvx-mn\n", "wvxmn", true}, {std::nullopt, "velmo", true}, {"velmo", "wvx", false},
        {"other", "other", false},
    };
    for (const auto& c : cases) {
        reset_report();
        ReportError::productVersion = "earlier";
        auto result = on_fresh_server([&] {
            if (c.feedbackProduct) set_feedback_product(*c.feedbackProduct);
            ReportError::set_product_version(c.productId, "18.0.1");
            return ReportError::productVersion;
        });
        if (!result) GTEST_SKIP() << "needs root for namespaces";
        EXPECT_EQ(*result, c.kept ? "18.0.1" : "earlier") << c.feedbackProduct.value_or("(none)") << " " << c.productId;
    }
    reset_report();
    Log::fileLevel = 3;
    ReportError::set_product_version("velmo", "18.0.1");
    EXPECT_NE(Log::pending.str().find("ReportError::set_product_version(velmo, 18.0.1)\n"), std::string::npos);
}

TEST(ErrorReport, ReportIsFiledByTheSenderWithItsLayout) {
    reset_report();
    SavedArguments saved({"installer", "install", "--proxy-password", "hunter2"});
    auto result = on_fresh_server([] {
        choose_feedback(true);
        set_feedback_product("wvx-mn");
        ReportError::set_installer_version("3.18.12", "2017-08-22 17:18", "41e4d4279c57+");
        ReportError::set_source_url("http://bob:pw@mirror.example/velmo");
        ReportError::set_to_install_report(FixedReporter("==== Releases ======================\nR\n"));
        ReportError::set_packages_report(FixedReporter(". [I] p 1\n"));
        ReportError::set_product_version("wvxmn", "18.0.1");
        ReportError::makeMessage(-1) << "ERROR: "
                                     << "\n"
                                     << "it broke"
                                     << "\n";
        ReportError::send_report("Installation failed.");
        std::string emptied = ReportError::messages.str();
        // The second report holds only what was written after the first.
        ReportError::productVersion.clear();
        ReportError::makeMessage(2) << "second\n";
        ReportError::send_report("Again.");

        std::vector<std::string> reports = filed_reports(2);
        // The two detached senders run side by side: the order they file in is not the order sent.
        if (reports.size() == 2 && reports[1].find("\nInstallation failed.\n") != std::string::npos)
            std::swap(reports[0], reports[1]);
        struct stat st {};
        ::stat(SENDER.c_str(), &st);
        std::string sender = read_file(SENDER);
        std::string image(reinterpret_cast<const char*>(send_error_report_image), send_error_report_image_size);
        return std::to_string(st.st_mode & 07777) + (sender == image ? " image" : " other") + "|" + emptied + "|" +
               (reports.size() == 2 ? reports[0] + "|" + reports[1] : "reports: " + std::to_string(reports.size()));
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    std::string pieces =
        "Setwright 3.18.12 (built on 2017-08-22 17:18 revision 41e4d4279c57+)\n"
        "Command line: installer install --proxy-password *** \n"
        "Source URL:   http://bob:***@mirror.example/velmo\n"
        "==== Releases ======================\nR\n"
        "==== Packages ======================\n. [I] p 1\n" +
        EQUALS + "\n\n";
    std::string first =
        "Action: install\nProduct-Version: 18.0.1\nFeedback-Product: wvx-mn\n\n"
        "Installation failed.\n" +
        pieces + "ERROR: \nit broke\n";
    std::string second = "Action: install\nFeedback-Product: wvx-mn\n\nAgain.\n" + pieces + "second\n";
    EXPECT_EQ(*result, std::to_string(0755) + " image||" + first + "|" + second);
}

TEST(ErrorReport, ReportWithNothingCollectedKeepsItsLayout) {
    reset_report();
    SavedArguments saved({"installer"});
    auto result = on_fresh_server([] {
        choose_feedback(true);
        ReportError::makeMessage(-1) << "only line\n";
        ReportError::send_report("Text");
        std::vector<std::string> reports = filed_reports(1);
        return reports.empty() ? std::string("nothing filed") : reports[0];
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result,
              "Action: install\nFeedback-Product: velmo\n\nText\n\nCommand line: installer \nSource URL:   \n" +
                  EQUALS + "\n\nonly line\n");
}

TEST(ErrorReport, NothingIsSentWithoutConsentOrMessages) {
    struct Case {
        const char* name;
        bool allowed, enabled, message;
    } cases[] = {
        {"feedback disabled", true, false, true},
        {"builds do not allow feedback", false, true, true},
        {"no message since the last report", true, true, false},
    };
    for (const auto& c : cases) {
        reset_report();
        auto result = on_fresh_server([&] {
            set_feedback_enabled(c.enabled);
            set_feedback_allowed(c.allowed);
            if (c.message) ReportError::makeMessage(-1) << "something\n";
            ReportError::send_report("Text");
            return std::string(fs::exists("/opt/vmz") ? "sender written " : "") + reports_once_all_ended() +
                   " filed, messages [" + ReportError::messages.str() + "]";
        });
        if (!result) GTEST_SKIP() << "needs root for namespaces";
        EXPECT_EQ(*result, "0 filed, messages []") << c.name;
    }
}

TEST(ErrorReport, SenderIsWrittenOncePerProcess) {
    reset_report();
    auto result = on_fresh_server([] {
        std::string trace = ReportError::write_report_tool() + " ";
        trace += std::to_string(fs::file_size(SENDER)) + " ";
        fs::remove(SENDER);
        trace += ReportError::write_report_tool() + (fs::exists(SENDER) ? " rewritten" : " untouched");
        return trace;
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result, SENDER + " " + std::to_string(send_error_report_image_size) + " " + SENDER + " untouched");
}

TEST(ErrorReport, SenderThatCannotBeWrittenIsAnErrorAndTriedAgain) {
    reset_report();
    auto result = on_fresh_server([] {
        std::string trace;
        write_file("/opt/vmz", "a file where the directory belongs");
        try {
            ReportError::write_report_tool();
            trace += "written ";
        } catch (const error&) {
            trace += "error ";
        }
        fs::remove("/opt/vmz");
        trace += ReportError::write_report_tool() == SENDER && fs::file_size(SENDER) == send_error_report_image_size
                     ? "then written"
                     : "then not written";
        return trace;
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result, "error then written");
}

// A file system too small for the sender: the write fails part way.
TEST(ErrorReport, PartlyWrittenSenderNeitherReplacesTheOldOneNorRuns) {
    reset_report();
    auto result = on_fresh_server([] {
        std::string bin = fs::path(SENDER).parent_path();
        fs::create_directories(bin);
        if (::mount("tmpfs", bin.c_str(), "tmpfs", 0, "size=8k") != 0) sandbox::fail("mount small tmpfs");
        // An earlier sender that would leave a mark if it ran.
        const std::string old = "#!/bin/sh\ntouch /var/old-sender-ran\n";
        write_file(SENDER, old);
        fs::permissions(SENDER, fs::perms(0755));

        std::string trace;
        try {
            ReportError::write_report_tool();
            trace += "written";
        } catch (const error& e) {
            trace += e.getText();
        }
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(bin)) left.push_back(entry.path().filename());
        trace += "|" + std::to_string(left.size()) + (read_file(SENDER) == old ? " old kept" : " old changed");

        Log::resetForTests();
        Log::consoleLevel = -1;
        ReportError::install_report_tool();
        std::string log = Log::pending.str();
        trace +=
            log.find("] Unknown error occured while trying to install error report utility.\n") != std::string::npos
                ? "|logged"
                : "|not logged: " + log;

        choose_feedback(true);
        ReportError::makeMessage(-1) << "message\n";
        ReportError::send_report("Text");
        trace += sandbox::wait_for_descendants() ? "" : "|still running";
        trace += fs::exists("/var/old-sender-ran") ? "|old sender ran" : "|nothing ran";
        trace += "|" + ReportError::messages.str();
        log = Log::pending.str();
        trace += log.find("] Unknown error occured while trying to analyse error report.\n") != std::string::npos
                     ? "|logged"
                     : "|not logged: " + log;
        return trace;
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result, filled("err_filewrite2", SENDER, ENOSPC) + "\n|1 old kept|logged|nothing ran||logged");
}

// A stop asked for while the sender is written is not lost in the writer's own failure handling:
// the interruption leaves install_report_tool, and the stop stays in force for the next check.
TEST(ErrorReport, AStopWhileTheSenderIsWrittenIsPassedOn) {
    reset_report();
    auto result = on_fresh_server([] {
        Log::consoleLevel = -1;
        reset_interruption();
        request_interruption(SIGINT);
        std::string trace;
        try {
            ReportError::install_report_tool();
            trace += "swallowed";
        } catch (const interruption& e) {
            trace += e.getText();
        }
        try {
            check_interruption();
            trace += "|lost";
        } catch (const interruption&) {
            trace += "|in force";
        }
        reset_interruption();
        return trace;
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result, "Interrupted by signal INT\n|in force");
}
