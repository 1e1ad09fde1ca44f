/*
 * Exercises Package and its Debian, RPM and extension kinds through their setters, create
 * functions and accessors. Packages come from a name and version, from a file name whose ending
 * picks the class, or from an XML element, and are then read back as printed text, fields and
 * dependency entries. Pointer comparisons check that names and file names come from the shared
 * string pool, and the pool's size shows whether a file name was stored whole or can be remade
 * from name, version and architecture. Tests that count log lines set up their capture before the
 * call that writes them.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <utime.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PackagesTestSupport.h"
#include "common/tinybind.h"
#include "packages/DebPackage.h"
#include "packages/DebVersion.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Package.h"
#include "packages/RPMPackage.h"
#include "packages/StringPool.h"

using pkgtest::raised;

namespace {

// A package whose architecture was not set prints without that part: "foo-1.0-2", but
// "foo-1.0-2.i386" once it is set.
std::string printed(const Package& p) {
    std::ostringstream os;
    os << p;
    return os.str();
}

// Turns the 16 stored bytes into 32 small hex digits, so results compare alike whatever case the
// input had.
std::string md5_of(const Package& p) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : p.md5) {
        // The upper four bits come first: 0xab gives "ab".
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Parses one element from XML text; the document owns it.
class XmlElement {
public:
    explicit XmlElement(const std::string& xml) {
        doc.Parse(xml.c_str());
        // Points into doc, so it is good just as long as this object lives.
        element = doc.RootElement();
        // Stops a typing mistake in a test's XML here, before a null element can reach the code
        // under test.
        if (!element) throw std::runtime_error("bad XML in test");
    }
    TiXmlDocument doc;
    TiXmlElement* element;
};

// The document is gone on return, so a package that needs the element later must have made its own
// copy.
std::unique_ptr<Package> from_xml(const std::string& xml, Package::type_t type) {
    XmlElement e(xml);
    return std::unique_ptr<Package>(Package::createFromXml(e.element, type));
}

}  // namespace

// The default drops the release but keeps the epoch: "3:1.0-2" gives "foo-3:1.0". An epoch with
// nothing behind it gets the version's placeholder text.
TEST(Package, DefaultFileNameIsNameAndVersionWithoutRelease) {
    struct Case {
        const char* version;
        const char* fileName;
    } cases[] = {
        {"1.0", "foo-1.0"}, {"1.0-2", "foo-1.0"}, {"3:1.0-2", "foo-3:1.0"}, {"1:", "foo-1:no_versioning_data"}};
    for (const auto& c : cases) {
        Package p("foo", c.version);
        // Must come first: getFileName fills in the default, after which this accessor no longer
        // returns an empty text.
        EXPECT_EQ(p.fileNameAsSet(), "") << c.version;
        EXPECT_EQ(p.getFileName(), c.fileName) << c.version;
        // Kept once filled.
        EXPECT_EQ(p.fileNameAsSet(), c.fileName) << c.version;
        // Compares the pointers of two calls, so repeated calls must hand out the same text.
        EXPECT_EQ(p.fileNameText(), p.fileNameText());
    }
    Package noVersion("foo", static_cast<Version*>(nullptr));
    // A null version is allowed here and gives a placeholder, whereas getVersion throws for it.
    EXPECT_EQ(noVersion.getFileName(), "foo-(no version)");
    Package named("foo", "1.0");
    named.setFileName("foo-1.0-1.x86_64.rpm");
    EXPECT_EQ(named.getFileName(), "foo-1.0-1.x86_64.rpm");
}

// A file name of the usual form is kept as its directory alone and made again when asked: every
// accessor must give back exactly the text that was set, whatever its form.
TEST(Package, FileNameReadsBackAsSetInEveryForm) {
    // The usual forms are name_version_arch.deb and name-version.arch.rpm, with or without a
    // directory and with the epoch left out: "1:0.17.1-1" matches "ztab-ass_0.17.1-1_amd64.deb",
    // but neither "1%3a0.17.2-1" nor "1:0.17.3-1" in a file name does. The "dummy_filename_" form
    // follows the printed version instead, so it keeps the epoch, carries no architecture and
    // takes no directory. Near misses such as a second .deb or a version ending in a hyphen must
    // be stored whole.
    struct Case {
        const char* name;
        const char* version;
        const char* arch;
        const char* file;
        bool usual;  // whether the base name is made from name, version and arch
    } cases[] = {
        {"ztab-nginx", "1.22.1-9", "amd64", "pool/main/z/ztab-nginx/ztab-nginx_1.22.1-9_amd64.deb", true},
        {"ztab7zip", "22.01+really26.02+dfsg-0+deb12u1", "amd64", "ztab7zip_22.01+really26.02+dfsg-0+deb12u1_amd64.deb",
         true},
        {"ztab-ass", "1:0.17.1-1", "amd64", "pool/main/z/ztab-ass/ztab-ass_0.17.1-1_amd64.deb", true},
        {"ztab-ass", "1:0.17.2-1", "amd64", "ztab-ass_1%3a0.17.2-1_amd64.deb", false},
        {"ztab-ass", "1:0.17.3-1", "amd64", "ztab-ass_1:0.17.3-1_amd64.deb", false},
        {"ztab-arch", "1.0-1", "amd64", "ztab-arch_1.0-1_i386.deb", false},
        {"ztab_lib-x", "2.0-3-4", "all", "/srv/ztab_lib-x_2.0-3-4_all.deb", true},
        {"ztab-plain", "1.0", "all", "ztab-plain_1.0_all.deb", true},
        {"ztab-hyphen", "1.0-", "all", "ztab-hyphen_1.0-_all.deb", false},
        {"ztab-inst", "1.0", "all", "ztab-inst_installed.deb", false},
        {"ztab", "1.0", "all", "ztabx_1.0_all.deb", false},
        {"ztab", "1.0", "all", "ztab_1.0_all.deb.deb", false},
        {"ztab-rpm", "1.22.1-9.el9", "x86_64", "Packages/z/ztab-rpm-1.22.1-9.el9.x86_64.rpm", true},
        {"ztab-bind", "32:9.16.23-1.el9", "x86_64", "ztab-bind-9.16.23-1.el9.x86_64.rpm", true},
        {"ztab-norel", "3.1", "noarch", "ztab-norel-3.1.noarch.rpm", true},
        {"ztab-rpm", "1.0-1", "x86_64", "ztab-rpm_1.0-1_x86_64.rpm", false},
        {"ztab-rpm", "1.0-1", "x86_64", "/ztab-rpm-1.0-1.i686.rpm", false},
        {"ztab-p", "1.0-1", "x86_64", "p.rpm", false},
        // The cache reader's default for a record without a file name, as the version prints.
        {"ztab-dummy", "1.0-2", "x86_64", "dummy_filename_ztab-dummy-1.0-2.rpm", true},
        {"ztab-dummy", "3:1.0-2", "x86_64", "dummy_filename_ztab-dummy-3:1.0-2.rpm", true},
        {"ztab-dummy", "1.0", "all", "dummy_filename_ztab-dummy-1.0.rpm", true},
        {"ztab-dummy", "1.0-2-3", "all", "dummy_filename_ztab-dummy-1.0-2-3.rpm", true},
        {"ztab-dummy", "03:1.0", "all", "dummy_filename_ztab-dummy-03:1.0.rpm", false},
        {"ztab-dummy", "1:", "all", "dummy_filename_ztab-dummy-1:.rpm", false},
        {"ztab-dummy", "1.0", "all", "dummy_filename_ztab-dummy-1.0.deb", false},
        {"ztab-dummy", "1.0", "all", "d/dummy_filename_ztab-dummy-1.0.rpm", false},
        {"ztab-dummy", "1.0", "all", "dummy_filename_ztab-dummy-1.0-.rpm", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = c.file;
        // What the package interns besides its file name, so that only the file name can add to the pool.
        StringPool::intern("");
        StringPool::intern(c.name);
        StringPool::intern(c.arch);
        // Without a slash rfind gives npos, and adding 1 wraps to 0, so the directory is the empty
        // text. For "/srv/ztab_lib-x_2.0-3-4_all.deb" it is "/srv/".
        StringPool::intern(file.substr(0, file.rfind('/') + 1));
        const std::size_t before = StringPool::instance().size();
        std::unique_ptr<Package> p(Package::createFromFile(c.name, c.version, file, c.arch));
        // For an unusual name the pool must have grown, which works because no file text occurs
        // twice in the table.
        EXPECT_EQ(StringPool::instance().size() == before, c.usual);
        EXPECT_EQ(p->getFileName(), file);
        // Asked again because making the text for getFileName must not add it to the pool either.
        EXPECT_EQ(StringPool::instance().size() == before, c.usual);
        EXPECT_EQ(p->fileNameAsSet(), file);
        // This accessor returns a bare pointer, so the full text needs a lasting home, which is
        // the pool. The size is not compared after this point, since the intern call here would
        // add the text anyway.
        EXPECT_EQ(p->fileNameText(), StringPool::intern(file));
        EXPECT_EQ(p->getFileName(), file);

        // Set again on a package of the same identity, then asked in the other order.
        std::unique_ptr<Package> q(Package::createFromFile(c.name, c.version, file, c.arch));
        // Asking for the pointer first shows that it does not depend on an earlier getFileName
        // call.
        EXPECT_EQ(q->fileNameText(), StringPool::intern(file));
        EXPECT_EQ(q->fileNameAsSet(), file);
    }
    // Empty: none, until the default is filled.
    Package none("ztab-none", "1.0-1");
    none.setFileName("ztab-none_1.0-1_all.deb");
    // The empty text wipes the name set just before, and does not keep its directory or form.
    none.setFileName("");
    EXPECT_EQ(none.fileNameAsSet(), "");
    // The default is built anew and without the release, so the former name leaves no trace.
    EXPECT_EQ(none.getFileName(), "ztab-none-1.0");
    EXPECT_EQ(none.fileNameAsSet(), "ztab-none-1.0");
    // A text is read up to a NUL, as before.
    Package nul("ztab-nul", "1.0");
    nul.setArch("all");
    // The 25 characters are 20 for the file name, the NUL and 4 for "tail"; the explicit length
    // keeps the NUL in the string.
    nul.setFileName(std::string("ztab-nul_1.0_all.deb\0tail", 25));
    EXPECT_EQ(nul.getFileName(), "ztab-nul_1.0_all.deb");
}

// The base name of the usual form is made from the package's identity: a later change of that
// identity must leave the file name as it was set.
TEST(Package, FileNameOutlivesAChangeOfIdentity) {
    std::unique_ptr<Package> p(Package::createFromFile("ztab-id", "1.0-1", "d/ztab-id_1.0-1_amd64.deb", "amd64"));
    // The stored form leans on the old architecture. If it were remade from the new one, the name
    // would turn into "d/ztab-id_1.0-1_i386.deb".
    p->setArch("i386");
    EXPECT_EQ(p->getFileName(), "d/ztab-id_1.0-1_amd64.deb");
    EXPECT_EQ(p->fileNameAsSet(), "d/ztab-id_1.0-1_amd64.deb");

    DebPackage d("ztab-ctl", new DebVersion("1.0-1"));
    d.setArch("amd64");
    d.setFileName("ztab-ctl_1.0-1_amd64.deb");
    pkgtest::TextStream control("Package: ztab-other\nVersion: 2:2.0-2\nArchitecture: all\n");
    // Replaces name, version and architecture in one call, so the file name has to be settled
    // before the first of them changes.
    d.readControl(control.get());
    EXPECT_EQ(printed(d), "ztab-other-2:2.0-2.all");
    EXPECT_EQ(d.getFileName(), "ztab-ctl_1.0-1_amd64.deb");

    DebPackage dummy("ztab-dum", new DebVersion("1.0-1"));
    // The same check for the other remade form, which depends on name and printed version but not
    // on the architecture.
    dummy.setFileName("dummy_filename_ztab-dum-1.0-1.rpm");
    pkgtest::TextStream other("Package: ztab-dum2\nVersion: 2.0\n");
    dummy.readControl(other.get());
    EXPECT_EQ(dummy.getFileName(), "dummy_filename_ztab-dum-1.0-1.rpm");
}

TEST(Package, FreshPackageIsUnclassifiedAndEmpty) {
    Package p("foo", "1.0-2");
    // A pointer comparison: the name must be the pool's own copy.
    EXPECT_EQ(p.name, StringPool::intern("foo"));
    EXPECT_EQ(p.type, 'n');
    EXPECT_STREQ(p.arch, "");
    EXPECT_EQ(p.buildTime, 0);
    EXPECT_EQ(p.installTime, 0);
    EXPECT_EQ(p.size, 0);
    EXPECT_EQ(md5_of(p), std::string(32, '0'));
    EXPECT_EQ(p.source, nullptr);
    EXPECT_FALSE(p.hasXmlNode());
    EXPECT_EQ(printed(p), "foo-1.0-2");
    // Setting an empty architecture is not the same as leaving it unset: it becomes "noarch",
    // while a fresh package has an empty text.
    p.setArch("");
    EXPECT_EQ(p.arch, StringPool::intern("noarch"));
    p.setArch("i386");
    EXPECT_EQ(printed(p), "foo-1.0-2.i386");
    EXPECT_EQ(printed(Package("bar", "2:3.1")), "bar-2:3.1");
    // Without a version the name stands alone, with no hyphen behind it.
    EXPECT_EQ(printed(Package("nov", static_cast<Version*>(nullptr))), "nov");
    // Whatever the version's pieces, the printed form holds the version as it prints itself.
    for (const char* text : {"1:-3", "1:", "0:1", ":1", "1.0-", "12:4.5-6.el9"}) {
        Package odd("odd", new Version(text));
        odd.setArch("x86_64");
        EXPECT_EQ(printed(odd), "odd-" + odd.getVersion()->asString() + ".x86_64") << text;
    }
    // An empty version text is refused at construction, unlike the null pointer two checks above.
    EXPECT_EQ(raised([] { Package p("foo", ""); }).getText(), pkgtest::message("err_empty_version") + "\n");
}

TEST(Package, NullVersionAndXmlElementAreRefused) {
    Package p("foo", static_cast<Version*>(nullptr));
    // The getter throws instead of handing a null pointer on.
    error v = raised([&] { p.getVersion(); });
    // rfind with start 0 can match at the beginning alone, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(v.getText().rfind("Try of use NULL pointer: ", 0), 0u);
    pkgtest::expect_class(v, 3, 1, 0, 3);
    // The self provide is built from the version, so it fails in the same way when there is none.
    EXPECT_EQ(raised([&] { p.getSelfProvide(); }).getText().rfind("Try of use NULL pointer: ", 0), 0u);
    // This package was not made from an extension element and has no XML copy to give.
    EXPECT_EQ(raised([&] { p.getXmlNode(); }).getText().rfind("Try of use NULL pointer: ", 0), 0u);
}

TEST(Package, NumbersFromTextAcceptDigitsAndSignsOnly) {
    Package p("foo", "1.0");
    p.setBuildTime("1234567890");
    p.setSize("-12");
    EXPECT_EQ(p.getBuildTime(), 1234567890);
    EXPECT_EQ(p.size, -12);
    // Empty text is no error: it sets 0, replacing the number stored before.
    p.setBuildTime("");
    EXPECT_EQ(p.buildTime, 0);
    // A letter, a point and a number too large for int all give the same error.
    for (const char* bad : {"12a", "1.5", "99999999999"}) {
        error e = raised([&] { p.setSize(bad); });
        EXPECT_EQ(e.getText(), pkgtest::message("err_non_digit") + "\n") << bad;
    }
}

TEST(Package, DependencyListsKeepOrderAndSkipPackageToolFeatures) {
    Package p("foo", "1.0");
    // The feature marker includes the opening bracket: "rpmlib(" is skipped, while "rpmlibfoo"
    // below is an ordinary package name and stays.
    p.addRequire("rpmlib(PayloadIsXz) <= 5.2-1");
    p.addRequire("");
    // Null is ignored just like the empty text before it.
    p.addRequire(nullptr);
    p.addRequire("rpmlibfoo");
    p.addRequire("/bin/sh");
    p.addRequire("bar >= 2");
    p.addProvide("");
    p.addProvide("foo-api = 3");
    p.addConflict("old");
    p.addObsolete("older < 1");
    // Six calls leave three requirements. Asserted because the entries are dereferenced below.
    ASSERT_TRUE(p.getRequire(2));
    // An index past the end gives an empty handle, which is how callers can find the end of a
    // list.
    EXPECT_FALSE(p.getRequire(3));
    EXPECT_EQ(to_string(*p.getRequire(0)), "rpmlibfoo");
    EXPECT_NE(dynamic_cast<DependencyFile*>(p.getRequire(1).get()), nullptr);
    EXPECT_EQ(to_string(*p.getRequire(2)), "bar >= 2");
    EXPECT_EQ(p.getRequire(2)->owner, &p);
    EXPECT_EQ(to_string(*p.getProvide(0)), "foo-api = 3");
    EXPECT_FALSE(p.getProvide(1));
    EXPECT_EQ(to_string(*p.getConflict(0)), "old");
    EXPECT_FALSE(p.getConflict(1));
    EXPECT_EQ(to_string(*p.getObsolete(0)), "older < 1");
    EXPECT_FALSE(p.getObsolete(1));

    // An index out of range changes nothing.
    p.removeRequire(7);
    EXPECT_TRUE(p.getRequire(2));
    // Takes out "/bin/sh"; the entry behind it moves down from index 2 to 1, so indexes noted
    // before a removal no longer hold.
    p.removeRequire(1);
    EXPECT_EQ(to_string(*p.getRequire(0)), "rpmlibfoo");
    EXPECT_EQ(to_string(*p.getRequire(1)), "bar >= 2");
    EXPECT_FALSE(p.getRequire(2));
}

TEST(Package, ProvidesAsksEntriesButNotTheSelfProvide) {
    Package p("foo", "1.0");
    p.addProvide("api = 2");
    DependencyLogical wantApi("api >= 1", nullptr);
    DependencyLogical wantSelf("foo", nullptr);
    // Version 2 of the provided api meets the wanted ">= 1".
    EXPECT_TRUE(p.provides(&wantApi));
    // A package's own name is not among its entries, so this query misses it. Asking the
    // requirement through isSatisfiedBy, as below, finds it.
    EXPECT_FALSE(p.provides(&wantSelf));
    EXPECT_TRUE(wantSelf.isSatisfiedBy(&p));
}

TEST(Package, SelfProvideIsMadeOnceFromNameAndFullVersion) {
    Package p("foo", "2:1.0-3");
    DependencyPtr self = p.getSelfProvide();
    EXPECT_EQ(to_string(*self), "foo = 2:1.0-3");
    EXPECT_EQ(self->owner, &p);
    // The second call must return the same object, not an equal one, so that links to it stay
    // good.
    EXPECT_EQ(p.getSelfProvide(), self);
    // Making the self provide does not put it into the list of provides.
    EXPECT_FALSE(p.getProvide(0));
}

// The name must match as a whole: "kernel-headers" merely begins with it and is no kernel.
TEST(Package, KernelIsANameOrAProvide) {
    Package kernel("kernel", "5.10");
    Package provider("linux-image", "5.10");
    provider.addProvide("kernel = 5.10");
    Package other("kernel-headers", "5.10");
    EXPECT_TRUE(kernel.isKernel());
    EXPECT_TRUE(provider.isKernel());
    EXPECT_FALSE(other.isKernel());
}

TEST(Package, RequiresPackageFollowsResolverLinks) {
    Package app("app", "1.0");
    Package lib("lib", "1.0");
    Package other("other", "1.0");
    app.addRequire("libx");
    app.addRequire("liby");
    lib.addProvide("liby");
    other.addProvide("libx");
    // Matching names are not enough: app requires "liby" and lib provides it, but no resolver link
    // exists yet.
    EXPECT_FALSE(app.requiresPackage(&lib));
    // Links the "libx" requirement alone, so app now depends on other while lib stays unconnected
    // until "liby" is linked too.
    app.getRequire(0)->addResolver(other.getProvide(0));
    EXPECT_TRUE(app.requiresPackage(&other));
    EXPECT_FALSE(app.requiresPackage(&lib));
    app.getRequire(1)->addResolver(lib.getProvide(0));
    EXPECT_TRUE(app.requiresPackage(&lib));
    {
        // A gone capability ends the links of its requirement.
        auto gone = make_dependency<DependencyLogical>("libx", &lib);
        Package app2("app2", "1.0");
        app2.addRequire("libx");
        app2.getRequire(0)->addResolver(gone);
        // The test lets go of the capability while app2's requirement still has a link that was
        // made to it. The order matters: the working resolver is added behind the gone one and is
        // therefore not reached.
        gone.reset();
        app2.getRequire(0)->addResolver(other.getProvide(0));
        EXPECT_FALSE(app2.requiresPackage(&other));
    }
}

// A reference runs from '[' to the next ']' and may hold a further '[', so "[A[B]" looks up "A[B".
// Names are case-sensitive, and an unknown or unclosed reference is left as it stands.
TEST(Package, EvaluateStringReplacesDefinedPropertiesOnce) {
    pkgtest::LogCapture log;
    Package p("foo", "1.0");
    p.setProperty("EXT_CODE", "abc");
    p.setProperty("EMPTY", "");
    p.setProperty("A[B", "ab");
    // Would loop for ever if inserted values were evaluated afresh.
    p.setProperty("LOOP", "[LOOP]");
    // Inserting "x[" into "[TAIL]EXT_CODE]" gives "x[EXT_CODE]". The search resumes at the '['
    // that ends the value, finds a complete reference and yields "xabc".
    p.setProperty("TAIL", "x[");
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"[EXT_CODE]/[NOPE]/x", "abc/[NOPE]/x"},
        {"[EMPTY][EMPTY]x", "x"},
        {"[A[B]", "ab"},
        {"[LOOP]!", "[LOOP]!"},
        {"no references", "no references"},
        {"[EXT_CODE", "[EXT_CODE"},
        {"[ext_code]", "[ext_code]"},
        // The last character of an inserted value is searched again.
        {"[TAIL]EXT_CODE]", "xabc"},
    };
    for (const auto& c : cases) EXPECT_EQ(p.evaluateString(c.text), c.result) << c.text;
    // The logged expression already has "abc" in place of the first reference, so the message
    // shows the text at that stage and not the input.
    EXPECT_EQ(log.count("debug: Package::evaluateString: undefined property NOPE in expression abc/[NOPE]/x"), 1)
        << log.text();
    EXPECT_EQ(p.getProperty("EXT_CODE"), "abc");
    EXPECT_EQ(p.getProperty("MISSING"), "");
    // The five set above: looking up unknown names, by reference or by getProperty, must not
    // create entries.
    EXPECT_EQ(p.getProperties().size(), 5u);
}

// A 64-digit text is cut to its first half, so 'z' characters in the second half do no harm. Both
// overloads must treat a NUL as the end, which makes a text that begins with one equal to the
// empty text.
TEST(Package, Md5TextHas32Or64HexDigits) {
    const std::string d = "00112233445566778899AABBCCDDEEFF";
    struct Case {
        std::string text;
        std::string stored;
    } cases[] = {
        {d, "00112233445566778899aabbccddeeff"},
        {"00112233445566778899aabbccddeeff", "00112233445566778899aabbccddeeff"},
        {d + std::string(32, 'f'), "00112233445566778899aabbccddeeff"},
        // Only the first 32 of 64 digits are read and checked.
        {d + std::string(32, 'z'), "00112233445566778899aabbccddeeff"},
        {"", std::string(32, '0')},
        // The text ends at a NUL.
        {d + std::string(1, '\0') + "tail", "00112233445566778899aabbccddeeff"},
        {std::string(1, '\0') + d, std::string(32, '0')},
    };
    for (const auto& c : cases) {
        for (bool asString : {false, true}) {
            Package p("foo", "1.0");
            // A byte that is not zero, so the cases with empty text show that the digest is really
            // cleared and was not just zero from the start.
            p.md5[0] = 0x77;
            if (asString)
                p.setMd5(c.text);
            else
                p.setMd5(c.text.c_str());
            EXPECT_EQ(md5_of(p), c.stored) << c.text << " as string " << asString;
        }
    }
    Package p("foo", "1.0");
    p.setMd5(d.c_str());
    // Null clears the digest that was set one line earlier.
    p.setMd5(nullptr);
    EXPECT_EQ(md5_of(p), std::string(32, '0'));
    // One digit short, one too many, and the right length with a last character that is not
    // hexadecimal.
    for (const std::string& bad : {std::string(31, '0'), std::string(33, '0'), std::string(31, '0') + "x"}) {
        testing::internal::CaptureStderr();
        error e = raised([&] { p.setMd5(bad.c_str()); });
        error fromString = raised([&] { p.setMd5(bad); });
        testing::internal::GetCapturedStderr();
        pkgtest::expect_class(e, 3, 1, 1, 3);
        EXPECT_EQ(e.getText().rfind("MD5 string ", 0), 0u) << e.getText();
        // The overloads must agree in the message as well as in the refusal.
        EXPECT_EQ(fromString.getText(), e.getText());
    }
}

TEST(Package, FileNameEndDecidesTheKind) {
    std::unique_ptr<Package> rpm(Package::createFromFile("foo", "1.0-2", "foo-1.0-2.i386.rpm"));
    EXPECT_NE(dynamic_cast<RPMPackage*>(rpm.get()), nullptr);
    // Bound to a reference so that typeid reports the actual class of the object.
    const auto& rpmVersion = *rpm->getVersion();
    // Exactly the base class: a dynamic_cast check would also pass for a derived version.
    EXPECT_EQ(typeid(rpmVersion), typeid(Version));
    EXPECT_EQ(rpm->fileNameAsSet(), "foo-1.0-2.i386.rpm");

    std::unique_ptr<Package> deb(Package::createFromFile("foo", "1:1.0-2", "foo_1.0-2_amd64.deb"));
    EXPECT_NE(dynamic_cast<DebPackage*>(deb.get()), nullptr);
    EXPECT_NE(dynamic_cast<DebVersion*>(deb->getVersion()), nullptr);
    // The epoch comes from the version argument; the file name lacks it and is not consulted for
    // it.
    EXPECT_EQ(deb->getVersion()->asString(), "1:1.0-2");

    // Any ending other than the two known ones is refused before a package exists.
    error e = raised([] { Package::createFromFile("foo", "1.0", "foo.tar.gz"); });
    EXPECT_EQ(e.getText(), "Unable to create package object from file foo.tar.gz\n");
    pkgtest::expect_class(e, 0, 0, 0, 0);
}

// The plain kinds share slots of one size; a kind with members of its own must get room of its
// size, and a slot given back must serve the next package whole.
TEST(Package, KindsOfEverySizeLiveSideBySide) {
    // Adds 96 bytes to the base, too much for a slot made for the plain kinds. The fill pattern
    // would reveal a neighbour writing into it.
    struct Larger : Package {
        explicit Larger(const std::string& name) : Package(name, "9.9") { tail.fill('x'); }
        std::array<char, 96> tail;
    };
    // The index picks the kind by i % 3, and the round letter goes into the name, so a package
    // left from the first pass cannot pass for one of the second.
    const auto make = [](int i, const std::string& round) -> Package* {
        const std::string n = std::to_string(i);
        switch (i % 3) {
            case 0:
                return Package::createFromFile("deb" + round + n, "1:" + n + "-1", "deb" + n + "_1_amd64.deb");
            case 1:
                return new Larger("larger" + round + n);
            default:
                return Package::createFromFile("rpm" + round + n, n + ".0-2", "rpm" + n + ".rpm");
        }
    };
    // Rebuilds the expected texts from the same index and round that make used: index 0 in round
    // "a" must print as "deba0-1:0-1".
    const auto expect_whole = [](const Package& p, int i, const std::string& round) {
        const std::string n = std::to_string(i);
        switch (i % 3) {
            case 0:
                EXPECT_EQ(printed(p), "deb" + round + n + "-1:" + n + "-1");
                EXPECT_EQ(p.fileNameAsSet(), "deb" + n + "_1_amd64.deb");
                break;
            case 1: {
                EXPECT_EQ(printed(p), "larger" + round + n + "-9.9");
                // The cast holds because make builds a Larger for exactly these indexes.
                const auto& tail = static_cast<const Larger&>(p).tail;
                EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](char c) { return c == 'x'; }));
                break;
            }
            default:
                EXPECT_EQ(printed(p), "rpm" + round + n + "-" + n + ".0-2");
                EXPECT_EQ(p.fileNameAsSet(), "rpm" + n + ".rpm");
        }
    };
    std::vector<std::unique_ptr<Package>> made;
    for (int i = 0; i < 60; ++i) made.emplace_back(make(i, "a"));
    // Frees 30 of the 60 packages before any is replaced, so many slots are open at once. Even
    // indexes still cover the three kinds: 0 is Debian, 2 is RPM and 4 is Larger.
    for (std::size_t i = 0; i < made.size(); i += 2) made[i].reset();
    // The kind depends on the index, so each place gets the same kind as before with a new name.
    for (std::size_t i = 0; i < made.size(); i += 2) made[i].reset(make(static_cast<int>(i), "b"));
    // Odd places still hold round "a" and show that the frees and refills beside them did no
    // damage.
    for (std::size_t i = 0; i < made.size(); ++i) expect_whole(*made[i], static_cast<int>(i), i % 2 ? "a" : "b");
}

TEST(Package, XmlElementGivesAPackageOfTheFileKind) {
    auto p = from_xml(
        "<package name='foo' file='foo-1.0-2.x86_64.rpm' version='1.0' release='2' arch='x86_64' "
        "md5='0123456789abcdef0123456789ABCDEF' buildtime='1700000000' size='4096'>"
        "<requires>ignored</requires></package>",
        'b');
    EXPECT_NE(dynamic_cast<RPMPackage*>(p.get()), nullptr);
    EXPECT_EQ(printed(*p), "foo-1.0-2.x86_64");
    EXPECT_EQ(p->fileNameAsSet(), "foo-1.0-2.x86_64.rpm");
    EXPECT_EQ(md5_of(*p), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(p->buildTime, 1700000000);
    EXPECT_EQ(p->size, 4096);
    EXPECT_EQ(p->type, 'b');
    EXPECT_FALSE(p->hasXmlNode());
    // For this type the child elements are not read; the extension type below does read them.
    EXPECT_FALSE(p->getRequire(0));

    // Empty attributes differ from missing ones: the release is dropped from the version, the
    // architecture becomes "noarch", and the digest and numbers are accepted as empty.
    auto noRelease = from_xml(
        "<package name='bar' file='bar_2.0_all.deb' version='2.0' release='' arch=''"
        " md5='' buildtime='' size=''/>",
        'n');
    EXPECT_NE(dynamic_cast<DebPackage*>(noRelease.get()), nullptr);
    EXPECT_EQ(printed(*noRelease), "bar-2.0.noarch");
}

TEST(Package, XmlElementMustCarryItsAttributes) {
    pkgtest::LogCapture log;
    // Complete on purpose: the loop takes out one attribute at a time, so the one named in the log
    // is the sole cause.
    const std::string full = "name='foo' file='f.rpm' version='1' release='1' arch='a' md5='' buildtime='1' size='1'";
    // Without a file the file attributes are not needed.
    EXPECT_NO_THROW(from_xml("<package name='foo' file='' version='1' release='' arch='noarch'/>", 'e'));
    for (const char* attribute : {"name", "file", "version", "release", "arch", "md5", "buildtime", "size"}) {
        SCOPED_TRACE(attribute);
        std::string attrs = full;
        const std::string::size_type at = attrs.find(std::string(attribute) + "='");
        // The inner find gets the opening quote and the outer one the closing quote; their
        // distance from the start, plus 1, covers the whole attribute. For "release='1'" that is
        // 11 characters.
        attrs.erase(at, attrs.find('\'', attrs.find('\'', at) + 1) - at + 1);
        // Drops the messages of the previous attribute so that the count below concerns this one.
        log.clear();
        error e = raised([&] { from_xml("<package " + attrs + "/>", 'b'); });
        EXPECT_EQ(e.getText(), pkgtest::message("err_bad_pkgtag") + "\n");
        pkgtest::expect_class(e, 1, 1, 1, 3);
        EXPECT_EQ(log.count(std::string("No '") + attribute + "' attribute for tag 'package'"), 1);
    }
}

TEST(Package, ExtensionElementKeepsACopyAndReadsItsDependencies) {
    pkgtest::LogCapture log;
    // Declared outside the block so that the package lives on after the XML document has been
    // destroyed.
    std::unique_ptr<Package> p;
    {
        XmlElement e(
            "<package name='ext' file='' version='1.2' release='3' arch=''>"
            "<requires>panel &gt;= 18</requires><provides>ext-api</provides>"
            "<conflicts>old-ext</conflicts><obsoletes>ext-legacy</obsoletes><other>x</other></package>");
        // Type 'e' with an empty file gives the extension class, where the ending of a file name
        // cannot decide.
        p.reset(Package::createFromXml(e.element, 'e'));
    }
    auto* ext = dynamic_cast<ExtCatalogPackage*>(p.get());
    ASSERT_NE(ext, nullptr);
    // The element copy outlives the document it came from.
    EXPECT_EQ(p->getXmlNode()->Attribute(std::string("name"))->c_str(), std::string("ext"));
    EXPECT_EQ(p->type, 'e');
    EXPECT_EQ(p->fileNameAsSet(), "");
    EXPECT_EQ(to_string(*p->getRequire(0)), "panel >= 18");
    EXPECT_EQ(to_string(*p->getProvide(0)), "ext-api");
    EXPECT_FALSE(p->getProvide(1));
    EXPECT_EQ(to_string(*p->getConflict(0)), "old-ext");
    EXPECT_EQ(to_string(*p->getObsolete(0)), "ext-legacy");
    // Nothing follows the word "filename" because the package has none.
    EXPECT_EQ(log.count("debug: Package::parseRequires ext filename \n"), 1) << log.text();

    auto withActions =
        from_xml("<package name='ext2' file='' version='1' release='' arch=''><actions/></package>", 'e');
    ASSERT_TRUE(withActions->getProvide(0));
    // An actions element puts the self provide into the list, as the very same object. For an
    // element without one, as above, the list holds just what was written.
    EXPECT_EQ(withActions->getProvide(0), withActions->getSelfProvide());
    EXPECT_EQ(to_string(*withActions->getProvide(0)), "ext2 = 1");
    EXPECT_EQ(log.count("debug: Package ext2::parseRequires: add self provides 0x"), 1);

    // A plain package has no XML element to parse, so the direct call throws.
    error e = raised([] { Package("x", "1").parseRequires(); });
    EXPECT_NE(e.getText().find("Package, line 572"), std::string::npos);
    // An element without text fails inside the XML binding, whose own exception type comes through
    // unchanged.
    EXPECT_THROW(from_xml("<package name='e' file='' version='1' release='' arch=''><requires/></package>", 'e'),
                 tinybind::err);
}

TEST(Package, ExtensionPropertiesHaveAccessors) {
    ExtCatalogPackage ext("ext", "1.0");
    // Before it is set, the code reads as empty text and raises no error.
    EXPECT_EQ(ext.getCode(), "");
    ext.setCode("wp");
    ext.setDisplayName("WordPress");
    ext.setDownloadUrl("https://example.invalid/wp.zip");
    EXPECT_EQ(ext.getCode(), "wp");
    EXPECT_EQ(ext.getDisplayName(), "WordPress");
    EXPECT_EQ(ext.getDownloadUrl(), "https://example.invalid/wp.zip");
    // Shows that the accessors store into the properties that evaluateString looks up, under the
    // names EXT_CODE and EXT_DOWNLOAD_URL.
    EXPECT_EQ(ext.evaluateString("install [EXT_CODE] from [EXT_DOWNLOAD_URL]"),
              "install wp from https://example.invalid/wp.zip");
}

TEST(Package, ReadingFromFileIsRefusedOrSkippedByKind) {
    pkgtest::LogCapture log;
    Package plain("foo", "1.0");
    ExtCatalogPackage ext("ext", "1.0");
    // The cast gives both list elements one pointer type, without which the braces could not be
    // iterated.
    for (Package* p : {&plain, static_cast<Package*>(&ext)}) {
        error e = raised([&] { p->readFromFile(); });
        EXPECT_EQ(e.getText(), pkgtest::message("err_basepkg_noread") + "\n");
        pkgtest::expect_class(e, 0, 1, 1, 3);
    }
    RPMPackage rpm("foo", "1.0-1");
    // In a build without librpm this logs a message and leaves the package as constructed, in
    // contrast to the throwing kinds above.
    rpm.readFromFile();
    EXPECT_EQ(printed(rpm), "foo-1.0-1");
    EXPECT_EQ(log.count("RPMPackage compiled without librpm support"), 1);
}

TEST(Package, FileAttributesComeFromThePackageFile) {
    pkgtest::LogCapture log;
    pkgtest::ScratchDir dir;
    Package p("foo", "1.0");
    p.setFileName(dir.file("foo.rpm", "hello\n"));
    // Access and modification time are set alike to a fixed past value, so the check below cannot
    // pass by picking up the current time.
    utimbuf times{1600000000, 1600000000};
    ASSERT_EQ(::utime(p.fileNameText(), &times), 0);
    p.readFileAttributes();
    EXPECT_EQ(p.installTime, 1600000000);
    // The MD5 of the six bytes of "hello" and its newline.
    EXPECT_EQ(md5_of(p), "b1946ac92492d2347c6235b4d2611184");
    EXPECT_EQ(p.size, 6);

    p.setFileName(dir.file("empty.rpm", ""));
    p.readFileAttributes();
    // An empty file is no failure: the size stays 0 with an error line in the log, and the digest
    // is the MD5 of no data.
    EXPECT_EQ(p.size, 0);
    EXPECT_EQ(md5_of(p), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(log.count("ERROR: Can't get size for " + p.getFileName()), 1);

    p.setFileName(dir.path + "/missing.rpm");
    // A missing file is reported by the standard library's exception, not by the error class used
    // elsewhere here.
    EXPECT_THROW(p.readFileAttributes(), std::filesystem::filesystem_error);

    // A directory opens but cannot be read, for root as well.
    p.setFileName(dir.path + "/unreadable.rpm");
    ASSERT_TRUE(std::filesystem::create_directory(p.fileNameText()));
    error e = raised([&] { p.readFileAttributes(); });
    EXPECT_EQ(e.getText(), "Unable to get MD5 checksum of " + p.getFileName() + " file.\n");
    pkgtest::expect_class(e, 3, 1, 1, 3);
}

// The names run against the creation order, and b is put into the set first, so neither alphabet
// nor insertion order could bring a to the front. The serial number, which grows from one package
// to the next, does.
TEST(Package, PredicateAcceptsAllByDefaultAndOrderFollowsCreation) {
    Package a("zzz", "1.0");
    Package b("aaa", "1.0");
    Package::Predicate any;
    EXPECT_TRUE(any(&a));
    std::set<const Package*, PackageOrder> ordered{&b, &a};
    EXPECT_EQ(*ordered.begin(), &a);
    EXPECT_LT(a.serial, b.serial);
}
