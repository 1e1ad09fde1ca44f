#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/OpenWork.h"

namespace fs = std::filesystem;

namespace {

OpenWork::Record full_record() {
    OpenWork::Record record;
    record.productId = "velmo";
    record.version = "18.5.0";
    record.command = "installer install velmo 18.5.0 --options 'admin-password=<the password>'";
    record.repair = "dpkg --configure -a";
    record.packages = {{"velmo-core", "18.5.0-1"}, {"velmo-web", "1:18.5.0-1"}};
    record.extensions = {"panel-ext"};
    // A command of several lines, with backslashes at the end of a line and before an n.
    record.postActions = {{"execute", true, "echo one >>/var/log/post\nprintf 'a\\\\nb' \\\n  >/tmp/x"},
                          {"commit", false, "true"},
                          {"rollback", true, "rm -f /tmp/x\\"}};
    record.remaining = OpenWork::ALL_STEPS;
    return record;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OpenWorkFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("open-work-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        path = (dir / "state" / "open-work").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir / "state")) found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir;
    std::string path;
};

}  // namespace

// What is written is read back as it was, whatever the commands hold, and a run that installs no
// release of a product keeps that.
TEST(OpenWorkFormat, ReadsBackWhatWasWritten) {
    OpenWork::Record noRelease;
    noRelease.command = "installer remove --components dns";
    noRelease.remaining = OpenWork::PACKAGES | OpenWork::PATCHES;
    OpenWork::Record onlyPatches = full_record();
    onlyPatches.remaining = OpenWork::PATCHES;
    for (const OpenWork::Record& record : {full_record(), noRelease, onlyPatches}) {
        const std::string text = OpenWork::format(record);
        const std::optional<OpenWork::Record> back = OpenWork::parse(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(record, *back) << text;
    }
}

// A record cut anywhere (a torn write on a file system that does not keep the rename's order) is
// never taken for a record that owes less.
TEST(OpenWorkFormat, EveryCutRecordIsRefused) {
    const std::string text = OpenWork::format(full_record());
    for (std::size_t length = 0; length + 1 < text.size(); ++length)
        EXPECT_FALSE(OpenWork::parse(text.substr(0, length)).has_value()) << "cut at " << length;
    EXPECT_TRUE(OpenWork::parse(text).has_value());
}

TEST(OpenWorkFormat, DamagedRecordsAreRefused) {
    const std::string good = OpenWork::format(full_record());
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::string::size_type at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another format", replaced("setwright open work 1", "setwright open work 2")},
        {"an unknown step", replaced("remains packages", "remains packages unpacking")},
        {"nothing remaining", replaced("remains packages post extensions record patches", "remains")},
        {"no remains line", replaced("remains packages post extensions record patches\n", "")},
        {"two remains lines", replaced("end\n", "remains patches\nend\n")},
        {"no release", replaced("release velmo 18.5.0\n", "")},
        {"a release without version", replaced("release velmo 18.5.0", "release velmo")},
        {"an unknown key", replaced("end\n", "unknown thing\nend\n")},
        {"text after the end", good + "post execute 1 rm -rf /\n"},
        {"a bad escape", replaced("repair dpkg", "repair \\q dpkg")},
        {"a post action of no phase", replaced("post commit 0", "post finally 0")},
        {"a post action without command", replaced("post commit 0 true", "post commit 0 ")},
        {"zero bytes", std::string(64, '\0')},
    };
    for (const auto& c : cases) EXPECT_FALSE(OpenWork::parse(c.text).has_value()) << c.what << ":\n" << c.text;
}

TEST(OpenWorkFormat, NamesTheStepsInTheirOrder) {
    EXPECT_EQ("packages, post actions, extensions, record of what is installed, patches",
              OpenWork::stepNames(OpenWork::ALL_STEPS));
    EXPECT_EQ("post actions, patches", OpenWork::stepNames(OpenWork::PATCHES | OpenWork::POST));
    EXPECT_EQ("", OpenWork::stepNames(0));
}

// Each step written off leaves a record of the rest; the last one removes it. A run that opened
// none writes nothing off and leaves no file.
TEST_F(OpenWorkFile, StepsAreWrittenOffUntilNothingIsLeft) {
    OpenWork work(path);
    work.writeOff(OpenWork::PATCHES);
    EXPECT_FALSE(fs::exists(dir / "state"));
    EXPECT_EQ(0u, work.remaining());

    work.open(full_record());
    struct stat st {};
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    ASSERT_EQ(0, ::stat((dir / "state").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_EQ(full_record(), *work.read());

    unsigned owed = OpenWork::ALL_STEPS;
    for (OpenWork::Step step : {OpenWork::PACKAGES, OpenWork::POST, OpenWork::EXTENSIONS, OpenWork::RECORD}) {
        work.writeOff(step);
        owed &= ~static_cast<unsigned>(step);
        EXPECT_EQ(owed, work.remaining());
        // The rest of the record is kept for the steps still owed.
        OpenWork::Record expected = full_record();
        expected.remaining = owed;
        EXPECT_EQ(expected, *OpenWork(path).read());
    }
    // A step already done changes nothing.
    work.writeOff(OpenWork::POST);
    EXPECT_EQ(OpenWork::PATCHES, work.remaining());
    work.writeOff(OpenWork::PATCHES);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(std::vector<std::string>{}, names());
}

// A new record replaces the old one whole: no temporary file stays beside it, and a link planted
// at the path is replaced, never written through.
TEST_F(OpenWorkFile, ANewRecordReplacesTheOldOneWhole) {
    OpenWork work(path);
    work.open(full_record());
    OpenWork::Record second = full_record();
    second.productId = "other";
    second.remaining = OpenWork::POST | OpenWork::PATCHES;
    work.open(second);
    EXPECT_EQ(second, *work.read());
    EXPECT_EQ(std::vector<std::string>{"open-work"}, names());

    const fs::path target = dir / "target";
    std::ofstream(target) << "untouched";
    fs::remove(path);
    fs::create_symlink(target, path);
    work.open(full_record());
    EXPECT_EQ("untouched", read_file(target));
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(full_record(), *work.read());
}

// A record that cannot be trusted is never acted on: a run that changes the system moves it aside
// and goes on as without one; a run that changes nothing leaves it where it is.
TEST_F(OpenWorkFile, UntrustedRecordsAreNotActedOn) {
    const struct {
        const char* what;
        std::string text;
        unsigned mode;
    } cases[] = {
        {"torn", OpenWork::format(full_record()).substr(0, 40), 0600},
        {"garbage",
         "\x7f"
         "ELF\x01\x02",
         0600},
        {"empty", "", 0600},
        {"writable by others", OpenWork::format(full_record()), 0666},
        {"writable by the group", OpenWork::format(full_record()), 0620},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        OpenWork work(path);
        work.open(full_record());
        std::ofstream(path, std::ios::trunc) << c.text;
        ASSERT_EQ(0, ::chmod(path.c_str(), c.mode));

        EXPECT_FALSE(work.read(false).has_value()) << c.what;
        EXPECT_EQ(c.text, read_file(path)) << c.what << ": left as it was by a run that changes nothing";

        EXPECT_FALSE(work.read().has_value()) << c.what;
        EXPECT_FALSE(fs::exists(path)) << c.what;
        EXPECT_EQ(c.text, read_file(path + ".unreadable")) << c.what;
        // Nothing is written off or owed after it.
        work.writeOff(OpenWork::PATCHES);
        EXPECT_EQ(0u, work.remaining()) << c.what;
        EXPECT_FALSE(fs::exists(path)) << c.what;
    }
}
