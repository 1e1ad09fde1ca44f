/*
 * Serves the three component pages through one handler, with their differences held in a table row
 * chosen by mode. On a request the handler passes the session and wizard checks, lets run_page
 * fetch the answer with the row's command, fills the template variables from that answer, sends
 * the page and then records it as a back step. A posted choice takes the callback path, where the
 * form becomes a request for the back end. The table is constant, and the state of a request lives
 * in its PageState.
 */
#include "webui/pages/ComponentTreePage.h"

#include <tinyxml.h>

#include "common/utils.h"
#include "messages/CatalogText.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/PageText.h"
#include "webui/pages/WizardBack.h"
#include "webui/server/Escape.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Resources.h"
#include "webui/server/Session.h"

using namespace component_tree;

void post_component_selection(shttpd_request* request, std::string& answer) {
    // The request is built in full before ask_backend is called. When a form value is refused, the
    // error leaves from here with nothing sent and the answer unchanged.
    answer = ask_backend(build_component_selection_request(FormFields::of(request)));
}

// The rows of kModes are filled by position, so a field added or moved here must be added or moved
// in each row. The intro, cancelLabel, cancelConfirm and caption fields are catalog keys, not
// texts; they are looked up when the page is filled.
struct ComponentTreeMode {
    const char* command;
    const char* intro;
    const char* backButton;
    const char* headerClass;
    const char* cancelLabel;
    const char* cancelConfirm;
    const char* showLegend;
    // This and updateByDefault go into the page as they are, so they must be written as script
    // values, true or false.
    const char* updateMode;
    const char* updateByDefault;
    const char* caption;
    bool showLegendUpdates;
};

namespace {

// The row order must match the values of component_tree::Mode, which are used as the index. Update
// and add send the same command; the script values updateMode and updateByDefault tell them apart
// in the browser.
const ComponentTreeMode kModes[] = {
    {"get_components_list", "web_short_or_intro", "inline", "install_upgrade_product", "web_cancel_installation",
     "web_cancel_before_install_confirm", "yes", "false", "true", "web_components_intro", true},
    {"get_components_for_update", "web_update_components_intro", "none", "update_components", "web_cancel_updating",
     "web_uc_cancel_confirm", "no", "true", "true", "web_components_update", false},
    {"get_components_for_update", "web_add_components_intro", "none", "add_remove_components", "web_cancel_modifying",
     "web_ac_cancel_confirm", "yes", "false", "false", "web_components_add", false},
};

// The catalog texts the tree script shows, as one object literal.
std::string script_texts() {
    static const char* const keys[] = {"web_show_only_installed",
                                       "web_components_to_be_installed",
                                       "web_components_to_be_removed",
                                       "web_components_dropdown_to_install",
                                       "web_components_dropdown_delete",
                                       "web_components_dropdown_leave_installed",
                                       "web_components_dropdown_do_not_install",
                                       "web_components_uninstall_not_supported",
                                       "web_components_group_hint_selected"};
    std::string out = "{";
    for (const char* key : keys) {
        // The opening brace makes the size 1, so a larger size means that an entry is already
        // there and a comma is due.
        if (out.size() > 1) out += ", ";
        out += json_quote(key) + ": " + json_quote(catalog_text(key));
    }
    return out + "}";
}

}  // namespace

const ComponentTreeMode& component_tree_mode(int mode) {
    // The range check keeps the index inside the table: a mode of 7 or -1 gives the first row.
    if (mode < MODE_SELECT || mode > MODE_ADD) mode = MODE_SELECT;
    return kModes[mode];
}

void fill_component_tree_variables(TemplateVars& vars, const ComponentTreeMode& mode, const TiXmlElement* answer,
                                   const std::string& status, bool failed) {
    set_qz_version(vars);
    if (status == "warning") {
        const TiXmlElement* info = nullptr;
        // The loop condition ends the search at the first dependencies_info element, so later ones
        // are not read.
        for (const TiXmlElement* e = answer; e && !info; e = e->NextSiblingElement())
            if (e->ValueStr() == "dependencies_info") info = e;
        if (info) {
            const DependencyLists lists = read_dependencies_info(info);
            if (!lists.install.empty()) vars.set("dependencies_also_add_list", lists.install);
            if (!lists.remove.empty()) vars.set("dependencies_also_remove_list", lists.remove);
            if (!lists.conflict.empty()) vars.set("dependencies_conflict_list", lists.conflict);
            // The notice is switched on only when a list has something to show. An element whose
            // components all have unknown types or no description sets no variable here.
            if (!lists.install.empty() || !lists.remove.empty() || !lists.conflict.empty())
                vars.set("show_dependencies_warning", "yes");
        }
    }
    vars.set_html("select_components_intro", catalog_text(mode.intro));
    vars.set_attribute("back_button_visibility", mode.backButton);
    vars.set_attribute("back_page", pages::back_step_page(pages::BackStep::release_choice));
    vars.set_attribute("header_class", mode.headerClass);
    vars.set_html("web_cancel_something", catalog_text(mode.cancelLabel));
    // The question goes into a script call inside an attribute: JSON first, then the attribute's escaping.
    vars.set_attribute("cancel_confirm", json_quote(pages::catalog_script_text(mode.cancelConfirm)));
    vars.set("show_legend", mode.showLegend);
    // The variable is left unset for the other modes instead of being set to "no".
    if (mode.showLegendUpdates) vars.set("show_legend_updates", "yes");

    // The value is already a script literal quoted by json_quote, so it goes in through set_html;
    // escaping it for HTML would damage its quotes.
    vars.set_html("var_products_config", render_products_config(answer));
    vars.set_html("var_updateComponentsMode", mode.updateMode);
    vars.set_html("var_updateComponentsByDefault", mode.updateByDefault);
    vars.set_html("var_texts", script_texts());
    vars.set_html("component_tree_script", std::string(webui::get_resource("js/component_tree.js").text()));

    // After an error the page gets no caption and its allow_submit variable becomes "disabled";
    // otherwise the caption is set and allow_submit is left alone.
    if (!failed)
        vars.set_html("web_components_caption", catalog_text(mode.caption));
    else
        vars.set_html("allow_submit", "disabled");

    // The first reinstall_old_patch element decides. Without one, or when it has no needs_confirm
    // attribute, the answer stays "no"; the null test comes first because a std::string must not
    // be built from a null pointer.
    bool confirm = false;
    for (const TiXmlElement* e = answer; e; e = e->NextSiblingElement()) {
        if (e->ValueStr() != "reinstall_old_patch") continue;
        const char* needs = e->Attribute("needs_confirm");
        confirm = needs && string_to_bool(std::string(needs));
        break;
    }
    vars.set("show_unsafe_patch_confirm", confirm ? "yes" : "no");
}

void component_tree_page(shttpd_request* request, int mode) {
    // The summary links to the update and add pages: they begin a pass of their own.
    const WizardPage step = mode == MODE_SELECT ? WizardPage::inside_pass : WizardPage::opens_pass;
    // The wizard check runs only after the session gate has let the request through.
    if (!session_gate(request) || redirect_stale_wizard_page(request, step)) return;
    const ComponentTreeMode& texts = component_tree_mode(mode);
    const std::string requestText = command_request(texts.command);

    PageState page;
    const TiXmlElement* answer = nullptr;
    if (!run_page(request, page, requestText, answer, post_component_selection)) return;

    TemplateVars& vars = page.vars;
    // A non-empty error text is what counts as failed here. The same text is shown by
    // build_message_blocks below.
    fill_component_tree_variables(vars, texts, answer, page.status, !page.error_text.empty());
    vars.set_attribute("csrf_token", get_csrf_token());
    build_message_blocks(vars, page.warnings, page.error_text);

    pages::send_template_page(request, "install-select-components.html", vars);
    static const char* const uris[] = {"select_components.html", "update_components.html", "add_components.html"};
    // The index is picked by comparison and not taken from mode itself, so an unknown mode gives
    // entry 0, in line with component_tree_mode.
    pages::remember_back_step(pages::BackStep::component_tree, uris[mode == MODE_UPDATE ? 1
                                                                    : mode == MODE_ADD  ? 2
                                                                                        : 0]);
}

void select_components_page(shttpd_request* request) { component_tree_page(request, MODE_SELECT); }
void update_components_page(shttpd_request* request) { component_tree_page(request, MODE_UPDATE); }
void add_components_page(shttpd_request* request) { component_tree_page(request, MODE_ADD); }
