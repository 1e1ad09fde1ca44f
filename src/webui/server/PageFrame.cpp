#include "webui/server/PageFrame.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Driver.h"
#include "messages/Messages.h"
#include "webui/WebUiTransport.h"
#include "webui/server/WebServer.h"
#include "webui/server/Writers.h"

namespace {

const char kUnknownBackendError[] = "Unknown error occured in backend.";

std::unique_ptr<WebUiTransport>& transport() {
    static std::unique_ptr<WebUiTransport> kept;
    return kept;
}

std::string message(const char* key) { return Messages().getMessage(key); }

// Answers keep their texts as sent: the log, the console and the findings are lines of text.
void parse_answer(TiXmlDocument& document, const std::string& text) {
    const bool condensing = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    try {
        tinybind::parse_text(document, text);
    } catch (...) {
        TiXmlBase::SetCondenseWhiteSpace(condensing);
        throw;
    }
    TiXmlBase::SetCondenseWhiteSpace(condensing);
}

[[noreturn]] void raise_frame_error(const std::string& text) {
    error e(4, 2, 1, 2);
    e << text;
    throw e;
}

// The failure text of an unreadable answer, empty when its root and status are there.
std::string answer_fault(const TiXmlDocument& document) {
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr) return message("web_err_pl_responce_no_root");
    if (root->ValueStr() != "setwright") return message("web_err_pl_responce_wrong_root");
    if (root->Attribute("status") == nullptr) return message("web_err_pl_responce_no_status");
    return std::string();
}

std::string error_message_of(const TiXmlElement* root) {
    const char* text = root->Attribute("error_message");
    return text ? text : kUnknownBackendError;
}

// The one text of a warning. A warning the frame cannot read is a fault of the answer, shown on
// the page like every other one.
std::string warning_text(const TiXmlElement* warning) {
    const TiXmlText* found = nullptr;
    int texts = 0;
    for (const TiXmlNode* node = warning->FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (const TiXmlText* text = node->ToText()) {
            found = text;
            ++texts;
        }
    }
    if (texts == 1) return found->ValueStr();
    const std::string where =
        "' (row:" + std::to_string(warning->Row()) + " col:" + std::to_string(warning->Column()) + ")";
    raise_frame_error((texts == 0 ? "Text node not found in element '" : "There is not only text node in element '") +
                      warning->ValueStr() + where);
}

}  // namespace

std::string command_request(const std::string& command, const std::string& attributes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command value=\"" + command +
           "\"" + attributes + " /></request>";
}

std::string ask_backend(const std::string& request_text) {
    if (!transport()) transport() = std::make_unique<WebUiTransport>(0);
    return transport()->request(request_text);
}

void drop_backend_transport() { transport().reset(); }

bool check_backend_answer(const std::string& answer, std::string& error_text, std::string& status) {
    TiXmlDocument document;
    tinybind::parse_text(document, answer);
    const std::string fault = answer_fault(document);
    if (!fault.empty()) {
        error_text = fault;
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    status = root->Attribute("status");
    if (status == "ok" || status == "warning" || status == "bad_values" || status == "bad_page") return true;
    error_text = error_message_of(root);
    return false;
}

namespace {

void redirect_to(shttpd_request* request, const std::string& url) {
    shttpd_out_printf(request, "HTTP/1.1 303 See Other\r\n");
    shttpd_out_printf(request, "Location: %s\r\n\r\n", url.c_str());
    request->flags |= SHTTPD_END_OF_OUTPUT;
}

}  // namespace

TiXmlElement* run_page_frame(shttpd_request* request, TiXmlDocument& document, const std::string& request_text,
                             std::string& status, std::vector<std::string>& warnings, const PostCallback& post,
                             const std::string* refused_location) {
    status.clear();
    bool loaded = false;
    if (post && is_post_request(request)) {
        std::string answer;
        post(request, answer);
        std::string error_text;
        if (!check_backend_answer(answer, error_text, status)) {
            status.clear();
            raise_frame_error(error_text);
        }
        if (status == "ok") {
            redirect_to_current_page(request);
            status = "redirect";
            return nullptr;
        }
        if (status == "bad_values" && refused_location != nullptr && !refused_location->empty()) {
            redirect_to(request, *refused_location);
            status = "redirect";
            return nullptr;
        }
        if (status == "bad_values") warnings.push_back(message("web_bad_fields_values"));
        parse_answer(document, answer);
        loaded = true;
    }
    const auto* source = static_cast<const PageAnswerSource*>(request->user_data);
    if (!loaded && source != nullptr && *source != nullptr) loaded = (*source)(request, document);
    if (!loaded) parse_answer(document, ask_backend(request_text));

    const std::string fault = answer_fault(document);
    if (!fault.empty()) {
        status.clear();
        raise_frame_error(fault);
    }
    TiXmlElement* root = document.RootElement();
    status = root->Attribute("status");
    for (const TiXmlElement* w = root->FirstChildElement("warning"); w != nullptr;
         w = w->NextSiblingElement("warning")) {
        try {
            warnings.push_back(warning_text(w));
        } catch (const error&) {
            status.clear();
            throw;
        }
    }
    if (status == "ok" || status == "warning" || status == "bad_values") return root->FirstChildElement();
    if (status == "error") {
        const std::string text = error_message_of(root);
        status.clear();
        raise_frame_error(text);
    }
    if (status == "bad_page") redirect_to_current_page(request);
    return nullptr;
}

bool run_page(shttpd_request* request, PageState& page, const std::string& request_text, const TiXmlElement*& element,
              const PostCallback& post, const std::string* refused_location) {
    try {
        element =
            run_page_frame(request, page.document, request_text, page.status, page.warnings, post, refused_location);
    } catch (const error& e) {
        page.error_text = e.getText();
        element = nullptr;
    }
    return page.status != "redirect" && page.status != "bad_page";
}

namespace {

// The id of the page the back end says the user is on; empty when it cannot say.
std::string current_page_id() {
    std::string answer;
    try {
        answer = ask_backend(
            command_request("get_current_page", web_secret_use_unreported ? " web_secret_used=\"true\"" : ""));
        web_secret_use_unreported = false;
    } catch (const error&) {
        return std::string();
    }
    TiXmlDocument document;
    tinybind::parse_text(document, answer);
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || root->ValueStr() != "setwright") return std::string();
    const char* status = root->Attribute("status");
    if (status == nullptr || std::strcmp(status, "ok") != 0) return std::string();
    const TiXmlElement* page = root->FirstChildElement("page");
    const char* id = page == nullptr ? nullptr : page->Attribute("id");
    return id == nullptr ? std::string() : id;
}

}  // namespace

std::string get_current_page_url() {
    static const std::pair<const char*, const char*> urls[] = {
        {"summary", "/summary.html"},
        {"releases", "/iup.html"},
        {"installation-types", "/installation_types.html"},
        {"components", "/select_components.html"},
        {"examine", "/examine.html"},
        {"params", "/cp.html"},
        {"installation", "/install_progress.html"},
        {"update_components", "/update_components.html"},
    };
    const std::string id = current_page_id();
    for (const auto& [page_id, url] : urls)
        if (id == page_id) return url;
    return "/summary.html";
}

void redirect_to_current_page(shttpd_request* request) { redirect_to(request, get_current_page_url()); }

bool redirect_stale_wizard_page(shttpd_request* request, WizardPage page) {
    // The back end keeps the progress page current from the job's start until the summary has
    // cleared the ended job, and the summary current from then on until a new pass is chosen there.
    // A back end that cannot say leaves the page to show its own error.
    const std::string current = current_page_id();
    if (current == "installation") {
        redirect_to(request, "/install_progress.html");
        return true;
    }
    if (current == "summary" && page == WizardPage::inside_pass) {
        redirect_to(request, "/summary.html");
        return true;
    }
    return false;
}

void set_backend_locale(const std::string& requested) {
    // The locale may come with its codeset ("de_DE.UTF-8", as pages write the current locale into
    // their links); the language is the name before it.
    const std::string::size_type dot = requested.find('.');
    const std::string locale = requested.substr(0, dot);
    const bool codesetOk =
        dot == std::string::npos || (dot + 1 < requested.size() &&
                                     requested.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                                 "0123456789-",
                                                                 dot + 1) == std::string::npos);
    if (!codesetOk || !Messages::isCatalogLanguage(locale)) {
        Log::Line(3) << "Ignored a request for an unknown interface language";
        return;
    }
    try {
        ask_backend(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command value=\"set_locale\" "
            "/>  <locale name=\"" +
            locale + "\" /></request>");
    } catch (const error&) {
    }
    // The catalog only: a password check on another thread may read the environment meanwhile.
    // This process starts no program that would take the language from it.
    Messages::setCatalogLocale(locale);
}

bool is_post_request(shttpd_request* request) {
    const char* method = shttpd_env(request, "REQUEST_METHOD");
    return method != nullptr && std::strcmp(method, "POST") == 0;
}

bool same_origin_request(shttpd_request* request) {
    // What browsers say of where a request comes from: "none" for an address the user typed or
    // opened from a bookmark, "same-origin" for this site's own links, refreshes and scripts.
    if (const char* site = shttpd_header(request, "Sec-Fetch-Site"))
        return std::strcmp(site, "same-origin") == 0 || std::strcmp(site, "none") == 0;
    // Browsers leave that header out over plain HTTP to another host: there a referring page of
    // this very host and port vouches for it, and nothing else does.
    const char* referer = shttpd_header(request, "Referer");
    const char* host = shttpd_header(request, "Host");
    if (referer == nullptr || host == nullptr || *host == '\0') return false;
    const std::string_view from(referer);
    const size_t scheme_end = from.find("://");
    if (scheme_end == std::string_view::npos) return false;
    const std::string_view rest = from.substr(scheme_end + 3);
    return rest.substr(0, rest.find_first_of("/?#")) == host;
}

void apply_locale_query(shttpd_request* request, bool own_form_post) {
    const char* query = shttpd_env(request, "QUERY_STRING");
    if (query == nullptr) return;
    // A link on another site must not switch the logged-in user's language (the session cookie
    // goes along with a top-level visit).
    if (!own_form_post && !same_origin_request(request)) return;
    char locale[20] = "";
    shttpd_get_var("locale", query, std::strlen(query), locale, sizeof locale);
    if (locale[0] != '\0') set_backend_locale(locale);
}

void build_language_selector(std::string& out, bool submit_on_change) {
    const auto languages = Messages::getLanguages();
    if (languages.empty()) return;
    const std::string current = Messages().getLocale();
    const std::string current_name = current.substr(0, current.find('.'));
    out = "<select name=\"login_locale\"";
    if (submit_on_change) out += "onChange=\"submit()\"";
    out += ">\n";
    for (const auto& [name, locale] : languages) {
        out += "        <option value=\"" + locale + "\"";
        if (locale == current_name) out += " selected";
        out += ">" + name + "</option>\n";
    }
    out += "    </select>";
}

void build_message_blocks(TemplateVars& vars, const std::vector<std::string>& warnings, const std::string& error_text,
                          const std::vector<std::string>& own_notices_html) {
    if (!error_text.empty()) {
        vars.append_html("error_message", "\t<div class=\"msg-error\">" + html_escape_text(error_text) + "\t</div>\n");
        return;
    }
    for (const std::string& warning : warnings) {
        if (warning.empty()) continue;
        vars.append_html("error_message",
                         "\t<div class=\"msg-warning\">" + linkify_urls(html_escape_text(warning)) + "\t</div>\n");
    }
    for (const std::string& html : own_notices_html) {
        if (html.empty()) continue;
        vars.append_html("error_message", "\t<div class=\"msg-warning\">" + html + "\t</div>\n");
    }
}

void set_qz_version(TemplateVars& vars) { vars.set("qz_version", PROGRAM_VERSION); }

void append_selfupgrade_notice(std::string& html) {
    html += "<p style=\"text-align: center;\">" + message("web_selfupgrade_autorefresh1") + "<a href=\"/\">" +
            message("web_selfupgrade_autorefresh2") + "</a>" + message("web_selfupgrade_autorefresh3") + "</p>\n";
}

std::string attribute_text(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : std::string();
}

bool attribute_is_true(const TiXmlElement* element, const char* name) {
    return attribute_text(element, name) == "true";
}
