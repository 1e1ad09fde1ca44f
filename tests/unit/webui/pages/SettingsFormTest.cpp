#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/error.h"
#include "webui/BackendProtocol.h"
#include "webui/pages/FormBody.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/SettingsFields.h"
#include "webui/pages/SettingsForm.h"

using namespace settings;
using pages_test::form_body;

namespace {

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request><command value=\"set_component_params\" />";

std::string stored(const std::string& products) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><setwright status=\"ok\"><products>" +
           products + "</products></setwright>";
}

}  // namespace

TEST(SettingsPage, ProductsRenderOwnSettingsFirstWithTheirOwnParameterLists) {
    TiXmlDocument document;
    document.Parse(
        "<products><product id=\"a\" name=\"Alpha &lt;b&gt;\"><components><component id=\"c\" description=\"\">"
        "<settings><setting id=\"cs\" type=\"string\"/></settings></component><component id=\"none\"/>"
        // The back end's own answers name a component by "name".
        "<component name=\"n\" description=\"Named\"><settings><setting id=\"ns\" type=\"string\"/></settings>"
        "</component></components><settings><setting id=\"own\" type=\"string\"/></settings></product>"
        "<product id=\"b\" name=\"Beta\"><settings><setting id=\"x\" type=\"url\"/></settings></product>"
        "<product name=\"no id\"/></products>");
    FieldsOutput out;
    std::string productList;
    for (const TiXmlElement* p = document.RootElement()->FirstChildElement("product"); p;
         p = p->NextSiblingElement("product"))
        EXPECT_TRUE(render_product_settings(p, out, productList));
    EXPECT_EQ(productList, "a b ");
    EXPECT_EQ(out.parameter_lists,
              "        <input type=\"hidden\" name=\"a_parameters\" value=\"own cs ns \" />\n"
              "        <input type=\"hidden\" name=\"b_parameters\" value=\"x \" />\n");
    EXPECT_TRUE(contains(out.components_settings, "<h3>Alpha &lt;b&gt;</h3>"));
    EXPECT_LT(out.components_settings.find("a_own"), out.components_settings.find("a_cs"));
    EXPECT_TRUE(contains(out.components_settings, "<legend>c</legend>"));  // the id stands in for no description
    EXPECT_TRUE(contains(out.components_settings, "<legend>Named</legend>"));
    EXPECT_FALSE(contains(out.components_settings, "none"));

    TiXmlElement nameless("product");
    nameless.SetAttribute("id", "z");
    EXPECT_FALSE(render_product_settings(&nameless, out, productList));
}

TEST(SettingsPost, RequestFromTheFormFields) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string expected;
    } cases[] = {
        {"the example",
         {{"product_list", "p"}, {"p_parameters", "a b"}, {"p_a", "1"}, {"p_b", "x"}},
         "<products><product id=\"p\"><settings><setting id=\"a\" value=\"1\" /><setting id=\"b\" value=\"x\" "
         "/></settings></product></products>"},
        {"no product list", {}, "<products />"},
        {"empty parameter list",
         {{"product_list", "p"}},
         "<products><product id=\"p\"><settings /></product></products>"},
        {"unticked box sent empty, id listed twice sent twice",
         {{"product_list", "p"}, {"p_parameters", "box box"}},
         "<products><product id=\"p\"><settings><setting id=\"box\" value=\"\" /><setting id=\"box\" value=\"\" "
         "/></settings></product></products>"},
        {"markup reaches the back end escaped (the library quotes a value holding a double quote with apostrophes)",
         {{"product_list", "p"}, {"p_parameters", "v"}, {"p_v", "<a href=\"x\">&"}},
         "<products><product id=\"p\"><settings><setting id=\"v\" value='&lt;a href=&quot;x&quot;&gt;&amp;' "
         "/></settings></product></products>"},
    };
    for (const Case& c : cases) {
        const ParamsPost post = build_component_params_post(FormFields(form_body(c.fields)), "");
        EXPECT_EQ(post.request, std::string(kHead) + c.expected + "</request>\n") << c.name;
        EXPECT_EQ(post.refusal, "") << c.name;
    }
}

TEST(SettingsPost, UntouchedSecretKeepsTheStoredOneAndATypedOneReplacesIt) {
    const std::string placeholder = BackendProtocol::SECRET_PLACEHOLDER;
    const std::string settings = stored(
        "<product id=\"p\"><components><component id=\"c\"><settings><setting id=\"pw\" type=\"password\" "
        "value=\"" +
        placeholder +
        "\"/><setting id=\"new\" type=\"password\" value=\"\"/></settings></component>"
        "</components></product>");
    const ParamsPost kept = build_component_params_post(
        FormFields(form_body({{"product_list", "p"}, {"p_parameters", "pw new"}, {"p_pw", ""}, {"p_new", ""}})),
        settings);
    EXPECT_TRUE(contains(kept.request, "<setting id=\"pw\" value=\"" + placeholder + "\" />"));
    // A secret never stored is not stood in for: it is sent as posted.
    EXPECT_TRUE(contains(kept.request, "<setting id=\"new\" value=\"\" />"));
    const ParamsPost typed = build_component_params_post(
        FormFields(form_body({{"product_list", "p"}, {"p_parameters", "pw"}, {"p_pw", "s3cret"}})), settings);
    EXPECT_TRUE(contains(typed.request, "<setting id=\"pw\" value=\"s3cret\" />"));
}

TEST(SettingsPost, OverlongValueIsRefusedAtItsFieldAndNothingIsSent) {
    const std::string settings = stored(
        "<product id=\"p\" name=\"P\"><settings><setting id=\"a\" type=\"string\" value=\"old\"><name>A</name>"
        "</setting><setting id=\"b\" type=\"string\" value=\"kept\"/></settings></product>");
    const ParamsPost post = build_component_params_post(FormFields(form_body({{"product_list", "p"},
                                                                              {"p_parameters", "a b"},
                                                                              {"p_a", std::string(kMaxValue + 1, 'v')},
                                                                              {"p_b", "new"}})),
                                                        settings);
    EXPECT_EQ(post.request, "");
    TiXmlDocument answer;
    answer.Parse(post.refusal.c_str());
    ASSERT_TRUE(answer.RootElement());
    EXPECT_STREQ(answer.RootElement()->Attribute("status"), "bad_values");
    const TiXmlElement* a = answer.RootElement()
                                ->FirstChildElement("products")
                                ->FirstChildElement("product")
                                ->FirstChildElement("settings")
                                ->FirstChildElement("setting");
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->Attribute("value"), "old");
    ASSERT_TRUE(a->FirstChildElement("error"));
    EXPECT_TRUE(contains(a->FirstChildElement("error")->GetText(), "too long (2046 bytes; at most 2045"));
    EXPECT_FALSE(a->NextSiblingElement("setting")->FirstChildElement("error"));

    // The longest accepted value goes out whole.
    const std::string longest(kMaxValue, 'v');
    EXPECT_TRUE(
        contains(build_component_params_post(
                     FormFields(form_body({{"product_list", "p"}, {"p_parameters", "a"}, {"p_a", longest}})), settings)
                     .request,
                 longest));
}

TEST(SettingsPost, OverlongListsAreRefusedWithAMessage) {
    for (const auto& fields : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"product_list", std::string(kMaxProductList + 1, 'p')}},
             {{"product_list", "p"}, {"p_parameters", std::string(kMaxParameterList + 1, 's')}},
             // A value too long where the back end's settings cannot be had.
             {{"product_list", "p"}, {"p_parameters", "a"}, {"p_a", std::string(kMaxValue + 1, 'v')}}}) {
        EXPECT_THROW(build_component_params_post(FormFields(form_body(fields)), ""), error);
    }
}
