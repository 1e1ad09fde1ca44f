// Loading of the inventory from an installation source: the three forms of the top-level file,
// product and add-on descriptions, the failures of each, and the log lines written on the way.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/Version.h"
#include "common/error.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "inventory/RequiredVersion.h"
#include "messages/CatalogText.h"
#include "packages/PackagesTestSupport.h"
#include "sources/FileFetcher.h"
#include "sources/TestServer.h"
#include "sources/TransferLimits.h"

namespace {

using pkgtest::expect_class;
using pkgtest::LogCapture;
using pkgtest::raised;
using sources_test::ScratchDir;
using sources_test::TestServer;
using sources_test::write_file;

// The macro must expand to a string literal. The tree below it holds one directory for each form
// read from fixtures (vendors, product-form, single); the remaining tests write their sources
// themselves.
const std::string kFixtures = std::string(SETWRIGHT_TEST_FIXTURES) + "/inventory/load";

using Strings = std::vector<std::string>;

using Inventory = std::unique_ptr<BuildManager>;

// Reading the source is done by the constructor, so a fault in it leaves here as an exception and
// the caller gets no half-filled inventory. The caller owns the result.
Inventory make_inventory(FileFetcher& fetcher, const std::string& name) {
    return Inventory(new BuildManager(fetcher, name));
}

// The inventory read from a local installation source: getFile answers with paths inside it.
Inventory load_local(const std::string& dir, const std::string& name) {
    // Declared before the fetcher, so it outlives it. Both are gone when the inventory is
    // returned, so a test may look only at what the inventory holds by then and must not do
    // anything with it that needs another fetch.
    ScratchDir target;
    // The slash ends the location as a directory. The name of the top-level file is not part of
    // it, as it reaches the loader by its own argument.
    FileFetcher fetcher(dir + "/", target.path);
    return make_inventory(fetcher, name);
}

// Gives back the shared pointer held in the list, not a copy of the release, so that tests can
// compare identity, for example with a build's parent. The result is null when no release has the
// id; a test that reads through it should assert it first.
std::shared_ptr<Release> release_of(const BuildManager& inventory, const std::string& id) {
    for (const auto& release : inventory.releases)
        if (release->id == id) return release;
    return nullptr;
}

// Keeps the order and the duplicates of the list, so one comparison checks which releases were
// kept, how many there are and how they are ordered.
Strings release_ids(const BuildManager& inventory) {
    Strings ids;
    for (const auto& release : inventory.releases) ids.push_back(release->id);
    return ids;
}

// The counterpart of release_ids for add-ons, again in list order, which lets a test tell the
// add-ons read before a fault from those behind it.
Strings addon_ids(const BuildManager& inventory) {
    Strings ids;
    for (const auto& addon : inventory.addons) ids.push_back(addon->id);
    return ids;
}

// The search goes on behind the inserted text, so a replacement that holds the searched piece
// itself is not replaced again. The searched piece must not be empty: it would be found at each
// position and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// Whether the log holds a message that begins with the head and holds the piece.
bool logged_with(const LogCapture& log, const std::string& head, const std::string& piece) {
    // Only the first message with the head is looked at. Tests that need to know there is just one
    // check that with count.
    const std::string text = log.text();
    const auto at = text.find(head);
    if (at == std::string::npos) return false;
    // Every message starts on a line of its own with its time stamp.
    const auto end = text.find("\n[", at);
    // For the last message of the log no further stamp follows, and the piece is then searched up
    // to the end of the text. Without the cut, a text from a later message would be taken for part
    // of this one.
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at).find(piece) != std::string::npos;
}

// A scratch installation source whose files the test writes.
class ScratchSource {
public:
    // Const because the content goes to disk and the object itself stays as it is. The path is
    // relative to the source's root, as a reference in the top-level file is.
    void put(const std::string& rel, const std::string& content) const { write_file(path(rel), content); }
    std::string path(const std::string& rel) const { return dir.path + "/" + rel; }
    // An empty name leaves the choice of the top-level file to the loader, which starts with
    // products.inf3. Most tests below therefore write a file of that name.
    Inventory load(const std::string& name = "") const { return load_local(dir.path, name); }

    // Open to the tests because expected messages hold full local paths, which are known only once
    // the directory exists.
    ScratchDir dir;
};

// Each attribute follows a single blank and has its value in double quotes. build_without relies
// on that shape when it cuts one attribute out, so keep it when you add or change attributes.
const std::string kBuild =
    R"(<build os_name="linux" os_vendor="Debian" os_version="12" os_arch="x86_64" config="b.inf3"/>)";

// A product description whose body starts on row 3.
std::string product_with(const std::string& body) {
    // The two lines put before the body are the least a description needs to get as far as its
    // releases: an id and one key package. They must stay two lines, since the rows in the
    // expected messages count on them.
    return "<product id=\"p\">\n<keypackages><keypackage>k</keypackage></keypackages>\n" + body + "</product>\n";
}

// The release tag lands on row 3 and the children start on row 4. The two blanks before the
// default build put it in column 3, hence the "row 4, col 3" in the build failures. The extra
// attributes go behind the mandatory ones and may be empty.
std::string release_with(const std::string& attributes, const std::string& children = "  " + kBuild + "\n") {
    return product_with("<release id=\"R1\" name=\"Release one\" version=\"1.0\" upgrade_allowed_from=\"0.9\" " +
                        attributes + ">\n" + children + "</release>\n");
}

// The smallest top-level file that leads to a product description. Tests that use it put the
// interesting content in p/product.inf3 and can so be sure that the top-level file adds no fault
// of its own.
const std::string kVendorsWithProduct = R"(<vendors><vendor><products>
<product id="p" name="P" reference="p/product.inf3"/>
</products></vendor></vendors>
)";

// ---- The vendors form, from the fixture source ----

class VendorsFormTest : public ::testing::Test {
protected:
    // The log member is already built when this runs, so the lines written during the load are
    // captured and the tests can read them afterwards.
    void SetUp() override { inventory = load_local(dir, ""); }

    LogCapture log;
    const std::string dir = kFixtures + "/vendors";
    Inventory inventory;
};

// The expected list shows two nested orders: the releases of the first reference in document
// order, then those of the second reference.
TEST_F(VendorsFormTest, ReleasesAndAddonsFollowReferenceAndDocumentOrder) {
    // The release without builds is dropped, the second products list of a vendor is not read
    // (its reference does not exist) and unknown entries are skipped.
    EXPECT_EQ((Strings{"VELMO_18", "VELMO_17", "VELMO_16", "KESTRIN_4"}), release_ids(*inventory));
    // Add-ons are listed by the ids inside their descriptions. An add-on without builds keeps its
    // place, and of the broken description the part before its fault is here too.
    EXPECT_EQ((Strings{"backup-2", "backup-none", "lazy-1", "broken-good"}), addon_ids(*inventory));
}

// Properties such as the name come from the reference or the description, and the product made
// from them is one object that its releases point to.
TEST_F(VendorsFormTest, ProductComesFromItsReferenceAndIsSharedByItsReleases) {
    const auto velmo = release_of(*inventory, "VELMO_18");
    ASSERT_TRUE(velmo);
    const Product& product = *velmo->product;
    EXPECT_EQ("velmo", product.id);
    EXPECT_EQ("Velmo Panel", product.name);
    EXPECT_FALSE(product.hiddenToInstall);
    EXPECT_EQ((Strings{"rivalpanel", "oldpanel"}), product.incompatibleProducts);
    // Key packages stay grouped: two packages in the first group and one in the second. Upgrade
    // codes and product codes are flat lists over the groups.
    EXPECT_EQ((std::vector<Strings>{{"velmo-core", "velmo-web"}, {"velmo-legacy"}}), product._keypackages);
    EXPECT_EQ((Strings{"UC-18", "UC-12"}), product.upgradeCodes);
    EXPECT_EQ((Strings{"PC-18"}), product.productCodes);
    EXPECT_EQ("icons/on.png", product.activeIcon);
    EXPECT_EQ("", product.disabledIcon);
    EXPECT_EQ("https://velmo.example/", product.productSite);
    EXPECT_EQ("https://kb.example/upgrade", product.upgradeArticleLink);

    // These compare pointers, so they hold only if the releases share one product object; two
    // products with equal content would fail. A change made through one release is thus seen by
    // its siblings.
    EXPECT_EQ(velmo->product, release_of(*inventory, "VELMO_17")->product);
    EXPECT_EQ(velmo->product, release_of(*inventory, "VELMO_16")->product);

    const auto kestrin = release_of(*inventory, "KESTRIN_4");
    ASSERT_TRUE(kestrin);
    // Another reference gives another product object, with its own id, its own visibility and its
    // own list of incompatible products.
    EXPECT_NE(velmo->product, kestrin->product);
    EXPECT_EQ("kestrin", kestrin->product->id);
    EXPECT_TRUE(kestrin->product->hiddenToInstall);
    EXPECT_TRUE(kestrin->product->incompatibleProducts.empty());
}

TEST_F(VendorsFormTest, ReleaseCarriesItsAttributesAndStartsUnchecked) {
    const auto release = release_of(*inventory, "VELMO_18");
    ASSERT_TRUE(release);
    EXPECT_EQ("Velmo 18", release->name);
    EXPECT_EQ("Aurora", release->codename);
    // Compared as parsed versions and not as text, so the expectation depends on the equality of
    // Version.
    EXPECT_EQ(Version("18.0.1"), release->version);
    EXPECT_EQ(Version("17.0"), release->upgrade_allowed_from);
    // The [LOCALE] mark is still in place after loading: the loader hands the link on as written
    // and fills nothing in.
    EXPECT_EQ("https://velmo.example/notes/[LOCALE]/18", release->details_url);
    EXPECT_EQ("3.1", release->whp_api_version);
    EXPECT_EQ("2", release->dispatcher_api_version);
    EXPECT_EQ("Back up your sites first.", release->caution);
    EXPECT_TRUE(release->tags.empty());
    EXPECT_EQ(0, release->hideTagsPolicy);
    // From here on the values describe decisions that loading must not take: the release is
    // neither checked nor selected, its update mode is open, and no installed version is noted.
    EXPECT_EQ(Release::STATE_NOT_CHECKED, release->state);
    EXPECT_EQ(Release::MODE_NOT_CALCULATED, release->updateMode);
    EXPECT_FALSE(release->selected);
    EXPECT_EQ("", release->tierLabel);
    EXPECT_EQ("", release->installedVersion);
    // Only the first compatibility_info counts; one product may come with several versions.
    const std::multimap<std::string, std::string> bestWith = {
        {"kestrin", "4.1"}, {"kestrin", "4.2"}, {"mailer", "2.0"}};
    // Equal keys of a multimap keep their order of insertion, and the comparison goes element by
    // element. So kestrin 4.1 has to be stored before 4.2, in the order in which the versions are
    // read.
    EXPECT_EQ(bestWith, release->bestWith);

    // An empty name is accepted and kept as it is, in contrast to a missing name attribute, which
    // ends the load with err_inf3_relname. Codename, caution and best_with entries are optional.
    const auto unnamed = release_of(*inventory, "VELMO_16");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ("", unnamed->name);
    EXPECT_EQ("", unnamed->codename);
    EXPECT_EQ("", unnamed->caution);
    EXPECT_TRUE(unnamed->bestWith.empty());
}

TEST_F(VendorsFormTest, BuildsTakeTheirLocationsFromTheDescriptionDirectory) {
    // One expected build, addressed by the id of its release and its place in that release's list.
    // The place matters, as builds are compared in document order.
    struct Case {
        std::string release;
        size_t index;
        Strings os;  // name, vendor, version, arch
        std::string environment;
        std::string config;
        std::string baseDir;
        bool deprecated;
        Strings patches;
    };
    // The directory of the reference is put before the paths in the description. With the
    // reference velmo/product.inf3 the directory is velmo, so a config 18.0/debian12.inf3 becomes
    // velmo/18.0/debian12.inf3, and the patch lists are treated alike. baseDir keeps the directory
    // alone, without a closing slash.
    const std::vector<Case> cases = {
        {"VELMO_18",
         0,
         {"linux", "Debian", "12", "x86_64"},
         "",
         "velmo/18.0/debian12.inf3",
         "velmo",
         false,
         {"velmo/18.0/patches.xml"}},
        {"VELMO_18", 1, {"linux", "CentOS", "7", "x86_64"}, "vz", "velmo/18.0/centos7.inf3", "velmo", true, {}},
        // Only the exact text "true" makes a build deprecated.
        {"VELMO_17", 0, {"linux", "Debian", "11", "x86_64"}, "", "velmo/17.0/debian11.inf3", "velmo", false, {}},
        {"VELMO_16", 0, {"linux", "Debian", "10", "i386"}, "", "velmo/16.0/debian10.inf3", "velmo", false, {}},
        // A reference without a directory leaves config and patches as written.
        {"KESTRIN_4",
         0,
         {"linux", "Debian", "12", "x86_64"},
         "",
         "kestrin-4/build.inf3",
         "",
         false,
         {"kestrin-4/patches.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release + " build " + std::to_string(c.index));
        const auto release = release_of(*inventory, c.release);
        // A missing release or a list that is too short stops the test here, before the pointer or
        // the index is used.
        ASSERT_TRUE(release);
        ASSERT_LT(c.index, release->builds.size());
        const Build& build = *release->builds[c.index];
        EXPECT_EQ(c.os, (Strings{build.os_name, build.os_vendor, build.os_version, build.os_arch}));
        EXPECT_EQ(c.environment, build.environment);
        EXPECT_EQ(c.config, build.config);
        EXPECT_EQ(c.baseDir, build.baseDir);
        EXPECT_EQ(c.deprecated, build.deprecated);
        EXPECT_EQ(c.patches, build.patchLists);
        // A product description leaves the release name of the system empty; the single-build form
        // below does fill it.
        EXPECT_EQ("", build.osReleaseName);
        // The parent has to be the very release whose list holds the build. Add-on builds have
        // none, as the add-on test shows.
        EXPECT_EQ(release, build.getParent());
    }
    // The table covers both builds of this release; the count rules out a third one that no row
    // would notice.
    EXPECT_EQ(2u, release_of(*inventory, "VELMO_18")->builds.size());
}

TEST_F(VendorsFormTest, AddonsComeFromTheirDescriptionsWithTheReferenceLaziness) {
    ASSERT_EQ(4u, inventory->addons.size());
    // The four entries are addressed by position, which the test of the reference and document
    // order pins down: backup-2, backup-none, lazy-1, broken-good.
    const Addon& backup = *inventory->addons[0];
    // The id and name of the reference are not used.
    EXPECT_EQ("Backup", backup.name);
    EXPECT_EQ("2.0", backup.version);
    EXPECT_FALSE(backup.lazy);
    ASSERT_EQ(2u, backup.compatibility.size());
    EXPECT_EQ("velmo", backup.compatibility[0].prod_id);
    // The two ends of the range are parsed versions, while the add-on's own version is compared as
    // plain text above.
    EXPECT_EQ(Version("17.0"), backup.compatibility[0].from);
    EXPECT_EQ(Version("18.9"), backup.compatibility[0].to);
    EXPECT_EQ("kestrin", backup.compatibility[1].prod_id);
    ASSERT_EQ(2u, backup.builds.size());
    EXPECT_EQ("addons/backup/deb12/build.inf3", backup.builds[0]->config);
    // The base directory is that of the add-on's reference, addons/backup, and config and patch
    // lists are prefixed with it in the same way as for product builds.
    EXPECT_EQ("addons/backup", backup.builds[0]->baseDir);
    EXPECT_EQ((Strings{"addons/backup/deb12/patches.xml"}), backup.builds[0]->patchLists);
    EXPECT_EQ("addons/backup/el7/build.inf3", backup.builds[1]->config);
    // An add-on's build belongs to no release, so code that walks from a build to its parent must
    // cope with null.
    for (const auto& build : backup.builds) EXPECT_FALSE(build->getParent());

    // A release without builds is dropped from the inventory, but an add-on without builds stays
    // with its compatibility and just causes a warning.
    const Addon& empty = *inventory->addons[1];
    EXPECT_TRUE(empty.builds.empty());
    EXPECT_EQ(1u, empty.compatibility.size());

    // Laziness is decided by the element that refers to the description, lazy_addon or addon, and
    // not by the description itself.
    EXPECT_TRUE(inventory->addons[2]->lazy);
    EXPECT_FALSE(inventory->addons[3]->lazy);
}

// The load itself succeeds: SetUp has already returned an inventory. The fault shows up only as
// one log line naming the description, and the add-on read before it remains the last of the list.
TEST_F(VendorsFormTest, BrokenAddonDescriptionIsLoggedAndKeepsWhatWasReadBeforeTheFault) {
    const std::string broken = dir + "/addons/broken/addon.inf3";
    EXPECT_EQ("broken-good", inventory->addons.back()->id);
    EXPECT_EQ(1, log.count("Error in parse " + broken + ": "));
    // The fault is the missing lower version of the second release.
    EXPECT_TRUE(logged_with(log, "Error in parse " + broken + ": ", catalog_text("err_empty_version")));
}

// A line is written when its level is not above the threshold. At threshold 2, for example, the
// "no builds" warnings of level 1 and the parse error of level 2 are there once, while the lines
// of level 3 must be absent.
TEST(LoadLogTest, EachLineIsWrittenAtItsLevel) {
    const std::string dir = kFixtures + "/vendors";
    struct Case {
        std::string text;
        int level;
    };
    // Texts that end in a line break are compared up to the end of their message, so a longer line
    // would not count. The parse error is cut behind its path because the reason follows there.
    const std::vector<Case> cases = {
        {"BuildManager::BuildManager: source_filename=products.inf3\n", 3},
        {"Try to read and parse " + dir + "/velmo/product.inf3\n", 3},
        {"Try to read and parse " + dir + "/kestrin.inf3\n", 3},
        {"parseBestWith: no compatibility info in Velmo 17\n", 3},
        {"parseBestWith: product Velmo 18 best with kestrin 4.1\n", 3},
        {"parseBestWith: product Velmo 18 best with kestrin 4.2\n", 3},
        {"DEBUG: BuildManager::parseAddon: " + dir + "/addons/lazy/addon.inf3\n", 3},
        {"Addon add build for linux Debian 12 x86_64 (addons/backup/deb12/build.inf3)\n", 3},
        {"In release VELMO_17_5 no builds\n", 1},
        {"In Addon backup-none no builds\n", 1},
        {"Error in parse " + dir + "/addons/broken/addon.inf3: ", 2},
    };
    for (int threshold = 1; threshold <= 3; ++threshold) {
        // A new capture for each threshold keeps the counts to the lines of one load; with a
        // shared one the second round would find the warnings twice.
        LogCapture log;
        Log::fileLevel = threshold;
        // The name is given here because the first row expects it back in the source_filename
        // line.
        load_local(dir, "products.inf3");
        for (const Case& c : cases) {
            SCOPED_TRACE("threshold " + std::to_string(threshold) + ": " + c.text);
            // Exactly one hit is asked for, so a line written twice fails as well as one that is
            // missing.
            EXPECT_EQ(c.level <= threshold ? 1 : 0, log.count(c.text));
        }
    }
}

// ---- The product form and the build form ----

TEST(ProductFormTest, RootAttributesMakeTheOneReference) {
    LogCapture log;
    // The file is both the top-level file and the description it stands for: name and visibility
    // are taken from its root, as they would be from a product entry of the vendors form.
    const auto inventory = load_local(kFixtures + "/product-form", "velmo.inf3");
    ASSERT_EQ((Strings{"VELMO_18"}), release_ids(*inventory));
    const Release& release = *inventory->releases[0];
    EXPECT_EQ("velmo", release.product->id);
    EXPECT_EQ("Velmo Panel", release.product->name);
    EXPECT_TRUE(release.product->hiddenToInstall);
    EXPECT_TRUE(release.product->incompatibleProducts.empty());
    ASSERT_EQ(1u, release.builds.size());
    // The file's own name has no directory part.
    EXPECT_EQ("debian12.inf3", release.builds[0]->config);
    // With no directory to add, config and patch list are left as the description writes them,
    // like those of a reference without a directory in the vendors form.
    EXPECT_EQ("", release.builds[0]->baseDir);
    EXPECT_EQ((Strings{"patches.xml"}), release.builds[0]->patchLists);
    EXPECT_TRUE(inventory->addons.empty());
}

TEST(SingleBuildFormTest, BuildDescriptionStandsForOneProductReleaseAndBuild) {
    LogCapture log;
    const std::string dir = kFixtures + "/single";
    const auto inventory = load_local(dir, "build.inf3");
    ASSERT_EQ((Strings{"KESTRIN_4_2"}), release_ids(*inventory));
    EXPECT_TRUE(inventory->addons.empty());
    // Held as a shared pointer and not as a reference, because the build's parent is compared with
    // it further down.
    const auto release = inventory->releases[0];
    const Product& product = *release->product;
    EXPECT_EQ("kestrin", product.id);
    // The name is made from the id kestrin and is not read from the file; the table in
    // ProductDisplayNameComesFromTheId shows the ids with a display form of their own.
    EXPECT_EQ("KESTRIN", product.name);
    EXPECT_FALSE(product.hiddenToInstall);
    EXPECT_TRUE(product.incompatibleProducts.empty());
    EXPECT_EQ((std::vector<Strings>{{"kestrin-server"}, {"kestrin-old"}}), product._keypackages);
    EXPECT_EQ((Strings{"UC-K"}), product.upgradeCodes);
    EXPECT_EQ((Strings{"PC-K"}), product.productCodes);
    EXPECT_EQ("", product.activeIcon);
    EXPECT_EQ("Kestrin 4.2", release->name);
    EXPECT_EQ("Falcon", release->codename);
    EXPECT_EQ(Version("4.2.1"), release->version);
    EXPECT_EQ(Version("4.0"), release->upgrade_allowed_from);
    ASSERT_EQ(1u, release->builds.size());
    const Build& build = *release->builds[0];
    EXPECT_EQ(release, build.getParent());
    EXPECT_EQ((Strings{"linux", "Debian", "12", "x86_64"}),
              (Strings{build.os_name, build.os_vendor, build.os_version, build.os_arch}));
    EXPECT_EQ("bookworm", build.osReleaseName);
    EXPECT_EQ("lxc", build.environment);
    // The build description is itself the configuration of its build, so config is the very name
    // that was loaded.
    EXPECT_EQ("build.inf3", build.config);
    EXPECT_EQ("", build.baseDir);
    EXPECT_TRUE(build.deprecated);
    EXPECT_TRUE(build.patchLists.empty());
}

// A build description with the given root, product id and release attributes.
std::string single_build(const std::string& root, const std::string& id, const std::string& release,
                         const std::string& components) {
    // The system attributes sit on the root, since the whole file stands for one build, and the
    // release element therefore needs no build child. The components are a parameter so that a
    // test can leave them out or put another element before them.
    return "<" + root + " os_name=\"linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" " +
           "environment=\"\" build_dir=\"dist\">\n<product id=\"" + id +
           "\"><keypackages><keypackage>k</keypackage></keypackages><release " + release + "/></product>\n" +
           components + "</" + root + ">\n";
}

// One component with one key package is enough for the reader to accept a build description;
// without it the load fails with err_binf3_comps.
const std::string kComponent =
    "<component name=\"base\" description=\"d\"><keypackages><keypackage name=\"k\"/></keypackages></component>\n";
// Attributes without the element around them, to be placed into the release tag by single_build.
const std::string kRelease = "id=\"R\" name=\"N\" version=\"1.0\" upgrade_allowed_from=\"0.1\"";

TEST(SingleBuildFormTest, ProductDisplayNameComesFromTheId) {
    struct Case {
        std::string root;
        std::string id;
        std::string display;
    };
    // Three ids have a display form of their own, another id such as mailer is shown as it is. The
    // match heeds case: VELMO in capitals is not taken for velmo and stays unchanged. The root
    // build_1 is accepted like build.
    const std::vector<Case> cases = {
        {"build", "velmo", "Velmo"},   {"build_1", "webmolder", "WebMolder"}, {"build", "kestrin", "KESTRIN"},
        {"build", "mailer", "mailer"}, {"build_1", "VELMO", "VELMO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root + " " + c.id);
        LogCapture log;
        ScratchSource source;
        source.put("b.inf3", single_build(c.root, c.id, kRelease, kComponent));
        const auto inventory = source.load("b.inf3");
        ASSERT_EQ(1u, inventory->releases.size());
        // The display name must not replace the id, which other descriptions use to refer to the
        // product.
        EXPECT_EQ(c.id, inventory->releases[0]->product->id);
        EXPECT_EQ(c.display, inventory->releases[0]->product->name);
    }
}

TEST(SingleBuildFormTest, FailuresOfTheBuildDescriptionPassUnchanged) {
    struct Case {
        std::string name;
        std::string content;
        std::string text;
    };
    // The last text ends at "in " because the place of the file follows it; the comparison below
    // checks only the beginning of the message.
    const std::vector<Case> cases = {
        {"no component", single_build("build", "velmo", kRelease, ""), catalog_text("err_binf3_comps", "b.inf3")},
        {"release without version",
         single_build("build", "velmo", "id=\"R\" name=\"N\" upgrade_allowed_from=\"0.1\"", kComponent),
         catalog_text("err_empty_version")},
        {"product id with ']'", single_build("build", "velmo]", kRelease, kComponent),
         "Product id holding ']' or a line break in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ScratchSource source;
        source.put("b.inf3", c.content);
        // The load has to throw inside the lambda, and raised hands the caught error over for
        // inspection.
        const error e = raised([&] { source.load("b.inf3"); });
        // The reader of build descriptions may add its own context; the loader adds none.
        EXPECT_EQ(0u, e.getText().find(c.text)) << e.getText();
        expect_class(e, 1, 1, 1, 3);
    }
}

// ---- Choice of the top-level file, over a local directory and over HTTP ----

// An installation source of either kind, filled by the test.
class TopLevelSource {
public:
    // The fixture deletes the source through a pointer to this base, and the HTTP kind has work to
    // do in its destructor.
    virtual ~TopLevelSource() = default;
    // The path is relative to the directory of the top-level file for both kinds, so one test body
    // can fill either.
    virtual void put(const std::string& rel, const std::string& content) = 0;
    virtual Inventory load(const std::string& name) = 0;
    // The directory the top-level file is looked for in, as the source's location names it.
    virtual std::string directory() const = 0;
    // The names the source was asked for, where it can tell.
    virtual bool tracksRequests() const = 0;
    // Meaningful only where tracksRequests is true. A test that compares the list without asking
    // first would fail for the local kind, which returns an empty one.
    virtual Strings requested() const = 0;
};

class LocalSource : public TopLevelSource {
public:
    void put(const std::string& rel, const std::string& content) override { source.put(rel, content); }
    Inventory load(const std::string& name) override { return source.load(name); }
    // Ends with a slash because load_local adds one to the location, and the messages quote the
    // location in that form.
    std::string directory() const override { return source.dir.path + "/"; }
    bool tracksRequests() const override { return false; }
    Strings requested() const override { return {}; }

    ScratchSource source;
};

class HttpSource : public TopLevelSource {
public:
    // One attempt per file, so that a file that does not arrive is not asked for again and the
    // request lists can be compared exactly. The options are one shared object for the whole test
    // program.
    HttpSource() { OptionValues::instance().downloadRetryCount = 1; }
    // Puts the shared value back to 3 for the tests that run later in the same process.
    ~HttpSource() override { OptionValues::instance().downloadRetryCount = 3; }
    void put(const std::string& rel, const std::string& content) override { server.put(rel, content); }
    Inventory load(const std::string& name) override {
        // Unlike the local kind, the location includes the file name: a given name makes it the
        // URL of that file, an empty one leaves the URL of the directory. The fetcher ends with
        // this call, but the target directory is a member and stays.
        FileFetcher fetcher(server.url("files/") + name, target.path);
        return make_inventory(fetcher, name);
    }
    std::string directory() const override { return server.url("files/"); }
    bool tracksRequests() const override { return true; }
    // Takes the file names out of the request lines. From "GET /files/p/product.inf3 HTTP/1.1" the
    // first 11 characters are dropped and the rest is cut at the next blank, which leaves
    // p/product.inf3. Lines with another start are passed over, and the order of arrival is kept.
    Strings requested() const override {
        Strings names;
        for (const std::string& line : server.requests()) {
            const std::string prefix = "GET /files/";
            if (line.rfind(prefix, 0) == 0)
                names.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
        }
        return names;
    }

    TestServer server;
    ScratchDir target;
};

class TopLevelChoiceTest : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the kind of source: true for HTTP, false for a local directory.
    void SetUp() override {
        if (GetParam()) {
            source = std::make_unique<HttpSource>();
        } else {
            source = std::make_unique<LocalSource>();
        }
        // Written for each test, so that a load fails or succeeds by the choice of the top-level
        // file alone. Without a top-level file that refers to it, the description is not asked
        // for.
        source->put("p/product.inf3", release_with(""));
    }

    LogCapture log;
    std::unique_ptr<TopLevelSource> source;
};

TEST_P(TopLevelChoiceTest, WithoutANameTheSecondCandidateIsTriedAndItsFailureLineDropped) {
    // products.inf3 is absent on purpose. The load has to get over that and go on to
    // versions.inf3.
    source->put("versions.inf3", kVendorsWithProduct);
    const auto inventory = source->load("");
    EXPECT_EQ((Strings{"R1"}), release_ids(*inventory));
    if (source->tracksRequests()) {
        // The order matters: the preferred name first, then the older one, and the description
        // only after a top-level file has arrived.
        EXPECT_EQ((Strings{"products.inf3", "versions.inf3", "p/product.inf3"}), source->requested());
    }
}

TEST_P(TopLevelChoiceTest, TheFirstCandidateThatArrivesEndsTheSearch) {
    source->put("products.inf3", kVendorsWithProduct);
    // This root would end the load as an unsupported file if it were read, so the success below
    // proves that the second candidate is left alone, even where no requests can be counted.
    source->put("versions.inf3", "<not-an-inventory/>");
    const auto inventory = source->load("");
    EXPECT_EQ((Strings{"R1"}), release_ids(*inventory));
    if (source->tracksRequests()) {
        EXPECT_EQ((Strings{"products.inf3", "p/product.inf3"}), source->requested());
    }
}

TEST_P(TopLevelChoiceTest, WhenNoCandidateArrivesOneMessageTellsOfTheFirstName) {
    // Nothing but the product description exists in the source, so both candidates fail.
    const error e = raised([&] { source->load(""); });
    expect_class(e, 1, 1, 1, 2);
    const std::string text = e.getText();
    if (!source->tracksRequests()) {
        // A local directory without it: said in the directory's words, naming the file once.
        EXPECT_EQ(catalog_text("err_source_no_inventory", source->directory(), "products.inf3") + "\n", text);
        return;
    }
    // Where it looked for the inventory, and why that failed: the old second name is tried in
    // silence, and the message has no empty line.
    const std::string head =
        catalog_text("err_read_prodsinfo") + source->directory() + "products.inf3: Can't process products.inf3: ";
    EXPECT_EQ(0u, text.find(head)) << text;
    EXPECT_EQ(std::string::npos, text.find("versions.inf3")) << text;
    EXPECT_EQ(std::string::npos, text.find("\n\n")) << text;
    // Leaves room for the closing line break: there must be at least one more character behind the
    // head, which is the reason of the failure.
    EXPECT_LT(head.size(), text.size() - 1) << text;
    if (source->tracksRequests()) {
        // Both names were asked for although the message mentions just the first.
        EXPECT_EQ((Strings{"products.inf3", "versions.inf3"}), source->requested());
    }
}

TEST_P(TopLevelChoiceTest, AGivenNameIsTheOnlyCandidate) {
    // The usual second candidate is there and would load. It must not stand in for a name the
    // caller asked for, since that would hide a misspelt name.
    source->put("versions.inf3", kVendorsWithProduct);
    const error e = raised([&] { source->load("custom.inf3"); });
    expect_class(e, 1, 1, 1, 2);
    const std::string text = e.getText();
    if (!source->tracksRequests()) {
        EXPECT_EQ(catalog_text("err_source_no_inventory", source->directory(), "custom.inf3") + "\n", text);
        return;
    }
    EXPECT_EQ(0u, text.find(catalog_text("err_read_prodsinfo") + source->directory() +
                            "custom.inf3: Can't process custom.inf3: "))
        << text;
    EXPECT_EQ(std::string::npos, text.find("versions.inf3")) << text;
    if (source->tracksRequests()) {
        EXPECT_EQ((Strings{"custom.inf3"}), source->requested());
    }
}

TEST_P(TopLevelChoiceTest, ProductFormFileIsFetchedAgainUnderItsOwnName) {
    // The root is a product, so the file is at once the list with one entry and the description of
    // that entry.
    source->put("velmo.inf3",
                "<product id=\"velmo\" name=\"Velmo\">\n"
                "<keypackages><keypackage>k</keypackage></keypackages>\n"
                "<release id=\"V1\" name=\"V\" version=\"1.0\" upgrade_allowed_from=\"0.1\">\n  " +
                    kBuild + "\n</release>\n</product>\n");
    const auto inventory = source->load("velmo.inf3");
    EXPECT_EQ((Strings{"V1"}), release_ids(*inventory));
    if (source->tracksRequests()) {
        // The first request reads the file as the top-level one. Its root then yields a reference
        // to the same name, which is fetched like the description of any product, so the name
        // appears twice.
        EXPECT_EQ((Strings{"velmo.inf3", "velmo.inf3"}), source->requested());
    }
}

// The mirror of a local directory without the inventory: one that is not there at all is said to be
// missing, whether the inventory's name was given or not.
TEST(TopLevelFileMessageTest, ALocalDirectoryThatIsNotThereIsSaidToBeMissing) {
    LogCapture log;
    ScratchDir parent;
    // The parent exists but this directory is not created, which sets the case apart from an
    // existing directory without an inventory.
    const std::string missing = parent.path + "/nowhere";
    for (const std::string name : {"", "products.inf3"}) {
        SCOPED_TRACE(name);
        const error e = raised([&] { load_local(missing, name); });
        expect_class(e, 1, 1, 1, 2);
        // The text is the same for both names: a missing directory is reported as such, with no
        // word about the file that was looked for.
        EXPECT_EQ(catalog_text("err_source_dir_missing", missing + "/") + "\n", e.getText());
    }
}

// The message names the source's location, but never the password of its URL.
TEST(TopLevelFileMessageTest, NamesTheLocationWithoutItsPassword) {
    LogCapture log;
    HttpSource source;
    const std::string plain = source.server.url("files/");
    const std::string scheme = "http://";
    // The user and the password are put in behind the scheme by position, so the address must
    // begin with exactly this text.
    ASSERT_EQ(0u, plain.find(scheme));
    FileFetcher fetcher(scheme + "reader:S3cret@" + plain.substr(scheme.size()) + "products.inf3", source.target.path);
    const error e = raised([&] { make_inventory(fetcher, "products.inf3"); });
    const std::string text = e.getText();
    // The user name stays readable and three asterisks stand in for the password; the rest of the
    // location is unchanged.
    EXPECT_EQ(0u, text.find(catalog_text("err_read_prodsinfo") + scheme + "reader:***@" + plain.substr(scheme.size()) +
                            "products.inf3: Can't process products.inf3: "))
        << text;
    // The whole message is searched, as the reason behind the location could quote the URL too.
    EXPECT_EQ(std::string::npos, text.find("S3cret")) << text;
}

// A server that takes the connection and never answers would keep silent for the second name too.
TEST(TopLevelFileMessageTest, ASourceThatDoesNotAnswerIsNotAskedForTheSecondName) {
    LogCapture log;
    // One second of silence ends the transfer, which keeps the test short. The limits are shared
    // by the whole process.
    transfer_limits().lowSpeedSeconds = 1;
    sources_test::Listener silent;
    ScratchDir target;
    const std::string location = "http://127.0.0.1:" + std::to_string(silent.port) + "/";
    FileFetcher fetcher(location, target.path);
    const error e = raised([&] { make_inventory(fetcher, ""); });
    // Set back before the first expectation, so that the limits are the defaults again whatever
    // the checks find.
    transfer_limits() = TransferLimits();
    const std::string text = e.getText();
    EXPECT_NE(std::string::npos, text.find(catalog_text("err_source_silent", location, 1))) << text;
    EXPECT_EQ(std::string::npos, text.find("Can't process versions.inf3")) << text;
    // The number of connections proves it: trying a second name would have cost another wait and a
    // further connection.
    EXPECT_EQ(1, silent.connections());
}

// Runs each test of the suite twice, first on a local directory and then over HTTP. The lambda
// turns the parameter into the suffix Local or Http of the test's name.
INSTANTIATE_TEST_SUITE_P(LocalAndHttp, TopLevelChoiceTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Http" : "Local"; });

// ---- Failures ----

struct FailureCase {
    std::string name;
    // The full text of the file that expect_failure names, which is the top-level file in one
    // table and the product description in the other.
    std::string content;
    // PATH stands for the local path of the file under test, TOP for that of the top-level file.
    std::string text;
    // The four numbers are handed to expect_class in this order.
    int classification[4];
};

// Deep enough to overflow the parser's stack, were it let in.
std::string deep_elements(int depth) {
    // The elements are opened and not closed, so depth 3 gives "<e><e><e>". The text is not
    // well-formed either, but the depth has to be reported first, as the reader must stop before
    // it gets to the end.
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    return text;
}
// The root counts as level 1, so 255 of the inner elements fit and the next one is refused. Behind
// "<vendors>" with its 9 characters that is column 9 + 255 * 3 + 1 = 775; on a row of its own it
// is column 766.
const std::string kTooDeep = "Elements nested deeper than 256 levels";

// Loads without a name, so the caller must have written products.inf3 first; otherwise the search
// for the top-level file would fail and not the case under test.
void expect_failure(const ScratchSource& source, const FailureCase& c, const std::string& file) {
    SCOPED_TRACE(c.name);
    const error e = raised([&] { source.load(); });
    const std::string expected =
        replace_all(replace_all(c.text, "PATH", source.path(file)), "TOP", source.path("products.inf3"));
    // The whole message is compared, closing line break included. A second context put around the
    // error on its way up would therefore fail the test.
    EXPECT_EQ(expected + "\n", e.getText());
    expect_class(e, c.classification[0], c.classification[1], c.classification[2], c.classification[3]);
}

TEST(TopLevelFailureTest, EachFaultOfTheTopLevelFileHasItsTextAndClass) {
    // Faults of reading the XML are introduced with "Can't parse" and the path, faults of content
    // are not. A description that does not arrive ends the load for add-ons too, in contrast to
    // one that arrives but is broken, which costs a log line only.
    const std::vector<FailureCase> cases = {
        {"unknown root", "<inventory/>\n", "Unsupported config file", {1, 1, 1, 3}},
        {"vendor without products",
         "<vendors>\n<vendor/>\n</vendors>\n",
         "Can't parse PATH: There is no child element 'products' in tag 'vendor'",
         {1, 1, 1, 2}},
        {"incompatible_with without prod_id",
         "<vendors><vendor><products>\n<product id=\"p\" reference=\"p/product.inf3\">\n"
         "  <incompatible_with/>\n</product>\n</products></vendor></vendors>\n",
         "Can't parse PATH: There is no attribute 'prod_id' in element incompatible_with (row:3 col:3)",
         {1, 1, 1, 2}},
        // A fault of the XML itself says where the parser met it.
        {"not well-formed",
         "<vendors>\n<vendor>\n</vendors>\n",
         "Can't parse PATH: Error reading end tag. (row:3 col:9)",
         {1, 1, 1, 2}},
        {"empty file", "", "Can't parse PATH: Error document empty.", {1, 1, 1, 2}},
        {"text that is no XML",
         "this is not xml\n",
         "Can't parse PATH: No XML element was found: the file holds no XML document.",
         {1, 1, 1, 2}},
        {"nested too deep",
         "<vendors>" + deep_elements(100000),
         "Can't parse PATH: " + kTooDeep + " (row:1 col:775)",
         {1, 1, 1, 2}},
        // Such ids would inject sections into options.ini.
        {"product id with ']'",
         "<vendors><vendor><products><product id=\"p]\n[q\" reference=\"p/product.inf3\"/></products></vendor>"
         "</vendors>\n",
         "Product id holding ']' or a line break in PATH",
         {1, 1, 1, 3}},
        {"product id with a line break",
         "<vendors><vendor><products><product id=\"p&#10;x=1\" reference=\"p/product.inf3\"/></products>"
         "</vendor></vendors>\n",
         "Product id holding ']' or a line break in PATH",
         {1, 1, 1, 3}},
        {"product root with a carriage return in its id",
         "<product id=\"p&#13;\" name=\"P\"/>\n",
         "Product id holding ']' or a line break in PATH",
         {1, 1, 1, 3}},
        {"missing product description",
         "<vendors><vendor><products><product reference=\"none/product.inf3\"/></products></vendor></vendors>\n",
         catalog_text("err_misfile", "DIR/none/product.inf3"),
         {4, 2, 1, 1}},
        {"missing add-on description",
         "<vendors><vendor><products><addon reference=\"none/addon.inf3\"/></products></vendor></vendors>\n",
         catalog_text("err_misfile", "DIR/none/addon.inf3"),
         {4, 2, 1, 1}},
    };
    // Taken by value because the text is changed: DIR becomes the scratch directory, whose path is
    // known only now. PATH is left for expect_failure.
    for (FailureCase c : cases) {
        LogCapture log;
        ScratchSource source;
        source.put("products.inf3", c.content);
        // Present in each case, so that a reference to it cannot fail and hide the fault of the
        // top-level file.
        source.put("p/product.inf3", release_with(""));
        c.text = replace_all(c.text, "DIR", source.dir.path);
        expect_failure(source, c, "products.inf3");
    }
}

TEST(ProductDescriptionFailureTest, EachFaultOfAProductDescriptionHasItsTextAndClass) {
    // Gives a description whose one build lacks the named attribute, which must be one that kBuild
    // has.
    auto build_without = [](const std::string& attribute) {
        std::string build = kBuild;
        // The blank before the name is part of the match, so a name cannot be found inside a
        // longer one, and it is removed along with the attribute.
        const auto start = build.find(" " + attribute + "=");
        // Erases from the blank up to and including the closing quote. For os_arch that is the 17
        // characters of ' os_arch="x86_64"': the inner find meets the opening quote, the outer one
        // the closing quote.
        build.erase(start, build.find('"', build.find('"', start) + 1) + 1 - start);
        return release_with("", "  " + build + "\n");
    };
    // The same cut on the tag of a release. The blank matters here as well, and the tag stays on
    // row 3, where the messages expect it.
    auto release_without = [](const std::string& attribute) {
        std::string head = "<release id=\"R1\" name=\"N\" version=\"1.0\" upgrade_allowed_from=\"0.9\">\n";
        const auto start = head.find(" " + attribute + "=");
        head.erase(start, head.find('"', head.find('"', start) + 1) + 1 - start);
        return product_with(head + "  " + kBuild + "\n</release>\n");
    };
    // Rows follow from product_with: in the case of the second release the first one takes rows 3
    // to 5, so the faulty one is on row 6. An empty version of best_with is written as CDATA since
    // an element with nothing in it has no text node, which is a different fault with a different
    // class.
    const std::vector<FailureCase> cases = {
        {"not well-formed",
         "<product id=\"p\">\n<keypackages>\n</product>\n",
         catalog_text("err_inf3_parse", "PATH", "Error reading end tag. (row:3 col:1)"),
         {1, 1, 1, 3}},
        {"nested too deep",
         "<product id=\"p\">\n" + deep_elements(100000),
         catalog_text("err_inf3_parse", "PATH", kTooDeep + " (row:2 col:766)"),
         {1, 1, 1, 3}},
        {"no root element", "<?xml version=\"1.0\"?>\n", catalog_text("err_inf3_root", "PATH"), {1, 1, 1, 3}},
        {"other root", "<products id=\"p\"/>\n", catalog_text("err_inf3_nonprod", "PATH"), {1, 1, 1, 3}},
        {"no id",
         "<product>\n<keypackages><keypackage>k</keypackage></keypackages>\n</product>\n",
         catalog_text("err_inf3_noid", "PATH"),
         {1, 1, 1, 3}},
        {"empty id",
         "<product id=\"\">\n<keypackages><keypackage>k</keypackage></keypackages>\n</product>\n",
         catalog_text("err_inf3_noid", "PATH"),
         {1, 1, 1, 3}},
        {"no key packages",
         "<product id=\"p\">\n<release/>\n</product>\n",
         catalog_text("err_prod_keypkg", "PATH"),
         {1, 1, 1, 3}},
        {"first group without key packages",
         "<product id=\"p\">\n<keypackages><upgrade_code>U</upgrade_code></keypackages>\n"
         "<keypackages><keypackage>k</keypackage></keypackages>\n</product>\n",
         catalog_text("err_prod_keypkg", "PATH"),
         {1, 1, 1, 3}},
        {"no release", product_with("<releases/>\n"), catalog_text("err_inf3_norel", "PATH"), {1, 1, 1, 3}},
        {"release without id",
         release_without("id"),
         catalog_text("err_inf3_relid", "PATH", " (row 3, col 1)"),
         {1, 1, 1, 3}},
        // The release read before the fault is freed with the failed load.
        {"second release without id",
         product_with("<release id=\"R1\" name=\"N\" version=\"1\" upgrade_allowed_from=\"1\">\n  " + kBuild +
                      "\n</release>\n<release name=\"N\" version=\"2\" upgrade_allowed_from=\"1\"/>\n"),
         catalog_text("err_inf3_relid", "PATH", " (row 6, col 1)"),
         {1, 1, 1, 3}},
        {"release without name",
         release_without("name"),
         catalog_text("err_inf3_relname", "PATH", " (row 3, col 1)"),
         {1, 1, 1, 3}},
        {"release without version",
         release_without("version"),
         catalog_text("err_inf3_relver", "PATH", " (row 3, col 1)"),
         {1, 1, 1, 3}},
        {"release without upgrade_allowed_from",
         release_without("upgrade_allowed_from"),
         catalog_text("err_inf3_upgalw", "PATH", " (row 3, col 1)"),
         {1, 1, 1, 3}},
        {"empty release version",
         product_with("<release id=\"R\" name=\"N\" version=\"\" upgrade_allowed_from=\"1\">\n  " + kBuild +
                      "\n</release>\n"),
         catalog_text("err_empty_version"),
         {1, 1, 1, 3}},
        {"empty upgrade_allowed_from",
         product_with("<release id=\"R\" name=\"N\" version=\"1\" upgrade_allowed_from=\"\">\n  " + kBuild +
                      "\n</release>\n"),
         catalog_text("err_empty_version"),
         {1, 1, 1, 3}},
        // Attributes are read in a fixed order, all of them before a version is parsed.
        {"release without attributes",
         product_with("<release>\n  " + kBuild + "\n</release>\n"),
         catalog_text("err_inf3_relid", "PATH", " (row 3, col 1)"),
         {1, 1, 1, 3}},
        {"release with an empty version and without upgrade_allowed_from",
         product_with("<release id=\"R\" name=\"N\" version=\"\">\n  " + kBuild + "\n</release>\n"),
         catalog_text("err_inf3_upgalw", "PATH", " (row 3, col 1)"),
         {1, 1, 1, 3}},
        {"build without attributes",
         release_with("", "  <build/>\n"),
         catalog_text("err_inf3_osname", "PATH", " (PATH: row 4, col 3)"),
         {1, 1, 1, 3}},
        {"build without os_arch and config",
         release_with("", "  <build os_name=\"l\" os_vendor=\"v\" os_version=\"1\"/>\n"),
         catalog_text("err_inf3_osarch", "PATH", " (PATH: row 4, col 3)"),
         {1, 1, 1, 3}},
        {"build without os_name",
         build_without("os_name"),
         catalog_text("err_inf3_osname", "PATH", " (PATH: row 4, col 3)"),
         {1, 1, 1, 3}},
        {"build without os_vendor",
         build_without("os_vendor"),
         catalog_text("err_inf3_vndr", "PATH", " (PATH: row 4, col 3)"),
         {1, 1, 1, 3}},
        {"build without os_version",
         build_without("os_version"),
         catalog_text("err_inf3_osver", "PATH", " (PATH: row 4, col 3)"),
         {1, 1, 1, 3}},
        {"build without os_arch",
         build_without("os_arch"),
         catalog_text("err_inf3_osarch", "PATH", " (PATH: row 4, col 3)"),
         {1, 1, 1, 3}},
        {"build without config",
         build_without("config"),
         catalog_text("err_inf3_bcfg", "PATH", " (PATH: row 4, col 3)"),
         {1, 1, 1, 3}},
        {"best_with without product_id",
         release_with("", "  " + kBuild + "\n<compatibility_info><best_with/></compatibility_info>\n"),
         "Empty prod_id in best_with",
         {0, 0, 0, 0}},
        {"best_with with an empty product_id",
         release_with("", "  " + kBuild + "\n<compatibility_info><best_with product_id=\"\"/></compatibility_info>\n"),
         "Empty prod_id in best_with",
         {0, 0, 0, 0}},
        {"best_with with an empty version",
         release_with("", "  " + kBuild +
                              "\n<compatibility_info><best_with product_id=\"x\"><version><![CDATA[]]></version>"
                              "</best_with></compatibility_info>\n"),
         "Empty version in prod_id=x in best_with",
         {0, 0, 0, 0}},
        // Missing texts are faults of the XML reading: they name the top-level file.
        {"key package without text",
         "<product id=\"p\">\n<keypackages>\n  <keypackage/>\n</keypackages>\n</product>\n",
         "Can't parse TOP: Text node not found in element 'keypackage' (row:3 col:3)",
         {1, 1, 1, 2}},
        {"upgrade code without text",
         "<product id=\"p\">\n<keypackages><keypackage>k</keypackage>\n  <upgrade_code/>\n</keypackages>\n</product>\n",
         "Can't parse TOP: Text node not found in element 'upgrade_code' (row:3 col:3)",
         {1, 1, 1, 2}},
        {"product code without text",
         "<product id=\"p\">\n<keypackages><keypackage>k</keypackage>\n  <product_code/>\n</keypackages>\n</product>\n",
         "Can't parse TOP: Text node not found in element 'product_code' (row:3 col:3)",
         {1, 1, 1, 2}},
        {"best_with version without text",
         release_with("", "  " + kBuild +
                              "\n<compatibility_info><best_with product_id=\"x\">\n  <version/>\n"
                              "</best_with></compatibility_info>\n"),
         "Can't parse TOP: Text node not found in element 'version' (row:6 col:3)",
         {1, 1, 1, 2}},
    };
    for (const FailureCase& c : cases) {
        LogCapture log;
        ScratchSource source;
        // The top-level file is the same faultless one in each case. Errors that name it
        // nevertheless come from the reading of the description's XML.
        source.put("products.inf3", kVendorsWithProduct);
        source.put("p/product.inf3", c.content);
        expect_failure(source, c, "p/product.inf3");
    }
}

TEST(LoadWithoutReleasesTest, EmptyInventoriesLoadWithoutError) {
    struct Case {
        std::string name;
        std::string top;
        std::string product;
        Strings warnings;
    };
    // A vendor needs its products element, but that may be empty. In the last case release_1 is
    // read as a release and gets its warning, whereas the failure table shows that an element
    // named releases is not one. Releases dropped for want of builds are no fault, even if none
    // remains.
    const std::vector<Case> cases = {
        {"vendors without vendor", "<vendors/>\n", "", {}},
        {"vendor with an empty list", "<vendors><vendor><products/></vendor></vendors>\n", "", {}},
        {"only releases without builds",
         kVendorsWithProduct,
         product_with("<release id=\"A\" name=\"a\" version=\"1\" upgrade_allowed_from=\"1\"/>\n"
                      "<release_1 id=\"B\" name=\"b\" version=\"2\" upgrade_allowed_from=\"1\"/>\n"),
         {"In release A no builds\n", "In release B no builds\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ScratchSource source;
        source.put("products.inf3", c.top);
        // An empty text means that the case refers to no description, so no file is written.
        if (!c.product.empty()) source.put("p/product.inf3", c.product);
        const auto inventory = source.load();
        EXPECT_TRUE(inventory->releases.empty());
        EXPECT_TRUE(inventory->addons.empty());
        for (const std::string& warning : c.warnings) EXPECT_EQ(1, log.count(warning));
    }
}

TEST(EntrySelectionTest, ProductsListEntriesAreReadByTheirNames) {
    LogCapture log;
    ScratchSource source;
    // The entries Product and comment refer to a description that does not exist. Reading either
    // would end the load, so its success shows that they are skipped and that element names heed
    // case. Of the two values for hidden_to_install, "yes" counts as true and "maybe" as false.
    source.put("products.inf3", R"(<vendors><vendor><products>
<product id="a" name="A" reference="a/product.inf3" hidden_to_install="yes"/>
<product id="b" name="B" reference="b/product.inf3" hidden_to_install="maybe"/>
<Product id="c" reference="missing/product.inf3"/>
<comment reference="missing/product.inf3"/>
<lazy_addon reference="z/addon.inf3" hidden_to_install="true"/>
</products></vendor></vendors>
)");
    source.put("a/product.inf3", release_with(""));
    // The same description under another release id, to tell the two products apart in the result.
    source.put("b/product.inf3", replace_all(release_with(""), "R1", "R2"));
    // The release has no builds and neither name nor version, yet it makes an add-on, since an id
    // and a compatibility range are enough here.
    source.put("z/addon.inf3", R"(<addon><release id="z"><compatibility_info>
<compatible product_id="a" from_version="1" to_version="2"/></compatibility_info></release></addon>
)");
    const auto inventory = source.load();
    ASSERT_EQ((Strings{"R1", "R2"}), release_ids(*inventory));
    EXPECT_TRUE(inventory->releases[0]->product->hiddenToInstall);
    EXPECT_FALSE(inventory->releases[1]->product->hiddenToInstall);
    ASSERT_EQ((Strings{"z"}), addon_ids(*inventory));
    EXPECT_TRUE(inventory->addons[0]->lazy);
}

// ---- Add-on guard ----

TEST(AddonGuardTest, ABrokenAddonDescriptionCostsOnlyItsOwnRemainingReleases) {
    // Takes four rows: the release tag, the compatibility, the build and the closing tag. In the
    // last case a1 fills rows 1 to 4 behind the root tag and a2 opens on row 5, which puts the
    // faulty build on row 6, column 1.
    const std::string good = R"(<release id="%ID%" name="n" version="1">
<compatibility_info><compatible product_id="p" from_version="1" to_version="2"/></compatibility_info>
)" + kBuild + "\n</release>\n";
    auto release = [&](const std::string& id) { return replace_all(good, "%ID%", id); };
    struct Case {
        std::string name;
        std::string content;
        // The ids expected from the broken description alone. Where a fault lies in a2, a1 comes
        // before it and is kept, and a3 comes behind it and must be missing.
        Strings kept;
        std::string logged;
    };
    // A fault of the whole document, such as a wrong root or broken XML, keeps nothing. A fault
    // within one release keeps what was listed before it and gives up the rest of the file.
    const std::vector<Case> cases = {
        {"root of another name", "<addons>" + release("a1") + "</addons>\n", {}, "Root element name not match"},
        {"not well-formed", "<addon>\n<release>\n</addon>\n", {}, "Error reading end tag."},
        {"release without compatibility_info",
         "<addon>" + release("a1") + "<release id=\"a2\">" + kBuild + "</release>" + release("a3") + "</addon>\n",
         {"a1"},
         "Absent compatibility_info in addon\n"},
        {"compatibility_info without compatible",
         "<addon>" + release("a1") + "<release id=\"a2\"><compatibility_info/></release>" + release("a3") +
             "</addon>\n",
         {"a1"},
         "Absent compatibility info in addon a2\n"},
        {"compatible without from_version",
         "<addon>" + release("a1") +
             "<release id=\"a2\"><compatibility_info><compatible product_id=\"p\" to_version=\"2\"/>"
             "</compatibility_info></release>" +
             release("a3") + "</addon>\n",
         {"a1"},
         catalog_text("err_empty_version")},
        // The add-on is listed before its builds are read; it stays when one of them is faulty.
        {"build without os_arch",
         "<addon>" + release("a1") +
             "<release id=\"a2\"><compatibility_info>"
             "<compatible product_id=\"p\" from_version=\"1\" to_version=\"2\"/>"
             "</compatibility_info>\n<build os_name=\"l\" os_vendor=\"v\" os_version=\"1\" "
             "config=\"c\"/></release>" +
             release("a3") + "</addon>\n",
         {"a1", "a2"},
         catalog_text("err_inf3_osarch", "PATH", " (PATH: row 6, col 1)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ScratchSource source;
        // The broken add-on comes first, so the product and the second add-on can be present only
        // if the load went on after the fault.
        source.put("products.inf3", R"(<vendors><vendor><products>
<addon reference="a/addon.inf3"/>
<product id="p" name="P" reference="p/product.inf3"/>
<lazy_addon reference="b/addon.inf3"/>
</products></vendor></vendors>
)");
        source.put("p/product.inf3", release_with(""));
        source.put("a/addon.inf3", c.content);
        source.put("b/addon.inf3", "<addon>" + release("b1") + "</addon>\n");
        const auto inventory = source.load();
        EXPECT_EQ((Strings{"R1"}), release_ids(*inventory));
        // b1 stands behind the kept ids because its reference comes later in the top-level file.
        Strings expected = c.kept;
        expected.push_back("b1");
        EXPECT_EQ(expected, addon_ids(*inventory));
        const std::string path = source.path("a/addon.inf3");
        EXPECT_EQ(1, log.count("Error in parse " + path + ": "));
        EXPECT_TRUE(logged_with(log, "Error in parse " + path + ": ", replace_all(c.logged, "PATH", path)))
            << log.text();
        // The fault is booked to the description it lies in; the one read afterwards is reported
        // as faultless by silence.
        EXPECT_EQ(0, log.count("Error in parse " + source.path("b/addon.inf3")));
    }
}

// ---- Caution text ----

TEST(ReleaseCautionTest, OnlyTheFirstCautionElementCounts) {
    struct Case {
        std::string name;
        std::string children;
        std::string caution;
    };
    // The third row differs from key packages and codes, where an element without text ends the
    // load. The second caution must not step in for the empty first one.
    const std::vector<Case> cases = {
        {"none", "", ""},
        {"two with text", "<caution>First</caution><caution>Second</caution>", "First"},
        // An empty first element is no fault and leaves the caution empty.
        {"empty first", "<caution/><caution>Second</caution>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ScratchSource source;
        source.put("products.inf3", kVendorsWithProduct);
        // The cases add their elements before the build, which is needed for the release to be
        // kept at all.
        source.put("p/product.inf3", release_with("", c.children + "\n  " + kBuild + "\n"));
        const auto inventory = source.load();
        ASSERT_EQ(1u, inventory->releases.size());
        EXPECT_EQ(c.caution, inventory->releases[0]->caution);
    }
}

// ---- Tags and the display tag hide policy ----

TEST(ReleaseTagsTest, TagsAreSplitTrimmedAndLowerCased) {
    struct Case {
        std::string attribute;
        std::set<std::string> tags;
    };
    // The list is split at commas, and the blanks around a tag go while those inside it stay, as
    // in "early access". Empty pieces between tags vanish: " Testing,, stable " gives two tags. An
    // empty attribute, however, gives a set with one empty tag, and only a missing attribute gives
    // an empty set. Tags that differ in case alone fall together.
    const std::vector<Case> cases = {
        {"", {}},
        {"tags=\" Testing,, stable \"", {"testing", "stable"}},
        {"tags=\"\"", {""}},
        {"tags=\"Beta,beta , BETA\"", {"beta"}},
        {"tags=\"early access,lts\"", {"early access", "lts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        LogCapture log;
        ScratchSource source;
        source.put("products.inf3", kVendorsWithProduct);
        source.put("p/product.inf3", release_with(c.attribute));
        const auto inventory = source.load();
        ASSERT_EQ(1u, inventory->releases.size());
        EXPECT_EQ(c.tags, inventory->releases[0]->tags);
    }
}

TEST(HideTagsTest, ControlWordsAreCombinedAndUnknownWordsReported) {
    struct Case {
        std::string attribute;
        int policy;
        Strings added;
        int unrecognized;
    };
    // The values of the words are combined: cli alone gives 1, and "cli other filtered" gives 265
    // = 1 + 8 + 256. Words end at a comma or a blank and heed case, unlike tags, so "Web" is
    // unknown. Empty words count as unknown too: ",cli," holds two of them, an empty attribute
    // one. The word none is known but adds nothing.
    const std::vector<Case> cases = {
        {"", 0, {}, 0},
        {"hide_tags=\"none\"", 0, {"none"}, 0},
        {"hide_tags=\"Web\"", 0, {}, 1},
        {"hide_tags=\"web,nonfiltered\"", 514, {"web", "nonfiltered"}, 0},
        {"hide_tags=\"query\"", 4, {"query"}, 0},
        {"hide_tags=\"all,inanycase\"", 1807, {"all", "inanycase"}, 0},
        // The blank after the comma ends an empty word of its own.
        {"hide_tags=\"interactive, autoassigned\"", 1027, {"interactive", "autoassigned"}, 1},
        {"hide_tags=\"cli other filtered\"", 265, {"cli", "other", "filtered"}, 0},
        {"hide_tags=\"\"", 0, {}, 1},
        {"hide_tags=\",cli,\"", 1, {"cli"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        LogCapture log;
        ScratchSource source;
        source.put("products.inf3", kVendorsWithProduct);
        source.put("p/product.inf3", release_with(c.attribute));
        // At this level unknown words are reported, but the lines about accepted words are not yet
        // written.
        Log::fileLevel = 2;
        const auto inventory = source.load();
        ASSERT_EQ(1u, inventory->releases.size());
        EXPECT_EQ(c.policy, inventory->releases[0]->hideTagsPolicy);
        EXPECT_EQ(c.unrecognized, log.count("Unrecognized control word '"));
        EXPECT_EQ(0, log.count("Added control word '"));  // debug lines stay below the information level
        if (c.attribute == "hide_tags=\"Web\"") {
            EXPECT_EQ(1,
                      log.count("Unrecognized control word 'Web' in display tag hide policy (hide_tags attribute)\n"));
        }

        // The second load reads the same files and would otherwise add to the counts of the first.
        log.clear();
        Log::fileLevel = 3;
        // Loaded again for its log lines only; the inventory is thrown away at once.
        source.load();
        for (const std::string& word : c.added)
            EXPECT_EQ(1, log.count("Added control word '" + word + "' to display tag hide policy\n")) << word;
    }
}

// ---- Self-upgrade requirement ----

TEST(SelfUpgradeRequirementTest, ARequiredVersionRaisesTheRequestUnchanged) {
    // The same element is tried in each place where a description may carry it, so the table
    // differs only in the file around it.
    const std::string requirement = "<exact_required_setwright version=\"0.0.0.1\"/>\n";
    struct Case {
        std::string name;
        std::string top;
        std::string product;
    };
    // The product description of the third case has no release, which would be a fault by itself.
    // The request must therefore be raised before the releases are looked for. In the single-build
    // form it stands before the components.
    const std::vector<Case> cases = {
        {"vendors root", "<vendors>" + requirement + "</vendors>\n", ""},
        {"product form root", product_with(requirement), ""},
        {"product description", kVendorsWithProduct, product_with(requirement)},
        {"single-build form root", single_build("build", "velmo", kRelease, requirement + kComponent), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ScratchSource source;
        source.put("products.inf3", c.top);
        if (!c.product.empty()) source.put("p/product.inf3", c.product);
        // The type is what counts: the request has to pass through the loader's own error handling
        // as it is and must not arrive as an ordinary error with a text.
        EXPECT_THROW(source.load(), RequiredVersion::NeedSelfUpgrade);
    }
}

}  // namespace
