/*
 * Turns the back end's XML product tree into the script literal for the browser, and turns the
 * posted form back into a request. Rendering is recursive: a product collects its nodes through
 * render_tree_nodes, which calls the group renderers, and these come back to it for their own
 * children. The literal is put together by hand, so texts from the XML pass through json_quote and
 * flags are reduced to true or false. The functions share no state; finished entries travel upward
 * in vectors that join turns into one string.
 */
#include "webui/pages/ComponentTreeData.h"

#include <tinyxml.h>

#include "common/QuotedValueList.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/RequestXml.h"
#include "webui/server/Escape.h"

namespace component_tree {

namespace {

// A null element and a missing attribute both give an empty string, so callers need no null check
// of their own.
std::string attr(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

// Only the exact text "true" is true for the flags of the tree.
const char* flag(const TiXmlElement* element, const char* name) {
    // The result is a string literal, so the pointer stays valid after the temporary from attr is
    // gone.
    return attr(element, name) == "true" ? "true" : "false";
}

std::string join(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

std::string node_list(const TiXmlElement* parent) {
    std::vector<std::string> entries;
    render_tree_nodes(parent, entries);
    return join(entries, ",\n");
}

}  // namespace

std::string render_component_entry(const TiXmlElement* c) {
    std::string out = "    { type: 'component', ";
    out += "id: " + json_quote(attr(c, "id")) + ", ";
    out += "name: " + json_quote(attr(c, "description")) + ", ";
    out += "action: " + json_quote(attr(c, "action")) + ", ";
    // The std::string is needed because flag gives a char pointer, and two char pointers cannot be
    // added.
    out += std::string("installed: ") + flag(c, "installed") + ", ";
    out += std::string("required: ") + flag(c, "required") + ", ";
    out += std::string("uninstallSupport: ") + flag(c, "uninstall_support") + ", ";
    out += std::string("markedForInstall: ") + flag(c, "markedForInstall") + ", ";
    out += std::string("markedForRemove: ") + flag(c, "markedForRemove") + "}";
    return out;
}

std::string render_group_entry(const TiXmlElement* g) {
    // A group without known children still gets a valid, empty components array, because node_list
    // then returns an empty string.
    return "  { type: 'group', id: " + json_quote(attr(g, "name")) + ", name: " + json_quote(attr(g, "description")) +
           ", components: [\n" + node_list(g) + "  ]\n  }";
}

std::string render_radio_group_entry(const TiXmlElement* g) {
    return "   { type: 'radiogroup', id: " + json_quote(attr(g, "name")) +
           ", name: " + json_quote(attr(g, "description")) + ", selected: " + flag(g, "selected") +
           ", components: [\n" + node_list(g) + "  ]\n   }";
}

// Appends to entries without clearing it, which lets render_product_entry gather several
// components elements into one list.
void render_tree_nodes(const TiXmlElement* parent, std::vector<std::string>& entries) {
    for (const TiXmlElement* child = parent->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::string entry;
        if (child->ValueStr() == "group")
            entry = render_group_entry(child);
        else if (child->ValueStr() == "alternative_components")
            entry = render_radio_group_entry(child);
        else if (child->ValueStr() == "component")
            entry = render_component_entry(child);
        // An element of another name leaves the entry empty. Pushing it could leave two commas in
        // a row in the array.
        if (!entry.empty()) entries.push_back(entry);
    }
}

std::string render_product_entry(const TiXmlElement* product) {
    std::vector<std::string> entries;
    for (const TiXmlElement* list = product->FirstChildElement("components"); list;
         list = list->NextSiblingElement("components"))
        render_tree_nodes(list, entries);
    return json_quote(attr(product, "id")) + ": {\n name: " + json_quote(attr(product, "name")) +
           ",\n uninstall: " + flag(product, "uninstall_support") + ",\n components: [\n" + join(entries, ",\n") +
           " ]\n}\n";
}

std::string render_products_config(const TiXmlElement* first) {
    std::vector<std::string> entries;
    for (const TiXmlElement* e = first; e; e = e->NextSiblingElement()) {
        // The products elements share their level with other parts of the answer, such as
        // dependencies_info, so the siblings are filtered by name.
        if (e->ValueStr() != "products") continue;
        for (const TiXmlElement* p = e->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            std::string entry = render_product_entry(p);
            if (!entry.empty()) entries.push_back(entry);
        }
    }
    return "{\n" + join(entries, ",\n") + "}";
}

DependencyLists read_dependencies_info(const TiXmlElement* info) {
    std::vector<std::string> install, remove, conflict;
    // A null info skips the loop and gives three empty lists.
    for (const TiXmlElement* c = info ? info->FirstChildElement("component") : nullptr; c;
         c = c->NextSiblingElement("component")) {
        const std::string description = attr(c, "description");
        if (description.empty()) continue;
        const std::string type = attr(c, "type");
        if (type == "install")
            install.push_back(description);
        else if (type == "remove")
            remove.push_back(description);
        else if (type == "conflict")
            conflict.push_back(description);
    }
    // The initializer is positional and must follow the member order of DependencyLists: install,
    // remove, conflict.
    return {join(install, ", "), join(remove, ", "), join(conflict, ", ")};
}

// Field names are built from the posted ids. If product_list holds P and P_components holds a and
// b, the states are read from P_a and P_b; when only P_a is filled, P is sent with one component.
std::string build_component_selection_request(const FormFields& form) {
    TiXmlElement request = request_element("component_selection");
    // The mark decides whether the element is sent at all, and force_old_patch only fills its
    // confirm attribute. A marked form without the confirmation therefore sends confirm as false.
    if (!form.get("force_old_patch_mark", 1023).empty()) {
        TiXmlElement reinstall("reinstall_old_patch");
        reinstall.SetAttribute("confirm", form.get("force_old_patch", 1023) == "true" ? "true" : "false");
        request.InsertEndChild(reinstall);
    }
    TiXmlElement products("products");
    for (const std::string& productId : split_quoted_values(form.get("product_list", kMaxProductList))) {
        TiXmlElement product("product");
        product.SetAttribute("id", productId);
        TiXmlElement components("components");
        const std::string list = form.get(productId + "_components", kMaxComponentList);
        for (const std::string& componentId : split_quoted_values(list)) {
            const std::string state = form.get(productId + "_" + componentId, kMaxComponentState);
            // An absent state and an empty one count the same: the component is left out, but its
            // product is still sent.
            if (state.empty()) continue;
            TiXmlElement component("component");
            component.SetAttribute("id", componentId);
            component.SetAttribute("state", state);
            components.InsertEndChild(component);
        }
        // InsertEndChild stores a copy, so an element must be complete before it goes into its
        // parent. Anything added to components after this call would be missing from the request.
        product.InsertEndChild(components);
        products.InsertEndChild(product);
    }
    request.InsertEndChild(products);
    return request_text(request);
}

}  // namespace component_tree
