// The web-server process of web mode: a child that serves the pages and reaches the installing
// process only through the local socket. It is this program run anew in an internal mode, so that
// nothing of the installing process's threads (a lock of the log or of a library) is in it. This
// object starts it, tells the user where to point the browser, and stops it again.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/UniqueFd.h"

class WebInterface {
public:
    // What the child runs: port, certificate path (empty for plain HTTP), SSL protocols, SSL ciphers.
    // It serves until the process is ended by SIGTERM.
    using ServerEntry = std::function<void(int, const std::string&, const std::string&, const std::string&)>;
    static constexpr int PORT = 8447;

    // Starts the child and announces its URL.
    WebInterface();
    ~WebInterface();
    WebInterface(const WebInterface&) = delete;
    WebInterface& operator=(const WebInterface&) = delete;

    void start();
    void announce();
    // Ends the child: SIGTERM, a bounded wait, then SIGKILL; it has ended on return. A second call
    // does nothing.
    void stop();

    // Readable once the child has ended, whatever ended it; -1 when no child runs (or the system
    // cannot watch one).
    int endedFd() const { return endFd; }
    // Collects a child that has ended and says how it ended ("killed by signal 9", "exit status 1");
    // empty while it still runs.
    std::string collect();

    static std::string url();
    // The child reported that the one-time secret let a browser in: it is not handed on again.
    void secretUsed();
    // The variables a restarted program takes over: the secret while it is unused (the number of a
    // descriptor that holds it, which the restart keeps open), the mark of a copy that service mode
    // started once it is used (so that the copy stays one), and the recorded browser session.
    std::vector<std::pair<std::string, std::string>> restartEnvironment() const;

    // The longest wait of the start for the child to report that it listens (or why it cannot),
    // and how long a stop waits for the child to end before it kills it; tests shorten them.
    static int startupWaitMs;
    static int stopWaitMs;

    // The child's side. Whether the program's arguments are those of the child that start() runs;
    // then runChild() takes over the descriptors and inputs that start() handed over and runs the
    // entry (the web server's in the installer) in place of the program's usual work. It never
    // comes back.
    static bool isChild(int argc, char** argv);
    [[noreturn]] static void runChild(int argc, char** argv, const ServerEntry& entry);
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
    // The one-time secret, handed over through a descriptor (or, by a program that starts web mode
    // itself, in WEB_SECRET) and taken out of this process's environment: only the child gets it.
    std::string secret;
    // Service mode started this program (with a secret, perhaps used before a restart).
    bool serviceCopy = false;
    // Where each child keeps the logged-in browser session for the child started after its end: a
    // file in memory that only this process and its children hold, never on a disk.
    UniqueFd sessionStore;
    int endFd = -1;
    void closeEndFd();
};

// The web server's entry for the child.
void web_server_entry(int port, const std::string& certificate, const std::string& protocols,
                      const std::string& ciphers);
