// "/log.html", "/cancel.html", "/clear.html" and "/give_up.html": the run's log as a download, and
// the commands that stop the running installation, make the wizard start over, and give up what a
// failed run left owed (the run that does it starts at once). The commands change the back end's
// state, so they are taken only from a POST that carries the session's token; any other request is
// sent on to the current page with nothing changed.
#pragma once

#include "webui/httpd/shttpd.h"

void log_page(shttpd_request* request);
void cancel_page(shttpd_request* request);
void clear_page(shttpd_request* request);
void give_up_page(shttpd_request* request);
