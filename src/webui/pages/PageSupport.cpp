#include "webui/pages/PageSupport.h"

#include "webui/httpd/shttpd.h"

void send_page(shttpd_request* request, const char* template_name, const TemplateVars& variables) {
    const webui::Resource& page = webui::get_resource(template_name);
    send_html_header(request);
    send_html_chunk(request, reinterpret_cast<const char*>(page.data), page.size, variables);
    request->flags |= SHTTPD_END_OF_OUTPUT;
}
