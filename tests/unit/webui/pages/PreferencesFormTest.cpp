#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/error.h"
#include "messages/Messages.h"
#include "webui/BackendProtocol.h"
#include "webui/pages/FormBody.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/PreferencesForm.h"

using namespace preferences;
using pages_test::form_body;

namespace {

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

preferences_form read(const std::string& body) {
    TiXmlDocument document;
    document.Parse(("<preferences>" + body + "</preferences>").c_str());
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    preferences_form form;
    read_preferences_element(document.RootElement(), form);
    return form;
}

std::string stored(const std::string& preferences) {
    return "<?xml version=\"1.0\" ?><setwright status=\"ok\"><preferences>" + preferences +
           "</preferences></setwright>";
}

using Fields = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(PreferencesPage, ReadsTheAnswer) {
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

    const preferences_form untyped = read("<source locked=\"true\"><mirror src=\"x\"/></source>");
    EXPECT_EQ(untyped.source_type, 0);
    EXPECT_FALSE(untyped.source_locked);
    EXPECT_EQ(untyped.mirror_url, "");
    EXPECT_EQ(read("<source type=\"ftp\"/>").source_type, 0);
    for (const char* locked : {"false", "no", "0", "off", ""})
        EXPECT_FALSE(read(std::string("<source type=\"local\" locked=\"") + locked + "\"/>").source_locked) << locked;

    const preferences_form noUse = read("<proxy><auth user=\"u\" password=\"p\"/></proxy>");
    EXPECT_FALSE(noUse.proxy_auth);
    EXPECT_EQ(noUse.proxy_user, "u");

    const preferences_form ports = read(
        "<ports use=\"custom\"><tarball src=\"http://t\"/><target path=\"/usr/ports\"/><cvsup use=\"true\" "
        "from=\"cvs\"/><master_site_override>a b</master_site_override></ports>");
    EXPECT_EQ(ports.ports_source, 2);
    EXPECT_TRUE(ports.ports_dir_readonly);
    EXPECT_TRUE(ports.use_cvsup);
    EXPECT_EQ(ports.master_site_override, "a b");
    EXPECT_FALSE(read("<ports use=\"system\"><target path=\"/p\" readonly=\"false\"/></ports>").ports_dir_readonly);
    EXPECT_EQ(read("<ports use=\"weird\"/>").ports_source, 3);
}

TEST(PreferencesPage, ObjectionsMarkTheirFieldOnlyAndAreShownAsText) {
    const preferences_form auth =
        read("<proxy use=\"true\" host=\"h\"><auth use=\"true\"><error>&lt;b&gt;bad login</error></auth></proxy>");
    EXPECT_FALSE(auth.all_valid);
    EXPECT_FALSE(auth.proxy_auth_valid);
    EXPECT_TRUE(auth.proxy_valid);
    EXPECT_EQ(auth.proxy_auth_error, "<div class=\"form-error-description\">&lt;b&gt;bad login</div>\n");
    const preferences_form empty = read("<source type=\"mirror\"><mirror src=\"x\"><error/></mirror></source>");
    EXPECT_FALSE(empty.mirror_url_valid);
    EXPECT_FALSE(empty.all_valid);
    EXPECT_EQ(empty.mirror_url_error, "");
}

TEST(PreferencesPost, SourceKinds) {
    EXPECT_EQ(parse_source_kind("mirror"), 1);
    EXPECT_EQ(parse_source_kind("local"), 2);
    for (const char* other : {"official", "Mirror", "", "velmo"}) EXPECT_EQ(parse_source_kind(other), 0) << other;
}

TEST(PreferencesPost, RequestDocument) {
    preferences_form form;
    form.source_type = 1;
    form.mirror_url = "http://m/?a=1&b=\"2\"";
    form.target_path = "/t";
    form.use_proxy = true;
    form.proxy_host = "h";
    form.proxy_port = "8080";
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
    EXPECT_TRUE(contains(custom,
                         "<ports use=\"custom\"><tarball src=\"http://t\" /><target path=\"\" /><cvsup use=\"false\" "
                         "from=\"\" /><master_site_override>&lt;x&gt;</master_site_override></ports>"));
    form.ports_source = 1;
    EXPECT_TRUE(contains(build_set_preferences(form), "<ports use=\"product\"><target"));
}

TEST(PreferencesPost, FormFieldsIntoTheRecord) {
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
                                                                             {"login_locale", "en_US.UTF-8"}})),
                                                       "");
    const preferences_form& form = post.form;
    EXPECT_EQ(form.source_type, 2);
    EXPECT_EQ(form.mirror_url, "http://m/");
    EXPECT_EQ(form.source_path, "/src");
    EXPECT_EQ(form.target_path, "/t");
    EXPECT_FALSE(form.use_proxy);
    EXPECT_EQ(form.proxy_host, "h");
    EXPECT_EQ(form.proxy_port, " 80 ");
    EXPECT_TRUE(form.proxy_auth);
    EXPECT_EQ(form.proxy_user, " u ");
    EXPECT_EQ(form.proxy_password, " p ");
    EXPECT_EQ(form.ports_source, 2);
    EXPECT_FALSE(form.use_cvsup);
    EXPECT_EQ(post.locale, "en_US");
    EXPECT_EQ(read_preferences_post(FormFields(form_body({})), "").form.ports_source, 3);
}

TEST(PreferencesPost, LockedSourceFieldsTheFormDoesNotCarryKeepTheStoredSource) {
    const std::string locked = stored(
        "<source type=\"mirror\" locked=\"true\"><mirror src=\"http://vendor/\"/><target path=\"/d\"/></source>"
        "<proxy use=\"false\"/>");
    const PreferencesPost post = read_preferences_post(FormFields(form_body({{"target_path", "/d"}})), locked);
    EXPECT_EQ(post.form.source_type, 1);
    EXPECT_EQ(post.form.mirror_url, "http://vendor/");
    EXPECT_TRUE(contains(build_set_preferences(post.form), "<source type=\"mirror\"><mirror src=\"http://vendor/\""));
}

TEST(PreferencesPost, UntouchedPasswordKeepsTheStoredOne) {
    const std::string placeholder = BackendProtocol::SECRET_PLACEHOLDER;
    const std::string withPassword = stored(
        "<source type=\"velmo\"><target path=\"/d\"/></source><proxy use=\"true\" "
        "host=\"h\" port=\"1\"><auth user=\"u\" password=\"" +
        placeholder + "\"/></proxy>");
    const Fields fields{{"use_proxy", "true"}, {"proxy_auth", "true"}, {"proxy_user", "u"}, {"proxy_pwd", ""}};
    EXPECT_EQ(read_preferences_post(FormFields(form_body(fields)), withPassword).form.proxy_password, placeholder);
    Fields typed = fields;
    typed.back().second = "new";
    EXPECT_EQ(read_preferences_post(FormFields(form_body(typed)), withPassword).form.proxy_password, "new");
    // Nothing stored: an empty field stays empty.
    EXPECT_EQ(
        read_preferences_post(FormFields(form_body(fields)), stored("<proxy use=\"false\"/>")).form.proxy_password, "");
}

TEST(PreferencesPost, OverlongValueIsRefusedWithAMessage) {
    const std::string current = stored("<source type=\"velmo\"><target path=\"/d\"/></source><proxy use=\"false\"/>");
    for (const char* field : {"mirror_url", "target_path", "proxy_host", "proxy_pwd", "master_site_override"}) {
        const PreferencesPost post = read_preferences_post(
            FormFields(form_body({{"srctype", "mirror"}, {field, std::string(kMaxValue + 1, 'x')}})), current);
        TiXmlDocument answer;
        answer.Parse(post.refusal.c_str());
        ASSERT_TRUE(answer.RootElement()) << field;
        EXPECT_STREQ(answer.RootElement()->Attribute("status"), "bad_values") << field;
        const TiXmlElement* warning = answer.RootElement()->FirstChildElement("warning");
        ASSERT_TRUE(warning) << field;
        EXPECT_TRUE(contains(warning->GetText(), std::string("'") + field + "' is too long")) << field;
        // The stored preferences come back as they were.
        EXPECT_TRUE(contains(post.refusal, "<target path=\"/d\" />")) << field;
    }
    EXPECT_THROW(read_preferences_post(FormFields(form_body({{"target_path", std::string(kMaxValue + 1, 'x')}})), ""),
                 error);
    const std::string longest(kMaxValue, 'x');
    EXPECT_EQ(read_preferences_post(FormFields(form_body({{"target_path", longest}})), current).form.target_path,
              longest);
}

TEST(PreferencesPost, OnlyCatalogLanguagesAreAccepted) {
    for (const auto& [name, locale] : Messages::getLanguages())
        EXPECT_EQ(read_preferences_post(FormFields(form_body({{"login_locale", locale}})), "").locale, locale);
    EXPECT_EQ(read_preferences_post(FormFields(form_body({})), "").locale, "");
    for (const char* bad : {"xx_XX", "de_DE\"><script>", "../../etc", "C"})
        EXPECT_THROW(read_preferences_post(FormFields(form_body({{"login_locale", bad}})), ""), error) << bad;
}
