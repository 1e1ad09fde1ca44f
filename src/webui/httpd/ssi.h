// Server-side includes: a page's .shtml file read as its reply's stream.
#pragma once

#include <string>

#include "webui/httpd/connection.h"

namespace httpd {

void start_ssi(connection* c, int fd, const std::string& path, const std::string& base);
void ssi_close(stream* s);

}  // namespace httpd
