/*
 * Serves the two wizard steps that choose what to install, both through release_selection_page:
 * mode 0 offers products and releases, mode 1 the installation types. The back end's release list
 * is read product by product; each usable product adds a table row and pieces of script to one
 * shared SelectionView, which then fills the template. The form fields carry the product id in
 * their names, and product_selection_request uses the same names to turn a posted choice into the
 * XML request. The field names in the row and in the request must therefore change together.
 */
#include "webui/pages/ReleaseSelectionPages.h"

#include "common/QuotedValueList.h"
#include "common/Version.h"
#include "common/error.h"
#include "messages/CatalogText.h"
#include "webui/pages/PageText.h"
#include "webui/pages/RequestXml.h"
#include "webui/pages/SummaryPage.h"
#include "webui/pages/WizardBack.h"
#include "webui/server/Escape.h"
#include "webui/server/PageFrame.h"
#include "webui/server/Resources.h"
#include "webui/server/Session.h"
#include "webui/server/Templates.h"
#include "webui/server/Writers.h"

namespace pages {

// Appends the releases that can be chosen. A null current_version means that the product is not
// installed: every complete release is kept, along with its types. Otherwise only newer releases
// are kept, and codename receives that of the installed version. Version can throw on text it
// cannot compare, which render_selection_row catches.
void parse_releases(const TiXmlElement* releases, const char* current_version, std::vector<ReleaseEntry>& list,
                    std::string& codename) {
    if (!releases) return;
    for (const TiXmlElement* release = releases->FirstChildElement("release"); release;
         release = release->NextSiblingElement("release")) {
        const char* id = release->Attribute("id");
        const char* version = release->Attribute("version");
        const char* release_codename = release->Attribute("codename");
        if (!id || !version || !release_codename) continue;
        if (current_version) {
            const Version installed(current_version), offered(version);
            // The codename must be taken before the next line drops the equal release. With 2.0
            // installed, an offered 2.0 gives the codename and is skipped, 1.9 is skipped, and 2.1
            // goes into the list.
            if (offered == installed) codename = release_codename;
            if (installed > offered || installed == offered) continue;
        }
        ReleaseEntry entry;
        entry.id = id;
        entry.version = version;
        entry.name = attribute_text(release, "name");
        entry.display_tag = attribute_text(release, "display_tag");
        entry.selected = attribute_is_true(release, "selected");
        // Types are read for a new installation only, so type_count stays 0 for an upgrade, and
        // the code that draws the row relies on that.
        if (!current_version) {
            if (const TiXmlElement* types = release->FirstChildElement("installation_types")) {
                for (const TiXmlElement* type = types->FirstChildElement("type"); type;
                     type = type->NextSiblingElement("type")) {
                    const char* type_name = type->Attribute("name");
                    const char* description = type->Attribute("description");
                    if (!type_name || !description) continue;
                    entry.type_names.push_back(type_name);
                    entry.type_descriptions.push_back(description);
                    // Names, descriptions and the count grow together, so an index into one vector
                    // fits the other. A type that lacks either attribute is skipped in all of
                    // them.
                    ++entry.type_count;
                }
            }
        }
        list.push_back(std::move(entry));
    }
}

// The list must not be empty, since front() is used without a check. The result refers into the
// list, so the list must not change while it is in use. The first release marked as selected wins,
// even over a newer one.
const ReleaseEntry& preselected_release(const std::vector<ReleaseEntry>& list) {
    for (const ReleaseEntry& entry : list)
        if (entry.selected) return entry;
    const ReleaseEntry* best = &list.front();
    // Compares as versions, not as text, where "9.5" would sort after "10.0". The comparison is
    // strict, so the earlier of two equal versions stays.
    for (const ReleaseEntry& entry : list)
        if (Version(entry.version) > Version(best->version)) best = &entry;
    return *best;
}

// A release without a name, with version "2.1" and the tag "beta", is shown as "2.1 (beta)".
std::string release_display_text(const ReleaseEntry& entry) {
    std::string text = entry.name.empty() ? entry.version : entry.name;
    if (!entry.display_tag.empty()) text += " (" + entry.display_tag + ")";
    return text;
}

void release_options(const std::vector<ReleaseEntry>& list, std::string& html) {
    // The choice is found by the same rule as in render_selection_row, so the marked option and
    // the release named in the label agree. Versions compared here were already compared there
    // without an error.
    const ReleaseEntry& chosen = preselected_release(list);
    for (const ReleaseEntry& entry : list) {
        // Compares addresses, not ids, so exactly one option is marked even when two releases
        // share an id. The loop variable has to remain a reference for this.
        html += "              <option value=\"" + html_escape(entry.id) + "\"" +
                (&entry == &chosen ? " selected=\"\"" : "") + ">" + html_escape(release_display_text(entry)) +
                "</option>\n";
    }
}

// Writes the cases of two script switches: one keyed by release id that fills the list of types,
// one keyed by release id and type that shows the description. Releases without types get no case.
void installation_type_scripts(const std::vector<ReleaseEntry>& list, SelectionView& view) {
    for (const ReleaseEntry& entry : list) {
        if (entry.type_count == 0) continue;
        view.install_type_choose += "\t\tcase " + json_quote(entry.id) + ":\n";
        for (size_t i = 0; i < entry.type_names.size(); ++i) {
            // The quoted type name serves as both the text and the value of the option, so the
            // posted value is the type name itself.
            const std::string name = json_quote(entry.type_names[i]);
            view.install_type_choose +=
                "\t\t\tinstTypes.options[instTypes.options.length] = new Option(" + name + ", " + name + ");\n";
            // The key joins both names with an underscore: release "r1" with type "full" gives
            // "r1_full". The description is set through textContent, so markup in it is shown as
            // text.
            view.install_type_desc_set += "\t\tcase " + json_quote(entry.id + "_" + entry.type_names[i]) + ":\n";
            view.install_type_desc_set += "\t\t\tdocument.getElementById(prodId + '_itypes_desc').textContent = " +
                                          json_quote(entry.type_descriptions[i]) + ";\n";
            // Each type is a case of its own here and needs its own break, while the other switch
            // has one break after all the types of a release.
            view.install_type_desc_set += "\t\tbreak;\n";
        }
        view.install_type_choose += "\t\tbreak;\n";
    }
}

// Adds one product to the view. All checks come before the first addition, so a product that is
// left out leaves neither a row nor script that would look for its missing elements.
void render_selection_row(const TiXmlElement* product, SelectionView& view, bool offer_types) {
    const char* current = attribute_or_null(product, "current_version");
    const char* id_attr = attribute_or_null(product, "id");
    const char* name = attribute_or_null(product, "name");
    if (!id_attr || !name) return;
    const bool checked = attribute_is_true(product, "selected");
    std::vector<ReleaseEntry> list;
    std::string codename;
    const ReleaseEntry* preselected = nullptr;
    // A version that cannot be compared (empty, or "-1") leaves the product out, as on the summary.
    try {
        // A product may have several releases elements; they are merged into one list before the
        // preselection is made.
        for (const TiXmlElement* releases = product->FirstChildElement("releases"); releases;
             releases = releases->NextSiblingElement("releases"))
            parse_releases(releases, current, list, codename);
        // This is also the outcome for an installed product with nothing newer on offer; the page
        // then has no row for it.
        if (list.empty()) return;
        preselected = &preselected_release(list);
    } catch (const error&) {
        return;
    }
    const ReleaseEntry& chosen = *preselected;
    // Both flags depend on the preselected release having types, not on any release in the list
    // having them. For an upgrade the count is 0, so both are false.
    const bool types = offer_types && chosen.type_count > 0;
    const bool type_case = !current && types;
    const std::string id = id_attr;
    // This is a script literal that brings its own quotes. In script it is used as it stands;
    // inside onclick it is escaped for HTML on top, as its quotes would otherwise end the
    // attribute.
    const std::string js_id = json_quote(id);

    view.recheck_calls += "\tprodSelect(" + js_id + ");\n";
    if (type_case) view.recheck_calls += "\tsetInstallationTypes(" + js_id + ");\n";
    // The generated code runs once for each product: with "a" and "b" checked, selectedProducts
    // ends as "a b". One checked product is enough to allow the submit.
    view.recheck_submit_code += "\tif (document.getElementById(" + json_quote("checker_" + id) + ").checked) {\n" +
                                "\t\tsubmitDisabled = false;\n\t\tif (0 != selectedProducts.length)\n" +
                                "\t\t\tselectedProducts += ' ';\n\t\tselectedProducts += " + js_id + ";\n\t}\n\n";
    if (type_case) installation_type_scripts(list, view);

    // Browsers do not post disabled fields, so the release arrives only once script has enabled
    // the list. With types on offer the list is hidden as well, and a label shows the release
    // instead.
    std::string select = "<select disabled=\"\" name=\"" + html_escape("rel_" + id) + "\" id=\"" +
                         html_escape("rels_" + id) + "\"" + (type_case ? " hidden=\"\"" : "") + ">\n";
    release_options(list, select);
    select += "            </select>";

    std::string row = "        <tr id=\"" + html_escape("row_" + id) + "\">\n";
    // The checkbox has no name and is therefore not posted itself; the script reads it by its id.
    // In the step for the types it is disabled, which still lets the script read whether it is
    // checked.
    row += "          <td class=\"select\"><input class=\"chbox\" type=\"checkbox\"" +
           std::string(checked ? " checked=\"\"" : "") + (types ? " disabled=\"\"" : "") + " value=\"" +
           html_escape(id) + "\" id=\"" + html_escape("checker_" + id) + "\" onclick=\"" +
           html_escape("prodSelect(" + js_id + ")") + "\" /></td>\n";
    row += "          <td>\n            <div class=\"product\" style=\"" +
           html_escape(product_icon_style(current != nullptr, id)) + "\">\n";
    // The codename is known only when the installed version itself is among the offered releases;
    // otherwise the name stands alone.
    row += "              <div><strong>" + html_escape(name) + "</strong>" +
           (codename.empty() ? "" : " " + html_escape(codename)) + "</div>\n";
    if (current)
        row += "              <div>" + catalog_text("web_product_version") + " " + html_escape(current) + "</div>\n";
    row += "            </div>\n            <div class=\"select-product-install\">\n";
    row += "              <table cellspacing=\"0\">\n";
    if (current) {
        row += "                <tr><th>" + catalog_text("web_upgrade_to") + "</th><td>" + select + "</td></tr>\n";
    } else {
        row += "                <tr><th>" + catalog_text("web_install_version") + "</th><td colspan=\"2\">";
        if (types) row += "<label>" + html_escape(release_display_text(chosen)) + "</label>";
        row += select + "</td></tr>\n";
    }
    if (type_case) {
        // The list of types is sent empty; the script cases from installation_type_scripts add its
        // options in the browser.
        row += "                <tr><th>" + catalog_text("web_installation_type") +
               "</th><td><select disabled=\"\" name=\"" + html_escape("itypes_" + id) + "\" id=\"" +
               html_escape("itypes_" + id) + "\" onclick=\"" + html_escape("setITypeDesc(" + js_id + ")") +
               "\"></select></td>";
        row +=
            "<td class=\"preview\"><label><input class=\"chbox\" type=\"checkbox\" disabled=\"\" value=\"true\" "
            "name=\"" +
            html_escape("preview_" + id) + "\" id=\"" + html_escape("preview_" + id) + "\" />" +
            catalog_text("web_preview_components") + "</label></td></tr>\n";
        // The id must stay the product id plus "_itypes_desc", because the generated script looks
        // the cell up by it to replace this text.
        row += "                <tr class=\"type-description\"><th>&nbsp;</th><td colspan=\"2\" id=\"" +
               html_escape(id + "_itypes_desc") + "\">Install the most used components</td></tr>\n";
    }
    row += "              </table>\n            </div>\n          </td>\n        </tr>\n";
    view.products_list += row;
}

// A product that lacks any of the needed attributes is left out of the list; a null info gives the
// introduction and closing words around an empty list. No spaces are added around the catalog
// texts between the names, so those texts have to bring their own.
std::string render_bestwith_notice(const TiXmlElement* info) {
    std::string html = "<div class=\"msg-warning\"><p>" + catalog_text("web_bestwith_intro") + "</p><ul>";
    for (const TiXmlElement* product = info ? info->FirstChildElement("product") : nullptr; product;
         product = product->NextSiblingElement("product")) {
        const char* description = product->Attribute("description");
        const char* version = product->Attribute("version");
        if (!description || !version) continue;
        const TiXmlElement* best = product->FirstChildElement("bestwith");
        const char* best_description = attribute_or_null(best, "description");
        const char* best_version = attribute_or_null(best, "version");
        const char* instead_of = attribute_or_null(best, "instead_of");
        if (!best_description || !best_version || !instead_of) continue;
        html += "<li>" + html_escape(description) + " v." + html_escape(version) + catalog_text("web_works_better") +
                html_escape(best_description) + " v." + html_escape(best_version) + ".<br />" +
                catalog_text("web_instead_of") + html_escape(best_description) + " v." + html_escape(instead_of) +
                "</li>";
    }
    return html + "</ul>" + catalog_text("web_bestwith_outtro") + "\n</div>";
}

// A browser posts nothing for an unchecked box, so the hidden field is what tells "offered but
// declined" from "not offered" when the form comes back.
std::string customer_feedback_block() {
    return "<label for=\"customer_feedback_enabled\"><div class=\"customer_feedback_block\"><input type=\"hidden\" "
           "name=\"customer_feedback_required\" value=\"1\" /><input type=\"checkbox\" "
           "id=\"customer_feedback_enabled\" "
           "name=\"customer_feedback_enabled\" value=\"1\" checked /> " +
           catalog_text("web_customer_feedback") + "</div></label><br/>";
}

std::string product_selection_request(std::string_view body) {
    TiXmlElement command("command");
    TiXmlElement products("products");
    // The attribute is written only when the question was on the page: a cleared box gives
    // "false", and without the hidden field there is no attribute at all.
    if (form_field(body, "customer_feedback_required", SELECTED_PRODUCTS_LIMIT) == "1") {
        const bool enabled = form_field(body, "customer_feedback_enabled", SELECTED_PRODUCTS_LIMIT) == "1";
        products.SetAttribute("customer_feedback_enabled", enabled ? "true" : "false");
    }
    bool type_posted = false;
    // For a selected id "p" the fields read are rel_p, itypes_p and preview_p, the names that
    // render_selection_row gave them.
    for (const std::string& id : split_quoted_values(form_field(body, "selected_products", SELECTED_PRODUCTS_LIMIT))) {
        const std::string release = form_field(body, "rel_" + id, RELEASE_ID_LIMIT);
        const std::string type = form_field(body, "itypes_" + id, INSTALLATION_TYPE_LIMIT);
        const std::string preview = form_field(body, "preview_" + id, FLAG_FIELD_LIMIT);
        // A selected product whose release was not posted is dropped, since the request could not
        // say what to install.
        if (release.empty()) continue;
        TiXmlElement product("product");
        product.SetAttribute("id", id);
        product.SetAttribute("release_id", release);
        if (!type.empty()) {
            product.SetAttribute("installation_type", type);
            // One product with a type makes the whole request a selection of types, even when
            // others in it have none; this is why the command's value is set after the loop.
            type_posted = true;
        }
        product.SetAttribute("customize", preview == "true" ? "true" : "false");
        // TinyXML inserts a copy, so the local element may go away. For the same reason command
        // and products must be complete before they are inserted into the request below; later
        // changes would not reach it.
        products.InsertEndChild(product);
    }
    command.SetAttribute("value", type_posted ? "installation_type_selection" : "product_selection");
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement request("request");
    request.InsertEndChild(command);
    request.InsertEndChild(products);
    document.InsertEndChild(request);
    return compact_xml(document) + "\n";
}

}  // namespace pages

// --- page callbacks --------------------------------------------------------------------------------

namespace pages {

void product_selection_post(shttpd_request* request, std::string& answer) {
    // The posted body is taken by its length, without relying on a terminating zero, and is only
    // viewed here, not copied; the request text built from it is a string of its own.
    const std::string text = product_selection_request(std::string_view(request->in, request->in_len));
    answer = ask_backend(text);
}

void release_selection_page(shttpd_request* request, int mode) {
    // The summary links to the product selection; the installation types come after it.
    const WizardPage step = mode == 0 ? WizardPage::opens_pass : WizardPage::inside_pass;
    // The session is checked first, and the test for a stale page runs only when it passed. In
    // either case of refusal nothing more is done here.
    if (!session_gate(request) || redirect_stale_wizard_page(request, step)) return;
    PageState page;
    const std::string session_id = current_session ? current_session->cookies["sessionID"] : std::string();
    const TiXmlElement* element = nullptr;
    // product_selection_post is handed along as the step that turns a posted form into a back-end
    // request and fetches its answer.
    if (!run_page(request, page, releases_list_request(session_id), element, product_selection_post)) return;
    set_qz_version(page.vars);
    if (page.status == "warning") {
        // Only the first bestwith_info element is shown, and only when the back end answered with
        // a warning.
        for (const TiXmlElement* e = element; e; e = e->NextSiblingElement())
            if (e->ValueStr() == "bestwith_info") {
                page.vars.set_html("bestwith_notice", render_bestwith_notice(e));
                break;
            }
    }
    SelectionView view;
    bool feedback = false, no_products = true;
    for (const TiXmlElement* e = element; e; e = e->NextSiblingElement()) {
        if (e->ValueStr() != "products") continue;
        feedback = attribute_is_true(e, "customer_feedback_required");
        for (const TiXmlElement* p = e->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            // Cleared for any product in the answer, even one that render_selection_row then
            // leaves out. That is how an empty release list is told apart below from products with
            // nothing to offer.
            no_products = false;
            // Once releases are chosen the answer holds their types too; the product selection
            // stays the choice of releases, where Back from the types leads.
            render_selection_row(p, view, mode != 0);
        }
        // Only the first products element is used; the feedback question is taken from it too.
        break;
    }
    if (!view.products_list.empty()) {
        if (mode == 0) page.vars.set_html("page_caption", catalog_text("web_select_products"));
        if (mode == 1) page.vars.set_html("page_caption", catalog_text("web_select_installation_types"));
    } else {
        // The warning has to be added before build_message_blocks runs, or it would be missing
        // from the page.
        page.warnings.push_back(
            catalog_text(no_products ? "releases_reporter_list_empty" : "web_products_allready_installed"));
    }
    // The view holds finished HTML and script whose values were escaped or quoted while it was
    // built, so it goes in through set_html.
    page.vars.set_html("products_list", view.products_list);
    page.vars.set_html("recheck_calls", view.recheck_calls);
    page.vars.set_html("recheck_submit_code", view.recheck_submit_code);
    page.vars.set_html("install_type_choose", view.install_type_choose);
    page.vars.set_html("install_type_desc_set", view.install_type_desc_set);
    page.vars.set_attribute("csrf_token", get_csrf_token());
    // Nothing has started before the installation: the question says so.
    page.vars.set_attribute("cancel_confirm", json_quote(catalog_script_text("web_cancel_before_install_confirm")));
    // Back leads one step up: from the products to the summary, from the types to the products.
    page.vars.set_attribute("back_page", mode == 0 ? "summary.html" : "iup.html");
    build_message_blocks(page.vars, page.warnings, page.error_text);
    // The feedback question is asked only if the back end requires it and the answer held at least
    // one product.
    if (feedback && !no_products) page.vars.set_html("customer_feedback_block", customer_feedback_block());
    send_template_page(request, "install-upgrade-product.html", page.vars);
    // Records the address of the step just shown, which has to match the mode: "iup.html" for 0
    // and "installation_types.html" for the types.
    remember_back_step(BackStep::release_choice, mode == 0 ? "iup.html" : "installation_types.html");
}

}  // namespace pages

// A callback receives just the request, so each address has a small function of its own that fixes
// the mode.
void iup_page(shttpd_request* request) { pages::release_selection_page(request, 0); }
void installation_types_page(shttpd_request* request) { pages::release_selection_page(request, 1); }
