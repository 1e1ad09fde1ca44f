#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <boost/format.hpp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "common/Feedback.h"
#include "common/Log.h"
#include "common/NamespaceSandbox.h"
#include "common/error.h"
#include "messages/Messages.h"

namespace fs = std::filesystem;

namespace {

const std::string DIR = "/var/quorvatel";
const std::string ENABLED = DIR + "/feedback-enabled";
const std::string DISABLED = DIR + "/feedback-disabled";
const std::string PRODUCT = DIR + "/feedback-product";
const std::string GROUP_ID = DIR + "/feedback-group-id";

// Runs the body on a fresh server: /var is an empty file system of this test alone (read-only
// when asked), so the real marker files are never touched.
std::optional<std::string> on_fresh_server(const std::function<std::string()>& body, bool readOnly = false) {
    return sandbox::run([&] {
        if (::mount("tmpfs", "/var", "tmpfs", readOnly ? MS_RDONLY : 0, "size=1m") != 0) sandbox::fail("mount /var");
        Log::resetForTests();
        Log::consoleLevel = -1;
        return body();
    });
}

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

// Which markers exist: "", "E", "D" or "ED".
std::string markers() { return std::string(fs::exists(ENABLED) ? "E" : "") + (fs::exists(DISABLED) ? "D" : ""); }

std::string filled(const char* key, const std::string& path, int err) {
    static Messages msgs;
    boost::format fmt(msgs.getMessage(key));
    fmt.exceptions(boost::io::no_error_bits);
    return (fmt % path % std::strerror(err)).str();
}

}  // namespace

TEST(FeedbackSettings, ChoiceAndDecisionFollowMarkersAndSwitches) {
    struct Case {
        const char* name;
        const char* markers;
        bool allowedByBuilds, consentWhenUnset;
        int state;
        bool enabled;
    } cases[] = {
        {"no choice, run takes it as consent", "", true, true, FEEDBACK_UNSET, true},
        {"no choice, run does not take it as consent", "", true, false, FEEDBACK_UNSET, false},
        {"no choice, builds do not allow", "", false, true, FEEDBACK_UNSET, false},
        {"enabled", "E", true, false, FEEDBACK_ENABLED, true},
        {"enabled, builds do not allow", "E", false, true, FEEDBACK_ENABLED, false},
        {"disabled", "D", true, true, FEEDBACK_DISABLED, false},
        {"both markers: disabled wins", "ED", true, true, FEEDBACK_DISABLED, false},
    };
    for (const auto& c : cases) {
        auto result = on_fresh_server([&] {
            fs::create_directories(DIR);
            if (std::strchr(c.markers, 'E')) write_file(ENABLED, "");
            if (std::strchr(c.markers, 'D')) write_file(DISABLED, "");
            set_feedback_allowed(c.allowedByBuilds);
            if (c.consentWhenUnset) allow_feedback_when_unset();
            return std::to_string(get_feedback_state()) + (is_feedback_choice_unset() ? " unset" : " chosen") +
                   (is_feedback_enabled() ? " send" : " keep") + (is_feedback_allowed() ? " allowed" : " refused");
        });
        if (!result) GTEST_SKIP() << "needs root for namespaces";
        std::string expected = std::to_string(c.state) + (c.state == FEEDBACK_UNSET ? " unset" : " chosen") +
                               (c.enabled ? " send" : " keep") + (c.allowedByBuilds ? " allowed" : " refused");
        EXPECT_EQ(*result, expected) << c.name;
    }
}

TEST(FeedbackSettings, ChoosingLeavesExactlyOneMarker) {
    auto result = on_fresh_server([] {
        std::string trace;
        set_feedback_enabled(false);  // a fresh server: the directory is made too
        trace += markers() + (fs::is_directory(DIR) ? "+dir " : " ");
        set_feedback_enabled(true);
        trace += markers() + " ";
        set_feedback_enabled(true);
        trace += markers() + " ";
        set_feedback_enabled(false);
        trace += markers() + " ";
        struct stat st {};
        ::stat(DISABLED.c_str(), &st);
        trace += std::to_string(st.st_mode & 07777) + " " + std::to_string(fs::file_size(DISABLED));
        return trace;
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result, "D+dir E E D " + std::to_string(0600) + " 0");
}

TEST(FeedbackSettings, FilesAreReplacedBesideTheirPathNeverWrittenThroughALink) {
    auto result = on_fresh_server([] {
        write_file("/var/victim", "kept");
        fs::create_directories(DIR);
        for (const std::string& path : {ENABLED, DISABLED, PRODUCT, GROUP_ID}) fs::create_symlink("/var/victim", path);
        set_feedback_enabled(true);
        set_feedback_enabled(false);
        set_feedback_product("wvx-mn");
        set_feedback_group_id("7");
        std::string trace = read_file("/var/victim") + ";";
        for (const auto& entry : fs::directory_iterator(DIR)) {
            trace += " " + entry.path().filename().string() + (fs::is_symlink(entry.symlink_status()) ? " link" : "") +
                     "=" + read_file(entry.path().string());
        }
        return trace;
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    // Directory order is not fixed: compare as a set of entries.
    for (const char* entry : {" feedback-disabled=", " feedback-product=wvx-mn", " feedback-group-id=7"}) {
        EXPECT_NE(result->find(entry), std::string::npos) << *result;
    }
    EXPECT_EQ(result->rfind("kept;", 0), 0u) << *result;
    EXPECT_EQ(result->find("link"), std::string::npos) << *result;
    EXPECT_EQ(std::count(result->begin(), result->end(), '='), 3) << *result;
}

TEST(FeedbackSettings, ChoiceThatCannotBeStoredIsAnError) {
    struct Case {
        const char* name;
        bool readOnly;
        std::function<void()> setup;
        bool enable;
        const char* key;
        std::string path;
        int err;
    } cases[] = {
        {"the directory cannot be made", true, [] {}, false, "err_mkdir", DIR, EROFS},
        {"the directory is a file", false, [] { write_file(DIR, ""); }, false, "err_filewrite1", DISABLED, ENOTDIR},
        {"the old marker cannot be removed", false,
         [] {
             fs::create_directories(DISABLED);
             write_file(DISABLED + "/x", "");
         },
         true, "err_rmfile2", DISABLED, ENOTEMPTY},
    };
    for (const auto& c : cases) {
        auto result = on_fresh_server(
            [&] {
                c.setup();
                try {
                    set_feedback_enabled(c.enable);
                    return std::string("no error");
                } catch (const error& e) {
                    return e.getText() + "class " + std::to_string(e.e_class);
                }
            },
            c.readOnly);
        if (!result) GTEST_SKIP() << "needs root for namespaces";
        EXPECT_EQ(*result, filled(c.key, c.path, c.err) + "\nclass 4") << c.name;
    }
}

TEST(FeedbackSettings, ProductIsTrimmedAndDefaultsToVelmo) {
    struct Case {
        const char* name;
        std::optional<std::string> content;
        const char* product;
    } cases[] = {
        {"no file", std::nullopt, "velmo"},
        {"line end", "wvx-mn\n", "wvx-mn"},
        {"blanks around", " \t wvx-sn \r\n\v\f", "wvx-sn"},
        {"inner blank kept", "my product", "my product"},
        {"empty", "", "velmo"},
        {"blank only", " \n\t", "velmo"},
        {"a directory in its place", std::nullopt, "velmo"},
    };
    for (const auto& c : cases) {
        auto result = on_fresh_server([&] {
            if (c.content) write_file(PRODUCT, *c.content);
            if (std::string(c.name) == "a directory in its place") fs::create_directories(PRODUCT);
            return get_feedback_product();
        });
        if (!result) GTEST_SKIP() << "needs root for namespaces";
        EXPECT_EQ(*result, c.product) << c.name;
    }
}

TEST(FeedbackSettings, ProductAndGroupIdAreWrittenExactly) {
    auto result = on_fresh_server([] {
        std::string trace;
        set_feedback_product("wvx-mn");
        trace += "[" + read_file(PRODUCT) + "] " + get_feedback_product();
        set_feedback_product("");
        trace += " [" + read_file(PRODUCT) + "] " + get_feedback_product();
        set_feedback_group_id("group 7");
        trace += " [" + read_file(GROUP_ID) + "]";
        set_feedback_group_id("8");
        trace += " [" + read_file(GROUP_ID) + "]";
        return trace;
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result, "[wvx-mn] wvx-mn [] velmo [group 7] [8]");
}

TEST(FeedbackSettings, SettingWithoutItsDirectoryPassesTheFileSystemFailure) {
    auto result = on_fresh_server(
        [] {
            std::string trace;
            for (auto set : {set_feedback_product, set_feedback_group_id}) {
                try {
                    set("x");
                    trace += "written ";
                } catch (const fs::filesystem_error& e) {
                    trace += e.code() == std::errc::read_only_file_system ? "read-only " : e.what();
                }
            }
            return trace;
        },
        true);
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result, "read-only read-only ");
}
