/*
 * Runs the text page that asks for component settings with typed answers, then compares the
 * printed text and the stored values. The fixture builds the settings of two components and hands
 * them to a ParamManager; a test queues its answers with type(), calls run(), then reads output()
 * and getValue(). Answers are used up in order, so one missing or extra line shifts the meaning of
 * those after it. The last three tests put their own settings in place of the fixture's before
 * building the page.
 */
#include "components/ParamTypes.h"
#include "components/ParamsTestSupport.h"
#include "messages/CatalogText.h"
#include "textui/ConsoleTestSupport.h"
#include "textui/TextDlgOptions.h"

using wiztest::occurrences;

namespace {

// Derives the texts from the name, so that expected output can be written down directly: "Note"
// gives "Note described" and "Note refused". Extra arguments go to the type's constructor, such as
// the bounds "1" and "65535" of a ParamInteger or the minimum length "8" of a ParamPassword.
template <class T, class... Args>
std::shared_ptr<T> setting(QzComponent* owner, const std::string& id, const std::string& name,
                           const std::string& defaultValue, Args... args) {
    auto param = std::make_shared<T>(owner, id, args...);
    param->setTexts(name, name + " described", name + " refused");
    // An empty string means no default at all, and the prompt then has no bracketed value:
    // "Password: " but "HTTP port [8880]: ".
    if (!defaultValue.empty()) param->setDefault(defaultValue);
    return param;
}

const std::string RETRY = "Type one of the characters from the legend above";

}  // namespace

class TextDlgOptionsTest : public wiztest::Console {
protected:
    // Component 1: a port, a password, a choice and a hidden value; component 2: a host name and
    // a static text.
    TextDlgOptionsTest() {
        QzComponent* web = components.make("velmo");
        QzComponent* mail = components.make("mail");
        port = setting<ParamInteger>(web, "port", "HTTP port", "8880", "1", "65535");
        password = setting<ParamPassword>(web, "pw", "Password", "", "8");
        auto choice = setting<ParamEnum>(web, "php", "PHP", "");
        choice->setChoices({{"fpm", "PHP-FPM"}, {"cgi", "CGI"}});
        php = choice;
        hidden = setting<ParamHidden>(web, "h", "Hidden", "inner");
        host = setting<ParamHostname>(mail, "host", "Host name", "mx.example");
        note = setting<ParamStatic>(mail, "note", "Note", "read me");
        // This order is the order of the questions. The hidden setting is not asked and the static
        // one is shown without reading an answer, so neither takes a line of typed input.
        params.params_for_tests() = {port, password, php, hidden, host, note};
    }

    // Declared first and so destroyed last, after the settings, which were made with raw pointers
    // to its components.
    paramtest::Components components;
    ParamManager params;
    std::shared_ptr<Param> port, password, php, hidden, host, note;
};

TEST_F(TextDlgOptionsTest, EveryTypeIsAskedAndARedoStartsTheComponentAgain) {
    TextDlgOptions page(&params, nullptr);
    // First pass: F starts; 70000 is above 65535 and refused; Enter takes 8880; "abc" is under 8
    // characters and refused; the password is typed twice; Enter takes the first PHP choice; R
    // starts again. Second pass: 9000, Enter keeps the password, 2 picks CGI, F goes on. Component
    // 2: Enter takes the host name, F leaves.
    type("f\n70000\n\nabc\nlongpass1\nlongpass1\n\nr\n9000\n\n2\nf\n\nf\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    const std::string text = output();
    EXPECT_EQ(0u, text.find(header(catalog_text("options_page_hdr")) +
                            "2 components selected for installation require that you specify certain settings.\n"
                            "Now you need to define each parameter you will be asked for.\n"
                            "\nAvailable actions:\n(F) Go forward and specify parameters for all components\n"
                            "(B) Go back\n(Q) Cancel installation\n\nSelect an action [F/b/q]: "))
        << text;
    EXPECT_NE(std::string::npos, text.find("\n\n1) Component: part\n\n"
                                           "HTTP port described\nHTTP port [8880]: HTTP port refused"))
        << text;
    // A password the setting refuses is refused before it is typed again.
    EXPECT_NE(std::string::npos,
              text.find("Password described\nPassword: Password refused. The specified password is too short. The "
                        "password should be at least 8 characters long.\nPassword: Retype password: \n"))
        << text;
    // Enter in the second pass keeps the stored password, so only the first pass asks for it
    // twice.
    EXPECT_EQ(1, occurrences(text, "Retype password: ")) << text;
    EXPECT_NE(std::string::npos, text.find("PHP described\n 1. ( ) PHP-FPM\n 2. ( ) CGI\nSelect a number [1-2]: "))
        << text;
    EXPECT_NE(std::string::npos, text.find("\nComponent 'part': all required parameters were defined.\n\n"
                                           "Available actions:\n(F) Go forward\n"
                                           "(R) Redefine the values I just entered\n\nSelect an action [F/r]: "))
        << text;
    // The redo: numbered 1 again, with the values entered as defaults.
    EXPECT_NE(std::string::npos, text.find("HTTP port [8880]: \n"
                                           "Password described\nPassword [******]: \n"))
        << text;
    EXPECT_NE(std::string::npos, text.find(" 1. (*) PHP-FPM\n 2. ( ) CGI\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\n\n2) Component: part\n\nHost name described\n"
                                           "Host name [mx.example]: \nNote described\nNote: read me\n\n"))
        << text;
    EXPECT_EQ(2, occurrences(text, "1) Component: part"));
    // Covers the typed password and the same one offered as a default, which is masked by six
    // stars although it has nine characters.
    EXPECT_EQ(std::string::npos, text.find("longpass1"));

    EXPECT_EQ("9000", port->getValue());
    EXPECT_EQ("longpass1", password->getValue());
    EXPECT_EQ("cgi", php->getValue());
    EXPECT_EQ("inner", hidden->getValue());
    EXPECT_EQ("mx.example", host->getValue());
    EXPECT_EQ("read me", note->getValue());
}

TEST_F(TextDlgOptionsTest, ModesOfferTheirLetters) {
    TextDlgOptions page(&params, nullptr);
    // Nothing defined: U and R are refused.
    type("u\nr\nb\n");
    EXPECT_EQ(Dialog::DLG_BACK, page.run());
    EXPECT_EQ(2, occurrences(output(), RETRY));

    // One component complete: U asks only what is missing.
    host->setValue("mx.example");
    // This value and the one above equal the defaults from the fixture, yet setting them matters:
    // a default alone does not count as defined, as the refusal of U above shows. After setValue
    // component 2 is complete.
    note->setValue("read me");
    // Component 1 alone is asked: Enter takes port 8880, the password is typed twice, Enter takes
    // the first PHP choice, and F leaves.
    type("u\n\nlongpass1\nlongpass1\n\nf\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    EXPECT_NE(std::string::npos, output().find(catalog_text("options_page_body2", 1)));
    EXPECT_NE(std::string::npos, output().find("(U) "));
    EXPECT_EQ(std::string::npos, output().find("Host name [")) << output();
    EXPECT_EQ(1, occurrences(output(), "Component: part"));

    // Everything defined: F leaves without asking, R asks again.
    type("f\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    EXPECT_NE(std::string::npos, output().find("Parameters for all components have already been defined.\n"));
    // Here output() must cover just the latest run, since the run before it printed a component
    // heading.
    EXPECT_EQ(std::string::npos, output().find("Component: part"));
    type("q\n");
    EXPECT_EQ(Dialog::DLG_QUIT, page.run());
}

TEST_F(TextDlgOptionsTest, SecretSettingsOfEveryTypeAreReadHiddenAndNeverShown) {
    QzComponent* api = components.make("api");
    // Secret by its behaviour, and by its id alone.
    auto key = setting<ParamString>(api, "db_login", "Database login", "old-login-1");
    key->behaviour = Param::BEHAVIOUR_SECURE;
    auto token = setting<ParamString>(api, "api_token", "API token", "old-token-1");
    params.params_for_tests() = {key, token};
    TextDlgOptions page(&params, nullptr);
    // The login is changed and so typed twice; Enter keeps the old token, with no second prompt.
    type("f\nnew-login-2\nnew-login-2\n\nf\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    const std::string text = output();
    EXPECT_NE(std::string::npos, text.find("Database login [******]: Retype password: ")) << text;
    EXPECT_NE(std::string::npos, text.find("API token [******]: ")) << text;
    for (const char* value : {"old-login-1", "new-login-2", "old-token-1"})
        EXPECT_EQ(std::string::npos, text.find(value)) << value << " in " << text;
    EXPECT_EQ("new-login-2", key->getValue());
    EXPECT_EQ("old-token-1", token->getValue());
}

// A list has no question of its own: a setting without a description is labelled by its name. An
// empty password is refused with the setting's own reason, not asked again without a word.
TEST_F(TextDlgOptionsTest, ListIsLabelledAndAnEmptyPasswordIsRefusedWithItsReason) {
    QzComponent* web = components.make("web");
    // Built without setting(), which would give it a description; the empty one is what is tested
    // here.
    auto choice = std::make_shared<ParamEnum>(web, "php");
    choice->setTexts("PHP handler", "", "");
    choice->setChoices({{"fpm", "PHP-FPM"}, {"cgi", "CGI"}});
    auto secret = std::make_shared<ParamPassword>(web, "admin-password", "8");
    secret->setTexts("Administrator password", "", "The administrator password is not valid.");
    params.params_for_tests() = {choice, secret};
    TextDlgOptions page(&params, nullptr);
    // F starts; the first Enter picks PHP-FPM; the second is an empty password and is refused;
    // then the password is typed twice, and F leaves.
    type("f\n\n\nlongpass1\nlongpass1\nf\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    const std::string text = output();
    // One component is counted in the singular.
    EXPECT_NE(std::string::npos,
              text.find("\n1 component selected for installation requires that you specify certain settings.\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\n\nPHP handler\n 1. ( ) PHP-FPM\n")) << text;
    // The setting's own message comes first and the type's reason follows it. The refusal returns
    // to the first prompt, so an empty password is not asked for a second time under "Retype
    // password".
    EXPECT_NE(std::string::npos,
              text.find("Administrator password: The administrator password is not valid. The password cannot be "
                        "empty.\n"
                        "Administrator password: Retype password: "))
        << text;
    EXPECT_EQ("fpm", choice->getValue());
    EXPECT_EQ("longpass1", secret->getValue());
}

// A refused answer is asked again with the reason, and with the values the setting accepts, also
// where the definition gives no message of its own.
TEST_F(TextDlgOptionsTest, RefusedAnswersSayWhyAndWhatIsAccepted) {
    QzComponent* mail = components.make("mail");
    auto email = std::make_shared<ParamEmail>(mail, "admin-email");
    email->setTexts("Administrator e-mail", "", "");
    auto tls = std::make_shared<ParamBool>(mail, "tls");
    tls->setTexts("Use TLS", "", "");
    tls->setDefault("true");
    auto port = setting<ParamInteger>(mail, "port", "Port", "25", "1", "65535");
    // Replaces the texts from setting(): no description, and a message of its own that is printed
    // before the accepted range.
    port->setTexts("Port", "", "Give a port number.");
    params.params_for_tests() = {email, tls, port};
    TextDlgOptions page(&params, nullptr);
    // Each setting gets one refused answer and then an accepted one: "notanemail" then an address,
    // "maybe" then "no", 70000 then 587.
    type("f\nnotanemail\nadmin@example.com\nmaybe\nno\n70000\n587\nf\n");
    EXPECT_EQ(Dialog::DLG_FORWARD, page.run());
    const std::string text = output();
    EXPECT_NE(std::string::npos,
              text.find("Administrator e-mail: Specify a valid e-mail address, for example, admin@example.com\n"
                        "Administrator e-mail: "))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("Use TLS [yes]: Answer yes or no (also y, n, true or false).\nUse TLS [yes]: "))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("Port [25]: Give a port number. Specify a whole number from 1 to 65535.\nPort [25]: "))
        << text;
    EXPECT_EQ("admin@example.com", email->getValue());
    // Prompts speak of yes and no, but the value is kept as "true" or "false": the default "true"
    // is shown as [yes], and a typed "no" is stored as "false".
    EXPECT_EQ("false", tls->getValue());
    EXPECT_EQ("587", port->getValue());
}
