/*
 * Checks both directions of a settings form: the back end's XML becomes form fields, and a posted
 * form becomes one XML request or, when a value is too long, a page showing what was typed. Both
 * directions share a naming scheme: product_list holds product ids, p_parameters the setting ids
 * of product p, and p_a the value of setting a; kept_secrets.p and clear_secret.p_pw do the same
 * for secrets. The first tests call the rendering and request-building functions directly. The
 * SettingsHandler tests log in to a test server whose back end is a lambda, then judge the replies
 * and, in one test, the commands sent.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/error.h"
#include "webui/BackendProtocol.h"
#include "webui/pages/FormBody.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/PageServer.h"
#include "webui/pages/SettingsFields.h"
#include "webui/pages/SettingsForm.h"
#include "webui/pages/SettingsPage.h"

using namespace settings;
using pages_test::form_body;

namespace {

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

using Fields = std::vector<std::pair<std::string, std::string>>;

// The fixed start of a request, up to and including the command. Tests add the expected products
// element and then "</request>\n", so the comparison covers the request byte for byte, the final
// newline included.
const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request><command value=\"set_component_params\" />";

// Wraps product markup in an answer with status ok. It serves both as the settings document given
// to refused_settings_answer and as the fake back end's reply, so the products passed in must
// already be well-formed XML.
std::string stored(const std::string& products) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><setwright status=\"ok\"><products>" +
           products + "</products></setwright>";
}

}  // namespace

// Each call appends to the same out and productList, so three products rendered in turn leave one
// combined result. The third has a name but no id: the call still returns true, yet it adds
// nothing to the list or to the hidden inputs.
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
    // In the XML the product's own settings come after its components, but "own" leads the list,
    // followed by cs and ns in component order. Component "none" has no settings and so adds no
    // id. The trailing space after each id is part of the expected value.
    EXPECT_EQ(out.parameter_lists,
              "        <input type=\"hidden\" name=\"a_parameters\" value=\"own cs ns \" />\n"
              "        <input type=\"hidden\" name=\"b_parameters\" value=\"x \" />\n");
    // The parser has already turned the entities into a plain <b>, so finding them here shows that
    // the renderer escapes the name again on its way out.
    EXPECT_TRUE(contains(out.components_settings, "<h3>Alpha &lt;b&gt;</h3>"));
    // The position of the field markup must follow the same order as the list. A missing a_own
    // would give npos, the largest value, and fail this as well.
    EXPECT_LT(out.components_settings.find("a_own"), out.components_settings.find("a_cs"));
    EXPECT_TRUE(contains(out.components_settings, "<legend>c</legend>"));  // the id stands in for no description
    EXPECT_TRUE(contains(out.components_settings, "<legend>Named</legend>"));
    EXPECT_FALSE(contains(out.components_settings, "none"));

    // An id without a name is the opposite case from the third product above: here the call
    // reports failure instead of passing over the product.
    TiXmlElement nameless("product");
    nameless.SetAttribute("id", "z");
    EXPECT_FALSE(render_product_settings(&nameless, out, productList));
}

// The request is built from the lists, not from whatever fields arrive: product_list names the
// products, each parameter list names the settings, and only then is the value field looked up.
// With "p" and "a b" the values come from p_a and p_b.
TEST(SettingsPost, RequestFromTheFormFields) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> fields;
        // Only the products element; the loop adds the common start and end.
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
        // form_body encodes the pairs as a posted body and FormFields decodes them again, so every
        // case also passes through the form encoding.
        const ParamsPost post = build_component_params_post(FormFields(form_body(c.fields)));
        EXPECT_EQ(post.request, std::string(kHead) + c.expected + "</request>\n") << c.name;
        // An empty overlong list goes with a filled request; a value over the limit reverses both,
        // as a later test shows.
        EXPECT_TRUE(post.overlong.empty()) << c.name;
    }
}

// The page lists the secrets the back end keeps; the post needs nothing more from the back end.
TEST(SettingsPost, AnEmptySecretKeepsTheStoredOneUnlessItsRemovalIsAsked) {
    const std::string placeholder = BackendProtocol::SECRET_PLACEHOLDER;
    // For a setting named in kept_secrets.p the order of choice is: a typed value wins, then a
    // ticked clear box sends an empty value, and otherwise the placeholder goes out to mean
    // "unchanged". A setting not named there is sent just as typed, here empty.
    const struct {
        const char* what;
        Fields extra;
        std::string sent;
    } cases[] = {
        {"kept, left empty", {{"kept_secrets.p", "pw"}}, placeholder},
        {"kept, removed", {{"kept_secrets.p", "pw"}, {"clear_secret.p_pw", "true"}}, ""},
        {"kept, replaced", {{"kept_secrets.p", "pw"}, {"p_pw", "s3cret"}}, "s3cret"},
        {"never stored", {}, ""},
        {"another setting's box", {{"kept_secrets.p", "pw"}, {"clear_secret.p_other", "true"}}, placeholder},
    };
    for (const auto& c : cases) {
        // These fields are common to all cases and hold no p_pw, so a secret left empty is
        // represented by a field that is absent.
        Fields fields{{"product_list", "p"}, {"p_parameters", "pw"}};
        fields.insert(fields.end(), c.extra.begin(), c.extra.end());
        const ParamsPost post = build_component_params_post(FormFields(form_body(fields)));
        // The closing quote belongs to the searched text, so an expected empty value cannot match
        // a request that carries the placeholder.
        EXPECT_TRUE(contains(post.request, "<setting id=\"pw\" value=\"" + c.sent + "\" />")) << c.what << post.request;
    }
}

// What marks a secret as kept is the placeholder in its value, not its type: "token" is a plain
// string setting and is listed beside "pw", while "new" is a password with an empty value and gets
// neither a listing nor a clear box.
TEST(SettingsPage, AKeptSecretIsListedAndCanBeRemovedButNeverShown) {
    const std::string placeholder = BackendProtocol::SECRET_PLACEHOLDER;
    TiXmlDocument document;
    // The concatenated string is a temporary that lives until the end of this statement, which is
    // long enough because the document keeps its own copy of what it parses.
    document.Parse(("<product id=\"p\" name=\"P\"><settings><setting id=\"pw\" type=\"password\" value=\"" +
                    placeholder + "\"/><setting id=\"token\" type=\"string\" value=\"" + placeholder +
                    "\"/><setting id=\"new\" type=\"password\" value=\"\"/></settings></product>")
                       .c_str());
    FieldsOutput out;
    std::string productList;
    ASSERT_TRUE(render_product_settings(document.RootElement(), out, productList));
    EXPECT_TRUE(contains(out.parameter_lists, "<input type=\"hidden\" name=\"kept_secrets.p\" value=\"pw token \" />"))
        << out.parameter_lists;
    EXPECT_TRUE(contains(out.components_settings, "name=\"clear_secret.p_pw\" value=\"true\""));
    EXPECT_TRUE(contains(out.components_settings, "name=\"clear_secret.p_token\" value=\"true\""));
    EXPECT_FALSE(contains(out.components_settings, "clear_secret.p_new"));
    // The placeholder means something only between the page and the back end. Shown in a field it
    // would come back as if the user had typed it.
    EXPECT_FALSE(contains(out.components_settings, placeholder));
}

// One value too long: nothing is sent, and the page shows again what was typed, that field marked.
TEST(SettingsPost, ARefusedValueKeepsEveryOtherValueTyped) {
    const std::string placeholder = BackendProtocol::SECRET_PLACEHOLDER;
    // The stored values differ from the typed ones on purpose, "stored b" against "typed b" and
    // false against true, so the checks below can tell which of the two ended up in the answer.
    const std::string settings = stored(
        "<product id=\"p\" name=\"P\"><settings><setting id=\"a\" type=\"string\" value=\"old\"><name>A</name>"
        "</setting><setting id=\"b\" type=\"string\" value=\"stored b\"/><setting id=\"on\" type=\"boolean\" "
        "value=\"false\"/><setting id=\"pw\" type=\"password\" value=\"" +
        placeholder + "\"/></settings></product>");
    // kMaxValue is 2045, as the message checked below says, so p_a is one byte over at 2046. The
    // other three values are within the limit.
    const ParamsPost post = build_component_params_post(FormFields(form_body({{"product_list", "p"},
                                                                              {"p_parameters", "a b on pw"},
                                                                              {"kept_secrets.p", "pw"},
                                                                              {"p_a", std::string(kMaxValue + 1, 'v')},
                                                                              {"p_b", "typed b"},
                                                                              {"p_on", "true"},
                                                                              {"p_pw", "typed secret"}})));
    // One overlong value holds back the complete request, so the back end never gets half of a
    // form.
    EXPECT_EQ(post.request, "");
    ASSERT_EQ(post.overlong.size(), 1u);
    // The stored document supplies the structure and the names; the posted values are laid over it
    // and the overlong field gets an error element.
    const std::string refusal = refused_settings_answer(post, settings);
    TiXmlDocument answer;
    answer.Parse(refusal.c_str());
    ASSERT_TRUE(answer.RootElement());
    EXPECT_STREQ(answer.RootElement()->Attribute("status"), "bad_values");
    // Settings keep the order of the stored document, a, b, on, pw, and the sibling steps below
    // rely on it.
    const TiXmlElement* a = answer.RootElement()
                                ->FirstChildElement("products")
                                ->FirstChildElement("product")
                                ->FirstChildElement("settings")
                                ->FirstChildElement("setting");
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->FirstChildElement("error"));
    // The message gives the actual size and the limit in bytes, so the user knows how much to cut.
    EXPECT_TRUE(contains(a->FirstChildElement("error")->GetText(), "too long (2046 bytes; at most 2045"));
    const TiXmlElement* b = a->NextSiblingElement("setting");
    EXPECT_STREQ(b->Attribute("value"), "typed b");
    EXPECT_FALSE(b->FirstChildElement("error"));
    EXPECT_STREQ(b->NextSiblingElement("setting")->Attribute("value"), "true");
    // The kept secret stays the stand-in; what was typed for it is not written back.
    EXPECT_STREQ(b->NextSiblingElement("setting")->NextSiblingElement("setting")->Attribute("value"),
                 placeholder.c_str());
    EXPECT_FALSE(contains(refusal, "typed secret"));
    // Without the settings document the refusal is the page's error.
    EXPECT_THROW(refused_settings_answer(post, ""), error);

    // The longest accepted value goes out whole.
    const std::string longest(kMaxValue, 'v');
    // Exactly 2045 bytes still pass, which together with the 2046 refused above fixes the limit as
    // inclusive.
    EXPECT_TRUE(contains(build_component_params_post(
                             FormFields(form_body({{"product_list", "p"}, {"p_parameters", "a"}, {"p_a", longest}})))
                             .request,
                         longest));
}

// A list over its limit throws, unlike a value over its limit, which is reported in overlong. A
// cut list would lose setting ids, and there is no single field to mark. kept_secrets.p is held to
// the same limit as the parameter list, and the third case omits the parameter list so that only
// the secrets can cause the throw.
TEST(SettingsPost, OverlongListsAreRefusedWithAMessage) {
    for (const auto& fields :
         std::vector<Fields>{{{"product_list", std::string(kMaxProductList + 1, 'p')}},
                             {{"product_list", "p"}, {"p_parameters", std::string(kMaxParameterList + 1, 's')}},
                             {{"product_list", "p"}, {"kept_secrets.p", std::string(kMaxParameterList + 1, 's')}}}) {
        EXPECT_THROW(build_component_params_post(FormFields(form_body(fields))), error);
    }
}

// --- the whole page, from the session gate to the reply ------------------------------------------

// Asking for the settings resets the back end's pages: a post asks for nothing but the change,
// and only a refused post shows the page again as a visit does.
TEST(SettingsHandler, APostIsOneRequestAndARefusalShowsWhatWasTyped) {
    std::string answer = "<setwright status=\"ok\"/>";
    // The lambda plays the back end: it returns stored settings when asked for them and the plain
    // ok answer to anything else, the log-in included.
    page_test::PageServer server({{"/cp.html", component_settings_page}}, [&answer](const std::string& request) {
        if (contains(request, "get_components_settings"))
            return stored(
                "<product id=\"p\" name=\"P\"><settings><setting id=\"a\" type=\"string\" value=\"old\">"
                "<name>A</name></setting><setting id=\"b\" type=\"string\" value=\"old b\"><name>B</name>"
                "</setting></settings></product>");
        return answer;
    });
    server.current_page = "params";
    server.log_in();
    // Logging in may already have sent commands. Remembering the count lets the test drop them
    // below and compare just what the post caused.
    const size_t before = server.commands().size();
    const std::string accepted = server.post(
        "/cp.html", form_body({{"product_list", "p"}, {"p_parameters", "a b"}, {"p_a", "1"}, {"p_b", "2"}}));
    EXPECT_TRUE(contains(accepted, "Location: /cp.html")) << accepted;
    std::vector<std::string> sent = server.commands();
    sent.erase(sent.begin(), sent.begin() + before);
    EXPECT_EQ(sent, std::vector<std::string>{"set_component_params"});

    const size_t refusedFrom = server.commands().size();
    const std::string refused = server.post("/cp.html", form_body({{"product_list", "p"},
                                                                   {"p_parameters", "a b"},
                                                                   {"p_a", std::string(kMaxValue + 1, 'v')},
                                                                   {"p_b", "typed b"}}));
    sent = server.commands();
    sent.erase(sent.begin(), sent.begin() + refusedFrom);
    // The refused post asks for the settings to rebuild the page and sends no
    // set_component_params, so nothing has changed in the back end.
    EXPECT_EQ(sent, std::vector<std::string>{"get_components_settings"});
    EXPECT_TRUE(contains(refused, "value=\"typed b\"")) << refused;
    EXPECT_TRUE(contains(refused, "too long (2046 bytes")) << refused;
    EXPECT_TRUE(contains(refused, "Some fields contain improper values.")) << refused;
}

// Values the back end refuses stay there: the post is answered with a redirect, and the page comes
// from a visit that Back and Reload can repeat without sending the form again.
TEST(SettingsHandler, ABackEndRefusalRedirectsToAVisitThatShowsTheMarkedFields) {
    const std::string refusedSettings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><setwright status=\"bad_values\"><products>"
        "<product id=\"p\" name=\"P\"><settings><setting id=\"mail\" type=\"email\" value=\"notanemail\">"
        "<name>E-mail</name><error>Specify a valid e-mail address</error></setting></settings></product>"
        "</products></setwright>";
    // Every request gets the same bad_values document, so the post and the later visit both see
    // the refusal. refusedSettings is captured by reference and must outlive the server, which its
    // earlier declaration ensures.
    page_test::PageServer server({{"/cp.html", component_settings_page}},
                                 [&](const std::string&) { return refusedSettings; });
    server.current_page = "params";
    server.log_in();
    const std::string refused =
        server.post("/cp.html", form_body({{"product_list", "p"}, {"p_parameters", "mail"}, {"p_mail", "notanemail"}}));
    // Position 0 means that the reply starts with this status line. A 303 makes the browser fetch
    // the target with GET, whatever the method of the first request was.
    EXPECT_EQ(0u, refused.find("HTTP/1.1 303 See Other\r\n")) << refused;
    EXPECT_TRUE(contains(refused, "\r\nLocation: /cp.html\r\n")) << refused;
    EXPECT_FALSE(contains(refused, "<form")) << refused;

    const std::string shown = server.send("GET", "/cp.html");
    EXPECT_TRUE(contains(shown, "<div class=\"label form-error\">")) << shown;
    EXPECT_TRUE(contains(shown, "value=\"notanemail\"")) << shown;
    EXPECT_TRUE(contains(shown, "<div class=\"form-error-description\">Specify a valid e-mail address</div>")) << shown;
    // The note that says so, once.
    const std::string note = "Some fields contain improper values.";
    const std::size_t at = shown.find(note);
    // This check has to stand before the next one: if the note were missing, npos + 1 would wrap
    // to 0, the second search would again find nothing, and "once" would seem proved.
    EXPECT_NE(std::string::npos, at) << shown;
    EXPECT_EQ(std::string::npos, shown.find(note, at + 1)) << shown;
}
