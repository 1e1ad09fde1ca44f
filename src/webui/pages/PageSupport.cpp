/*
 * Lets form pages send a template without naming the pages namespace.
 */
#include "webui/pages/PageSupport.h"

#include "webui/pages/PageText.h"

void send_page(shttpd_request* request, const char* template_name, const TemplateVars& variables) {
    pages::send_template_page(request, template_name, variables);
}
