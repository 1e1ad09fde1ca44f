#include "webui/pages/SettingsPage.h"

#include <tinyxml.h>

#include <cstring>

#include "messages/CatalogText.h"
#include "webui/pages/FormFields.h"
#include "webui/pages/PageText.h"
#include "webui/pages/SettingsFields.h"
#include "webui/pages/WizardBack.h"
#include "webui/server/Escape.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Session.h"
#include "webui/server/Writers.h"

namespace {

const char kSettingsCommand[] = "get_components_settings";

// Posts the form; false when the answer was made here, for a value the back end was not sent.
bool post_component_params_to_backend(shttpd_request* request, std::string& answer) {
    using namespace settings;
    // Built from the form alone: asking for the settings first would reset the back end's pages.
    const ParamsPost post = build_component_params_post(FormFields::of(request));
    if (!post.request.empty()) {
        answer = ask_backend(post.request);
        return true;
    }
    // A refused post shows the page again as a visit does, with what was typed in place.
    answer = refused_settings_answer(post, ask_backend(command_request(kSettingsCommand)));
    return false;
}

}  // namespace

using namespace settings;

void post_component_params(shttpd_request* request, std::string& answer) {
    post_component_params_to_backend(request, answer);
}

bool fill_settings_variables(TemplateVars& vars, const TiXmlElement* answer, bool failed) {
    set_qz_version(vars);
    FieldsOutput out;
    std::string productList;
    if (const TiXmlElement* products = find_products(answer)) {
        for (const TiXmlElement* p = products->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            if (!render_product_settings(p, out, productList)) return false;
        }
    }
    vars.set_attribute("product_list", productList);
    vars.set_html("components_settings", out.components_settings);
    vars.set_html("parameter_lists", out.parameter_lists);
    vars.set_html("checking_code", out.checking_code);
    vars.set_html("initial_recheck_code", out.initial_recheck_code);
    if (!failed) {
        vars.set_html("web_params_caption", catalog_text("web_components_params"));
        vars.set_html("web_params_note", catalog_text("web_params_note"));
    } else {
        vars.set_html("allow_submit", "disabled");
    }
    vars.set_attribute("cancel_confirm", json_quote(pages::catalog_script_text("web_cancel_before_install_confirm")));
    vars.set_attribute("back_page", pages::back_step_page(pages::BackStep::component_tree));
    return true;
}

void component_settings_page(shttpd_request* request) {
    if (!session_gate(request) || redirect_stale_wizard_page(request, WizardPage::inside_pass)) return;
    PageState page;
    const TiXmlElement* answer = nullptr;
    // The back end keeps the values it refused and shows them with their errors on the next visit,
    // so a refused post is shown again by a GET. A refusal made here (an overlong value) is known
    // to this request only and stays its page.
    std::string refused_location = "/cp.html";
    const PostCallback post = [&refused_location](shttpd_request* r, std::string& text) {
        if (!post_component_params_to_backend(r, text)) refused_location.clear();
    };
    if (!run_page(request, page, command_request(kSettingsCommand), answer, post, &refused_location)) return;
    // A visit after a refused post: the marked fields come with the note that says so.
    if (page.status == "bad_values" && page.error_text.empty() && !is_post_request(request))
        page.warnings.insert(page.warnings.begin(), catalog_text("web_bad_fields_values"));

    TemplateVars& vars = page.vars;
    if (!fill_settings_variables(vars, answer, !page.error_text.empty())) {
        send_internal_error_page(request, catalog_text("web_err_pl_responce_no_prodname"));
        return;
    }
    vars.set_attribute("csrf_token", get_csrf_token());
    build_message_blocks(vars, page.warnings, page.error_text);
    pages::send_template_page(request, "install-components-parameters.html", vars);
}
