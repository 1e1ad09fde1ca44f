/*
 * Drives the package summary and disk space pages with typed answers and checks the printed text,
 * the result and how often a page was drawn. Package lists come from a repository filled through
 * packages(); the disk space page takes a map from directory to kilobytes, and the function that
 * works out such a map is tested without a page. Counting a page's heading in output() tells
 * whether an answer drew it again.
 */
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "SavedEnv.h"
#include "components/ComponentsTestSupport.h"
#include "textui/ConsoleTestSupport.h"
#include "textui/TextDlgPackages.h"

using comptest::pkg;
using wiztest::occurrences;

namespace {

const std::string LEGEND =
    "Available actions:\n(F) Go forward\n(B) Go back\n(Q) Cancel installation\n(S) Show the list of packages\n\n"
    "Select an action [F/b/q/s]: ";

}  // namespace

class TextDlgPackagesTest : public comptest::ComponentTree, public wiztest::ConsoleIO {
protected:
    // Installed: old 1.0; offered: two new packages, old 2.0 and, when asked, a kernel.
    cpkgs_t resolved(bool kernel) {
        // The mark 's' stands for installed and 'b' for offered. Having "old" under both, 1.0
        // against 2.0, is what makes it an upgrade.
        packages(pkg("old", "1.0-1"), 's');
        packages(pkg("new-a", "1-1") + pkg("new-b", "1-1") + pkg("old", "2.0-1") +
                     (kernel ? pkg("kernel", "6.1-1", "P:kernel\n") : ""),
                 'b');
        cpkgs_t list;
        // The repository holds the installed package too, but the page is to get the offered ones.
        for (const Package* p : repo.packages)
            if (p->getType() == 'b') list.push_back(p);
        return list;
    }
};

TEST_F(TextDlgPackagesTest, CountsNewUpgradedAndRemovedPackages) {
    cpkgs_t list = resolved(false);
    // With the three offered packages this gives the counts below: new-a and new-b are 2 new, old
    // is 1 upgrade, gone and gone-too are 2 removed.
    list.push_back(repo.addRemoverFor("gone"));
    list.push_back(repo.addRemoverFor("gone-too"));
    TextDlgPackages page(&list, &repo, false);
    type("f\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    EXPECT_EQ(header("Preparing Your System for Product Installation") +
                  "There are 2 packages required for the product to function properly which\n"
                  "were not found in your system.\n\n"
                  "There are 1 packages that need to be upgraded\nin order to install the product.\n\n"
                  "There are 2 packages that are installed, but will be removed.\n\n\n" +
                  LEGEND,
              output());
}

TEST_F(TextDlgPackagesTest, OnlyNewPackagesStillShowTheUpgradeLine) {
    packages(pkg("fresh", "1-1"), 'b');
    cpkgs_t list(repo.packages.begin(), repo.packages.end());
    TextDlgPackages page(&list, &repo, false);
    type("q\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page.run());
    EXPECT_NE(std::string::npos, output().find("There are 1 packages required"));
    // With nothing installed the upgrade line stays, with a count of 0, while the removal line is
    // left out.
    EXPECT_NE(std::string::npos, output().find("There are 0 packages that need to be upgraded"));
    EXPECT_EQ(std::string::npos, output().find("will be removed"));
}

TEST_F(TextDlgPackagesTest, AKernelNeedsAnExplicitYes) {
    cpkgs_t list = resolved(true);
    // The last argument makes the page warn about a kernel. In the answers below x is refused, F
    // asks the question, Enter only repeats it, N draws the page again, F asks once more and Y
    // goes forward.
    TextDlgPackages page(&list, &repo, true);
    // No empty answer counts; no keeps the page; other letters are refused.
    type("x\nf\n\nn\nf\ny\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    const std::string text = output();
    EXPECT_NE(std::string::npos, text.find("Warning: a new system kernel needs to be installed.\n\n" + LEGEND));
    EXPECT_NE(std::string::npos,
              text.find("\nThe installation of the new kernel is required.\nkernel-6.1-1.x86_64\n"
                        "Do you want to install the new system kernel?\n"
                        "You will need to restart your system after installation of the new kernel. [y/n]: "
                        "Type Y for yes or N for no [y/n]: "))
        << text;
    EXPECT_EQ(1, occurrences(text, "Type one of the characters from the legend above"));
    EXPECT_EQ(2, occurrences(text, "Preparing Your System for Product Installation"));
}

class TextDlgDiskSpaceTest : public wiztest::Console {
protected:
    pkgtest::ScratchDir scratch;
};

TEST_F(TextDlgDiskSpaceTest, ForwardOnlyWithEnoughSpace) {
    // A file is created so that its directory exists; the file name is then cut off, since the
    // page takes directories.
    const std::string dir = scratch.file("d/x", "");
    const std::string path = dir.substr(0, dir.rfind('/'));
    TextDlgDiskSpace enough({{path, 2048}, {"/", 0}});
    type("\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, enough.run());
    // One block per file system, "/" among them: the scratch directory's block may come after its.
    EXPECT_EQ(0u, output().find(header("Determining the amount of free disk space"))) << output();
    EXPECT_NE(std::string::npos,
              output().find("The following disk space is required in the directories:\n" + path + ": 2.00 Mb.\n"))
        << output();

    // The largest need the page can hold (2 TiB) is more than a scratch file system has free.
    struct statvfs fs {};
    ASSERT_EQ(0, ::statvfs(scratch.path.c_str(), &fs));
    // The page counts in kilobytes, so the free blocks are turned into kilobytes as well. The cast
    // comes before the multiplication so that the product is not computed in a narrower type. With
    // more space than this F would be accepted, so the test is skipped.
    if (static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize / 1024 >= 2147483647ULL)
        GTEST_SKIP() << path << " has more than 2 TiB free";
    TextDlgDiskSpace lacking({{path, 2147483647}});
    // F is refused and draws the page again, so the shortage is reported twice; B still leaves.
    type("f\nb\n");
    EXPECT_EQ(Dialog::DLG_BACK, lacking.run());
    EXPECT_EQ(2, occurrences(output(), "You need to free up"));
    EXPECT_EQ(2, occurrences(output(), "Determining the amount of free disk space"));
}

TEST_F(TextDlgDiskSpaceTest, RequirementsKeepTheDownloadAndCapWhatTheIntCannotHold) {
    using needs_t = std::map<std::string, std::int64_t>;
    using page_t = std::map<std::string, int>;
    struct Case {
        const char* what;
        std::uint64_t downloadKb;
        needs_t components;
        page_t page;
    };
    // For "/t" with 5000 to download and 7 from the components the page gets 5000, not the sum
    // 5007. Larger values are capped at INT_MAX: in a 32-bit int 3000000000 would become
    // -1294967296, and (1LL << 32) + 5 would become 5.
    const Case cases[] = {
        {"nothing", 0, {}, {}},
        {"download only", 5000, {}, {{"/t", 5000}}},
        {"components add their own directories", 5000, {{"/opt", 100}, {"/t", 7}}, {{"/opt", 100}, {"/t", 5000}}},
        {"components without download", 0, {{"/t", 7}}, {{"/t", 7}}},
        // Wrapped to an int these would be negative or small and pass the check.
        {"component beyond int", 0, {{"/opt", 3000000000LL}}, {{"/opt", INT_MAX}}},
        {"component sum beyond 32 bits", 0, {{"/opt", (1LL << 32) + 5}}, {{"/opt", INT_MAX}}},
        {"download beyond int", 4294967295u, {}, {{"/t", INT_MAX}}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.page, disk_space_requirements("/t", c.downloadKb, c.components)) << c.what;
}

// A pager that is left before it has read the whole listing.
TEST_F(TextDlgPackagesTest, APagerQuitBeforeTheEndOfTheListingIsNoFailure) {
    std::string many;
    // The names alone come to about 86 KB, more than the 64 KiB a Linux pipe holds by default, so
    // a pipe could not take in the whole listing once the pager has gone.
    for (int i = 0; i < 3000; ++i) many += pkg("package-with-a-long-name-" + std::to_string(i), "1.0-1");
    packages(many, 'b');
    cpkgs_t list(repo.packages.begin(), repo.packages.end());
    // Takes the place of less and exits with 0 without reading its input.
    const std::string bin = scratch.file("less", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(0, ::chmod(bin.c_str(), 0755));
    int result;
    {
        // The script's directory goes first in PATH, so it is found before a real less. The block
        // ends SavedEnv's scope before the checks, which is why result is declared outside it.
        SavedEnv path("PATH");
        ::setenv("PATH", (bin.substr(0, bin.rfind('/')) + ":" + ::getenv("PATH")).c_str(), 1);
        TextDlgPackages page(&list, &repo, false);
        type("s\nq\n");
        result = page.run();
    }
    EXPECT_EQ(Dialog::DLG_QUIT, result);
    // Drawn at the start and again after the pager, so the early exit did not end the page.
    EXPECT_EQ(2, occurrences(output(), "Preparing Your System for Product Installation"));
}
