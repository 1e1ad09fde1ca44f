// The entry of the web-server child. Until the embedded server is wired in, the child serves no
// pages: it waits to be ended, so that web mode runs and can be driven through its socket.
#include <signal.h>
#include <unistd.h>

#include <string>

#include "webui/WebInterface.h"

void web_server_entry(int, const std::string&, const std::string&, const std::string&) {
    for (;;) ::pause();
}
