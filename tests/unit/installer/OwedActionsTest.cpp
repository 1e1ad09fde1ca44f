#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InstallerTestSupport.h"
#include "common/Bootstrapper.h"
#include "common/Digest.h"
#include "common/OpenWork.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QzComponent.h"
#include "installer/OpenWorkFinisher.h"
#include "installer/OwedActions.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "packages/PkgManagerScenario.h"

namespace fs = std::filesystem;

namespace {

const char* const LOCATION = "velmo/18.5.0/build.inf3";

// The model a run loads from one build description: velmo 18.5.0 with the build's own actions
// (post execute, prep, post commit) and the base component's (post execute). Each post command
// leaves a mark of its own in the directory.
struct LoadedModel {
    LoadedModel(const std::string& description, const std::string& marks) {
        auto product = std::make_shared<Product>();
        product->id = "velmo";
        release = std::make_shared<Release>();
        release->product = product;
        release->id = "VELMO_18_5_0";
        release->version = Version("18.5.0");
        build = std::make_shared<Build>();
        build->parent = release;
        build->config = LOCATION;
        build->infFile = std::make_shared<BuildInfFile>(description, LOCATION);
        TiXmlDocument own;
        own.Parse(("<bootstrapper>"
                   "<action sequence='post' exec-cmd='touch " +
                   marks +
                   "/build-post'/>"
                   "<action sequence='prep' exec-cmd='touch " +
                   marks +
                   "/build-prep'/>"
                   "<action sequence='post' stage='commit' exec-cmd='touch " +
                   marks +
                   "/build-commit'/>"
                   "</bootstrapper>")
                      .c_str());
        Bootstrapper::readActions(build->actions, own.RootElement(), release->id);
        auto* base = new QzComponent(build, "base", "Velmo core");
        TiXmlDocument baseActions;
        baseActions.Parse(
            ("<bootstrapper><action sequence='post' exec-cmd='touch " + marks + "/base-post'/></bootstrapper>")
                .c_str());
        Bootstrapper::readActions(base->actions, baseActions.RootElement(), "base");
        base->request = QzComponent::REQ_INSTALL;
        base->installMode = QzComponent::INSTALL;
        components.addNode(base);
    }

    const Bootstrapper::Action* buildAction(std::size_t i) const { return build->actions.at(i); }
    const Bootstrapper::Action* baseAction() const { return components.getBaseComponent("velmo")->actions.at(0); }

    std::shared_ptr<Release> release;
    std::shared_ptr<Build> build;
    ComponentManager components;
};

const std::string DESCRIPTION =
    "<build os_name='Linux' os_vendor='Debian' os_version='12' os_arch='x86_64' environment='' build_dir='apt'>\n"
    "  <product id='velmo'><release id='VELMO_18_5_0' version='18.5.0'/></product>\n"
    "  <component name='base' description='Velmo core'><keypackages><keypackage name='velmo-core'/></keypackages>"
    "</component>\n"
    "</build>\n";

class OwedActionsTest : public ::testing::Test {
protected:
    OwedActionsTest()
        : description(scratch.file("build.inf3", DESCRIPTION)),
          marks(scratch.path + "/marks"),
          written(description, marks),
          later(description, marks) {
        fs::create_directories(marks);
    }

    // What a record owes for these actions of the run that wrote it.
    std::vector<OpenWork::Action> owed(std::initializer_list<const Bootstrapper::Action*> actions) const {
        std::vector<OpenWork::Action> named;
        for (const Bootstrapper::Action* action : actions)
            named.push_back(owed_actions::name(written.components, *action));
        return named;
    }

    std::vector<std::string> marksLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(marks)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    pkgtest::ScratchDir scratch;
    std::string description;
    std::string marks;
    LoadedModel written;
    // The same build description loaded again by a later run.
    LoadedModel later;
};

}  // namespace

// An action is named by its build, its list and its place there, bound to the description's
// digest; a later run that loads the same description finds its own copy of the same action.
TEST_F(OwedActionsTest, NamedActionsAreFoundAgainInTheBuildsALaterRunLoads) {
    const std::string digest = *digest::of_file(digest::Algorithm::sha256, description);
    const OpenWork::Action buildPost = owed_actions::name(written.components, *written.buildAction(0));
    EXPECT_EQ((OpenWork::Action{"post", "execute", "velmo", "18.5.0", LOCATION, digest, "", 0}), buildPost);
    const OpenWork::Action commit = owed_actions::name(written.components, *written.buildAction(2));
    EXPECT_EQ((OpenWork::Action{"post", "commit", "velmo", "18.5.0", LOCATION, digest, "", 2}), commit);
    const OpenWork::Action basePost = owed_actions::name(written.components, *written.baseAction());
    EXPECT_EQ((OpenWork::Action{"post", "execute", "velmo", "18.5.0", LOCATION, digest, "base", 0}), basePost);

    const auto found = owed_actions::find(later.components, {buildPost, basePost, commit}, "/r");
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ(later.buildAction(0), found[0]);
    EXPECT_EQ(later.baseAction(), found[1]);
    EXPECT_EQ(later.buildAction(2), found[2]);
}

// A record that names what the loaded builds do not hold as it was is refused with a line that
// names the record, the release and the build, whatever else it owes.
TEST_F(OwedActionsTest, ActionsNoLoadedBuildHoldsAsRecordedAreRefused) {
    const std::string path = "/root/.setwright/open-work";
    const auto notLoaded = [&](const std::string& release, const std::string& build) {
        return catalog_text("open_work_build_not_loaded", path, release, build);
    };
    const std::string changed = catalog_text("open_work_build_changed", path, "velmo 18.5.0", LOCATION);
    const auto unknown = [&](const std::string& where) {
        return catalog_text("open_work_action_unknown", path, "velmo 18.5.0", LOCATION, where);
    };
    const struct {
        const char* what;
        std::function<void(OpenWork::Action&)> change;
        std::string text;
    } cases[] = {
        {"another release", [](OpenWork::Action& a) { a.version = "18.0.0"; }, notLoaded("velmo 18.0.0", LOCATION)},
        {"another product", [](OpenWork::Action& a) { a.productId = "backup"; }, notLoaded("backup 18.5.0", LOCATION)},
        {"another build of the release", [](OpenWork::Action& a) { a.build = "velmo/18.5.0/build-rh.inf3"; },
         notLoaded("velmo 18.5.0", "velmo/18.5.0/build-rh.inf3")},
        {"a description that changed", [](OpenWork::Action& a) { a.digest = std::string(64, '0'); }, changed},
        {"a record without digest", [](OpenWork::Action& a) { a.digest.clear(); }, changed},
        {"a place beyond the list", [](OpenWork::Action& a) { a.index = 3; }, unknown("post/execute #3 of the build")},
        {"an action of another stage there", [](OpenWork::Action& a) { a.stage = "rollback"; },
         unknown("post/rollback #0 of the build")},
        {"an action of another step there", [](OpenWork::Action& a) { a.index = 1; },
         unknown("post/execute #1 of the build")},
        {"a component that is not loaded", [](OpenWork::Action& a) { a.component = "mail"; },
         unknown("post/execute #0 of component mail")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<OpenWork::Action> record = owed({written.buildAction(0), written.baseAction()});
        c.change(record[0]);
        for (const auto& order : {record, std::vector<OpenWork::Action>{record[1], record[0]}}) {
            try {
                owed_actions::find(later.components, order, path);
                ADD_FAILURE() << "the record was taken";
            } catch (const error& e) {
                EXPECT_EQ(c.text + "\n", e.getText());
            }
        }
    }
    // A loaded build whose description could not be digested binds no record.
    later.build->infFile->digest.clear();
    EXPECT_THROW(owed_actions::find(later.components, owed({written.buildAction(0)}), path), error);
}

// The finishing run runs the owed post actions with the commands of the build it has loaded; a
// record that owes one action no loaded build holds runs none of them.
TEST_F(OwedActionsTest, TheFinishingRunRunsOnlyCommandsOfTheLoadedBuild) {
    resolvertest::Scenario scenario;
    insttest::RecordingInstaller installer(&scenario.repository, &later.components, nullptr);
    const auto record_of = [](std::vector<OpenWork::Action> actions) {
        OpenWork::Record record;
        record.productId = "velmo";
        record.version = "18.5.0";
        record.command = "installer install velmo 18.5.0";
        record.postActions = std::move(actions);
        record.remaining = OpenWork::POST;
        return record;
    };
    OpenWork::Action unknown = owed_actions::name(written.components, *written.baseAction());
    unknown.index = 1;
    OpenWork::Action changed = owed_actions::name(written.components, *written.buildAction(0));
    changed.digest = std::string(64, 'f');

    OpenWork().open(record_of({unknown, owed({written.buildAction(0)})[0]}));
    EXPECT_THROW(OpenWorkFinisher(&installer, &scenario.repository, nullptr).finish(), error);
    OpenWork().open(record_of({changed, owed({written.baseAction()})[0]}));
    EXPECT_THROW(OpenWorkFinisher(&installer, &scenario.repository, nullptr).finish(), error);
    EXPECT_EQ(std::vector<std::string>{}, marksLeft());

    OpenWork().open(record_of(owed({written.baseAction(), written.buildAction(0), written.buildAction(2)})));
    EXPECT_TRUE(OpenWorkFinisher(&installer, &scenario.repository, nullptr).finish());
    EXPECT_EQ((std::vector<std::string>{"base-post", "build-commit", "build-post"}), marksLeft());
    EXPECT_EQ(0u, OpenWork().remaining());
}
