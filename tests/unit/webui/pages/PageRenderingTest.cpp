// The form pages rendered from fixed back-end answers: hostile texts of the installation source
// end up as text, nothing of them can end a page script, and secrets never reach the page.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "messages/Messages.h"
#include "webui/BackendProtocol.h"
#include "webui/pages/ComponentTreePage.h"
#include "webui/pages/PageTestSupport.h"
#include "webui/pages/PreferencesPage.h"
#include "webui/pages/SettingsPage.h"
#include "webui/server/Escape.h"
#include "webui/server/Resources.h"
#include "webui/server/ServerTestSupport.h"
#include "webui/server/Writers.h"

namespace {

// Not page_test::HOSTILE: there a handler follows the double quote at once, which the page's script
// data rightly carries as \"onmouseover, and the handler checks below could not tell it from markup.
const char* const kEvil = "</script><script>alert(1)</script><img src=x onerror=alert(2)>\"'onmouseover=alert(3)";

// An answer of the back end with status ok around the body.
std::string ok(const std::string& body) { return "<setwright status=\"ok\">" + body + "</setwright>"; }

const TiXmlElement* first(const page_test::Answer& answer) {
    EXPECT_FALSE(answer.document.Error()) << answer.document.ErrorDesc();
    return answer.root()->FirstChildElement();
}

std::string expand(const char* name, const TemplateVars& vars) {
    server_test::ReplyBuffer reply;
    const webui::Resource& page = webui::get_resource(name);
    send_html_chunk(&reply.request, reinterpret_cast<const char*>(page.data), page.size, vars);
    return reply.written();
}

std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Nothing hostile is markup: every script block of the page is one of the template's own.
void expect_only_own_markup(const std::string& html, std::size_t scripts) {
    EXPECT_EQ(count(html, "</script>"), scripts) << html;
    EXPECT_EQ(count(html, "<img src=x"), 0u) << html;
    EXPECT_EQ(count(html, "\"onmouseover"), 0u) << html;
    EXPECT_EQ(count(html, "'onmouseover"), 0u) << html;
}

}  // namespace

TEST(PageRendering, ComponentTreeShowsHostileNamesAsText) {
    const std::string e = html_escape(kEvil);
    page_test::Answer answer(
        ok("<products><product id=\"velmo\" name=\"" + e + "\" uninstall_support=\"true\"><components>" +
           "<group name=\"g\" description=\"" + e + "\"><component id=\"c\" description=\"" + e +
           "\" action=\"install\"/></group></components></product></products>" +
           "<dependencies_info><component description=\"" + e +
           "\" type=\"install\"/></dependencies_info><reinstall_old_patch needs_confirm=\"yes\"/>"));
    TemplateVars vars;
    fill_component_tree_variables(vars, component_tree_mode(0), first(answer), "warning", false);
    const std::string html = expand("install-select-components.html", vars);
    expect_only_own_markup(html, 4);
    EXPECT_NE(html.find("&lt;/script&gt;&lt;script&gt;alert(1)"), std::string::npos) << "the dependency notice";
    EXPECT_NE(html.find("name=\"force_old_patch_mark\""), std::string::npos);
    EXPECT_NE(html.find("var updateComponentsMode = false;"), std::string::npos);
}

TEST(PageRendering, ComponentTreeAfterAFailureCannotBeSubmitted) {
    TemplateVars vars;
    fill_component_tree_variables(vars, component_tree_mode(2), nullptr, "", true);
    const std::string html = expand("install-select-components.html", vars);
    EXPECT_NE(html.find("<button id=\"continue_button\" type=\"submit\" disabled>"), std::string::npos);
    EXPECT_NE(html.find("var products = {\n};"), std::string::npos);
    EXPECT_NE(html.find("var updateComponentsByDefault = false;"), std::string::npos);
    EXPECT_EQ(html.find("force_old_patch_mark"), std::string::npos);
}

TEST(PageRendering, SettingsShowHostileLegendsAsTextAndNoSecret) {
    const std::string e = html_escape(kEvil);
    const std::string placeholder = BackendProtocol::SECRET_PLACEHOLDER;
    page_test::Answer answer(
        ok("<products><product id=\"velmo\" name=\"" + e + "\"><components><component id=\"web\" description=\"" + e +
           "\"><settings><setting id=\"pw\" type=\"password\" value=\"" + placeholder + "\"><name>" + e +
           "</name></setting><setting id=\"x\" type=\"string\" value=\"" + e + "\"><name>x</name><error>" + e +
           "</error></setting></settings></component></components>" + "</product></products>"));
    TemplateVars vars;
    ASSERT_TRUE(fill_settings_variables(vars, first(answer), false));
    const std::string html = expand("install-components-parameters.html", vars);
    expect_only_own_markup(html, 3);
    EXPECT_EQ(html.find(placeholder), std::string::npos);
    EXPECT_NE(html.find("name=\"velmo_parameters\" value=\"pw x \""), std::string::npos);

    page_test::Answer nameless(ok("<products><product id=\"p\"/></products>"));
    TemplateVars refused;
    EXPECT_FALSE(fill_settings_variables(refused, first(nameless), false));
}

TEST(PageRendering, PreferencesNeverShowTheProxyPassword) {
    const std::string e = html_escape(kEvil);
    page_test::Answer answer(
        ok("<preferences><source type=\"mirror\"><mirror src=\"" + e + "\"/><target path=\"/d\"/></source>" +
           "<proxy use=\"true\" host=\"h\" port=\"1\"><auth use=\"true\" user=\"u\" password=\"the-password\"/>" +
           "<error>" + e + "</error></proxy></preferences>"));
    TemplateVars vars;
    fill_preferences_variables(vars, first(answer));
    const std::string html = expand("preferences.html", vars);
    expect_only_own_markup(html, 2);
    EXPECT_EQ(html.find("the-password"), std::string::npos);
    EXPECT_NE(html.find("name=\"proxy_pwd\" value=\"\""), std::string::npos);
    EXPECT_NE(html.find("name=\"login_locale\""), std::string::npos);
    EXPECT_NE(html.find("<option value=\"mirror\" selected>"), std::string::npos);
}

// A source that the page may not change says where it came from and so how to change it: from the
// configuration file, or from the --source option of the installer's start, whose way is not the
// file's. An unlocked source says neither.
TEST(PageRendering, ALockedSourceSaysWhereItCameFrom) {
    const std::string fileHint = "removing the SOURCE option from the Velmo Installer configuration file";
    const std::string optionHint = "set by the --source option with which the installer was started";
    const struct {
        const char* what;
        const char* attributes;
        bool file;
        bool option;
    } cases[] = {
        {"the configuration file", " locked=\"true\" locked_by=\"configuration\"", true, false},
        {"the command line", " locked=\"true\" locked_by=\"command_line\"", false, true},
        {"an older back end that names no origin", " locked=\"true\"", true, false},
        {"not locked", " locked_by=\"command_line\"", false, false},
    };
    for (const auto& c : cases) {
        page_test::Answer answer(ok(std::string("<preferences><source type=\"local\"") + c.attributes +
                                    "><source path=\"/srv/p.inf3\"/><target path=\"/d\"/></source>"
                                    "<proxy use=\"false\"/></preferences>"));
        TemplateVars vars;
        fill_preferences_variables(vars, first(answer));
        const std::string html = expand("preferences.html", vars);
        EXPECT_EQ(c.file, html.find(fileHint) != std::string::npos) << c.what;
        EXPECT_EQ(c.option, html.find(optionHint) != std::string::npos) << c.what;
        // The origin goes back with the hidden fields of a locked source.
        EXPECT_EQ(c.option, html.find("name=\"source_locked_by\" value=\"command_line\"") != std::string::npos)
            << c.what;
    }
}

namespace {

// The text that the script of a page gives to confirm(): the variable is a JSON string inside a
// double-quoted attribute.
std::string confirm_text(const TemplateVars& vars) {
    std::string json = vars.get("cancel_confirm");
    for (std::size_t at = json.find("&quot;"); at != std::string::npos; at = json.find("&quot;", at + 1))
        json.replace(at, 6, "\"");
    return page_test::parse_json("{\"v\": " + json + "}").get<std::string>("v");
}

}  // namespace

TEST(PageRendering, TheCancelQuestionHasALineBreakAndApostrophesNotEscapes) {
    const struct {
        const char* locale;
        std::string settings;
        std::string tree;
    } cases[] = {
        {"en_US", "Nothing has been installed or changed yet.\nCancel and discard the choices made so far?",
         "The addition or removal of components was not finished.\nCancel anyway?"},
        {"fr_FR", "Rien n'a encore été installé ni modifié.\nAnnuler et abandonner les choix faits jusqu'ici ?",
         "L'ajout ou la suppression de composants n'est pas terminé.\nAnnuler quand même ?"},
        {"it_IT", "Non è stato ancora installato né modificato nulla.\nAnnullare e scartare le scelte fatte finora?",
         "L'aggiunta o rimozione di componenti non è stata completata.\nAnnullare comunque?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Messages::setLocale(c.locale);
        TemplateVars settings;
        fill_settings_variables(settings, nullptr, false);
        EXPECT_EQ(confirm_text(settings), c.settings);
        TemplateVars tree;
        fill_component_tree_variables(tree, component_tree_mode(2), nullptr, "", false);
        EXPECT_EQ(confirm_text(tree), c.tree);
    }
    Messages::setLocale("en_US");
}
