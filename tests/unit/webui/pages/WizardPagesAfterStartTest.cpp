// The wizard's pages before the installation, reached again once an installation has started (Back
// after the end, a bookmark): each one, shown or posted, sends the browser on to the progress page
// without asking the back end for its form; once the summary has cleared the ended job, the pages
// inside a pass send it on to the summary, while those that the summary links to begin a new pass.
// Within a pass they are served as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/Messages.h"
#include "webui/httpd/TestServer.h"
#include "webui/pages/ComponentTreePage.h"
#include "webui/pages/ExaminePage.h"
#include "webui/pages/PageServer.h"
#include "webui/pages/PageTestSupport.h"
#include "webui/pages/ReleaseSelectionPages.h"
#include "webui/pages/SettingsPage.h"

using httpd_test::status_line;
using page_test::contains;

namespace {

const std::vector<std::pair<const char*, void (*)(shttpd_request*)>> kWizardPages = {
    {"/iup.html", iup_page},
    {"/installation_types.html", installation_types_page},
    {"/select_components.html", select_components_page},
    {"/update_components.html", update_components_page},
    {"/add_components.html", add_components_page},
    {"/examine.html", examine_page},
    {"/cp.html", component_settings_page},
};

TEST(WizardPagesAfterStart, LeadToTheProgressPageWhileAJobExists) {
    Messages::setLocale("en_US");
    page_test::PageServer site{kWizardPages, [](const std::string&) { return "<setwright status=\"ok\"/>"; }};
    site.log_in();
    // The back end keeps the progress page current while the job runs and after it has ended.
    site.current_page = "installation";
    for (const auto& [path, page] : kWizardPages) {
        for (const char* method : {"GET", "POST"}) {
            SCOPED_TRACE(std::string(method) + " " + path);
            const size_t before = site.commands().size();
            const std::string reply = std::string(method) == "GET" ? site.send("GET", path) : site.post(path, "a=1");
            EXPECT_EQ(status_line(reply), "HTTP/1.1 303 See Other") << reply;
            EXPECT_TRUE(contains(reply, "Location: /install_progress.html\r\n")) << reply;
            // Neither the form's data nor a post of its values reaches the back end.
            EXPECT_EQ(site.commands().size(), before);
        }
    }
}

TEST(WizardPagesAfterStart, AreServedWithinAPass) {
    Messages::setLocale("en_US");
    page_test::PageServer site{kWizardPages, [](const std::string&) { return "<setwright status=\"ok\"/>"; }};
    site.log_in();
    // An empty id stands for a back end that cannot say: the page then shows what its own request gives.
    for (const char* current : {"releases", "installation-types", "components", "examine", "params", ""}) {
        site.current_page = current;
        for (const auto& [path, page] : kWizardPages) {
            SCOPED_TRACE(std::string(current) + ": " + path);
            const size_t before = site.commands().size();
            const std::string reply = site.send("GET", path);
            EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK") << reply;
            EXPECT_EQ(site.commands().size(), before + 1) << "the page asked for its data";
        }
    }
}

TEST(WizardPagesAfterStart, OnTheSummaryOnlyThePagesThatBeginAPassAreServed) {
    Messages::setLocale("en_US");
    page_test::PageServer site{kWizardPages, [](const std::string&) { return "<setwright status=\"ok\"/>"; }};
    site.log_in();
    // The summary is current once it has cleared an ended job (and before the first pass): its links
    // begin a new pass; the later pages of the pass that ended lead back to it.
    site.current_page = "summary";
    const std::vector<std::pair<const char*, bool>> cases = {
        {"/iup.html", true},
        {"/update_components.html", true},
        {"/add_components.html", true},
        {"/installation_types.html", false},
        {"/select_components.html", false},
        {"/examine.html", false},
        {"/cp.html", false},
    };
    ASSERT_EQ(cases.size(), kWizardPages.size());
    for (const auto& [path, served] : cases) {
        // An accepted post of a served page is sent on to the current page, the summary, too: its
        // form is looked at by GET only.
        for (const char* method : {"GET", "POST"}) {
            if (served && std::string(method) == "POST") continue;
            SCOPED_TRACE(std::string(method) + " " + path);
            const size_t before = site.commands().size();
            const std::string reply = std::string(method) == "GET" ? site.send("GET", path) : site.post(path, "a=1");
            if (served) {
                EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK") << reply;
                EXPECT_EQ(site.commands().size(), before + 1) << "the page asked for its data";
            } else {
                EXPECT_EQ(status_line(reply), "HTTP/1.1 303 See Other") << reply;
                EXPECT_TRUE(contains(reply, "Location: /summary.html\r\n")) << reply;
                // A stale form's values never reach the back end, which would take them as a new pass.
                EXPECT_EQ(site.commands().size(), before);
            }
        }
    }
}

}  // namespace
