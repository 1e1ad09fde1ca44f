// The preferences form: its record, how it is read from the back end's answer and from a post,
// and the set_preferences request.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class FormFields;
class TiXmlElement;

struct preferences_form {
    bool all_valid = true;
    int source_type = 0;  // 0 the official server, 1 a mirror, 2 a local directory
    bool source_locked = false;
    // Where a locked source came from: "configuration" (the rc file) or "command_line" (--source).
    std::string source_locked_by = "configuration";
    std::string mirror_url;
    bool mirror_url_valid = true;
    std::string mirror_url_error;
    std::string source_path;
    bool source_path_valid = true;
    std::string source_path_error;
    std::string target_path;
    bool target_path_valid = true;
    std::string target_path_error;
    bool use_proxy = false;
    std::string proxy_host;
    std::string proxy_port;
    bool proxy_valid = true;
    std::string proxy_error;
    bool proxy_auth = false;
    std::string proxy_user;
    std::string proxy_password;
    bool proxy_auth_valid = true;
    std::string proxy_auth_error;
    int ports_source = 3;  // 0 system, 1 product, 2 custom, 3 not offered
    std::string tarball_url;
    bool tarball_url_valid = true;
    std::string tarball_url_error;
    std::string ports_dir;
    bool ports_dir_readonly = true;
    bool ports_dir_valid = true;
    std::string ports_dir_error;
    bool use_cvsup = false;
    std::string cvsup_url;
    bool cvsup_valid = true;
    std::string cvsup_error;
    std::string master_site_override;
    bool master_site_override_valid = true;
    std::string master_site_override_error;
};

namespace preferences {

// The first preferences element among the element and its following siblings, or null.
const TiXmlElement* find_preferences(const TiXmlElement* first);
// The language part of a locale name: up to its first ".".
std::string locale_language(const std::string& locale);

// The longest value a field of the form may hold, in bytes.
constexpr std::size_t kMaxValue = 1023;

void read_preferences_element(const TiXmlElement* preferences, preferences_form& form);
// The objection of the element: its error HTML (the text escaped) into error_html; true when none.
bool read_field_error(const TiXmlElement* element, std::string& error_html, preferences_form& form);
int parse_source_kind(const std::string& text);
std::string build_set_preferences(const preferences_form& form);

// A field of a post that was not taken, and why (a text).
struct RefusedField {
    std::string name;
    std::string reason;
};

// The post read from the form alone. A locked source comes in hidden fields; a password field
// left empty keeps what is stored (sent as its stand-in) unless the form asks to remove it. The
// language is the form's login_locale up to its first "." when the interface has it, else empty.
// A value longer than kMaxValue, or a form without a source kind, sends nothing: refusal then
// holds the posted form as a "bad_values" answer with the refused fields marked.
struct PreferencesPost {
    preferences_form form;
    std::string locale;
    std::string refusal;
};
PreferencesPost read_preferences_post(const FormFields& fields);
// The posted form as a "bad_values" answer that marks the refused fields.
std::string refused_preferences_answer(const preferences_form& form, const std::vector<RefusedField>& refused);

}  // namespace preferences
