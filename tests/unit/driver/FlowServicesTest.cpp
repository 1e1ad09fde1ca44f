// The services the flows share: the configurator choice for the host, the proxy settings of
// downloads and child processes, the release selection from the options and the selection of
// components by installation type.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SavedEnv.h"
#include "common/error.h"
#include "components/ComponentsTestSupport.h"
#include "driver/FlowServices.h"
#include "driver/Options.h"
#include "engine/Session.h"
#include "installer/InstallRPM.h"
#include "installer/Installer.h"
#include "installer/SystemSpecificConfigurator.h"
#include "installer/auto_configurator.h"
#include "inventory/BuildManager.h"
#include "inventory/InventoryTestSupport.h"
#include "messages/CatalogText.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/Source.h"
#include "sources/Downloader.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Configurator choice

ConfiguratorInputs host(const std::string& vendor, const std::string& version) {
    // Fields not assigned here keep the defaults of ConfiguratorInputs, so rows of the table that
    // use host() alone run with the default yum and up2date settings.
    ConfiguratorInputs in;
    in.vendor = vendor;
    in.version = version;
    in.nativePackageManagers = true;
    return in;
}

// One row of the choice table; name is printed when the row fails, since all the rows share one
// assertion.
struct ChoiceCase {
    const char* name;
    ConfiguratorInputs inputs;
    ConfiguratorChoice expected;
};

// The yumSource argument is stored inverted, as yumSourceEmpty. For useYum the rows below use 0
// for a refusal, 1 for consent and 2 for no answer.
ConfiguratorInputs with(ConfiguratorInputs in, bool native, bool yumSource, int useYum) {
    in.nativePackageManagers = native;
    in.yumSourceEmpty = !yumSource;
    in.useYum = useYum;
    return in;
}

// Wraps the result of host() or with(), changing only the two up2date fields. Both must be true
// for UP2DATE: with needed true and allowed false, RedHat 4 falls through to BY_PACKAGES.
ConfiguratorInputs up2date(ConfiguratorInputs in, bool needed, bool allowed) {
    in.up2dateNeeded = needed;
    in.allowUp2date = allowed;
    return in;
}

// The yum source and the useYum answer count only for major version 5. There an explicit answer
// beats the native flag (not native with 1 gives YUM, native with 0 gives BY_PACKAGES), and 2
// follows the flag. Outside version 5 the same settings change nothing: RedHat 10.1 with answer 0
// is still YUM, and CentOS 50 with answer 1 is still BY_PACKAGES.
TEST(ConfiguratorChoiceTest, HostVendorVersionAndOptionsPickTheConfigurator) {
    using C = ConfiguratorChoice;
    // Rows are independent, so a new combination can be added anywhere. Each expected value
    // follows from the inputs of its own row.
    const std::vector<ChoiceCase> cases = {
        {"debian ignores yum settings", with(host("Debian", "12"), true, true, 1), C::BY_PACKAGES},
        {"ubuntu", with(host("Ubuntu", "22.04"), true, false, 2), C::BY_PACKAGES},
        {"centos 7 native", host("CentOS", "7.9"), C::YUM},
        {"centos 7 not native", with(host("CentOS", "7.9"), false, false, 2), C::BY_PACKAGES},
        {"cloudlinux native", host("CloudLinux", "8"), C::YUM},
        {"kxlinux native", host("KXLinux", "1"), C::YUM},
        {"suse is not red family", host("SuSE", "15"), C::BY_PACKAGES},
        {"centos 4 never yum", with(host("CentOS", "4.8"), true, true, 1), C::BY_PACKAGES},
        {"redhat 4 never yum", with(host("RedHat", "4"), true, true, 1), C::BY_PACKAGES},
        {"centos 5 yum source native unspecified", with(host("CentOS", "5.4"), true, true, 2), C::YUM},
        {"centos 5 yum source native said no", with(host("CentOS", "5.4"), true, true, 0), C::BY_PACKAGES},
        {"centos 5 yum source not native unspecified", with(host("CentOS", "5.4"), false, true, 2), C::BY_PACKAGES},
        {"centos 5 yum source not native said yes", with(host("CentOS", "5.4"), false, true, 1), C::YUM},
        {"centos 5 without yum source follows the family", with(host("CentOS", "5.4"), false, false, 1),
         C::BY_PACKAGES},
        // The whole major number counts: "10" is not below "5", nor equal to "1".
        {"centos 10 native", host("CentOS", "10"), C::YUM},
        {"redhat 10 with yum source said no", with(host("RedHat", "10.1"), true, true, 0), C::YUM},
        {"centos 50 is not 5", with(host("CentOS", "50"), false, true, 1), C::BY_PACKAGES},
        {"version without digits follows the family", host("RedHat", "el4"), C::YUM},
        {"registered old redhat with up2date allowed", up2date(host("RedHat", "el4"), true, true), C::UP2DATE},
        {"registered old redhat with up2date refused", up2date(host("RedHat", "4"), true, false), C::BY_PACKAGES},
    };
    for (const ChoiceCase& c : cases) EXPECT_EQ(choose_configurator(c.inputs), c.expected) << c.name;
}

// Digits are read from the first character up to the first non-digit, so "10.2" gives 10 and "4a"
// gives 4. Text that does not begin with a digit gives -1, even when digits follow, as in "el5"
// and ".5".
TEST(ConfiguratorChoiceTest, MajorVersionIsTheWholeLeadingNumber) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"5", 5}, {"5.11", 5}, {"10", 10}, {"10.2", 10}, {"12", 12}, {"4a", 4}, {"", -1}, {"el5", -1}, {".5", -1},
    };
    for (const auto& [version, major] : cases) EXPECT_EQ(os_major_version(version), major) << version;
}

// The first two keys come from opposite settings, so all six digits flip between them: "101010"
// becomes "010101". A swap of two neighbouring digits would therefore show up in both keys.
TEST(ConfiguratorChoiceTest, KeyHasOneDigitPerInputInOrder) {
    ConfiguratorInputs in;
    in.allowUp2date = true;
    in.nativePackageManagers = false;
    in.useYum = 1;
    in.yumSourceEmpty = true;
    EXPECT_EQ(configurator_key(in, false), "101010");
    in.useYum = 0;
    in.allowUp2date = false;
    in.nativePackageManagers = true;
    in.yumSourceEmpty = false;
    EXPECT_EQ(configurator_key(in, true), "010101");
    // Leaving 0 for 2 changes the fourth digit alone, from 1 to 0. An unspecified answer thus has
    // a key of its own, different from that of a refusal.
    in.useYum = 2;
    EXPECT_EQ(configurator_key(in, true), "010001");
}

// Counts the checks it is asked for.
class CountingConfigurator : public SystemSpecificConfigurator {
public:
    void doReconfigureSystem() override {}
    // Raised on each real check, so a test can tell a fresh answer from a remembered one.
    int checks = 0;
    // Public so that a test can change it between two queries; a changed text that does not come
    // back proves that no new check was made.
    std::string answer = "the tool is broken";

protected:
    const Package* doGetAvailablePackage(const std::string&) override { return nullptr; }
    void doConfigureSystem() override {}
    std::string doCheckConfiguration() override {
        ++checks;
        return answer;
    }
    void doRestoreSystem() override {}
};

// The problem text is remembered outside the configurator, in state that reset_for_tests() clears.
// The reset at the start removes what an earlier test left, and the one at the end keeps this
// test's answer from reaching a later one.
TEST(ConfiguratorChoiceTest, ConfigurationProblemIsCheckedOnceUntilReset) {
    flow_services::reset_for_tests();
    CountingConfigurator configurator;
    configurator.configureSystem();
    EXPECT_EQ(get_system_configuration_problem(&configurator), "the tool is broken");
    // The second query must still give the old text. Getting "changed" would mean that the
    // configurator was asked again.
    configurator.answer = "changed";
    EXPECT_EQ(get_system_configuration_problem(&configurator), "the tool is broken");
    flow_services::reset_for_tests();
    CountingConfigurator second;
    second.configureSystem();
    // An empty text stands for no problem, and it has to replace the remembered problem after the
    // reset.
    second.answer = "";
    EXPECT_EQ(get_system_configuration_problem(&second), "");
    // Three queries but two checks: one for the first configurator, whose second query was
    // answered from memory, and one for the second.
    EXPECT_EQ(configurator.checks + second.checks, 2);
    flow_services::reset_for_tests();
}

// ---------------------------------------------------------------------------------------------
// Proxy settings

class ProxySettingsTest : public ::testing::Test {
protected:
    // The tests need all three variables unset and no proxy in the Downloader. Both belong to the
    // whole process, so values from the shell or from an earlier test would otherwise decide the
    // results.
    void SetUp() override {
        for (const char* name : kNames) {
            // Made while the variable still has its outer value; after unsetenv() a SavedEnv could
            // see only an unset variable.
            saved.emplace_back(name);
            unsetenv(name);
        }
        // Forgets which settings the process applied itself. Without this, an
        // apply_proxy_settings() call with an empty host could act on what an earlier test had
        // applied.
        flow_services::reset_for_tests();
        Downloader::setProxy("", 0);
        Downloader::setProxyAuth("", "");
    }
    // The Downloader settings and the flow services' state outlive the fixture object, so they are
    // blanked here as well as in SetUp().
    void TearDown() override {
        saved.clear();
        flow_services::reset_for_tests();
        Downloader::setProxy("", 0);
        Downloader::setProxyAuth("", "");
    }

    // Keeps an unset variable (nullopt) apart from one set to an empty text, which the tests rely
    // on to show that a variable was removed. The value is copied because a later setenv() or
    // unsetenv() may invalidate the pointer from getenv().
    static std::optional<std::string> env(const char* name) {
        const char* value = getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    // Leaving out user and password gives a proxy without credentials.
    static Downloader::Proxy proxy(const std::string& host, int port, const std::string& user = "",
                                   const std::string& password = "") {
        Downloader::Proxy p;
        p.host = host;
        p.port = port;
        p.user = user;
        p.password = password;
        return p;
    }

    // The variables that SetUp() saves and unsets. A test that touches a further proxy variable
    // has to add it here, or its value would leak into the tests that follow.
    static constexpr const char* kNames[] = {"FTP_PROXY", "HTTP_PROXY", "HTTP_PROXY_AUTH"};
    // A list builds its elements in place and does not relocate them as it grows, so SavedEnv
    // needs to be neither copyable nor movable.
    std::list<SavedEnv> saved;
};

// Three calls in a row on the same state: set with credentials, replace without credentials, then
// withdraw. The order matters, because the second and third calls are checked for what they remove
// from the call before.
TEST_F(ProxySettingsTest, EmptyEnvironmentGetsHostPortAndCredentialsAndLosesThemAgain) {
    apply_proxy_settings(proxy("proxy.example", 3128, "alice", "s3cret"));
    EXPECT_EQ(env("FTP_PROXY"), "proxy.example:3128");
    EXPECT_EQ(env("HTTP_PROXY"), "proxy.example:3128");
    EXPECT_EQ(env("HTTP_PROXY_AUTH"), "alice:s3cret");
    EXPECT_EQ(Downloader::getProxy().host, "proxy.example");
    EXPECT_EQ(Downloader::getProxy().port, 3128);
    EXPECT_EQ(Downloader::getProxy().user, "alice");
    EXPECT_EQ(Downloader::getProxy().password, "s3cret");

    // A later call without a user drops only the credentials.
    apply_proxy_settings(proxy("other.example", 8080));
    EXPECT_EQ(env("HTTP_PROXY"), "other.example:8080");
    EXPECT_EQ(env("FTP_PROXY"), "other.example:8080");
    // Expects the variable to be gone, not merely empty; "alice:s3cret" left behind would send the
    // old credentials to the new proxy.
    EXPECT_EQ(env("HTTP_PROXY_AUTH"), std::nullopt);
    EXPECT_EQ(Downloader::getProxy().host, "other.example");
    EXPECT_EQ(Downloader::getProxy().user, "");
    EXPECT_EQ(Downloader::getProxy().password, "");

    // No host: everything this process set goes.
    apply_proxy_settings(proxy("", 3128));
    EXPECT_EQ(env("HTTP_PROXY"), std::nullopt);
    EXPECT_EQ(env("FTP_PROXY"), std::nullopt);
    EXPECT_EQ(Downloader::getProxy().host, "");
    // The call passed port 3128, but without a host the port is dropped as well.
    EXPECT_EQ(Downloader::getProxy().port, 0);
}

// One variable found in the environment is enough to be respected, so each of the two is tried
// alone. The Downloader still takes the proxy from the options, while the credentials are kept out
// of the environment, where they would be paired with a foreign proxy.
TEST_F(ProxySettingsTest, ProxyOfTheEnvironmentIsLeftAlone) {
    for (const char* name : {"HTTP_PROXY", "FTP_PROXY"}) {
        SCOPED_TRACE(name);
        // The fixture functions are called by hand in each round, so the second variable starts
        // from a blank state and not from what the first round set.
        SetUp();
        // Must come before apply_proxy_settings(), which has to find the variable already there.
        setenv(name, "site-proxy:3128", 1);
        apply_proxy_settings(proxy("proxy.example", 8080, "alice", "s3cret"));
        EXPECT_EQ(env(name), "site-proxy:3128");
        EXPECT_EQ(env("HTTP_PROXY_AUTH"), std::nullopt);
        EXPECT_EQ(Downloader::getProxy().host, "proxy.example");
        EXPECT_EQ(Downloader::getProxy().user, "alice");

        // Withdrawing the proxy clears the Downloader, which this process had set, but not the
        // variable, which it had not.
        apply_proxy_settings(proxy("", 0));
        EXPECT_EQ(env(name), "site-proxy:3128");
        EXPECT_EQ(Downloader::getProxy().host, "");
        EXPECT_EQ(Downloader::getProxy().user, "");
        TearDown();
    }
}

// An empty host undoes only what an earlier call applied. With nothing applied, the call leaves
// even the Downloader alone, and a user and password without a host have no effect.
TEST_F(ProxySettingsTest, NoProxyEverLeavesEverythingAsItWas) {
    setenv("HTTP_PROXY", "site-proxy:3128", 1);
    // Set directly and not through apply_proxy_settings(), so the flow services do not count it as
    // their own.
    Downloader::setProxy("set-elsewhere", 1);
    apply_proxy_settings(proxy("", 3128, "alice", "s3cret"));
    EXPECT_EQ(env("HTTP_PROXY"), "site-proxy:3128");
    EXPECT_EQ(env("FTP_PROXY"), std::nullopt);
    EXPECT_EQ(Downloader::getProxy().host, "set-elsewhere");
    EXPECT_FALSE(flow_services::proxy_state().proxyApplied);
}

// ---------------------------------------------------------------------------------------------
// Release selection from the options

class ReleaseSelectionTest : public ::testing::Test {
protected:
    // Options::instance() is shared by the whole process, so selectors stored by one test would
    // otherwise be seen by the next.
    void SetUp() override { Options::resetForTests(); }
    void TearDown() override { Options::resetForTests(); }

    // Adds an actual release with its installed version and mode already filled in. The mode is
    // stored as given and not worked out from the versions, so the caller must keep the two
    // consistent. An empty installed version means that the product is not installed. The returned
    // pointer lets a test go on to set selected.
    std::shared_ptr<Release> add(const std::string& product, const std::string& id, const std::string& version,
                                 const std::string& installed, int mode) {
        auto release = inventory.add(product, id, version);
        release->state = Release::STATE_ACTUAL;
        release->installedVersion = installed;
        release->updateMode = mode;
        return release;
    }

    // The release id matters for BY_ID; the other kinds find the release from the product alone.
    static Options::Selector selector(const std::string& product, int kind, const std::string& release = "") {
        Options::Selector s;
        s.productId = product;
        s.kind = kind;
        s.releaseId = release;
        return s;
    }

    // Runs the call and returns the text of its error, which must be of class 2. One trailing
    // newline is cut off so that the result can be compared with catalog_text() directly.
    static std::string text(const std::function<void()>& call) {
        try {
            call();
        } catch (const error& e) {
            EXPECT_EQ(e.e_class, 2);
            std::string text = e.getText();
            if (!text.empty() && text.back() == '\n') text.pop_back();
            return text;
        }
        // Returned when nothing was thrown, so a comparison with the expected message fails
        // visibly.
        return "no error";
    }

    invtest::Inventory inventory;
};

// LATEST picks 18.5 over 18.0. INSTALLED picks the release whose version equals the installed one,
// here v18 because 18.0 is installed. The two INSTALLED failures have different messages: nothing
// installed for addon, and an installed 1.0 without a matching release for orphan.
TEST_F(ReleaseSelectionTest, SelectorKindsNameTheirRelease) {
    add("velmo", "v18", "18.0", "18.0", Release::MODE_UP2DATE);
    add("velmo", "v185", "18.5", "18.0", Release::MODE_UPDATE);
    add("addon", "a1", "1.0", "", Release::MODE_INSTALL);
    add("orphan", "o2", "2.0", "1.0", Release::MODE_UPGRADE);
    BuildManager* bm = &inventory.bm;
    using S = Options::Selector;
    EXPECT_EQ(resolve_release_id(selector("velmo", S::LATEST), bm), "v185");
    EXPECT_EQ(resolve_release_id(selector("velmo", S::INSTALLED), bm), "v18");
    // The id is handed back as given: no release called "any-id" was added, so its existence is
    // not checked at this step.
    EXPECT_EQ(resolve_release_id(selector("velmo", S::BY_ID, "any-id"), bm), "any-id");
    EXPECT_EQ(text([&] { resolve_release_id(selector("addon", S::INSTALLED), bm); }),
              catalog_text("err_prod_nocurrent", "addon"));
    // Installed, but that version has no release in the source.
    EXPECT_EQ(text([&] { resolve_release_id(selector("orphan", S::INSTALLED), bm); }),
              catalog_text("err_rel_nocurrent", "orphan"));
    // A kind outside the known ones gives class 3, unlike the class 2 of a selector that cannot be
    // met.
    try {
        resolve_release_id(selector("velmo", 7), bm);
        // Without this line the test would pass silently if no error were thrown.
        ADD_FAILURE() << "an unknown kind was accepted";
    } catch (const error& e) {
        EXPECT_EQ(e.e_class, 3);
    }
}

// Selectors are applied one after another, and selecting a release replaces the one chosen before
// for the same product.
TEST_F(ReleaseSelectionTest, LaterSelectorOfAProductWinsAndFailureStopsTheLoop) {
    add("velmo", "v18", "18.0", "18.0", Release::MODE_UP2DATE);
    add("velmo", "v185", "18.5", "18.0", Release::MODE_UPDATE);
    add("addon", "a1", "1.0", "", Release::MODE_INSTALL);
    using S = Options::Selector;
    // velmo is named twice: v18 is selected first and then gives way to v185, the latest. The
    // selection ends with one release for each product.
    Options::instance().selectors = {selector("velmo", S::BY_ID, "v18"), selector("addon", S::LATEST),
                                     selector("velmo", S::LATEST)};
    select_releases_from_options(&inventory.bm);
    EXPECT_EQ(inventory.bm.getSelectedReleaseIds(), (std::vector<std::string>{"v185", "a1"}));

    // Clears the first half's result; otherwise v185 and a1 would still be selected when the
    // failing list is tried.
    inventory.bm.unselectAll();
    Options::instance().selectors = {selector("velmo", S::BY_ID, "v18"), selector("addon", S::INSTALLED),
                                     selector("velmo", S::LATEST)};
    // The second selector fails because addon is not installed. What was selected before it stays,
    // with no rollback, and the third selector is not reached, so velmo remains at v18 and does
    // not move to v185.
    EXPECT_EQ(text([&] { select_releases_from_options(&inventory.bm); }), catalog_text("err_prod_nocurrent", "addon"));
    EXPECT_EQ(inventory.bm.getSelectedReleaseIds(), (std::vector<std::string>{"v18"}));

    EXPECT_THROW(select_releases_from_options(nullptr), error);
}

// Of the selected releases, those in mode INSTALL or UP2DATE count, which leaves addon and store.
// velmo (UPDATE) and mail (UPGRADE) are selected but change an installed version, and extra has
// the right mode but is not selected.
TEST_F(ReleaseSelectionTest, InstallProductsAreTheSelectedNewOrCurrentOnes) {
    add("velmo", "v185", "18.5", "18.0", Release::MODE_UPDATE)->selected = true;
    add("addon", "a1", "1.0", "", Release::MODE_INSTALL)->selected = true;
    add("store", "s1", "1.0", "1.0", Release::MODE_UP2DATE)->selected = true;
    add("mail", "m2", "2.0", "1.0", Release::MODE_UPGRADE)->selected = true;
    add("extra", "e1", "1.0", "", Release::MODE_INSTALL);
    // Not actual and not selected: never asked for its mode.
    inventory.add("gone", "g1", "1.0")->state = Release::STATE_NOT_ACTUAL;
    EXPECT_EQ(get_selected_install_product_ids(&inventory.bm), (std::set<std::string>{"addon", "store"}));
    EXPECT_THROW(get_selected_install_product_ids(nullptr), error);
}

// ---------------------------------------------------------------------------------------------
// Components by installation type

class InstallTypeSelectionTest : public comptest::ComponentTree {
protected:
    // Two products, so that a test can tell a selection within one product from one across both.
    // Descriptions given without a product name belong to velmo, as the expected names show.
    void SetUp() override {
        describe(comptest::keyed("base", "1.0-1") + comptest::keyed("web", "1.0-1") + comptest::keyed("mail", "1.0-1") +
                 comptest::keyed("dns", "1.0-1"));
        describe(comptest::keyed("core", "1.0-1") + comptest::keyed("tool", "1.0-1"), "addon");
        check();
    }

    // Adds a type to the product and creates the product's entry on first use. Types keep the
    // order of the calls, which matters because a custom type takes its components from the first
    // one.
    void addType(const std::string& product, const std::string& name, int kind,
                 const std::vector<std::string>& components) {
        auto found = std::find_if(tree->instTypes.products.begin(), tree->instTypes.products.end(),
                                  [&](const InstTypes::product_t& p) { return p.id == product; });
        if (found == tree->instTypes.products.end()) {
            tree->instTypes.products.push_back(InstTypes::product_t{product, product, {}});
            // push_back() can invalidate the iterator, so it is taken again from the end, where
            // the new entry now stands.
            found = std::prev(tree->instTypes.products.end());
        }
        InstTypes::insttype_t type;
        type.name = name;
        type.kind = kind;
        type.components = components;
        found->types.push_back(type);
    }

    // Lists the components marked for installation as "product:name", in the order in which the
    // tree is visited. The expected lists must follow that order, not the order of the type's own
    // list.
    std::vector<std::string> requested() {
        std::vector<std::string> names;
        struct Collect : ComponentManager::Visitor {
            // A local class cannot use the variables of the enclosing function, so the result list
            // is reached through this pointer, which must be set before accept() runs.
            std::vector<std::string>* out;
            void visit(QzComponent* c) override {
                if (c->request == QzComponent::REQ_INSTALL) out->push_back(c->getProductId() + ":" + c->name);
            }
        } collect;
        collect.out = &names;
        tree->accept(collect);
        return names;
    }
};

TEST_F(InstallTypeSelectionTest, KindsSelectTheirComponents) {
    struct Case {
        const char* name;
        // Becomes the list of "Typical", the first type, which is what "Custom" falls back on.
        std::vector<std::string> firstTypeComponents;
        std::string typeName;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"own list", {"web"}, "Hosting", {"velmo:mail", "velmo:dns"}},
        {"all components of every product, case ignored",
         {"web"},
         "full",
         {"velmo:base", "velmo:web", "velmo:mail", "velmo:dns", "addon:core", "addon:tool"}},
        {"custom takes the first type's list", {"web", "dns"}, "Custom", {"velmo:web", "velmo:dns"}},
        {"custom over an empty first list takes the base", {}, "Custom", {"velmo:base"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row with a new tree; requests and types from the row before would otherwise
        // be added to this one's.
        restart();
        SetUp();
        // Has to be added first, because the custom rows expect this type's list: {"web", "dns"}
        // gives velmo:web and velmo:dns, and an empty list gives velmo:base.
        addType("velmo", "Typical", InstTypes::KIND_LIST, c.firstTypeComponents);
        // "nosuch" matches no component and is passed over without an error, so "Hosting" requests
        // mail and dns only.
        addType("velmo", "Hosting", InstTypes::KIND_LIST, {"mail", "dns", "nosuch"});
        addType("velmo", "Full", InstTypes::KIND_ALL, {});
        addType("velmo", "Custom", InstTypes::KIND_CUSTOM, {});
        select_components_by_install_type(tree.get(), c.typeName, "velmo");
        EXPECT_EQ(requested(), c.expected);
    }
}

// addon has components but no installation types, so it is refused even for the name "Full", which
// exists for velmo. Neither refusal may leave a component requested.
TEST_F(InstallTypeSelectionTest, UnknownProductOrTypeIsRefused) {
    addType("velmo", "Full", InstTypes::KIND_ALL, {});
    EXPECT_THROW(select_components_by_install_type(tree.get(), "Full", "addon"), error);
    EXPECT_THROW(select_components_by_install_type(tree.get(), "Nothing", "velmo"), error);
    EXPECT_TRUE(requested().empty());
}

// velmo: base, web (with the settings port and host), mail, and the types Web and Custom;
// addon: core, without types.
class RequestedNamesTest : public comptest::ComponentTree {
protected:
    // Builds a web component whose extra package declares two settings, and a radio group whose
    // members exclude each other.
    void SetUp() override {
        // The same manager is later passed to check_requested_names(), which takes from it the
        // setting names it offers, such as "port, host".
        params = &settings;
        std::string element = comptest::pkg_element("web-extra", "1.0-1");
        // Cuts the closing "/>" off the package element and reopens it with ">", so that the
        // settings can be nested inside before "</package>". This relies on pkg_element()
        // returning a self-closing element.
        element = element.substr(0, element.size() - 2) +
                  "><settings><setting id='port' type='integer'/><setting id='host' type='host-name'/></settings>"
                  "</package>";
        describe(comptest::keyed("base", "1.0-1") + comptest::keyed("web", "1.0-1", element) +
                 comptest::keyed("mail", "1.0-1") + comptest::keyed("altmail", "1.0-1") +
                 "<component_groups><group name='mailers' type='radio' description='Mail server'>"
                 "<component name='mail' default='true'/><component name='altmail'/></group></component_groups>");
        describe(comptest::keyed("core", "1.0-1"), "addon");
        // The types carry names only, since the tests here check whether a name is known and not
        // what it would select.
        InstTypes::product_t types{"velmo", "velmo", {}};
        for (const char* name : {"Web", "Custom"}) {
            InstTypes::insttype_t type;
            type.name = name;
            types.types.push_back(type);
        }
        tree->instTypes.products.push_back(types);
    }

    // The text of the refusal, or "" when the names are accepted.
    std::string refusal(const Options& options) {
        try {
            check_requested_names(options, tree.get(), &settings);
        } catch (const error& e) {
            EXPECT_EQ(e.e_class, 2);
            // The text keeps its trailing newline, which is why the comparisons below add "\n" to
            // the catalog text.
            return e.getText();
        }
        return "";
    }

    ParamManager settings;
};

// Each refusal names all the unknown entries together and then what the product offers. The
// offered components include the group name mailers, placed before its members. The alternatives
// message names the two components in the order of the request: {"altmail", "mail"} gives altmail
// first.
TEST_F(RequestedNamesTest, NamesThatMatchNothingAreRefusedWithWhatTheReleaseOffers) {
    using Request = Options::ProductRequest;
    struct Case {
        const char* name;
        std::string product;
        Request request;
        std::vector<std::string> settingLines;  // given on the command line for velmo
        std::string text;                       // "" when accepted
    };
    // Builds a request that names its components one by one, without an installation type.
    auto explicit_request = [](std::vector<std::string> install, std::vector<std::string> remove) {
        Request r;
        r.action = Request::EXPLICIT;
        r.componentsToInstall = std::move(install);
        r.componentsToRemove = std::move(remove);
        return r;
    };
    // The components in the second argument come on top of the type and are checked in the same
    // way as those of an explicit request.
    auto type_request = [](const std::string& type, std::vector<std::string> with = {}) {
        Request r;
        r.action = Request::INSTALL_TYPE;
        r.installationType = type;
        r.componentsToInstall = std::move(with);
        return r;
    };
    // An empty product name accepts a component of either product, while "addon" with "web" is
    // refused because web belongs to velmo. Only two different alternatives both being installed
    // clash: removing one for the other, or naming one twice, is accepted.
    const std::vector<Case> cases = {
        {"known components and settings", "velmo", explicit_request({"web", "base"}, {"mail"}), {"port=80"}, ""},
        {"unknown component to install",
         "velmo",
         explicit_request({"web", "nosuch", "other"}, {}),
         {},
         catalog_text("err_opt_unknown_components", "velmo", "'nosuch', 'other'", "base, web, mailers, mail, altmail")},
        {"unknown component to remove",
         "velmo",
         explicit_request({}, {"stats"}),
         {},
         catalog_text("err_opt_unknown_components", "velmo", "'stats'", "base, web, mailers, mail, altmail")},
        {"a component of another product",
         "addon",
         explicit_request({"web"}, {}),
         {},
         catalog_text("err_opt_unknown_components", "addon", "'web'", "core")},
        {"no product named: any product's component", "", explicit_request({"core", "web"}, {}), {}, ""},
        {"installation type in any case", "velmo", type_request("web"), {}, ""},
        {"unknown installation type",
         "velmo",
         type_request("Nosuch"),
         {},
         catalog_text("err_opt_unknown_installation_type", "velmo", "Nosuch", "Web, Custom")},
        {"unknown component added to a type",
         "velmo",
         type_request("Web", {"nosuch"}),
         {},
         catalog_text("err_opt_unknown_components", "velmo", "'nosuch'", "base, web, mailers, mail, altmail")},
        {"product without types: its request decides", "addon", type_request("Full"), {}, ""},
        {"unknown setting",
         "velmo",
         explicit_request({"web"}, {}),
         {"port=80", "nosuch=1"},
         catalog_text("err_opt_unknown_settings", "velmo", "'nosuch'", "port, host")},
        // Alternatives of one radio group are refused in plain words before the package tools are set up.
        {"two alternatives to install",
         "velmo",
         explicit_request({"base", "mail", "altmail"}, {}),
         {},
         catalog_text("err_components_alternatives", "mail", "altmail", "Mail server")},
        {"two alternatives added to a type",
         "velmo",
         type_request("Web", {"altmail", "mail"}),
         {},
         catalog_text("err_components_alternatives", "altmail", "mail", "Mail server")},
        {"one alternative", "velmo", explicit_request({"altmail", "web"}, {}), {}, ""},
        {"one alternative for the other", "velmo", explicit_request({"altmail"}, {"mail"}), {}, ""},
        {"the same alternative twice", "velmo", explicit_request({"mail", "mail"}, {}), {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.productRequests[c.product] = c.request;
        // The product is left empty here, yet the refusal names velmo, the product of each row
        // that has setting lines.
        for (const std::string& line : c.settingLines) options.setComponentOption("", line);
        EXPECT_EQ(refusal(options), c.text.empty() ? "" : c.text + "\n");
    }
}

// A value stored straight in componentSettings, as one from the options file is, is not checked,
// so "from-another-release" raises no complaint. One given through setComponentOption() is checked
// against its own product: port exists for velmo, but not for addon.
TEST_F(RequestedNamesTest, SettingsOfTheOptionsFileAreNotChecked) {
    Options options;
    options.componentSettings["velmo"]["from-another-release"] = "1";
    options.setComponentOption("addon", "port=1");
    // The addon has no settings at all.
    EXPECT_EQ(refusal(options), catalog_text("err_opt_unknown_settings", "addon", "'port'", "none") + "\n");
    // With the command line record emptied, nothing is left to check and the same options are
    // accepted.
    options.commandLineSettings.clear();
    EXPECT_EQ(refusal(options), "");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Back end for the host

// Offers a back end of its own when asked to.
class OwnBackEndConfigurator : public CountingConfigurator {
public:
    // Counts the question even when it declines. A null result means that this configurator has no
    // back end of its own and leaves the choice to create_installer().
    std::unique_ptr<Installer> createInstaller(ComponentManager* components) override {
        ++asked;
        if (!offer) return nullptr;
        auto own = std::make_unique<InstallRPM>(repository, components, this);
        // Recorded before ownership passes to the caller, for comparing addresses; the pointer is
        // valid only as long as the caller keeps the installer.
        made = own.get();
        return own;
    }
    // Not owned; it must be set before an offer is made, because it is handed to InstallRPM as it
    // is.
    Repository* repository = nullptr;
    bool offer = true;
    int asked = 0;
    const Installer* made = nullptr;
};

class BackEndChoiceTest : public comptest::ComponentTree {
protected:
    // A base component whose one package is a Debian package.
    void describeDebian() {
        describe(
            "<component name='base' description='base part'><keypackages><keypackage name='base-pkg'/></keypackages>"
            "<package name='base-pkg' file='base-pkg_1.0-1_all.deb' version='1.0' release='1' arch='all' "
            "md5='00112233445566778899aabbccddeeff' size='1' buildtime='100'/></component>",
            "velmo", "Debian");
    }
};

// The packages would get an InstallRPM in either case, so the type alone could not show where the
// installer came from. The test compares the object's address instead.
TEST_F(BackEndChoiceTest, ConfiguratorsOwnBackEndComesFirst) {
    describe(comptest::keyed("base", "1.0-1"));
    OwnBackEndConfigurator configurator;
    configurator.repository = &repo;
    std::unique_ptr<Installer> installer = create_installer(&repo, tree.get(), &configurator);
    EXPECT_EQ(configurator.asked, 1);
    ASSERT_NE(installer, nullptr);
    EXPECT_EQ(installer.get(), configurator.made);
}

TEST_F(BackEndChoiceTest, RpmPackagesWithoutOwnBackEndGetTheRpmBackEnd) {
    describe(comptest::keyed("base", "1.0-1"));
    OwnBackEndConfigurator declining;
    declining.offer = false;
    // A configurator that declines and no configurator at all must lead to the same result. The
    // casts give both list elements one type, which the braced list needs.
    for (SystemSpecificConfigurator* configurator :
         {static_cast<SystemSpecificConfigurator*>(&declining), static_cast<SystemSpecificConfigurator*>(nullptr)}) {
        std::unique_ptr<Installer> installer = create_installer(&repo, tree.get(), configurator);
        // dynamic_cast gives null both for a null installer and for one of another type, so this
        // single check covers both failures.
        EXPECT_NE(dynamic_cast<InstallRPM*>(installer.get()), nullptr);
    }
    // Two rounds but one question, as the second round has no configurator to ask.
    EXPECT_EQ(declining.asked, 1);
}

// There is no general fallback for Debian packages: the result is null and not an RPM back end,
// both without a configurator and with the dummy one. Callers have to expect a null installer.
TEST_F(BackEndChoiceTest, DebianPackagesWithoutConfiguratorGetNoBackEnd) {
    describeDebian();
    EXPECT_EQ(create_installer(&repo, tree.get(), nullptr), nullptr);
    auto_configurator::DummyConfigurator dummy;
    EXPECT_EQ(create_installer(&repo, tree.get(), &dummy), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Web loop record

TEST(WebPagesTest, PendingErrorIsRaisedAsInternalOnlyWhenThere) {
    // A fresh record has no pending error, so the first call must return quietly; the same call
    // throws once a text is stored.
    driver::WebPages pages;
    EXPECT_NO_THROW(pages.throwPendingError());
    pages.pendingError = "the page went away";
    try {
        pages.throwPendingError();
        ADD_FAILURE() << "no error was raised";
    } catch (const error& e) {
        EXPECT_EQ(e.e_class, 3);
        EXPECT_EQ(e.e_supp, 3);
        EXPECT_EQ(e.lines.front(), "the page went away");
    }
}

// ---------------------------------------------------------------------------------------------
// Inventory of a run

TEST_F(ReleaseSelectionTest, SecondInventoryKeepsTheRepositoryAndReplacesFetcherAndInventory) {
    const SourceUrl source(std::string(SETWRIGHT_TEST_FIXTURES) + "/inventory/load/vendors/products.inf3");
    // A writable array, because mkdtemp() replaces the six X characters in place with the name it
    // created.
    char target[] = "/tmp/setwright-flow-XXXXXX";
    ASSERT_NE(mkdtemp(target), nullptr);
    {
        // The inner block destroys the session before its target directory is removed.
        engine::Session session({});
        create_inventory(source, target, session);
        // These addresses are kept for comparison only. After the second create_inventory() the
        // first fetcher and inventory have been replaced and must not be used through them.
        const Repository* repository = session.repository();
        const FileFetcher* firstFetcher = session.fetcher();
        const BuildManager* firstInventory = session.inventory();
        ASSERT_NE(repository, nullptr);
        ASSERT_NE(firstInventory, nullptr);
        ASSERT_NE(firstFetcher, nullptr);

        create_inventory(source, target, session);
        EXPECT_EQ(session.repository(), repository);
        EXPECT_NE(session.fetcher(), firstFetcher);
        EXPECT_NE(session.inventory(), firstInventory);
        EXPECT_NE(session.inventory(), nullptr);
        EXPECT_EQ(std::string(target), session.target());
    }
    std::filesystem::remove_all(target);
}

// ---------------------------------------------------------------------------------------------
// The model kept to the end of the process

namespace kept_model {

// A source whose packages come from a package-cache text, and which says when it is destroyed.
class CountedSource : public Source {
public:
    // Holds a reference to the caller's counter, which must therefore live at least as long as the
    // source.
    CountedSource(Repository* repository, int& destroyed) : Source(repository), destroyed(destroyed) {}
    ~CountedSource() override { ++destroyed; }

protected:
    // Feeds one record to the repository through a memory stream, with this source as its origin,
    // so no package file is needed. The text must outlive the stream, which reads directly from
    // its buffer until fclose().
    void doGetBrief() override {
        std::string records = "F:kept_1.0.deb\nN:kept\nV:1.0\nA:all\nP:kept-virtual\nX:\n";
        std::FILE* stream = ::fmemopen(records.data(), records.size(), "r");
        repository->addFromCache(stream, 's', Repository::DUPS_APPEND, this);
        std::fclose(stream);
    }
    void doGetFull() override {}

private:
    int& destroyed;
};

}  // namespace kept_model

// Nothing of a kept model is destroyed: its sources keep their packages in the repository.
TEST(KeptModelTest, AKeptModelIsNotDestroyed) {
    // Static because the kept source holds a reference to it beyond the end of this test.
    static int destroyed = 0;
    auto repository = std::make_unique<Repository>();
    auto source = std::make_unique<kept_model::CountedSource>(repository.get(), destroyed);
    // Fills the repository; without a package in it the later checks would have nothing to find.
    source->getBrief();
    ASSERT_EQ(1u, repository->packages.size());
    // Taken before the move, since the unique_ptr is empty afterwards.
    Repository* const kept = repository.get();
    // Handed over as its base class, by the type the model is kept under.
    keep_until_exit(std::unique_ptr<Source>(std::move(source)));
    keep_until_exit(std::move(repository));
    // Had either call let its argument be destroyed on return, the source's destructor would have
    // raised the counter to 1.
    EXPECT_EQ(0, destroyed);
    // Reading through the plain pointer is valid only because the repository is kept alive.
    ASSERT_EQ(1u, kept->packages.size());
    EXPECT_STREQ("kept", kept->packages.front()->name);
}
