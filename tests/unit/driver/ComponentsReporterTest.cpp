// The components listing: text lines with the settings of each component, or the components of
// each selected release in the status document.
#include <gtest/gtest.h>

#include <sstream>

#include "OptionsTestSupport.h"
#include "ReportersTestSupport.h"
#include "components/ParamTypes.h"
#include "driver/ComponentsReporter.h"
#include "packages/PackagesTestSupport.h"
#include "run/MUInstalledDB.h"
#include "run/RunTestSupport.h"

using namespace options_test;

namespace {

using C = QzComponent;

class ComponentsReporterTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        velmo = tree.release("velmo", "VELMO_18_0", "18.0", Release::MODE_INSTALL);
        velmo->selected = true;
        base = tree.add(velmo, "base", C::INSTALL, C::REQ_INSTALL, "", "18.0-1");
        auto* group = new QzRadioGroup("mta", "mail transfer", velmo->builds.front());
        mail = tree.make(velmo, "mail-with-a-long-name", C::UP2DATE, C::REQ_LEAVE, "1.0-1", "1.0-1");
        group->addComponent(mail);
        tree.components.addNode(group);
    }

    template <class T>
    std::shared_ptr<T> setting(QzComponent* owner, const char* id, const char* description) {
        auto param = std::make_shared<T>(owner, id);
        param->setTexts(id, description, "");
        return param;
    }
    template <class T>
    std::shared_ptr<T> top(QzComponent* owner, const char* id, const char* description) {
        auto param = setting<T>(owner, id, description);
        params.params_for_tests().push_back(param);
        return param;
    }

    // The settings of base, then one of mail.
    void settings() {
        top<ParamString>(base, "admin_email", "Administrator e-mail")->setDefault("root@localhost");
        top<ParamPassword>(base, "admin_pass", "Administrator password")->setValue("s3cret");
        auto secure = top<ParamString>(base, "api_key", "API key");
        secure->behaviour = Param::BEHAVIOUR_SECURE;
        secure->setDefault("abcd");

        auto ssl = top<ParamBool>(base, "use_ssl", "Use SSL");
        auto port = setting<ParamInteger>(base, "ssl_port", "SSL port");
        port->setValue("8443");
        ssl->addParam("true", port);
        ssl->setValue("true");

        auto db = top<ParamEnum>(base, "db", "Database");
        db->setChoices({{"pgsql", "PostgreSQL"}, {"mysql", "MySQL"}});
        auto mysqlHost = setting<ParamString>(base, "mysql_host", "MySQL host");
        mysqlHost->setDefault("localhost");
        db->addParam("mysql", mysqlHost);
        db->addParam("pgsql", setting<ParamString>(base, "pg_host", "PostgreSQL host"));

        top<ParamHidden>(base, "internal", "Never shown")->setValue("x");
        auto advanced = top<ParamGroup>(base, "__SUBGROUP", "Advanced");
        auto cache = setting<ParamPath>(base, "cache_dir", "Cache directory");
        cache->setValue("/var/cache/velmo");
        advanced->addParam("", cache);

        auto debug = top<ParamBool>(base, "debug", "Debug");
        debug->addParam("true", setting<ParamString>(base, "debug_level", "Debug level"));
        debug->setValue("false");

        top<ParamString>(mail, "relay", "Relay host")->setDefault("smtp.example.com");
    }

    std::string put() {
        std::ostringstream out;
        ComponentsReporter(&tree.inventory.bm, &tree.components, &params).put(out);
        return out.str();
    }

    reptest::Tree tree;
    ParamManager params;
    std::shared_ptr<Release> velmo;
    QzComponent* base = nullptr;
    QzComponent* mail = nullptr;
};

TEST_F(ComponentsReporterTest, TextListsEveryComponentGroupMembersIncluded) {
    settings();
    EXPECT_EQ(
        "  base              [not installed] - base part\n"
        "  mail-with-a-long-name[installed] - mail-with-a-long-name part\n",
        put());
}

TEST_F(ComponentsReporterTest, TextWithOptionsNestsSettingsByBranchAndMasksSecrets) {
    settings();
    Options::instance().showOptions = true;
    pkgtest::LogCapture log;
    const std::string text = put();
    EXPECT_EQ(
        "  base              [not installed] - base part\n"
        "    Option: admin_email - Administrator e-mail\n"
        "      Default: root@localhost\n"
        "    Option: admin_pass - Administrator password\n"
        "      Current: ******\n"
        "    Option: api_key - API key\n"
        "      Default: ****\n"
        "    Option: use_ssl - Use SSL\n"
        "      Current: yes\n"
        "    For variant 'yes' following sub-options available:\n"
        "      Option: ssl_port - SSL port\n"
        "        Current: 8443\n"
        "    Option: db - Database\n"
        "      pgsql - PostgreSQL\n"
        "      mysql - MySQL\n"
        "    For variant 'mysql' following sub-options available:\n"
        "      Option: mysql_host - MySQL host\n"
        "        Default: localhost\n"
        "    For variant 'pgsql' following sub-options available:\n"
        "      Option: pg_host - PostgreSQL host\n"
        "    === Advanced ===\n"
        "      Option: cache_dir - Cache directory (required)\n"
        "        Current: /var/cache/velmo\n"
        "    Option: debug - Debug\n"
        "      Current: no\n"
        "  mail-with-a-long-name[installed] - mail-with-a-long-name part\n"
        "    Option: relay - Relay host\n"
        "      Default: smtp.example.com\n",
        text);
    EXPECT_EQ(std::string::npos, text.find("s3cret"));
    EXPECT_EQ(std::string::npos, text.find("abcd"));
    EXPECT_FALSE(log.has(msg("comps_no_options")));
}

TEST_F(ComponentsReporterTest, EnumWithAValueListsOnlyTheChosenVariant) {
    auto db = top<ParamEnum>(base, "db", "Database");
    db->setChoices({{"mysql", "MySQL"}, {"pgsql", "PostgreSQL"}});
    db->addParam("mysql", setting<ParamString>(base, "mysql_host", "MySQL host"));
    db->addParam("pgsql", setting<ParamString>(base, "pg_host", "PostgreSQL host"));
    db->setValue("pgsql");
    Options::instance().showOptions = true;
    EXPECT_EQ(
        "  base              [not installed] - base part\n"
        "    Option: db - Database\n"
        "      mysql - MySQL\n"
        "      pgsql - PostgreSQL\n"
        "    For variant 'pgsql' following sub-options available:\n"
        "      Option: pg_host - PostgreSQL host\n"
        "  mail-with-a-long-name[installed] - mail-with-a-long-name part\n",
        put());
}

// A setting is told by its description, or by its name where it has none; the ones that an
// installation cannot go without are marked, and the limits of a value are told before it.
TEST_F(ComponentsReporterTest, SettingLinesNameMarkAndLimitTheSettings) {
    auto site = top<ParamString>(base, "site-name", "");
    site->setTexts("Site name", "", "");
    site->minLength = "1";
    site->maxLength = "64";
    site->setDefault("Velmo");
    auto php = top<ParamEnum>(base, "php", "");
    php->setTexts("PHP handler", "", "");
    php->setChoices({{"fpm", "PHP-FPM"}});
    auto password = top<ParamPassword>(base, "admin-password", "");
    password->setTexts("Administrator password", "", "");
    password->minLength = "8";
    auto port = top<ParamInteger>(base, "port", "Port of the panel");
    port->min = "1";
    port->max = "65535";
    port->setValue("8080");
    top<ParamString>(base, "note", "");
    Options::instance().showOptions = true;
    EXPECT_EQ(
        "  base              [not installed] - base part\n"
        "    Option: site-name - Site name\n"
        "      Limits: length from 1 to 64.\n"
        "      Default: Velmo\n"
        "    Option: php - PHP handler\n"
        "      fpm - PHP-FPM\n"
        "    Option: admin-password - Administrator password (required)\n"
        "      Limits: length at least 8.\n"
        "    Option: port - Port of the panel (required)\n"
        "      Limits: from 1 to 65535.\n"
        "      Current: 8080\n"
        "    Option: note - note\n"
        "  mail-with-a-long-name[installed] - mail-with-a-long-name part\n",
        put());
}

TEST_F(ComponentsReporterTest, NoSettingLineAtAllLogsThatNoComponentHasSettings) {
    Options::instance().showOptions = true;
    top<ParamHidden>(base, "internal", "Never shown")->setValue("x");
    pkgtest::LogCapture log;
    EXPECT_EQ(
        "  base              [not installed] - base part\n"
        "  mail-with-a-long-name[installed] - mail-with-a-long-name part\n",
        put());
    EXPECT_EQ(1, log.count(msg("comps_no_options")));

    // An empty tree writes nothing and logs it once as well; without the switch nothing is logged.
    tree.components.nodes.clear();
    log.clear();
    EXPECT_EQ("", put());
    EXPECT_EQ(1, log.count(msg("comps_no_options")));
    Options::instance().showOptions = false;
    log.clear();
    EXPECT_EQ("", put());
    EXPECT_FALSE(log.has(msg("comps_no_options")));
}

TEST_F(ComponentsReporterTest, BooleanWithAnotherWordIsAnInternalErrorAfterTheLinesBefore) {
    Options::instance().showOptions = true;
    top<ParamBool>(base, "flag", "A flag")->setDefault("maybe");
    std::ostringstream out;
    error e = raised_error([&] { ComponentsReporter(&tree.inventory.bm, &tree.components, &params).put(out); });
    EXPECT_EQ(3, e.e_class);
    EXPECT_NE(std::string::npos, e.getText().find("ComponentsReporter, line 82."));
    EXPECT_EQ(
        "  base              [not installed] - base part\n"
        "    Option: flag - A flag\n",
        out.str());
    // The text form needs the settings even without the switch.
    Options::instance().showOptions = false;
    EXPECT_EQ(
        3, raised_error([&] { ComponentsReporter(&tree.inventory.bm, &tree.components, nullptr).put(out); }).e_class);
}

TEST_F(ComponentsReporterTest, XmlGivesTheComponentsOfEachSelectedRelease) {
    runtest::isolated([this] {
        xmlOutput = true;
        base->classes = {"web", "mail"};
        base->required = true;
        base->availableBuildTime = 1700000000;
        base->hardwired_with = {"core"};
        base->requires_ = {"db", "dns"};
        base->conflicts = {"old-web"};
        C* legacy = tree.add(velmo, "legacy-web", C::UPGRADE, C::REQ_LEAVE, "17.0-1", "17.0-2");
        legacy->component1 = true;
        legacy->legacy = true;
        legacy->installedBuildTime = -5;
        auto other = tree.release("webmolder", "WM_2_0", "2.0", Release::MODE_INSTALL);
        tree.add(other, "wm", C::INSTALL, C::REQ_LEAVE);
        tree.release("kestrin", "K_1", "1.0-3", Release::MODE_INSTALL)->selected = true;
        MUInstalledDB::instance().products.push_back(
            {"velmo", "18.0", {}, {{Version("4"), "", boost::posix_time::ptime()}}});

        EXPECT_EQ(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><setwright status=\"ok\"><releases>"
            "<release id=\"VELMO_18_0\" version=\"18.0\" installed_patch=\"4\">"
            "<description>Release VELMO_18_0</description><components>"
            "<component id=\"base\" classes=\"mail,web\" action=\"install\" serverbuildtime=\"1700000000\" "
            "localbuildtime=\"0\" serverversion=\"18.0-1\" localversion=\"\" kernelupdate=\"false\" required=\"true\">"
            "<description>base part</description><dependencies>"
            "<dependency id=\"core\" type=\"hardwired\" /><dependency id=\"db\" type=\"required\" />"
            "<dependency id=\"dns\" type=\"required\" /><dependency id=\"old-web\" type=\"conflict\" />"
            "</dependencies></component>"
            "<component id=\"mail-with-a-long-name\" classes=\"\" action=\"up2date\" serverbuildtime=\"0\" "
            "localbuildtime=\"0\" serverversion=\"1.0-1\" localversion=\"1.0-1\" kernelupdate=\"false\">"
            "<description>mail-with-a-long-name part</description><dependencies /></component>"
            "<component_1 legacy=\"true\" id=\"legacy-web\" classes=\"\" action=\"upgrade\" serverbuildtime=\"0\" "
            "localbuildtime=\"-5\" serverversion=\"17.0-2\" localversion=\"17.0-1\" kernelupdate=\"false\">"
            "<description>legacy-web part</description><dependencies /></component_1>"
            "</components></release>"
            "<release id=\"K_1\" version=\"1.0\"><description>Release K_1</description><components /></release>"
            "</releases></setwright>\n",
            put());
    });
}

TEST_F(ComponentsReporterTest, XmlWithOptionsIsRefusedOnceASelectedReleaseHasAComponent) {
    runtest::isolated([this] {
        xmlOutput = true;
        Options::instance().showOptions = true;
        std::ostringstream out;
        error e = raised_error([&] { ComponentsReporter(&tree.inventory.bm, &tree.components, &params).put(out); });
        EXPECT_EQ("ComponentsReporter: --show-options with --enable-xml-output is not implemented.\n", e.getText());
        EXPECT_EQ(3, e.e_class);
        EXPECT_EQ("", out.str());

        velmo->selected = false;
        EXPECT_NE(std::string::npos, put().find("<setwright status=\"ok\"><releases /></setwright>"));
    });
}

}  // namespace
