#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// The stand-in that a page posts for a secret it did not show keeps what is stored, also when
// nothing is stored (cleared since, or never set while the page thought it was); it never
// becomes a value.
TEST(WebParamLoader, TheSecretStandInNeverBecomesAValue) {
    reptest::Tree tree;
    const std::shared_ptr<Release> velmo = tree.release("velmo", "VELMO_18_0", "18.0", Release::MODE_INSTALL);
    velmo->selected = true;
    C* web = tree.add(velmo, "web", C::INSTALL, C::REQ_INSTALL);
    const std::string standIn = BackendProtocol::SECRET_PLACEHOLDER;

    struct Case {
        const char* id;
        std::shared_ptr<Param> param;
        const char* stored;  // null: never set
        const char* after;
    } cases[] = {
        {"stored-password", std::make_shared<ParamPassword>(web, "stored-password"), "s3cret", "s3cret"},
        {"cleared-password", std::make_shared<ParamPassword>(web, "cleared-password"), "", ""},
        {"unset-password", std::make_shared<ParamPassword>(web, "unset-password"), nullptr, ""},
        {"api-secret", std::make_shared<ParamString>(web, "api-secret"), "", ""},
        {"site-name", std::make_shared<ParamString>(web, "site-name"), "Velmo", "Velmo"},
    };
    ParamManager params;
    settings_values_t posted;
    for (const Case& c : cases) {
        if (c.stored) c.param->setValue(c.stored);
        params.params_for_tests().push_back(c.param);
        posted["velmo"][c.id] = standIn;
    }
    WebParamLoader loader(posted);
    params.accept(loader, nullptr, true);

    for (const Case& c : cases) {
        EXPECT_EQ(c.after, c.param->getValueOrDefault()) << c.id;
        EXPECT_EQ(c.stored != nullptr, c.param->isSet()) << c.id;
    }
    EXPECT_TRUE(loader.errors.empty());
}

}  // namespace
