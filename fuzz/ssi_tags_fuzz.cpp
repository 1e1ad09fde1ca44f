// The SSI tag machine on any document: it ends, gives out no more than fits, and never runs a
// command (no document root is configured, so exec is refused).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ShttpdFuzzSupport.h"
#include "webui/httpd/ssi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static shttpd_ctx* ctx = shttpd_fuzz::quiet_context();
    static const std::string dir = fuzz_support::scratch_dir();
    static const std::string path = dir + "/doc.shtml";
    fuzz_support::write_file(path, fuzz_support::text_of(data, size));
    fuzz_support::write_file(dir + "/a.html", "[included]");

    shttpd_fuzz::memory_client client;
    httpd::connection* c = shttpd_fuzz::memory_connection(ctx, &client);
    c->uri = "/doc.shtml";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd == -1) __builtin_trap();
    httpd::start_ssi(c, fd, path, dir);
    char buf[700];
    for (int calls = 0; c->loc.cls != nullptr && calls < 100000; ++calls) {
        const size_t len = 1 + static_cast<size_t>(calls * 37) % sizeof buf;
        const long n = c->loc.cls->read(&c->loc, buf, len);
        if (n < 0 || static_cast<size_t>(n) > len) __builtin_trap();
        if (n == 0 && (c->loc.flags & httpd::FLAG_DONT_CLOSE) == 0) break;
    }
    httpd::free_connection(c);
    return 0;
}
