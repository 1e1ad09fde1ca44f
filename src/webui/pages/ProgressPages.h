// "/install_progress.html", the page that follows a running installation, and "/percentage.html",
// which answers its once-a-second polls with what changed, as JSON.
#pragma once

#include <tinyxml.h>

#include <string>

#include "webui/httpd/shttpd.h"

namespace pages {

// The row of one product of a get_progress answer, or nothing when the product lacks one of its
// five attributes or a progress status. still_running is set when the product waits or is in
// progress (the OK button then stays hidden). `stopped`: the run stopped at the admin's request,
// whose failed rows show the stop's mark instead of the failure's.
std::string render_progress_row(const TiXmlElement* product, bool& still_running, bool stopped = false);

// The whole console of a get_progress answer (its newlines made "<br />" lines) as HTML that shows
// the installer's output as text, in lines ended by newlines (the console keeps them).
std::string console_html(const std::string& nl2br_text);

// The poll answer for the elements of a get_progress_delta answer (the first one and its following
// siblings): an array of the product objects, then the console object, then how a stop ended, the
// offer to give up what a failed run left owed, and the words of how the run ended (a failure's
// reason, what is owed or given up and the way on; or what a job that gave work up gave up), each
// where there is one. Every value is a JSON string, so the script can read the document with
// JSON.parse.
std::string progress_delta_json(const TiXmlElement* first);
// The poll answer when the back end could not be asked or refused: the script keeps polling and
// shows the text.
std::string progress_delta_error_json(const std::string& text);

// The console line of a delta answer as a JSON string literal whose content is safe as HTML: the
// back end's quoted line when it is one, else the line quoted here as text.
std::string console_line_literal(const std::string& backend_literal);

}  // namespace pages

void progress_page(shttpd_request* request);
void progress_delta_page(shttpd_request* request);

// The pictures that the progress rows name under "/images/gauge/"; the style sheet draws the bar,
// so they are transparent, but each is there, so that no row asks for a missing file.
struct GaugeImage {
    const char* uri;
    shttpd_callback_t callback;
};
extern const GaugeImage gauge_images[6];
