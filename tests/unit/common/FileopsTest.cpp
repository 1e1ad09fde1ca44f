/*
 * Exercises the file helpers of common/fileops.h against a real file system and compares return
 * values, raised errors, file contents and log lines. Cases that touch files run in a fixture that
 * gives each a new scratch directory, makes it the working directory and resets the log, so they
 * share no files. Expected error texts are built from the message catalog instead of being spelled
 * out, so a reworded message does not break a case. Failures are collected by a helper that hands
 * the caught error back for field by field checks. The path-splitting case and the final death
 * test need no scratch directory and stand outside the fixture.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <boost/format.hpp>
#include <boost/numeric/conversion/cast.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/DiskFull.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "messages/Messages.h"

namespace fs = std::filesystem;

namespace {

// Gives "" for a file that cannot be opened as well as for an empty one, so a case that expects ""
// does not prove that the file exists.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// Follows a symbolic link at the path and reports no failure: with a missing parent directory
// nothing is written. The stream closes on return, so the content can be read back at once.
void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// A private scratch directory, also the working directory, and the debug log captured.
class Fileops : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/fileops-test-XXXXXX";
        // mkdtemp fills in the X characters in place, so the name has to be a writable array and
        // is copied to dir only afterwards.
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        old_cwd = fs::current_path();
        fs::current_path(dir);
        Log::resetForTests();
        Log::consoleLevel = -1;
        Log::fileLevel = 3;
    }
    void TearDown() override {
        // Leaves the scratch directory before deleting it, so the process is not left in a working
        // directory that no longer exists.
        fs::current_path(old_cwd);
        // With an error code, remove_all does not throw, and a failed cleanup does not fail the
        // case.
        std::error_code ec;
        fs::remove_all(dir, ec);
        Log::resetForTests();
    }
    // Joins plain strings without normalizing: "x//y/" keeps its double and trailing slashes,
    // which the directory case relies on.
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string log() const { return Log::pending.str(); }
    void clear_log() const { Log::pending.str(""); }

    std::string dir;
    fs::path old_cwd;
};

// The one-line error text of a catalog entry with its arguments.
std::string text_of(const char* key, const std::string& a, const std::string& b = std::string()) {
    // Built on the first call and shared by the later ones.
    static Messages msgs;
    boost::format fmt(msgs.getMessage(key));
    // Two arguments are always fed in, yet some catalog entries are used with one. By default
    // boost::format throws on a surplus argument; with the error bits off it ignores it.
    fmt.exceptions(boost::io::no_error_bits);
    return (fmt % a % b).str() + "\n";
}

// Runs the callable and returns the error by value, so an object of a derived class comes back as
// a plain error without its own type. Exceptions of other types pass through and fail the case in
// gtest.
template <class F>
error expect_error(F&& f) {
    try {
        f();
    } catch (const error& e) {
        return e;
    }
    // A non-fatal failure: the caller still gets a default error and goes on with its checks,
    // which may then fail as well.
    ADD_FAILURE() << "no error raised";
    return error();
}

}  // namespace

TEST(FileopsPaths, SplitAndTrailingCharacters) {
    struct Case {
        const char* path;
        const char* base;
        const char* dir;
    } cases[] = {{"/a/b", "b", "/a"}, {"a/", "", "a"}, {"/x", "x", ""}, {"x", "x", ""}, {"x/", "", "x"}, {"", "", ""}};
    // The same table holds for the fileops functions and for the free functions. The split is at
    // the last slash, which neither part keeps: "/x" gives "x" and "", not "/", and "a/" gives an
    // empty base name.
    for (const auto& c : cases) {
        EXPECT_EQ(fileops::path_basename(c.path), c.base) << c.path;
        EXPECT_EQ(fileops::path_dirname(c.path), c.dir) << c.path;
        EXPECT_EQ(file_basename(c.path), c.base) << c.path;
        EXPECT_EQ(file_dirname(c.path), c.dir) << c.path;
    }

    struct Trail {
        const char* text;
        const char* added;
        const char* stripped;
    } trails[] = {
        {"", "/", ""}, {"/usr/", "/usr/", "/usr"}, {"a///", "a///", "a"}, {"///", "///", ""}, {"a", "a/", "a"}};
    // Adding puts in a slash only where the text does not already end in one, and "" becomes "/".
    // Stripping takes the whole run, so "a///" becomes "a" and "///" becomes empty.
    for (const auto& t : trails) {
        // Both functions change their argument in place, so each works on its own copy.
        std::string added = t.text, stripped = t.text;
        add_trailing_char(added, '/');
        strip_trailing_chars(stripped, '/');
        EXPECT_EQ(added, t.added) << t.text;
        EXPECT_EQ(stripped, t.stripped) << t.text;
    }
}

TEST_F(Fileops, RemoteLocationsAreNotLocalAndHttpsIsAPath) {
    EXPECT_FALSE(fileops::exists("http://example.invalid/products.inf3"));
    EXPECT_FALSE(fileops::exists("ftp://example.invalid/pub"));
    // This must match to the character: the verdict follows the URL without a space, and "(not
    // local)" tells this answer from the " - no" of a path that was looked up.
    EXPECT_NE(log().find("fileops::exists: http://example.invalid/products.inf3no (not local)"), std::string::npos);
    EXPECT_NE(log().find("fileops::exists: ftp://example.invalid/pubno (not local)"), std::string::npos);

    // Empties the log so that the next search can only find the line of the https lookup.
    clear_log();
    EXPECT_FALSE(fileops::exists("https://example.invalid"));
    EXPECT_NE(log().find("fileops::exists: https://example.invalid - no"), std::string::npos);

    // "http://" is only a prefix: a local directory of that name counts.
    fs::create_directories(path("http:"));
    EXPECT_TRUE(fileops::exists(path("http:")));
}

TEST_F(Fileops, StatusTestsFollowLinks) {
    write_file(path("file"), "x");
    fs::create_directory(path("dir"));
    // The target is never created, so whatever follows this link finds nothing.
    fs::create_symlink(path("missing"), path("dangling"));
    fs::create_symlink(path("dir"), path("dirlink"));
    fs::create_symlink(path("file"), path("filelink"));

    struct Case {
        const char* name;
        bool exists, is_dir, is_file;
    } cases[] = {{"file", true, false, true},        {"dir", true, true, false},      {"dangling", false, false, false},
                 {"dirlink", true, true, false},     {"filelink", true, false, true}, {"missing", false, false, false},
                 {"file/below", false, false, false}};
    // Links are judged by their target, and a dangling one counts as absent in all three tests.
    // "file/below" has a regular file as its parent: the answer must be false, not an exception.
    for (const auto& c : cases) {
        EXPECT_EQ(fileops::exists(path(c.name)), c.exists) << c.name;
        EXPECT_EQ(fileops::is_directory(path(c.name)), c.is_dir) << c.name;
        EXPECT_EQ(fileops::is_file(path(c.name)), c.is_file) << c.name;
    }
    EXPECT_NE(log().find("fileops::exists: " + path("file") + " - yes"), std::string::npos);
    EXPECT_NE(log().find("fileops::exists: " + path("dangling") + " - no"), std::string::npos);
}

TEST_F(Fileops, CreateDirectoryBuildsMissingParents) {
    // A relative path lands in the scratch directory because SetUp made that the working
    // directory.
    EXPECT_TRUE(fileops::create_directory("a/b/c"));
    EXPECT_TRUE(fs::is_directory(path("a/b/c")));
    EXPECT_NE(log().find("fileops::create_directory(a/b/c)"), std::string::npos);

    // The result tells whether something was created: a directory that is already there gives
    // false, not an error.
    EXPECT_FALSE(fileops::create_directory("a/b/c"));
    EXPECT_FALSE(fileops::create_directory(dir));

    EXPECT_TRUE(fileops::create_directory(path("x//y/")));
    EXPECT_TRUE(fs::is_directory(path("x/y")));

    ::umask(022);
    EXPECT_TRUE(fileops::create_directory(path("mode")));
    // Directories are asked for with 0777 and the umask takes bits away: 0777 without 022 leaves
    // 0755. Setting the umask first keeps the result independent of the caller's environment.
    EXPECT_EQ(fs::status(path("mode")).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
}

TEST_F(Fileops, CreateDirectoryOverAFileFailsAndNamesThePrefix) {
    fs::create_directory(path("a"));
    write_file(path("a/b"), "");
    // "a" exists and "a/b" is a regular file, so the failure comes at the second step, before "c"
    // is reached. The error text names the whole path asked for, while the log also names the
    // prefix that failed.
    error e = expect_error([] { fileops::create_directory("a/b/c"); });
    EXPECT_EQ(e.e_class, 4);
    EXPECT_EQ(e.e_rep, 1);
    EXPECT_EQ(e.e_sys, 1);
    EXPECT_EQ(e.e_supp, 2);
    EXPECT_EQ(e.getText(), text_of("err_mkdir", "a/b/c", "File exists"));
    EXPECT_NE(log().find("Can't create directory a/b/c: error in create a/b: File exists"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("a/b/c")));
}

TEST_F(Fileops, RemoveDeletesWhatExistsAndLeavesDanglingLinks) {
    write_file(path("file"), "x");
    fileops::remove(path("file"));
    EXPECT_FALSE(fs::exists(path("file")));
    EXPECT_NE(log().find("fileops::remove(" + path("file") + ")"), std::string::npos);

    // Removing what does not exist is no error; a throw here would fail the case.
    fileops::remove(path("never-was"));

    write_file(path("target"), "keep");
    fs::create_symlink(path("target"), path("link"));
    fileops::remove(path("link"));
    // symlink_status looks at the link itself. A check that follows links would see the target,
    // which is still there.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(path("link"))));
    EXPECT_EQ(read_file(path("target")), "keep");

    fs::create_symlink(path("missing"), path("dangling"));
    fileops::remove(path("dangling"));
    // The dangling link is expected to stay, in line with exists(), which reports such a link as
    // absent.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path("dangling"))));

    fs::create_directories(path("full/sub"));
    // remove() does not descend: a directory with an entry in it is refused, and remove_all() is
    // the call for whole trees.
    error e = expect_error([&] { fileops::remove(path("full")); });
    EXPECT_EQ(e.e_class, 4);
    EXPECT_EQ(e.getText(), text_of("err_rmfile2", path("full"), "Directory not empty"));
}

TEST_F(Fileops, RemoveAllCountsEntriesAndRenameFailuresPass) {
    fs::create_directories(path("tree/sub"));
    write_file(path("tree/sub/f1"), "1");
    write_file(path("tree/f2"), "2");
    // The count includes the top directory: tree, tree/sub, tree/sub/f1 and tree/f2 make 4. A
    // second call finds nothing and returns 0 without an error.
    EXPECT_EQ(fileops::remove_all(path("tree")), 4u);
    EXPECT_FALSE(fs::exists(path("tree")));
    EXPECT_EQ(fileops::remove_all(path("tree")), 0u);

    write_file(path("from"), "data");
    fileops::rename(path("from"), path("to"));
    EXPECT_EQ(read_file(path("to")), "data");
    EXPECT_NE(log().find("fileops::rename(" + path("from") + ", " + path("to") + ")"), std::string::npos);
    // "from" is gone after the first rename. The failure arrives as the standard library's
    // exception, not as the program's own error type, so expect_error would not catch it.
    EXPECT_THROW(fileops::rename(path("from"), path("to")), fs::filesystem_error);
}

TEST_F(Fileops, SizeAndTimeOfAFile) {
    write_file(path("five"), "12345");
    // The access time comes first and the modification time second. They differ, so returning the
    // wrong one would be noticed.
    struct utimbuf times = {1000000000, 1234567890};
    ASSERT_EQ(::utime(path("five").c_str(), &times), 0);
    EXPECT_EQ(fileops::file_size(path("five")), 5u);
    EXPECT_EQ(fileops::last_write_time(path("five")), 1234567890);
    EXPECT_THROW(fileops::file_size(path("none")), fs::filesystem_error);
    EXPECT_THROW(fileops::last_write_time(path("none")), fs::filesystem_error);

    // Sparse: takes no space, but its size does not fit 32 bits.
    fs::resize_file(path("five"), 5ull << 30);
    // 5 << 30 is 5368709120, above the 32-bit limit of 4294967295. The size must be refused by an
    // exception rather than cut down to a wrong small number.
    EXPECT_THROW(fileops::file_size(path("five")), boost::numeric::positive_overflow);
}

TEST_F(Fileops, CopyReplacesTheDestination) {
    // The different ending makes a copy that stops early or loses its tail compare unequal.
    write_file(path("src"), std::string(200000, 'a') + "end");
    write_file(path("dst"), "old content that is longer than nothing");
    fileops::copy_file(path("src"), path("dst"));
    EXPECT_EQ(read_file(path("dst")), read_file(path("src")));
    EXPECT_NE(log().find("fileops::copy_file(" + path("src") + ", " + path("dst") + ")"), std::string::npos);

    // An empty source must still replace the destination, leaving none of the earlier bytes.
    write_file(path("empty"), "");
    fileops::copy_file(path("empty"), path("dst"));
    EXPECT_EQ(read_file(path("dst")), "");
}

TEST_F(Fileops, CopyRefusesMissingOrDirectorySourcesAndBusyDestinations) {
    fs::create_directory(path("srcdir"));
    write_file(path("src"), "x");
    fs::create_directories(path("dstdir/inside"));
    // Each row breaks one condition and names the catalog entry expected for it. The non-empty
    // directory at the destination gives the same text as fileops::remove() on such a directory.
    struct Case {
        std::string from, to, text;
    } cases[] = {{path("missing"), path("dst"), text_of("err_copy1", path("missing"))},
                 {path("srcdir"), path("dst"), text_of("err_copy2", path("srcdir"), path("srcdir"))},
                 {path("src"), path("dstdir"), text_of("err_rmfile2", path("dstdir"), "Directory not empty")},
                 {path("src"), path("no/such/dir/dst"),
                  text_of("err_filewrite1", path("no/such/dir/dst"), "No such file or directory")}};
    for (const auto& c : cases) {
        error e = expect_error([&] { fileops::copy_file(c.from, c.to); });
        EXPECT_EQ(e.e_class, 4) << c.text;
        EXPECT_EQ(e.e_rep, 1) << c.text;
        EXPECT_EQ(e.e_sys, 1) << c.text;
        EXPECT_EQ(e.e_supp, 2) << c.text;
        EXPECT_EQ(e.getText(), c.text);
    }
}

// Since a copy replaces its destination, copying a file onto itself could destroy the only copy.
// The alias shows that comparing path names is not enough: both names lead to one file.
TEST_F(Fileops, CopyOntoItselfKeepsTheFile) {
    write_file(path("only"), "the only copy");
    fs::create_symlink(path("only"), path("alias"));
    for (const auto& to : {path("only"), path("alias")}) {
        error e = expect_error([&] { fileops::copy_file(path("only"), to); });
        EXPECT_EQ(e.getText(), text_of("err_copy3", path("only"), to));
        EXPECT_EQ(read_file(path("only")), "the only copy");
    }
}

TEST_F(Fileops, CopyReportsAReadFailureOfTheSource) {
    // Reading the start of a process's memory file fails with EIO.
    error e = expect_error([&] { fileops::copy_file("/proc/self/mem", path("dst")); });
    // The source can be opened, so the failure comes from reading and must be told as a read error
    // of the source, not as a missing file.
    EXPECT_EQ(e.getText(), text_of("err_fileread2", "/proc/self/mem", "Input/output error"));
}

// Writing through the first link would overwrite "victim", and through the second would create
// "planted". The copy has to replace the link itself.
TEST_F(Fileops, CopyNeverWritesThroughALinkAtTheDestination) {
    write_file(path("src"), "new");
    write_file(path("victim"), "precious");
    fs::create_symlink(path("victim"), path("link-to-file"));
    fs::create_symlink(path("planted"), path("dangling"));

    fileops::copy_file(path("src"), path("link-to-file"));
    fileops::copy_file(path("src"), path("dangling"));

    for (const char* name : {"link-to-file", "dangling"}) {
        // Without following links, a regular file here proves that the link is gone, not merely
        // that its target is a file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path(name)))) << name;
        EXPECT_EQ(read_file(path(name)), "new") << name;
    }
    EXPECT_EQ(read_file(path("victim")), "precious");
    EXPECT_FALSE(fs::exists(path("planted")));
}

TEST_F(Fileops, SyncedCopyCopiesAndReportsWithRetryAdvice) {
    write_file(path("src"), std::string(10000, 'z'));
    copy_file_synced(path("src"), path("dst"));
    EXPECT_EQ(read_file(path("dst")), read_file(path("src")));

    write_file(path("empty"), "");
    // The destination still holds 10000 bytes from the copy before, so a size of 0 shows that they
    // were dropped.
    copy_file_synced(path("empty"), path("dst"));
    EXPECT_TRUE(fs::exists(path("dst")));
    EXPECT_EQ(fs::file_size(path("dst")), 0u);

    struct Case {
        std::string from, to, text;
    } cases[] = {
        {path("missing"), path("dst"), text_of("err_fileread1", path("missing"), "No such file or directory")},
        {path("src"), path("no/dir/dst"), text_of("err_filewrite1", path("no/dir/dst"), "No such file or directory")},
    };
    for (const auto& c : cases) {
        error e = expect_error([&] { copy_file_synced(c.from, c.to); });
        EXPECT_EQ(e.e_class, 4) << c.text;
        // e_rep is 2 here, where the same kind of failure in fileops::copy_file() gives 1. A
        // missing source also has another text here, err_fileread1 instead of err_copy1.
        EXPECT_EQ(e.e_rep, 2) << c.text;
        EXPECT_EQ(e.getText(), c.text);
    }
    // A device that takes no more: another try cannot help, freeing space does.
    try {
        // /dev/full opens normally and fails writes with "no space left", which gives a full disk
        // without filling one.
        copy_file_synced(path("src"), "/dev/full");
        ADD_FAILURE() << "no error raised";
    } catch (const disk_full& e) {
        EXPECT_EQ(e.e_rep, 1);
        // rfind with position 0 matches only at the start of the text, so the wording after the
        // colon is left open.
        EXPECT_EQ(e.getText().rfind("The file system that holds /dev/full is full: ", 0), 0u) << e.getText();
    } catch (const error& e) {
        ADD_FAILURE() << "not told as a full file system: " << e.getText();
    }
}

TEST_F(Fileops, EmptyFileIsPrivateAndTruncates) {
    ::umask(022);
    EXPECT_EQ(create_empty_file(path("marker")), 0);
    // An ordinary creation mode of 0666 would end as 0644 under this umask; 0600 has to be asked
    // for by the function itself.
    EXPECT_EQ(fs::status(path("marker")).permissions() & fs::perms::all, static_cast<fs::perms>(0600));

    // Rewriting keeps the file in place, so the next call meets an existing file with content and
    // must empty it.
    write_file(path("marker"), "content");
    create_empty_file(path("marker"));
    EXPECT_EQ(fs::file_size(path("marker")), 0u);

    error e = expect_error([&] { create_empty_file(path("no/dir/marker")); });
    EXPECT_EQ(e.e_rep, 2);
    EXPECT_EQ(e.getText(), text_of("err_filewrite1", path("no/dir/marker"), "No such file or directory"));
}

TEST_F(Fileops, HomeDirComesFromThePasswordDatabaseOnce) {
    ::setenv("HOME", "/nonexistent-home", 1);
    struct passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    // HOME points to a directory that does not exist, so a match with the password entry shows
    // that the variable is not consulted.
    EXPECT_EQ(get_home_dir(), pw->pw_dir);
    clear_log();
    EXPECT_EQ(get_home_dir(), pw->pw_dir);
    // Only the second call is checked for silence: an empty log means that the answer came from
    // the cache. The first may already have been cached by an earlier case in this process.
    EXPECT_EQ(log(), "");
}

TEST(FileopsDeathTest, HomeDirOfAUserWithoutEntryIsRoot) {
    // Only a privileged process may switch to an arbitrary effective user id.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to take another user id";
    if (!fs::is_directory("/root")) GTEST_SKIP() << "no /root here";
    // A fresh process, so that no earlier call has filled the cache.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child, so the changed user id does not reach the other tests. It counts
    // up from 54321 to an id without a password entry and takes it on; if that fails, exit code 2
    // fails the case. gtest checks the exit code and matches the child's stderr, which is why the
    // result and the log check are printed there.
    EXPECT_EXIT(
        {
            Log::consoleLevel = -1;
            Log::fileLevel = 3;
            uid_t unused = 54321;
            while (::getpwuid(unused) != nullptr) ++unused;
            if (::seteuid(unused) != 0) std::_Exit(2);
            std::string home = get_home_dir();
            bool logged = Log::pending.str().find("passwdLine is NULL, return /root") != std::string::npos;
            std::fprintf(stderr, "home=%s logged=%d\n", home.c_str(), logged ? 1 : 0);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "home=/root logged=1");
}
