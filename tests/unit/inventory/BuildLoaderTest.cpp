// Loading the selected releases and their add-ons from the sample source in tests/fixtures/loader
// into the component tree, the installation types, the settings and the source manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Feedback.h"
#include "common/Opsys.h"
#include "common/OptionValues.h"
#include "components/ComponentManager.h"
#include "components/InstTypes.h"
#include "components/Param.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "components/QzGroup.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildLoader.h"
#include "inventory/BuildsTestSupport.h"
#include "inventory/ProductInf3FileGuard.h"
#include "inventory/Release.h"
#include "inventory/RequiredVersion.h"
#include "packages/Package.h"
#include "packages/PackagesTestSupport.h"
#include "packages/PkgManager.h"
#include "packages/Repository.h"
#include "run/MicroUpdateManager.h"
#include "sources/FileFetcher.h"
#include "sources/SourceConfig.h"
#include "sources/SourceManager.h"

namespace {

// The fetcher is given products.inf3 in this directory, and the config paths of the test builds,
// such as velmo/build.inf3, are relative to it.
const std::string SOURCE = std::string(SETWRIGHT_TEST_FIXTURES) + "/loader";

// Records the walk over the tree.
struct Recorder : ComponentManager::Visitor {
    // Groups are marked with brackets, square for radio groups and curly for subgroups, before the
    // name on entry and after it on exit. Nesting can therefore be read from the flat list:
    // "[mailers", "mail", "exim", "mailers]" is a radio group with two components.
    std::vector<std::string> events;
    void visit(QzComponent* c) override { events.push_back(c->name); }
    void enterRadioGroup(QzRadioGroup* g) override { events.push_back("[" + g->name); }
    void leaveRadioGroup(QzRadioGroup* g) override { events.push_back(g->name + "]"); }
    void enterSubGroup(QzSubGroup* g) override { events.push_back("{" + g->name); }
    void leaveSubGroup(QzSubGroup* g) override { events.push_back(g->name + "}"); }
};

// An unexpected kind turns into "?" and so shows up in the compared text.
std::string kind_name(int kind) {
    switch (kind) {
        case InstTypes::KIND_LIST:
            return "list";
        case InstTypes::KIND_ALL:
            return "all";
        case InstTypes::KIND_CUSTOM:
            return "custom";
    }
    return "?";
}

// "product(name): type/kind[components] ..." per product, in store order.
std::vector<std::string> describe_types(const InstTypes& types) {
    // Each component is followed by a comma, so a list of two prints as [base,web,] and a type
    // without components as [].
    std::vector<std::string> out;
    for (const InstTypes::product_t& product : types.products) {
        std::string line = product.id + "(" + product.name + "):";
        for (const InstTypes::insttype_t& type : product.types) {
            line += " " + type.name + "/" + kind_name(type.kind) + "[";
            for (const std::string& c : type.components) line += c + ",";
            line += "]";
        }
        out.push_back(line);
    }
    return out;
}

// Runs BuildLoader against real collaborators. release() and addon() create the input and remember
// it, loader() hands out a loader that works on the fixture's members, and the tests then visit
// releases, visit add-ons and commit before they look at the tree, the settings and the sources.
// The loader receives plain pointers, so it must not be used after one of those members has been
// replaced.
class BuildLoaderTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, not of this list. That order puts
    // repo before sources and fetcher before patches, which both take the address.
    BuildLoaderTest()
        : fetcher(SOURCE + "/products.inf3", scratch.path),
          sources(std::make_unique<SourceManager>(&repo)),
          tree(std::make_unique<ComponentManager>()) {
        // These three settings are shared by the whole process, so values from an earlier test
        // would otherwise leak into this one.
        PkgManager::preferredPackages.clear();
        set_feedback_allowed(false);
        OptionValues::instance().showHiddenComponents = false;
    }

    ~BuildLoaderTest() override {
        // The sources take the descriptions' packages out of the repository, then the
        // descriptions delete them; the rest of the repository's packages are the test's.
        tree.reset();
        params.reset();
        guards.clear();
        sources.reset();
        for (const auto& b : loadedBuilds()) b->releaseDescriptions();
        // The same package may be listed in the repository and among the removers. Collecting the
        // pointers in a set makes sure that each one is deleted once.
        std::set<Package*> owned(repo.packages.begin(), repo.packages.end());
        for (auto& [name, p] : repo.removers) owned.insert(p);
        for (Package* p : owned) delete p;
    }

    // Returns the builds of both lists whether or not a loader has read them, so the destructor
    // also calls releaseDescriptions() on builds that were skipped.
    std::vector<std::shared_ptr<Build>> loadedBuilds() const {
        std::vector<std::shared_ptr<Build>> out;
        for (const auto& r : releases)
            for (const auto& b : r->builds) out.push_back(b);
        for (const auto& a : addons)
            for (const auto& b : a->builds) out.push_back(b);
        return out;
    }

    // A release of the product with one build for this host at the description location.
    std::shared_ptr<Release> release(const std::string& productId, const std::string& name, const std::string& config,
                                     int mode = Release::MODE_INSTALL, bool selected = true) {
        // The release id is the product id plus "-1", so two calls for one product give two
        // objects with the same id. Tests tell them apart by name or by pointer.
        auto r = buildstest::release(buildstest::product(productId, productId == "velmo" ? "Velmo" : productId),
                                     productId + "-1", name, "1.0");
        r->state = Release::STATE_ACTUAL;
        r->updateMode = mode;
        r->selected = selected;
        // An empty config produces a release without a build, which the loader has to refuse.
        if (!config.empty()) r->addBuild(hostBuild(r, config));
        releases.push_back(r);
        return r;
    }

    // Takes the system data from the machine running the test, so the build fits wherever the
    // tests run. Environment and deprecated text stay empty. Add-on builds start with a null
    // parent and get one when the loader attaches the add-on to a release.
    std::shared_ptr<Build> hostBuild(const std::shared_ptr<Release>& parent, const std::string& config) const {
        const Opsys host;
        return std::make_shared<Build>(parent, host.name(), host.vendor(), host.version(), host.arch(), "", "", config,
                                       "");
    }

    std::shared_ptr<Addon> addon(const std::string& id, const std::string& product, const std::string& config,
                                 bool lazy = false) {
        auto a = std::make_shared<Addon>(id, id, "1.0", lazy);
        // The range 0.1 to 9.0 includes version 1.0, which release() gives its releases, so the
        // product id alone decides whether the add-on applies.
        a->addCompatible(product, "0.1", "9.0");
        if (!config.empty()) a->builds.push_back(hostBuild(nullptr, config));
        addons.push_back(a);
        return a;
    }

    // tree, sources and params are read at the moment of the call. After replacing one of them a
    // test needs a new loader.
    std::unique_ptr<BuildLoader> loader() {
        return std::make_unique<BuildLoader>(&repo, tree.get(), &fetcher, sources.get(), params.get(), &patches,
                                             &guards);
    }

    std::vector<std::string> walk() const {
        Recorder recorder;
        tree->accept(recorder);
        return recorder.events;
    }

    // Gives the first package of that name, or null if there is none. Removers are kept apart in
    // the repository and are not searched.
    const Package* package(const std::string& name) const {
        for (const Package* p : repo.packages)
            if (std::strcmp(p->name, name.c_str()) == 0) return p;
        return nullptr;
    }

    buildstest::LogLines log;
    pkgtest::ScratchDir scratch;
    Repository repo;
    FileFetcher fetcher;
    std::unique_ptr<SourceManager> sources;
    std::unique_ptr<ParamManager> params = std::make_unique<ParamManager>();
    MicroUpdateManager patches{&fetcher, nullptr};
    std::vector<std::shared_ptr<ProductInf3FileGuard>> guards;
    std::unique_ptr<ComponentManager> tree;
    std::vector<std::shared_ptr<Release>> releases;
    std::vector<std::shared_ptr<Addon>> addons;
};

// One pass over three selected releases, of which the second fails, one unselected release and
// four add-ons. The later checks compare what this mix left in the tree, the installation types,
// the settings, the sources and the builds.
TEST_F(BuildLoaderTest, TwoReleasesWithAddonsMakeTheWholeTreeAndBuildSettings) {
    // The sample contains a component limited to one environment, so the expected tree and log
    // depend on where the test runs.
    const bool envonly = Opsys().environment() == "havik";
    auto velmo = release("velmo", "Velmo 1", "velmo/build.inf3");
    auto broken = release("broken", "Broken 1", "broken/build.inf3");
    auto store = release("store", "Store 1", "store/build.inf3");
    auto skipped = release("other", "Other 1", "store/build.inf3", Release::MODE_INSTALL, false);
    auto ext = addon("ext", "velmo", "addon/build.inf3");
    auto lazy = addon("lazy", "store", "lazy/build.inf3", true);
    auto nowhere = addon("nowhere", "unknown", "addon/build.inf3");
    auto nobuild = addon("nobuild", "velmo", "");

    auto bl = loader();
    // Makes the loader leave out the component webmolder, which is logged below.
    // OnlyReleasesToBeInstalledGetInstallationTypes keeps the flag clear and finds the component.
    bl->webmolderSelected = true;
    bl->visitRelease(velmo);
    try {
        bl->visitRelease(broken);
        ADD_FAILURE() << "the include did not fail";
    } catch (const BuildLoader::ErrLoadRelease& e) {
        // The error refers to its release weakly, so it has to be locked before the comparison.
        EXPECT_EQ(broken, e.release.lock());
        EXPECT_EQ(std::deque<std::string>{"  included components inside .build.inf3 temporary not supported"}, e.lines);
        EXPECT_EQ(0, e.e_class + e.e_rep + e.e_sys + e.e_supp);
        // The included description is fetched before the load gives up.
        const std::vector<std::string> lines = log.lines();
        // The mirror's address stands between the two matched parts of the line, so the start and
        // the path are checked separately.
        EXPECT_NE(lines.end(), std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
                      return line.rfind("FileFetcher: get file (", 0) == 0 &&
                             line.find(")/broken/part.inf3") != std::string::npos;
                  }));
    }
    // The walk goes on past the failed release, as a flow that drops it does.
    bl->visitRelease(store);
    bl->visitRelease(skipped);
    // Add-ons come after the releases, because an add-on can attach only to a release that has
    // been visited.
    for (const auto& a : addons) bl->visitAddon(a.get());
    bl->commit();

    // Components no group took in load order, "before" of the failed release among them, then
    // the non-empty top-level groups.
    std::vector<std::string> expected = {"base",     "hidden",    "before",    "extra", "lazyone",  "{services",
                                         "web",      "[mailers",  "mail",      "exim",  "mailers]", "{nothing",
                                         "nothing}", "services}", "{shopping", "shop",  "shopping}"};
    // In the sample the component follows base directly, hence the insertion at index 1.
    if (envonly) expected.insert(expected.begin() + 1, "envonly");
    // The empty group nothing appears because it sits inside services, whereas the empty group
    // vacant is left out of the walk.
    EXPECT_EQ(expected, walk());

    // The count of three covers velmo, broken and store: a release that failed is counted, an
    // unselected one is not. The two blanks in "in  addon" belong to the compared text.
    for (const char* line : {
             "Skip component webmolder by some hack",
             "Skip component web - it is already come from <include> product",
             "Overwrite component web with component from <include>",
             "Components grouping warning: unable to find component with name ghost for group 'services'",
             "Components grouping warning: unable to find component with name ghost2 for group 'nothing'",
             "Components grouping warning: unable to find component with name web for group 'shopping'",
             "components group warning: unable to find specified component absent for group vacant, ignore",
             "Attach addon ext to release Velmo 1",
             "Attach addon lazy to release Store 1",
             "Addon nobuild have no build for current OS",
             "Warning: qv_template_suffix is NOT defined in  addon/build.inf3",
             "BuildLoader: 3 releases processed",
         })
        EXPECT_TRUE(log.has(line)) << line;
    // The skip line has to be present on other hosts and absent on the one where the component is
    // loaded.
    EXPECT_EQ(envonly, !log.has("Skip component envonly because incompatible environment"));
    // An add-on that fits no visited release gets no attach line, and an unselected release is not
    // named in the log at all.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(std::string::npos, line.find("nowhere to release")) << line;
        EXPECT_EQ(std::string::npos, line.find("Other 1")) << line;
    }

    // Components: what replaced what, where they came from, their template names.
    struct Finder : ComponentManager::Visitor {
        // Lookups below use at(), which throws for a missing name, so an absent component fails
        // the test instead of leading to a null pointer.
        std::map<std::string, QzComponent*> found;
        void visit(QzComponent* c) override { found[c->name] = c; }
    } finder;
    tree->accept(finder);
    const std::shared_ptr<Build> velmoBuild = velmo->builds.front();
    const std::shared_ptr<Build> extBuild = ext->builds.front();
    const std::shared_ptr<Build> lazyBuild = lazy->builds.front();
    // The add-on's web has replaced the release's own. Its build is the add-on's, yet the product
    // is velmo, because an attached add-on build answers with the product of its release.
    EXPECT_EQ(extBuild, finder.found.at("web")->build);
    EXPECT_EQ("velmo", finder.found.at("web")->getProductId());
    EXPECT_EQ("store", finder.found.at("lazyone")->getProductId());
    EXPECT_TRUE(finder.found.at("hidden")->hidden);
    // Components of the lazy add-on refer back to its build; for extra the weak pointer is empty.
    EXPECT_EQ(lazyBuild, finder.found.at("lazyone")->lazyAddonBuild.lock());
    EXPECT_EQ(nullptr, finder.found.at("extra")->lazyAddonBuild.lock());
    // The generated names consist of a prefix, a dash and the component name, as in vm-mail and
    // velmo8-lazyone. BuildLoaderTemplateNamesTest covers the rule by itself.
    const std::map<std::string, std::vector<std::string>> templates = {
        {"base", {"core-tpl"}}, {"mail", {"vm-mail"}}, {"extra", {}}, {"lazyone", {"velmo8-lazyone"}}};
    for (const auto& [name, names] : templates) EXPECT_EQ(names, finder.found.at(name)->qvTemplates) << name;

    // The replaced component's settings leave with it; the add-on's own stay and can be counted
    // and loaded, which asks each owner for its place in the tree.
    ASSERT_EQ(1u, params->getParams().size());
    EXPECT_EQ("tls", params->getParams().front()->getId());
    const auto& owners = params->getParams().front()->getComponents();
    ASSERT_EQ(1u, owners.size());
    // Compared by address, so a setting still tied to the replaced web would be noticed even
    // though the name is the same.
    EXPECT_EQ(finder.found.at("web"), owners.front().get());
    // As a flow does once the tree's installed state is known.
    for (const auto& [name, c] : finder.found) {
        c->installMode = QzComponent::INSTALL;
        c->request = QzComponent::REQ_INSTALL;
    }
    // Many components are marked for installation, but only web has a setting.
    EXPECT_EQ(1, params->countComponentsWithParams());
    // The option port has no matching setting any more, since only tls is left. Loading has to
    // pass over it without an error.
    OptionValues::instance().componentSettings["velmo"] = {{"port", "9"}, {"tls", "true"}};
    EXPECT_NO_THROW(params->loadFromOptions());
    // The options belong to the whole process, so the values are removed before another test can
    // see them.
    OptionValues::instance().componentSettings.clear();
    EXPECT_EQ("true", params->getParams().front()->getValue());

    EXPECT_EQ((std::vector<std::string>{
                  "velmo(Velmo): Typical/list[base,web,] Full/all[] Custom/custom[]",
                  // Types take effect at once and stay when the build fails later.
                  "broken(broken): Full/all[] Custom/custom[]",
                  "store(store): full/list[shop,] Full/all[] Custom/custom[]",
              }),
              describe_types(tree->instTypes));
    // The lookup ignores case and returns the first match. The release's own type full stands
    // before the standard Full and is therefore the one found.
    EXPECT_EQ("full", tree->instTypes.getProduct("store").getType("FULL").name);

    // 1500000M twice passes what 32 bits hold.
    EXPECT_EQ((std::map<std::string, std::int64_t>{{"/data", 2 * 1500000LL * 1024}, {"/opt", 10 * 1024}}),
              tree->requiredSpace);

    SourceManager::BuildSettings& settings = sources->getBuildSettings();
    EXPECT_EQ(std::vector<std::string>{"broken-lib"}, settings.getForceRemovePackages());
    EXPECT_EQ("deb12", settings.getOsTemplateName());
    // Between the description's directory and the file name comes a further part, which is
    // ext-updates for the add-on ext and empty here. That leaves two slashes in a row.
    EXPECT_EQ(fetcher.mirrors.front() + "lazy//ports.tgz", sources->getPortsArchive());
    EXPECT_TRUE(sources->hasRepodata());
    EXPECT_EQ("http://yum.example/b", sources->getYumSource());
    EXPECT_EQ("3.10", sources->getYumMinimalVersion());
    EXPECT_EQ(std::set<std::string>{"libvelmo"}, PkgManager::preferredPackages);
    // Removers are compared by name only; the packages behind them are deleted in the fixture's
    // destructor.
    EXPECT_EQ((std::set<std::string>{"old-mail", "old-panel"}), [&] {
        std::set<std::string> names;
        for (const auto& [name, p] : repo.removers) names.insert(name);
        return names;
    }());
    // Store is the last release loaded and leaves the switch off.
    // LoadOrderDecidesAttachmentButNotTheYumSource visits velmo last and finds it on.
    EXPECT_FALSE(is_feedback_allowed());
    // Release and add-on builds register their sources; the lazy one does not.
    EXPECT_EQ(3u, sources->getDistSources().size());

    // The lazy add-on's packages have a source of their own that knows the add-on.
    const Package* lazyPkg = package("lazyone-pkg");
    const Package* basePkg = package("base-pkg");
    ASSERT_NE(nullptr, lazyPkg);
    ASSERT_NE(nullptr, basePkg);
    // Package holds a pointer to a general source type, so the cast is what tells a lazy add-on's
    // source from an ordinary one.
    const auto* lazySource = dynamic_cast<const SourceConfigLazyAddon*>(lazyPkg->source);
    ASSERT_NE(nullptr, lazySource);
    EXPECT_EQ(lazy, lazySource->getAddon().lock());
    EXPECT_EQ(nullptr, dynamic_cast<const SourceConfigLazyAddon*>(basePkg->source));
    // Shows that the base package does have a source, so the null result above comes from its
    // type.
    EXPECT_NE(nullptr, dynamic_cast<const SourceConfig*>(basePkg->source));
    EXPECT_NE(nullptr, package("setup-tools"));

    // What the release build received.
    EXPECT_EQ("bookworm", velmoBuild->osReleaseName);
    EXPECT_EQ("/etc/velmo/params", velmoBuild->parametersFile);
    EXPECT_TRUE(velmoBuild->gpgCheck);
    ASSERT_EQ(1u, velmoBuild->examineScripts.size());
    // The base directory is the directory part of velmo/build.inf3 with its slash.
    EXPECT_EQ("velmo/", velmoBuild->examineScripts.front().base_dir);
    EXPECT_EQ(1u, velmoBuild->actions.size());
    ASSERT_EQ(1u, velmoBuild->packages.size());
    // This package hangs on the build itself instead of on a component, and it is in the
    // repository as well.
    EXPECT_STREQ("setup-tools", velmoBuild->packages.front()->name);
    // Matches the five builds whose descriptions were opened: velmo, broken, store, ext and lazy.
    // The failed release keeps its guard.
    EXPECT_EQ(5u, guards.size());
}

// Failures while loading a release or an attached add-on arrive as ErrLoadRelease, so a caller can
// tell which release to drop and can go on with the same loader.
TEST_F(BuildLoaderTest, ReleasesThatCannotLoadNameThemselves) {
    auto nobuild = release("velmo", "Velmo 1", "");
    auto missing = release("store", "Store 1", "nothing/here.inf3");
    struct Case {
        std::shared_ptr<Release> release;
        std::string firstLine;
        int e_class, e_supp;
    };
    // A class of -1 means that the text and codes are not compared, because they come from the
    // fetch. Only the release and a non-empty first line are checked then.
    const std::vector<Case> cases = {
        {nobuild, "The release version you selected is not available for your operating system.", 2, 2},
        // A description that cannot be fetched: the fetch's own error.
        {missing, "", -1, -1},
    };
    auto bl = loader();
    for (const Case& c : cases) {
        try {
            bl->visitRelease(c.release);
            ADD_FAILURE() << c.release->id << " loaded";
        } catch (const BuildLoader::ErrLoadRelease& e) {
            EXPECT_EQ(c.release, e.release.lock());
            EXPECT_FALSE(e.lines.front().empty());
            if (c.e_class >= 0) {
                EXPECT_EQ(c.firstLine, e.lines.front());
                EXPECT_EQ(c.e_class, e.e_class);
                EXPECT_EQ(c.e_supp, e.e_supp);
            }
        }
    }
    EXPECT_TRUE(log.has("unable to find suitable to installation build from release velmo-1"));

    // A failing add-on build costs the release it was attached to.
    auto host = release("host", "Host 1", "store/build.inf3");
    // The description is the one whose include is refused. Reached through an add-on, the same
    // message is reported against the release host.
    auto failing = addon("failing", "host", "broken/build.inf3");
    bl->visitRelease(host);
    try {
        bl->visitAddon(failing.get());
        ADD_FAILURE() << "the add-on loaded";
    } catch (const BuildLoader::ErrLoadRelease& e) {
        EXPECT_EQ(host, e.release.lock());
        EXPECT_EQ(std::deque<std::string>{"  included components inside .build.inf3 temporary not supported"}, e.lines);
    }
    // Destroyed without a commit.
    log.clear();
    // The log was cleared just before, so the single warning can only come from the destructor of
    // a loader that was never committed.
    bl.reset();
    EXPECT_EQ(std::vector<std::string>{"Warning: BuildLoader finish with unsuccess."}, log.lines());
}

// The web interface drops its model and loads it again on each new choice of releases; an add-on
// attaches to whichever release is chosen, so its build is read once for each load.
TEST_F(BuildLoaderTest, AModelLoadedAgainKeepsEarlierDescriptionsUntilTheEnd) {
    auto first = release("velmo", "Velmo 1", "velmo/build.inf3");
    // Only one of the two releases is selected at a time, so the same add-on build gets read in
    // the first load and again in the second.
    auto second = release("velmo", "Velmo 2", "velmo/build.inf3", Release::MODE_INSTALL, false);
    auto ext = addon("ext", "velmo", "addon/build.inf3");
    // Visits both releases and relies on the loader to pass over the unselected one. The loader
    // ends with the lambda, before the objects it points to are replaced.
    const auto load = [&] {
        auto bl = loader();
        for (const auto& r : releases) bl->visitRelease(r);
        bl->visitAddon(ext.get());
        bl->commit();
    };
    load();
    // The shared pointer keeps the first description alive. The later inequality therefore
    // compares two living objects and cannot be confused by a reused address.
    const std::shared_ptr<BuildInfFile> earlier = ext->builds.front()->infFile;
    ASSERT_TRUE(earlier);
    ASSERT_NE(nullptr, package("web-pkg"));

    // The model goes, as the web interface drops it: the sources take their packages out.
    tree = std::make_unique<ComponentManager>();
    params = std::make_unique<ParamManager>();
    guards.clear();
    // The new manager is constructed before the assignment destroys the old one. The old one's
    // packages thus leave the repository while the new one is already attached to it but still has
    // none.
    sources = std::make_unique<SourceManager>(&repo);
    first->selected = false;
    second->selected = true;
    load();

    // A second load puts the new description into infFile and moves the previous one to
    // earlierInfFiles instead of dropping it, so packages owned by it stay valid.
    const auto& build = *ext->builds.front();
    ASSERT_NE(earlier, build.infFile);
    EXPECT_EQ(std::vector<std::shared_ptr<BuildInfFile>>{earlier}, build.earlierInfFiles);
    // The earlier reading still owns its packages: the repository lists them as removed.
    ASSERT_FALSE(earlier->components.empty());
    EXPECT_FALSE(earlier->components.front()->packages.empty());
    // The fixture's end releases every description; the leak check sees anything left.
}

TEST_F(BuildLoaderTest, NothingSelectedStillCommits) {
    auto unselected = release("velmo", "Velmo 1", "velmo/build.inf3", Release::MODE_INSTALL, false);
    addon("ext", "velmo", "addon/build.inf3");
    auto bl = loader();
    // Discards lines written up to here, so that the whole log can be compared below.
    log.clear();
    bl->visitRelease(unselected);
    bl->visitAddon(addons.front().get());
    bl->commit();
    // Destroyed before the log is read, which shows that a committed loader ends without the
    // warning about lacking success. The unselected release leaves no line, while the add-on is
    // logged even though nothing can take it.
    bl.reset();
    EXPECT_EQ((std::vector<std::string>{"DEBUG: BuildLoader: visit addon ext", "DEBUG: BuildLoader::commit() entry",
                                        "Warning: no any release selected!", "BuildLoader: 0 releases processed"}),
              log.lines());
    EXPECT_TRUE(tree->nodes.empty());
    EXPECT_TRUE(tree->instTypes.products.empty());
}

// Modes for updating, upgrading and leaving as is load the components of a release but offer no
// installation types.
TEST_F(BuildLoaderTest, OnlyReleasesToBeInstalledGetInstallationTypes) {
    for (int mode : {Release::MODE_UPDATE, Release::MODE_UPGRADE, Release::MODE_UP2DATE})
        release("velmo", "Velmo 1", "velmo/build.inf3", mode);
    auto bl = loader();
    for (const auto& r : releases) bl->visitRelease(r);
    bl->commit();
    EXPECT_TRUE(tree->instTypes.products.empty());
    // The webmolder flag is clear: the component loads.
    const std::vector<std::string> events = walk();
    EXPECT_NE(events.end(), std::find(events.begin(), events.end(), "webmolder"));
    EXPECT_FALSE(log.has("Skip component webmolder by some hack"));
}

// Product ids are matched exactly, while type names are matched without regard to case.
TEST(InstTypesTest, LookupsAndTheirErrors) {
    auto product = buildstest::product("velmo", "Velmo");
    auto release = buildstest::release(product, "r1", "R1", "1.0");
    auto build = std::make_shared<Build>(release, "linux", "Debian", "12", "x86_64", "", "", "b.inf3", "");
    InstTypes types;
    EXPECT_EQ(types.products.end(), types.findProduct("velmo"));
    // A type without a name can be stored but not fetched, since getType() refuses an empty name
    // before it could match.
    types.addType(build, {"", "unnamed", InstTypes::KIND_LIST, {"a"}});
    // Stands before the standard Full, so each spelling of the name finds this one and the
    // description "own" proves it.
    types.addType(build, {"full", "own", InstTypes::KIND_LIST, {"a"}});
    types.addType(build, {"Full", "Install all components.", InstTypes::KIND_ALL, {}});
    EXPECT_EQ(types.products.end(), types.findProduct("Velmo"));
    // The reference points into types and is used by the cases below, so no product may be added
    // after this line.
    const InstTypes::product_t& entry = types.getProduct("velmo");
    EXPECT_EQ("Velmo", entry.name);
    for (const char* name : {"full", "FULL", "fUlL"}) EXPECT_EQ("own", entry.getType(name).description) << name;

    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { types.getProduct("Velmo"); }, "InstTypes data: can't get product by id='Velmo'"},
        {[&] { entry.getType(""); }, "InstTypes data: tname is empty in request"},
        {[&] { entry.getType("Custom"); }, "InstTypes data: can't get install type from product: velmo/Custom"},
    };
    for (const Case& c : cases) {
        // The error is returned as a copy, which allows its lines and codes to be checked after
        // the call.
        const error e = pkgtest::raised(c.call);
        EXPECT_EQ(std::deque<std::string>{c.message}, e.lines);
        EXPECT_EQ(3, e.e_class);
        EXPECT_EQ(1, e.e_rep);
        EXPECT_EQ(1, e.e_sys);
        EXPECT_EQ(3, e.e_supp);
    }
}

// A location without a directory part gives "/" as base directory, for the scripts of the build
// and for those of its component alike.
TEST_F(BuildLoaderTest, DescriptionWithoutDirectoryUsesTheRoot) {
    auto flat = release("flat", "Flat 1", "flat.inf3");
    auto bl = loader();
    bl->visitRelease(flat);
    bl->commit();
    const std::shared_ptr<Build> build = flat->builds.front();
    ASSERT_EQ(1u, build->examineScripts.size());
    EXPECT_EQ("/", build->examineScripts.front().base_dir);
    ASSERT_EQ(1u, tree->nodes.size());
    // Nodes of the tree can be groups or components, and the cast gives null for a group.
    auto* one = dynamic_cast<QzComponent*>(tree->nodes.front().get());
    ASSERT_NE(nullptr, one);
    ASSERT_EQ(1u, one->examineScripts.size());
    EXPECT_EQ("/", one->examineScripts.front().base_dir);
    // The root "/" is followed by an empty middle part and "/ports.tgz", hence the two slashes.
    EXPECT_EQ(fetcher.mirrors.front() + "//ports.tgz", sources->getPortsArchive());
}

TEST_F(BuildLoaderTest, LoadOrderDecidesAttachmentButNotTheYumSource) {
    // Store is visited before velmo here, the reverse of the first test, which also turns the
    // feedback result around.
    auto store = release("store", "Store 1", "store/build.inf3");
    auto velmo = release("velmo", "Velmo 1", "velmo/build.inf3");
    // Applies to both: the first visited release takes it.
    auto ext = addon("ext", "velmo", "addon/build.inf3");
    // Makes the add-on fit both products, so only the order of the visits can decide which release
    // takes it.
    ext->addCompatible("store", "0.1", "9.0");
    auto bl = loader();
    bl->visitRelease(store);
    bl->visitRelease(velmo);
    bl->visitAddon(ext.get());
    bl->commit();

    // The build was created with a null parent; attaching the add-on has set it to the chosen
    // release.
    EXPECT_EQ(store, ext->builds.front()->getParent());
    EXPECT_TRUE(log.has("Attach addon ext to release Store 1"));
    EXPECT_FALSE(log.has("Attach addon ext to release Velmo 1"));
    // The higher minimal version wins though it came first.
    EXPECT_EQ("http://yum.example/b", sources->getYumSource());
    EXPECT_EQ("3.10", sources->getYumMinimalVersion());
    // The last release build loaded decides the feedback switch.
    EXPECT_TRUE(is_feedback_allowed());
    // ext is the add-on build loaded here, and its archive is the one that remains, with
    // ext-updates as the middle part of the path.
    EXPECT_EQ(fetcher.mirrors.front() + "addon/ext-updates/ports.tgz", sources->getPortsArchive());
}

// Only exceptions of the error family are turned into ErrLoadRelease. The demand for a
// self-upgrade has to reach the caller with its own type, so that it is not mistaken for a release
// that failed to load.
TEST_F(BuildLoaderTest, ExceptionsThatAreNoErrorsPassUnwrapped) {
    auto newer = release("newer", "Newer", "newer/build.inf3");
    // Set explicitly because the option is shared by the process and this test depends on the
    // upgrade demand being raised.
    OptionValues::instance().disableSelfUpgrade = false;
    auto bl = loader();
    log.clear();
    EXPECT_THROW(bl->visitRelease(newer), RequiredVersion::NeedSelfUpgrade);
    EXPECT_TRUE(log.has("DEBUG: BuildLoader: release visit failed (throwing an exception)."));
    // The release is listed before its description is read and the build only after that succeeds,
    // so a failed visit leaves one without the other.
    EXPECT_EQ(std::vector<std::shared_ptr<Release>>{newer}, bl->getReleases());
    EXPECT_TRUE(bl->getBuilds().empty());
}

// The description of velmo has settings for web. With no ParamManager to receive them the visit
// fails with class 3 rather than losing them silently.
TEST_F(BuildLoaderTest, SettingsWithoutASettingsOwnerFailTheRelease) {
    auto velmo = release("velmo", "Velmo 1", "velmo/build.inf3");
    // Constructed directly, because loader() would pass the fixture's ParamManager.
    BuildLoader bl(&repo, tree.get(), &fetcher, sources.get(), nullptr, &patches, &guards);
    try {
        bl.visitRelease(velmo);
        ADD_FAILURE() << "the settings of \"web\" were dropped";
    } catch (const BuildLoader::ErrLoadRelease& e) {
        EXPECT_EQ(velmo, e.release.lock());
        EXPECT_EQ(3, e.e_class);
    }
}

// The option is read while a release is being loaded, so a change applies to the next visit and
// not to components already loaded.
TEST_F(BuildLoaderTest, ShowHiddenOptionMakesHiddenComponentsVisible) {
    for (const bool show : {false, true}) {
        OptionValues::instance().showHiddenComponents = show;
        auto velmo = release("velmo", "Velmo 1", "velmo/build.inf3");
        auto bl = loader();
        bl->visitRelease(velmo);
        std::map<std::string, bool> hidden;
        // Reads the components from the loader, which is new in each round, whereas the tree is
        // shared by both rounds and would mix their results.
        for (const BuildLoader::entry_t& entry : bl->getComponents())
            hidden[entry.component->name] = entry.component->hidden;
        EXPECT_EQ(!show, hidden.at("hidden")) << show;
        EXPECT_FALSE(hidden.at("base")) << show;
        bl->commit();
    }
    // Restores the process-wide option for the tests that follow.
    OptionValues::instance().showHiddenComponents = false;
}

// A type named exactly Full in the description takes the place of the standard one, while Custom
// is still added. The store sample shows the limit: its lower-case full does not replace anything,
// and both stay in the list.
TEST_F(BuildLoaderTest, OwnFullTypeReplacesTheDefaultAndLaterReleasesAppend) {
    auto first = release("own", "Own 1", "own/build.inf3");
    auto second = release("own", "Own 2", "own/build.inf3");
    auto bl = loader();
    bl->visitRelease(first);
    bl->visitRelease(second);
    bl->commit();
    // Both releases belong to one product, so the second adds its three types to the same entry.
    // They are not merged by name, which gives six types in all.
    EXPECT_EQ((std::vector<std::string>{"own(own): Full/list[one,] Two/list[two,] Custom/custom[] "
                                        "Full/list[one,] Two/list[two,] Custom/custom[]"}),
              describe_types(tree->instTypes));
    const InstTypes::product_t& own = tree->instTypes.getProduct("own");
    // The two Full types have the same name and content, so only the address shows that the first
    // one is returned.
    EXPECT_EQ(&own.types.front(), &own.getType("fULL"));
}

// Names listed in a description are kept unchanged, even when a prefix is given. Otherwise one
// name is generated from the prefix and the component.
TEST(BuildLoaderTemplateNamesTest, ListedNamesStayOthersAreGenerated) {
    auto release = buildstest::release(buildstest::product("velmo", "Velmo"), "r1", "R1", "1.0");
    auto build = std::make_shared<Build>(release, "linux", "Debian", "12", "x86_64", "", "", "b.inf3", "");
    struct Case {
        std::string component;
        std::vector<std::string> listed;
        std::string prefix;
        std::vector<std::string> expected;
    };
    // The component base is special and gets the bare prefix, so vm gives vm for base and vm-mail
    // for mail. An empty prefix is replaced by velmo8 for this product, giving velmo8 and
    // velmo8-mail.
    const std::vector<Case> cases = {
        {"base", {}, "vm", {"vm"}},        {"mail", {}, "vm", {"vm-mail"}},        {"base", {}, "", {"velmo8"}},
        {"mail", {}, "", {"velmo8-mail"}}, {"mail", {"a", "b"}, "vm", {"a", "b"}},
    };
    for (const Case& c : cases) {
        // makeTemplateNames() needs no loader and no tree, so a component made on the spot is
        // enough; its build supplies the product.
        QzComponent component(build, c.component, "", "", {});
        BuildLoader::makeTemplateNames(component, c.listed, c.prefix);
        EXPECT_EQ(c.expected, component.qvTemplates) << c.component << " '" << c.prefix << "'";
    }
}

}  // namespace
