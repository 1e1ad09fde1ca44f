// "/log.html", "/cancel.html" and "/clear.html": the run's log as a download, and the two commands
// that stop the running installation and make the wizard start over. The two commands change the
// back end's state, so they are taken only from a POST that carries the session's token; any other
// request is sent on to the current page with nothing changed.
#pragma once

#include "webui/httpd/shttpd.h"

void log_page(shttpd_request* request);
void cancel_page(shttpd_request* request);
void clear_page(shttpd_request* request);
