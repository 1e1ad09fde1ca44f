/*
 * Runs the plain question-and-answer pages on the console. The welcome, settings and yes/no pages
 * print themselves once and then read until an answer matches, printing a retry text in between
 * instead of redrawing. The code that run returns carries the result, except on the prompt page,
 * which leaves the typed text in its answer field. The free functions at the end build such a page
 * through TextDlgMaker, run it and destroy it.
 */
#include "textui/SimplePages.h"

#include <cctype>
#include <iostream>
#include <memory>

#include "common/Feedback.h"
#include "driver/Options.h"
#include "messages/CatalogText.h"
#include "sources/SourceUrl.h"

namespace {

void legend_line(const char* key) { std::cout << catalog_text(key) << "\n"; }

}  // namespace

void TextDlgHello::show() {
    showHeader(catalog_text("hello_page_hdr"));
    std::cout << catalog_text("hello_page_body") << "\n";
    legend_line("wizard_legend_header");
    legend_line("wizard_legend_f_forward");
    legend_line("wizard_legend_q_quit");
    std::cout << "\n" << catalog_text("wizard_prompt_action");
}

int TextDlgHello::run() {
    show();
    for (;;) {
        // Enter arrives as F, and letters arrive in upper case, so "f" and "F" are the same.
        // Numbers and whole words match nothing and lead to the retry text.
        const Action action = readAction("F/q", 'F');
        if (!action.isNumber) {
            if (action.letter == 'F' || action.letter == 'N') return DLG_FORWARD;
            if (action.letter == 'Q') return DLG_QUIT;
        }
        std::cout << catalog_text("wizard_prompt_action_retry");
    }
}

DlgAdvSettings::DlgAdvSettings(const std::string& source, const std::string& target, const ProxySettings& proxy)
    : source(source),
      target(target),
      proxyHost(proxy.host),
      proxyPort(proxy.port),
      proxyUser(proxy.user),
      proxyPassword(proxy.password) {}

void TextDlgAdvSettings::show() {
    showHeader(catalog_text("settings_page_hdr"));
    std::cout << catalog_text("wizard_current_settings") << "\n";
    const bool local = SourceUrl::isLocal(source);
    std::cout << catalog_text("source_product_source");
    if (source == DEFAULT_SOURCE_URL)
        std::cout << catalog_text("source_from_velmo");
    else
        std::cout << catalog_text(local ? "source_from_local" : "source_from_network") << " " << source;
    std::cout << "\n";
    // The target directory, the proxy and the retry count are printed only when the source is not
    // local. Of the proxy login only the user name is shown, not the password.
    if (!local) {
        std::cout << catalog_text("source_target_dir") << target << "\n";
        if (!proxyHost.empty()) {
            std::cout << catalog_text("proxy_proxy_host") << proxyHost << ':' << proxyPort << "\n";
            if (!proxyUser.empty())
                std::cout << catalog_text("proxy_auth") << proxyUser;
            else
                std::cout << catalog_text("proxy_no_auth");
            std::cout << "\n";
        } else {
            std::cout << catalog_text("proxy_no_proxy") << "\n";
        }
        std::cout << catalog_text("settings_download_retries") << Options::instance().downloadRetryCount << "\n";
    }
    const std::vector<std::string> rcFiles = Options::getRcFileCandidates();
    std::cout << "\n" << catalog_text("settings_page_body") << "\n";
    // The last candidate is the one named here. The test for an empty list is needed because
    // back() on an empty vector is undefined.
    std::cout << catalog_text("settings_page_cfg") << (rcFiles.empty() ? "" : rcFiles.back()) << "\n";
    std::cout << "\n";
    legend_line("wizard_legend_header");
    if (!noBack) legend_line("wizard_legend_b_back");
    legend_line("wizard_legend_q_quit");
    std::cout << "\n" << catalog_text("wizard_prompt_action");
}

int TextDlgAdvSettings::run() {
    show();
    for (;;) {
        // With noBack set, Enter means quit, and B or P is answered with the retry text like any
        // other wrong letter.
        const Action action = noBack ? readAction("Q", 'Q') : readAction("B/q", 'B');
        if (!action.isNumber) {
            if (!noBack && (action.letter == 'B' || action.letter == 'P')) return DLG_BACK;
            if (action.letter == 'Q') return DLG_QUIT;
        }
        std::cout << catalog_text("wizard_prompt_action_retry");
    }
}

void TextDlgYesNo::show() { std::cout << "\n" << question; }

int TextDlgYesNo::run() {
    show();
    for (;;) {
        // The empty default lets Enter come back as an empty string. It counts as yes only with
        // yesDefault; otherwise it matches nothing and the hint is printed again.
        std::string answer = readString(yesDefault ? " [Y/n]" : " [y/n]", "");
        for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (answer.empty() && yesDefault) return DLG_YES;
        if (answer == "y" || answer == "yes") return DLG_YES;
        if (answer == "n" || answer == "no") return DLG_NO;
        std::cout << catalog_text("yesno_retry");
    }
}

int TextDlgMessage::run() {
    showMessage(text);
    return DLG_DONE;
}

int TextDlgPrompt::run() {
    answer = readString(question, defaultAnswer);
    return DLG_DONE;
}

void ask_customer_feedback() {
    // An existing choice is kept and nothing is asked. Otherwise Enter counts as yes, and either
    // answer is passed on.
    if (!is_feedback_choice_unset()) return;
    std::cout << "\n";
    set_feedback_enabled(ask_yes_no(catalog_text("ask_customer_feedback"), true) == Dialog::DLG_YES);
}

int ask_yes_no(const std::string& question, bool yesDefault) {
    auto maker = std::make_unique<TextDlgMaker>();
    // The maker returns a page owned by the caller; the unique_ptr frees it even when run throws,
    // as it does once the console input has ended.
    std::unique_ptr<Dialog> page(yesDefault ? maker->makeYesNo(question) : maker->makeYesNoNoDefault(question));
    return page->run();
}

void show_message_page(const std::string& text) {
    auto maker = std::make_unique<TextDlgMaker>();
    std::unique_ptr<Dialog> page(maker->makeMessage(text));
    page->run();
}
