// A client of the web back end's local socket, as the web-server process is: sends one request
// and prints the answer's XML.
//   webui_client [--wait] <command name | request XML> [attribute=value ...]
// A text that starts with "<" or a blank is sent as it is; a command name becomes <request><command value="NAME"
// attribute="value".../></request>. With
// --wait the client retries the connection until the back end listens (up to a minute).
#include <tinyxml.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "common/error.h"
#include "webui/WebUiTransport.h"

int main(int argc, char** argv) {
    int first = 1;
    bool wait = false;
    if (argc > first && std::strcmp(argv[first], "--wait") == 0) {
        wait = true;
        ++first;
    }
    if (argc <= first) {
        std::cerr << "usage: webui_client [--wait] <command | request XML> [attribute=value ...]\n";
        return 2;
    }
    std::string request = argv[first];
    if (!request.empty() && request[0] != '<' && request[0] != ' ') {
        TiXmlElement command("command");
        command.SetAttribute("value", request);
        for (int i = first + 1; i < argc; ++i) {
            const std::string pair = argv[i];
            const auto eq = pair.find('=');
            if (eq != std::string::npos) command.SetAttribute(pair.substr(0, eq), pair.substr(eq + 1));
        }
        TiXmlElement root("request");
        root.InsertEndChild(command);
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        root.Accept(&printer);
        request = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>" + printer.Str();
    }
    WebUiTransport transport(0);
    for (int attempt = 0;; ++attempt) {
        try {
            std::cout << transport.request(request) << std::endl;
            return 0;
        } catch (const error& e) {
            if (!wait || attempt >= 1200 || e.getText().rfind("Can't connect", 0) != 0) {
                std::cerr << e.getText() << std::endl;
                return 1;
            }
        }
        ::usleep(50 * 1000);
    }
}
