/*
 * Exercises the protocol in both directions: requests are parsed into values, and answers are
 * printed and compared as text. Each test makes its own BackendProtocol and begins an answer
 * before it parses, because a parser may write into that answer. Failures take two forms: the
 * simple parsers throw, while the preferences parser returns false and leaves a copy of the
 * request with an error note in the answer. Pending warnings are state that outlives a single
 * answer, so the order of calls on one protocol object matters.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <tinyxml.h>

#include <string>

#include "common/Feedback.h"
#include "common/NamespaceSandbox.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Options.h"
#include "webui/BackendProtocol.h"

namespace {

// A request document parsed from text; its root is the request element.
struct Request {
    // The added root lets a body hold several sibling elements, such as a command and its
    // argument. A parse error is recorded as a test failure but does not stop the test, so the
    // assertions that follow may fail as a consequence.
    explicit Request(const std::string& body) {
        doc.Parse(("<request>" + body + "</request>").c_str());
        EXPECT_FALSE(doc.Error()) << doc.ErrorDesc();
    }
    // The returned element points into doc, so the Request has to outlive each use of it; the
    // tests keep it in a named variable for that reason.
    tinybind::Element root() { return tinybind::Element(doc.RootElement()); }
    TiXmlDocument doc;
};

// Prints without indentation or line breaks, starting at the root element, so an element without
// children reads as <name /> on the single line that is compared.
std::string printed(TiXmlDocument* document) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document->RootElement()->Accept(&printer);
    return printer.Str();
}

TEST(BackendProtocolEnvelope, WarningsWaitForAnAnswerThatCanCarryThem) {
    BackendProtocol protocol;
    // There is no answer before the first beginAnswer, and asking for one throws instead of
    // returning an empty document.
    EXPECT_THROW(protocol.getAnswer(), error);
    protocol.beginAnswer();
    // This warning is queued while a log answer is being built. It shows neither there nor in the
    // error and bad_page answers, and it survives three further calls of beginAnswer.
    protocol.addWarning("first");
    protocol.sendLog("log text");
    EXPECT_EQ("<setwright status=\"ok\"><log>log text</log></setwright>", printed(protocol.getAnswer()));
    protocol.beginAnswer();
    protocol.sendError("broken", "user");
    EXPECT_EQ("<setwright status=\"error\" error_message=\"broken\" error_class=\"user\" />",
              printed(protocol.getAnswer()));
    protocol.beginAnswer();
    protocol.sendBadPage("components");
    EXPECT_EQ("<setwright status=\"bad_page\"><page id=\"components\" /></setwright>", printed(protocol.getAnswer()));
    protocol.beginAnswer();
    // An answer with no content of its own carries the queue: both warnings appear in the order
    // they were added, and the status changes from ok to warning.
    protocol.pushWarning("second");
    EXPECT_EQ("<setwright status=\"warning\"><warning>first</warning><warning>second</warning></setwright>",
              printed(protocol.getAnswer()));
    // Delivery empties the queue, so the next answer is a bare ok again.
    protocol.beginAnswer();
    EXPECT_EQ("<setwright status=\"ok\" />", printed(protocol.getAnswer())) << "no warning is sent twice";
}

TEST(BackendProtocolRequests, SimpleParametersAndTheirFailures) {
    BackendProtocol protocol;
    protocol.beginAnswer();
    {
        Request r("<command value=\"set_locale\"/><locale name=\"de\"/>");
        EXPECT_EQ("de", protocol.parseSetLocale(r.root()));
    }
    {
        // The command is present but its locale element is not; the parser throws instead of
        // returning an empty name.
        Request r("<command value=\"set_locale\"/>");
        EXPECT_THROW(protocol.parseSetLocale(r.root()), error);
    }
    {
        Request r("<command value=\"get_log\" size=\"1000000\"/>");
        EXPECT_EQ(1000000, protocol.parseLogSize(r.root()));
    }
    // A missing size and one with trailing text both fail: "12k" must not be read as 12.
    for (const char* body : {"<command value=\"get_log\"/>", "<command value=\"get_log\" size=\"12k\"/>"}) {
        Request r(body);
        EXPECT_THROW(protocol.parseLogSize(r.root()), error) << body;
    }
    {
        Request r("<command value=\"get_product_icon\" prod_id=\"velmo\" enabled=\"false\"/>");
        std::string id;
        // Starts as the opposite of the expected value, so the check below passes only if the
        // parser wrote the flag.
        bool enabled = true;
        protocol.parseProductIcon(r.root(), id, enabled);
        EXPECT_EQ("velmo", id);
        EXPECT_FALSE(enabled);
    }
    {
        // The attribute exists but is no boolean, and the conversion reports that as
        // tinybind::err, the type expected for the bad feedback value further down too.
        Request r("<command value=\"get_product_icon\" prod_id=\"velmo\" enabled=\"maybe\"/>");
        std::string id;
        bool enabled = false;
        EXPECT_THROW(protocol.parseProductIcon(r.root(), id, enabled), tinybind::err);
    }
}

// The choice lands in the marker files under /var, so it runs with a private /var.
TEST(BackendProtocolRequests, TheFeedbackChoiceIsStoredWhileParsing) {
    // The body reports through the string it returns, and the assertion is made outside on that
    // string. An empty result means that the namespaces could not be set up, and the test is
    // skipped.
    const auto result = sandbox::run([] {
        if (::mount("tmpfs", "/var", "tmpfs", 0, "size=1m") != 0) sandbox::fail("mount /var");
        BackendProtocol protocol;
        protocol.beginAnswer();
        // The two choices run in turn over the same files, so "no" has to replace the stored
        // "yes"; a parser that only ever switched the feedback on would fail in the second round.
        for (const char* choice : {"yes", "no"}) {
            Request products(std::string("<products customer_feedback_enabled=\"") + choice +
                             "\"><product id=\"velmo\"/></products>");
            protocol.parseProductSelection(products.root());
            if (get_feedback_state() != (std::string(choice) == "yes" ? FEEDBACK_ENABLED : FEEDBACK_DISABLED))
                return std::string("not stored: ") + choice;
        }
        return std::string("ok");
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ("ok", *result);
}

TEST(BackendProtocolRequests, SelectionsInDocumentOrder) {
    BackendProtocol protocol;
    protocol.beginAnswer();
    // The products carry different attributes: the first has no customize, which reads as false,
    // and the second has neither release nor installation type.
    Request products(
        "<products><product id=\"velmo\" release_id=\"R1\" "
        "installation_type=\"Web\"/><product id=\"backup\" customize=\"true\"/></products>");
    const auto selection = protocol.parseProductSelection(products.root());
    ASSERT_EQ(2u, selection.size());
    EXPECT_EQ("velmo", selection[0].productId);
    EXPECT_EQ("R1", selection[0].releaseId);
    EXPECT_EQ("Web", selection[0].installationType);
    EXPECT_FALSE(selection[0].customize);
    EXPECT_EQ("backup", selection[1].productId);
    EXPECT_TRUE(selection[1].customize);

    // This test has no private /var. A valid yes or no here would write the marker files of the
    // machine that runs it; "perhaps" is refused.
    Request badFeedback("<products customer_feedback_enabled=\"perhaps\"><product id=\"x\"/></products>");
    EXPECT_THROW(protocol.parseProductSelection(badFeedback.root()), tinybind::err);

    // Covers two odd entries: dns has a state that is neither install nor remove and lands in
    // neither list, without an error, and web is named twice and stays twice, as the parser does
    // not merge duplicates.
    Request components(
        "<products><product id=\"velmo\"><components><component id=\"web\" state=\"install\"/>"
        "<component id=\"mail\" state=\"remove\"/><component id=\"dns\" state=\"toggle\"/>"
        "<component id=\"web\" state=\"install\"/></components></product></products>");
    const auto chosen = protocol.parseComponentSelection(components.root());
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ((std::vector<std::string>{"web", "web"}), chosen[0].install);
    EXPECT_EQ(std::vector<std::string>{"mail"}, chosen[0].remove);
    // The flag is set beforehand because the return value and the flag say different things: the
    // return value tells whether the request has an answer at all, the flag what the answer is.
    // With confirm="no" the call therefore returns true and sets the flag to false.
    bool confirm = true;
    EXPECT_FALSE(protocol.parseReinstallOldPatch(components.root(), confirm));
    EXPECT_TRUE(confirm) << "an absent answer leaves the flag";
    Request withAnswer("<reinstall_old_patch confirm=\"no\"/>");
    EXPECT_TRUE(protocol.parseReinstallOldPatch(withAnswer.root(), confirm));
    EXPECT_FALSE(confirm);

    // For a repeated setting the last value wins, so port ends as 2. An empty settings element is
    // accepted but gives its product no entry in the result.
    Request settings(
        "<products><product id=\"velmo\"><settings><setting id=\"port\" value=\"1\"/>"
        "<setting id=\"port\" value=\"2\"/></settings></product><product id=\"x\"><settings/></product></products>");
    const settings_values_t values = protocol.parseComponentParams(settings.root());
    EXPECT_EQ("2", values.at("velmo").at("port"));
    EXPECT_EQ(0u, values.count("x"));
    // Here the settings element is missing altogether, which is an error, unlike the empty one
    // above.
    Request noSettings("<products><product id=\"velmo\"/></products>");
    EXPECT_THROW(protocol.parseComponentParams(noSettings.root()), error);
}

TEST(BackendProtocolRequests, PreferencesSectionsFailOnTheirOwn) {
    // The source, target and proxyHost of a row are the preferences expected afterwards; a value
    // starting with "old" means that the field was not touched. With an unknown type the source
    // stays old while the target becomes /t. With the mirror child missing the target stays too,
    // yet the proxy section is still taken over and its host becomes p.
    struct Case {
        const char* what;
        std::string body;
        bool accepted;
        std::string source;
        std::string target;
        std::string proxyHost;
        std::string note;  // text of the first error note of the answer's copy
    } cases[] = {
        {"default mirror", "<source type=\"velmo\"><target path=\"/t\"/></source>", true, DEFAULT_SOURCE_URL, "/t",
         "old-proxy", ""},
        {"mirror", "<source type=\"mirror\"><mirror src=\"http://m/\"/><target path=\"/t\"/></source>", true,
         "http://m/", "/t", "old-proxy", ""},
        {"local", "<source type=\"local\"><source path=\"/srv/p.inf3\"/><target path=\"/t\"/></source>", true,
         "/srv/p.inf3", "/t", "old-proxy", ""},
        {"unknown type", "<source type=\"ftp\"><target path=\"/t\"/></source>", false, "old", "/t", "old-proxy",
         "Invalid source type: ftp"},
        {"empty type", "<source><target path=\"/t\"/></source>", false, "old", "/t", "old-proxy",
         "Attribute 'type' is empty"},
        {"mirror without its child",
         "<source type=\"mirror\"><target path=\"/t\"/></source><proxy use=\"true\" host=\"p\" port=\"8\"/>", false,
         "old", "old-target", "p", "XML error: There is no child element 'mirror' in tag 'source'"},
        {"proxy not used", "<proxy use=\"false\" host=\"p\" port=\"8\"/>", true, "old", "old-target", "old-proxy", ""},
    };
    for (const auto& c : cases) {
        // A protocol for each row keeps the bad_values status and notes of one row out of the
        // next.
        BackendProtocol protocol;
        protocol.beginAnswer();
        Request r("<preferences>" + c.body + "</preferences>");
        driver::WebPreferences preferences;
        // Distinct starting values make an unwritten field visible; in the row with use="false"
        // the posted host p must not replace old-proxy.
        preferences.source = "old";
        preferences.target = "old-target";
        preferences.proxyHost = "old-proxy";
        const tinybind::Element element(r.root().element->FirstChildElement("preferences"));
        EXPECT_EQ(c.accepted, protocol.parsePreferences(preferences, element)) << c.what;
        EXPECT_EQ(c.source, preferences.source) << c.what;
        EXPECT_EQ(c.target, preferences.target) << c.what;
        EXPECT_EQ(c.proxyHost, preferences.proxyHost) << c.what;
        TiXmlElement* root = protocol.getAnswer()->RootElement();
        if (c.accepted) {
            EXPECT_STREQ("ok", root->Attribute("status")) << c.what;
            continue;
        }
        EXPECT_STREQ("bad_values", root->Attribute("status")) << c.what;
        // The refused request comes back under the answer's root with the note placed inside the
        // faulty section. In each refused row that section is source, so one path serves them all.
        TiXmlElement* note =
            TiXmlHandle(root).FirstChild("preferences").FirstChild("source").FirstChild("error").ToElement();
        // Stops the test here when the note is missing, since the next line reads its text through
        // the pointer.
        ASSERT_NE(nullptr, note) << c.what;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: the message may go on after the expected words.
        EXPECT_EQ(0u, std::string(note->GetText()).rfind(c.note, 0)) << c.what << ": " << note->GetText();
    }
}

TEST(BackendProtocolSecrets, ProxyPasswordNeverGoesOut) {
    BackendProtocol protocol;
    protocol.beginAnswer();
    ProxySettings proxy;
    proxy.host = "proxy.example";
    proxy.port = 3128;
    proxy.user = "bob";
    proxy.password = "hunter2";
    // A path as the source gives the type local with the path in a child element. The lock flag
    // and the last argument become locked and locked_by. The user name goes out as it is, and the
    // password only as the placeholder.
    protocol.sendPreferences("/srv/p.inf3", true, "/root/t", proxy, "command_line");
    EXPECT_EQ(
        "<setwright status=\"ok\"><preferences><source type=\"local\" locked=\"true\" locked_by=\"command_line\">"
        "<source path=\"/srv/p.inf3\" /><target path=\"/root/t\" /></source><proxy use=\"true\" "
        "host=\"proxy.example\" port=\"3128\"><auth user=\"bob\" password=\"__setwright_unchanged_secret__\" />"
        "</proxy></preferences></setwright>",
        printed(protocol.getAnswer()));

    // The placeholder posted back keeps the stored password, also an empty one (it is never a
    // password of its own); a new one replaces it.
    const struct {
        // The password before the request, the one in the request, and the one expected
        // afterwards. The middle row guards against storing the placeholder itself when no
        // password was set.
        std::string stored, posted, kept;
    } posts[] = {
        {"hunter2", BackendProtocol::SECRET_PLACEHOLDER, "hunter2"},
        {"", BackendProtocol::SECRET_PLACEHOLDER, ""},
        {"hunter2", "new-secret", "new-secret"},
    };
    for (const auto& post : posts) {
        Request r("<preferences><proxy use=\"true\" host=\"p\" port=\"1\"><auth use=\"true\" user=\"bob\" password=\"" +
                  post.posted + "\"/></proxy></preferences>");
        driver::WebPreferences preferences;
        preferences.proxyPassword = post.stored;
        protocol.beginAnswer();
        EXPECT_TRUE(protocol.parsePreferences(preferences,
                                              tinybind::Element(r.root().element->FirstChildElement("preferences"))));
        EXPECT_EQ(post.kept, preferences.proxyPassword) << post.stored << " / " << post.posted;
    }
    // A rejected request's copy goes back without its password.
    Request bad(
        "<preferences><source type=\"x\"><target path=\"/t\"/></source><proxy use=\"true\" host=\"p\" "
        "port=\"1\"><auth use=\"true\" user=\"bob\" password=\"hunter2\"/></proxy></preferences>");
    driver::WebPreferences preferences;
    protocol.beginAnswer();
    // The source type x makes the parser refuse the request and copy it into the answer; the proxy
    // section, valid in itself, is part of that copy, so its password has to be taken out there.
    EXPECT_FALSE(protocol.parsePreferences(preferences,
                                           tinybind::Element(bad.root().element->FirstChildElement("preferences"))));
    EXPECT_EQ(std::string::npos, printed(protocol.getAnswer()).find("hunter2"));

    // Three places are masked: the session id, the password attribute and the value of a setting,
    // even one with a harmless name such as port. The session id has a text of its own, hunter3,
    // so a failure tells which kind came through.
    const std::string masked = mask_request_for_log(
        "<request><command value=\"x\" session_id=\"hunter3\"/><auth password=\"hunter2\"/><products>"
        "<product id=\"velmo\"><settings><setting id=\"port\" value=\"hunter2\"/></settings></product></products>"
        "</request>",
        nullptr);
    EXPECT_EQ(std::string::npos, masked.find("hunter2")) << masked;
    EXPECT_EQ(std::string::npos, masked.find("hunter3")) << masked;
}

}  // namespace
