// Reading of build descriptions: every section, the component elements, groups, installation
// types and examination records, and the failures with their texts and classifications.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "inventory/BuildInfFile.h"
#include "inventory/RequiredVersion.h"
#include "packages/ExtCatalogPackage.h"
#include "packages/Package.h"
#include "packages/PackagesTestSupport.h"
#include "sources/TestServer.h"

namespace {

using Strings = std::vector<std::string>;
using OptionMap = std::map<std::string, std::string>;

const std::string kFixtures = std::string(SETWRIGHT_TEST_FIXTURES) + "/inventory/binf";
// The root attributes that a description must have. The environment may be empty but not absent.
// Tests append further attributes behind these.
const std::string kRoot =
    "os_name='linux' os_vendor='Debian' os_version='12' os_arch='x86_64' environment='' build_dir='dist'";
// Small component that is kept, thanks to its key package. A description that ends up with neither
// a component nor an include is refused, so tests of other sections add this one.
const std::string kBase =
    "<component name='base' description='Base'><keypackages><keypackage name='base-pkg'/></keypackages></component>";

// A package element that reads without error; inner becomes its child elements. Version 1.0 and
// release 2 are fixed, which is why the file names in the tests have the form p_1.0-2_all.deb.
std::string package_element(const std::string& name, const std::string& file, const std::string& inner = "") {
    return "<package name='" + name + "' file='" + file +
           "' version='1.0' release='2' arch='all' md5='00112233445566778899aabbccddeeff' buildtime='5' size='7'>" +
           inner + "</package>";
}

// The packages and element copies of a description, taken over and freed as the build loader
// would; under the leak checker a failed reading that keeps any of them is a failure.
struct Parsed {
    explicit Parsed(std::unique_ptr<BuildInfFile> parsed) : info(std::move(parsed)) {}
    // Moving leaves a null pointer behind, which is why the destructor tests info before it frees
    // anything. Without that test a moved-from object would call through null.
    Parsed(Parsed&&) = default;
    ~Parsed() {
        if (info) info->deleteOwnedObjects();
    }
    const BuildInfFile* operator->() const { return info.get(); }
    // The checked access raises an exception when the list is shorter than expected, where a plain
    // index would read past its end.
    const BuildInfFile::component_t& component(std::size_t i) const { return *info->components.at(i); }

    std::unique_ptr<BuildInfFile> info;
};

// "name file type" per package.
Strings describe(const std::vector<Package*>& packages) {
    Strings out;
    // The type letter tells which section a package came from: b for components and bootstrappers,
    // u for updates and t for third party.
    for (const Package* p : packages)
        out.push_back(std::string(p->name) + " " + p->getFileName() + " " + static_cast<char>(p->getType()));
    return out;
}

// Joining name and description lets one comparison cover the order, the names and the
// descriptions, including components that should have been dropped.
Strings component_names(const BuildInfFile& info) {
    Strings out;
    for (const auto& c : info.components) out.push_back(c->name + "|" + c->description);
    return out;
}

// "scope name script launcher options base_dir"
Strings describe(const std::vector<BuildInfFile::examine_t>& records) {
    Strings out;
    // An empty field still brings its blank, so a record without launcher, options and base_dir
    // ends in three blanks after the script.
    for (const auto& r : records)
        out.push_back(r.scope + " " + r.name + " " + r.script + " " + r.launcher + " " + r.options + " " + r.base_dir);
    return out;
}

// Whether the log holds the lines one after the other (each line has a time stamp of its own).
bool logged_in_order(const pkgtest::LogCapture& log, const Strings& lines) {
    const std::string text = log.text();
    // Each search starts behind the previous match. Lines in another order therefore fail, a line
    // expected twice needs two occurrences, and other lines may lie in between.
    std::string::size_type at = 0;
    for (const std::string& line : lines) {
        at = text.find(line, at);
        if (at == std::string::npos) return false;
        at += line.size();
    }
    return true;
}

// Writes descriptions into a scratch directory, reads them and tells the two kinds of failure
// apart: the program's own error and the exception of the XML binding. Tests of invalid input work
// on a path, because error texts quote it.
class BuildInfFileTest : public ::testing::Test {
protected:
    // The options are one object for the whole process. A catalog URL set by one test would
    // otherwise decide where later tests fetch their feed.
    void TearDown() override { OptionValues::resetForTests(); }

    // The default name is the same for each call, so the cases of a loop share one path and each
    // must be read before the next is written.
    std::string write(const std::string& text, const std::string& name = "build.inf3") {
        return scratch.file(name, text);
    }
    // A description with the root attributes and children given.
    std::string describe_build(const std::string& children, const std::string& attributes = kRoot,
                               const std::string& root = "build") {
        // The declaration fills the first line and everything else follows on the second. That is
        // why the binding failures below are expected in row 2.
        return write("<?xml version='1.0'?>\n<" + root + " " + attributes + ">" + children + "</" + root + ">\n");
    }
    Parsed load(const std::string& path) {
        // The reader gets the real path and, separately, a location text. Error texts can quote
        // either: the suffix names the path, while the text about an absent component list names
        // the location.
        return Parsed(std::make_unique<BuildInfFile>(path, "velmo/18.0/build.inf3"));
    }
    Parsed parse(const std::string& children, const std::string& attributes = kRoot) {
        return load(describe_build(children, attributes));
    }
    // The error that reading raises; its classification is that of description content.
    error raised(const std::string& path) {
        // Should reading succeed after all, the temporary result frees its packages at once, so no
        // leak hides the missing error.
        return pkgtest::raised([&] { load(path); });
    }
    // The XML binding functions' failure, which no catcher of the reader may touch.
    std::string binding_failure(const std::string& path) {
        try {
            load(path);
        } catch (const tinybind::err& e) {
            return e.text;
        } catch (const error& e) {
            // The wrong kind of failure is reported here. The empty text returned afterwards also
            // fails the caller's search, so the case cannot pass.
            ADD_FAILURE() << "an error instead: " << e.getText();
            return "";
        }
        ADD_FAILURE() << "nothing raised";
        return "";
    }

    // One capture serves the whole test. A test that counts lines per case has to clear it between
    // cases; otherwise the counts cover all cases so far.
    pkgtest::LogCapture log;
    pkgtest::ScratchDir scratch;
};

// Looks at the build level of full.inf3. The two tests after it load the same fixture for its
// components and for its groups and installation types.
TEST_F(BuildInfFileTest, ReadsEveryBuildLevelSectionOfAFullDescription) {
    const Parsed info = load(kFixtures + "/full.inf3");
    // This is the location text handed to the reader, not the path of the fixture that was opened.
    EXPECT_EQ("velmo/18.0/build.inf3", info->config_location);

    const BuildInfFile::config_t& c = info->config;
    EXPECT_EQ((Strings{"linux", "Debian", "12", "bookworm", "x86_64", "kx", "pre-", "-suf", "soon"}),
              (Strings{c.os_name, c.os_vendor, c.os_version, c.os_release_name, c.os_arch, c.environment,
                       c.qv_template_prefix, c.qv_template_suffix, c.deprecated}));
    EXPECT_TRUE(c.repodata);
    EXPECT_EQ("http://yum.example/velmo", c.yum_source);
    EXPECT_EQ("3.2", c.yum_minimal_version);
    EXPECT_TRUE(c.send_feedback);
    EXPECT_TRUE(c.uninstall_support);
    EXPECT_TRUE(c.gpgcheck);
    EXPECT_EQ("http://repo.example/velmo", c.apt_repository);
    EXPECT_EQ("velmo-18", c.apt_source);
    EXPECT_EQ("-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQENBFake\n=AbCd\n-----END PGP PUBLIC KEY BLOCK-----",
              c.gpg_public_key);

    const BuildInfFile::product_t& p = info->product;
    EXPECT_EQ("velmo", p.id);
    // Each keypackages element of the product has its own list here, and one without key packages
    // leaves an empty list in its place. Upgrade and product codes go into flat lists instead.
    EXPECT_EQ((std::vector<Strings>{{"velmo-core", "velmo-web"}, {}, {}}), p.keypackages);
    EXPECT_EQ((Strings{"U1", "U2"}), p.upgrade_codes);
    EXPECT_EQ((Strings{"P1"}), p.product_codes);
    EXPECT_EQ(
        (Strings{"VELMO_18_0_1", "Velmo 18", "heron", "18.0.1", "17.0", "/etc/velmo/params"}),
        (Strings{p.release_id, p.release_name, p.codename, p.version, p.upgrade_allowed_from, p.parameters_file}));

    EXPECT_EQ("dist", info->build.dir);
    EXPECT_EQ("headers.gz", info->build.headers_file);
    EXPECT_EQ("updates", info->updates.dir);
    EXPECT_EQ("updates.gz", info->updates.headers_file);
    EXPECT_EQ("thirdparty", info->thirdparty.dir);
    EXPECT_EQ("third.gz", info->thirdparty.headers_file);

    EXPECT_EQ((Strings{"velmo-fix velmo-fix_18.0.2-1_amd64.deb u"}), describe(info->update_packages));
    EXPECT_EQ((std::map<std::string, OptionMap>{{"www/nginx", {{"SSL", "on"}, {"HTTP2", "off"}}}}),
              info->update_package_options);
    EXPECT_EQ((Strings{"libextra libextra-2.0-1.x86_64.rpm t"}), describe(info->thirdparty_packages));
    EXPECT_TRUE(info->ext_catalog_packages.empty());

    EXPECT_EQ((Strings{"old-panel"}), info->removable_packages);
    EXPECT_EQ((Strings{"broken-lib", ""}), info->force_remove_packages);
    EXPECT_EQ((Strings{"libvelmo", "velmo-php"}), info->preferred_packages);
    // The sizes are kilobytes: 524288 is 512 MB and 65536 is 64 MB.
    EXPECT_EQ((std::map<std::string, std::int32_t>{{"/opt/velmo", 524288}, {"/var/lib/velmo", 65536}}),
              info->diskspace);

    EXPECT_EQ((Strings{"setup-tools setup-tools_2.1-3_all.deb b"}), describe(c.bootstrapper_packages));
    // The whole element is kept beside the packages read from it, so that its other children, such
    // as the action, stay available.
    ASSERT_NE(nullptr, c.bootstrapper);
    EXPECT_EQ("bootstrapper", c.bootstrapper->ValueStr());
    ASSERT_NE(nullptr, c.bootstrapper->FirstChildElement("action"));
    EXPECT_EQ("echo done", *c.bootstrapper->FirstChildElement("action")->Attribute(std::string("cmd")));
    EXPECT_EQ((Strings{"pre_any disk disk.sh /bin/bash --quick ", "post_install panel panel.sh   "}),
              describe(c.examine));

    // Written because the description has a yum element; a description without one does not get
    // this line.
    EXPECT_EQ(1, log.count("DEBUG: release VELMO_18_0_1 have facilities for install/update and use yum.\n"));
    EXPECT_TRUE(logged_in_order(log, {"parse bootstrapper for build\n", " add package setup-tools_2.1-3_all.deb\n",
                                      "1 build packages added from bootstrapper\n"}));
    EXPECT_EQ(1, log.count("Load and parse component list from " + kFixtures + "/full.inf3\n"));
}

TEST_F(BuildInfFileTest, ReadsTheComponentElementsOfAFullDescription) {
    const Parsed info = load(kFixtures + "/full.inf3");
    // An include takes a place in the list under a fixed name, with the included file in the
    // description field. An empty description is replaced by the component's name and a remark.
    EXPECT_EQ((Strings{"base|Velmo core", "dummy_component_name_for_include|addons/mail/build.inf3",
                       "db|db (description empty)"}),
              component_names(*info.info));

    const BuildInfFile::component_t& base = info.component(0);
    EXPECT_EQ("kx", base.environment);
    EXPECT_EQ((Strings{"core", "web server"}), base.classes);
    EXPECT_EQ((Strings{"velmo-core velmo-core_18.0.1-1_amd64.deb b", "velmo-docs velmo-docs_18.0.1-1_all.deb b"}),
              describe(base.packages));
    // Two keypackages elements stay two separate entries, each with its own key packages, excluded
    // packages and provided names. Merging them would lose which names belong together.
    ASSERT_EQ(2u, base.keypackages.size());
    EXPECT_EQ((Strings{"velmo-core"}), base.keypackages[0].keypackage);
    EXPECT_EQ((Strings{"velmo-legacy"}), base.keypackages[0].nokeypackage);
    EXPECT_EQ((Strings{"velmo-api"}), base.keypackages[0].keyprovide);
    EXPECT_EQ((Strings{"velmo-cli"}), base.keypackages[1].keyprovide);
    EXPECT_TRUE(base.keypackages[1].keypackage.empty());
    // Only the first list element counts; an item without a name is an empty name.
    EXPECT_EQ((Strings{"old-tool", ""}), base.expackages);
    EXPECT_EQ((Strings{"stale-lib"}), base.rmpackages);
    EXPECT_EQ((Strings{"base-template"}), base.qvtemplates);
    EXPECT_EQ((Strings{"db"}), base.requires_);
    EXPECT_EQ((Strings{"web"}), base.hardwired_with);
    EXPECT_EQ((Strings{"lite"}), base.conflicts);
    ASSERT_NE(nullptr, base.settings);
    EXPECT_EQ("settings", base.settings->ValueStr());
    EXPECT_NE(nullptr, base.settings->FirstChildElement("param"));
    ASSERT_NE(nullptr, base.bootstrapper);
    EXPECT_NE(nullptr, base.bootstrapper->FirstChildElement("action"));
    EXPECT_EQ((Strings{"velmo-boot velmo-boot_1.0-1_all.deb b"}), describe(base.bootstrapper_packages));
    EXPECT_EQ((Strings{"pre_install ports check_ports.sh /bin/sh -x ", "post_any health health.sh   "}),
              describe(base.examine));
    EXPECT_EQ(
        (std::map<std::string, OptionMap>{{"www/nginx", {{"SSL", "on"}, {"HTTP2", "off"}}}, {"db/pg", {{"TZ", ""}}}}),
        base.ports_options);
    EXPECT_EQ((std::vector<bool>{true, false, false, false, false, false}),
              (std::vector<bool>{base.uninstall_support, base.legacy, base.component_1, base.hidden,
                                 base.show_installed_hidden, base.deny_implicit_removal}));
    EXPECT_TRUE(
        logged_in_order(log, {"parse bootstrapper for component base\n", " add package velmo-boot_1.0-1_all.deb\n",
                              "1 build packages added from bootstrapper\n"}));

    const BuildInfFile::component_t& include = info.component(1);
    // The placeholder carries nothing but its name and the file to include. Its other fields keep
    // their defaults, among them uninstall support, which is on.
    EXPECT_TRUE(include.packages.empty());
    EXPECT_TRUE(include.keypackages.empty());
    EXPECT_TRUE(include.uninstall_support);

    const BuildInfFile::component_t& db = info.component(2);
    // Each switch is the reverse of its value in the base component, so one that is never read
    // would show up in one of the two.
    EXPECT_EQ((std::vector<bool>{false, true, true, true, true, true}),
              (std::vector<bool>{db.uninstall_support, db.legacy, db.component_1, db.hidden, db.show_installed_hidden,
                                 db.deny_implicit_removal}));
    EXPECT_EQ(nullptr, db.settings);
    EXPECT_EQ(nullptr, db.bootstrapper);
}

TEST_F(BuildInfFileTest, ReadsTheGroupsAndInstallationTypesOfAFullDescription) {
    const Parsed info = load(kFixtures + "/full.inf3");
    ASSERT_EQ(1u, info->insttypes.size());
    EXPECT_EQ("typical", info->insttypes[0].name);
    EXPECT_EQ("Typical set", info->insttypes[0].description);
    EXPECT_EQ((Strings{"base", "db"}), info->insttypes[0].components);

    ASSERT_EQ(1u, info->groups.size());
    const BuildInfFile::group_t& server = info->groups[0];
    EXPECT_EQ("server", server.name);
    EXPECT_EQ("Server parts", server.description);
    EXPECT_FALSE(server.radio);
    EXPECT_FALSE(server.has_switch_rules);
    EXPECT_EQ((Strings{"base"}), server.components);
    ASSERT_EQ(1u, server.groups.size());
    // A group can hold components and further groups side by side, each kind in a list of its own.
    const BuildInfFile::group_t& engines = server.groups[0];
    EXPECT_TRUE(engines.radio);
    EXPECT_EQ("Database engine", engines.description);
    EXPECT_EQ("db", engines.default_component);
    EXPECT_EQ((Strings{"db", "mail"}), engines.components);
    EXPECT_TRUE(engines.has_switch_rules);
    // Each pair holds the from and the to value of one rule.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"db", "mail"}}), engines.switch_rules);
}

// Both root names lead to the same result, from the sections down to the components. Another name
// is refused with an error that quotes the path in its own text and therefore gets no suffix.
TEST_F(BuildInfFileTest, RootNamesBuildAndBuild1ReadAlikeAndOthersAreRefused) {
    for (const std::string root : {"build", "build_1"}) {
        SCOPED_TRACE(root);
        const Parsed info = load(describe_build(kBase, kRoot + " apt_source='s'", root));
        EXPECT_EQ("dist", info->build.dir);
        EXPECT_EQ("s", info->config.apt_source);
        EXPECT_EQ((Strings{"base|Base"}), component_names(*info.info));
    }
    const std::string wrong = describe_build(kBase, kRoot, "release");
    const error e = raised(wrong);
    EXPECT_EQ("The root element is named incorrectly in the file " + wrong + "\n", e.getText());
    pkgtest::expect_class(e, 1, 1, 1, 3);
}

TEST_F(BuildInfFileTest, RequiredInstallerVersionIsCheckedBeforeTheRootName) {
    // The root name and the required version are both wrong here, so the exception shows which
    // check comes first. In the other order the description would fail over its root name before
    // the need for another installer came up.
    const std::string path =
        describe_build("<exact_required_setwright version='0.0.0.1-other'/>" + kBase, kRoot, "release");
    EXPECT_THROW(load(path), RequiredVersion::NeedSelfUpgrade);
}

TEST_F(BuildInfFileTest, UnreadableDocumentsRaiseTheirErrors) {
    const std::string missing = scratch.path + "/missing.inf3";
    const std::string malformed = write("<build build_dir='d'>", "bad.inf3");
    const std::string rootless = write("<?xml version='1.0'?>\n<!-- nothing here -->\n", "rootless.inf3");
    // The nesting goes far beyond what the parser accepts. It has to stop at its limit of 256
    // levels, since a recursion through 100000 elements could use up the stack.
    std::string nested = "<build build_dir='d'>";
    for (int i = 0; i < 100000; ++i) nested += "<e>";
    const std::string deep = write(nested, "deep.inf3");
    struct Case {
        std::string path;
        std::string text;
        bool whole;  // the text is the whole message, not only its start
    };
    // The column follows from the text: the opening build tag takes 21 characters, and 255 inner
    // elements of 3 characters fill levels 2 to 256. The element that goes too deep therefore
    // starts at column 21 + 765 + 1 = 787. An empty path is refused before any file is touched,
    // with a text of its own.
    const std::vector<Case> cases = {
        {"", "The 'config' build attribute is empty.\n", true},
        {missing, "Syntax error in file " + missing + ":\nFailed to open file\n", true},
        {malformed, "Syntax error in file " + malformed + ":\n", false},
        {rootless, "An XML root element was not found in the file " + rootless + "\n", true},
        {deep, "Syntax error in file " + deep + ":\nElements nested deeper than 256 levels (row:1 col:787)\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const error e = raised(c.path);
        // Searching backwards from position 0 can match only at the very start. For the malformed
        // file the parser's detail behind the start is left uncompared.
        if (c.whole)
            EXPECT_EQ(c.text, e.getText());
        else
            EXPECT_EQ(0u, e.getText().rfind(c.text, 0)) << e.getText();
        pkgtest::expect_class(e, 1, 1, 1, 3);
    }
    // No file access for an empty path, so not even the first log line.
    EXPECT_EQ(0, log.count("Load and parse component list from \n"));
}

// A required attribute that is absent: before the components the error is bare, from the
// components to the build's examination records it names the file.
TEST_F(BuildInfFileTest, MissingRequiredAttributesAreNamed) {
    // Goes into the last case, where two packages have already been made when a later element
    // fails.
    const std::string pkg = package_element("p", "p_1.0-2_all.deb");
    struct Case {
        std::string what;
        std::string attributes;
        std::string children;
        std::string attribute;
        // Whether the text ends with the path of the file. False for the root attributes and the
        // yum element, which are read before the components.
        bool namesFile;
    };
    // Where several attributes are absent, the error names the one read first: os_vendor comes
    // before environment, and the scope of an examination before its name and script. Element
    // cases use the valid root attributes and root cases a valid component, so nothing else can
    // fail.
    const std::vector<Case> cases = {
        {"os_name", "os_vendor='D' os_version='1' os_arch='a' environment='' build_dir='d'", kBase, "os_name", false},
        {"first of two", "os_name='l' os_version='1' os_arch='a' build_dir='d'", kBase, "os_vendor", false},
        {"os_version", "os_name='l' os_vendor='D' os_arch='a' environment='' build_dir='d'", kBase, "os_version",
         false},
        {"os_arch", "os_name='l' os_vendor='D' os_version='1' environment='' build_dir='d'", kBase, "os_arch", false},
        {"environment", "os_name='l' os_vendor='D' os_version='1' os_arch='a' build_dir='d'", kBase, "environment",
         false},
        {"build_dir", "os_name='l' os_vendor='D' os_version='1' os_arch='a' environment=''", kBase, "build_dir", false},
        {"yum source", kRoot, "<yum minimal_version='1'/>" + kBase, "source", false},
        {"yum version", kRoot, "<yum source='s'/>" + kBase, "minimal_version", false},
        {"component name", kRoot, "<component description='d'><qvtemplate name='t'/></component>", "name", true},
        {"component description", kRoot, "<component name='c'><qvtemplate name='t'/></component>", "description", true},
        {"keypackage", kRoot,
         "<component name='c' description='d'><keypackages><keypackage/></keypackages></component>", "name", true},
        {"nokeypackage", kRoot,
         "<component name='c' description='d'><keypackages><nokeypackage/></keypackages></component>", "name", true},
        {"keyprovide", kRoot,
         "<component name='c' description='d'><keypackages><keyprovide/></keypackages></component>", "name", true},
        {"qvtemplate", kRoot, "<component name='c' description='d'><qvtemplate/></component>", "name", true},
        {"include", kRoot, kBase + "<include/>", "config", true},
        {"component examine", kRoot,
         "<component name='c' description='d'><qvtemplate name='t'/><examine name='n' script='s'/></component>",
         "scope", true},
        {"directory_use path", kRoot, kBase + "<diskspace><directory_use value='1'/></diskspace>", "path", true},
        {"directory_use value", kRoot, kBase + "<diskspace><directory_use path='/'/></diskspace>", "value", true},
        {"updates_dir", kRoot, kBase + "<updates headers_file='h'/>", "updates_dir", true},
        {"option block name", kRoot, kBase + "<updates updates_dir='u'><package/></updates>", "name", true},
        {"option name", kRoot,
         kBase + "<updates updates_dir='u'><package name='p'><option value='v'/></package></updates>", "name", true},
        {"option value", kRoot,
         kBase + "<updates updates_dir='u'><package name='p'><option name='o'/></package></updates>", "value", true},
        {"thirdparty_dir", kRoot, kBase + "<thirdparty/>", "thirdparty_dir", true},
        {"ext_catalog url", kRoot, kBase + "<ext_catalog/>", "url", true},
        {"removable name", kRoot, kBase + "<removable_packages><package/></removable_packages>", "name", true},
        {"preferred name", kRoot, kBase + "<preferred_packages><package/></preferred_packages>", "name", true},
        {"examine scope", kRoot, kBase + "<examine name='n' script='s'/>", "scope", true},
        {"examine name", kRoot, kBase + "<examine scope='pre_any' script='s'/>", "name", true},
        {"examine script", kRoot, kBase + "<examine scope='pre_any' name='n'/>", "script", true},
        {"examine scope first", kRoot, kBase + "<examine/>", "scope", true},
        // A package made before the failure is released with the rest.
        {"after a package", kRoot,
         "<component name='c' description='d'>" + pkg + "<bootstrapper>" + pkg +
             "</bootstrapper><qvtemplate/></component>",
         "name", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = describe_build(c.children, c.attributes);
        const error e = raised(path);
        // Both parts bring a full stop, so two in a row are expected when the file is named: not
        // found.. Error while parse.
        EXPECT_EQ("The attribute " + c.attribute + " was not found." +
                      (c.namesFile ? ". Error while parse " + path : std::string()) + "\n",
                  e.getText());
        pkgtest::expect_class(e, 1, 1, 1, 3);
    }
}

// These descriptions are well-formed and have their attributes, but their content makes no usable
// list. The texts are followed by the path of the file.
TEST_F(BuildInfFileTest, InvalidContentRaisesItsErrorNamingTheFile) {
    const std::string pkg = package_element("p", "p_1.0-2_all.deb");
    struct Case {
        std::string what;
        std::string children;
        std::string text;  // before the file suffix
    };
    // In the second case the component has only a relation and is dropped, which leaves the list
    // as empty as in the first. A keypackages element must list a keypackage, nokeypackage or
    // keyprovide; a package beside it does not help, and neither does a child of another kind.
    const std::vector<Case> cases = {
        {"no component", "<diskspace/>",
         "The list of product components was not found in the file velmo/18.0/build.inf3"},
        {"only a dropped component", "<component name='c' description='d'><requires>x</requires></component>",
         "The list of product components was not found in the file velmo/18.0/build.inf3"},
        {"empty keypackages", "<component name='c' description='d'>" + pkg + "<keypackages/></component>",
         "The list of key packages of the component c is empty."},
        {"keypackages with other children",
         "<component name='c' description='d'><keypackages><package name='x'/></keypackages></component>",
         "The list of key packages of the component c is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = describe_build(c.children);
        const error e = raised(path);
        EXPECT_EQ(c.text + ". Error while parse " + path + "\n", e.getText());
        pkgtest::expect_class(e, 1, 1, 1, 3);
    }
    // The log is not cleared between the cases, so this counts over all four: only the second one
    // drops a component.
    EXPECT_EQ(1, log.count("Warning: component c have no build or keypackages, ignore.\n"));
}

// One unreadable package fails the whole description and is not skipped, whether it stands in a
// component, the updates, the third party section or the build's bootstrapper.
TEST_F(BuildInfFileTest, PackageElementsThatCannotBeReadFailTheDescription) {
    const std::string good = package_element("good", "good_1.0-2_all.deb");
    // Three of the cases put a good package in front of the bad one. It exists when the failure
    // comes, and the reader has to free it because no result is returned.
    const std::vector<std::string> cases = {
        "<component name='c' description='d'>" + good +
            "<package name='x' file='x.tgz' version='1' release='1' "
            "arch='a'/></component>",
        kBase + "<updates updates_dir='u'>" + good + "<package name='y' file='y.deb'/></updates>",
        kBase + "<thirdparty thirdparty_dir='t'><package file='z.rpm'/></thirdparty>",
        kBase + "<bootstrapper>" + good + "<package name='b'/></bootstrapper>",
    };
    for (const std::string& children : cases) {
        SCOPED_TRACE(children);
        const std::string path = describe_build(children);
        const error e = raised(path);
        // The text in front depends on what the package element lacks, so only the end of the last
        // line is compared.
        const std::string last = e.lines.back();
        EXPECT_EQ(". Error while parse " + path, last.substr(last.size() - (". Error while parse " + path).size()));
    }
}

// Binding failures are exceptions of another type than error and must arrive without the file
// suffix. The next test shows that an error from the installation types does get it.
TEST_F(BuildInfFileTest, BindingFailuresPassThroughUnchanged) {
    struct Case {
        std::string what;
        std::string children;
        std::string start;
    };
    // An XML comment between a and b splits the text into two nodes, and a key made of blanks has
    // no text node at all. The expected starts stop before the column, which depends on the length
    // of the root attributes.
    const std::vector<Case> cases = {
        {"group member without name",
         kBase + "<component_groups><group name='g'><component default='true'/></group></component_groups>",
         "There is no attribute 'name' in element component (row:2 col:"},
        {"type component without text",
         kBase + "<installation_types><type name='t'><component/></type></installation_types>",
         "Text node not found in element 'component' (row:2 col:"},
        {"type component with two texts",
         kBase + "<installation_types><type name='t'><component>a<!--c-->b</component></type></installation_types>",
         "There is not only text node in element 'component' (row:2 col:"},
        {"empty key", kBase + "<gpg_public_key>  </gpg_public_key>", "Text node not found in element 'gpg_public_key'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = binding_failure(describe_build(c.children));
        EXPECT_EQ(std::string::npos, text.find("Error while parse")) << text;
        EXPECT_NE(std::string::npos, text.find(c.start)) << text;
    }
}

// An installation type has to name at least one component, and none of the names may be empty.
// Either fault is reported as an internal error, with the file named as usual.
TEST_F(BuildInfFileTest, InstallationTypeWithoutComponentsIsAnInternalError) {
    struct Case {
        std::string type;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"<type name='empty'/>", "Installation type 'empty' names no component"},
        // A text node that holds nothing passes the binding functions but names no component.
        {"<type name='blank'><component><![CDATA[]]></component></type>",
         "Installation type 'blank' names an empty component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string path = describe_build(kBase + "<installation_types>" + c.type + "</installation_types>");
        const error e = raised(path);
        // Class 3 marks an internal error; faults in the content of a description have class 1.
        EXPECT_EQ(3, e.e_class);
        EXPECT_EQ(0u, e.getText().find("An internal error occured in set-wright")) << e.getText();
        EXPECT_NE(std::string::npos, e.getText().find(". Error while parse " + path + "\n"));
        // The type at fault is named in the log line, while the checks on the error cover only its
        // general start and the file.
        EXPECT_EQ(1, log.count(c.logged));
    }
}

// The product section is optional, so a failure inside it becomes a warning and reading goes on
// with the next section. Fields set before the failure keep their values.
TEST_F(BuildInfFileTest, ProductSectionFailsSoftlyKeepingWhatWasRead) {
    const std::string warning = "Warning: There is some error during read optional config section 'product': ";
    struct Case {
        std::string what;
        std::string product;
        std::string logged;
        std::vector<Strings> keypackages;
        Strings upgradeCodes;
        std::string productId;
    };
    // What remains shows the order of reading. Without a release, the id, the key packages and the
    // upgrade code are already stored. With an empty key package only the id is: the unfinished
    // list is not added, and the release R behind it is never reached, so its id stays empty.
    const std::vector<Case> cases = {
        {"no product", "", warning + "There is no child element 'product' in tag 'build'", {}, {}, ""},
        {"no release",
         "<product id='p'><keypackages><keypackage>k</keypackage><upgrade_code>u</upgrade_code></keypackages>"
         "</product>",
         warning + "There is no child element 'release' in tag 'product'",
         {{"k"}},
         {"u"},
         "p"},
        {"empty key package",
         "<product id='p'><keypackages><keypackage/></keypackages><release id='R'/></product>",
         warning + "Text node not found in element 'keypackage'",
         {},
         {},
         "p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has to show its own warning once, so lines of earlier cases are removed.
        log.clear();
        const Parsed info = parse(c.product + kBase);
        EXPECT_EQ(1, log.count(c.logged)) << log.text();
        EXPECT_EQ(c.productId, info->product.id);
        EXPECT_EQ(c.keypackages, info->product.keypackages);
        EXPECT_EQ(c.upgradeCodes, info->product.upgrade_codes);
        EXPECT_EQ("", info->product.release_id);
        EXPECT_EQ("", info->product.version);
        // The sections after it are read as usual.
        EXPECT_EQ("dist", info->build.dir);
    }
}

// A value that is not recognised is no error; the switch just stays off.
TEST_F(BuildInfFileTest, RootSwitchesTakeOnlyTheirExactValues) {
    struct Case {
        std::string attributes;
        bool repodata;
        bool sendFeedback;
        bool uninstallSupport;
    };
    // The switches differ in what they take: repodata is turned on by yes alone, send_feedback and
    // uninstall_support by yes or true. Case matters, so Yes and TRUE do nothing. At the root
    // uninstall_support is off when absent, whereas a component has it on.
    const std::vector<Case> cases = {
        {"", false, false, false},
        {"repodata='yes' send_feedback='yes' uninstall_support='yes'", true, true, true},
        {"repodata='true' send_feedback='true' uninstall_support='true'", false, true, true},
        {"repodata='Yes' send_feedback='1' uninstall_support='TRUE'", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const Parsed info = parse(kBase, kRoot + " " + c.attributes);
        EXPECT_EQ(c.repodata, info->config.repodata);
        EXPECT_EQ(c.sendFeedback, info->config.send_feedback);
        EXPECT_EQ(c.uninstallSupport, info->config.uninstall_support);
    }
}

TEST_F(BuildInfFileTest, GpgCheckFollowsTheAttributeAndTheHost) {
    // The values deb and rpm turn the check on only on a host of that family, so their expected
    // results are asked from the host and the test holds on either.
    const Opsys host;
    struct Case {
        std::string value;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"yes", true},  {"true", true}, {"deb", host.isDebianLike()}, {"rpm", host.isRedHatLike()}, {"no", false},
        {"YES", false}, {"1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Parsed info = parse(kBase, kRoot + " gpgcheck='" + c.value + "'");
        EXPECT_EQ(c.expected, info->config.gpgcheck);
    }
    // The key is read whatever the switch says.
    const Parsed keyOnly = parse(kBase + "<gpg_public_key>K</gpg_public_key>");
    EXPECT_FALSE(keyOnly->config.gpgcheck);
    EXPECT_EQ("K", keyOnly->config.gpg_public_key);
}

TEST_F(BuildInfFileTest, KeyKeepsItsLinesWhileOtherTextsAreCondensed) {
    // The key loses the indentation of its lines but keeps its line breaks. The empty line after
    // the first one must survive too, because in an armoured key it separates the headers from the
    // data.
    const Parsed info = parse(
        "<component name='c' description='d'><qvtemplate name='t'/><requires>\n   db   \n</requires></component>"
        "<installation_types><type><component>\n  c\n</component></type></installation_types>"
        "<gpg_public_key>\n    -----BEGIN PGP PUBLIC KEY BLOCK-----\n\n"
        "    mQENBFake\n    =AbCd\n    -----END PGP PUBLIC KEY BLOCK-----\n  </gpg_public_key>");
    EXPECT_EQ("-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQENBFake\n=AbCd\n-----END PGP PUBLIC KEY BLOCK-----",
              info->config.gpg_public_key);
    // In the same document the text of requires is db between line breaks and blanks, and only the
    // name is left.
    EXPECT_EQ((Strings{"db"}), info.component(0).requires_);
    EXPECT_EQ((Strings{"c"}), info->insttypes.at(0).components);
    // Other texts of the process are still condensed afterwards.
    EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed());
}

// A path has one entry, so a directory listed twice keeps its last value and the two are not added
// up: 1 followed by 2M gives 2048.
TEST_F(BuildInfFileTest, DiskSpaceIsKeptInKilobytesPerDirectory) {
    struct Case {
        std::string uses;
        std::map<std::string, std::int32_t> expected;
    };
    // A number counts megabytes with or without its unit, so 512 and 512M both give 512 * 1024 =
    // 524288. Text that is no number gives 0, and a negative one stays negative. 2097151 * 1024 =
    // 2147482624 still fits into 32 bits, while 2097152 * 1024 is one more than INT32_MAX and is
    // held at that limit.
    const std::vector<Case> cases = {
        {"<directory_use path='/a' value='512M'/><directory_use path='/b' value='512'/>",
         {{"/a", 524288}, {"/b", 524288}}},
        {"<directory_use path='/a' value='1'/><directory_use path='/a' value='2M'/>", {{"/a", 2048}}},
        {"<directory_use path='/a' value=' 7MB'/>", {{"/a", 7168}}},
        {"<directory_use path='/a' value='-3'/>", {{"/a", -3072}}},
        {"<directory_use path='/a' value='lots'/>", {{"/a", 0}}},
        {"<directory_use path='/a' value='99999999999M'/>", {{"/a", INT32_MAX}}},
        {"<directory_use path='/a' value='2097152'/>", {{"/a", INT32_MAX}}},
        {"<directory_use path='/a' value='2097151'/>", {{"/a", 2147482624}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uses);
        const Parsed info = parse(kBase + "<diskspace>" + c.uses + "</diskspace>");
        EXPECT_EQ(c.expected, info->diskspace);
    }
}

// A lone component is a complete description. The absence of the other sections is no error but
// leaves a line in the log for each of those listed below.
TEST_F(BuildInfFileTest, AbsentOptionalSectionsLeaveTheirFieldsEmptyAndAreLogged) {
    const Parsed info = parse(kBase);
    EXPECT_EQ("", info->updates.dir);
    EXPECT_EQ("", info->thirdparty.dir);
    EXPECT_EQ("", info->build.headers_file);
    EXPECT_EQ("", info->config.yum_source);
    EXPECT_EQ("", info->config.gpg_public_key);
    EXPECT_EQ(nullptr, info->config.bootstrapper);
    EXPECT_TRUE(info->config.examine.empty());
    EXPECT_TRUE(info->groups.empty());
    EXPECT_TRUE(info->insttypes.empty());
    EXPECT_TRUE(info->diskspace.empty());
    EXPECT_TRUE(info->preferred_packages.empty());
    for (const std::string line :
         {"Warning: no 'diskspace' section in config\n", "No updates section in this build\n",
          "No thirdparty section in this build\n", "No ext_catalog section in this build\n",
          "No removers section in this build.\n", "No force remove packages list in this build.\n",
          "No preferrers section in this build.\n"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(1, log.count(line));
    }
    // The lines about yum and the bootstrapper speak of something found, so a description without
    // these elements must not have them.
    EXPECT_EQ(0, log.count("have facilities for install/update"));
    EXPECT_EQ(0, log.count("parse bootstrapper"));
}

TEST_F(BuildInfFileTest, EachLineIsLoggedAtItsLevel) {
    // A product that fails, a dropped component, a build bootstrapper, every optional section absent.
    const std::string path = describe_build(
        "<yum source='s' minimal_version='1'/><product><keypackages><keypackage/></keypackages><release id='R'/>"
        "</product><component name='x' description='d'><bootstrapper/></component>" +
        kBase + "<bootstrapper/>");
    struct Case {
        std::string line;
        // The lowest threshold at which the line is written.
        int level;
        int times;
    };
    // The line about 0 packages comes twice, once for the bootstrapper of component x and once for
    // the build's. The yum line names release R although the product section fails before its
    // release is stored, so it does not depend on that field.
    const std::vector<Case> cases = {
        {"Load and parse component list from " + path + "\n", 3, 1},
        {"DEBUG: release R have facilities for install/update and use yum.\n", 3, 1},
        {"Warning: There is some error during read optional config section 'product': ", 1, 1},
        {"parse bootstrapper for component x\n", 3, 1},
        {"0 build packages added from bootstrapper\n", 3, 2},
        {"Warning: component x have no build or keypackages, ignore.\n", 0, 1},
        {"Warning: no 'diskspace' section in config\n", 2, 1},
        {"No updates section in this build\n", 1, 1},
        {"No thirdparty section in this build\n", 1, 1},
        {"No ext_catalog section in this build\n", 3, 1},
        {"No removers section in this build.\n", 1, 1},
        {"No force remove packages list in this build.\n", 1, 1},
        {"No preferrers section in this build.\n", 1, 1},
        {"parse bootstrapper for build\n", 3, 1},
    };
    // A line appears when its level is not above the threshold: the disk space warning of level 2
    // is absent at 0 and 1 and present at 2 and 3. The dropped component has level 0 and is
    // reported at each threshold.
    for (int threshold = 0; threshold <= 3; ++threshold) {
        log.clear();
        Log::fileLevel = threshold;
        load(path);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line + " at threshold " + std::to_string(threshold));
            EXPECT_EQ(c.level <= threshold ? c.times : 0, log.count(c.line));
        }
    }
}

TEST_F(BuildInfFileTest, UpdatesHoldPackagesAndOptionBlocks) {
    // Package elements of this section are of two kinds. One with the attributes of a package
    // becomes an update package, while one with just a name is a block of options, kept under that
    // name even when it holds none.
    const Parsed info = parse(kBase + "<updates updates_dir='u'>" + package_element("fix", "fix_1.0-2_all.deb") +
                              "<package name='empty'/>"
                              "<package name='www/nginx'><option name='A' value='1'/><option name='A' value='2'/>"
                              "<option name='B' value='x'/></package>"
                              "<package name='www/nginx'><option name='C' value='3'/></package>"
                              "</updates>");
    EXPECT_EQ((Strings{"fix fix_1.0-2_all.deb u"}), describe(info->update_packages));
    // A later block replaces the earlier one as a whole.
    EXPECT_EQ((std::map<std::string, OptionMap>{{"empty", {}}, {"www/nginx", {{"C", "3"}}}}),
              info->update_package_options);
    // The headers file is optional, unlike the directory of the updates, whose absence is an
    // error.
    EXPECT_EQ("", info->updates.headers_file);
}

// A component's switches know only the lower-case words true and false; the yes that the root
// accepts means nothing here.
TEST_F(BuildInfFileTest, ComponentAttributesCompareExactly) {
    struct Case {
        std::string attributes;
        bool uninstallSupport;
        bool legacy;
        bool hidden;
        bool showInstalledHidden;
        bool denyImplicitRemoval;
    };
    // Uninstall support is on unless the value is exactly false, so no and FALSE leave it on. The
    // other switches are off unless the value is exactly true, so yes, True, 1 and on leave them
    // off.
    const std::vector<Case> cases = {
        {"", true, false, false, false, false},
        {"uninstall_support='no' legacy='yes' hidden='True' show_installed_hidden='1' deny_implicit_removal='on'", true,
         false, false, false, false},
        {"uninstall_support='false' legacy='true' hidden='true' show_installed_hidden='true' "
         "deny_implicit_removal='true'",
         false, true, true, true, true},
        {"uninstall_support='FALSE'", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const Parsed info =
            parse("<component name='c' description='d' " + c.attributes + "><qvtemplate name='t'/></component>");
        const BuildInfFile::component_t& component = info.component(0);
        EXPECT_EQ(c.uninstallSupport, component.uninstall_support);
        EXPECT_EQ(c.legacy, component.legacy);
        EXPECT_EQ(c.hidden, component.hidden);
        EXPECT_EQ(c.showInstalledHidden, component.show_installed_hidden);
        EXPECT_EQ(c.denyImplicitRemoval, component.deny_implicit_removal);
        EXPECT_EQ("", component.environment);
    }
}

TEST_F(BuildInfFileTest, ComponentClassesAreACommaSeparatedList) {
    struct Case {
        std::string classes;
        Strings expected;
    };
    // Blanks around a name are cut off. Quotes keep blanks and commas inside a name, so the fourth
    // case gives two classes and not three, and a backslash puts a quote inside the quotes. The
    // quotes are written as entities, which the parser turns back before the list is split.
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {" a , b,c ", {"a", "b", "c"}},
        {"&quot;web server, extra&quot;, plain", {"web server, extra", "plain"}},
        {"&quot;say \\&quot;hi\\&quot;&quot;", {"say \"hi\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classes);
        const Parsed info =
            parse("<component name='c' description='d' classes='" + c.classes + "'><qvtemplate name='t'/></component>");
        EXPECT_EQ(c.expected, info.component(0).classes);
    }

    // A name with a blank but no quotes is refused. The first error line is left uncompared; the
    // second names the component and, with its own full stop, the file.
    const std::string path = describe_build(
        "<component name='web' description='d' classes='two words'>"
        "<qvtemplate name='t'/></component>");
    const error e = raised(path);
    ASSERT_EQ(2u, e.lines.size());
    EXPECT_EQ("Failed to parse list of classes for product component 'web'.. Error while parse " + path, e.lines[1]);
    pkgtest::expect_class(e, 1, 1, 1, 3);
}

// A component is kept only for content that can be installed or recognised as installed. Dropping
// one is logged and does not fail the description as long as another component is left.
TEST_F(BuildInfFileTest, ComponentsWithNothingToInstallOrRecogniseAreDropped) {
    const std::string pkg = package_element("p", "p_1.0-2_all.deb");
    struct Case {
        std::string what;
        std::string content;
        bool kept;
    };
    // A package, key packages, a template or a port element each keep the component, even a port
    // without name or options. Relations, examinations and name lists do not, and neither does a
    // bootstrapper, although it holds a package.
    const std::vector<Case> cases = {
        {"relations and examination only",
         "<requires>x</requires><hardwired_with>y</hardwired_with><examine scope='pre_any' name='n' script='s'/>",
         false},
        {"bootstrapper only", "<bootstrapper>" + pkg + "</bootstrapper>", false},
        {"name lists only",
         "<expackages><expackage name='e'/></expackages><rmpackages><rmpackage name='r'/>"
         "</rmpackages>",
         false},
        {"a package", pkg, true},
        {"key packages", "<keypackages><keyprovide name='k'/></keypackages>", true},
        {"a template", "<qvtemplate name='t'/>", true},
        {"one empty port", "<comp_ports_options><port/></comp_ports_options>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // The base component follows in each case, because a description whose only component is
        // dropped would raise an error.
        const Parsed info = parse("<component name='c' description='d'>" + c.content + "</component>" + kBase);
        EXPECT_EQ(c.kept ? (Strings{"c|d", "base|Base"}) : (Strings{"base|Base"}), component_names(*info.info));
        EXPECT_EQ(c.kept ? 0 : 1, log.count("Warning: component c have no build or keypackages, ignore.\n"));
    }
}

TEST_F(BuildInfFileTest, ComponentListsKeepTheirDocumentOrder) {
    // Elements of one kind are scattered between others here, and each list must still follow the
    // document.
    const Parsed info =
        parse("<component_1 name='c' description='d'>" + package_element("one", "one_1.0-2_all.deb") +
              "<keypackages><keypackage name='k1'/><keyprovide name='p1'/><keypackage name='k2'/></keypackages>"
              "<keypackages><nokeypackage name='n1'/></keypackages>"
              "<requires>r1</requires><conflicts>x</conflicts><requires>r2</requires><requires/>"
              "<qvtemplate name='t1'/><qvtemplate name='t2'/>" +
              package_element("two", "two_1.0-2_all.rpm", "<settings id='first'/>") +
              package_element("three", "three_1.0-2_all.deb", "<settings id='last'/>") +
              "<examine scope='post_upgrade' name='second' script='b.sh'/>"
              "<comp_ports_options><port name='p'><option name='A' value='1'/></port>"
              "<port name='p'><option name='B' value='2'/><option name='B' value='3'/></port></comp_ports_options>"
              "</component_1>");
    const BuildInfFile::component_t& c = info.component(0);
    // Records that the element was called component_1; otherwise it is read like any component.
    EXPECT_TRUE(c.component_1);
    EXPECT_EQ((Strings{"one one_1.0-2_all.deb b", "two two_1.0-2_all.rpm b", "three three_1.0-2_all.deb b"}),
              describe(c.packages));
    ASSERT_EQ(2u, c.keypackages.size());
    // Order is kept within a kind only: that p1 stood between k1 and k2 can no longer be seen.
    EXPECT_EQ((Strings{"k1", "k2"}), c.keypackages[0].keypackage);
    EXPECT_EQ((Strings{"p1"}), c.keypackages[0].keyprovide);
    EXPECT_EQ((Strings{"n1"}), c.keypackages[1].nokeypackage);
    // The empty requires element adds nothing, whereas an expackages item without a name adds an
    // empty one.
    EXPECT_EQ((Strings{"r1", "r2"}), c.requires_);
    EXPECT_EQ((Strings{"t1", "t2"}), c.qvtemplates);
    // The last package with settings wins.
    ASSERT_NE(nullptr, c.settings);
    EXPECT_EQ("last", *c.settings->Attribute(std::string("id")));
    EXPECT_EQ((Strings{"post_upgrade second b.sh   "}), describe(c.examine));
    // The second block for port p replaces the first as a whole, so option A is gone. Within a
    // block the later value of an option wins, so B is 3 and not 2.
    EXPECT_EQ((std::map<std::string, OptionMap>{{"p", {{"B", "3"}}}}), c.ports_options);
}

TEST_F(BuildInfFileTest, IncludesArePlaceholdersInDocumentOrder) {
    // None of the included files exists, so reading would fail if it tried to open them. A
    // component behind the updates section still joins the list, so components need not stand
    // together.
    const Parsed info = parse("<include config='a/build.inf3'/>" + kBase +
                              "<updates updates_dir='u'/><include config='b/build.inf3'/>"
                              "<component name='late' description=''><qvtemplate name='t'/></component>");
    EXPECT_EQ((Strings{"dummy_component_name_for_include|a/build.inf3", "base|Base",
                       "dummy_component_name_for_include|b/build.inf3", "late|late (description empty)"}),
              component_names(*info.info));

    // An include alone is enough.
    const Parsed only = parse("<include config='c/build.inf3'/>");
    EXPECT_EQ((Strings{"dummy_component_name_for_include|c/build.inf3"}), component_names(*only.info));
}

TEST_F(BuildInfFileTest, GroupsFormATreeInDocumentOrder) {
    // The first top-level group nests three levels deep to test the recursion. The second has no
    // name, a type that differs from radio in its first letter, and rules that each lack one side.
    const Parsed info = parse(kBase +
                              "<component_groups>"
                              "<group name='top'><group name='mid1'><group name='leaf' type='radio'>"
                              "<component name='a' default='true'/><component name='b' default='true'/>"
                              "<component name='c' default='yes'/></group></group>"
                              "<group name='mid2'><switch_rules/></group></group>"
                              "<group type='Radio'><switch_rules><allow from='x'/><allow to='y'/></switch_rules>"
                              "<switch_rules><allow from='ignored' to='ignored'/></switch_rules></group>"
                              "</component_groups>"
                              "<component_groups><group name='ignored'/></component_groups>");
    // Only the first component_groups element counts, so the group in the second one is not among
    // the two.
    ASSERT_EQ(2u, info->groups.size());
    const BuildInfFile::group_t& top = info->groups[0];
    EXPECT_EQ("top", top.name);
    ASSERT_EQ(2u, top.groups.size());
    EXPECT_EQ("mid1", top.groups[0].name);
    EXPECT_EQ("mid2", top.groups[1].name);
    ASSERT_EQ(1u, top.groups[0].groups.size());
    const BuildInfFile::group_t& leaf = top.groups[0].groups[0];
    EXPECT_TRUE(leaf.radio);
    EXPECT_EQ((Strings{"a", "b", "c"}), leaf.components);
    // Components a and b are both marked as default and the later mark wins. The yes on c is no
    // mark, because only true counts.
    EXPECT_EQ("b", leaf.default_component);
    EXPECT_TRUE(leaf.groups.empty());
    EXPECT_FALSE(leaf.has_switch_rules);
    // The flag tells an empty switch_rules element from an absent one: mid2 has it set with no
    // pairs, while leaf has neither.
    EXPECT_TRUE(top.groups[1].has_switch_rules);
    EXPECT_TRUE(top.groups[1].switch_rules.empty());

    const BuildInfFile::group_t& unnamed = info->groups[1];
    EXPECT_EQ("", unnamed.name);
    EXPECT_FALSE(unnamed.radio);
    EXPECT_EQ("", unnamed.default_component);
    EXPECT_TRUE(unnamed.has_switch_rules);
    // A rule without from or to is kept with an empty text on that side. The second switch_rules
    // element of the group is ignored.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"x", ""}, {"", "y"}}), unnamed.switch_rules);
}

TEST_F(BuildInfFileTest, InstallationTypesListTheirComponents) {
    const Parsed info = parse(kBase +
                              "<installation_types>"
                              "<type><component>a</component></type>"
                              "<type name='full' description='All'><component>b</component><component>a</component>"
                              "</type></installation_types>"
                              "<installation_types><type name='ignored'><component>x</component></type>"
                              "</installation_types>");
    // The second installation_types element is ignored as a whole, so its type is not counted.
    ASSERT_EQ(2u, info->insttypes.size());
    // Name and description may both be absent, unlike the components, without which a type is an
    // error.
    EXPECT_EQ("", info->insttypes[0].name);
    EXPECT_EQ("", info->insttypes[0].description);
    EXPECT_EQ((Strings{"a"}), info->insttypes[0].components);
    EXPECT_EQ("full", info->insttypes[1].name);
    EXPECT_EQ("All", info->insttypes[1].description);
    // The document's order is kept and not sorted: b stands before a.
    EXPECT_EQ((Strings{"b", "a"}), info->insttypes[1].components);
}

TEST_F(BuildInfFileTest, ExaminationRecordsOfTheBuildAndItsComponents) {
    const Parsed info = parse(
        "<component name='c' description='d'><qvtemplate name='t'/>"
        "<examine scope='pre_upgrade' name='first' script='a.sh' options='-v'/>"
        "<examine scope='post_any' name='second' script='b.sh' launcher='/usr/bin/env'/></component>"
        "<examine scope='pre_install' name='build' script='c.sh'/>");
    // Launcher and options are optional and independent of each other: the first record has only
    // options and the second only a launcher.
    EXPECT_EQ((Strings{"pre_upgrade first a.sh  -v ", "post_any second b.sh /usr/bin/env  "}),
              describe(info.component(0).examine));
    // A record directly below the root belongs to the build's configuration and does not mix with
    // those of the components.
    EXPECT_EQ((Strings{"pre_install build c.sh   "}), describe(info->config.examine));
}

TEST_F(BuildInfFileTest, PackageListsReadTheirNames) {
    const Parsed info = parse(kBase +
                              "<removable_packages><package name='r1'/><package name='r2'/></removable_packages>"
                              "<force_remove_packages><package/><package name='f'/></force_remove_packages>"
                              "<preferred_packages><package name='p'/></preferred_packages>"
                              "<preferred_packages><package name='ignored'/></preferred_packages>");
    EXPECT_EQ((Strings{"r1", "r2"}), info->removable_packages);
    // Here an element without a name is kept as an empty one, while in the removable and preferred
    // lists it is an error.
    EXPECT_EQ((Strings{"", "f"}), info->force_remove_packages);
    // Of two preferred_packages elements only the first is read.
    EXPECT_EQ((Strings{"p"}), info->preferred_packages);
}

// The extension catalog feed comes from a local server; the downloader asks for the platform and
// the product version in the query, which the file name below holds.
class ExtCatalogTest : public BuildInfFileTest {
protected:
    // The query holds version 18.0.1, the one that description puts into the release. The two must
    // change together, or the request would ask for a file that the server does not have.
    void serve(const std::string& feed) { server.put("feed.json?platform=unix&version=18.0.1&qz-compatible", feed); }
    std::string feedUrl() const { return server.url("files/feed.json"); }
    std::string description(const std::string& extCatalog, const std::string& components) {
        // The product comes along because the version of its release goes into the request for the
        // feed.
        return describe_build("<product><release id='R' version='18.0.1'/></product>" + components + extCatalog);
    }

    sources_test::TestServer server;
};

// Three entries out of alphabetical order: alpha has no release and mute has no display name, so
// the tests see how empty values are treated.
const char* const kFeed =
    R"([{"code":"zeta","name":"Zeta Tool","version":"2.0","release":"1","download_url":"https://e.example/z.zip"},
        {"code":"alpha","name":"Alpha Tool","version":"1.5","release":"","download_url":"https://e.example/a.zip"},
        {"code":"mute","name":"","version":"3","release":"4","download_url":"https://e.example/m.zip"}])";

TEST_F(ExtCatalogTest, FeedEntriesBecomeExtensionPackagesFromTheTemplate) {
    serve(kFeed);
    // The first package element in ext_catalog is a template. Attributes and children that the
    // feed does not supply, such as extra and requires, pass on to each extension, while name,
    // version, file and architecture are replaced. A second package element is ignored.
    const Parsed info =
        load(description("<ext_catalog url='" + feedUrl() +
                             "'><package name='x' file='x.deb' version='0' release='0' arch='amd64' extra='kept'>"
                             "<requires>velmo-core</requires></package><package name='second-ignored'/></ext_catalog>",
                         kBase));
    ASSERT_EQ(3u, info->ext_catalog_packages.size());
    struct Expected {
        std::string name, version, code, displayName, url;
    };
    // The packages are sorted by code and named ext- plus the code. The release follows the
    // version behind a dash, so 2.0 and 1 give 2.0-1, and an empty release leaves 1.5 without a
    // dash.
    const std::vector<Expected> expected = {
        {"ext-alpha", "1.5", "alpha", "Alpha Tool", "https://e.example/a.zip"},
        {"ext-mute", "3-4", "mute", "", "https://e.example/m.zip"},
        {"ext-zeta", "2.0-1", "zeta", "Zeta Tool", "https://e.example/z.zip"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        // The list holds pointers to the base class, and the code, display name and URL are
        // reached through the extension type only.
        auto* p = dynamic_cast<ExtCatalogPackage*>(info->ext_catalog_packages[i]);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(expected[i].name, p->name);
        EXPECT_EQ(expected[i].version, p->getVersion()->asString());
        EXPECT_EQ('e', p->getType());
        EXPECT_EQ("noarch", std::string(p->arch));
        EXPECT_EQ(expected[i].code, p->getCode());
        EXPECT_EQ(expected[i].displayName, p->getDisplayName());
        EXPECT_EQ(expected[i].url, p->getDownloadUrl());
        const TiXmlElement* element = p->getXmlNode();
        EXPECT_EQ("", *element->Attribute(std::string("file")));
        EXPECT_EQ("kept", *element->Attribute(std::string("extra")));
        EXPECT_NE(nullptr, element->FirstChildElement("requires"));
    }
}

TEST_F(ExtCatalogTest, DisplayNamesDescribeComponentsWithoutDescription) {
    serve(kFeed);
    const Parsed info = load(description(
        "<ext_catalog url='" + feedUrl() + "'/>",
        // Both codes name one component: only the first code in order describes it.
        "<component name='tools' description=''><keypackages><keypackage name='ext-zeta'/>"
        "<keypackage name='ext-alpha'/></keypackages></component>"
        "<component name='zeta2' description=''><keypackages><keypackage name='ext-zeta'/></keypackages></component>"
        "<component name='named' description='Own words'><keypackages><keypackage name='ext-alpha'/></keypackages>"
        "</component>"
        "<component name='provided' description=''><keypackages><keyprovide name='ext-alpha'/></keypackages>"
        "</component>"
        "<component name='muted' description=''><keypackages><keypackage name='ext-mute'/></keypackages>"
        "</component>"));
    // A display name fills an empty description when the component lists the extension as a
    // keypackage. A description of its own stays, a keyprovide does not count, and the empty
    // display name of mute leaves the usual remark. In tools alpha comes before zeta in code
    // order, although it is listed second.
    EXPECT_EQ((Strings{"tools|Alpha Tool", "zeta2|Zeta Tool", "named|Own words",
                       "provided|provided (description empty)", "muted|muted (description empty)"}),
              component_names(*info.info));
    // Without a template the extensions are still made; only this line tells that there was none.
    EXPECT_EQ(1, log.count("No package section in ext_catalog section\n"));
}

TEST_F(ExtCatalogTest, OptionUrlTakesPrecedenceOverTheAttribute) {
    serve(kFeed);
    OptionValues::instance().extCatalogUrl = feedUrl();
    // An ext_catalog element without url is an error when the option is not set. That it reads
    // here shows that the option is looked at before the attribute is demanded.
    const Parsed withoutAttribute = load(description("<ext_catalog/>", kBase));
    EXPECT_EQ(3u, withoutAttribute->ext_catalog_packages.size());
    // The attribute names a file that was never put on the server, so the three packages can only
    // come from the option's feed.
    const Parsed elsewhere = load(description("<ext_catalog url='" + server.url("files/absent.json") + "'/>", kBase));
    EXPECT_EQ(3u, elsewhere->ext_catalog_packages.size());
}

// An absent ext_catalog section is merely logged, but one whose feed cannot be fetched fails the
// whole description, with the file named in the error.
TEST_F(ExtCatalogTest, FeedThatCannotBeFetchedFailsTheDescription) {
    const std::string path = description("<ext_catalog url='" + server.url("status/404/feed") + "'/>", kBase);
    const error e = raised(path);
    EXPECT_NE(std::string::npos, e.getText().find(". Error while parse " + path)) << e.getText();
}

}  // namespace
