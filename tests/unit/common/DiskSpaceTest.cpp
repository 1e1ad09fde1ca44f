/*
 * Checks the free space calculation, the report of what an installation needs on each file system,
 * and the conversion of stated sizes into a requirement. Tests that depend on exact free space
 * mount a tmpfs of known size in a sandbox, where the check runs. Verdict, report and log return
 * from there as one string, which the test splits again. Expected texts are built from the message
 * catalogue, so the tests follow changes of wording. Without the rights for namespaces, the
 * sandboxed tests are skipped.
 */
#include <gtest/gtest.h>

#include <boost/format.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/DiskSpace.h"
#include "common/Log.h"
#include "common/NamespaceSandbox.h"
#include "messages/Messages.h"

namespace {

// The catalogue is created on the first call and shared by all later ones.
std::string text_of(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

template <class... Args>
std::string filled(const char* key, const Args&... args) {
    boost::format fmt(text_of(key));
    // Without this, boost::format throws when the number of arguments differs from the
    // placeholders in the message. A mismatch now shows up as a differing text instead.
    fmt.exceptions(boost::io::no_error_bits);
    (fmt % ... % args);
    return fmt.str();
}

// Counts without overlap, as the search resumes behind each hit. The piece must not be empty, or
// the position would never advance.
size_t occurrences(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

struct Report {
    bool enough;
    std::string text;
    std::string log;
};

// Runs the check and brings back verdict, report and log lines ("1" or "0", then the two texts).
std::string check_in_child(const disk_requirement_t& requirement) {
    Log::resetForTests();
    Log::consoleLevel = -1;
    std::ostringstream out;
    bool enough = check_disk_space(requirement, out);
    return std::string(enough ? "1" : "0") + out.str() + "\x02" + Log::pending.str();
}

// Expects the layout made by check_in_child. For "0ab\x02c" the separator is at 3, so the verdict
// is false, the text is the 2 characters "ab" and the log is "c".
Report parse(const std::string& raw) {
    size_t split = raw.find('\x02');
    return {raw[0] == '1', raw.substr(1, split - 1), raw.substr(split + 1)};
}

}  // namespace

// Rounding down comes after the blocks are added up: three blocks of 512 bytes are 1536 bytes and
// give 1 kilobyte, whereas rounding each block first would give 0.
TEST(DiskSpace, FreeKilobytesCountEveryBlock) {
    struct Case {
        std::uint64_t block_size, blocks, kilobytes;
    } cases[] = {
        {4096, 0, 0},
        {4096, 1023, 4092},
        {4096, 1024, 4096},
        {1024, 1, 1},
        {512, 3, 1},
        {512, 4, 2},
        // Beyond 32 bits, and large enough that a plain product would overflow 64 bits.
        {4096, 1ull << 40, 1ull << 42},
        {1ull << 20, 1ull << 50, 1ull << 60},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(free_kilobytes(c.block_size, c.blocks), c.kilobytes) << c.block_size << " x " << c.blocks;
    }
}

TEST(DiskSpace, EmptyRequirementWritesNothing) {
    std::ostringstream out;
    EXPECT_TRUE(check_disk_space({}, out));
    EXPECT_EQ(out.str(), "");
}

TEST(DiskSpace, ReportPerFileSystem) {
    // Two 1 MiB file systems: 1024 free kilobytes each, whatever else happens on the machine.
    auto raw = sandbox::run([] {
        std::string a = sandbox::mount_tmpfs("1m"), b = sandbox::mount_tmpfs("1m");
        if (b < a) std::swap(a, b);  // the report follows the order of the paths
        // The first file system is filled exactly, 1024 of 1024. The second needs 512 + 513 = 1025
        // and is one kilobyte short, which only shows if directories on the same file system are
        // added together. The entry needing 0 must not appear in the report.
        disk_requirement_t requirement = {{a, 1024}, {a + "/not/yet", 0}, {b, 512}, {b + "/later", 513}};
        // The mount paths are chosen inside the sandbox, so they travel back with the result.
        // Their separator differs from the \x02 used within the check's own string.
        return a + "\x03" + b + "\x03" + check_in_child(requirement);
    });
    if (!raw) GTEST_SKIP() << "needs root for namespaces";
    size_t first = raw->find('\x03'), second = raw->find('\x03', first + 1);
    ASSERT_NE(second, std::string::npos) << *raw;
    std::string a = raw->substr(0, first), b = raw->substr(first + 1, second - first - 1);
    Report report = parse(raw->substr(second + 1));

    // Amounts are shown in units of 1024 kilobytes, hence 513.0 / 1024. The line asking for more
    // space belongs to the second block only, since an exact fit lacks nothing.
    std::string expected = text_of("diskspace_page_required_in_dirs") + filled("diskspace_page_dir_required", a, 1.0) +
                           filled("diskspace_page_total_required", 1.0, 1.0) + "\n" +
                           text_of("diskspace_page_required_in_dirs") + filled("diskspace_page_dir_required", b, 0.5) +
                           filled("diskspace_page_dir_required", b + "/later", 513.0 / 1024) +
                           filled("diskspace_page_total_required", 1025.0 / 1024, 1.0) +
                           filled("diskspace_page_need_free", 1.0 / 1024) + "\n";
    EXPECT_FALSE(report.enough);
    EXPECT_EQ(report.text, expected);
    EXPECT_EQ(occurrences(report.text, text_of("diskspace_page_required_in_dirs")), 2u);
    EXPECT_EQ(report.log.find(text_of("err_get_free_space")), std::string::npos) << report.log;
}

TEST(DiskSpace, VerdictAtTheLimitAndForDirectoriesNotThereYet) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::uint32_t>> dirs;  // relative to a 1 MiB tmpfs
        bool enough;
        bool logged;
    } cases[] = {
        {"exactly the free space", {{"", 1024}}, true, false},
        {"one kilobyte short", {{"", 1025}}, false, false},
        {"new directory counts on its parent's file system", {{"/new/deeper", 1025}}, false, false},
        {"new directory with room", {{"/new/deeper", 1000}, {"", 24}}, true, false},
        {"below a regular file: left out", {{"/file/sub", 5000}, {"", 10}}, true, true},
    };
    for (const auto& c : cases) {
        auto raw = sandbox::run([&] {
            std::string root = sandbox::mount_tmpfs("1m");
            // The file stays empty and so uses no data blocks, which leaves the full 1024
            // kilobytes for the case at the limit. It exists so that "/file/sub" fails with "Not a
            // directory".
            int fd = ::open((root + "/file").c_str(), O_CREAT | O_WRONLY, 0600);
            ::close(fd);
            disk_requirement_t requirement;
            for (const auto& d : c.dirs) requirement[root + d.first] = d.second;
            return check_in_child(requirement);
        });
        if (!raw) GTEST_SKIP() << "needs root for namespaces";
        Report report = parse(*raw);
        EXPECT_EQ(report.enough, c.enough) << c.name << "\n" << report.text;
        // All directories of a case share one tmpfs, so there must be a single block. Two would
        // mean that a directory not yet created was taken for another file system.
        EXPECT_EQ(occurrences(report.text, text_of("diskspace_page_required_in_dirs")), 1u) << c.name;
        // Compared in both directions: the log line must appear for the directory below a regular
        // file and must be absent in the other cases. That directory's 5000 kilobytes do not
        // count, so the verdict stays positive.
        EXPECT_EQ(report.log.find(text_of("err_get_free_space") + "Not a directory") != std::string::npos, c.logged)
            << c.name << "\n"
            << report.log;
    }
}

TEST(DiskSpace, LargeFileSystemsAndRequirementsKeepTheirSize) {
    // A tmpfs limit takes no memory: 5 TiB free is 5 * 2^30 kilobytes, beyond 32 bits.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> needs;
        bool enough;
    } cases[] = {
        {"largest single requirement fits", {0xFFFFFFFFu}, true},
        // Together 8 TiB: a 32-bit sum would wrap to just under 4 TiB.
        {"sum beyond 32 bits", {0xFFFFFFFFu, 0xFFFFFFFFu}, false},
    };
    for (const auto& c : cases) {
        auto raw = sandbox::run([&] {
            std::string root = sandbox::mount_tmpfs("5t");
            disk_requirement_t requirement;
            // Each need gets a directory of its own, because equal keys in the map would overwrite
            // each other and the sum would never pass 32 bits.
            for (size_t i = 0; i < c.needs.size(); ++i) requirement[root + "/d" + std::to_string(i)] = c.needs[i];
            return std::to_string(get_free_kilobytes(root)) + "\x03" + check_in_child(requirement);
        });
        if (!raw) GTEST_SKIP() << "needs root for namespaces";
        size_t split = raw->find('\x03');
        // 5 * 2^30 is 5368709120 kilobytes. One need of 4294967295 fits into it, two together make
        // 8589934590 and do not.
        EXPECT_EQ(raw->substr(0, split), std::to_string(5ull << 30)) << c.name;
        Report report = parse(raw->substr(split + 1));
        EXPECT_EQ(report.enough, c.enough) << c.name << "\n" << report.text;
    }
}

TEST(DiskSpace, FreeSpaceOfAnUnreadablePathIsZeroAndLogged) {
    Log::resetForTests();
    Log::consoleLevel = -1;
    // /proc/version is a regular file, so looking below it fails for a reason other than a missing
    // directory.
    EXPECT_EQ(get_free_kilobytes("/proc/version/below"), 0u);
    EXPECT_NE(Log::pending.str().find(text_of("err_get_free_space") + "Not a directory"), std::string::npos);
    Log::resetForTests();
    // Missing directories are no error: the space is that of the nearest parent that exists.
    EXPECT_GT(get_free_kilobytes("/tmp/does/not/exist/yet"), 0u);
}

// The sizes the components state become the report's requirement: one beyond the report's field is
// capped, a negative one needs nothing; neither wraps into a need that the build never stated.
TEST(DiskSpace, StatedSizesAreCappedNotWrapped) {
    // A plain conversion would turn -4 into 4294967292 kilobytes, a need of almost 4 TiB, instead
    // of 0. The value 0xFFFFFFFF is the largest that the field holds and passes unchanged.
    const disk_requirement_t requirement =
        disk_requirement_of({{"/opt", 512}, {"/var", -4}, {"/usr", 0x1FFFFFFFFLL}, {"/srv", 0xFFFFFFFFLL}});
    const disk_requirement_t expected{{"/opt", 512u}, {"/var", 0u}, {"/usr", 0xFFFFFFFFu}, {"/srv", 0xFFFFFFFFu}};
    EXPECT_EQ(expected, requirement);
}
