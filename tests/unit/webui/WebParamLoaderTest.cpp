#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "driver/ReportersTestSupport.h"
#include "webui/WebParamLoader.h"

namespace {

using C = QzComponent;

// What a posted settings form does to each kind of setting: the page neither shows a hidden
// setting nor lets a static text be edited, so values posted for them change nothing.
TEST(WebParamLoader, PostedValuesReachOnlyTheSettingsTheUserCanEdit) {
    reptest::Tree tree;
    const std::shared_ptr<Release> velmo = tree.release("velmo", "VELMO_18_0", "18.0", Release::MODE_INSTALL);
    velmo->selected = true;
    C* web = tree.add(velmo, "web", C::INSTALL, C::REQ_INSTALL);

    struct Case {
        const char* id;
        std::shared_ptr<Param> param;
        const char* defaultValue;
        const char* posted;
        const char* after;
    } cases[] = {
        {"site-name", std::make_shared<ParamString>(web, "site-name"), "Velmo", "Mine", "Mine"},
        {"port", std::make_shared<ParamInteger>(web, "port"), "8880", "eighty", "8880"},
        {"token", std::make_shared<ParamHidden>(web, "token"), "kept", "forged", "kept"},
        {"notice", std::make_shared<ParamStatic>(web, "notice"), "kept", "forged", "kept"},
    };
    ParamManager params;
    settings_values_t posted;
    for (const Case& c : cases) {
        c.param->setDefault(c.defaultValue);
        params.params_for_tests().push_back(c.param);
        posted["velmo"][c.id] = c.posted;
    }
    WebParamLoader loader(posted);
    params.accept(loader, nullptr, true);

    for (const Case& c : cases) EXPECT_EQ(c.after, c.param->getValueOrDefault()) << c.id;
    // Only the refused port is reported.
    ASSERT_EQ(1u, loader.errors.size());
    EXPECT_EQ(0u, loader.errors[0].rfind("port: ", 0)) << loader.errors[0];
    EXPECT_FALSE(cases[2].param->isSet());
    EXPECT_FALSE(cases[3].param->isSet());
}

// The stand-in that a page posts for a secret it did not show keeps what is stored. With nothing
// stored now (the page is older than the settings) it is the empty value, checked like one: a
// required secret is refused with its reason, never accepted empty. It never becomes a value.
TEST(WebParamLoader, TheSecretStandInKeepsOnlyAStoredValue) {
    reptest::Tree tree;
    const std::shared_ptr<Release> velmo = tree.release("velmo", "VELMO_18_0", "18.0", Release::MODE_INSTALL);
    velmo->selected = true;
    C* web = tree.add(velmo, "web", C::INSTALL, C::REQ_INSTALL);
    const std::string standIn = BackendProtocol::SECRET_PLACEHOLDER;
    // Nothing typed is a missing password, not a short one.
    const std::string empty = "The password cannot be empty.";

    struct Case {
        const char* id;
        std::shared_ptr<Param> param;
        const char* stored;        // null: never set
        const char* defaultValue;  // null: none
        const char* after;
        bool setAfter;
        const char* refusal;  // null: accepted
    } cases[] = {
        {"stored-password", std::make_shared<ParamPassword>(web, "stored-password", "8"), "s3cret-long", nullptr,
         "s3cret-long", true, nullptr},
        {"default-password", std::make_shared<ParamPassword>(web, "default-password", "8"), nullptr, "d3fault-long",
         "d3fault-long", false, nullptr},
        {"required-password", std::make_shared<ParamPassword>(web, "required-password", "8"), nullptr, nullptr, "",
         false, "Admin password. "},
        {"cleared-password", std::make_shared<ParamPassword>(web, "cleared-password"), "", nullptr, "", true, nullptr},
        {"optional-password", std::make_shared<ParamPassword>(web, "optional-password"), nullptr, nullptr, "", true,
         nullptr},
        {"api-secret", std::make_shared<ParamString>(web, "api-secret"), "", nullptr, "", true, nullptr},
        {"site-name", std::make_shared<ParamString>(web, "site-name"), "Velmo", nullptr, "Velmo", true, nullptr},
    };
    ParamManager params;
    settings_values_t posted;
    for (const Case& c : cases) {
        c.param->setTexts(c.id, "", c.refusal ? "Admin password" : "");
        if (c.stored) ASSERT_TRUE(c.param->setValue(c.stored)) << c.id;
        if (c.defaultValue) c.param->setDefault(c.defaultValue);
        params.params_for_tests().push_back(c.param);
        posted["velmo"][c.id] = standIn;
    }
    WebParamLoader loader(posted);
    params.accept(loader, nullptr, true);

    std::vector<std::string> refused;
    for (const Case& c : cases) {
        EXPECT_EQ(c.after, c.param->getValueOrDefault()) << c.id;
        EXPECT_EQ(c.setAfter, c.param->isSet()) << c.id;
        EXPECT_EQ(c.refusal == nullptr, c.param->isValid()) << c.id;
        // What a refused field shows again is what it was taken for: the empty value.
        if (c.refusal) EXPECT_EQ("", c.param->getEnteredValue()) << c.id;
        if (c.refusal) refused.push_back(std::string(c.id) + ": " + c.refusal + empty);
    }
    EXPECT_EQ(refused, loader.errors);
}

}  // namespace
