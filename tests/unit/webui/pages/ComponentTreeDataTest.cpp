/*
 * Checks the texts that the component tree code makes in two directions: the product literal and
 * the dependency lists from a back-end answer, and the component selection request from posted
 * form fields. The rendering tests parse or build TinyXML elements and look for pieces of the
 * output, while most posting tests encode name and value pairs, read them back through FormFields
 * and compare or search the request. Elements point into the document that owns them, so each
 * Answer has to outlive the calls that use its first element.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/error.h"
#include "webui/pages/ComponentTreeData.h"
#include "webui/pages/FormBody.h"
#include "webui/pages/FormFields.h"

using namespace component_tree;
using pages_test::form_body;

namespace {

// Wraps the body in a root element, so a test can pass several siblings and still have a
// well-formed document. The pointer from first() belongs to the document member and is null for an
// empty body.
struct Answer {
    explicit Answer(const std::string& body) {
        document.Parse(("<setwright status=\"ok\">" + body + "</setwright>").c_str());
        // An EXPECT and not an ASSERT, because the fatal macros return from the function and
        // cannot be used in a constructor. A broken body is therefore reported, and the test goes
        // on.
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    }
    const TiXmlElement* first() const { return document.RootElement()->FirstChildElement(); }
    TiXmlDocument document;
};

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

TEST(ComponentTreeLiteral, ProductsOfEveryProductsElementInOrderWithTheirNestedNodes) {
    Answer answer(
        "<products><product id=\"p1\" name=\"One\" uninstall_support=\"true\"><components>"
        "<component id=\"c1\" description=\"First\" action=\"install\" installed=\"false\" markedForInstall=\"true\"/>"
        "<group name=\"g\" description=\"Group\"><component id=\"c2\" description=\"Second\" action=\"up2date\" "
        "installed=\"true\" uninstall_support=\"true\"/></group>"
        "<alternative_components name=\"r\" description=\"Radio\" selected=\"true\">"
        "<component id=\"c3\" description=\"Third\" required=\"true\"/></alternative_components>"
        "<other id=\"x\"/></components></product></products>"
        "<warning>w</warning>"
        "<products><product id=\"p2\" name=\"Two\"><components/></product></products>");
    // Only the first products element is passed. Finding p2 further down shows that the renderer
    // walks on through the siblings, past the warning between the two lists.
    const std::string literal = render_products_config(answer.first());
    const std::size_t one = literal.find("\"p1\": {");
    const std::size_t two = literal.find("\"p2\": {");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_TRUE(contains(literal, " uninstall: true,"));
    // The shown name is taken from the description attribute. Attributes that the component lacks,
    // here required, uninstall_support and markedForRemove, come out as false and are not left
    // out.
    EXPECT_TRUE(contains(literal,
                         "    { type: 'component', id: \"c1\", name: \"First\", action: \"install\", installed: false, "
                         "required: false, uninstallSupport: false, markedForInstall: true, markedForRemove: false}"));
    // A group has no id of its own in the answer: its name attribute becomes the id and its
    // description becomes the name. The radio group below follows the same rule.
    EXPECT_TRUE(contains(literal, "  { type: 'group', id: \"g\", name: \"Group\", components: [\n"));
    EXPECT_TRUE(contains(literal, "installed: true, required: false, uninstallSupport: true"));
    EXPECT_TRUE(
        contains(literal, "   { type: 'radiogroup', id: \"r\", name: \"Radio\", selected: true, components: [\n"));
    EXPECT_TRUE(contains(literal, "required: true"));
    // An element of an unknown kind among the components leaves no trace, not even its id.
    EXPECT_FALSE(contains(literal, "\"x\""));
    // With no element at all the literal is still a complete, empty object, so a script that
    // assigns it stays valid.
    EXPECT_EQ(render_products_config(nullptr), "{\n}");
}

TEST(ComponentTreeLiteral, FlagsAreTrueOnlyForTheExactTextTrue) {
    // The empty text stands for an attribute that is present but blank, and TRUE shows that case
    // matters.
    for (const char* text : {"1", "yes", "TRUE", ""}) {
        Answer answer(std::string("<products><product id=\"p\"><components><component id=\"c\" installed=\"") + text +
                      "\"/></components></product></products>");
        EXPECT_TRUE(contains(render_products_config(answer.first()), "installed: false")) << text;
    }
}

TEST(ComponentTreeLiteral, HostileTextsStayInsideTheirStringsAndCannotEndTheScript) {
    // Built in memory rather than parsed, so the raw quotes, angle brackets and line break can be
    // set without XML escaping.
    TiXmlElement product("product");
    product.SetAttribute("id", "p\"x");
    product.SetAttribute("name", "</script><script>alert(1)</script>");
    TiXmlElement components("components");
    TiXmlElement component("component");
    component.SetAttribute("id", "c'); alert(2); ('");
    component.SetAttribute("description", "\"onmouseover=alert(3) <b>\nline</b>");
    // InsertEndChild stores a copy, so the component needs its attributes before this call, and
    // the list must be complete before it goes into the product.
    components.InsertEndChild(component);
    product.InsertEndChild(components);
    const std::string entry = render_product_entry(&product);
    EXPECT_FALSE(contains(entry, "<")) << entry;
    EXPECT_FALSE(contains(entry, ">")) << entry;
    EXPECT_FALSE(contains(entry, "'); alert")) << entry;
    EXPECT_TRUE(contains(entry, "\"p\\\"x\": {")) << entry;
    EXPECT_TRUE(contains(entry, "\\u003C\\/script\\u003E")) << entry;
    EXPECT_TRUE(contains(entry, "\\\"onmouseover=alert(3) \\u003Cb\\u003E\\nline")) << entry;
}

TEST(ComponentTreeDependencies, DescriptionsByTypeSkippingEmptyAndUnknown) {
    Answer answer(
        "<dependencies_info><component description=\"A\" type=\"install\"/><component description=\"\" "
        "type=\"install\"/><component description=\"B\" type=\"remove\"/><component description=\"C\" "
        "type=\"install\"/><component description=\"D\" type=\"upgrade\"/><component description=\"A\" "
        "type=\"install\"/><component description=\"E\" type=\"conflict\"/><other description=\"F\" "
        "type=\"install\"/></dependencies_info>");
    const DependencyLists lists = read_dependencies_info(answer.first());
    // The second A stays, so duplicates are not merged. The entry with the empty description adds
    // no stray separator, D has a type without a list, and F is not a component element.
    EXPECT_EQ(lists.install, "A, C, A");
    EXPECT_EQ(lists.remove, "B");
    EXPECT_EQ(lists.conflict, "E");
}

TEST(ComponentSelectionPost, RequestFromTheFormFields) {
    // The start that all the requests share. Each case gives only what follows the command, and
    // the comparison adds the closing tag and the line feed.
    const char* const head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request><command "
        "value=\"component_selection\" />";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string expected;
    } cases[] = {
        {"no product list sends an empty products element", {}, "<products />"},
        {"no mark sends no reinstall element",
         {{"force_old_patch", "true"}, {"product_list", "p"}},
         "<products><product id=\"p\"><components /></product></products>"},
        {"mark without the box sends false",
         {{"force_old_patch_mark", "true"}},
         "<reinstall_old_patch confirm=\"false\" /><products />"},
        {"only the exact text true confirms",
         {{"force_old_patch_mark", "true"}, {"force_old_patch", "TRUE"}},
         "<reinstall_old_patch confirm=\"false\" /><products />"},
        {"ticked box confirms",
         {{"force_old_patch_mark", "true"}, {"force_old_patch", "true"}},
         "<reinstall_old_patch confirm=\"true\" /><products />"},
        {"components in list order, empty or missing states left out, states as posted",
         {{"product_list", "p q p"},
          {"p_components", "b a c 'x y'"},
          {"p_a", "install"},
          {"p_b", "remove"},
          {"p_c", ""},
          {"p_x y", "leave"},
          {"q_components", "z"},
          {"q_z", "odd"}},
         "<products><product id=\"p\"><components><component id=\"b\" state=\"remove\" /><component id=\"a\" "
         "state=\"install\" /><component id=\"x y\" state=\"leave\" /></components></product><product "
         "id=\"q\"><components><component id=\"z\" state=\"odd\" /></components></product><product "
         "id=\"p\"><components><component id=\"b\" state=\"remove\" /><component id=\"a\" state=\"install\" "
         "/><component id=\"x y\" state=\"leave\" /></components></product></products>"},
        {"markup in ids reaches the back end escaped",
         {{"product_list", "p"}, {"p_components", "<a&\"b>"}, {"p_<a&\"b>", "install"}},
         "<products><product id=\"p\"><components><component id='&lt;a&amp;&quot;b&gt;' state=\"install\" "
         "/></components></product></products>"},
    };
    for (const Case& c : cases) {
        const FormFields form(form_body(c.fields));
        // The whole text is compared, so element order and spacing count too. In the list case 'x
        // y' in quotes is one id with a space, c is dropped for its empty state, and p, listed
        // twice, is written twice. In the last case the id holds a double quote, so its attribute
        // is expected in single quotes.
        EXPECT_EQ(build_component_selection_request(form), std::string(head) + c.expected + "</request>\n") << c.name;
    }
}

TEST(ComponentSelectionPost, OverlongFieldsAreRefusedWithAMessageNotCut) {
    // Each case is one character over the limit of one field, and the fields before it are short
    // enough for the check to get that far.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> fields;
        const char* field;
    } cases[] = {
        {"product list", {{"product_list", std::string(kMaxProductList + 1, 'p')}}, "product_list"},
        {"component list",
         {{"product_list", "p"}, {"p_components", std::string(kMaxComponentList + 1, 'c')}},
         "p_components"},
        {"state",
         {{"product_list", "p"}, {"p_components", "c"}, {"p_c", std::string(kMaxComponentState + 1, 'i')}},
         "p_c"},
    };
    for (const Case& c : cases) {
        try {
            build_component_selection_request(FormFields(form_body(c.fields)));
            // Reached only when nothing was thrown, which would mean that the long value was
            // taken.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const error& e) {
            EXPECT_NE(e.getText().find(std::string("'") + c.field + "' is too long"), std::string::npos)
                << c.name << ": " << e.getText();
        }
    }
    // The longest accepted values pass whole.
    const std::string list(kMaxProductList, 'p');
    // A list without spaces is a single product id, so the search fails if even one character of
    // it was lost.
    EXPECT_NE(build_component_selection_request(FormFields(form_body({{"product_list", list}}))).find(list),
              std::string::npos);
}

// The closing quote is followed directly by b, so the list cannot be split into clear ids and an
// error is thrown instead of a request being made.
TEST(ComponentSelectionPost, MalformedListIsAnError) {
    EXPECT_THROW(build_component_selection_request(FormFields(form_body({{"product_list", "'a'b"}}))), error);
}
