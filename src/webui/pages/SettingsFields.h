// The form fields of the component settings page: one renderer per setting type, the walker over
// settings lists and groups, and the scripts that disable a check box's dependants and show the
// branch of the chosen entry of a selection list. Texts from the answer are escaped for the place
// they go to; ids inside scripts are JSON strings and script names are made of safe characters.
#pragma once

#include <string>

class TiXmlElement;

namespace settings {

// What the renderers append to, in the page's variables of the same names.
struct FieldsOutput {
    std::string components_settings;   // HTML of the fields
    std::string parameter_lists;       // ids of the fields sent back, each followed by a blank
    std::string checking_code;         // script functions handleClick_<key>
    std::string initial_recheck_code;  // script lines that call them once the page has loaded
    std::string kept_secrets;          // ids of the product's settings whose secret the back end keeps
};

// The hidden list of a product's settings whose secrets the back end keeps, and the check box that
// removes one of them: names that no setting key takes, since keys begin with a product id.
std::string kept_secrets_field(const std::string& product);
std::string clear_secret_field(const std::string& key);

void render_settings_list(const TiXmlElement* list, FieldsOutput& out, const std::string& product);
void render_setting(const TiXmlElement* setting, FieldsOutput& out, const std::string& product);

// The script name part of a field key: letters, digits and "_" stay, any other byte is "$" and
// two hexadecimal digits, so that two keys never share a name and none can break out of it.
std::string script_name(const std::string& key);

}  // namespace settings
