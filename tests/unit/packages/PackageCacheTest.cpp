/*
 * Feeds text records to Package::createFromCache and Repository::addFromCache and checks the
 * packages, errors, line counts and log warnings that come out. A record is a run of tag and value
 * lines: the single fields first, then the dependency lists, then an X line that closes it. The
 * first tests read one record from a string; the later ones read the same text by both routes and
 * compare the results as plain text made by described(). The line counter is passed by reference
 * and runs on from record to record, so that errors can name a line. The string pool is shared by
 * the whole process, so tests that measure it must intern the expected texts first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PackagesTestSupport.h"
#include "packages/DebPackage.h"
#include "packages/DebVersion.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/Package.h"
#include "packages/PackageCache.h"
#include "packages/RPMPackage.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

using pkgtest::raised;
using pkgtest::TextStream;

namespace {

// Goes through the stream operator, so expected texts have the form name-version.arch, as in
// "foo-3:1.0-2.i386".
std::string printed(const Package& p) {
    std::ostringstream os;
    os << p;
    return os.str();
}

// Reads just the first record of the text; the caller owns the package. The stream is closed over
// the local text and is gone on return, so the package must hold all it needs by then. Without a
// counter a local zero serves, which makes the first line number 1 in errors.
std::unique_ptr<Package> read_one(const std::string& text, int* counter = nullptr) {
    TextStream in(text);
    int local = 0;
    return std::unique_ptr<Package>(Package::createFromCache(in.get(), counter ? *counter : local));
}

// The result of the read is dropped inside the lambda, so only the error leaves, by value and
// after the stream is gone.
error read_error(const std::string& text) {
    return raised([&] { read_one(text); });
}

// The line the reader adds to its errors, and the text of the catalog key.
std::string with_input_line(const char* key, int line, const std::string& content) {
    return "Error in Package::createFromCache: input line  " + std::to_string(line) + ": " + content + "\n" +
           pkgtest::message(key) + "\n";
}

// Declared early because tests above its definition use it. Both unnamed namespaces of this source
// are one and the same, so this is the function defined further down.
std::string described(const Package& p);

// Twelve lines, a number the line counting test relies on. The closing newline lets tests append
// more text or a second copy directly.
const char* kExample =
    "F:foo-1.0-2.i386.rpm\nN:foo\nV:1.0\nL:2\nA:i386\nR:libc.so.6\nR:/bin/sh\nP:foo = 1.0-2\nP:/usr/bin/foo\n"
    "m:33261\n5:0123456789abcdef0123456789abcdef\nX:\n";

}  // namespace

// One record that mixes filled, empty and "(none)" values, to show which lines leave something in
// the package and which are merely counted.
TEST(PackageCache, ReadsAFullRecord) {
    int counter = 0;
    auto p = read_one(
        "F:foo-1.0-2.i386.rpm\nN:foo\nE:3\nV:1.0\nL:2\nA:i386\nf:1600000001\ns:2048\nB:1600000000\n"
        "M:0123456789ABCDEF0123456789abcdef\nS:whatever\n"
        "R:libc.so.6\nR:rpmlib(CompressedFileNames) <= 3.0.4-1\nR:/bin/sh\nR:\nR:(none)\n"
        "P:foo = 3:1.0-2\nP:/usr/bin/foo\nm:33261\n5:0123456789abcdef0123456789abcdef\n"
        "P:/usr/share/foo\nm:16877\n5:\nP:/usr/bin/foo-link\nm:41471\n5:foo\n"
        "C:bar < 2\nC:\nO:foo-old\nX:\n",
        &counter);
    EXPECT_NE(dynamic_cast<RPMPackage*>(p.get()), nullptr);
    EXPECT_EQ(printed(*p), "foo-3:1.0-2.i386");
    EXPECT_EQ(p->fileNameAsSet(), "foo-1.0-2.i386.rpm");
    EXPECT_EQ(p->type, 'n');
    // The S line is accepted and counted, yet it leaves source null.
    EXPECT_EQ(p->source, nullptr);
    EXPECT_EQ(p->installTime, 1600000001);
    EXPECT_EQ(p->size, 2048);
    EXPECT_EQ(p->buildTime, 1600000000);
    // The digest is written with capital and small hex digits; both are taken, and the bytes are
    // stored in reading order, 01 first and ef last.
    EXPECT_EQ(p->md5[0], 0x01);
    EXPECT_EQ(p->md5[15], 0xef);
    // Lines that add nothing count too: 11 single fields, 5 R, 10 for the four provides with their
    // m and 5 lines, 2 C, 1 O and the X make 29, plus none for the end of text; the first provide
    // has no detail lines, so the split is 11 + 5 + 4 + 6 + 4 = 30.
    EXPECT_EQ(counter, 30);

    // Asserted on the higher index, since the lines below dereference both entries.
    ASSERT_TRUE(p->getRequire(1));
    EXPECT_EQ(to_string(*p->getRequire(0)), "libc.so.6");
    EXPECT_EQ(to_string(*p->getRequire(1)), "/bin/sh");
    // Five R lines leave two entries: the rpmlib(...) feature, the empty value and "(none)" are
    // dropped.
    EXPECT_FALSE(p->getRequire(2));

    EXPECT_EQ(to_string(*p->getProvide(0)), "foo = 3:1.0-2");
    auto* binary = dynamic_cast<DependencyFile*>(p->getProvide(1).get());
    ASSERT_NE(binary, nullptr);
    // 33261 is octal 100755, which in the POSIX mode layout is a regular file with permissions
    // 755.
    EXPECT_EQ(binary->mode, 33261);
    EXPECT_EQ(binary->md5Text(), "0123456789abcdef0123456789abcdef");
    auto* directory = dynamic_cast<DependencyFile*>(p->getProvide(2).get());
    ASSERT_NE(directory, nullptr);
    // The mode 16877 is octal 040755, a directory in the POSIX layout. Its 5 line is empty, which
    // is accepted.
    EXPECT_TRUE(directory->isDirectory());
    auto* link = dynamic_cast<DependencyFile*>(p->getProvide(3).get());
    ASSERT_NE(link, nullptr);
    // With mode 41471, octal 120777 and so a symbolic link, the 5 line may hold free text and is
    // given back as it stood. For a regular file the same kind of text is refused, as the "5:abc"
    // case further down shows.
    EXPECT_EQ(link->md5Text(), "foo");
    // The owner is a plain pointer back to the package under test, so entries must be attached to
    // the final object and not to a temporary one.
    EXPECT_EQ(p->getProvide(3)->owner, p.get());
    EXPECT_FALSE(p->getProvide(4));
    EXPECT_EQ(to_string(*p->getConflict(0)), "bar < 2");
    EXPECT_FALSE(p->getConflict(1));
    EXPECT_EQ(to_string(*p->getObsolete(0)), "foo-old");
}

// The reader knows name, version and arch before it sets the file name: one of the usual form
// adds nothing to the pool, and every file name reads back as it stood in the record.
TEST(PackageCache, FileNamesReadBackAndTheUsualFormIsNotStored) {
    // An epoch in the E field does not spoil the usual form as long as the file name leaves it
    // out: E:2 with "ztabc_1.0-1_amd64.deb" is usual, while "ztabc_2%3a1.3_all.deb" spells the
    // epoch and must be stored whole. A record without an A line gets "all", which is why
    // "ztabc_1.1_all.deb" still matches.
    struct Case {
        std::string record;
        std::string fileName;
        // True when reading the record must leave the pool at its former size.
        bool usual;
    } cases[] = {
        {"F:pool/z/ztabc_1.0-1_amd64.deb\nN:ztabc\nE:2\nV:1.0\nL:1\nA:amd64\nX:\n", "pool/z/ztabc_1.0-1_amd64.deb",
         true},
        {"F:ztabc_1.1_all.deb\nN:ztabc\nV:1.1\nX:\n", "ztabc_1.1_all.deb", true},
        {"F:ztabc-1.2-3.x86_64.rpm\nN:ztabc\nE:(none)\nV:1.2\nL:3\nA:x86_64\nX:\n", "ztabc-1.2-3.x86_64.rpm", true},
        {"F:ztabc_2%3a1.3_all.deb\nN:ztabc\nE:2\nV:1.3\nX:\n", "ztabc_2%3a1.3_all.deb", false},
        {"F:ztabc_installed.deb\nN:ztabc\nV:1.4\nA:amd64\nX:\n", "ztabc_installed.deb", false},
        {"N:ztabc\nV:1.5\nX:\n", "dummy_filename_ztabc-1.5.rpm", true},
        {"N:ztabc\nE:3\nV:1.6\nL:1\nX:\n", "dummy_filename_ztabc-3:1.6-1.rpm", true},
        // The default is made of the texts as read, which here print otherwise as a version.
        {"N:ztabc\nE:07\nV:1.7\nX:\n", "dummy_filename_ztabc-07:1.7.rpm", false},
    };
    // What the reader interns besides the file name, the empty text every package starts with included.
    for (const char* text : {"", "ztabc", "pool/z/"}) StringPool::intern(text);
    // "all" is needed here even for records without an A line, as it is their default
    // architecture.
    for (const char* arch : {"amd64", "all", "x86_64"}) StringPool::intern(arch);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // Taken anew for each case, because a case with an unusual name leaves the pool larger. No
        // file name occurs twice in the table, so an earlier case cannot hide the growth of a
        // later one.
        const std::size_t before = StringPool::instance().size();
        auto p = read_one(c.record);
        // Compared before the accessors run, so that the reading alone is measured.
        EXPECT_EQ(StringPool::instance().size() == before, c.usual);
        // getFileName would fill in a default if no name were set; fileNameAsSet would not. Asking
        // both shows that the reader itself set the name, the "dummy_filename_" ones included.
        EXPECT_EQ(p->getFileName(), c.fileName);
        EXPECT_EQ(p->fileNameAsSet(), c.fileName);
    }
}

// Two records share a stream and a counter, so the reader must stop right behind the X line and
// leave the rest for the next call.
TEST(PackageCache, CountsEveryLineAcrossRecords) {
    int counter = 0;
    TextStream in(std::string(kExample) + "# between\n" + kExample);
    std::unique_ptr<Package> first(Package::createFromCache(in.get(), counter));
    EXPECT_EQ(counter, 12);
    EXPECT_EQ(printed(*first), "foo-1.0-2.i386");
    std::unique_ptr<Package> second(Package::createFromCache(in.get(), counter));
    // The comment line between the records is counted by the second call: 12 + 1 + 12 = 25.
    EXPECT_EQ(counter, 25);
    EXPECT_EQ(printed(*second), "foo-1.0-2.i386");
    EXPECT_NE(first->name, nullptr);
    // Compares pointers, not letters: equal names share one entry of the string pool.
    EXPECT_EQ(first->name, second->name);
}

// Covers what stands in for a missing field: the name "nameless", the architecture "all", no epoch
// and no release. A "(none)" value counts as missing, so "E:(none)" followed by "E:2" is not a
// repeated tag. Blanks around tags and values are cut off, comment lines are skipped even when
// they look like "#F:x.deb", and the last X needs neither an empty value nor a newline.
TEST(PackageCache, MissingFieldsGetDefaults) {
    struct Case {
        std::string text;
        std::string printed;
        std::string fileName;
    } cases[] = {
        {"V:1.0\nX:\n", "nameless-1.0.all", "dummy_filename_nameless-1.0.rpm"},
        {"N:foo\nE:(none)\nV:2.4\nL:(none)\nA:(none)\nX:\n", "foo-2.4.all", "dummy_filename_foo-2.4.rpm"},
        {"N:foo\nE:1\nV:2.4\nL:3\nX:ignored\n", "foo-1:2.4-3.all", "dummy_filename_foo-1:2.4-3.rpm"},
        {"  N:  foo  \n\tV:1\n   # note\n#F:x.deb\nX:\n", "foo-1.all", "dummy_filename_foo-1.rpm"},
        {"E:(none)\nE:2\nV:1\nX:", "nameless-2:1.all", "dummy_filename_nameless-2:1.rpm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = read_one(c.text);
        EXPECT_EQ(printed(*p), c.printed);
        EXPECT_EQ(p->fileNameAsSet(), c.fileName);
        // The default file name ends in .rpm, and that ending settles the class.
        EXPECT_NE(dynamic_cast<RPMPackage*>(p.get()), nullptr);
    }
}

// A sign is let through at any place, but the conversion stops at one inside the text, so "1-2"
// reads as 1. 2147483647 is the largest 32-bit int; one more is refused with the same error as a
// letter.
TEST(PackageCache, NumbersAcceptDigitsAndSignsOnly) {
    struct Case {
        std::string text;
        int value;  // the install time, build time, size and mode all read it
        bool refused;
    } cases[] = {
        {"0", 0, false},
        {"007", 7, false},
        {"999999999", 999999999, false},
        {"2147483647", 2147483647, false},
        {"+12", 12, false},
        {"-12", -12, false},
        {"1-2", 1, false},
        {"2147483648", 0, true},
        {"99999999999", 0, true},
        {"12a", 0, true},
        {"1.5", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts the text under test into four numeric fields at once. The m line must follow the P
        // line directly, or it would not belong to that entry.
        const std::string record =
            "V:1\nf:" + c.text + "\nB:" + c.text + "\ns:" + c.text + "\nP:/x\nm:" + c.text + "\nX:\n";
        if (c.refused) {
            EXPECT_EQ(read_error(record).getText(), with_input_line("err_non_digit", 5, "P:/x"));
            EXPECT_EQ(read_error("V:1\nP:/x\nm:" + c.text + "\nX:\n").getText(),
                      with_input_line("err_non_digit", 3, "m:" + c.text));
            continue;
        }
        auto p = read_one(record);
        EXPECT_EQ(p->installTime, c.value);
        EXPECT_EQ(p->buildTime, c.value);
        EXPECT_EQ(p->size, c.value);
        // A mode line turns the provide into a file entry even when its value is 0, as the first
        // case of the table shows.
        auto* entry = dynamic_cast<DependencyFile*>(p->getProvide(0).get());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mode, c.value);
    }
}

// The reader makes its packages without a tag map; a map given directly must give the same.
TEST(PackageCache, TagMapGivesThePackageOfItsRecord) {
    // The map is keyed by the tag letter and holds what the record next to it says; the middle
    // case leaves all but the version to the defaults.
    struct Case {
        std::map<char, std::string> tags;
        std::string record;
    } cases[] = {
        {{{'F', "foo-1.0-2.i386.rpm"},
          {'N', "foo"},
          {'E', "3"},
          {'V', "1.0"},
          {'L', "2"},
          {'A', "i386"},
          {'f', "16"},
          {'B', "15"},
          {'s', "2048"},
          {'M', "0123456789abcdef0123456789abcdef"},
          {'S', "x"}},
         "F:foo-1.0-2.i386.rpm\nN:foo\nE:3\nV:1.0\nL:2\nA:i386\nf:16\nB:15\ns:2048\n"
         "M:0123456789abcdef0123456789abcdef\nS:x\nX:\n"},
        {{{'V', "1"}}, "V:1\nX:\n"},
        {{{'F', "bar_1_all.deb"}, {'N', "bar"}, {'V', "1~rc"}}, "F:bar_1_all.deb\nN:bar\nV:1~rc\nX:\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        std::unique_ptr<Package> fromTags(Package::createFromTags(c.tags));
        // Comparing the full descriptions covers class, file name, numbers, digest and lists in
        // one go.
        EXPECT_EQ(described(*fromTags), described(*read_one(c.record)));
    }
    // Without a version, every tag of the map is listed, letters the reader has no use for too.
    pkgtest::LogCapture log;
    // No line belongs to this error, so its text is the catalog message without the "input line"
    // part.
    error e = raised([] { std::unique_ptr<Package>(Package::createFromTags({{'N', "a"}, {'Z', "z"}, {'s', "1"}})); });
    EXPECT_EQ(e.getText(), pkgtest::message("err_cache_pkgvers") + "\n");
    // The listing follows character order, capitals before small letters, which puts 's' last. A,
    // E, F, L and V are shown with empty values although the map lacks them.
    EXPECT_EQ(log.count("]  'A=' 'E=' 'F=' 'L=' 'N=a' 'V=' 'Z=z' 's=1'\n"), 1) << log.text();
}

// The ending of the F value chooses both the package class and the version class. The rest of that
// name plays no part in the identity: "foo_installed.deb" still gives version 1.0~rc1-1, taken
// from V and L.
TEST(PackageCache, DebFileNameGivesADebPackage) {
    auto p = read_one("F:foo_installed.deb\nN:foo\nV:1.0~rc1\nL:1\nA:amd64\nX:\n");
    EXPECT_NE(dynamic_cast<DebPackage*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<DebVersion*>(p->getVersion()), nullptr);
    EXPECT_EQ(printed(*p), "foo-1.0~rc1-1.amd64");
}

// After a P line the reader looks ahead for m and 5 lines. One real value among them makes the
// path a file entry, with mode 0 or an empty digest for the missing half; "(none)" for both leaves
// it a plain dependency. A repeated m line replaces the former, so m:1 followed by m:33188 ends as
// 33188.
TEST(PackageCache, ProvideTakesTheModeAndDigestLinesThatFollowIt) {
    pkgtest::LogCapture log;
    struct Case {
        std::string lines;
        bool isFile;
        int mode;
        std::string md5Text;
        bool hasRequire;  // an R line reached the package
    } cases[] = {
        {"P:/usr/bin/foo\nm:33261\n5:\nX:\n", true, 33261, "", false},
        {"P:/usr/bin/foo\n5:0123456789abcdef0123456789abcdef\nX:\n", true, 0, "0123456789abcdef0123456789abcdef",
         false},
        {"P:/usr/bin/foo\nm:(none)\n5:(none)\nX:\n", false, 0, "", false},
        {"P:/usr/bin/foo\nR:bar\nX:\n", false, 0, "", true},
        {"P:/usr/bin/foo\nm:1\nm:33188\nX:\n", true, 33188, "", false},
        // A blank before the tag ends the provide; the line is then an unknown tag.
        {"P:/usr/bin/foo\n m:1\nX:\n", false, 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        auto p = read_one("N:foo\nV:1\n" + c.lines);
        ASSERT_TRUE(p->getProvide(0));
        EXPECT_FALSE(p->getProvide(1));
        auto* entry = dynamic_cast<DependencyFile*>(p->getProvide(0).get());
        EXPECT_EQ(entry != nullptr, c.isFile);
        EXPECT_EQ(p->getProvide(0)->getName(), "/usr/bin/foo");
        if (entry) {
            EXPECT_EQ(entry->mode, c.mode);
            EXPECT_EQ(entry->md5Text(), c.md5Text);
        }
        // The line that ends the look-ahead must not be lost: "R:bar" right behind the provide
        // still has to arrive as a requirement.
        EXPECT_EQ(p->getRequire(0) != nullptr, c.hasRequire);
    }
    // The blank in front is gone from the warning, because the line went through ordinary tag
    // handling. A count of one also shows that no other case of the table caused this warning.
    EXPECT_EQ(log.count("Warning: unknow tag in cache, whole line is: m:1'"), 1) << log.text();
    // Stray m and 5 lines and unknown tags are skipped with a warning.
    log.clear();
    auto p = read_one("N:foo\nV:1\nR:a\nm:1\nQ:x\nX:\n");
    // One warning for "m:1", which follows an R line and so belongs to no provide, and one for
    // "Q:x". Reading goes on to the X line after both.
    EXPECT_EQ(log.count("Warning: unknow tag in cache, whole line is: "), 2);
    EXPECT_FALSE(p->getProvide(0));
}

TEST(PackageCache, MalformedRecordsAreRefusedWithTheirLine) {
    pkgtest::LogCapture log;
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"N:a\nN:b\nV:1\nX:\n", with_input_line("err_cache_multitag", 2, "N:b")},
        {"N:a\nV:1\nR:a\nN:b\nX:\n", with_input_line("err_cache_semicolon", 4, "N:b")},
        {"N:a\nV:1\nX\n", with_input_line("err_cache_shortline", 3, "X")},
        {"N:a\n\nV:1\nX:\n", with_input_line("err_cache_shortline", 2, "")},
        {"N:a\nV(none)\n", with_input_line("err_cache_shortline", 2, "V")},
        {"N;a\nV:1\nX:\n", with_input_line("err_cache_semicolon", 1, "N;a")},
        {"N:a\nR:b\nX:\n", with_input_line("err_cache_pkgvers", 2, "R:b")},
        {"F:foo.tar.gz\nV:1\nX:\n",
         "Error in Package::createFromCache: input line  3: X:\nUnable to create package object from file "
         "foo.tar.gz\n"},
        {"V:1\nB:soon\nX:\n", with_input_line("err_non_digit", 3, "X:")},
        {"V:1\nP:/x\nm:rwx\nX:\n", with_input_line("err_non_digit", 3, "m:rwx")},
        {"V:1\nP:/x\nm:33188\n5:abc\nX:\n",
         "Error in Package::createFromCache: input line  4: 5:abc\nMD5 string size is not 32- 3 abc\n"},
        {"V:1\nP:/x", with_input_line("err_cache_descend", 2, "P:/x")},
        {"V:1\nP:/x\nm:0\n5:", with_input_line("err_cache_descend", 4, "5:")},
        {"V:1\nR:a\n", pkgtest::message("err_cache_unexpend") + "\n"},
        {"# only a comment\n", pkgtest::message("err_cache_unexpend") + "\n"},
        {"", pkgtest::message("err_cache_unexpend") + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Output to stderr is caught for the length of the read and thrown away; the checks rest
        // on the error and the log.
        testing::internal::CaptureStderr();
        error e = read_error(c.text);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(e.getText(), c.message);
    }
    EXPECT_EQ(log.count("Invalid cache format: tag 'N' occured twice, second in 'N:b'"), 1);
    EXPECT_EQ(log.count("Invalid cache format: multi-occured fields mixed with single-occured fields"), 1);
    // The log form has no blank after the colon, unlike the error text "4: N:b".
    EXPECT_EQ(log.count("Error in Package::createFromCache: input line  4:N:b"), 1);
    // Three cases run out of text without an X outside a provide: "V:1\nR:a\n", the lone comment
    // and the empty text.
    EXPECT_EQ(log.count("createFromCache(): package must terminated with 'X'"), 3);
    // Comes from the record with a name but no version; the absent fields are listed as empty.
    EXPECT_EQ(log.count("]  'A=' 'E=' 'F=' 'L=' 'N=a' 'V='\n"), 1) << log.text();
    // Done after the log counts, because this record repeats the N tag and would add to them.
    pkgtest::expect_class(read_error("N:a\nN:b\n"), 1, 1, 1, 3);
}

TEST(PackageCache, LongLinesAreReadWhole) {
    // Longer than any fixed line buffer: a piece of it must never pass for a line of its own.
    const std::string name(3000, 'n');
    const std::string provide = "lib" + std::string(1500, 'x') + " = 1";
    int counter = 0;
    // The R line is built so that "X:" starts at its character 1022, counted from 0. A reader that
    // cut lines there would take the rest for the end of the record and lose the provide behind
    // it.
    auto p = read_one("N:" + name + "\nV:1\nR:" + std::string(1020, 'a') + "X:\nP:" + provide + "\nX:\n", &counter);
    EXPECT_EQ(std::string(p->name), name);
    EXPECT_EQ(p->getRequire(0)->getName(), std::string(1020, 'a') + "X:");
    EXPECT_EQ(to_string(*p->getProvide(0)), provide);
    // A line counts once however long it is, so the five newlines give 5.
    EXPECT_EQ(counter, 5);
}

namespace {

// Everything a record reader puts into a package, as text.
std::string described(const Package& p) {
    std::ostringstream os;
    // The type name tells an RPM package from a Debian one with equal fields. The digest is raw
    // bytes that may be zero, so its length of 16 is given explicitly instead of being searched
    // for.
    os << p << " " << typeid(p).name() << " " << p.fileNameAsSet() << " " << p.size << " " << p.buildTime << " "
       << p.installTime << " " << std::string(reinterpret_cast<const char*>(p.md5), 16);
    // Pointers avoid copying the lists, and the fixed order of the four keeps two descriptions
    // comparable.
    const std::pair<char, const DependencyList*> lists[] = {
        {'R', &p.requireList}, {'P', &p.provideList}, {'C', &p.conflictList}, {'O', &p.obsoleteList}};
    for (const auto& [tag, list] : lists) {
        for (const DependencyPtr& d : *list) {
            // The reference makes typeid look at the object itself, so the name is that of its
            // actual class and not of the handle.
            const Dependency& entry = *d;
            os << "\n  " << tag << " " << typeid(entry).name() << " " << entry;
            // Mode and digest are added for file entries, so that two entries with the same path
            // but different details do not compare equal.
            if (const auto* file = dynamic_cast<const DependencyFile*>(&entry))
                os << " " << file->mode << " " << file->md5Text();
        }
    }
    return os.str();
}

// Packages read before an error stay in the list, and an empty error means the whole text was
// read. Comparing both parts therefore also shows where the reading stopped.
struct ReadOutcome {
    std::vector<std::string> packages;
    std::string error;
};

// Record by record from the stream, with blanks between records skipped.
ReadOutcome read_record_by_record(const std::string& text) {
    ReadOutcome outcome;
    TextStream in(text);
    // Lives outside the loop so that line numbers run on over the records. Newlines skipped by the
    // loop below are not added; it holds the lines that createFromCache read.
    int counter = 0;
    try {
        // An int keeps EOF apart from any byte value. Blanks are skipped before a record is tried,
        // since trailing ones would otherwise start a record that ends without its X and raise an
        // error.
        for (int c; (c = std::fgetc(in.get())) != EOF;) {
            if (std::isspace(c)) continue;
            // The character belongs to the record's first tag. One pushed-back character is what
            // the C library guarantees, and no more is needed.
            std::ungetc(c, in.get());
            std::unique_ptr<Package> p(Package::createFromCache(in.get(), counter));
            outcome.packages.push_back(described(*p));
        }
    } catch (const error& e) {
        outcome.error = e.getText();
    }
    return outcome;
}

ReadOutcome read_by_repository(const std::string& text) {
    ReadOutcome outcome;
    TextStream in(text);
    Repository repository;
    try {
        // Duplicates are appended because a text may hold the same record twice, and both copies
        // must be compared. The type letter 'u' given here differs from the 'n' of the other
        // route; described() leaves the type out, so this does not show.
        repository.addFromCache(in.get(), 'u', Repository::DUPS_APPEND, nullptr);
    } catch (const error& e) {
        outcome.error = e.getText();
    }
    // Also runs after an error, to collect the packages that were added before it.
    for (Package* p : repository.packages) {
        outcome.packages.push_back(described(*p));
        // The description is taken first; from here on only the strings remain.
        delete p;
    }
    return outcome;
}

// Reads the text by both routes and demands equal errors, line numbers included, and equal
// packages in equal order.
void expect_same_reading(const std::string& text) {
    testing::internal::CaptureStderr();
    const ReadOutcome expected = read_record_by_record(text);
    const ReadOutcome actual = read_by_repository(text);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(actual.error, expected.error);
    // The loop below indexes both lists, so it must not run on different sizes. A failed assertion
    // leaves this helper only; the calling test goes on with its next text.
    ASSERT_EQ(actual.packages.size(), expected.packages.size());
    for (std::size_t i = 0; i < actual.packages.size(); ++i) EXPECT_EQ(actual.packages[i], expected.packages[i]);
}

}  // namespace

// The repository reads its records through a read-ahead buffer of its own; whatever the text,
// it must get the packages, the error and the error's line that the record reader gets.
TEST(PackageCache, RepositoryReadsAsTheRecordReader) {
    pkgtest::LogCapture log;
    using namespace std::string_literals;
    // The case with an embedded NUL needs the s suffix, since a plain literal would be cut at the
    // NUL when turned into a string. The last case has a name of 200000 characters, more than one
    // filling of the 64 KiB buffer can hold.
    const std::string cases[] = {
        kExample,
        std::string(kExample) + "\n  \n# between\n" + kExample + "  \n",
        "F:a.deb\nN:a\nV:1 (none)\nA:(none)amd64\nR:b (none)\nX:",
        "N:a\nV:1\nR:b\0tail\nR:c\nX:\n"s,
        "N:a\r\nV:1\r\nR:b >= 2\r\nX:\r\n",
        "N:a\nN:b\nV:1\nX:\n",
        "N:a\nV:1\nR:a\nN:b\nX:\n",
        "V:1\nP:/x\nm:rwx\nX:\n",
        "V:1\nP:/x\nm:33188\n5:abc\nX:\n",
        "V:1\nP:/x",
        "V:1\nP:/x\nm:0\n5:",
        std::string(kExample) + "V:1\nR:a\n",
        "N:" + std::string(200000, 'n') + "\nV:1\nR:" + std::string(70000, 'r') + "\nX:\n",
    };
    for (const std::string& text : cases) {
        // Shortened because some texts are hundreds of thousands of characters long.
        SCOPED_TRACE(text.substr(0, 80));
        expect_same_reading(text);
    }
}

TEST(PackageCache, RepositoryReadsRecordsAcrossItsBuffer) {
    pkgtest::LogCapture log;
    // A provides line, or the detail lines of a file entry, and the faulty line after them fall
    // on each side of the 64 KiB read-ahead in turn: the error must still name its own line.
    // The marks that a line may carry, a NUL byte and "(none)", fall on each side too.
    using namespace std::string_literals;
    const std::string records[] = {
        "N:a\nV:1\nP:/usr/bin/a\nm:33261\n5:0123456789abcdef0123456789abcdef\nm:rwx\nX:\n", "N:a\nV:1\nP:a = -1\nX:\n",
        "N:a\nV:1\nA:(none)amd64\nR:b\0tail\nR:c (none)\nP:/x\nm:(none)\n5:(none)\0junk\nX:\n"s};
    for (const std::string& record : records) {
        // Moves the record one byte at a time, from ending just before the buffer edge to starting
        // exactly on it.
        for (std::size_t shift = 0; shift < record.size() + 2; ++shift) {
            SCOPED_TRACE(shift);
            // This is the offset at which the record starts. For the second record, 20 bytes long,
            // it runs from 65515, where the record ends one byte before 65536, up to 65536 itself.
            const std::size_t pad = 65536 - record.size() + shift - 1;
            // The padding is a comment line; its '#' and newline account for the 2 taken off. The
            // comment behind the record is longer than the buffer, which forces a further refill,
            // and as no X follows it, a record without a fault still ends in an error that both
            // routes must agree on.
            expect_same_reading("#" + std::string(pad - 2, 'c') + "\n" + record + "#" + std::string(70000, 't') + "\n");
        }
    }
    // Thousands of records: many refills, records cut anywhere.
    std::string many;
    // A record takes at least 58 bytes, so the text exceeds 170000 and needs several refills. The
    // growing numbers change the record lengths, which moves the cuts to different places.
    for (int i = 0; i < 3000; ++i)
        many += "F:p" + std::to_string(i) + ".rpm\nN:p" + std::to_string(i) + "\nV:1." + std::to_string(i) + "\nR:p" +
                std::to_string(i + 1) + " >= 1\nP:/usr/share/p" + std::to_string(i) + "\nm:16877\nX:\n\n";
    expect_same_reading(many);
}

// The writer must refuse what the reader would alter: outer blanks are trimmed, "(none)" is
// removed and a newline would split the line. Values with an inner tab or with bytes outside ASCII
// are refused as well, and so is the empty value. The longest accepted value has 1020 characters,
// which makes 1022 with the tag and colon.
TEST(PackageCache, OnlyValuesThatReadBackUnchangedAreWritten) {
    struct Case {
        std::string value;
        bool readsBack;
    } cases[] = {
        {"foo >= 1:2-3", true},
        {"/usr/bin/foo", true},
        {"", false},
        {" foo", false},
        {"foo ", false},
        {"foo\tbar", false},
        {"foo\nbar", false},
        {"foo(none)", false},
        {"\xc3\xa9t\xc3\xa9", false},
        {std::string(1020, 'a'), true},
        {std::string(1021, 'a'), false},
    };
    for (const Case& c : cases) {
        std::string out;
        package_cache::RecordWriter writer(out);
        EXPECT_EQ(c.readsBack, writer.field('N', c.value)) << c.value;
        // A refused value must leave the output untouched, without even the tag written.
        EXPECT_EQ(c.readsBack ? "N:" + c.value + "\n" : "", out);
    }
}
