// The entry of the web-server child: the web server's process, which never comes back while it
// serves.
#include <unistd.h>

#include <string>

#include "webui/WebInterface.h"
#include "webui/server/WebServer.h"

void web_server_entry(int port, const std::string& certificate, const std::string& protocols,
                      const std::string& ciphers) {
    WebServerHooks hooks;
    hooks.listening = &WebInterface::childListening;
    try {
        web_server_main(port, certificate, protocols, ciphers, nullptr, hooks);
    } catch (...) {
        ::_exit(1);
    }
}
