// The web-server process of web mode: a forked child that serves the pages and reaches the
// installing process only through the local socket. This object starts it, tells the user where
// to point the browser, and stops it again.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

class WebInterface {
public:
    // What the child runs: port, certificate path (empty for plain HTTP), SSL protocols, SSL ciphers.
    // It serves until the process is ended by SIGTERM.
    using ServerEntry = std::function<void(int, const std::string&, const std::string&, const std::string&)>;
    static constexpr int PORT = 8447;

    // Starts the child and announces its URL; the entry defaults to the web server's.
    explicit WebInterface(ServerEntry entry = ServerEntry());
    ~WebInterface();
    WebInterface(const WebInterface&) = delete;
    WebInterface& operator=(const WebInterface&) = delete;

    void start();
    void announce();
    // Ends the child: SIGTERM, a bounded wait, then SIGKILL. A second call does nothing.
    bool stop();

    static std::string url();
    // The login secret the child got; a restarted program needs it again.
    const std::string& webSecret() const { return secret; }

    // The longest wait of the start for the child to report that it listens (or why it cannot),
    // and how long a stop waits for the child to end before it kills it; tests shorten them.
    static int startupWaitMs;
    static int stopWaitMs;

    // Called in the child once the server listens on its port: the start in the parent goes on.
    // Until then what the child writes to its standard error reaches the parent, which shows it when
    // the child ends without listening.
    static void childListening();

    pid_t pid = 0;
    // The browser session that the back end recorded (QZ_WEB_UI_SESSION_ID), taken out of this
    // process's environment like the secret: only the web-server child gets it, so that no package
    // tool or script that this process runs sees it.
    std::string sessionId;

private:
    ServerEntry entry;
    // WEB_SECRET, taken out of this process's environment: only the child gets it.
    std::string secret;
};

// The web server's entry for the child.
void web_server_entry(int port, const std::string& certificate, const std::string& protocols,
                      const std::string& ciphers);
