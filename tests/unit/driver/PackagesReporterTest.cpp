// The resolved package list as a numbered text list and as the "packages" element.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "OptionsTestSupport.h"
#include "driver/PackagesReporter.h"
#include "packages/PackagesTestSupport.h"
#include "packages/Repository.h"

using namespace options_test;

namespace {

// The fixture keeps ownership apart from use: the packages belong to the owned vector, while the
// repository and the list under test hold plain pointers to them. Type 's' stands for the
// installed packages of the fixture, and the other types for packages in the list to process.
class PackagesReporterTest : public OptionsTest {
protected:
    // Removers are created by the repository through addRemoverFor() and are not in the owned
    // vector, so they are deleted here; the list only borrows them.
    ~PackagesReporterTest() override {
        for (auto& [name, remover] : repo.removers) delete remover;
    }

    // A package of the repository; the list gets it unless it is installed.
    Package* add(const char* name, const char* version, Package::type_t type, std::uint32_t size = 10,
                 const char* obsoletes = nullptr, bool kernel = false) {
        owned.push_back(std::make_unique<Package>(name, version));
        Package* p = owned.back().get();
        p->setType(type);
        p->setArch("x86_64");
        // The size field is signed and 32 bits wide. 4000000000 is therefore stored as -294967296,
        // and the reporter has to read it back as unsigned to print the right number.
        p->size = static_cast<std::int32_t>(size);
        if (obsoletes != nullptr) p->addObsolete(obsoletes);
        p->addProvide(p->getSelfProvide());
        if (kernel) p->addProvide("kernel");
        repo.addPackage(p, nullptr);
        return p;
    }
    Package* listed(const char* name, const char* version, Package::type_t type, std::uint32_t size = 10,
                    const char* obsoletes = nullptr, bool kernel = false) {
        Package* p = add(name, version, type, size, obsoletes, kernel);
        list.push_back(p);
        return p;
    }
    // Also accepts names that are not installed; the reporter must then produce no entry for them.
    void remover(const char* name) { list.push_back(repo.addRemoverFor(name)); }

    // Installed: bash, openssl 1.1, kernel 5.10, oldtool, sendmail. To change: two build packages
    // (one replacing sendmail), a thirdparty library, upgrades of openssl and the kernel, bash as
    // it is, removers of oldtool, sendmail (replaced already) and a name that is not installed.
    void mixedList() {
        add("openssl", "1.1-1", 's');
        add("kernel", "5.10-1", 's', 10, nullptr, true);
        add("oldtool", "0.9-1", 's');
        add("sendmail", "8.1-1", 's');
        listed("webpanel", "2.0-1", 'b', 4000000000u);
        listed("openssl", "3.0-2", 'u', 300);
        // Listed with the installed type, so nothing changes for bash. The text report still shows
        // it as an upgrade, while the XML report leaves it out.
        listed("bash", "5.1-1", 's');
        listed("kernel", "6.1-1", 'u', 5000, nullptr, true);
        remover("oldtool");
        listed("mailer", "1:1.5-1", 'b', 4000000000u, "sendmail");
        remover("sendmail");
        remover("nosuchtool");
        listed("thirdlib", "0.1-1", 't', 7);
    }

    // Builds a new reporter for each call, so a test can change the list between two calls and see
    // the effect.
    std::string put(bool xml) {
        std::ostringstream out;
        PackagesReporter(&list, &repo, xml).put(out);
        return out.str();
    }

    Repository repo;
    cpkgs_t list;
    std::vector<std::unique_ptr<Package>> owned;
};

// Installs come first, then upgrades, then removals, each group sorted by name and not by list
// order: webpanel is listed first but printed third. The numbering runs on across the groups. The
// remover of nosuchtool leaves no line, and the kernel in the list adds the closing note.
TEST_F(PackagesReporterTest, TextGroupsInstallsUpgradesAndRemovalsEachRemovalOnce) {
    mixedList();
    pkgtest::LogCapture log;
    EXPECT_EQ(
        "  1. [I] mailer-1:1.5-1.x86_64\n"
        "  2. [I] thirdlib-0.1-1.x86_64\n"
        "  3. [I] webpanel-2.0-1.x86_64\n"
        "  4. [U] bash-5.1-1.x86_64\n"
        "  5. [U] kernel-6.1-1.x86_64\n"
        "  6. [U] openssl-3.0-2.x86_64\n"
        "  7. [R] oldtool-0.9-1.x86_64\n"
        "  8. [R] sendmail-8.1-1.x86_64\n"
        "Note: new kernel installation required\n",
        put(false));
    // sendmail is removed by its remover and replaced by mailer: one entry.
    EXPECT_EQ(1, log.count("create pkgentry sendmail-8.1-1.x86_64 2"));
    // The number at the end of the log line is the action: 0 for this install, 2 for the removal
    // above.
    EXPECT_EQ(1, log.count("create pkgentry webpanel-2.0-1.x86_64 0"));
}

TEST_F(PackagesReporterTest, XmlCountsEachGroupAndLeavesOutUnchangedAndThirdpartyPackages) {
    mixedList();
    statusPrefix = "install_";
    // Bytes count only what is installed or upgraded: the system group shows 300 for openssl,
    // without the 10 of each removed package. The kernel is counted under install_num although its
    // action is "upgrade". The two build packages add up to 8000000000, more than 32 bits can
    // hold, and the epoch stays part of mailer's version.
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><setwright status=\"install_ok\"><packages>"
        "<system_packages install_num=\"0\" upgrade_num=\"1\" remove_num=\"2\" bytes=\"300\">"
        "<package action=\"upgrade\" name=\"openssl\" version=\"3.0\" release=\"2\" arch=\"x86_64\" size=\"300\" />"
        "<package action=\"remove\" name=\"oldtool\" version=\"0.9\" release=\"1\" arch=\"x86_64\" size=\"10\" />"
        "<package action=\"remove\" name=\"sendmail\" version=\"8.1\" release=\"1\" arch=\"x86_64\" size=\"10\" />"
        "</system_packages>"
        "<kernel_packages install_num=\"1\" bytes=\"5000\">"
        "<package action=\"upgrade\" name=\"kernel\" version=\"6.1\" release=\"1\" arch=\"x86_64\" size=\"5000\" />"
        "</kernel_packages>"
        "<build_packages install_num=\"2\" upgrade_num=\"0\" remove_num=\"0\" bytes=\"8000000000\">"
        "<package action=\"install\" name=\"mailer\" version=\"1:1.5\" release=\"1\" arch=\"x86_64\" "
        "size=\"4000000000\" />"
        "<package action=\"install\" name=\"webpanel\" version=\"2.0\" release=\"1\" arch=\"x86_64\" "
        "size=\"4000000000\" />"
        "</build_packages></packages></setwright>\n",
        put(true));
}

// The installed tool is obsoleted twice, by its own new version and by newtool, but because a new
// tool is in the list it counts as upgraded and gets no removal line. Newtool has type 'u' and is
// still an install, since no package of that name is installed.
TEST_F(PackagesReporterTest, ObsoletingAPackageOfTheSameNameIsAnUpgradeNotARemoval) {
    add("tool", "1.0-1", 's');
    listed("tool", "2.0-1", 'u', 10, "tool");
    listed("newtool", "2.0-1", 'u', 10, "tool < 3");
    EXPECT_EQ(
        "  1. [I] newtool-2.0-1.x86_64\n"
        "  2. [U] tool-2.0-1.x86_64\n",
        put(false));

    // Only the list is emptied; the repository keeps its packages. With no new tool in the list,
    // the obsolete of othertool now does remove the installed one.
    list.clear();
    listed("othertool", "1.0-1", 'b', 10, "tool");
    EXPECT_EQ(
        "  1. [I] othertool-1.0-1.x86_64\n"
        "  2. [R] tool-1.0-1.x86_64\n",
        put(false));
}

TEST_F(PackagesReporterTest, NothingToChangeSaysNoPackagesAreRequired) {
    const std::string none = msg("packages_no_reqpackages") + "\n";
    EXPECT_EQ(none, put(false));
    // The XML keeps all three groups even when they are empty, with zero counts and no package
    // elements.
    EXPECT_NE(std::string::npos, put(true).find("<packages>"
                                                "<system_packages install_num=\"0\" upgrade_num=\"0\" remove_num=\"0\" "
                                                "bytes=\"0\" /><kernel_packages install_num=\"0\" bytes=\"0\" />"
                                                "<build_packages install_num=\"0\" upgrade_num=\"0\" remove_num=\"0\" "
                                                "bytes=\"0\" /></packages>"));
    // A dummy package to install and a remover of a name that is not installed change nothing.
    listed("dummy", "1.0", 'd');
    remover("ghost");
    EXPECT_EQ(none, put(false));
}

TEST_F(PackagesReporterTest, NumbersKeepThreeColumnsUntilTheThousandthLine) {
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%04d", i);
        listed(name, "1.0", 'u');
    }
    const std::string text = put(false);
    EXPECT_EQ(0u, text.find("  1. [I] p0000-1.0.x86_64\n")) << text.substr(0, 100);
    EXPECT_NE(std::string::npos, text.find("\n 10. [I] p0009-1.0.x86_64\n"));
    EXPECT_NE(std::string::npos, text.find("\n999. [I] p0998-1.0.x86_64\n1000. [I] p0999-1.0.x86_64\n"));
}

// Both errors have to come before the first byte of output, so that no partial report is written.
// That is why one stream serves both checks: it must still be empty after the first.
TEST_F(PackagesReporterTest, MissingRepositoryOrVersionIsAnInternalErrorBeforeAnyOutput) {
    std::ostringstream out;
    cpkgs_t empty;
    EXPECT_EQ(3, raised_error([&] { PackagesReporter(&empty, nullptr, false).put(out); }).e_class);
    EXPECT_EQ("", out.str());

    // Built by hand instead of through add(), which always passes a version; here the null version
    // is the point. XML mode also shows that not even the document header was written.
    owned.push_back(std::make_unique<Package>("unversioned", nullptr));
    owned.back()->setType('u');
    repo.addPackage(owned.back().get(), nullptr);
    list.push_back(owned.back().get());
    EXPECT_EQ(3, raised_error([&] { PackagesReporter(&list, &repo, true).put(out); }).e_class);
    EXPECT_EQ("", out.str());
}

}  // namespace
