/*
 * Covers both directions of the settings form. On the way out, render_product_settings writes a
 * product's fields along with hidden lists of its setting ids and kept secrets. On the way back,
 * build_component_params_post uses those lists to find the posted fields and builds the request
 * from them. If a value is too long, the request stays empty, and refused_settings_answer puts the
 * posted values and error texts into the stored settings document so that the form can be shown
 * again. The hidden field names and the key format tie the two directions together.
 */
#include "webui/pages/SettingsForm.h"

#include <tinyxml.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "common/QuotedValueList.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "webui/BackendProtocol.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/RequestXml.h"
#include "webui/pages/SettingsFields.h"
#include "webui/server/Escape.h"

namespace settings {

namespace {

// A missing attribute and a null element both give an empty string, so the result can be used
// without a test.
std::string attr(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

void render_component_settings(const TiXmlElement* component, FieldsOutput& out, const std::string& product) {
    // The back end names its components by "name"; "id" is read first, as the pages read it elsewhere.
    const char* id = component->Attribute("id");
    if (!id) id = component->Attribute("name");
    if (!id) return;
    std::string legend = attr(component, "description");
    if (legend.empty()) legend = id;
    const TiXmlElement* list = component->FirstChildElement("settings");
    // Checked before the fieldset is opened, so a component without settings leaves no empty frame
    // on the page.
    if (!list) return;
    out.components_settings += "      <fieldset>\n        <legend>" + html_escape(legend) + "</legend>\n";
    render_settings_list(list, out, product);
    out.components_settings += "      </fieldset>\n";
}

// Every setting element under the element, at any depth (branches and dependants included).
void collect_settings(const TiXmlElement* element, std::vector<const TiXmlElement*>& found) {
    // A setting is stored before the ones below it, and the search goes on into every element,
    // whatever its name.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "setting") found.push_back(child);
        collect_settings(child, found);
    }
}

}  // namespace

const TiXmlElement* find_products(const TiXmlElement* first) {
    for (const TiXmlElement* e = first; e; e = e->NextSiblingElement())
        if (e->ValueStr() == "products") return e;
    return nullptr;
}

// Expects out.kept_secrets to be empty on entry and leaves it empty, so that one output can serve
// several products in turn.
bool render_product_settings(const TiXmlElement* product, FieldsOutput& out, std::string& product_list) {
    const char* id = product->Attribute("id");
    const char* name = product->Attribute("name");
    if (!name) return false;
    // A product without an id is passed over but is no failure: its fields could not be named, and
    // the caller can go on with the next product.
    if (!id) return true;
    const std::string p = id;
    out.components_settings += "      <h3>" + html_escape(name) + "</h3>\n";
    product_list += p + " ";
    // The setting ids go into an attribute value: collected first and escaped once whole.
    const std::size_t mark = out.parameter_lists.size();
    if (const TiXmlElement* own = product->FirstChildElement("settings")) {
        out.components_settings += "      <fieldset class=\"no-legend\">\n";
        render_settings_list(own, out, p);
        out.components_settings += "      </fieldset>\n";
    }
    if (const TiXmlElement* components = product->FirstChildElement("components"))
        for (const TiXmlElement* c = components->FirstChildElement("component"); c;
             c = c->NextSiblingElement("component"))
            render_component_settings(c, out, p);
    // The renderers have appended bare ids behind the mark. With 120 characters before this
    // product and "host port " added, the tail is cut off, the text shrinks back to 120, and the
    // ids return as the value of one hidden input.
    const std::string ids = out.parameter_lists.substr(mark);
    out.parameter_lists.resize(mark);
    out.parameter_lists += "        <input type=\"hidden\" name=\"" + html_escape(p + "_parameters") + "\" value=\"" +
                           html_escape(ids) + "\" />\n";
    if (!out.kept_secrets.empty()) {
        out.parameter_lists += "        <input type=\"hidden\" name=\"" + html_escape(kept_secrets_field(p)) +
                               "\" value=\"" + html_escape(out.kept_secrets) + "\" />\n";
        // Cleared so that the next product does not list this one's secrets as its own.
        out.kept_secrets.clear();
    }
    return true;
}

// Works through the hidden lists, not through the posted fields, so a posted field that no list
// names is ignored. Each element is filled before it is inserted into its parent, because TinyXML
// inserts a copy.
ParamsPost build_component_params_post(const FormFields& form) {
    ParamsPost post;
    TiXmlElement request = request_element("set_component_params");
    TiXmlElement productsElement("products");
    for (const std::string& p : split_quoted_values(form.get("product_list", kMaxProductList))) {
        const std::vector<std::string> kept = split_quoted_values(form.get(kept_secrets_field(p), kMaxParameterList));
        const std::set<std::string> keptSecrets(kept.begin(), kept.end());
        TiXmlElement product("product");
        product.SetAttribute("id", p);
        TiXmlElement list("settings");
        for (const std::string& s : split_quoted_values(form.get(p + "_parameters", kMaxParameterList))) {
            const std::string key = p + "_" + s;
            // A browser sends nothing for an unticked check box, so a listed field that is absent
            // counts as an empty value.
            std::string value = form.find(key).value_or("");
            post.posted[{p, s}] = value;
            // The limit itself is allowed: 2045 bytes pass, 2046 are refused. The loop goes on
            // after a refusal, so that all overlong fields are reported together.
            if (value.size() > kMaxValue) {
                post.overlong.push_back({p, s, value.size()});
                continue;
            }
            if (value.empty() && keptSecrets.count(s) && form.find(clear_secret_field(key)).value_or("") != "true")
                value = BackendProtocol::SECRET_PLACEHOLDER;
            TiXmlElement setting("setting");
            setting.SetAttribute("id", s);
            setting.SetAttribute("value", value);
            list.InsertEndChild(setting);
        }
        product.InsertEndChild(list);
        productsElement.InsertEndChild(product);
    }
    request.InsertEndChild(productsElement);
    // One overlong value is enough to leave the request empty, so the settings are never sent in
    // part.
    if (post.overlong.empty()) post.request = request_text(request);
    return post;
}

// Needs at least one entry in post.overlong, since the first is read without a test.
std::string refused_settings_answer(const ParamsPost& post, const std::string& stored_settings) {
    TiXmlDocument stored;
    tinybind::parse_text(stored, stored_settings);
    const ParamsPost::Refused& first = post.overlong.front();
    TiXmlElement* top = stored.RootElement();
    // The steps below rely on refuse_overlong_value not returning, as top may be null here.
    if (!top || top->ValueStr() != "setwright")
        refuse_overlong_value(first.product + "_" + first.setting, first.length, kMaxValue);
    // Where each stored setting stands, by product and setting id.
    std::map<std::pair<std::string, std::string>, TiXmlElement*> storedSettings;
    if (const TiXmlElement* products = find_products(top->FirstChildElement()))
        for (const TiXmlElement* p = products->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            std::vector<const TiXmlElement*> found;
            // The map keeps pointers into the stored document, which stays alive and keeps its
            // setting elements until the end of the function. If a product repeats an id, emplace
            // keeps the first element.
            collect_settings(p, found);
            for (const TiXmlElement* s : found)
                storedSettings.emplace(std::make_pair(attr(p, "id"), attr(s, "id")), const_cast<TiXmlElement*>(s));
        }
    // All refused fields are looked up before the document is changed; one that has no place in it
    // could not be marked, so the refusal is raised as an error instead.
    for (const ParamsPost::Refused& refused : post.overlong)
        if (storedSettings.count({refused.product, refused.setting}) == 0)
            refuse_overlong_value(refused.product + "_" + refused.setting, refused.length, kMaxValue);

    top->SetAttribute("status", "bad_values");
    // What was typed comes back; a kept secret stays the stand-in, which the page never shows.
    for (const auto& [key, value] : post.posted) {
        const auto found = storedSettings.find(key);
        // A posted field that the stored document does not know is dropped, as there is no element
        // to hold it.
        if (found == storedSettings.end()) continue;
        if (attr(found->second, "value") == BackendProtocol::SECRET_PLACEHOLDER) continue;
        found->second->SetAttribute("value", value);
    }
    for (const ParamsPost::Refused& refused : post.overlong) {
        // The lookup cannot fail, because the loop above has already found each refused field. Old
        // error children are removed first, so that the page, which shows only the first one,
        // shows this text.
        TiXmlElement* setting = storedSettings.at({refused.product, refused.setting});
        while (TiXmlElement* old = setting->FirstChildElement("error")) setting->RemoveChild(old);
        TiXmlElement error("error");
        error.InsertEndChild(TiXmlText("The value is too long (" + std::to_string(refused.length) + " bytes; at most " +
                                       std::to_string(kMaxValue) + " are accepted)."));
        setting->InsertEndChild(error);
    }
    return compact_xml(stored);
}

}  // namespace settings
