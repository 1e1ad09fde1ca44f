/*
 * Builds real .deb files with dpkg-deb in a scratch directory, lets a DebPackage read them back,
 * and compares the result with the control text and with the file on disk. A test names the file
 * with setFileName before it calls readFromFile. Failures are caught with raised and compared with
 * the catalog message that pkgread_line formats. Tests are skipped where the tool they need is
 * absent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/format.hpp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "PackagesTestSupport.h"
#include "common/md5.h"
#include "common/utils.h"
#include "packages/DebPackage.h"
#include "packages/StringPool.h"

using pkgtest::raised;

namespace {

// Builds a package file with the given control text; empty when dpkg-deb is missing or fails.
std::string build_deb(const pkgtest::ScratchDir& dir, const std::string& fileName, const std::string& control) {
    if (::access("/usr/bin/dpkg-deb", X_OK) != 0) return "";
    const std::string root = dir.path + "/root-" + std::to_string(std::rand());
    std::filesystem::create_directories(root + "/DEBIAN");
    // The file helper is given a name relative to the scratch directory, so the leading path and
    // its slash are cut off, leaving "root-<number>/DEBIAN/control".
    dir.file(root.substr(dir.path.size() + 1) + "/DEBIAN/control", control);
    const std::string target = dir.path + "/" + fileName;
    // --nocheck lets dpkg-deb pack a control text it would otherwise refuse, such as the one
    // without a Version.
    const std::string command = "dpkg-deb --nocheck --root-owner-group -b " + shell_quote(root) + " " +
                                shell_quote(target) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? target : "";
}

std::string pkgread_line(const std::string& file) {
    boost::format text(pkgtest::message("err_pkgread"));
    // Boost.Format throws by default when arguments and placeholders differ in number; with these
    // two bits cleared, a message without a placeholder still formats.
    text.exceptions(boost::io::all_error_bits & ~(boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    return (text % file).str();
}

const char* kControl =
    "Package: hello\nVersion: 2:1.4-3\nArchitecture: amd64\nMaintainer: T <t@example.invalid>\nDescription: test\n";

}  // namespace

TEST(DebPackage, ReadsIdentityAndFileAttributesFromThePackageFile) {
    pkgtest::LogCapture log;
    pkgtest::ScratchDir dir;
    // The file name reaches a shell: it must stay one word and run nothing.
    const std::string path = build_deb(dir, "a b $(touch injected).deb", kControl);
    if (path.empty()) GTEST_SKIP() << "dpkg-deb is not available";

    // The wrong name and the null version ensure that the values checked below come from the file.
    DebPackage p("placeholder", nullptr);
    p.setFileName(path);
    p.readFromFile();
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/injected"));
    EXPECT_FALSE(std::filesystem::exists("injected"));
    EXPECT_EQ(p.name, StringPool::intern("hello"));
    ASSERT_NE(dynamic_cast<DebVersion*>(p.getVersion()), nullptr);
    EXPECT_EQ(p.getVersion()->asString(), "2:1.4-3");
    EXPECT_EQ(p.arch, StringPool::intern("amd64"));
    EXPECT_EQ(p.size, static_cast<std::int32_t>(std::filesystem::file_size(path)));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(p.installTime, st.st_mtime);
    char digest[33];
    // The digest is 32 hex digits and a terminator; setMd5 on a second package turns it into the
    // 16 raw bytes to compare.
    ASSERT_NE(md5_file(path, digest), nullptr);
    Package check("x", "1");
    check.setMd5(digest);
    EXPECT_EQ(std::memcmp(p.md5, check.md5, 16), 0);
}

TEST(DebPackage, ControlWithoutVersionKeepsAKnownVersionAndFailsOtherwise) {
    pkgtest::LogCapture log;
    pkgtest::ScratchDir dir;
    const std::string path =
        build_deb(dir, "it's noversion.deb", "Package: hello\nArchitecture: all\nMaintainer: T <t@x.invalid>\n");
    if (path.empty()) GTEST_SKIP() << "dpkg-deb is not available";

    DebPackage known("hello", new DebVersion("9.9-1"));
    known.setFileName(path);
    known.readFromFile();
    EXPECT_EQ(known.getVersion()->asString(), "9.9-1");
    EXPECT_EQ(known.arch, StringPool::intern("all"));

    // With no version known beforehand there is nothing to fall back on, so the same file must
    // raise an error.
    DebPackage unknown("hello", nullptr);
    unknown.setFileName(path);
    error e = raised([&] { unknown.readFromFile(); });
    const std::string text = e.getText();
    // rfind from position 0 tests for a prefix, since more text follows the first line.
    EXPECT_EQ(text.rfind(pkgread_line(path) + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("DebPackage, line 46"), std::string::npos) << text;
    pkgtest::expect_class(e, 3, 1, 1, 3);
}

TEST(DebPackage, FailingDpkgIsAnErrorNamingTheFile) {
    pkgtest::LogCapture log;
    pkgtest::ScratchDir dir;
    if (::access("/usr/bin/dpkg", X_OK) != 0) GTEST_SKIP() << "dpkg is not installed";
    DebPackage p("broken", new DebVersion("1.0"));
    p.setFileName(dir.file("broken.deb", "not an archive\n"));
    error e = raised([&] { p.readFromFile(); });
    EXPECT_EQ(e.getText(), pkgread_line(std::string(p.fileNameAsSet())) + "\nsetwright: Error in execution of dpkg\n");
    pkgtest::expect_class(e, 4, 2, 2, 2);
}
