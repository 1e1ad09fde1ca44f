/*
 * Turns the back end's two progress answers into what the browser sees. progress_page asks for
 * get_progress and builds the whole page: a table row for each product, the console text and the
 * words about how the run ended, handed to a template as variables. progress_delta_page asks for
 * get_progress_delta and answers a poll with a JSON array whose parts are known by their place.
 * The element ids written into the rows are product id plus suffix, so a script can find the parts
 * of a row again. The table at the end maps the bar's picture addresses to callbacks that send
 * built-in images.
 */
#include "webui/pages/ProgressPages.h"

#include <vector>

#include "common/error.h"
#include "messages/CatalogText.h"
#include "webui/pages/PageText.h"
#include "webui/server/Escape.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Resources.h"
#include "webui/server/Session.h"
#include "webui/server/Templates.h"
#include "webui/server/Writers.h"

namespace pages {

namespace {

// A span of the row that the script shows or hides, visible only in its own state.
std::string state_span(const std::string& css, const std::string& id, const char* suffix, bool visible,
                       const std::string& content_html) {
    // The id and its suffix are joined before escaping, so the attribute holds one escaped value.
    // content_html goes in as it stands, so callers must pass finished HTML such as "&nbsp;".
    return "<span class=\"" + css + "\" id=\"" + html_escape(id + suffix) + "\"" +
           (visible ? "" : " style=\"display: none\"") + " >" + content_html + "</span>";
}

std::string element_id(const std::string& id, const char* suffix) { return html_escape(id + suffix); }

}  // namespace

// Writes the marks for the different states and the bar into the row, and hides those that do not
// fit the present status. The later polls can then change the row by showing and hiding, without
// new HTML.
std::string render_progress_row(const TiXmlElement* product, bool& still_running, bool stopped) {
    const char* id_attr = attribute_or_null(product, "id");
    const char* name = attribute_or_null(product, "name");
    const char* action = attribute_or_null(product, "action");
    const char* version = attribute_or_null(product, "version");
    const char* codename = attribute_or_null(product, "codename");
    // An empty string adds nothing to the caller's rows, and still_running keeps its value.
    if (!id_attr || !name || !action || !version || !codename) return {};
    std::string status;
    bool has_status = false;
    // The last progress element with a status wins: "waiting" followed by "completed" gives a
    // completed row. Elements without a status are passed over.
    for (const TiXmlElement* p = product->FirstChildElement("progress"); p; p = p->NextSiblingElement("progress")) {
        if (const char* s = p->Attribute("status")) {
            status = s;
            has_status = true;
        }
    }
    if (!has_status) return {};
    const std::string id = id_attr;

    // Name, codename, version and icon style come from the answer and are escaped here; the
    // catalog text is inserted as HTML.
    std::string row = "      <tr>\n        <th><div class=\"product\"  style=\"" +
                      html_escape(product_icon_style(true, id)) + "\">" + html_escape(name) + " " +
                      html_escape(codename) + " <span>" + catalog_text("web_product_version") + " " +
                      html_escape(version) + "</span></div></th>\n                <td>";
    // The comparisons exclude each other, so at most one span is visible. A status that matches
    // none of them leaves the spans hidden, which is the normal case for "in_progress", where the
    // bar below is shown instead.
    row += state_span("note-wait", id, "_waiting", status == "waiting", catalog_text("web_progress_waiting"));
    row += state_span("note-ok", id, "_ok", status == "completed", "&nbsp;") + "\n";
    // A run stopped at the admin's request ended as asked: its own mark, not the failure's.
    row += state_span("note-error", id, "_error", status == "failed" && !stopped, "&nbsp;") + "\n";
    row += state_span("note-stopped", id, "_stopped", status == "failed" && stopped, "&nbsp;") + "\n";
    // "started" and "in_progress" are different states: "started" shows this span, whose id ends
    // in "_inprogress", while "in_progress" shows the bar, whose id ends in "_progress".
    row += state_span("note-wait", id, "_inprogress", status == "started", catalog_text("web_inprogress")) + "\n";
    row += "          <table width=\"100%\" cellspacing=\"0\" class=\"gauge\" id=\"" + element_id(id, "_progress") +
           "\"" + (status == "in_progress" ? "" : " style=\"display: none\"") + "><tbody><tr>\n";
    row += "             <td><img src=\"images/gauge/begin-empty.gif\" id=\"" + element_id(id, "_start_image_empty") +
           "\" /><img src=\"images/gauge/begin-filled.gif\" id=\"" + element_id(id, "_start_image_filled") +
           "\" style=\"display: none\" /></td>\n";
    // The bar is written at zero, filled part 0% and empty part 100%, whatever percentage the
    // answer holds, since this function does not read it.
    row += "             <td width=\"0%\" class=\"bar-filled\" id=\"" + element_id(id, "_filled_part") +
           "\"><img alt=\"0% completed\" src=\"images/gauge/empty.gif\" id=\"" + element_id(id, "_empty_half1") +
           "\" /><img alt=\"0% completed\" src=\"images/gauge/fill.gif\" style=\"display:none\" id=\"" +
           element_id(id, "_filled_half1") + "\" /></td>\n";
    row += "             <td width=\"100%\" class=\"bar-empty\" id=\"" + element_id(id, "_empty_part") +
           "\"><img alt=\"100% to go\" src=\"images/gauge/empty.gif\" id=\"" + element_id(id, "_empty_half2") +
           "\" /><img alt=\"100% to go\" src=\"images/gauge/fill.gif\" style=\"display:none\" id=\"" +
           element_id(id, "_filled_half2") + "\" /></td>\n";
    row += "             <td><img src=\"images/gauge/end-empty.gif\" id=\"" + element_id(id, "_end_image_empty") +
           "\" /><img src=\"images/gauge/end-filled.gif\" style=\"display:none\"  id=\"" +
           element_id(id, "_end_image_filled") + "\" /></td>\n";
    row += "          </tr></tbody></table>\n</td>\n      </tr>\n";
    // The flag is raised here but not cleared, so the caller starts it at false and passes the
    // same variable for each row; one unfinished product is enough to keep it set.
    if (status == "waiting" || status == "in_progress") still_running = true;
    return row;
}

std::string console_html(const std::string& nl2br_text) {
    // The back end made every newline "<br />" and a newline; undoing exactly that gives the text
    // back, which is then escaped. The console keeps line breaks as they stand, so a newline alone
    // ends a line.
    static const std::string mark = "<br />\n";
    // For the text "a<b", the mark, then "c", the first round adds "a&lt;b" and a newline, the
    // second adds "c" and ends. A "<br />" without a newline after it is not the mark, so it is
    // escaped and shown as text.
    std::string html;
    size_t from = 0;
    for (;;) {
        const size_t at = nl2br_text.find(mark, from);
        // When the text ends with the mark, from equals its length here; substr allows that and
        // gives an empty string, so the loop ends cleanly after the last newline.
        html += html_escape(nl2br_text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        html += '\n';
        from = at + mark.size();
    }
    return html;
}

// The result is placed in the JSON without further quoting, so it must be a complete string
// literal in either case: the given one when it passes the check, or a newly quoted one.
std::string console_line_literal(const std::string& literal) {
    // What the back end's quoting writes: HTML entities, "<br>" for a newline and the escapes
    // \t \f \/ \\ \n, between double quotes, without control characters.
    bool valid = literal.size() >= 2 && literal.front() == '"' && literal.back() == '"';
    // Walks the characters between the two outer quotes and stops at the first one that does not
    // fit. The size test before it keeps a single quote character from counting as both the
    // opening and the closing one.
    for (size_t i = 1; valid && i + 1 < literal.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(literal[i]);
        // A bare quote would end the literal early, and JSON forbids control characters inside a
        // string. A ">" is refused here because the one allowed tag is consumed whole below.
        if (c < 32 || c == '"' || c == '>') {
            valid = false;
        } else if (c == '<') {
            valid = literal.compare(i, 4, "<br>") == 0 && i + 4 < literal.size();
            // Together with the loop's own step this passes the four characters of "<br>", so its
            // ">" does not reach the test above.
            i += 3;
        } else if (c == '\\') {
            // The escaped character must lie before the closing quote. In a literal of a quote,
            // "a", a backslash and a quote, the backslash is at 2 and the size is 4, so next
            // becomes zero and the literal is refused; otherwise the backslash would swallow the
            // closing quote.
            const char next = i + 2 < literal.size() ? literal[i + 1] : '\0';
            valid = next == 't' || next == 'f' || next == '/' || next == '\\' || next == 'n';
            ++i;
        }
    }
    if (valid) return literal;
    // The refused text is escaped as a whole, its own outer quotes included, and then quoted, so
    // it appears in the console exactly as it was received.
    return json_quote(html_escape(literal));
}

// The offer to give up what a failed run left owed, and the confirmation that says what that means.
static void owed_texts(const TiXmlElement* owed, std::string& offer, std::string& confirm) {
    const char* release = owed->Attribute("release");
    const char* steps = owed->Attribute("steps");
    // Both strings stay untouched when an attribute is missing. Callers pass empty ones, and
    // progress_delta_json takes an empty offer to mean that there is nothing to offer.
    if (!release || !steps) return;
    // The banner above names the steps; the offer does not name them again.
    offer = catalog_text("web_give_up_offer_named");
    confirm = catalog_text("web_give_up_confirm", release, steps);
}

// The failure page's banner or the words of a job that gave up owed work, as one JSON object.
static std::string ending_json(const TiXmlElement* failure, const TiXmlElement* given_up) {
    std::string members;
    // Adds one member when the element exists and has text, with a comma before each member but
    // the first. A failure with just a reason "r" and a way "w" becomes { "reason": "r", "way":
    // "w" }.
    const auto add = [&members](const char* name, const TiXmlElement* element) {
        const TiXmlText* text = element ? first_text_child(element) : nullptr;
        if (!text) return;
        members += std::string(members.empty() ? "" : ", ") + "\"" + name + "\": " + json_quote(text->ValueStr());
    };
    if (failure) {
        add("reason", failure->FirstChildElement("reason"));
        add("state", failure->FirstChildElement("state"));
        add("way", failure->FirstChildElement("way"));
    }
    add("given_up", given_up);
    // No members gives an empty string rather than "{ }", because progress_delta_json decides by
    // emptiness whether this part is there.
    return members.empty() ? std::string() : "{ " + members + " }";
}

// One pass over the siblings collects each part into its own string, and the array is put together
// afterwards. Of repeated products, console, failure and given_up elements the first counts; for
// stopped and owed it is the first that yields text. A null first element gives "[]".
std::string progress_delta_json(const TiXmlElement* first) {
    // Products first, then the console, whatever order the answer has: the script reads them by place.
    std::string products, console, stopped, owed;
    const TiXmlElement* failure = nullptr;
    const TiXmlElement* given_up = nullptr;
    bool have_products = false, have_console = false;
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        if (element->ValueStr() == "products" && !have_products) {
            have_products = true;
            for (const TiXmlElement* product = element->FirstChildElement("product"); product;
                 product = product->NextSiblingElement("product")) {
                const char* id = product->Attribute("id");
                if (!id) continue;
                const char* status = nullptr;
                const char* percentage = nullptr;
                for (const TiXmlElement* p = product->FirstChildElement("progress"); p;
                     p = p->NextSiblingElement("progress")) {
                    // Status and percentage are tracked separately, the last of each winning, so
                    // the percentage may come from a different progress element than the status.
                    if (p->Attribute("status")) status = p->Attribute("status");
                    if (p->Attribute("percentage")) percentage = p->Attribute("percentage");
                }
                // Without a status the product is left out before the comma is added, so the list
                // stays valid JSON.
                if (!status) continue;
                if (!products.empty()) products += ", ";
                // A product "p" at 40 percent becomes { "prodId": "p", "status": "in_progress" ,
                // "percentage": "40"}; the percentage is a string, not a number.
                products += "{ \"prodId\": " + json_quote(id) + ", \"status\": " + json_quote(status) + " ";
                if (percentage) products += ", \"percentage\": " + json_quote(percentage);
                products += "}";
            }
        } else if (element->ValueStr() == "console" && !have_console) {
            have_console = true;
            if (const TiXmlText* text = first_text_child(element))
                console = "{ \"output\": " + console_line_literal(text->ValueStr()) + "}";
        } else if (element->ValueStr() == "stopped" && stopped.empty()) {
            // How a run stopped at the admin's request ended: the page's banner, as plain text.
            if (const TiXmlText* text = first_text_child(element))
                stopped = "{ \"stopped\": " + json_quote(text->ValueStr()) + " }";
        } else if (element->ValueStr() == "owed" && owed.empty()) {
            std::string offer, confirm;
            owed_texts(element, offer, confirm);
            if (!offer.empty())
                owed = "{ \"owed\": " + json_quote(offer) + ", \"confirm\": " + json_quote(confirm) + " }";
        } else if (element->ValueStr() == "failure" && !failure) {
            failure = element;
        } else if (element->ValueStr() == "given_up" && !given_up) {
            given_up = element;
        }
    }
    // An answer with neither products nor a console gives the empty array even if it holds a stop,
    // owed work or a failure.
    if (!have_products && !have_console) return "[]";
    // Each part at its place: the products, the console, the stop, the owed work, how the run ended;
    // the parts after the last one there are left out.
    const std::vector<std::string> parts{products, console, stopped, owed, ending_json(failure, given_up)};
    // Empty parts in the middle must stay as "[]" to keep the later ones at their place. With
    // products and owed work alone, count starts at 1 and becomes 4, giving the products, two
    // empty arrays and the owed object.
    size_t count = have_console ? 2 : 1;
    for (size_t i = 2; i < parts.size(); ++i)
        if (!parts[i].empty()) count = i + 1;
    std::string body = "[";
    for (size_t i = 0; i < count; ++i) body += std::string(i == 0 ? "" : ", ") + "[" + parts[i] + "]";
    return body + "]";
}

// An object, where the normal answer is an array, so the two can be told apart by their shape.
std::string progress_delta_error_json(const std::string& text) { return "{ \"error\": " + json_quote(text) + " }"; }

}  // namespace pages

// --- page callbacks --------------------------------------------------------------------------------

void progress_page(shttpd_request* request) {
    using namespace pages;
    if (!session_gate(request)) return;
    PageState page;
    const TiXmlElement* element = nullptr;
    if (!run_page(request, page, command_request("get_progress"), element)) return;
    set_qz_version(page.vars);
    // This heading and the caption below are defaults; a job element with a heading or caption of
    // its own replaces them further down.
    page.vars.set("progress_heading", catalog_text("web_short_or_intro"));
    if (element) {
        page.vars.set("progress_caption", catalog_text("web_progress_caption"));
        std::string rows, console;
        bool still_running = false;
        // The rows of a run that stopped as asked get the stop's mark.
        bool stopped = false;
        // This needs a pass of its own before the rows are built: the stopped element may follow
        // the products, and render_progress_row has to know about it already.
        for (const TiXmlElement* e = element; e; e = e->NextSiblingElement())
            if (e->ValueStr() == "stopped" && first_text_child(e)) stopped = true;
        for (const TiXmlElement* e = element; e; e = e->NextSiblingElement()) {
            if (e->ValueStr() == "products") {
                for (const TiXmlElement* p = e->FirstChildElement("product"); p; p = p->NextSiblingElement("product"))
                    rows += render_progress_row(p, still_running, stopped);
            } else if (e->ValueStr() == "failure") {
                // The part names double as variable names, so the template receives
                // failure_reason, failure_state and failure_way; a part without text leaves its
                // variable unset.
                for (const char* part : {"reason", "state", "way"}) {
                    const TiXmlElement* child = e->FirstChildElement(part);
                    if (const TiXmlText* text = child ? first_text_child(child) : nullptr)
                        page.vars.set(std::string("failure_") + part, text->ValueStr());
                }
            } else if (e->ValueStr() == "job") {
                // The heading of the run: the summary's tile it was chosen under.
                const std::string heading = attribute_text(e, "heading");
                const std::string caption = attribute_text(e, "caption");
                if (!heading.empty()) page.vars.set("progress_heading", heading);
                if (!caption.empty()) page.vars.set("progress_caption", caption);
            } else if (e->ValueStr() == "given_up") {
                if (const TiXmlText* text = first_text_child(e)) page.vars.set("given_up_text", text->ValueStr());
            } else if (e->ValueStr() == "console") {
                // The text of several console elements is joined here, while the poll answer takes
                // just the first.
                if (const TiXmlText* text = first_text_child(e)) console += console_html(text->ValueStr());
            } else if (e->ValueStr() == "stopped") {
                if (const TiXmlText* text = first_text_child(e)) page.vars.set("stop_outcome", text->ValueStr());
            } else if (e->ValueStr() == "owed") {
                std::string offer, confirm;
                owed_texts(e, offer, confirm);
                page.vars.set("give_up_offer", offer);
                page.vars.set("give_up_confirm", confirm);
            }
        }
        // Rows and console are finished HTML whose values were escaped while they were built,
        // hence set_html; texts straight from the answer go through set.
        page.vars.set_html("products_status", rows);
        page.vars.set_html("console_content", console);
        if (still_running) page.vars.set_html("successor_visibility", "style=\"display:none\"");
    }
    page.vars.set_attribute("csrf_token", get_csrf_token());
    build_message_blocks(page.vars, page.warnings, page.error_text);
    send_template_page(request, "install-progress.html", page.vars);
}

void progress_delta_page(shttpd_request* request) {
    using namespace pages;
    if (!session_gate(request)) return;
    PageState page;
    std::string body;
    // The body is built completely before any header is written below, so an error thrown on the
    // way can still be turned into a proper JSON answer.
    try {
        const TiXmlElement* element =
            run_page_frame(request, page.document, command_request("get_progress_delta"), page.status, page.warnings);
        // For these two statuses no poll answer is written here, neither header nor body.
        if (page.status == "redirect" || page.status == "bad_page") return;
        // Any other status than these three carries no progress: the poll says it failed.
        if (page.status == "ok" || page.status == "warning" || page.status == "bad_values")
            body = progress_delta_json(element);
        else
            body = progress_delta_error_json("The installer answered with the status '" + page.status + "'.");
    } catch (const error& e) {
        body = progress_delta_error_json(e.getText());
    }
    // Failures go out with status 200 as well, so the reader of the poll has to look at the body
    // to see them. The cache headers keep a browser from answering a poll with an old result.
    shttpd_out_printf(request, "%s",
                      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nPragma: No-cache\r\nCache-Control: "
                      "post-check=0, pre-check=0, no-store, no-cache, must-revalidate, post-check=0, "
                      "pre-check=0\r\n\r\n");
    out_bytes(request, body.data(), body.size());
    // Tells shttpd that the answer is complete; without the flag it would go on calling this
    // function for more output.
    request->flags |= SHTTPD_END_OF_OUTPUT;
}

namespace {

// A callback receives nothing but the request, so the image name is a template argument and each
// picture gets its own function.
template <const char* name>
void send_gauge_image(shttpd_request* request) {
    const webui::Resource& image = webui::get_resource(name);
    send_gif(request, image.data, image.size);
}

// These are named arrays because a string literal cannot be a template argument itself. They are
// the names of the built-in resources, with "gauge-" where the address has "gauge/".
constexpr char kBeginEmpty[] = "images/gauge-begin-empty.gif";
constexpr char kBeginFilled[] = "images/gauge-begin-filled.gif";
constexpr char kEmpty[] = "images/gauge-empty.gif";
constexpr char kFill[] = "images/gauge-fill.gif";
constexpr char kEndEmpty[] = "images/gauge-end-empty.gif";
constexpr char kEndFilled[] = "images/gauge-end-filled.gif";

}  // namespace

// The addresses must match the src values in render_progress_row, and the length must match the
// declaration in the header; a new picture needs a change in all three.
const GaugeImage gauge_images[6] = {
    {"/images/gauge/begin-empty.gif", send_gauge_image<kBeginEmpty>},
    {"/images/gauge/begin-filled.gif", send_gauge_image<kBeginFilled>},
    {"/images/gauge/empty.gif", send_gauge_image<kEmpty>},
    {"/images/gauge/fill.gif", send_gauge_image<kFill>},
    {"/images/gauge/end-empty.gif", send_gauge_image<kEndEmpty>},
    {"/images/gauge/end-filled.gif", send_gauge_image<kEndFilled>},
};
