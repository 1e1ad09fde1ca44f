/*
 * Checks the way preferences take in both directions: an XML answer is read into a
 * preferences_form, a posted form is read into a PreferencesPost, and the form in it is written
 * out as a set_preferences request. Apart from the last test, the functions are called directly on
 * text, with no server. The two directions meet when a post is refused: the refusal is itself an
 * answer document, which the same reader turns back into a form. The last test runs the handler
 * behind PageServer, where the login has to come before any page is asked for or posted.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/error.h"
#include "messages/Messages.h"
#include "webui/BackendProtocol.h"
#include "webui/pages/FormBody.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/PageServer.h"
#include "webui/pages/PreferencesForm.h"
#include "webui/pages/PreferencesPage.h"

using namespace preferences;
using pages_test::form_body;

namespace {

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Each call starts from a fresh preferences_form, so a field the body does not mention shows its
// default. A parse error is recorded but does not stop the test, which goes on with whatever was
// parsed.
preferences_form read(const std::string& body) {
    TiXmlDocument document;
    document.Parse(("<preferences>" + body + "</preferences>").c_str());
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    preferences_form form;
    read_preferences_element(document.RootElement(), form);
    return form;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(PreferencesPage, ReadsTheAnswer) {
    // Two auth elements are given on purpose: the first one counts, so the user stays "u" and not
    // "second". There is no ports element, which leaves ports_source at 3.
    const preferences_form mirror = read(
        "<source type=\"mirror\" locked=\"yes\"><mirror src=\"http://m/\"/><target path=\"/var/d\"/></source>"
        "<proxy use=\"true\" host=\"px\" port=\"3128\"><auth use=\"true\" user=\"u\" password=\"pw\"/>"
        "<auth user=\"second\"/></proxy>");
    EXPECT_EQ(mirror.source_type, 1);
    EXPECT_TRUE(mirror.source_locked);
    EXPECT_EQ(mirror.mirror_url, "http://m/");
    EXPECT_EQ(mirror.target_path, "/var/d");
    EXPECT_TRUE(mirror.use_proxy);
    EXPECT_EQ(mirror.proxy_host, "px");
    EXPECT_EQ(mirror.proxy_port, "3128");
    EXPECT_TRUE(mirror.proxy_auth);
    EXPECT_EQ(mirror.proxy_user, "u");
    EXPECT_EQ(mirror.ports_source, 3);
    EXPECT_TRUE(mirror.all_valid);

    // Without a type the rest of the source element is passed over: the lock and the mirror
    // address are both present in the text, yet neither reaches the form.
    const preferences_form untyped = read("<source locked=\"true\"><mirror src=\"x\"/></source>");
    EXPECT_EQ(untyped.source_type, 0);
    EXPECT_FALSE(untyped.source_locked);
    EXPECT_EQ(untyped.mirror_url, "");
    // An unknown type ends as 0, the same number as a missing one.
    EXPECT_EQ(read("<source type=\"ftp\"/>").source_type, 0);
    // The type is given here because without it the lock would be ignored anyway and the loop
    // would prove nothing. An empty value counts as not locked, too.
    for (const char* locked : {"false", "no", "0", "off", ""})
        EXPECT_FALSE(read(std::string("<source type=\"local\" locked=\"") + locked + "\"/>").source_locked) << locked;

    // A login without a use attribute is off, but its user name is still read, so the two must not
    // be taken as one setting.
    const preferences_form noUse = read("<proxy><auth user=\"u\" password=\"p\"/></proxy>");
    EXPECT_FALSE(noUse.proxy_auth);
    EXPECT_EQ(noUse.proxy_user, "u");

    // The target has no readonly attribute and still comes out as read-only. That is the default,
    // and the explicit "false" further down is what clears it.
    const preferences_form ports = read(
        "<ports use=\"custom\"><tarball src=\"http://t\"/><target path=\"/usr/ports\"/><cvsup use=\"true\" "
        "from=\"cvs\"/><master_site_override>a b</master_site_override></ports>");
    EXPECT_EQ(ports.ports_source, 2);
    EXPECT_TRUE(ports.ports_dir_readonly);
    EXPECT_TRUE(ports.use_cvsup);
    EXPECT_EQ(ports.master_site_override, "a b");
    EXPECT_FALSE(read("<ports use=\"system\"><target path=\"/p\" readonly=\"false\"/></ports>").ports_dir_readonly);
    // An unknown word gives 3, as if there were no ports element at all.
    EXPECT_EQ(read("<ports use=\"weird\"/>").ports_source, 3);
}

TEST(PreferencesPage, ObjectionsMarkTheirFieldOnlyAndAreShownAsText) {
    // The objection sits inside auth, so it marks the login and the form as a whole, while
    // proxy_valid of the enclosing element stays true.
    const preferences_form auth =
        read("<proxy use=\"true\" host=\"h\"><auth use=\"true\"><error>&lt;b&gt;bad login</error></auth></proxy>");
    EXPECT_FALSE(auth.all_valid);
    EXPECT_FALSE(auth.proxy_auth_valid);
    EXPECT_TRUE(auth.proxy_valid);
    // Parsing has already turned &lt; back into a plain bracket, so the text must be escaped a
    // second time before it goes into the page; otherwise the <b> would act as markup.
    EXPECT_EQ(auth.proxy_auth_error, "<div class=\"form-error-description\">&lt;b&gt;bad login</div>\n");
    // An error element without text still marks its field as invalid. Its message is then an empty
    // string, not an empty div.
    const preferences_form empty = read("<source type=\"mirror\"><mirror src=\"x\"><error/></mirror></source>");
    EXPECT_FALSE(empty.mirror_url_valid);
    EXPECT_FALSE(empty.all_valid);
    EXPECT_EQ(empty.mirror_url_error, "");
}

TEST(PreferencesPost, SourceKinds) {
    EXPECT_EQ(parse_source_kind("mirror"), 1);
    EXPECT_EQ(parse_source_kind("local"), 2);
    // The comparison is case-sensitive, so "Mirror" is not a mirror. As "official" and an empty
    // word both give 0, this number alone cannot tell a chosen official source from a missing one.
    for (const char* other : {"official", "Mirror", "", "velmo"}) EXPECT_EQ(parse_source_kind(other), 0) << other;
}

TEST(PreferencesPost, RequestDocument) {
    preferences_form form;
    form.source_type = 1;
    // The ampersand and the quotes must be escaped in the attribute. TinyXML also puts a value
    // that contains a double quote between single quotes, hence src='...' in the expected text.
    form.mirror_url = "http://m/?a=1&b=\"2\"";
    form.target_path = "/t";
    form.use_proxy = true;
    form.proxy_host = "h";
    form.proxy_port = "8080";
    // The whole text is compared, so the order of elements and attributes, the spaces and the
    // final newline all count. ports_source has not been set yet, and no ports element is written.
    EXPECT_EQ(build_set_preferences(form),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request><command "
              "value=\"set_preferences\" /><preferences><source type=\"mirror\"><mirror "
              "src='http://m/?a=1&amp;b=&quot;2&quot;' /><source path=\"\" /><target path=\"/t\" /></source><proxy "
              "use=\"true\" host=\"h\" port=\"8080\"><auth use=\"false\" user=\"\" password=\"\" "
              "/></proxy></preferences></request>\n");
    form.ports_source = 2;
    form.tarball_url = "http://t";
    form.master_site_override = "<x>";
    const std::string custom = build_set_preferences(form);
    // The override is element text and not an attribute, so its brackets are checked for escaping
    // separately.
    EXPECT_TRUE(contains(custom,
                         "<ports use=\"custom\"><tarball src=\"http://t\" /><target path=\"\" /><cvsup use=\"false\" "
                         "from=\"\" /><master_site_override>&lt;x&gt;</master_site_override></ports>"));
    form.ports_source = 1;
    EXPECT_TRUE(contains(build_set_preferences(form), "<ports use=\"product\"><target"));
}

TEST(PreferencesPost, FormFieldsIntoTheRecord) {
    // The spaces and the tab around the values are there to show which fields are trimmed: the
    // addresses, paths and host are, while the port, user and password are kept exactly as typed.
    const PreferencesPost post = read_preferences_post(FormFields(form_body({{"srctype", "local"},
                                                                             {"mirror_url", " http://m/ "},
                                                                             {"source_path", "  /src\t"},
                                                                             {"target_path", "/t "},
                                                                             {"use_proxy", "on"},
                                                                             {"proxy_host", " h "},
                                                                             {"proxy_port", " 80 "},
                                                                             {"proxy_auth", "true"},
                                                                             {"proxy_user", " u "},
                                                                             {"proxy_pwd", " p "},
                                                                             {"snapshot", "custom_ports"},
                                                                             {"cvsup", "TRUE"},
                                                                             {"login_locale", "en_US.UTF-8"}})));
    const preferences_form& form = post.form;
    EXPECT_EQ(post.refusal, "");
    EXPECT_EQ(form.source_type, 2);
    EXPECT_EQ(form.mirror_url, "http://m/");
    EXPECT_EQ(form.source_path, "/src");
    EXPECT_EQ(form.target_path, "/t");
    // The word "true" switches an option on, as for proxy_auth; "on" here and "TRUE" for cvsup do
    // not. The login is still read as on although the proxy is off.
    EXPECT_FALSE(form.use_proxy);
    EXPECT_EQ(form.proxy_host, "h");
    EXPECT_EQ(form.proxy_port, " 80 ");
    EXPECT_TRUE(form.proxy_auth);
    EXPECT_EQ(form.proxy_user, " u ");
    EXPECT_EQ(form.proxy_password, " p ");
    EXPECT_EQ(form.ports_source, 2);
    EXPECT_FALSE(form.use_cvsup);
    // The encoding is cut off: "en_US.UTF-8" becomes "en_US".
    EXPECT_EQ(post.locale, "en_US");
    // Without a snapshot field ports_source is 3, as when an answer has no ports element.
    EXPECT_EQ(read_preferences_post(FormFields(form_body({{"srctype", "official"}}))).form.ports_source, 3);
}

// A locked source is disabled on the page, so the browser posts it from hidden fields: the post
// needs nothing from the back end to keep it.
TEST(PreferencesPost, ALockedSourceComesBackFromTheFormItself) {
    const PreferencesPost post = read_preferences_post(FormFields(form_body({{"srctype", "mirror"},
                                                                             {"mirror_url", "http://vendor/"},
                                                                             {"source_path", ""},
                                                                             {"source_locked", "true"},
                                                                             {"target_path", "/d"}})));
    EXPECT_EQ(post.refusal, "");
    // The bracket straight after the type shows that the lock is not written into the source
    // element of the request.
    EXPECT_TRUE(contains(build_set_preferences(post.form), "<source type=\"mirror\"><mirror src=\"http://vendor/\""));

    // A form that names no source is never read as the official server: it is refused.
    const PreferencesPost none =
        read_preferences_post(FormFields(form_body({{"mirror_url", "http://vendor/"}, {"target_path", "/d"}})));
    // A mirror address alone does not imply a mirror source. The refusal is an XML document,
    // searched here as plain text.
    EXPECT_TRUE(contains(none.refusal, "status=\"bad_values\"")) << none.refusal;
    EXPECT_TRUE(contains(none.refusal, "names no installation source")) << none.refusal;
}

TEST(PreferencesPost, AnEmptyPasswordKeepsTheStoredOneUnlessItsRemovalIsAsked) {
    const std::string placeholder = BackendProtocol::SECRET_PLACEHOLDER;
    // A typed password wins over the ticked box, and the box wins over an empty field.
    // proxy_pwd_stored changes no result: with an empty password the placeholder is sent with it
    // or without it.
    const struct {
        const char* what;
        Fields extra;
        std::string password;
    } cases[] = {
        // Shown again after a refused post, the page does not know of the stored password.
        {"none stored as the page knows it", {{"proxy_pwd", ""}}, placeholder},
        {"none stored, removed", {{"proxy_pwd", ""}, {"proxy_pwd_clear", "true"}}, ""},
        {"stored, left empty", {{"proxy_pwd", ""}, {"proxy_pwd_stored", "yes"}}, placeholder},
        {"stored, removed", {{"proxy_pwd", ""}, {"proxy_pwd_stored", "yes"}, {"proxy_pwd_clear", "true"}}, ""},
        {"stored, replaced", {{"proxy_pwd", "new"}, {"proxy_pwd_stored", "yes"}}, "new"},
        {"stored, replaced and the box ticked",
         {{"proxy_pwd", "new"}, {"proxy_pwd_stored", "yes"}, {"proxy_pwd_clear", "true"}},
         "new"},
    };
    for (const auto& c : cases) {
        // The proxy and its login are on in every case, so the table says nothing about a password
        // posted with either of them off.
        Fields fields{{"srctype", "official"}, {"use_proxy", "true"}, {"proxy_auth", "true"}, {"proxy_user", "u"}};
        fields.insert(fields.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(read_preferences_post(FormFields(form_body(fields))).form.proxy_password, c.password) << c.what;
    }
}

// One value too long: nothing is sent, and the page shows again what was posted, that field marked.
TEST(PreferencesPost, ARefusedValueKeepsEveryOtherValueTyped) {
    const Fields typed{{"srctype", "mirror"},       {"mirror_url", "http://typed/"}, {"target_path", "/typed"},
                       {"use_proxy", "true"},       {"proxy_host", "proxy.typed"},   {"proxy_port", "8080"},
                       {"proxy_auth", "true"},      {"proxy_user", "typed-user"},    {"proxy_pwd", "typed-secret"},
                       {"proxy_pwd_stored", "yes"}, {"login_locale", "en_US"}};
    for (const char* field : {"mirror_url", "target_path", "proxy_host", "proxy_user", "proxy_pwd"}) {
        SCOPED_TRACE(field);
        Fields fields = typed;
        // Exactly one value is made too long in each round. A name that is not in the typed list
        // would change nothing, the post would be accepted, and the check for a refusal would
        // fail.
        for (auto& [name, value] : fields)
            if (name == field) value = std::string(kMaxValue + 1, 'x');
        const PreferencesPost post = read_preferences_post(FormFields(form_body(fields)));
        ASSERT_FALSE(post.refusal.empty());
        TiXmlDocument answer;
        answer.Parse(post.refusal.c_str());
        // Checked with ASSERT because the root is dereferenced next. A failure here ends the whole
        // test, so the remaining fields are not tried.
        ASSERT_TRUE(answer.RootElement());
        EXPECT_STREQ(answer.RootElement()->Attribute("status"), "bad_values");
        const TiXmlElement* warning = answer.RootElement()->FirstChildElement("warning");
        ASSERT_TRUE(warning);
        EXPECT_TRUE(contains(warning->GetText(), std::string("'") + field + "' is too long"));

        preferences_form shown;
        // The refusal has a preferences element of the same shape as the back end's answer, so the
        // page can show it through its usual reader.
        read_preferences_element(answer.RootElement()->FirstChildElement("preferences"), shown);
        EXPECT_FALSE(shown.all_valid);
        const std::string field_name = field;
        // Each flag is compared with whether its own field is the long one, so every round checks
        // the marked field and the unmarked ones together.
        EXPECT_EQ(shown.mirror_url_valid, field_name != "mirror_url");
        EXPECT_EQ(shown.target_path_valid, field_name != "target_path");
        EXPECT_EQ(shown.proxy_valid, field_name != "proxy_host");
        // User and password share one flag. A password that is too long therefore marks the login,
        // although the user name itself comes back as typed.
        EXPECT_EQ(shown.proxy_auth_valid, field_name != "proxy_user" && field_name != "proxy_pwd");
        EXPECT_EQ(shown.source_type, 1);
        EXPECT_TRUE(shown.use_proxy);
        EXPECT_TRUE(shown.proxy_auth);
        EXPECT_EQ(shown.proxy_port, "8080");
        // The long field's own value is left unchecked; the promise covers the other fields.
        if (field_name != "mirror_url") {
            EXPECT_EQ(shown.mirror_url, "http://typed/");
        }
        if (field_name != "target_path") {
            EXPECT_EQ(shown.target_path, "/typed");
        }
        if (field_name != "proxy_host") {
            EXPECT_EQ(shown.proxy_host, "proxy.typed");
        }
        if (field_name != "proxy_user") {
            EXPECT_EQ(shown.proxy_user, "typed-user");
        }
        // A typed password is not written back; the stored one stays marked as stored.
        EXPECT_FALSE(contains(post.refusal, "typed-secret"));
    }
    // Exactly kMaxValue characters pass and come back uncut, so the limit is inclusive.
    const std::string longest(kMaxValue, 'x');
    const PreferencesPost fits =
        read_preferences_post(FormFields(form_body({{"srctype", "official"}, {"target_path", longest}})));
    EXPECT_EQ(fits.refusal, "");
    EXPECT_EQ(fits.form.target_path, longest);
}

TEST(PreferencesPost, AnUnknownLanguageLeavesTheLanguageAndTheRestGoesOn) {
    // Every language on offer must come back unchanged, so one added to the list is tested here
    // without a new case.
    for (const auto& [name, locale] : Messages::getLanguages())
        EXPECT_EQ(
            read_preferences_post(FormFields(form_body({{"srctype", "official"}, {"login_locale", locale}}))).locale,
            locale);
    // Unlike a value that is too long, an unknown language does not refuse the post: the locale
    // stays empty and the other fields are read as usual. "C" is a real locale name, but that is
    // not enough.
    for (const char* bad : {"", "xx_XX", "de_DE\"><script>", "../../etc", "C"}) {
        const PreferencesPost post = read_preferences_post(
            FormFields(form_body({{"srctype", "official"}, {"target_path", "/d"}, {"login_locale", bad}})));
        EXPECT_EQ(post.locale, "") << bad;
        EXPECT_EQ(post.refusal, "") << bad;
        EXPECT_EQ(post.form.target_path, "/d") << bad;
    }
}

// --- the whole page, from the session gate to the reply ------------------------------------------

TEST(PreferencesHandler, APostIsOneRequestAndALockedSourceKeepsItsMirror) {
    std::string answer =
        "<setwright status=\"warning\"><preferences><source type=\"mirror\" locked=\"true\"><mirror "
        "src=\"http://vendor/\"/><source path=\"\"/><target path=\"/d\"/></source><proxy use=\"false\"/>"
        "</preferences><warning>note</warning></setwright>";
    // The lambda holds a reference to answer, so a later assignment changes what the back end says
    // next. For the same reason answer is declared before the server and outlives it.
    page_test::PageServer server({{"/preferences.html", preferences_page}},
                                 [&answer](const std::string&) { return answer; });
    // Fetches the session cookie and the token; send() and post() would go out without them
    // otherwise.
    server.log_in();
    const std::string page = server.send("GET", "/preferences.html");
    // The disabled source controls are not posted; hidden fields carry the locked source instead.
    for (const char* hidden : {"<input type=\"hidden\" name=\"srctype\" value=\"mirror\">",
                               "<input type=\"hidden\" name=\"mirror_url\" value=\"http://vendor/\">",
                               "<input type=\"hidden\" name=\"source_locked\" value=\"true\">"})
        EXPECT_TRUE(contains(page, hidden)) << hidden;
    EXPECT_TRUE(contains(page, "<b>*</b> - required fields")) << page;

    answer = "<setwright status=\"ok\"/>";
    // The back end keeps every request since its start, so the post is measured by the difference
    // to this count.
    const size_t before = server.commands().size();
    const std::string reply = server.post("/preferences.html", form_body({{"srctype", "mirror"},
                                                                          {"mirror_url", "http://vendor/"},
                                                                          {"source_path", ""},
                                                                          {"source_locked", "true"},
                                                                          {"target_path", "/d"}}));
    // A 303 makes the browser load the next page with GET, so reloading that page does not post
    // the form again.
    EXPECT_TRUE(contains(reply, "303 See Other")) << reply;
    const std::vector<std::string> commands = server.commands();
    // Must hold before back() is called, which needs a list that is not empty.
    ASSERT_EQ(commands.size() - before, 1u);
    EXPECT_EQ(commands.back(), "set_preferences");
    // Earlier requests are in this list too, hence the filter. The checks above ensure that one
    // request matches, so the loop cannot pass by finding nothing.
    for (const std::string& request : server.backend.requests())
        if (contains(request, "set_preferences")) {
            EXPECT_TRUE(contains(request, "<source type=\"mirror\"><mirror src=\"http://vendor/\"")) << request;
        }
}
