/*
 * Shows what the examination reported and passes on the user's decision to continue. On a POST the
 * callback turns the strong_yes field into a set_pre_examine request. The page itself comes from
 * the get_pre_examine answer: its examine element is rendered to HTML, and a warning status adds
 * the message about the checkbox. The handler keeps its state in a local PageState.
 */
#include "webui/pages/ExaminePage.h"

#include "messages/CatalogText.h"
#include "webui/pages/PageText.h"
#include "webui/pages/RequestXml.h"
#include "webui/server/Escape.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Resources.h"
#include "webui/server/Session.h"
#include "webui/server/Templates.h"
#include "webui/server/Writers.h"

namespace pages {

std::string render_examine_findings(const TiXmlElement* examine) {
    std::string html = "<div class=\"msg-warning\">";
    const TiXmlElement* warnings = examine ? examine->FirstChildElement("warnings") : nullptr;
    for (const TiXmlElement* warning = warnings ? warnings->FirstChildElement("warning") : nullptr; warning;
         warning = warning->NextSiblingElement("warning")) {
        html += "<div class=\"warning-name\">" + html_escape(attribute_text(warning, "name")) + "</div>";
        const TiXmlElement* error_element = warning->FirstChildElement("error");
        // A warning without an error element still shows its name, which was added above.
        if (!error_element) continue;
        const TiXmlText* text = first_text_child(error_element);
        // Escaping comes before linkify_urls, because the other order would escape the link markup
        // as well and show it as plain text.
        const std::string shown = text ? linkify_urls(html_escape_text(text->ValueStr())) : std::string();
        if (!shown.empty()) html += "<div>" + shown + "</div>";
    }
    return html + "</div>";
}

std::string pre_examine_request(bool confirmed) {
    TiXmlElement request = request_element("set_pre_examine");
    TiXmlElement examine("examine");
    // The attribute is set before the insertion, since InsertEndChild stores a copy.
    examine.SetAttribute("ignore", confirmed ? "true" : "false");
    request.InsertEndChild(examine);
    return request_text(request);
}

}  // namespace pages

// --- page callback ---------------------------------------------------------------------------------

namespace {

void examine_post(shttpd_request* request, std::string& answer) {
    // Other methods send nothing and leave the answer as it was.
    if (!is_post_request(request)) return;
    char value[1024];
    // The buffer starts as an empty string, so it reads as not confirmed if no value is written to
    // it.
    value[0] = '\0';
    shttpd_get_var("strong_yes", request->in, static_cast<size_t>(request->in_len), value, sizeof value);
    // Only the exact text "true" confirms; "on" or "TRUE" is sent as ignore false.
    answer = ask_backend(pages::pre_examine_request(std::string(value) == "true"));
}

}  // namespace

void examine_page(shttpd_request* request) {
    using namespace pages;
    if (!session_gate(request) || redirect_stale_wizard_page(request, WizardPage::inside_pass)) return;
    PageState page;
    const TiXmlElement* element = nullptr;
    if (!run_page(request, page, command_request("get_pre_examine"), element, examine_post)) return;
    build_message_blocks(page.vars, page.warnings, page.error_text);
    set_qz_version(page.vars);
    // The walk ends at the first examine element or at null, and render_examine_findings turns
    // null into an empty block.
    const TiXmlElement* examine = element;
    while (examine && examine->ValueStr() != "examine") examine = examine->NextSiblingElement();
    page.vars.set_html("examine_answer", render_examine_findings(examine));
    if (page.status == "warning") {
        page.vars.set_html("status", "label form-error");
        page.vars.set_html("must_checked_errmsg", "<div class=\"error-description\">" +
                                                      catalog_text("web_select_checkbox_to_continue") + "</div>\n");
    } else {
        page.vars.set_html("status", "label");
    }
    page.vars.set_attribute("csrf_token", get_csrf_token());
    send_template_page(request, "examine.html", page.vars);
}
