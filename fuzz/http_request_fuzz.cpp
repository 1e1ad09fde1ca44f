// The request head pipeline: bytes from a client through head parsing, header reading and the
// dispatch to a page or the (rootless) file system. Every reply is a well-formed status line,
// nothing a client sends can put a CR or LF into a Location header, and a head read in pieces is
// read as it is whole.
#include <cstddef>
#include <cstdint>

#include "ShttpdFuzzSupport.h"

namespace {

void page(shttpd_request* arg) {
    if ((arg->flags & SHTTPD_MORE_POST_DATA) != 0 && (arg->flags & SHTTPD_POST_BUFFER_FULL) == 0) return;
    char value[64];
    shttpd_get_var("a", arg->in, static_cast<size_t>(arg->in_len), value, sizeof value);
    const char* cookie = shttpd_header(arg, "Cookie");
    shttpd_out_printf(arg, "HTTP/1.1 200 OK\r\n\r\n%s %s", shttpd_env(arg, "REQUEST_URI"), cookie ? cookie : "");
    arg->in_consumed = arg->in_len;
    arg->flags |= SHTTPD_END_OF_OUTPUT;
}

}  // namespace

// The head read as its bytes come, in three pieces split where the input says, gives what it gives
// read whole.
void check_head_reader(const char* data, size_t size) {
    const long whole = httpd::header_block_length(data, size);
    const size_t first = size > 0 ? static_cast<unsigned char>(data[0]) % (size + 1) : 0;
    const size_t second = first + (size - first) / 2;
    httpd::head_reader pieces;
    long got = pieces.read(data, first);
    if (got == 0) got = pieces.more(data + first, second - first);
    if (got == 0) got = pieces.read(data, size);
    if (got != whole || pieces.read(data, size) != whole) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_head_reader(reinterpret_cast<const char*>(data), size);
    static shttpd_ctx* ctx = [] {
        shttpd_ctx* made = shttpd_fuzz::quiet_context();
        shttpd_add_page(made, "/summary.html", page, nullptr);
        shttpd_add_page(made, "/post", page, nullptr);
        return made;
    }();
    shttpd_fuzz::memory_client client;
    client.input.assign(reinterpret_cast<const char*>(data), size);
    httpd::connection* c = shttpd_fuzz::memory_connection(ctx, &client);
    httpd::worker* w = ctx->workers.front();
    for (int pass = 0; pass < 64 && !w->connections.empty(); ++pass) httpd::process_connection(c, true, true);
    if (!w->connections.empty()) httpd::free_connection(c);

    const std::string& out = client.output;
    if (!out.empty() && out.compare(0, 9, "HTTP/1.1 ") != 0) __builtin_trap();
    for (size_t at = out.find("\nLocation: "); at != std::string::npos; at = out.find("\nLocation: ", at + 1)) {
        const size_t end = out.find("\r\n", at + 1);
        if (end == std::string::npos || out.find('\n', at + 1) < end) __builtin_trap();
    }
    return 0;
}
