/*
 * Checks the items of a patch, which are commands and file replacements, and the patch that runs
 * them. An item goes through check, prepare and apply in that order; its status tells how far it
 * came, and shared counters follow the progress. MUPatch takes its items through the same steps
 * and enters itself in the installed database when none of them failed. The file tests work on
 * real files with real owners, modes and links in a scratch directory. The list patchedFiles and
 * the installed database outlast a single test, so tests clear the list or wrap their work in
 * runtest::isolated.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "common/RunState.h"
#include "common/md5.h"
#include "run/MUEntityCmd.h"
#include "run/MUEntityFile.h"
#include "run/MUInstalledDB.h"
#include "run/RunTestSupport.h"

namespace {

using runtest::ProductFixture;

std::shared_ptr<ProgressValue<unsigned int>> counter() { return std::make_shared<ProgressValue<unsigned int>>(); }

// A file that cannot be opened reads as an empty string, so comparing with known content also
// shows that the file exists.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The exit status decides; what a successful command wrote on standard error is a warning.
TEST(PatchCommandTest, OutcomeOfACommand) {
    struct Case {
        std::string cmd;
        int status;
        bool warned;
    } cases[] = {
        {"echo fine", MUEntity::ST_APPLIED, false},      {"", MUEntity::ST_APPLIED, false},
        {"echo notice >&2", MUEntity::ST_APPLIED, true}, {"echo broken >&2; exit 2", MUEntity::ST_FAILED, false},
        {"exit 1", MUEntity::ST_FAILED, false},          {"kill -9 $$", MUEntity::ST_FAILED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        pkgtest::LogCapture log;
        auto count = counter();
        MUEntityCmd item(count, c.cmd);
        item.check();
        item.prepare();
        EXPECT_EQ(MUEntity::ST_PREPARED, item.status);
        // The total grows in prepare and the value in apply, so a patch knows its amount of work
        // before it starts. The value also advances for a command that fails, which lets the
        // progress reach its end.
        EXPECT_EQ(1u, count->total);
        item.apply();
        EXPECT_EQ(c.status, item.status);
        EXPECT_EQ(1u, count->value);
        EXPECT_EQ(c.warned, log.has("Warning: command of a patch wrote on standard error: " + c.cmd + ": notice\n"))
            << log.text();
    }
}

TEST(PatchCommandTest, OutputGoesToTheDebugLogStdoutFirst) {
    pkgtest::LogCapture log;
    MUEntityCmd item(counter(), "echo out; echo err >&2");
    item.check();
    item.prepare();
    item.apply();
    EXPECT_TRUE(log.has("out\nerr\n"));
}

class PatchFileTest : public ::testing::Test {
protected:
    // Writes the content into the product source and makes an item that would put it at the
    // target. Without an explicit md5 the real sum of the written file is used, so the checksum
    // matches unless a case passes another one. All items of a test share the two counters.
    std::unique_ptr<MUEntityFile> item(const std::string& name, const std::string& content, const std::string& target,
                                       bool createNew = false, const std::string& md5 = "") {
        const std::string source = fx.write(name, content);
        return std::make_unique<MUEntityFile>(fx.fetcher.get(), name, target, md5.empty() ? get_file_md5(source) : md5,
                                              createNew, patching, downloads);
    }
    // Makes a target with the content "old". The mode is set by chmod and not at creation, so the
    // umask has no influence on it. Giving the file to another owner needs root.
    std::string existing(const std::string& name, mode_t mode, uid_t uid = 0, gid_t gid = 0) {
        const std::string path = dir.path + "/" + name;
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before mode and owner are changed.
        std::ofstream(path) << "old";
        ::chmod(path.c_str(), mode);
        if (::chown(path.c_str(), uid, gid) != 0) ADD_FAILURE() << "chown";
        return path;
    }
    // Takes an item through all its steps. An exception passes through to the caller, and the item
    // keeps the status it had reached by then.
    static void run(MUEntityFile& f) {
        f.check();
        f.prepare();
        f.apply();
    }
    // Nothing but the named files is left in the directory (no temporary files).
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) out.push_back(e.path().filename());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(out.begin(), out.end());
        return out;
    }

    ProductFixture fx;
    pkgtest::ScratchDir dir;
    std::shared_ptr<ProgressValue<unsigned int>> patching = counter(), downloads = counter();
};

TEST_F(PatchFileTest, ReplacementKeepsOwnerAndModeAdjustedByTheRules) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files";
    // The bits in set are added to the old mode and those in clear are taken away: 0640 with 04001
    // set gives 04641, and clearing 040 leaves 04601.
    struct Case {
        mode_t mode;
        uid_t uid;
        unsigned set, clear;
        mode_t expected;
    } cases[] = {
        {0755, 48, 0, 0, 0755},
        {0666, 0, 0, 02, 0664},
        {0640, 7, 04000 | 01, 040, 04601},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Every case uses the same name; content, mode and owner are written anew, so nothing of
        // the case before remains.
        const std::string target = existing("t.conf", c.mode, c.uid, 5);
        auto f = item("new.conf", "new content", target);
        f->setPermissions("", "", c.set, c.clear);
        run(*f);
        EXPECT_EQ(MUEntity::ST_APPLIED, f->status);
        EXPECT_EQ("new content", slurp(target));
        struct stat st;
        ASSERT_EQ(0, ::stat(target.c_str(), &st));
        // The mask keeps the setuid bit in the comparison. On Linux a change of owner clears that
        // bit, so 04601 can come out only if the mode is set after the owner.
        EXPECT_EQ(c.expected, st.st_mode & 07777);
        EXPECT_EQ(c.uid, st.st_uid);
        EXPECT_EQ(5u, st.st_gid);
        EXPECT_EQ((std::vector<std::string>{"t.conf"}), entries());
        // An applied replacement adds its target to the end of the global list.
        EXPECT_EQ(target, patchedFiles.back());
    }
    // Emptied so that later tests do not see the targets of this one.
    patchedFiles.clear();
}

TEST_F(PatchFileTest, LinkTargetGetsTheModeOfTheFileItNames) {
    const std::string real = existing("real.sh", 0750);
    const std::string link = dir.path + "/link.sh";
    ASSERT_EQ(0, ::symlink(real.c_str(), link.c_str()));
    auto f = item("n.sh", "#!/bin/sh\n", link);
    run(*f);
    struct stat st;
    // Uses lstat to look at the name itself: the link has been replaced by a regular file. Only
    // the mode is taken from the file the link named, and that file keeps its old content.
    ASSERT_EQ(0, ::lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(0750u, st.st_mode & 07777);
    EXPECT_EQ("old", slurp(real));
    patchedFiles.clear();
}

TEST_F(PatchFileTest, CreateNewMakesA0644FileWhereTheDirectoryExists) {
    const std::string target = dir.path + "/fresh.txt";
    auto f = item("fresh.txt", "hello", target, true);
    run(*f);
    struct stat st;
    ASSERT_EQ(0, ::stat(target.c_str(), &st));
    // There is no earlier file whose mode could be kept, so the new one gets 0644.
    EXPECT_EQ(0644u, st.st_mode & 07777);
    EXPECT_EQ("hello", slurp(target));
    patchedFiles.clear();
}

TEST_F(PatchFileTest, MissingTargetsAreSkippedWithoutFetching) {
    pkgtest::LogCapture log;
    // A replacement needs the target itself, while a creation needs only the directory around it;
    // here each lacks what it needs.
    auto replace = item("a", "x", dir.path + "/absent");
    auto create = item("b", "x", dir.path + "/nodir/new", true);
    for (auto* f : {replace.get(), create.get()}) {
        // The check settles the skip. Prepare and apply are still called afterwards and must leave
        // a skipped item as it is, without counting a download.
        run(*f);
        EXPECT_EQ(MUEntity::ST_SKIPPED, f->status);
        EXPECT_TRUE(f->fetchedPath.empty());
    }
    EXPECT_EQ(0u, downloads->total);
    EXPECT_TRUE(log.has("Skip '" + dir.path + "/absent' replacement, it does not exist"));
    EXPECT_TRUE(log.has("Skip '" + dir.path + "/nodir/new' creation, directory does not exist"));
    EXPECT_TRUE(entries().empty());
}

TEST_F(PatchFileTest, FailuresLeaveTheTargetUntouched) {
    const std::string target = existing("t", 0644);
    struct Case {
        std::string what, user, md5, message;
        bool atCheck;
    } cases[] = {
        {"md5 mismatch from a local source", "", "00000000000000000000000000000000", "", false},
        {"unknown user", "no-such-user-here", "", "User named 'no-such-user-here' does not exist on this system.",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = item("n", "new", target, false, c.md5);
        f->setPermissions(c.user, "", 0, 0);
        // Only the error is kept here; the status and the file are looked at afterwards to see
        // what the failure left behind.
        error e = pkgtest::raised([&] { run(*f); });
        if (!c.message.empty()) {
            EXPECT_NE(std::string::npos, e.getText().find(c.message)) << e.getText();
        }
        // Shows in which step the error came. An unknown user is noticed in check, before the
        // status moves on from skipped. A wrong checksum is noticed in prepare, after check has
        // succeeded, so the status stays at checked.
        EXPECT_EQ(c.atCheck ? MUEntity::ST_SKIPPED : MUEntity::ST_CHECKED, f->status);
        EXPECT_EQ("old", slurp(target));
    }
    EXPECT_EQ((std::vector<std::string>{"t"}), entries());
}

TEST_F(PatchFileTest, DirectoryTargetCannotBeOverwritten) {
    const std::string target = dir.path + "/sub";
    std::filesystem::create_directory(target);
    // A file inside makes the directory non-empty, and it has to stay in place.
    std::ofstream(target + "/keep") << "k";
    auto f = item("n", "new", target);
    error e = pkgtest::raised([&] { run(*f); });
    EXPECT_EQ(0u, e.getText().find("Can't overwrite " + target + ": ")) << e.getText();
    // This failure comes in apply, so the item ends as failed, unlike errors in the earlier steps.
    // The list of entries also shows that no temporary file stays behind.
    EXPECT_EQ(MUEntity::ST_FAILED, f->status);
    EXPECT_EQ((std::vector<std::string>{"sub"}), entries());
}

// A directory that another user can change could be switched under root between two steps
// (a name swapped for a link): such targets are refused and whatever the links lead to is kept.
TEST_F(PatchFileTest, TargetsOthersCanRedirectAreRefused) {
    // The directory and the file in it are open to root alone. They are what a write through the
    // link would reach, so the loop checks content, owner and mode of the file after each case.
    const std::string secret = dir.path + "/secret";
    std::filesystem::create_directory(secret);
    ::chmod(secret.c_str(), 0700);
    const std::string victim = secret + "/shadow";
    std::ofstream(victim) << "root only";
    ::chmod(victim.c_str(), 0600);
    const std::string open = dir.path + "/open";
    std::filesystem::create_directory(open);
    const std::string owned = dir.path + "/owned";
    std::filesystem::create_directory(owned);
    ASSERT_EQ(0, ::chown(owned.c_str(), 7, 7));
    // Through this link open/lnk/shadow is another name for secret/shadow. The link lies in a
    // directory whose mode changes from case to case.
    ASSERT_EQ(0, ::symlink(secret.c_str(), (open + "/lnk").c_str()));
    std::ofstream(open + "/shadow") << "old";
    std::ofstream(owned + "/shadow") << "old";
    struct Case {
        std::string what, target, untrusted;
        mode_t openMode;
    } cases[] = {
        {"directory writable by all", open + "/shadow", open, 0777},
        {"group-writable directory", open + "/shadow", open, 0775},
        {"directory owned by another user", owned + "/shadow", owned, 0755},
        {"link in a directory writable by all", open + "/lnk/shadow", open, 0777},
    };
    // The mode is set anew for each case. For the directory with another owner, open is put back
    // to 0755, so the owner alone is the reason for the refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(open.c_str(), c.openMode);
        auto f = item("n", "planted", c.target);
        error e = pkgtest::raised([&] { run(*f); });
        // The message names the directory that can be changed by others. For the link that is the
        // directory holding the link, not the closed one it leads to.
        EXPECT_EQ("Can't overwrite " + c.target + ": " + c.untrusted + " is writable by users other than root\n",
                  e.getText());
        EXPECT_EQ("root only", slurp(victim));
        struct stat st;
        ASSERT_EQ(0, ::stat(victim.c_str(), &st));
        EXPECT_EQ(0u, st.st_uid);
        EXPECT_EQ(0600u, st.st_mode & 07777);
    }
    // No temporary file may have been made in the closed directory through the link either.
    EXPECT_EQ((std::vector<std::string>{"shadow"}), [&] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(secret)) out.push_back(e.path().filename());
        return out;
    }());
    EXPECT_EQ("old", slurp(open + "/shadow"));
}

TEST_F(PatchFileTest, LinksAndStickyDirectoriesOnlyRootControlsAreFollowed) {
    // A sticky directory open to all (like /tmp) holding a root directory, reached through a link
    // that root made: others cannot move either, so the item applies.
    const std::string sticky = dir.path + "/sticky";
    std::filesystem::create_directories(sticky + "/etc");
    ::chmod(sticky.c_str(), 01777);
    // The relative link is resolved from the directory that holds it, so conf leads to sticky/etc.
    ASSERT_EQ(0, ::symlink("sticky/etc", (dir.path + "/conf").c_str()));
    // The "." in the path must be passed over like any other step.
    const std::string target = dir.path + "/conf/./app.conf";
    std::ofstream(sticky + "/etc/app.conf") << "old";
    auto f = item("n", "new", target);
    run(*f);
    EXPECT_EQ(MUEntity::ST_APPLIED, f->status);
    EXPECT_EQ("new", slurp(sticky + "/etc/app.conf"));
    struct stat st;
    // A link on the way to the target is followed and stays a link. This differs from a link as
    // the last part of the target, which is replaced by the file.
    ASSERT_EQ(0, ::lstat((dir.path + "/conf").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    patchedFiles.clear();
}

// A patch is recorded only when every item did its work.
TEST(PatchApplyTest, PatchWithAFailedItemIsNotRecorded) {
    struct Case {
        std::vector<std::string> cmds;
        bool recorded;
        std::string summary;
    } cases[] = {
        {{}, true, "0 items applied, 0 items skipped, 0 items failed."},
        {{"true", "true"}, true, "2 items applied, 0 items skipped, 0 items failed."},
        {{"true", "exit 3", "true"}, false, "2 items applied, 0 items skipped, 1 items failed."},
        {{"echo notice >&2", "true"}, true, "2 items applied, 0 items skipped, 0 items failed."},
    };
    // A failed command does not stop the ones after it: with "exit 3" in the middle the third
    // command still runs, giving 2 applied and 1 failed. A warning does not count as a failure,
    // and a patch without items is recorded as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        runtest::isolated([&] {
            pkgtest::LogCapture log;
            auto count = counter();
            MUPatch patch("velmo", "17.5.3", "4", "ts", false, false, "");
            for (const auto& cmd : c.cmds) patch.addItem(std::make_shared<MUEntityCmd>(count, cmd));
            patch.check();
            patch.prepare();
            if (c.recorded) {
                patch.apply();
            } else {
                // The error comes after all commands have run, so the summary is logged in this
                // case too.
                error e = pkgtest::raised([&] { patch.apply(); });
                EXPECT_NE(std::string::npos, e.getText().find("velmo-17.5.3~patch4 was not installed"));
            }
            EXPECT_TRUE(log.has("Patch velmo-17.5.3~patch4 installation summary: " + c.summary)) << log.text();
            EXPECT_EQ(c.recorded, MUInstalledDB::instance().lastPatch("velmo", "17.5.3") != nullptr);
            MUInstalledDB::instance().dirty = false;
        });
    }
}

TEST(PatchApplyTest, FailedReplacementStopsThePatchAndNamesIt) {
    runtest::isolated([] {
        ProductFixture fx;
        pkgtest::ScratchDir dir;
        auto count = counter();
        const std::string first = dir.path + "/one", later = dir.path + "/three";
        std::ofstream(first) << "old";
        std::ofstream(later) << "old";
        // The second target is a directory and cannot be overwritten, which makes the patch fail
        // between two files that could be replaced.
        std::filesystem::create_directory(dir.path + "/two");
        MUPatch patch("velmo", "17.5.3", "2", "", false, false, "");
        const std::string src = fx.write("n", "new");
        for (const auto& t : {first, dir.path + "/two", later})
            patch.addItem(
                std::make_shared<MUEntityFile>(fx.fetcher.get(), "n", t, get_file_md5(src), false, count, counter()));
        patch.check();
        patch.prepare();
        error e = pkgtest::raised([&] { patch.apply(); });
        // The line naming the patch is the last one of the error, after what the item itself
        // reported.
        EXPECT_EQ("can't apply patch velmo-17.5.3~patch2", e.lines.back());
        // Unlike a failed command, a failed replacement ends the patch at once. The first file
        // stays replaced, the third is not touched, and the list of patched files is empty.
        EXPECT_EQ("new", slurp(first));
        EXPECT_EQ("old", slurp(later));
        EXPECT_TRUE(patchedFiles.empty());
        EXPECT_EQ(nullptr, MUInstalledDB::instance().lastPatch("velmo", "17.5.3"));
    });
}

// A stop while the patches are checked or prepared (their files fetched) is the run's
// interruption, with no word of a fault of the patch.
TEST(PatchApplyTest, AStopBeforeThePatchIsAppliedIsNoFaultOfThePatch) {
    // An item that asks for an interruption during prepare and meets it at once, as if the signal
    // had arrived while files were being fetched.
    struct Stopping : MUEntity {
        using MUEntity::MUEntity;
        void check() override {}
        void prepare() override {
            request_interruption(SIGINT);
            check_interruption();
        }
        void apply() override {}
    };
    // The request is global state: one left from before would disturb this test, and the one made
    // here would stop later work unless it is reset at the end.
    reset_interruption();
    pkgtest::LogCapture log;
    MUPatch patch("velmo", "18.5.0", "1", "", false, false, "");
    patch.addItem(std::make_shared<Stopping>(counter()));
    patch.check();
    // Caught by its exact type, so an interruption turned into an ordinary error by the patch
    // would not be accepted. The full text is compared to show that no line about the patch was
    // added.
    try {
        patch.prepare();
        ADD_FAILURE() << "no interruption";
    } catch (const interruption& e) {
        EXPECT_EQ("Interrupted by signal INT\n", e.getText());
    }
    reset_interruption();
}

}  // namespace
