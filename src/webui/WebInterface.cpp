#include "webui/WebInterface.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Reporter.h"
#include "common/error.h"
#include "common/utils.h"
#include "driver/Options.h"
#include "messages/CatalogText.h"
#include "webui/WebUiTransport.h"

int WebInterface::startupWaitMs = 2000;
int WebInterface::stopWaitMs = 10000;

WebInterface::WebInterface(ServerEntry e) : entry(e ? std::move(e) : ServerEntry(&web_server_entry)) {
    secret = get_env("WEB_SECRET");
    // Package tools and scripts that this process runs never see the secret.
    unset_env("WEB_SECRET");
    sessionId = get_env("QZ_WEB_UI_SESSION_ID");
    unset_env("QZ_WEB_UI_SESSION_ID");
    start();
    try {
        announce();
    } catch (...) {
        stop();
        throw;
    }
}

WebInterface::~WebInterface() { stop(); }

void WebInterface::start() {
    const Options& options = Options::instance();
    const pid_t child = ::fork();
    if (child < 0) throw error() << "can't fork";
    if (child == 0) {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        // The child talks to the back end as a client only.
        WebUiTransport::releaseInChild();
        if (!secret.empty()) ::setenv("WEB_SECRET", secret.c_str(), 1);
        if (!sessionId.empty()) ::setenv("QZ_WEB_UI_SESSION_ID", sessionId.c_str(), 1);
        try {
            entry(PORT, options.sslCertFile, options.sslProtocols, options.sslCiphers);
        } catch (...) {
        }
        ::_exit(0);
    }
    pid = child;
    Log::Line(2) << "DEBUG: web server PID: " << pid;
    sleep_milliseconds(startupWaitMs);
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = 0;
        error e(4, 2, 1, 2);
        e << "Can't start build-in web-server";
        throw e;
    }
}

std::string WebInterface::url() {
    const std::string scheme = Options::instance().sslCertFile.empty() ? "http://" : "https://";
    return scheme + get_host_name() + ":" + std::to_string(PORT) + "/";
}

void WebInterface::announce() {
    const Options& options = Options::instance();
    const std::string address = url();
    if (options.openBrowser && !get_env("DISPLAY").empty())
        check_exit_status("xdg-open " + shell_quote(address), false, true);
    if (xmlOutput) {
        Reporter(Reporter::CODE_OK, "", "").put(std::cout);
        std::cout.flush();
    } else {
        Log::Line(0) << catalog_text("goto_webinterface_url", address);
    }
    Log::consoleLevel = -1;
}

bool WebInterface::stop() {
    if (pid <= 0) return true;
    ::kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited <= stopWaitMs; waited += 20) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) {
            ended = true;
            break;
        }
        ::usleep(20 * 1000);
    }
    if (!ended) {
        Log::Line(1) << "WARNING: web server PID=" << pid << " did not end on SIGTERM; killed";
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    Log::Line(2) << "DEBUG: web server PID=" << pid << " was stopped.";
    // The id is reaped: forgetting it keeps a second stop off another process.
    pid = 0;
    return true;
}
