// The preferences page ("/preferences.html"): installation source, download directory, proxy,
// the ports options when the back end offers them, and the interface language.
#pragma once

#include <string>

#include "webui/pages/PreferencesForm.h"
#include "webui/server/Templates.h"

class TiXmlElement;
struct shttpd_request;

// The page's variables from the answer (the first child of its root, or none).
void fill_preferences_variables(TemplateVars& vars, const TiXmlElement* answer);

void post_preferences(shttpd_request* request, std::string& answer);
void preferences_page(shttpd_request* request);
