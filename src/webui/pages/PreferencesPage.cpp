/*
 * Serves the preferences page, from the session check to the finished HTML. preferences_page gives
 * run_page the get_preferences request and post_preferences as the handler for a post, and gets
 * back the answer to show. That answer can be the back end's or, when a field was refused, one
 * built from the post alone. fill_preferences_variables treats both alike, as both hold a
 * preferences element, and turns it into template variables by way of preferences_form.
 */
#include "webui/pages/PreferencesPage.h"

#include <tinyxml.h>

#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/PageText.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Session.h"

namespace {

const char kPreferencesCommand[] = "get_preferences";

}  // namespace

using namespace preferences;

// Leaves in answer the text the page is then built from: the back end's reply to set_preferences,
// or the refusal. The language goes to the back end in a call of its own, and only when it differs
// from the current one.
void post_preferences(shttpd_request* request, std::string& answer) {
    // Built from the form alone: asking the back end first would only race with it.
    const PreferencesPost post = read_preferences_post(FormFields::of(request));
    // The language is its own choice, taken also when another field is refused.
    if (!post.locale.empty() && post.locale != locale_language(Messages().getLocale())) set_backend_locale(post.locale);
    // A refusal that is not empty is already a complete answer. set_preferences is then not sent
    // at all, so no part of a refused form is saved.
    answer = post.refusal.empty() ? ask_backend(build_set_preferences(post.form)) : post.refusal;
}

namespace {

// Sets the label's class and the message together, so that the two cannot disagree. The message
// goes in as HTML because read_field_error has already escaped the text and wrapped it in a div;
// raw text must not be passed here.
void set_field_status(TemplateVars& vars, const char* status, const char* errmsg, bool valid,
                      const std::string& error_html) {
    vars.set_attribute(status, valid ? "label" : "label form-error");
    vars.set_html(errmsg, valid ? std::string() : error_html);
}

}  // namespace

// Accepts a null answer: find_preferences then finds nothing, and the page is filled from the
// defaults of preferences_form.
void fill_preferences_variables(TemplateVars& vars, const TiXmlElement* answer) {
    preferences_form form;
    set_qz_version(vars);
    const TiXmlElement* found = find_preferences(answer);
    if (found)
        read_preferences_element(found, form);
    else
        form.ports_source = 3;
    // Without a preferences element the form holds only defaults, and posting those could replace
    // what is stored, so the template is told to disable the submit control.
    vars.set_html("submit_disabled", found ? "" : "disabled");
    // One flag for the whole form: a single error read from any field is enough for "yes".
    vars.set("show_validation_warning", form.all_valid ? "no" : "yes");
    std::string selector;
    build_language_selector(selector, false);
    vars.set_html("language_selector", selector);
    // Browsers leave disabled controls out of a post. Whatever is disabled here must therefore
    // also come back through hidden fields, or read_preferences_post would refuse the form for its
    // missing source kind.
    vars.set_html("source_controls_disabled", form.source_locked ? "disabled" : "");
    // A locked source says where it came from, and so how to change it.
    const bool by_command_line = form.source_locked_by == "command_line";
    vars.set("source_lock_note", by_command_line ? catalog_text("web_source_locked_by_command_line")
                                                 : catalog_text("web_field_locked_by_vendor") + " " +
                                                       catalog_text("web_enable_source_edit_hint"));
    vars.set("source_lock_field_note",
             catalog_text(by_command_line ? "web_field_set_by_command_line" : "web_field_locked_by_vendor"));
    vars.set_attribute("source_locked_by", form.source_locked_by);
    // source_type holds 0, 1 or 2, so exactly one of the three options is selected; an answer with
    // an unknown type shows the official server.
    vars.set_html("source_type_official_selected", form.source_type == 0 ? "selected" : "");
    vars.set_html("source_type_mirror_selected", form.source_type == 1 ? "selected" : "");
    vars.set_html("source_type_local_selected", form.source_type == 2 ? "selected" : "");
    // What the hidden fields of a locked source post back.
    vars.set_attribute("source_type_value", form.source_type == 1   ? "mirror"
                                            : form.source_type == 2 ? "local"
                                                                    : "official");
    vars.set_attribute("mirror_url", form.mirror_url);
    set_field_status(vars, "mirror_url_status", "mirror_url_errmsg", form.mirror_url_valid, form.mirror_url_error);
    vars.set_attribute("source_path", form.source_path);
    set_field_status(vars, "source_path_status", "source_path_errmsg", form.source_path_valid, form.source_path_error);
    vars.set_attribute("target_path", form.target_path);
    set_field_status(vars, "target_path_status", "target_path_errmsg", form.target_path_valid, form.target_path_error);
    vars.set_html("use_proxy", form.use_proxy ? "checked" : "");
    vars.set_attribute("proxy_host", form.proxy_host);
    vars.set_attribute("proxy_port", form.proxy_port);
    set_field_status(vars, "proxy_status", "proxy_errmsg", form.proxy_valid, form.proxy_error);
    vars.set_html("proxy_auth", form.proxy_auth ? "checked" : "");
    vars.set_attribute("proxy_user", form.proxy_user);
    // The password field stays empty: a stored password never reaches the browser.
    vars.set("proxy_pwd_stored", form.proxy_password.empty() ? "no" : "yes");
    // The proxy's sign-in has a status of its own: an error inside the auth element marks this
    // label and leaves proxy_status alone.
    set_field_status(vars, "proxy_auth_status", "proxy_auth_errmsg", form.proxy_auth_valid, form.proxy_auth_error);
    // With 3 the ports controls are reported as not to be shown, and none of the three choices
    // below is checked.
    vars.set("show_freebsd_specific_controls", form.ports_source == 3 ? "no" : "yes");
    vars.set_html("use_system_ports", form.ports_source == 0 ? "checked" : "");
    vars.set_html("use_product_ports", form.ports_source == 1 ? "checked" : "");
    vars.set_html("use_custom_ports", form.ports_source == 2 ? "checked" : "");
    vars.set_attribute("tarball_url", form.tarball_url);
    set_field_status(vars, "tarball_url_status", "tarball_url_errmsg", form.tarball_url_valid, form.tarball_url_error);
    vars.set_attribute("ports_dir", form.ports_dir);
    set_field_status(vars, "ports_dir_status", "ports_dir_errmsg", form.ports_dir_valid, form.ports_dir_error);
    // A disabled field is missing from the browser's post, and read_preferences_post takes that
    // absence for read-only, so the state survives a refused post.
    vars.set_html("readonly_ports_dir", form.ports_dir_readonly ? "disabled" : "");
    vars.set_html("do_cvsup", form.use_cvsup ? "checked" : "");
    vars.set_attribute("cvsup_url", form.cvsup_url);
    set_field_status(vars, "cvsup_status", "cvsup_errmsg", form.cvsup_valid, form.cvsup_error);
    vars.set_attribute("master_site_override", form.master_site_override);
    set_field_status(vars, "mso_status", "mso_errmsg", form.master_site_override_valid,
                     form.master_site_override_error);
}

// When session_gate or run_page returns false, the callback ends at once and sends no page of its
// own. Otherwise answer may still be null, which fill_preferences_variables allows for.
void preferences_page(shttpd_request* request) {
    if (!session_gate(request)) return;
    PageState page;
    const TiXmlElement* answer = nullptr;
    if (!run_page(request, page, command_request(kPreferencesCommand), answer, post_preferences)) return;

    TemplateVars& vars = page.vars;
    fill_preferences_variables(vars, answer);
    vars.set_attribute("csrf_token", get_csrf_token());
    build_message_blocks(vars, page.warnings, page.error_text);
    // This ends the reply, so every variable must be set before it.
    pages::send_template_page(request, "preferences.html", vars);
}
