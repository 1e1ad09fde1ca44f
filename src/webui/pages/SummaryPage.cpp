/*
 * Builds the summary page from the back end's answer to get_releases_list. summary_page walks the
 * top-level elements of that answer; a product that has what it needs becomes a table row, and its
 * releases raise bits in a flags word passed by reference through the rendering. Open work can
 * raise the update bit as well, so summary_tile_variables turns the word into links or disabled
 * tiles only after both passes. Notes left for a session wait in a process-wide map and leave it
 * when the page takes them.
 */
#include "webui/pages/SummaryPage.h"

#include <cstdlib>
#include <optional>
#include <sstream>

#include "common/Opsys.h"
#include "common/Version.h"
#include "common/error.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "webui/pages/PageText.h"
#include "webui/server/Escape.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Resources.h"
#include "webui/server/Session.h"
#include "webui/server/Templates.h"
#include "webui/server/Writers.h"

namespace pages {

namespace {

// The texts are kept as the answer gave them; offer_text escapes them when it writes them out.
struct Offer {
    std::string version, codename, details_url;
};

// Records the release as the best offer when it is newer than the one kept (an equal version keeps
// the earlier release).
void keep_best(std::optional<Offer>& best, const std::string& version, const std::string& codename,
               const char* details_url) {
    // The first offer is kept without a comparison, so its version text is parsed here only once a
    // second candidate arrives.
    if (best && !(Version(version) > Version(best->version))) return;
    best = Offer{version, codename, details_url ? details_url : ""};
}

// The result starts with a space, so it can follow the note's caption directly. An address that
// external_link makes no link of adds neither the link nor its separating space.
std::string offer_text(const std::string& name, const Offer& offer) {
    std::string text =
        " <span>" + html_escape(name) + " " + html_escape(offer.codename) + " " + html_escape(offer.version);
    const std::string link = external_link(offer.details_url, catalog_text("web_prodversion_details"));
    if (!link.empty()) text += " " + link;
    return text + "</span>";
}

// The leading decimal integer of the text, as strtol reads it; no digits give 0.
long leading_integer(const char* text) { return std::strtol(text, nullptr, 10); }

}  // namespace

void render_products_summary(const TiXmlElement* products, std::string& html, unsigned& flags) {
    if (!products) return;
    for (const TiXmlElement* product = products->FirstChildElement("product"); product;
         product = product->NextSiblingElement("product"))
        render_product_row(product, html, flags);
}

void render_product_row(const TiXmlElement* product, std::string& html, unsigned& flags) {
    const char* name = attribute_or_null(product, "name");
    const char* id = attribute_or_null(product, "id");
    // Without a name there is nothing to show, without an id no icon address to make.
    if (!name || !id) return;
    // Null means that the product is not installed, which decides the heading, the icon and the
    // install bit below.
    const char* current = attribute_or_null(product, "current_version");
    // A version text that cannot be compared leaves the product out, as a broken release does.
    try {
        // Stays empty for a product that is not installed; is_installed is then false for each of
        // its releases.
        std::optional<Version> installed;
        if (current) installed.emplace(current);
        std::string installed_codename, site;
        std::optional<Offer> upgrade, other_update;
        bool update_for_installed = false;

        // The product's children may come in any order: what they yield is collected first and the
        // row is written after the loop.
        for (const TiXmlElement* child = product->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (child->ValueStr() == "product_site") {
                site = attribute_text(child, "src");
                continue;
            }
            if (child->ValueStr() != "releases") continue;
            for (const TiXmlElement* release = child->FirstChildElement("release"); release;
                 release = release->NextSiblingElement("release")) {
                const char* rid = attribute_or_null(release, "id");
                const char* action = attribute_or_null(release, "action");
                const char* version = attribute_or_null(release, "version");
                const char* codename = attribute_or_null(release, "codename");
                if (!rid || !action || !version || !codename) return;
                // Compared as Version objects, not as text, so the match follows Version's own
                // equality.
                const bool is_installed = installed && *installed == Version(version);
                if (is_installed) installed_codename = codename;
                const std::string act = action;
                bool examine_installed = false;
                // With 1.0 installed, the releases 1.0 "update", 1.1 "update" and 2.0 "upgrade"
                // raise bits 2 and 1 (flags 3), set the update note for 1.0, and keep 1.1 and 2.0
                // as separate offers. An action other than the three named here raises nothing.
                if (act == "upgrade") {
                    flags |= OP_INSTALL_OR_UPGRADE;
                    keep_best(upgrade, version, codename, release->Attribute("details_url"));
                } else if (act == "update") {
                    flags |= OP_UPDATE_COMPONENTS;
                    if (is_installed) {
                        update_for_installed = true;
                        examine_installed = true;
                    } else {
                        keep_best(other_update, version, codename, release->Attribute("details_url"));
                    }
                } else if (act == "up2date") {
                    examine_installed = is_installed;
                }
                // Components can be added to or removed from the installed release only, so other
                // releases never reach these two bits. A count that is absent, zero or not a
                // number raises no add bit; "3" raises bit 4.
                if (examine_installed) {
                    const char* missing = release->Attribute("num_of_not_installed_components");
                    if (missing && leading_integer(missing) > 0) flags |= OP_ADD_COMPONENTS;
                    if (attribute_is_true(release, "uninstall_support")) flags |= OP_REMOVE_COMPONENTS;
                }
            }
        }

        // The row grows in its own string and reaches html in the last step, so an error thrown on
        // the way leaves no half-written row in the table.
        std::string row = "<tr>\n          <th>";
        if (current) {
            row += "<div class=\"product\" style=\"" + html_escape(product_icon_style(true, id)) + "\">" +
                   html_escape(name);
            if (!installed_codename.empty()) row += " " + html_escape(installed_codename);
            row += " <span>" + catalog_text("web_product_version") + " " + html_escape(current);
        } else {
            // A missing product can be installed whatever its releases say, so the bit is raised
            // even when none of them is an "upgrade".
            flags |= OP_INSTALL_OR_UPGRADE;
            row += "<div class=\"product disabled\" style=\"" + html_escape(product_icon_style(false, id)) + "\">" +
                   html_escape(name) + " <span class=\"status\">" + catalog_text("web_product_not_installed");
        }
        // Closes the span and the div that both branches above leave open; a change to one branch
        // must keep that nesting.
        row += "</span></div></th>\n          <td>";
        // One caption serves both offers, and the line breaks below are written only between parts
        // that are present.
        const bool note = upgrade || other_update;
        if (note) row += "<span class=\"note\">" + catalog_text("web_product_upgrade_avail") + "</span>";
        if (upgrade) row += offer_text(name, *upgrade);
        if (other_update) {
            if (upgrade) row += "<br />";
            row += offer_text(name, *other_update);
        }
        if (update_for_installed) {
            if (note) row += "<br />";
            row += "<span class=\"note\">" + catalog_text("web_product_update_avail") + "</span>";
        }
        // The site is offered for a product that is not installed; an installed one shows its
        // version instead.
        if (!current && !site.empty()) row += external_link(site, catalog_text("web_product_details"));
        row += "</td>\n        </tr>";
        html += row;
    } catch (const error&) {
        return;
    }
}

std::string render_open_work(const TiXmlElement* open_work) {
    if (!open_work) return {};
    std::string paragraphs;
    for (const TiXmlElement* entry = open_work->FirstChildElement("entry"); entry;
         entry = entry->NextSiblingElement("entry")) {
        const TiXmlText* text = first_text_child(entry);
        // An entry without text is skipped. If that leaves no paragraph, the result is empty and
        // the caller shows no notice.
        if (!text) continue;
        // Any state but "given_up" counts as owed, so the class name is one of two fixed words and
        // nothing from the answer enters it.
        const std::string state = attribute_text(entry, "state") == "given_up" ? "given_up" : "owed";
        paragraphs += "<p class=\"open-work-" + state + "\">" + html_escape(text->ValueStr()) + "</p>";
    }
    if (paragraphs.empty()) return {};
    // The page's message block puts it in a warning box.
    return "<div id=\"open_work\" class=\"open-work\">" + paragraphs + "</div>\n";
}

// A live tile gets its link's opening and closing tags, a dead one only the " disabled" status.
// For example, flags 6 (update and add) leave the install tile disabled, link the other two, and
// choose the captions that speak of adding alone.
std::map<std::string, std::string> summary_tile_variables(unsigned flags) {
    std::map<std::string, std::string> vars;
    if (flags & OP_INSTALL_OR_UPGRADE) {
        vars["iu_product_link"] = "<a href=\"iup.html\">";
        vars["iu_operation_link_end"] = "</a>";
    } else {
        vars["iu_operation_status"] = " disabled";
    }
    // Adding and removing share one tile and one page, so either bit makes it live; only the
    // remove bit changes its captions.
    if (flags & (OP_ADD_COMPONENTS | OP_REMOVE_COMPONENTS)) {
        vars["a_component_link"] = "<a href=\"add_components.html\">";
        vars["ac_operation_link_end"] = "</a>";
    } else {
        vars["ac_operation_status"] = " disabled";
    }
    if (flags & OP_UPDATE_COMPONENTS) {
        vars["u_component_link"] = "<a href=\"update_components.html\">";
        vars["uc_operation_link_end"] = "</a>";
    } else {
        vars["uc_operation_status"] = " disabled";
    }
    const bool removes = flags & OP_REMOVE_COMPONENTS;
    vars["web_add_remove_components"] = catalog_text(removes ? "web_add_remove_components" : "web_add_components");
    vars["web_add_remove_components_rem"] =
        catalog_text(removes ? "web_add_remove_components_rem" : "web_add_components_rem");
    return vars;
}

namespace {
// Few sessions live at once; notes that nobody came to read are dropped beyond a handful.
std::map<std::string, std::vector<std::string>>& summary_notes() {
    // Created on the first call and handed out by reference, so leaving and taking notes work on
    // the same map.
    static std::map<std::string, std::vector<std::string>> notes;
    return notes;
}
constexpr size_t kMaxNoteSessions = 16;
constexpr size_t kMaxNotesPerSession = 8;
}  // namespace

void leave_summary_note(const std::string& session_id, const std::string& text) {
    auto& notes = summary_notes();
    // With 16 sessions stored, a note for a seventeenth drops the notes of all the others; a
    // session already in the map can still add to its own.
    if (notes.size() >= kMaxNoteSessions && notes.count(session_id) == 0) notes.clear();
    std::vector<std::string>& mine = notes[session_id];
    // The first eight notes are kept and a ninth is dropped.
    if (mine.size() < kMaxNotesPerSession) mine.push_back(text);
}

std::vector<std::string> take_summary_notes(const std::string& session_id) {
    auto& notes = summary_notes();
    const auto found = notes.find(session_id);
    if (found == notes.end()) return {};
    // Moved out before the erase, which destroys the vector that found points to. A second call
    // for the same session gets an empty list.
    std::vector<std::string> taken = std::move(found->second);
    notes.erase(found);
    return taken;
}

std::string releases_list_request(const std::string& session_id) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request> <command "
           "value=\"get_releases_list\" session_id=\"" +
           html_escape(session_id) + "\" /></request>";
}

}  // namespace pages

// --- page callback ---------------------------------------------------------------------------------

void summary_page(shttpd_request* request) {
    using namespace pages;
    if (!session_gate(request)) return;
    PageState page;
    // Without a current session the id is empty; the same value goes into the request and serves
    // as the key for the notes.
    const std::string session_id = current_session ? current_session->cookies["sessionID"] : std::string();
    const TiXmlElement* element = nullptr;
    if (!run_page(request, page, releases_list_request(session_id), element)) return;
    // Taken only once run_page has succeeded: after a false return the notes stay stored for a
    // later visit.
    for (std::string& note : take_summary_notes(session_id)) page.warnings.push_back(std::move(note));
    // A failed frame leaves no products to look for.
    bool scan = page.error_text.empty();
    if (page.status == "prepare_self_upgrade" || page.status == "start_self_upgrade") {
        std::string notice =
            "<h2 style=\"margin-top: 10%; margin-bottom: 10%; text-align: center;\">" +
            catalog_text(page.status == "prepare_self_upgrade" ? "web_selfupgrade_prepare" : "web_selfupgrade_ready") +
            "</h2>";
        append_selfupgrade_notice(notice);
        page.own_notices_html.push_back(notice);
        // The language part alone ("de_DE"): the name the language switch takes.
        const std::string locale = Messages().getLocale();
        // A locale without a dot is used whole, since find then gives npos and substr takes
        // everything. The name is encoded for the URL first and then escaped for the attribute
        // around it.
        page.vars.set_html("meta_refresh", "<meta http-equiv=\"refresh\" content=\"5; url='/summary.html?locale=" +
                                               html_escape(url_encode(locale.substr(0, locale.find('.')))) + "'\">");
        // Keeps the product table, and the notice that no releases are available, off the page
        // while the upgrade is under way.
        scan = false;
    }
    set_qz_version(page.vars);
    if (page.status == "no_connect") {
        scan = false;
        page.own_notices_html.push_back("<div class=\"msg-warning\">" + catalog_text("web_warn_server") +
                                        "<br /><a href=\"#\">" + catalog_text("web_try_reconnect") + "</a> " +
                                        catalog_text("web_warn_server_or") + " <a href=\"preferences.html\">" +
                                        catalog_text("web_check_settings") + "</a>" +
                                        catalog_text("web_warn_server_end") + "</div>\n");
    }
    // Stays 0 when the scan is skipped, which leaves all three tiles disabled.
    unsigned flags = 0;
    std::string rows;
    if (scan) {
        // Only the first "products" element is read. Open work has a loop of its own, so it is
        // found whether it stands before or after the products.
        for (const TiXmlElement* e = element; e; e = e->NextSiblingElement()) {
            if (e->ValueStr() == "products") {
                render_products_summary(e, rows, flags);
                break;
            }
        }
        // What earlier runs left owed or gave up, until it is finished or forgotten.
        for (const TiXmlElement* e = element; e; e = e->NextSiblingElement()) {
            if (e->ValueStr() != "open_work") continue;
            // The owed work that the summary names as finished by Update Components: the tile works.
            if (attribute_is_true(e, "update")) flags |= OP_UPDATE_COMPONENTS;
            // The update bit above does not depend on this text: the tile works even if no entry
            // has anything to show.
            const std::string notice = render_open_work(e);
            if (!notice.empty()) page.own_notices_html.push_back(notice);
            break;
        }
        // Also true when products were listed but each of them was left out for missing or
        // unusable data.
        if (rows.empty()) {
            // The catalog text is the page's own HTML (a line break and a link to the preferences);
            // only the host's description is text.
            std::ostringstream host;
            Opsys().print(host);
            page.own_notices_html.push_back(catalog_text("web_releases_no_avail", html_escape(host.str())));
        } else {
            page.vars.set_html("web_products_summary", catalog_text("web_products_summary"));
        }
    }
    for (const auto& [name, html] : summary_tile_variables(flags)) page.vars.set_html(name, html);
    page.vars.set_html("products_summary", rows);
    // Comes after the last warning and notice has been added, because it builds the message blocks
    // from these lists.
    build_message_blocks(page.vars, page.warnings, page.error_text, page.own_notices_html);
    send_template_page(request, "summary.html", page.vars);
}
