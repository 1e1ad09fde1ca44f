#include "webui/pages/JobControlPages.h"

#include <cstring>
#include <string>

#include "common/error.h"
#include "webui/pages/PageText.h"
#include "webui/pages/SummaryPage.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Session.h"
#include "webui/server/Writers.h"

namespace {

const char* const LOG_REQUEST =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command value=\"get_log\" "
    "size=\"1000000\" /></request>";

// Admits a state-changing request: the session's own POST, whose token the gate has checked. A GET
// (a link, a reload, another site's image) is sent on to the current page.
bool admit_command(shttpd_request* request) {
    if (!session_gate(request)) return false;
    if (is_post_request(request)) return true;
    redirect_to_current_page(request);
    return false;
}

}  // namespace

void log_page(shttpd_request* request) {
    if (!session_gate(request)) return;
    PageState page;
    const TiXmlElement* element = nullptr;
    try {
        element = run_page_frame(request, page.document, LOG_REQUEST, page.status, page.warnings);
    } catch (const error& e) {
        const std::string text = e.getText();
        send_text(request, text.data(), text.size());
        return;
    }
    if (page.status == "redirect" || page.status == "bad_page") return;
    for (const TiXmlElement* e = element; e; e = e->NextSiblingElement()) {
        if (e->ValueStr() != "log") continue;
        if (const TiXmlText* text = pages::first_text_child(e)) {
            send_attachment_header(request, "quorvatel-installation-log.txt", "text/plain");
            out_bytes(request, text->ValueStr().data(), text->ValueStr().size());
        }
        break;
    }
    request->flags |= SHTTPD_END_OF_OUTPUT;
}

void cancel_page(shttpd_request* request) {
    if (!admit_command(request)) return;
    PageState page;
    try {
        run_page_frame(request, page.document, command_request("cancel"), page.status, page.warnings);
    } catch (const error&) {
        // Not stopped (yet) or not reachable: the progress page goes on showing the run as it is.
    }
    if (page.status == "redirect" || page.status == "bad_page") return;
    if (page.status == "ok") {
        send_html_header(request);
        send_refresh_to_summary(request);
        return;
    }
    redirect_to_current_page(request);
}

void clear_page(shttpd_request* request) {
    if (!admit_command(request)) return;
    PageState page;
    std::string failure;
    try {
        run_page_frame(request, page.document, command_request("clear"), page.status, page.warnings);
    } catch (const error& e) {
        failure = e.getText();
    }
    if (page.status == "redirect" || page.status == "bad_page") return;
    if (failure.empty() && page.status != "ok" && page.status != "warning")
        failure = "The installer answered with the status '" + page.status + "'.";
    // The browser goes to the summary whatever happened; a clear that did not happen is said so there.
    const std::string session_id = current_session ? current_session->cookies["sessionID"] : std::string();
    for (const std::string& warning : page.warnings) pages::leave_summary_note(session_id, warning);
    if (!failure.empty()) pages::leave_summary_note(session_id, failure);
    send_html_header(request);
    send_refresh_to_summary(request);
}

void give_up_page(shttpd_request* request) {
    if (!admit_command(request)) return;
    PageState page;
    std::string failure;
    try {
        run_page_frame(request, page.document, command_request("give_up_unfinished"), page.status, page.warnings);
    } catch (const error& e) {
        failure = e.getText();
    }
    if (page.status == "redirect" || page.status == "bad_page") return;
    if (failure.empty() && page.status != "ok" && page.status != "warning")
        failure = "The installer answered with the status '" + page.status + "'.";
    // Started: the browser follows the run that gives the work up on the progress page.
    if (failure.empty()) {
        redirect_to_current_page(request);
        return;
    }
    const std::string session_id = current_session ? current_session->cookies["sessionID"] : std::string();
    pages::leave_summary_note(session_id, failure);
    send_html_header(request);
    send_refresh_to_summary(request);
}
