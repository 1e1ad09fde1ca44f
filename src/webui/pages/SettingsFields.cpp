/*
 * Turns the setting elements of an answer into form fields and the scripts that drive them.
 * render_settings_list walks a list and hands each setting to render_setting, which reads its
 * common parts once and picks a renderer by type. Check boxes with dependants and selection lists
 * with branches call the walker again, so settings nest to any depth. Everything is appended to
 * one shared FieldsOutput, so the order of the appends is the order on the page. Each field is
 * named by product id, "_" and setting id, and the posted form is read back by the same key.
 */
#include "webui/pages/SettingsFields.h"

#include <tinyxml.h>

#include <vector>

#include "webui/BackendProtocol.h"
#include "webui/server/Escape.h"

namespace settings {

namespace {

// How the back end names the type of a hidden setting: rendered as "hidden", so that the setting
// goes back with its value instead of an empty one.
const char* const kHiddenTypeTag = "__type_hidden__tei9Rae9__";

// Null when the attribute is absent, so the result must be tested before it goes into a
// std::string.
const char* attr(const TiXmlElement* element, const char* name) { return element->Attribute(name); }

// The first text node of the named child, or null.
const char* child_text(const TiXmlElement* element, const char* name) {
    const TiXmlElement* child = element->FirstChildElement(name);
    if (!child) return nullptr;
    // ToText gives null for comments and nested elements, so the loop steps over them to reach the
    // text.
    for (const TiXmlNode* node = child->FirstChild(); node; node = node->NextSibling())
        if (const TiXmlText* text = node->ToText()) return text->Value();
    return nullptr;
}

// The parts that the renderers share, copied out of the element as plain text; escaping is left to
// the place where each one is written.
struct Basics {
    std::string id;
    std::string label;
    std::string value;
    std::string error;
    // Set only when the error child holds a text node, so an empty error element marks nothing.
    bool hasError = false;
    // The back end holds a secret here and sent only its stand-in.
    bool storedSecret = false;
};

// The setting must have an id, since a null one cannot be assigned to the string; render_setting
// checks this before the call. A setting without a name text is labelled with its id.
Basics read_setting_basics(const TiXmlElement* setting) {
    Basics b;
    b.id = attr(setting, "id");
    const char* name = child_text(setting, "name");
    b.label = name ? name : b.id;
    if (const char* value = attr(setting, "value")) b.value = value;
    if (const char* error = child_text(setting, "error")) {
        b.error = error;
        b.hasError = true;
    }
    if (b.value == BackendProtocol::SECRET_PLACEHOLDER) {
        b.storedSecret = true;
        b.value.clear();
    }
    return b;
}

// Leaves both the div and the span open: the caller goes on with "</span>", adds the value part
// and closes the div. Static texts pass false for showError and so never get the error class.
std::string label_opening(const Basics& b, bool showError) {
    return std::string("        <div class=\"label") + (showError && b.hasError ? " form-error" : "") +
           "\">\n          <span class=\"field-name\">" + html_escape(b.label);
}

std::string error_block(const Basics& b) {
    if (!b.hasError) return "";
    return "        <div class=\"form-error-description\">" + html_escape(b.error) + "</div>\n";
}

// Gives script text, not HTML: the key is quoted as a JSON string, and the result goes only into
// the script parts of the output.
std::string element_by_id(const std::string& key) { return "document.getElementById(" + json_quote(key) + ")"; }

void render_static_text(const Basics& b, FieldsOutput& out) {
    out.components_settings += label_opening(b, false) +
                               "</span>\n          <span class=\"field-value\"><span class=\"param\">" +
                               html_escape(b.value) + "</span></span>\n        </div>\n";
}

void render_hidden(const Basics& b, const std::string& key, FieldsOutput& out) {
    out.components_settings +=
        "        <input type=\"hidden\" name=\"" + html_escape(key) + "\" value=\"" + html_escape(b.value) + "\" />\n";
}

void render_text(const Basics& b, const std::string& key, bool password, FieldsOutput& out) {
    // A password, and any value the back end keeps secret, is never written into the page.
    const bool secret = password || b.storedSecret;
    out.components_settings +=
        label_opening(b, true) + "</span>\n          <span class=\"field-value\">" +
        "<input class=\"input-text\" type=\"" + (secret ? "password" : "text") + "\" name=\"" + html_escape(key) +
        "\" id=\"" + html_escape(key) + "\" value=\"" + (secret ? std::string() : html_escape(b.value)) + "\"" +
        (secret ? " autocomplete=\"new-password\"" : "") + " /></span>\n        </div>\n" + error_block(b);
    // An empty field keeps a stored secret; removing it takes a box of its own.
    if (b.storedSecret) {
        // The bare setting id goes in here, not the key, because build_component_params_post
        // compares this list with the ids of the product's parameter list. The removal box below
        // is named after the whole key.
        out.kept_secrets += b.id + " ";
        out.components_settings +=
            "        <div class=\"label\"><label><input class=\"chbox\" type=\"checkbox\" name=\"" +
            html_escape(clear_secret_field(key)) + "\" value=\"true\" /> " + "Remove the stored value</label></div>\n";
    }
}

// Writes the select element first, then one hidden block for each choice that has settings, and a
// script function that shows the block of the chosen entry. The function is also queued as an
// initial call, so the page opens with the right block visible.
void render_enum(const TiXmlElement* setting, const Basics& b, const std::string& key, const std::string& product,
                 FieldsOutput& out) {
    const std::string fn = "handleClick_" + script_name(key);
    std::string html = label_opening(b, true) + "</span>\n          <span class=\"field-value\">\n" +
                       "            <select  name=\"" + html_escape(key) + "\" id=\"" + html_escape(key) +
                       "\" onclick=\"" + html_escape(fn + "()") + "\" onchange=\"" + html_escape(fn + "()") + "\">\n";
    // Ids of the choices that have a settings child. The script first hides the blocks of all of
    // these, then shows at most one.
    std::vector<std::string> branches;
    for (const TiXmlElement* choice = setting->FirstChildElement("choice"); choice;
         choice = choice->NextSiblingElement("choice")) {
        const char* id = attr(choice, "id");
        if (!id) return;
        html += std::string("              <option value=\"") + html_escape(id) + "\"" +
                (b.value == id ? " selected=\"true\"" : "") + ">";
        // A choice may have several name children; the option text is the first text node of each,
        // joined without a separator.
        for (const TiXmlElement* name = choice->FirstChildElement("name"); name;
             name = name->NextSiblingElement("name")) {
            for (const TiXmlNode* node = name->FirstChild(); node; node = node->NextSibling())
                if (const TiXmlText* text = node->ToText()) {
                    html += html_escape(text->Value());
                    break;
                }
        }
        html += "</option>\n";
        for (const TiXmlElement* s = choice->FirstChildElement("settings"); s; s = s->NextSiblingElement("settings"))
            branches.push_back(id);
    }
    html += "            </select>\n          </span>\n        </div>\n" + error_block(b);
    out.components_settings += html;
    // Queued even when no choice has a branch, and the select always names the function too, so it
    // is defined below in either case, then with an empty body.
    out.initial_recheck_code += "\t" + fn + "();\n";

    // Collected in a local string because rendering the branches appends the functions of nested
    // settings to checking_code; writing there directly would put those inside this unfinished
    // body.
    std::string function = "function " + fn + "()\n{\n";
    if (!branches.empty()) {
        function += "\tvar ctlval = " + element_by_id(key) + ".value;\n";
        // A block's id is the key, "_" and the choice id: for key "p1_mode" and choice "fast" it
        // is "p1_mode_fast". The script builds the same id from the selected value, so both sides
        // must change together.
        for (const std::string& c : branches)
            function += "\t" + element_by_id(key + "_" + c) + ".style.display='none';\n";
        // A choice without a branch has no block to show.
        function += "\tvar shown = document.getElementById(" + json_quote(key + "_") +
                    " + ctlval);\n\tif (shown) shown.style.display='block';\n";
        for (const TiXmlElement* choice = setting->FirstChildElement("choice"); choice;
             choice = choice->NextSiblingElement("choice")) {
            const TiXmlElement* branch = choice->FirstChildElement("settings");
            if (!branch) continue;
            // The block starts hidden and only the script reveals it. The attribute exists here,
            // as the first loop has already left the function on a choice without an id.
            out.components_settings +=
                "        <div style=\"display: none\" id=\"" + html_escape(key + "_" + attr(choice, "id")) + "\">\n";
            render_settings_list(branch, out, product);
            out.components_settings += "        </div>\n";
        }
    }
    function += "}\n";
    out.checking_code += function;
}

// Adds one disableField line for each setting in the list. Groups are only containers, so their
// settings count as members of the list itself; the walk does not go into the settings below a
// setting.
void append_disable_lines(const TiXmlElement* list, const std::string& product, std::string& code) {
    for (const TiXmlElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "group") {
            append_disable_lines(child, product, code);
        } else if (child->ValueStr() == "setting") {
            const char* id = attr(child, "id");
            if (!id) continue;
            // Static texts carry no element: nothing to disable there.
            code += "\tdisableField(" + json_quote(product + "_" + id) + ", dstatus);\n";
        }
    }
}

// A check box without dependants gets neither a function nor a handler. With them, the generated
// function sets dstatus to false while the box is ticked and to true otherwise, and passes it on
// for each dependant.
void render_boolean(const TiXmlElement* setting, const Basics& b, const std::string& key, const std::string& product,
                    FieldsOutput& out) {
    const std::string fn = "handleClick_" + script_name(key);
    std::string html = label_opening(b, true) + "</span>\n          <span class=\"field-value\">" +
                       "<input class=\"chbox\" type=\"checkbox\" name=\"" + html_escape(key) + "\" id=\"" +
                       html_escape(key) + "\"  value=\"true\"" + (b.value == "true" ? " checked=\"\"" : "");
    const TiXmlElement* dependants = setting->FirstChildElement("settings");
    if (dependants) {
        out.checking_code +=
            "function " + fn +
            "(ctl)\n{\n\tvar dstatus;\n\tif(ctl.checked) { dstatus = false; } else { dstatus = true }\n\n";
        // The function is finished before the dependants are rendered below, so their own
        // functions follow it instead of landing inside it.
        append_disable_lines(dependants, product, out.checking_code);
        out.checking_code += "}\n";
        // The box's own call is queued before those of its dependants, so on loading an outer box
        // is handled before the boxes inside it.
        out.initial_recheck_code += "\t" + fn + "(" + element_by_id(key) + ");\n";
        html += " onclick=\"" + html_escape(fn + "(this)") + "\"";
    }
    html += " /></span>\n        </div>\n" + error_block(b);
    out.components_settings += html;
    if (dependants) render_settings_list(dependants, out, product);
}

}  // namespace

std::string kept_secrets_field(const std::string& product) { return "kept_secrets." + product; }
std::string clear_secret_field(const std::string& key) { return "clear_secret." + key; }

std::string script_name(const std::string& key) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: with a signed char a byte from 0x80 up would be negative, and c
    // >> 4 would index outside the table. The key "a-b" becomes "a$2db", since "-" is 0x2d. "$"
    // itself becomes "$24", which keeps the mapping unambiguous.
    for (unsigned char c : key) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '$';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void render_setting(const TiXmlElement* setting, FieldsOutput& out, const std::string& product) {
    const char* id = attr(setting, "id");
    const char* typeText = attr(setting, "type");
    // Without an id or a type nothing is added, not even to the parameter list.
    if (!id || !typeText) return;
    const std::string type = typeText;
    // The ids listed here decide which fields the posted form is searched for. A static text has
    // no input element and would come back as an empty value, so it is left out.
    if (type != "static-text") out.parameter_lists += std::string(id) + " ";
    const Basics b = read_setting_basics(setting);
    // Product "p1" and setting "port" give "p1_port"; build_component_params_post puts the same
    // key together again.
    const std::string key = product + "_" + b.id;
    if (type == "integer" || type == "string" || type == "float" || type == "email" || type == "domain-name" ||
        type == "host-name" || type == "path" || type == "url")
        render_text(b, key, false, out);
    else if (type == "password")
        render_text(b, key, true, out);
    else if (type == "static-text")
        render_static_text(b, out);
    else if (type == "hidden" || type == kHiddenTypeTag)
        render_hidden(b, key, out);
    else if (type == "boolean")
        render_boolean(setting, b, key, product, out);
    else if (type == "enum")
        render_enum(setting, b, key, product, out);
}

// Groups are flattened: their settings appear in document order without markup of their own.
// Elements of other names are skipped.
void render_settings_list(const TiXmlElement* list, FieldsOutput& out, const std::string& product) {
    for (const TiXmlElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "setting")
            render_setting(child, out, product);
        else if (child->ValueStr() == "group")
            render_settings_list(child, out, product);
    }
}

}  // namespace settings
