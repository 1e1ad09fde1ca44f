#include "webui/server/WebServer.h"

#include <openssl/crypto.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "webui/pages/ComponentTreePage.h"
#include "webui/pages/ExaminePage.h"
#include "webui/pages/JobControlPages.h"
#include "webui/pages/PreferencesPage.h"
#include "webui/pages/ProductIcons.h"
#include "webui/pages/ProgressPages.h"
#include "webui/pages/ReleaseSelectionPages.h"
#include "webui/pages/SettingsPage.h"
#include "webui/pages/SummaryPage.h"
#include "webui/server/OneTimeLogin.h"
#include "webui/server/Session.h"
#include "webui/server/StaticResources.h"

std::string web_secret;
bool web_secret_use_unreported = false;

std::vector<std::string> web_server_arguments(int port, const std::string& certificate, const std::string& protocols,
                                              const std::string& ciphers) {
    std::vector<std::string> args{"setwright", "-ports", std::to_string(port)};
    if (!certificate.empty()) {
        args[2] += "s";
        args.insert(args.end(), {"-ssl_cert", certificate});
        if (!protocols.empty()) args.insert(args.end(), {"-ssl_protocols", protocols});
        if (!ciphers.empty()) args.insert(args.end(), {"-ssl_ciphers", ciphers});
    }
    return args;
}

const std::vector<PageEntry>& page_table() {
    constexpr size_t kLargeForm = 256 * 1024;
    static const std::vector<PageEntry> pages = {
        {"/", root_page},
        {"/summary.html", summary_page},
        {"/preferences.html", preferences_page},
        {"/iup.html", iup_page},
        {"/installation_types.html", installation_types_page},
        // A field for each component, or for each setting, of every chosen product.
        {"/select_components.html", select_components_page, kLargeForm},
        {"/examine.html", examine_page},
        {"/update_components.html", update_components_page, kLargeForm},
        {"/add_components.html", add_components_page, kLargeForm},
        {"/cp.html", component_settings_page, kLargeForm},
        {"/install_progress.html", progress_page},
        {"/percentage.html", progress_delta_page},
        {"/clear.html", clear_page},
        {"/cancel.html", cancel_page},
        {"/give_up.html", give_up_page},
        {"/log.html", log_page},
        {"/get_enabled_product_icon", enabled_product_icon_page},
        {"/get_disabled_product_icon", disabled_product_icon_page},
    };
    return pages;
}

void register_pages(shttpd_ctx* ctx, const PageAnswerSource* answerSource) {
    void* data = const_cast<PageAnswerSource*>(answerSource);
    for (const PageEntry& page : page_table()) shttpd_add_page(ctx, page.uri, page.callback, data, page.max_body);
    for (const GaugeImage& image : gauge_images) shttpd_add_page(ctx, image.uri, image.callback, nullptr, 0);
    webui::register_static_resources(ctx);
}

void reap_children(int signal_number) {
    if (signal_number != SIGCHLD) return;
    const int saved = errno;
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved;
}

void keep_web_secret() {
    std::string secret = get_env("WEB_SECRET");
    // Taken out: the programs the server starts (CGI) never see it.
    unset_env("WEB_SECRET");
    if (!secret.empty()) web_secret = secret;
    OPENSSL_cleanse(secret.data(), secret.size());
}

void seed_random() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

namespace {

// What left the server's pass, for the log line before the process ends.
std::string failure_text() {
    try {
        throw;
    } catch (const error& e) {
        return e.getText();
    } catch (const tinybind::err& e) {
        return e.text;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

void serve_until_stopped(shttpd_ctx* ctx, volatile unsigned char* stop) {
    try {
        while (stop == nullptr || *stop == 0) shttpd_serve(ctx, 1000);
    } catch (...) {
        // A page's failure is answered inside the pass; one that leaves the pass leaves the
        // server in an unknown state: end here, without tearing the server down, rather than go
        // back into the caller, which in the forked child is the back end's code. The system
        // closes the sockets.
        Log::Line(0) << "Web server: the server's pass failed: " << failure_text();
        ::_exit(1);
    }
    shttpd_stop(ctx);
}

int web_server_main(int port, const std::string& certificate, const std::string& protocols, const std::string& ciphers,
                    volatile unsigned char* stop, const WebServerHooks& hooks) {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGCHLD, reap_children);
    // The mode (service or plain) is handed over with the inputs, not guessed from the secret: a
    // server started again after its secret was used is still service mode's.
    keep_web_secret();

    std::vector<std::string> args = web_server_arguments(port, certificate, protocols, ciphers);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    shttpd_ctx* ctx = shttpd_start(static_cast<int>(args.size()), argv.data());
    set_one_time_login_server(!certificate.empty(), shttpd_listening_port(ctx));

    register_pages(ctx, hooks.answerSource ? &hooks.answerSource : nullptr);
    check_owner_proofs_by_sessions(ctx);
    seed_random();
    if (hooks.listening) hooks.listening();

    serve_until_stopped(ctx, stop);
    return 0;
}
