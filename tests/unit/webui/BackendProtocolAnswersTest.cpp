// The answer documents of the protocol, compared whole with their expected text.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "common/ProductsProgress.h"
#include "components/ComponentsChangeset.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "driver/ReportersTestSupport.h"
#include "webui/BackendProtocol.h"

namespace {

using C = QzComponent;

// Stream printing turns off TinyXML's indentation and line breaks, so the result is one line that
// can be compared with a joined string literal. Only the root element is visited, and it must
// exist: an answer has to be begun before its document is printed.
std::string printed(TiXmlDocument* document) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document->RootElement()->Accept(&printer);
    return printer.Str();
}

// GoogleTest builds a new fixture for each test, so components, selections and the begun answer of
// one test do not reach the next.
class AnswersTest : public ::testing::Test {
protected:
    // The release set up here supplies the product attributes of the expected texts: install mode
    // gives action="install", and the flag on its front build gives uninstall_support="true". The
    // answer is already begun, so a test sends at once and calls beginAnswer again only before a
    // further answer.
    void SetUp() override {
        velmo = tree.release("velmo", "VELMO_18_0", "18.0", Release::MODE_INSTALL);
        velmo->selected = true;
        velmo->builds.front()->uninstallSupport = true;
        protocol.beginAnswer();
    }

    reptest::Tree tree;
    std::shared_ptr<Release> velmo;
    BackendProtocol protocol;
};

// Compares the whole document, so the order of attributes and the absence of optional ones are
// checked too: required, for example, is printed for base and is missing from the others.
TEST_F(AnswersTest, ComponentsAnswerNestsGroupsByProduct) {
    // The last two arguments are the installed and the available version: here nothing is
    // installed, so localversion is empty and serverversion is 18.0-1. The request REQ_INSTALL
    // shows as markedForInstall, separately from the state INSTALL, which shows as the action.
    C* base = tree.add(velmo, "base", C::INSTALL, C::REQ_INSTALL, "", "18.0-1");
    base->required = true;
    // Printed as serverbuildtime="100"; installedBuildTime is not set, and localbuildtime comes
    // out as 0.
    base->availableBuildTime = 100;
    auto* services = new QzSubGroup("services", "Services", velmo->builds.front());
    // Built with make and not add, because add would also put the component at the top level of
    // the tree; web has to appear once, inside its group. The state UPGRADE counts as installed,
    // and REQ_LEAVE leaves both marks false.
    C* web = tree.make(velmo, "web", C::UPGRADE, C::REQ_LEAVE, "17.0-1", "18.0-1");
    web->installedBuildTime = 50;
    web->availableBuildTime = 100;
    services->children.emplace_back(web);
    // A radio group is written as alternative_components instead of group, with a selected
    // attribute of its own. Its one member is up to date but marked for removal, and the group is
    // expected as not selected.
    auto* mailers = new QzRadioGroup("mailers", "Mail", velmo->builds.front());
    C* mail = tree.make(velmo, "mail", C::UP2DATE, C::REQ_REMOVE, "1.0-1", "1.0-1");
    mailers->addComponent(mail);
    services->children.emplace_back(mailers);
    // Nodes come out in the order they were added, so the group stands between base, added before
    // it, and broken, added after it.
    tree.components.addNode(services);
    // Requested or not, a hidden component leaves no trace: the expected text has no secret-part.
    C* hidden = tree.add(velmo, "secret-part", C::INSTALL, C::REQ_LEAVE);
    hidden->hidden = true;
    // The available version 9-9 is given on purpose: for a component in the ERROR state the answer
    // prints an empty serverversion all the same.
    C* broken = tree.add(velmo, "broken", C::ERROR, C::REQ_LEAVE, "", "9-9");
    broken->uninstall_support = false;

    // The second argument names the products whose components are left out; the empty set leaves
    // out none.
    protocol.sendComponents(&tree.components, {});
    EXPECT_EQ(
        "<setwright status=\"ok\"><products>"
        "<product id=\"velmo\" name=\"Product-velmo\" action=\"install\" uninstall_support=\"true\"><components>"
        "<component id=\"base\" action=\"install\" serverbuildtime=\"100\" localbuildtime=\"0\" "
        "serverversion=\"18.0-1\" "
        "localversion=\"\" kernelupdate=\"false\" markedForInstall=\"true\" markedForRemove=\"false\" "
        "installed=\"false\" "
        "uninstall_support=\"true\" required=\"true\" description=\"base part\" />"
        "<group name=\"services\" description=\"Services\">"
        "<component id=\"web\" action=\"upgrade\" serverbuildtime=\"100\" localbuildtime=\"50\" "
        "serverversion=\"18.0-1\" "
        "localversion=\"17.0-1\" kernelupdate=\"false\" markedForInstall=\"false\" markedForRemove=\"false\" "
        "installed=\"true\" uninstall_support=\"true\" description=\"web part\" />"
        "<alternative_components name=\"mailers\" description=\"Mail\" selected=\"false\">"
        "<component id=\"mail\" action=\"up2date\" serverbuildtime=\"0\" localbuildtime=\"0\" serverversion=\"1.0-1\" "
        "localversion=\"1.0-1\" kernelupdate=\"false\" markedForInstall=\"false\" markedForRemove=\"true\" "
        "installed=\"true\" uninstall_support=\"true\" description=\"mail part\" />"
        "</alternative_components></group>"
        "<component id=\"broken\" action=\"error\" serverbuildtime=\"0\" localbuildtime=\"0\" serverversion=\"\" "
        "localversion=\"\" kernelupdate=\"false\" markedForInstall=\"false\" markedForRemove=\"false\" "
        "installed=\"false\" uninstall_support=\"false\" description=\"broken part\" />"
        "</components></product></products></setwright>",
        printed(protocol.getAnswer()));

    // A product left out keeps its groups, empty.
    protocol.beginAnswer();
    // Now velmo is named, so its components vanish at each level, also the one inside the nested
    // radio group, while the product and both groups stay as the frame of the page.
    protocol.sendComponents(&tree.components, {"velmo"});
    EXPECT_EQ(
        "<setwright status=\"ok\"><products>"
        "<product id=\"velmo\" name=\"Product-velmo\" action=\"install\" uninstall_support=\"true\"><components>"
        "<group name=\"services\" description=\"Services\">"
        "<alternative_components name=\"mailers\" description=\"Mail\" selected=\"false\" />"
        "</group></components></product></products></setwright>",
        printed(protocol.getAnswer()));
}

TEST_F(AnswersTest, SettingsAnswerNestsBranchesAndHidesSecrets) {
    C* web = tree.add(velmo, "web", C::INSTALL, C::REQ_INSTALL);
    ParamManager params;
    // Derives all three texts from one name, so each element of the answer can be told apart:
    // "Port" gives the name Port, the description "Port text" and the error message "bad Port". It
    // returns the base pointer, which is why callers that need a derived type's own methods cast
    // it back.
    const auto add = [&](std::shared_ptr<Param> p, const char* name) {
        p->setTexts(name, name + std::string(" text"), "bad " + std::string(name));
        return p;
    };
    auto port = std::static_pointer_cast<ParamInteger>(add(std::make_shared<ParamInteger>(web, "port"), "Port"));
    // No value is set, so the answer shows the default as the value, 8880. An integer prints no
    // default attribute, unlike the enum further down.
    port->setDefault("8880");
    params.params_for_tests().push_back(port);
    auto password = add(std::make_shared<ParamPassword>(web, "admin-password", "8"), "Password");
    // An accepted password is sent as the placeholder, which tells the page that one is set
    // without giving its text or length.
    password->setValue("hunter2-long");
    params.params_for_tests().push_back(password);
    auto tls = std::static_pointer_cast<ParamBool>(add(std::make_shared<ParamBool>(web, "tls"), "TLS"));
    auto tlsPort = add(std::make_shared<ParamInteger>(web, "tls-port"), "TLS port");
    tlsPort->setDefault("8443");
    // The nested parameter hangs on the value "true" of the switch. It is not pushed into the
    // manager's list, since the answer reaches it through its parent; pushed as well, it would
    // stand a second time at the top level.
    tls->addParam("true", tlsPort);
    tls->setValue("true");
    params.params_for_tests().push_back(tls);
    auto php = std::static_pointer_cast<ParamEnum>(add(std::make_shared<ParamEnum>(web, "php"), "PHP"));
    php->setChoices({{"fpm", "FastCGI"}, {"cgi", "CGI"}});
    php->setDefault("fpm");
    // An enum's nested parameters go inside the choice they belong to, where a boolean's go
    // straight under the setting. Pool therefore stands under fpm, and cgi, which has none, gets
    // no settings element. Pool has neither value nor default and prints an empty value.
    php->addParam("fpm", add(std::make_shared<ParamString>(web, "pool"), "Pool"));
    params.params_for_tests().push_back(php);

    protocol.sendComponentParams(&params);
    EXPECT_EQ(
        "<setwright status=\"ok\"><products><product id=\"velmo\" name=\"Product-velmo\"><components>"
        "<component name=\"web\" description=\"web part\"><settings>"
        "<setting id=\"port\" type=\"integer\" value=\"8880\"><name>Port</name><description>Port text</description>"
        "<error-message>bad Port</error-message></setting>"
        "<setting id=\"admin-password\" type=\"password\" "
        "value=\"__setwright_unchanged_secret__\"><name>Password</name>"
        "<description>Password text</description><error-message>bad Password</error-message></setting>"
        "<setting id=\"tls\" type=\"boolean\" value=\"true\"><name>TLS</name><description>TLS text</description>"
        "<error-message>bad TLS</error-message><settings>"
        "<setting id=\"tls-port\" type=\"integer\" value=\"8443\"><name>TLS port</name>"
        "<description>TLS port text</description><error-message>bad TLS port</error-message></setting>"
        "</settings></setting>"
        "<setting id=\"php\" type=\"enum\" value=\"fpm\" default=\"fpm\"><name>PHP</name><description>PHP "
        "text</description>"
        "<error-message>bad PHP</error-message>"
        "<choice id=\"fpm\"><name>FastCGI</name><settings>"
        "<setting id=\"pool\" type=\"string\" value=\"\"><name>Pool</name><description>Pool text</description>"
        "<error-message>bad Pool</error-message></setting></settings></choice>"
        "<choice id=\"cgi\"><name>CGI</name></choice></setting>"
        "</settings></component></components></product></products></setwright>",
        printed(protocol.getAnswer()));

    // A refused value: the answer says so, shows the entered text, and never the password.
    EXPECT_FALSE(port->setValue("eighty"));
    // setValue returns false for a refused text, but the parameter remembers the refusal, and the
    // next answer is built from it.
    EXPECT_FALSE(password->setValue("pw7"));
    protocol.beginAnswer();
    protocol.sendComponentParams(&params);
    const std::string answer = printed(protocol.getAnswer());
    // A find result of 0 ties the match to the start of the document, so it is the status of the
    // whole answer that is tested. One refused value is enough to turn it from ok to bad_values.
    EXPECT_EQ(0u, answer.find("<setwright status=\"bad_values\">")) << answer;
    EXPECT_NE(std::string::npos, answer.find("<setting id=\"port\" type=\"integer\" value=\"eighty\">")) << answer;
    // The refused password gives an empty value, not the placeholder that stood for the accepted
    // one in the first answer.
    EXPECT_NE(std::string::npos, answer.find("<setting id=\"admin-password\" type=\"password\" value=\"\">")) << answer;
    // Both the refused text and the one accepted earlier are searched for in the whole answer, so
    // a leak through a message or another attribute would fail as well.
    EXPECT_EQ(std::string::npos, answer.find("pw7")) << answer;
    EXPECT_EQ(std::string::npos, answer.find("hunter2")) << answer;
}

// The page marks a refused field by the error child; a definition without a message of its own
// still gives the reason there.
TEST_F(AnswersTest, RefusedSettingWithoutOwnMessageCarriesItsReason) {
    C* web = tree.add(velmo, "web", C::INSTALL, C::REQ_INSTALL);
    ParamManager params;
    auto email = std::make_shared<ParamEmail>(web, "admin-email");
    // Only the name is given; the empty last argument is the definition's own error message, which
    // forces the answer to take the reason from the parameter type.
    email->setTexts("Administrator e-mail", "", "");
    params.params_for_tests().push_back(email);
    EXPECT_FALSE(email->setValue("notanemail"));
    protocol.sendComponentParams(&params);
    const std::string answer = printed(protocol.getAnswer());
    EXPECT_EQ(0u, answer.find("<setwright status=\"bad_values\">")) << answer;
    EXPECT_NE(std::string::npos, answer.find("<setting id=\"admin-email\" type=\"email\" value=\"notanemail\">"))
        << answer;
    // The error element is separate from error-message: the first gives the reason for this
    // refusal, the second carries the definition's text, as in the settings answer above.
    EXPECT_NE(std::string::npos,
              answer.find("<error>Specify a valid e-mail address, for example, admin@example.com</error>"))
        << answer;
}

// With no progress record the percentage is 0, and the status follows from the flags alone:
// finished without success is failed. The console text is escaped, so its <br> arrives as text and
// not as an element.
TEST_F(AnswersTest, ProgressOfAFinishedJobWithoutRecords) {
    auto other = tree.release("backup", "BACKUP_1", "1.0", Release::MODE_UPGRADE);
    other->codename = "safe";
    // The second release sits in the same inventory as velmo, and being unselected is what keeps
    // it out of the expected answer.
    other->selected = false;
    protocol.sendProgress("line<br>", true, false, &tree.inventory.bm);
    EXPECT_EQ(
        "<setwright status=\"ok\"><products><product id=\"velmo\" name=\"Product-velmo\" action=\"install\" "
        "version=\"18.0\" codename=\"\"><progress percentage=\"0\" status=\"failed\" /></product></products>"
        "<console>line&lt;br&gt;</console></setwright>",
        printed(protocol.getAnswer()));
}

// While the job runs each release reports its own state and share; once it has finished, every
// release reports the job's outcome.
TEST_F(AnswersTest, ProgressFollowsTheRecordsOfTheJob) {
    // The record is not handed to sendProgress, yet the answers below take their percentage from
    // it, so it must be filled before the first call and stay in place through the loop.
    ProductsProgress record;
    record.setStarted();
    record.add_product_package(velmo, "velmo-core");
    record.add_product_package(velmo, "velmo-web");
    // One of the two packages added has reached the installed stage, which makes 1/2 and so the 50
    // in each row. A completed job keeps that 50: the outcome changes the status and does not
    // raise the percentage.
    record.set_progress(ProductsProgress::STAGE_INSTALLED, "velmo-core");
    struct Case {
        bool finished, succeeded;
        const char* progress;
    } cases[] = {
        {false, false, "<progress percentage=\"50\" status=\"in_progress\" />"},
        {true, true, "<progress percentage=\"50\" status=\"completed\" />"},
        {true, false, "<progress percentage=\"50\" status=\"failed\" />"},
    };
    for (const Case& c : cases) {
        // Starts an empty document for each row; without it the products and console of the row
        // before would still be in the answer.
        protocol.beginAnswer();
        protocol.sendProgress("line", c.finished, c.succeeded, &tree.inventory.bm);
        EXPECT_EQ(
            "<setwright status=\"ok\"><products><product id=\"velmo\" name=\"Product-velmo\" action=\"install\" "
            "version=\"18.0\" codename=\"\">" +
                std::string(c.progress) + "</product></products><console>line</console></setwright>",
            printed(protocol.getAnswer()))
            << c.finished << c.succeeded;
    }
}

TEST_F(AnswersTest, DependencyInformationListsEachComponentOnce) {
    C* base = tree.add(velmo, "base", C::INSTALL, C::REQ_INSTALL);
    C* web = tree.add(velmo, "web", C::INSTALL, C::REQ_LEAVE);
    C* mail = tree.add(velmo, "mail", C::UP2DATE, C::REQ_LEAVE, "1", "1");
    ComponentsChangeset changes;
    changes.requests[base] = C::REQ_INSTALL;
    // A name listed here was asked for by the admin, so base is left out of the answer although it
    // has a request. What remains is what the change set adds to the admin's choice.
    changes.requestedNames.insert("base");
    changes.requests[web] = C::REQ_INSTALL;
    changes.requests[mail] = C::REQ_REMOVE;
    changes.conflictingNames.insert("mail");
    // Web and mail are now both changed and in conflict. Each still gets a single entry, with the
    // type of its change, install or remove, and not conflict. Web comes first in the answer, as
    // in the tree, though mail is inserted first here.
    changes.conflictingNames.insert("web");
    protocol.sendComponentsDependenciesInfo(&tree.components, changes);
    EXPECT_EQ(
        "<setwright status=\"warning\"><dependencies_info>"
        "<component id=\"web\" description=\"web part\" type=\"install\" />"
        "<component id=\"mail\" description=\"mail part\" type=\"remove\" />"
        "</dependencies_info></setwright>",
        printed(protocol.getAnswer()));

    // A component in conflict that the change set does not touch gets an entry of its own.
    C* altmail = tree.add(velmo, "altmail", C::INSTALL, C::REQ_LEAVE);
    (void)altmail;
    // Altmail has no entry in requests, so only its name in the conflict set brings it into the
    // answer; it follows the changed components and has the type conflict.
    changes.conflictingNames.insert("altmail");
    protocol.beginAnswer();
    protocol.sendComponentsDependenciesInfo(&tree.components, changes);
    EXPECT_EQ(
        "<setwright status=\"warning\"><dependencies_info>"
        "<component id=\"web\" description=\"web part\" type=\"install\" />"
        "<component id=\"mail\" description=\"mail part\" type=\"remove\" />"
        "<component id=\"altmail\" description=\"altmail part\" type=\"conflict\" />"
        "</dependencies_info></setwright>",
        printed(protocol.getAnswer()));
}

TEST_F(AnswersTest, SmallAnswers) {
    protocol.sendConfirmReinstallOldPatch(true);
    // A second send adds its element after the first in the same answer. The three bytes of "abc"
    // fill exactly four base64 characters, so YWJj has no padding.
    protocol.sendData("abc");
    EXPECT_EQ(
        "<setwright status=\"ok\"><reinstall_old_patch needs_confirm=\"true\" />"
        "<data encoding=\"base64\">YWJj</data></setwright>",
        printed(protocol.getAnswer()));
    protocol.beginAnswer();
    // Empty data is refused by an exception. No new answer is begun afterwards, so the comparison
    // below also shows that the failed call left no data element behind.
    EXPECT_THROW(protocol.sendData(""), error);
    ProxySettings none;
    // The default address is reported by the type velmo alone, without the address itself. The
    // unlocked source has no locked attribute, and the untouched proxy settings give use="false"
    // without host, port or auth.
    protocol.sendPreferences(DEFAULT_SOURCE_URL, false, "/root/t", none);
    EXPECT_EQ(
        "<setwright status=\"ok\"><preferences><source type=\"velmo\"><target path=\"/root/t\" /></source>"
        "<proxy use=\"false\" /></preferences></setwright>",
        printed(protocol.getAnswer()));
}

}  // namespace
