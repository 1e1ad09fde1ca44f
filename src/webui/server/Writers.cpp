/*
 * Builds HTTP replies piece by piece in the request's buffer: status line, header lines, an empty
 * line, then the body. The order of calls is the order on the wire, since each write goes behind
 * the one before. Replies that are complete set the end flag as their last step; the two header
 * functions leave it clear, so their callers add the body and end the reply themselves. Copied
 * bodies go through out_bytes, which checks the space left, while built-in resources are handed
 * over by address.
 */
#include "webui/server/Writers.h"

#include <cstring>

#include "messages/Messages.h"
#include "webui/server/Escape.h"

namespace {

// Adds the flag to those already set, which stay as they are.
void end_reply(shttpd_request* request) { request->flags |= SHTTPD_END_OF_OUTPUT; }

// Headers and body share the reply space, so the body has to fit into what the headers leave. A
// result of 0 for a body that is not empty means that it did not.
int send_typed(shttpd_request* request, const char* type, const void* data, size_t length) {
    shttpd_out_printf(request, "HTTP/1.1 200 OK\r\n");
    shttpd_out_printf(request, "Content-Type: %s\r\n", type);
    shttpd_out_printf(request, "Content-length: %zu\r\n", length);
    shttpd_out_printf(request, "\r\n");
    const int written = out_bytes(request, data, length);
    end_reply(request);
    return written;
}

}  // namespace

int out_bytes(shttpd_request* request, const void* data, size_t length) {
    const int free_space = request->out_len - request->out_written;
    // The sign is tested first, since a negative number turned into size_t would be huge and let
    // any length pass. With 10 bytes free, a body of 10 is copied whole and one of 11 not at all.
    if (free_space < 0 || length > static_cast<size_t>(free_space)) {
        end_reply(request);
        return 0;
    }
    // An empty body may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (length > 0) std::memcpy(request->out + request->out_written, data, length);
    // The cast cannot overflow: the length is at most free_space, which is itself an int.
    request->out_written += static_cast<int>(length);
    return static_cast<int>(length);
}

int send_gif(shttpd_request* request, const void* data, size_t length) {
    return send_typed(request, "image/gif", data, length);
}

int send_png(shttpd_request* request, const void* data, size_t length) {
    return send_typed(request, "image/png", data, length);
}

int send_css(shttpd_request* request, const void* data, size_t length) {
    return send_typed(request, "text/css", data, length);
}

int send_javascript(shttpd_request* request, const void* data, size_t length) {
    return send_typed(request, "text/javascript", data, length);
}

int send_built_in(shttpd_request* request, const char* type, const void* data, size_t length) {
    shttpd_out_printf(request, "HTTP/1.1 200 OK\r\n");
    shttpd_out_printf(request, "Content-Type: %s\r\n", type);
    shttpd_out_printf(request, "Content-length: %zu\r\n", length);
    shttpd_out_printf(request, "\r\n");
    // The body takes no reply space, so its size is not checked against what is free.
    shttpd_out_constant(request, data, length);
    end_reply(request);
    return static_cast<int>(length);
}

// Under HTTP, a reply without a length or a chunked encoding runs until the connection closes.
int send_text(shttpd_request* request, const void* data, size_t length) {
    shttpd_out_printf(request, "HTTP/1.1 200 OK\r\n");
    shttpd_out_printf(request, "Content-Type: text/plain\r\n");
    shttpd_out_printf(request, "\r\n");
    const int written = out_bytes(request, data, length);
    end_reply(request);
    return written;
}

void send_html_header(shttpd_request* request) {
    shttpd_out_printf(request, "HTTP/1.1 200 OK\r\n");
    shttpd_out_printf(request, "Content-Type: text/html\r\n");
    shttpd_out_printf(request, "\r\n");
}

void send_attachment_header(shttpd_request* request, const std::string& file_name, const std::string& content_type) {
    shttpd_out_printf(request, "HTTP/1.1 200 OK\r\n");
    shttpd_out_printf(request, "Content-Type: %s\r\n", content_type.c_str());
    // The name is written without quotes, so callers have to pass a single token: no blanks,
    // quotes or line breaks.
    shttpd_out_printf(request, "Content-Disposition: attachment; filename=%s\r\n", file_name.c_str());
    shttpd_out_printf(request, "\r\n");
}

void send_refresh_to_summary(shttpd_request* request) {
    // The headers have ended by now, so these line breaks belong to the body, where HTML ignores
    // white space ahead of the doctype.
    shttpd_out_printf(request, "\r\n\r\n");
    shttpd_out_printf(request, "<!DOCTYPE html><html>\r\n");
    shttpd_out_printf(request, "<head>\r\n");
    shttpd_out_printf(request, "  <meta charset=\"utf-8\">\r\n");
    // The 0 is the delay in seconds before the browser moves on.
    shttpd_out_printf(request, "  <meta http-equiv=\"refresh\" content=\"0; url=%s\"/>", "/summary.html");
    shttpd_out_printf(request, "</head><body>\r\n");
    shttpd_out_printf(request, "</body></html>\r\n");
    end_reply(request);
}

// Writes its own status line, so it has to be called before anything else has gone into the reply.
void send_internal_error_page(shttpd_request* request, const std::string& text) {
    const Messages messages;
    shttpd_out_printf(request, "HTTP/1.1 500 Internal Server Error\r\n");
    shttpd_out_printf(request, "Content-Type: text/html\r\n");
    // The first line break is the empty line that ends the headers; the second is already body.
    shttpd_out_printf(request, "\r\n\r\n");
    shttpd_out_printf(request, "<!DOCTYPE html><html>\r\n");
    shttpd_out_printf(request, "<head>\r\n");
    shttpd_out_printf(request, "  <meta charset=\"utf-8\">\r\n");
    shttpd_out_printf(request, "  <title>%s</title>\r\n", html_escape(messages.getMessage("web_caption")).c_str());
    shttpd_out_printf(request, "</head>\r\n");
    shttpd_out_printf(request, "<body>\r\n");
    shttpd_out_printf(request, "Internal error occured:<br>\r\n");
    // The text is an argument and not the format, so a percent sign in it is printed as it stands.
    shttpd_out_printf(request, "%s<br>\r\n", html_escape(text).c_str());
    shttpd_out_printf(request, "<hr>\r\n");
    shttpd_out_printf(request, "</body></html>\r\n");
    end_reply(request);
}

// Takes its title and heading from fixed text, so unlike the error page it needs no message
// catalog. It too must be the first thing written to the reply.
void send_forbidden_page(shttpd_request* request, const std::string& text) {
    shttpd_out_printf(request, "HTTP/1.1 403\r\n");
    shttpd_out_printf(request, "Content-Type: text/html\r\n");
    shttpd_out_printf(request, "\r\n\r\n");
    shttpd_out_printf(request, "<!DOCTYPE html><html>\r\n");
    shttpd_out_printf(request, "<head>\r\n");
    shttpd_out_printf(request, "  <meta charset=\"utf-8\">\r\n");
    shttpd_out_printf(request, "  <title>403 Forbidden</title>\r\n");
    shttpd_out_printf(request, "</head>\r\n");
    shttpd_out_printf(request, "<body>\r\n");
    shttpd_out_printf(request, "<H1>Forbidden</H1>");
    shttpd_out_printf(request, "%s<br>\r\n", html_escape(text).c_str());
    shttpd_out_printf(request, "<hr>\r\n");
    shttpd_out_printf(request, "</body></html>\r\n");
    end_reply(request);
}
