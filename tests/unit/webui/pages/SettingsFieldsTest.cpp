/*
 * Checks how a list of settings in XML becomes form fields, the list of their ids and the script
 * that ties fields together. Each test wraps its settings in a root element, parses them and
 * renders them into a fresh output with one product prefix. That output gathers HTML, ids, handler
 * functions and the first calls to those handlers, and the parts must agree on field names. The
 * last tests cover texts that look like markup and the mapping from field names to script function
 * names.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "webui/BackendProtocol.h"
#include "webui/pages/SettingsFields.h"

using namespace settings;

namespace {

struct Settings {
    // The added root element lets a test pass several settings side by side, since an XML document
    // has just one root.
    explicit Settings(const std::string& body) {
        document.Parse(("<settings>" + body + "</settings>").c_str());
        // A constructor cannot use the ASSERT macros, which return from the function. A parse
        // error is therefore recorded as a failure and the test runs on.
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    }
    // The product id becomes the prefix of every field name: setting port of product p is posted
    // as p_port. The output is returned by value, so it stays valid after the temporary Settings
    // is gone.
    FieldsOutput render(const std::string& product = "p") const {
        FieldsOutput out;
        render_settings_list(document.RootElement(), out, product);
        return out;
    }
    TiXmlDocument document;
};

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

TEST(SettingsFields, TextFieldWithLabelValueAndListEntry) {
    const FieldsOutput out =
        Settings("<setting id=\"port\" type=\"integer\" value=\"25\"><name>Port</name></setting>").render();
    EXPECT_EQ(out.components_settings,
              "        <div class=\"label\">\n          <span class=\"field-name\">Port</span>\n          <span "
              "class=\"field-value\"><input class=\"input-text\" type=\"text\" name=\"p_port\" id=\"p_port\" "
              "value=\"25\" /></span>\n        </div>\n");
    // The list holds the bare id without the product prefix, and each entry ends with a space, the
    // last one included.
    EXPECT_EQ(out.parameter_lists, "port ");
    EXPECT_EQ(out.checking_code, "");
}

// A static text is shown but not listed, since it has no value to send back. An unknown type such
// as colour is listed but gets no field. Settings without an id or a type are skipped, groups are
// searched at any depth shown here, and elements with other names are ignored.
TEST(SettingsFields, WhichSettingsAreListedAndRendered) {
    const FieldsOutput out = Settings(
                                 "<setting id=\"st\" type=\"static-text\" value=\"shown\"><error>x</error></setting>"
                                 "<setting id=\"h\" type=\"hidden\" value=\"v\"/>"
                                 "<setting id=\"h2\" type=\"__type_hidden__tei9Rae9__\" value=\"w\"/>"
                                 "<setting id=\"odd\" type=\"colour\" value=\"red\"/>"
                                 "<setting type=\"string\" value=\"no id\"/>"
                                 "<setting id=\"notype\"/>"
                                 "<group><group><setting id=\"deep\" type=\"string\"/></group></group>"
                                 "<other id=\"o\" type=\"string\"/>")
                                 .render();
    EXPECT_EQ(out.parameter_lists, "h h2 odd deep ");
    EXPECT_TRUE(contains(out.components_settings, "<span class=\"param\">shown</span>"));
    EXPECT_FALSE(contains(out.components_settings, "form-error"));  // a static text shows no error
    EXPECT_TRUE(contains(out.components_settings, "<input type=\"hidden\" name=\"p_h\" value=\"v\" />"));
    // The back end's tag for a hidden setting is a hidden field too: its value goes back unchanged.
    EXPECT_TRUE(contains(out.components_settings, "<input type=\"hidden\" name=\"p_h2\" value=\"w\" />"));
    // The value of the unknown type does not reach the page, although its id is in the list.
    EXPECT_FALSE(contains(out.components_settings, "red"));
    EXPECT_TRUE(contains(out.components_settings, "name=\"p_deep\""));
    EXPECT_FALSE(contains(out.components_settings, "no id"));
}

// The refused value stays in the field so the user can correct it, and the error text appears
// beneath it.
TEST(SettingsFields, RefusedValueIsMarkedAtItsField) {
    const FieldsOutput out = Settings(
                                 "<setting id=\"mail\" type=\"email\" value=\"not-an-address\"><name>Mail</name>"
                                 "<error>Not a valid address</error></setting>")
                                 .render();
    EXPECT_TRUE(contains(out.components_settings, "<div class=\"label form-error\">"));
    EXPECT_TRUE(contains(out.components_settings, "value=\"not-an-address\""));
    EXPECT_TRUE(
        contains(out.components_settings, "        <div class=\"form-error-description\">Not a valid address</div>\n"));
}

// A password field is written empty whatever its value. A plain string holding the placeholder is
// turned into a password field, also empty, and a hidden setting holding it does not put it into
// the page.
TEST(SettingsFields, PasswordsAndKeptSecretsAreNeverWrittenIntoThePage) {
    const std::string placeholder = BackendProtocol::SECRET_PLACEHOLDER;
    const FieldsOutput out = Settings(
                                 "<setting id=\"pw\" type=\"password\" value=\"hunter2\"/>"
                                 "<setting id=\"admin_pass\" type=\"string\" value=\"" +
                                 placeholder +
                                 "\"/>"
                                 "<setting id=\"hp\" type=\"hidden\" value=\"" +
                                 placeholder + "\"/>")
                                 .render();
    EXPECT_FALSE(contains(out.components_settings, "hunter2"));
    EXPECT_FALSE(contains(out.components_settings, placeholder));
    EXPECT_TRUE(contains(out.components_settings, "type=\"password\" name=\"p_pw\" id=\"p_pw\" value=\"\""));
    EXPECT_TRUE(
        contains(out.components_settings, "type=\"password\" name=\"p_admin_pass\" id=\"p_admin_pass\" value=\"\""));
    // All three ids are still listed, so leaving out a value does not remove the setting from the
    // form.
    EXPECT_EQ(out.parameter_lists, "pw admin_pass hp ");
}

// The box controls its direct dependants, including one inside a group. The setting inner belongs
// to a choice of mode, so it is not switched by this box; mode is.
TEST(SettingsFields, BooleanDisablesItsDependants) {
    const FieldsOutput out =
        Settings(
            "<setting id=\"ssl\" type=\"boolean\" value=\"true\"><name>SSL</name><settings>"
            "<setting id=\"cert\" type=\"path\"/><group><setting id=\"note\" type=\"static-text\"/></group>"
            "<setting id=\"mode\" type=\"enum\"><choice id=\"a\"><settings><setting id=\"inner\" "
            "type=\"string\"/></settings></choice></setting>"
            "</settings></setting>"
            "<setting id=\"plain\" type=\"boolean\" value=\"false\"/>")
            .render();
    EXPECT_TRUE(contains(out.components_settings,
                         "<input class=\"chbox\" type=\"checkbox\" name=\"p_ssl\" id=\"p_ssl\"  value=\"true\" "
                         "checked=\"\" onclick=\"handleClick_p_ssl(this)\" />"));
    // A box without dependants gets no click handler, and no function is written for it. Its value
    // is true even when unticked, because that is what a browser sends once it is ticked.
    EXPECT_TRUE(contains(out.components_settings, "name=\"p_plain\" id=\"p_plain\"  value=\"true\" /></span>"));
    EXPECT_EQ(out.checking_code.find("handleClick_p_plain"), std::string::npos);
    // The flag means disabled, so it is the reverse of the tick: a ticked box passes false and
    // leaves the fields usable.
    EXPECT_TRUE(contains(out.checking_code,
                         "function handleClick_p_ssl(ctl)\n{\n\tvar dstatus;\n\tif(ctl.checked) { dstatus = false; } "
                         "else { dstatus = true }\n\n\tdisableField(\"p_cert\", dstatus);\n\tdisableField(\"p_note\", "
                         "dstatus);\n\tdisableField(\"p_mode\", dstatus);\n}\n"));
    EXPECT_FALSE(contains(out.checking_code, "p_inner\", dstatus"));
    // The handler is also called once with the box itself, so the dependants match the value the
    // page starts with and not just later clicks.
    EXPECT_TRUE(contains(out.initial_recheck_code, "\thandleClick_p_ssl(document.getElementById(\"p_ssl\"));\n"));
    // The dependants follow the box, without a wrapper.
    EXPECT_LT(out.components_settings.find("p_ssl"), out.components_settings.find("p_cert"));
}

TEST(SettingsFields, EnumShowsTheBranchOfItsChoice) {
    const FieldsOutput out =
        Settings(
            "<setting id=\"db\" type=\"enum\" value=\"remote\"><name>Database</name>"
            "<choice id=\"local\"><name>Local</name></choice>"
            "<choice id=\"remote\"><name>Remote</name><settings><setting id=\"host\" type=\"host-name\"/>"
            "</settings></choice></setting>")
            .render();
    EXPECT_TRUE(contains(out.components_settings,
                         "<select  name=\"p_db\" id=\"p_db\" onclick=\"handleClick_p_db()\" "
                         "onchange=\"handleClick_p_db()\">\n"));
    EXPECT_TRUE(contains(out.components_settings, "<option value=\"local\">Local</option>\n"));
    EXPECT_TRUE(contains(out.components_settings, "<option value=\"remote\" selected=\"true\">Remote</option>\n"));
    // The branch is written hidden even though its choice is selected; the handler makes it
    // visible. Its id joins the field name and the choice id, here p_db and remote.
    EXPECT_TRUE(contains(out.components_settings, "<div style=\"display: none\" id=\"p_db_remote\">\n"));
    // A setting inside a branch is listed right after the enum that holds it.
    EXPECT_EQ(out.parameter_lists, "db host ");
    EXPECT_TRUE(contains(out.checking_code, "document.getElementById(\"p_db_remote\").style.display='none';"));
    // A choice without a branch has no block: the script looks before it shows.
    EXPECT_TRUE(contains(out.checking_code, "if (shown) shown.style.display='block';"));
    // Without this first call the branch of the preselected choice would stay hidden until the
    // user touched the list.
    EXPECT_EQ(out.initial_recheck_code, "\thandleClick_p_db();\n");

    // The value zz matches no choice, so no option is marked. No choice has a branch either, yet
    // the function is still written, with an empty body.
    const FieldsOutput plain =
        Settings("<setting id=\"e\" type=\"enum\" value=\"zz\"><choice id=\"a\"><name>A</name></choice></setting>")
            .render();
    EXPECT_EQ(plain.checking_code, "function handleClick_p_e()\n{\n}\n");
    EXPECT_FALSE(contains(plain.components_settings, "selected"));

    // One choice has no name and the other no id, so there is nothing to offer. Field and script
    // are left out, but the id remains listed.
    const FieldsOutput broken =
        Settings("<setting id=\"b\" type=\"enum\"><choice id=\"a\"/><choice><name>no id</name></choice></setting>")
            .render();
    EXPECT_EQ(broken.components_settings, "");
    EXPECT_EQ(broken.checking_code, "");
    EXPECT_EQ(broken.parameter_lists, "b ");
}

// The parser decodes the entities, so the renderer works with real tags and quotes in ids, names,
// errors and values. Each has to be escaped for the place it ends up in, HTML or script.
TEST(SettingsFields, HostileTextsAreShownAsTextAndIdsCannotBreakTheScripts) {
    const FieldsOutput out =
        Settings(
            "<setting id=\"x');alert(1);//\" type=\"boolean\" value=\"true\"><name>&lt;script&gt;alert(2)"
            "&lt;/script&gt;</name><error>&lt;img src=x onerror=alert(3)&gt;</error><settings>"
            "<setting id=\"&lt;/script&gt;\" type=\"string\" value=\"&quot;onmouseover=alert(4)\"/>"
            "</settings></setting>"
            "<setting id=\"e\" type=\"enum\"><choice id=\"&quot;&gt;&lt;b&gt;\"><name>&lt;i&gt;</name>"
            "</choice></setting>")
            .render();
    EXPECT_FALSE(contains(out.components_settings, "<script")) << out.components_settings;
    EXPECT_FALSE(contains(out.components_settings, "<img")) << out.components_settings;
    EXPECT_FALSE(contains(out.components_settings, "<i>")) << out.components_settings;
    EXPECT_FALSE(contains(out.components_settings, "\"onmouseover")) << out.components_settings;
    EXPECT_TRUE(contains(out.components_settings, "&lt;script&gt;alert(2)"));
    // Ids are written into script strings as well, where a closing script tag would end the block
    // early.
    EXPECT_FALSE(contains(out.checking_code, "</script")) << out.checking_code;
    EXPECT_FALSE(contains(out.initial_recheck_code, "');alert")) << out.initial_recheck_code;
    const std::string name = "handleClick_" + script_name("p_x');alert(1);//");
    // The characters allowed here are those of a plain JavaScript identifier, so the mapped name
    // can follow the word function without quoting.
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$"),
              std::string::npos);
    // The definition must use the same mapping as the calls, or the field would call a function
    // that does not exist.
    EXPECT_TRUE(contains(out.checking_code, "function " + name + "(ctl)"));
}

// Two fields sharing a function name would overwrite each other's handler, so the mapping must
// keep different keys apart. Replacing each special character with an underscore would merge
// p_a-b, p_a.b and p_a_b.
TEST(SettingsFields, ScriptNamesOfDifferentKeysDiffer) {
    EXPECT_EQ(script_name("p_port"), "p_port");
    EXPECT_NE(script_name("p_a-b"), script_name("p_a.b"));
    EXPECT_NE(script_name("p_a-b"), script_name("p_a_b"));
    // 2d is the hexadecimal code of the hyphen. If a hyphen were written as $2d, a key already
    // containing that text would collide with it unless the dollar sign is encoded too.
    EXPECT_NE(script_name("p_$2d"), script_name("p_-"));
}
