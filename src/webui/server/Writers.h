// What page callbacks write into their request's reply space: raw body bytes, complete replies for
// the embedded resources, the HTML and attachment headers, and the small fixed pages.
#pragma once

#include <cstddef>
#include <string>

#include "webui/httpd/shttpd.h"

// Copies all of the bytes into the free reply space and gives their count; when they do not fit,
// writes nothing, ends the reply and gives 0.
int out_bytes(shttpd_request* request, const void* data, size_t length);

// Complete "200 OK" replies with their type and length; each ends the reply and gives what
// out_bytes gave for the body.
int send_gif(shttpd_request* request, const void* data, size_t length);
int send_png(shttpd_request* request, const void* data, size_t length);
int send_css(shttpd_request* request, const void* data, size_t length);
int send_javascript(shttpd_request* request, const void* data, size_t length);
// The same for a built-in resource, whose bytes stay for the life of the process: they are sent
// from where they are, not copied into the reply space. Gives the body's length.
int send_built_in(shttpd_request* request, const char* type, const void* data, size_t length);
// A plain-text reply without a length header.
int send_text(shttpd_request* request, const void* data, size_t length);

// Headers whose body the caller writes after them.
void send_html_header(shttpd_request* request);
void send_attachment_header(shttpd_request* request, const std::string& file_name, const std::string& content_type);

// The body, after send_html_header, that sends the browser on to the summary page at once.
void send_refresh_to_summary(shttpd_request* request);
// Complete pages with status 500 and 403. The text is plain text and is shown escaped.
void send_internal_error_page(shttpd_request* request, const std::string& text);
void send_forbidden_page(shttpd_request* request, const std::string& text);
