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
    if (!list) return;
    out.components_settings += "      <fieldset>\n        <legend>" + html_escape(legend) + "</legend>\n";
    render_settings_list(list, out, product);
    out.components_settings += "      </fieldset>\n";
}

// Every setting element under the element, at any depth (branches and dependants included).
void collect_settings(const TiXmlElement* element, std::vector<const TiXmlElement*>& found) {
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

bool render_product_settings(const TiXmlElement* product, FieldsOutput& out, std::string& product_list) {
    const char* id = product->Attribute("id");
    const char* name = product->Attribute("name");
    if (!name) return false;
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
    const std::string ids = out.parameter_lists.substr(mark);
    out.parameter_lists.resize(mark);
    out.parameter_lists += "        <input type=\"hidden\" name=\"" + attribute_escape(p + "_parameters") +
                           "\" value=\"" + attribute_escape(ids) + "\" />\n";
    return true;
}

ParamsPost build_component_params_post(const FormFields& form, const std::string& stored_settings) {
    // Secrets the back end keeps, and where each stored setting stands, by product and setting id.
    TiXmlDocument stored;
    tinybind::parse_text(stored, stored_settings);
    std::set<std::pair<std::string, std::string>> keptSecrets;
    std::map<std::pair<std::string, std::string>, TiXmlElement*> storedSettings;
    const TiXmlElement* root = stored.RootElement();
    if (const TiXmlElement* products = find_products(root ? root->FirstChildElement() : nullptr))
        for (const TiXmlElement* p = products->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            std::vector<const TiXmlElement*> found;
            collect_settings(p, found);
            for (const TiXmlElement* s : found) {
                const std::pair<std::string, std::string> key{attr(p, "id"), attr(s, "id")};
                if (attr(s, "value") == BackendProtocol::SECRET_PLACEHOLDER) keptSecrets.insert(key);
                storedSettings.emplace(key, const_cast<TiXmlElement*>(s));
            }
        }

    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "set_component_params");
    request.InsertEndChild(command);
    TiXmlElement productsElement("products");
    std::vector<std::pair<std::pair<std::string, std::string>, std::size_t>> overlong;
    for (const std::string& p : split_quoted_values(form.get("product_list", kMaxProductList))) {
        TiXmlElement product("product");
        product.SetAttribute("id", p);
        TiXmlElement list("settings");
        for (const std::string& s : split_quoted_values(form.get(p + "_parameters", kMaxParameterList))) {
            std::string value = form.find(p + "_" + s).value_or("");
            if (value.size() > kMaxValue) {
                overlong.push_back({{p, s}, value.size()});
                continue;
            }
            if (value.empty() && keptSecrets.count({p, s})) value = BackendProtocol::SECRET_PLACEHOLDER;
            TiXmlElement setting("setting");
            setting.SetAttribute("id", s);
            setting.SetAttribute("value", value);
            list.InsertEndChild(setting);
        }
        product.InsertEndChild(list);
        productsElement.InsertEndChild(product);
    }
    request.InsertEndChild(productsElement);
    document.InsertEndChild(request);
    if (overlong.empty()) return {compact_xml(document) + "\n", ""};

    // Nothing is sent: the stored form comes back with the refused fields marked.
    TiXmlElement* top = stored.RootElement();
    if (!top || top->ValueStr() != "setwright") {
        const auto& [key, length] = overlong.front();
        refuse_overlong_value(key.first + "_" + key.second, length, kMaxValue);
    }
    top->SetAttribute("status", "bad_values");
    for (const auto& [key, length] : overlong) {
        const auto found = storedSettings.find(key);
        if (found == storedSettings.end()) refuse_overlong_value(key.first + "_" + key.second, length, kMaxValue);
        TiXmlElement* setting = found->second;
        while (TiXmlElement* old = setting->FirstChildElement("error")) setting->RemoveChild(old);
        TiXmlElement error("error");
        error.InsertEndChild(TiXmlText("The value is too long (" + std::to_string(length) + " bytes; at most " +
                                       std::to_string(kMaxValue) + " are accepted)."));
        setting->InsertEndChild(error);
    }
    return {"", compact_xml(stored)};
}

}  // namespace settings
