// What a run does with the record of an unfinished installation: finish it, write it off as
// replaced by the run's own work, or give it up; and what the run's component requests say about it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "common/OpenWork.h"
#include "components/ComponentManager.h"
#include "components/ComponentsTestSupport.h"
#include "components/QzComponent.h"
#include "installer/OpenWorkFinisher.h"
#include "inventory/Release.h"

namespace {

using Verdict = OpenWorkFinisher::Verdict;

OpenWork::Record record_of(const std::string& productId, const std::string& version) {
    OpenWork::Record record;
    record.productId = productId;
    record.version = version;
    record.command = "installer install velmo 18.5.0 --components base";
    record.remaining = OpenWork::POST | OpenWork::RECORD | OpenWork::PATCHES;
    return record;
}

TEST(OpenWorkFinisherPolicy, TheRunFinishesWritesOffOrGivesUpTheRecord) {
    struct Case {
        const char* title;
        std::string productId;
        bool removesProduct;
        std::string installsVersion;
        bool abandons;
        Verdict expected;
    };
    const Case cases[] = {
        {"the re-run or an update of the same release", "velmo", false, "", false, Verdict::FINISH},
        {"the release being installed is the recorded one", "velmo", false, "18.5.0", false, Verdict::FINISH},
        {"the product is removed", "velmo", true, "", false, Verdict::WRITE_OFF},
        {"another release is installed in its place", "velmo", false, "18.0.0", false, Verdict::WRITE_OFF},
        {"a newer release is installed in its place", "velmo", false, "19.0.0", false, Verdict::WRITE_OFF},
        {"giving up wins over finishing", "velmo", false, "", true, Verdict::ABANDON},
        {"giving up wins over a removal", "velmo", true, "", true, Verdict::ABANDON},
        {"a record of removals belongs to no release", "", true, "18.0.0", false, Verdict::FINISH},
        {"a record of removals can be given up", "", false, "", true, Verdict::ABANDON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        OpenWorkFinisher::RunIntent intent;
        intent.removesProduct = c.removesProduct;
        intent.installsVersion = c.installsVersion;
        intent.abandons = c.abandons;
        EXPECT_EQ(c.expected, OpenWorkFinisher::judge(record_of(c.productId, "18.5.0"), intent));
    }
}

TEST(OpenWorkFinisherPolicy, TheRefusalNamesTheRunTheStepsTheFileAndEveryWayOut) {
    const std::string text = OpenWorkFinisher::refusal(record_of("velmo", "18.5.0"), "/root/.setwright/open-work",
                                                       "The owed post actions failed again: boom");
    for (const char* part : {"installer install velmo 18.5.0 --components base", "velmo 18.5.0",
                             "post actions, record of what is installed, patches", "/root/.setwright/open-work",
                             "The owed post actions failed again: boom", "installer update", "remove the product",
                             "install another release", "--abandon-unfinished"})
        EXPECT_NE(std::string::npos, text.find(part)) << part << " missing in:\n" << text;
}

class OpenWorkFinisherIntent : public comptest::ComponentTree {};

TEST_F(OpenWorkFinisherIntent, TheRunsRequestsTellWhetherItRemovesOrReplacesTheProduct) {
    using comptest::keyed;
    struct Case {
        const char* title;
        // The components whose key packages are installed; the build offers them all.
        std::string installed;
        bool releaseInstalled;
        std::map<std::string, int> requests;
        bool removesProduct;
        std::string installsVersion;
        std::set<std::string> removed;
    };
    const int REMOVE = QzComponent::REQ_REMOVE, INSTALL = QzComponent::REQ_INSTALL;
    const Case cases[] = {
        {"the base component removed", "base mail", true, {{"base", REMOVE}}, true, "", {"base"}},
        {"every installed component removed",
         "mail web",
         true,
         {{"mail", REMOVE}, {"web", REMOVE}},
         true,
         "",
         {"mail", "web"}},
        {"one component of several removed", "base mail", true, {{"mail", REMOVE}}, false, "", {"mail"}},
        {"a component removed and another added",
         "mail",
         true,
         {{"mail", REMOVE}, {"web", INSTALL}},
         false,
         "",
         {"mail"}},
        {"a component that is not installed is not removed", "base", true, {{"mail", REMOVE}}, false, "", {}},
        {"a component added from the installed release", "base", true, {{"mail", INSTALL}}, false, "", {}},
        {"a release that is not installed yet", "", false, {{"base", INSTALL}}, false, "1.0", {}},
        {"nothing requested", "base", true, {}, false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        restart();
        describe(keyed("base", "1.0-1") + keyed("mail", "1.0-1") + keyed("web", "1.0-1"));
        releases.back()->installedVersion = c.releaseInstalled ? "1.0" : "";
        for (const char* name : {"base", "mail", "web"}) {
            if (c.installed.find(name) != std::string::npos)
                packages(comptest::pkg(std::string(name) + "-pkg", "1.0-1"), 's');
        }
        check();
        for (const auto& [name, request] : c.requests) {
            if (request == REMOVE)
                comp(name)->markForRemove();
            else
                comp(name)->markForInstall();
        }
        const OpenWorkFinisher::RunIntent intent = OpenWorkFinisher::intentOf(*tree, "velmo", false);
        EXPECT_EQ(c.removesProduct, intent.removesProduct);
        EXPECT_EQ(c.installsVersion, intent.installsVersion);
        EXPECT_EQ(c.removed, intent.removedComponents);
        EXPECT_FALSE(intent.abandons);
        // Another product's record is not touched by these requests.
        const OpenWorkFinisher::RunIntent other = OpenWorkFinisher::intentOf(*tree, "backup", true);
        EXPECT_FALSE(other.removesProduct);
        EXPECT_EQ("", other.installsVersion);
        EXPECT_TRUE(other.removedComponents.empty());
        EXPECT_TRUE(other.abandons);
    }
}

}  // namespace
