// Web mode as the start-up knows it (driver/FrontEndRegistry.h): the web-server process that this
// program becomes when web mode starts it anew, the TLS that the server needs before anything
// starts, and the back end's run.
#include <exception>

#include "common/MissingLibrary.h"
#include "common/Progress.h"
#include "common/ShmStatus.h"
#include "driver/FrontEndRegistry.h"
#include "driver/Options.h"
#include "webui/SelfSignedCertificate.h"
#include "webui/WebInterface.h"
#include "webui/WebUi.h"
#include "webui/httpd/SslLibrary.h"

namespace {

void take_over_server_child(int argc, char** argv) {
    if (WebInterface::isChild(argc, argv)) WebInterface::runChild(argc, argv, web_server_entry);
}

// The web server's TLS needs libssl: a missing one is named here, before anything starts. Without
// a certificate of the user's, the interface's own is made (or found) now.
void prepare_tls(Options& options) {
    if ((!options.sslCertFile.empty() || !options.withoutSsl) && !ssl_library().available()) {
        throw missing_library(ssl_library().name(), ssl_library().packageName());
    }
    if (options.sslCertFile.empty() && !options.withoutSsl) {
        SelfSignedCertificate certificate;
        options.sslCertFile = certificate.getFile();
    }
}

void run_web_mode(Progress& progress) {
    // A session whose last job failed ends with that failure: its exit status is not 0.
    if (const std::exception_ptr failed = web_ui()) std::rethrow_exception(failed);
    // The session ended: a record that its jobs left unfinished would read as a run that was
    // killed. A job that ended has recorded its own outcome.
    if (!ShmStatus().record().finished) progress.finish();
}

const driver::FrontEndRegistration webMode(Options::WM_WEB_UI, {.takeOver = take_over_server_child,
                                                                .prepare = prepare_tls,
                                                                .run = run_web_mode});

}  // namespace
