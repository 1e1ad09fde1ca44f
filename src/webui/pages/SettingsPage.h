// The component settings page ("/cp.html"): the settings of the chosen products and components as
// one form, and its post that sends the entered values to the back end.
#pragma once

#include <string>

#include "webui/pages/SettingsForm.h"
#include "webui/server/Templates.h"

class TiXmlElement;
struct shttpd_request;

// The page's variables from the answer (the first child of its root, or none); false when a
// product has no name, an answer the page cannot show.
bool fill_settings_variables(TemplateVars& vars, const TiXmlElement* answer, bool failed);

void post_component_params(shttpd_request* request, std::string& answer);
void component_settings_page(shttpd_request* request);
