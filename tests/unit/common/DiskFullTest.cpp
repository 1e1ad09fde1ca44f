/*
 * Checks how a full file system is recognised in tool output, traced to its mount and reported.
 * The first tests feed fixed texts and a made-up table of free space to the separate steps:
 * spotting the failure, extracting the path, finding the mount and choosing among candidates. The
 * last one joins these steps on a real tmpfs mounted inside an isolated run.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/DiskFull.h"
#include "common/IsolatedRun.h"

namespace fs = std::filesystem;

namespace {

// What the package tools print when a file system is full, and the path the failure names.
TEST(DiskFullOutput, TheLineAboutTheFullFileSystemNamesThePath) {
    // The two answers are independent: output can say full and still give an empty path, as with
    // the download, where "/srv/x.deb" is part of a URL. A named path loses its surroundings, so
    // "/var/cache/apt/archives/." at the end of a sentence comes back without slash and full stop.
    struct Case {
        const char* what;
        std::string output;
        bool full;
        std::string path;
    } cases[] = {
        {"apt's own check of the archives",
         "Need to get 1,024 B of archives.\nE: You don't have enough free space in /var/cache/apt/archives/.\n", true,
         "/var/cache/apt/archives"},
        {"dpkg unpacking: the destination, not the archive of the line before",
         "dpkg: error processing archive /var/cache/apt/archives/velmo-core_1_all.deb (--unpack):\n"
         " cannot copy extracted data for './etc/velmo/velmo.conf' to '/etc/velmo/velmo.conf.dpkg-new': "
         "failed to write (No space left on device)\n",
         true, "/etc/velmo/velmo.conf.dpkg-new"},
        {"dpkg's database", "dpkg: error: cannot write '/var/lib/dpkg/arch-new': No space left on device\n", true,
         "/var/lib/dpkg/arch-new"},
        {"a download whose URL holds a path",
         "E: Failed to fetch file:/srv/x.deb  Write error (28: No space left on device)\n", true, ""},
        {"the first full line decides",
         "W: /tmp/a: No space left on device\nE: You don't have enough free space in /var/cache/apt/archives/.\n", true,
         "/tmp/a"},
        {"a quota", "cannot write \"/home/site/x\": Disk quota exceeded\n", true, "/home/site/x"},
        {"another failure", "dpkg: error processing package up-pkg (--configure)\n /etc/x is broken\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.full, disk_space::says_full(c.output));
        EXPECT_EQ(c.path, disk_space::path_named(c.output));
    }
}

// /proc/self/mountinfo of a host with the installer's directories on mounts of their own.
const char* const kMountinfo =
    "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 21 0:40 / /var rw,relatime shared:9 - xfs /dev/mapper/vg-var rw\n"
    "31 30 0:41 / /var/lib/dpkg rw shared:10 master:3 - tmpfs small rw,size=64k\n"
    "32 31 0:42 / /var/lib/dpkg rw - tmpfs later rw,size=4k\n"
    "33 21 0:43 / /srv/with\\040blank rw - tmpfs spaced\\040name rw\n"
    "broken line\n";

// A mount point holds a path only at a component boundary, so "/var/lib/dpkgx/arch" belongs to
// "/var" and not to "/var/lib/dpkg". Where two mounts share a point, the later line wins because
// it covers the earlier one: "later" is expected, not "small". Blanks are written as \040 in the
// table and must be decoded in both the point and the source. The malformed last line must not
// disturb the lookup.
TEST(DiskFullMount, TheLongestMountPointHoldingThePathWins) {
    struct Case {
        std::string path, point, source;
    } cases[] = {
        {"/etc/velmo/velmo.conf", "/", "/dev/sda1"},
        {"/var/cache/apt/archives", "/var", "/dev/mapper/vg-var"},
        {"/var/lib/dpkg", "/var/lib/dpkg", "later"},
        {"/var/lib/dpkg/arch", "/var/lib/dpkg", "later"},
        {"/var/lib/dpkgx/arch", "/var", "/dev/mapper/vg-var"},
        {"/srv/with blank/f", "/srv/with blank", "spaced name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const disk_space::Mount mount = disk_space::mount_holding(kMountinfo, c.path);
        EXPECT_EQ(c.point, mount.point);
        EXPECT_EQ(c.source, mount.source);
    }
    // With no mounts to search, the result is an empty point rather than a guess at "/".
    EXPECT_EQ("", disk_space::mount_holding("", "/var").point);
}

TEST(DiskFullMount, WithoutANamedPathTheFullestCandidateIsTaken) {
    std::map<std::string, unsigned long long> space = {{"/a", 5000}, {"/b", 0}, {"/c", 10}};
    // A path absent from the map stands for one whose free space cannot be read, which differs
    // from "/b" with zero bytes free.
    const auto free_of = [&](const std::string& path) -> std::optional<unsigned long long> {
        auto it = space.find(path);
        if (it == space.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ("/b", disk_space::fullest({"/a", "/b", "/c"}, free_of));
    // An unreadable candidate is passed over. Were it counted as zero, it would beat "/c" with its
    // 10 bytes.
    EXPECT_EQ("/c", disk_space::fullest({"/a", "/unreadable", "/c"}, free_of));
    const auto same = [](const std::string&) -> std::optional<unsigned long long> { return 7; };
    EXPECT_EQ("/a", disk_space::fullest({"/a", "/a2"}, same)) << "a tie keeps the earlier candidate";
    // When no candidate can be read, the first is still returned, so the caller has a path to
    // name.
    EXPECT_EQ("/x", disk_space::fullest({"/x", "/y"}, [](const std::string&) { return std::nullopt; }));
}

// On a small file system of its own: the failure names it, where it is mounted and the path, and
// leaves the state it was given; no support, no retry later.
TEST(DiskFullFailure, NamesTheFileSystemAndThePathOnIt) {
    RUN_ISOLATED([] {
        fs::create_directories("/tmp/full");
        // A tmpfs takes any text as its source, so "tiny-fs" is a name that the message can be
        // checked for. The directory has to exist before the mount.
        ASSERT_EQ(0, ::mount("tiny-fs", "/tmp/full", "tmpfs", 0, "size=8k"));
        // Written after the mount, since a file created earlier would be hidden beneath it and the
        // path would not be found.
        std::ofstream("/tmp/full/app.conf") << "x";
        struct Case {
            std::string path, named;
        } cases[] = {
            {"/tmp/full/app.conf", "/tmp/full/app.conf"},
            // A file the tool removed again: its directory is named.
            {"/tmp/full/gone/app.conf-new", "/tmp/full"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            // The second argument is the state passed in, and it must come back unchanged in e_sys
            // below.
            const disk_full e(c.path, 3);
            EXPECT_EQ("The file system that holds " + c.named +
                          " is full: tiny-fs (mounted on /tmp/full). Space must be freed on it before the "
                          "installation can go on.\n",
                      e.getText());
            EXPECT_EQ(4, e.e_class);
            EXPECT_EQ(1, e.e_rep);
            EXPECT_EQ(3, e.e_sys);
            EXPECT_EQ(1, e.e_supp);
        }
        // The path in the output takes precedence over the candidate list: "/tmp/full" must be
        // reported although only the apt archive directory is offered.
        const auto failure = disk_space::tool_failure("E: You don't have enough free space in /tmp/full/.\n",
                                                      {"/var/cache/apt/archives"}, 1);
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(std::string::npos, failure->getText().find("holds /tmp/full is full: tiny-fs"));
        // Candidates alone never make a failure. Output that does not speak of a full file system
        // gives no result, even with a usable candidate.
        EXPECT_FALSE(disk_space::tool_failure("E: Unable to locate package x\n", {"/tmp/full"}, 1).has_value());
    });
}

}  // namespace
