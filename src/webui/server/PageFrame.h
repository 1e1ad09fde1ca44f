// What every page handler shares: one XML request to the back end, the frame that turns a page
// request into a checked answer document, the redirect to the back end's current page, the
// interface language, and small pieces of page building.
#pragma once

#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

#include "webui/httpd/shttpd.h"
#include "webui/server/Templates.h"

// The state of one page request, dropped when the handler returns.
struct PageState {
    TiXmlDocument document;             // the answer; the frame's element lives in it
    std::string status;                 // the answer's status, "redirect", or empty after a failure
    std::vector<std::string> warnings;  // texts, the back end's among them
    // Notices the page builds itself from catalog texts it chooses by key: HTML by construction.
    std::vector<std::string> own_notices_html;
    std::string error_text;  // text of a caught error
    TemplateVars vars;
};

// The request document of a command without arguments, such as "get_progress"; the name is one of
// the protocol's fixed command words and is written as it is; fixed attributes (each with a
// leading blank) may follow it.
std::string command_request(const std::string& command, const std::string& attributes = "");

// Sends the request text to the back end and gives its answer. The transport is made by the first
// call and kept for the process; its failures are errors for the caller.
std::string ask_backend(const std::string& request_text);
// Drops the kept transport (the next call makes a new one).
void drop_backend_transport();

// Tests an answer to a form post: false with the reason in error_text when it is unreadable or
// its status is not one of "ok", "warning", "bad_values", "bad_page".
bool check_backend_answer(const std::string& answer, std::string& error_text, std::string& status);

// Reads the posted form, sends its command and puts the back end's answer text in the out-parameter.
using PostCallback = std::function<void(shttpd_request*, std::string&)>;

// Where a page view may take its answer from instead of the back end: true when it filled the
// document. A page has one when its registration's user data points to it; only test programs
// give one, the installer's pages have none, so no request can make it read a file.
using PageAnswerSource = bool (*)(shttpd_request* request, TiXmlDocument& document);

// Asks the back end (or, for a POST with a callback, lets the callback post the form), checks the
// answer and gives its root's first child element, or null. Redirects itself on an accepted post
// ("redirect") and on "bad_page". Unreadable answers and the status "error" raise error.
// refused_location, when given and not empty once the callback has run, is where a post answered
// "bad_values" is shown again: the back end keeps the refused values, so a redirect there leaves
// no post in the browser's history to be sent again by Back or Reload.
TiXmlElement* run_page_frame(shttpd_request* request, TiXmlDocument& document, const std::string& request_text,
                             std::string& status, std::vector<std::string>& warnings,
                             const PostCallback& post = PostCallback(), const std::string* refused_location = nullptr);

// The frame as the pages run it: a caught error's text goes to page.error_text, the element then
// being null. False when the frame has answered the request itself (a redirect, or "bad_page").
bool run_page(shttpd_request* request, PageState& page, const std::string& request_text, const TiXmlElement*& element,
              const PostCallback& post = PostCallback(), const std::string* refused_location = nullptr);

// Whether the request is a form post.
bool is_post_request(shttpd_request* request);

// The page the back end says the user is on; "/summary.html" when it cannot say.
std::string get_current_page_url();
// A 303 to that page; ends the reply.
void redirect_to_current_page(shttpd_request* request);
// Where a wizard page before the installation stands in a pass: the pages that the summary links
// to begin a new one; the others are reached only from an earlier page of the same pass.
enum class WizardPage { opens_pass, inside_pass };
// For the wizard's pages before the installation: once an installation has started, running or
// ended, their forms are out of date (Back, a bookmark); the request is sent on to the progress
// page, which leads on to the summary. Once the summary has cleared the ended job (or before any
// pass was begun there), a page inside a pass is sent on to the summary. True when it was sent on.
bool redirect_stale_wizard_page(shttpd_request* request, WizardPage page);

// Switches the back end and this process to a catalog language, named bare ("de_DE") or with a
// codeset ("de_DE.UTF-8"); any other name is ignored.
void set_backend_locale(const std::string& locale);
// Whether the browser says that the request comes from this site or from the user (an address
// typed or bookmarked), not from another site.
bool same_origin_request(shttpd_request* request);
// Applies the request's "locale" query variable when the request comes from this site or the user,
// or is a form post of this site's pages (its token checked).
void apply_locale_query(shttpd_request* request, bool own_form_post = false);
// The HTML selector of the interface language ("login_locale").
void build_language_selector(std::string& out, bool submit_on_change);

// Fills "error_message" with the error box, or else with a box per warning and then one per notice
// of the page's own. A warning is always text, whatever it looks like: the back end passes on texts
// of the installation source. Only the page's own notices go in as HTML.
void build_message_blocks(TemplateVars& vars, const std::vector<std::string>& warnings, const std::string& error_text,
                          const std::vector<std::string>& own_notices_html = {});
// Sets "qz_version", the program version that the templates append to resource URLs.
void set_qz_version(TemplateVars& vars);
// Appends the notice that the page refreshes by itself while the installer upgrades itself.
void append_selfupgrade_notice(std::string& html);

// The attribute's value, empty when absent; and whether it is exactly "true".
std::string attribute_text(const TiXmlElement* element, const char* name);
bool attribute_is_true(const TiXmlElement* element, const char* name);
