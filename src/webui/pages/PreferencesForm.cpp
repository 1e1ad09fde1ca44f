/*
 * Turns the preferences form into XML and back, with preferences_form as the record in between.
 * read_preferences_element fills the record from an answer; read_preferences_post fills it from a
 * browser's post, after which build_set_preferences wraps it in a request. A post with a refused
 * field goes another way: refused_preferences_answer writes the record as an answer that
 * read_preferences_element can read, errors included, so the page can show it again. Request and
 * refusal both come from preferences_element, so its element and attribute names must stay in step
 * with the reader and with the table in field_element.
 */
#include "webui/pages/PreferencesForm.h"

#include <tinyxml.h>

#include <optional>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "webui/BackendProtocol.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/RequestXml.h"
#include "webui/server/Escape.h"

namespace preferences {

namespace {

// Sets the text from the attribute when the element has it.
void take(const TiXmlElement* element, const char* name, std::string& text) {
    // Without the attribute the text keeps its earlier value, so the defaults of preferences_form
    // survive a partial answer.
    if (const char* value = element->Attribute(name)) text = value;
}

bool attribute_is(const TiXmlElement* element, const char* name, const char* expected) {
    // An absent attribute matches nothing, not even an empty expected text. Callers that must tell
    // absent from false test for the attribute first.
    const char* value = element->Attribute(name);
    return value && std::string(value) == expected;
}

bool is_catalog_language(const std::string& locale) {
    // The comparison is exact, so an encoding suffix must be cut off first; locale_language does
    // that.
    for (const auto& [display, code] : Messages::getLanguages())
        if (code == locale) return true;
    return false;
}

}  // namespace

const TiXmlElement* find_preferences(const TiXmlElement* first) {
    // A null first element ends the loop at once, so a caller that got no answer may pass it
    // straight in.
    for (const TiXmlElement* e = first; e; e = e->NextSiblingElement())
        if (e->ValueStr() == "preferences") return e;
    return nullptr;
}

// "en_US.UTF-8" becomes "en_US". Without a dot, find gives npos and substr returns the whole name.
std::string locale_language(const std::string& locale) { return locale.substr(0, locale.find('.')); }

// Looks at direct children only, so an error inside auth does not count against the proxy element
// around it. all_valid is cleared here but not set again, so one objection marks the whole form
// whatever the order in which the fields are read.
bool read_field_error(const TiXmlElement* element, std::string& error_html, preferences_form& form) {
    const TiXmlElement* error = element->FirstChildElement("error");
    if (!error) return true;
    // Only the first text node is shown. An error element without text still makes the field
    // invalid, and error_html then stays as it was.
    for (const TiXmlNode* node = error->FirstChild(); node; node = node->NextSibling()) {
        if (const TiXmlText* text = node->ToText()) {
            error_html = "<div class=\"form-error-description\">" + html_escape(text->Value()) + "</div>\n";
            break;
        }
    }
    form.all_valid = false;
    return false;
}

// Lays the answer over the record: what the answer leaves out keeps its value. The exception is
// ports_source, reset to 3 first, so that an answer without a ports element hides the ports
// options even if the record held another choice.
void read_preferences_element(const TiXmlElement* preferences, preferences_form& form) {
    form.ports_source = 3;
    for (const TiXmlElement* e = preferences->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->ValueStr();
        if (name == "source") {
            const char* type = e->Attribute("type");
            // A source element without a type is skipped whole: its lock and its paths are not
            // read either.
            if (!type) continue;
            // An unknown type falls through all three tests and leaves source_type unchanged; the
            // lock and the paths are still read.
            if (std::string(type) == "velmo")
                form.source_type = 0;
            else if (std::string(type) == "mirror")
                form.source_type = 1;
            else if (std::string(type) == "local")
                form.source_type = 2;
            form.source_locked = string_to_bool(e->Attribute("locked"));
            // Any value but "command_line" counts as "configuration", so one of two fixed words
            // goes on to the page.
            if (const char* by = e->Attribute("locked_by"))
                form.source_locked_by = std::string(by) == "command_line" ? "command_line" : "configuration";
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                if (c->ValueStr() == "mirror") {
                    take(c, "src", form.mirror_url);
                    form.mirror_url_valid = read_field_error(c, form.mirror_url_error, form);
                } else if (c->ValueStr() == "source") {
                    take(c, "path", form.source_path);
                    form.source_path_valid = read_field_error(c, form.source_path_error, form);
                } else if (c->ValueStr() == "target") {
                    take(c, "path", form.target_path);
                    form.target_path_valid = read_field_error(c, form.target_path_error, form);
                }
            }
        } else if (name == "proxy") {
            // The attribute is tested first so that a missing one keeps the record's value; a
            // present one with any text but "true" switches the proxy off.
            if (e->Attribute("use")) form.use_proxy = attribute_is(e, "use", "true");
            take(e, "host", form.proxy_host);
            take(e, "port", form.proxy_port);
            if (const TiXmlElement* auth = e->FirstChildElement("auth")) {
                if (auth->Attribute("use")) form.proxy_auth = attribute_is(auth, "use", "true");
                take(auth, "user", form.proxy_user);
                take(auth, "password", form.proxy_password);
                form.proxy_auth_valid = read_field_error(auth, form.proxy_auth_error, form);
            }
            form.proxy_valid = read_field_error(e, form.proxy_error, form);
        } else if (name == "ports") {
            const char* use = e->Attribute("use");
            const std::string kind = use ? use : "";
            if (kind == "system")
                form.ports_source = 0;
            else if (kind == "product")
                form.ports_source = 1;
            else if (kind == "custom")
                form.ports_source = 2;
            else if (kind == "not_supported")
                form.ports_source = 3;
            // The children are read whatever the kind is, so a tarball address is kept in the
            // record even while another ports source is chosen.
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                const std::string child = c->ValueStr();
                if (child == "tarball") {
                    take(c, "src", form.tarball_url);
                    form.tarball_url_valid = read_field_error(c, form.tarball_url_error, form);
                } else if (child == "target") {
                    take(c, "path", form.ports_dir);
                    // This flag leans the other way from the "use" flags: only the exact text
                    // "false" makes the directory editable, and any other value locks it.
                    if (c->Attribute("readonly")) form.ports_dir_readonly = !attribute_is(c, "readonly", "false");
                    form.ports_dir_valid = read_field_error(c, form.ports_dir_error, form);
                } else if (child == "cvsup") {
                    if (c->Attribute("use")) form.use_cvsup = attribute_is(c, "use", "true");
                    take(c, "from", form.cvsup_url);
                    form.cvsup_valid = read_field_error(c, form.cvsup_error, form);
                } else if (child == "master_site_override") {
                    // The value is the element's own text, not an attribute as with the other
                    // fields.
                    form.master_site_override =
                        tinybind::get_text(tinybind::Element(const_cast<TiXmlElement*>(c)), true);
                    form.master_site_override_valid = read_field_error(c, form.master_site_override_error, form);
                }
            }
        }
    }
}

// Reads the form's words, not those of the XML, where the official server is "velmo". Anything but
// "mirror" and "local" gives 0, so a caller that must tell a missing kind from the official server
// has to check before the call, as read_preferences_post does.
int parse_source_kind(const std::string& text) {
    if (text == "mirror") return 1;
    if (text == "local") return 2;
    return 0;
}

namespace {

// The preferences element of a request or of a redisplayed form.
TiXmlElement preferences_element(const preferences_form& form) {
    // InsertEndChild stores a copy. Each element therefore gets its attributes and children before
    // it goes into its parent; a later change to the local variable would not reach the tree.
    TiXmlElement preferences("preferences");

    TiXmlElement source("source");
    source.SetAttribute("type", form.source_type == 0 ? "velmo" : form.source_type == 1 ? "mirror" : "local");
    TiXmlElement mirror("mirror");
    mirror.SetAttribute("src", form.mirror_url);
    source.InsertEndChild(mirror);
    TiXmlElement local("source");
    local.SetAttribute("path", form.source_path);
    source.InsertEndChild(local);
    TiXmlElement target("target");
    target.SetAttribute("path", form.target_path);
    source.InsertEndChild(target);
    preferences.InsertEndChild(source);

    TiXmlElement proxy("proxy");
    proxy.SetAttribute("use", form.use_proxy ? "true" : "false");
    proxy.SetAttribute("host", form.proxy_host);
    proxy.SetAttribute("port", form.proxy_port);
    TiXmlElement auth("auth");
    auth.SetAttribute("use", form.proxy_auth ? "true" : "false");
    auth.SetAttribute("user", form.proxy_user);
    auth.SetAttribute("password", form.proxy_password);
    proxy.InsertEndChild(auth);
    preferences.InsertEndChild(proxy);

    // With ports_source 3 the element is left out altogether, and read_preferences_element turns
    // its absence into 3 again.
    if (form.ports_source != 3) {
        TiXmlElement ports("ports");
        ports.SetAttribute("use", form.ports_source == 0 ? "system" : form.ports_source == 2 ? "custom" : "product");
        // The address is written for the custom source only. With the other kinds a typed address
        // is dropped here, both from the request and from a form shown again.
        if (form.ports_source == 2) {
            TiXmlElement tarball("tarball");
            tarball.SetAttribute("src", form.tarball_url);
            ports.InsertEndChild(tarball);
        }
        TiXmlElement portsTarget("target");
        portsTarget.SetAttribute("path", form.ports_dir);
        ports.InsertEndChild(portsTarget);
        TiXmlElement cvsup("cvsup");
        cvsup.SetAttribute("use", form.use_cvsup ? "true" : "false");
        cvsup.SetAttribute("from", form.cvsup_url);
        ports.InsertEndChild(cvsup);
        TiXmlElement override("master_site_override");
        override.InsertEndChild(TiXmlText(form.master_site_override));
        ports.InsertEndChild(override);
        preferences.InsertEndChild(ports);
    }
    return preferences;
}

// The element of the redisplayed form that shows the objection to the field, or null for the
// fields that have no place of their own (choices, the language).
TiXmlElement* field_element(TiXmlElement* preferences, const std::string& field) {
    // Ties the names of the posted fields to places in the tree that preferences_element builds.
    // "proxy_pwd" leads to the auth element inside proxy, while "proxy_host" has a null child and
    // leads to proxy itself. A renamed element or form field has to be changed here too.
    static const struct {
        const char* field;
        const char* section;
        const char* child;  // null: the section itself
    } places[] = {
        {"mirror_url", "source", "mirror"}, {"source_path", "source", "source"}, {"target_path", "source", "target"},
        {"proxy_host", "proxy", nullptr},   {"proxy_port", "proxy", nullptr},    {"proxy_user", "proxy", "auth"},
        {"proxy_pwd", "proxy", "auth"},     {"tarball_url", "ports", "tarball"}, {"ports_dir", "ports", "target"},
        {"cvsup_url", "ports", "cvsup"},
    };
    for (const auto& place : places) {
        if (field != place.field) continue;
        // A listed field can still lack its element: there is no ports section with ports_source
        // 3, and no tarball unless it is 2. The result is then null, and the caller puts no mark
        // on the field.
        TiXmlElement* section = preferences->FirstChildElement(place.section);
        if (!section || !place.child) return section;
        return section->FirstChildElement(place.child);
    }
    return nullptr;
}

}  // namespace

// Sends the record as it stands, without checking it, so the caller must first see that the post's
// refusal is empty. The password may be the placeholder that stands for the stored one.
std::string build_set_preferences(const preferences_form& form) {
    TiXmlElement request = request_element("set_preferences");
    request.InsertEndChild(preferences_element(form));
    return request_text(request);
}

std::string refused_preferences_answer(const preferences_form& form, const std::vector<RefusedField>& refused) {
    // The form as posted, but a password typed anew is not written back into the page.
    preferences_form shown = form;
    if (shown.proxy_password != BackendProtocol::SECRET_PLACEHOLDER) shown.proxy_password.clear();
    TiXmlElement preferences = preferences_element(shown);
    // preferences_element leaves the lock out, since the request does not carry it. The page shown
    // again needs it, or the controls of a locked source would come back enabled.
    if (form.source_locked) {
        preferences.FirstChildElement("source")->SetAttribute("locked", "true");
        preferences.FirstChildElement("source")->SetAttribute("locked_by", form.source_locked_by);
    }
    // Written for both states, because the reader's record starts out read-only and a missing
    // attribute would leave it so. The target needs no null check: preferences_element puts one
    // into every ports element.
    if (TiXmlElement* ports = preferences.FirstChildElement("ports"))
        ports->FirstChildElement("target")->SetAttribute("readonly", form.ports_dir_readonly ? "true" : "false");
    // The marks go in before the tree is copied into the root below. Two refused fields can share
    // an element: proxy_host and proxy_port both land on proxy, and read_field_error then shows
    // only the first reason, while the warnings carry both.
    for (const RefusedField& field : refused) {
        if (TiXmlElement* place = field_element(&preferences, field.name)) {
            TiXmlElement error("error");
            error.InsertEndChild(TiXmlText(field.reason));
            place->InsertEndChild(error);
        }
    }
    TiXmlDocument document;
    TiXmlElement root("setwright");
    root.SetAttribute("status", "bad_values");
    root.InsertEndChild(preferences);
    // Each reason is repeated as a warning, so a field without an element of its own, such as
    // srctype, still has its reason in the answer.
    for (const RefusedField& field : refused) {
        TiXmlElement warning("warning");
        warning.InsertEndChild(TiXmlText(field.reason));
        root.InsertEndChild(warning);
    }
    document.InsertEndChild(root);
    return compact_xml(document);
}

// Reads every field before deciding, so that a refusal lists all the objections at once and shows
// the complete form. The choice of language is kept apart from the refusal: locale is filled in
// either case.
PreferencesPost read_preferences_post(const FormFields& fields) {
    PreferencesPost post;
    std::vector<RefusedField> refused;
    // Every value is read whole; each one that is too long is refused at its field.
    const auto value = [&](const char* name) -> std::optional<std::string> {
        std::optional<std::string> text = fields.find(name);
        // Counts bytes before any trimming: 1023 pass, 1024 are refused. The long text is still
        // returned, so the form shown again holds what was typed.
        if (text && text->size() > kMaxValue)
            refused.push_back({name, "The value of the field '" + std::string(name) + "' is too long (" +
                                         std::to_string(text->size()) + " bytes; at most " + std::to_string(kMaxValue) +
                                         " are accepted). Nothing was changed."});
        return text;
    };
    // An absent field reads as the empty text. This suits the checkboxes, which a browser does not
    // post when they are unticked: the comparison with "true" then gives false.
    const auto text = [&](const char* name) { return value(name).value_or(""); };

    preferences_form& form = post.form;
    // A locked source comes back in hidden fields, since the browser does not post the disabled
    // ones; a form without a source kind could only name the official server by mistake.
    if (std::optional<std::string> kind = value("srctype")) {
        form.source_type = parse_source_kind(*kind);
    } else {
        refused.push_back({"srctype", "The form names no installation source. Nothing was changed."});
    }
    form.source_locked = text("source_locked") == "true";
    // Only the one known word is taken over; any other posted text leaves the default
    // "configuration", and so never reaches the answer.
    if (text("source_locked_by") == "command_line") form.source_locked_by = "command_line";
    form.mirror_url = text("mirror_url");
    form.source_path = text("source_path");
    form.target_path = text("target_path");
    form.use_proxy = text("use_proxy") == "true";
    form.proxy_host = text("proxy_host");
    form.proxy_port = text("proxy_port");
    form.proxy_auth = text("proxy_auth") == "true";
    form.proxy_user = text("proxy_user");
    form.proxy_password = text("proxy_pwd");
    // The page never shows the stored password: an empty field keeps it unless the form asks to
    // remove it. Whether one is stored is the back end's to know, not the page's hidden field: a
    // page shown again after a refused post says none while one is stored, and the back end keeps
    // an empty one for the stand-in as well.
    if (form.proxy_password.empty() && text("proxy_pwd_clear") != "true")
        form.proxy_password = BackendProtocol::SECRET_PLACEHOLDER;
    const std::string snapshot = text("snapshot");
    // A missing or unknown choice gives 3, and no ports element is sent. That is the normal case
    // for a page on which the ports options were not offered.
    form.ports_source = snapshot == "system_ports"    ? 0
                        : snapshot == "custom_ports"  ? 2
                        : snapshot == "product_ports" ? 1
                                                      : 3;
    form.tarball_url = text("tarball_url");
    // The field is posted only while the page lets it be edited.
    const std::optional<std::string> portsDir = value("ports_dir");
    form.ports_dir = portsDir.value_or("");
    // Absent and empty differ here: a field posted empty is editable, a missing one read-only. The
    // flag is used only when a refused form is shown again.
    form.ports_dir_readonly = !portsDir;
    form.use_cvsup = text("cvsup") == "true";
    form.cvsup_url = text("cvsup_url");
    form.master_site_override = text("master_site_override");

    // The language is a field of its own: one the interface does not have leaves the language as
    // it is, and the other fields go on.
    const std::string locale = locale_language(text("login_locale"));
    // A rejected name is logged but adds nothing to refused, so it cannot hold back the other
    // fields. An empty one passes without a warning.
    if (is_catalog_language(locale))
        post.locale = locale;
    else if (!locale.empty())
        Log::Line(1) << "Warning: the preferences named an unknown interface language; the language stays.";

    // Stands after the last field, when both the record and the list are complete, and before the
    // trimming, so that the user sees the values as they were typed.
    if (!refused.empty()) {
        post.refusal = refused_preferences_answer(form, refused);
        return post;
    }
    // Drops blanks around pasted paths and addresses. The port, the user name and the password are
    // left as posted; in a password a blank may count.
    for (std::string* field : {&form.mirror_url, &form.source_path, &form.target_path, &form.proxy_host,
                               &form.tarball_url, &form.ports_dir, &form.cvsup_url, &form.master_site_override})
        *field = trim_copy(*field);
    return post;
}

}  // namespace preferences
