// The Back buttons of the wizard lead to the step page the user saw before, by a link of their own:
// a tab opened straight at a later step has no browser history to go back through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/Messages.h"
#include "webui/httpd/TestServer.h"
#include "webui/pages/ComponentTreePage.h"
#include "webui/pages/PageServer.h"
#include "webui/pages/PageTestSupport.h"
#include "webui/pages/ReleaseSelectionPages.h"
#include "webui/pages/SettingsPage.h"

using httpd_test::status_line;
using page_test::contains;

namespace {

TEST(WizardBack, LeadsToTheStepPageShownBefore) {
    Messages::setLocale("en_US");
    page_test::PageServer site{{{"/iup.html", iup_page},
                                {"/installation_types.html", installation_types_page},
                                {"/select_components.html", select_components_page},
                                {"/update_components.html", update_components_page},
                                {"/add_components.html", add_components_page},
                                {"/cp.html", component_settings_page}},
                               [](const std::string&) { return "<setwright status=\"ok\"/>"; }};
    site.log_in();
    site.current_page = "";
    struct Case {
        const char* before;
        const char* page;
        const char* back;
    } cases[] = {
        // The first two steps: the products and releases, then the installation types.
        {"", "/iup.html", "summary.html"},
        {"", "/installation_types.html", "iup.html"},
        {"/installation_types.html", "/select_components.html", "installation_types.html"},
        {"/iup.html", "/select_components.html", "iup.html"},
        {"/update_components.html", "/cp.html", "update_components.html"},
        {"/add_components.html", "/cp.html", "add_components.html"},
        {"/select_components.html", "/cp.html", "select_components.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.page);
        if (*c.before) ASSERT_EQ(status_line(site.send("GET", c.before)), "HTTP/1.1 200 OK");
        // Opened straight, as in a new tab: no history, no referring page.
        const std::string reply = site.send("GET", c.page);
        ASSERT_EQ(status_line(reply), "HTTP/1.1 200 OK") << reply;
        EXPECT_TRUE(contains(reply, std::string("data-back=\"") + c.back + "\"")) << reply;
        EXPECT_FALSE(contains(reply, "history.go")) << reply;
    }
}

}  // namespace
