/*
 * Brings a session's model up to date, resolves it into a plan, and tells how a front end meets
 * the plan's questions. prepare and activate_addons work by sending visitors through the session's
 * components; resolve then takes the back end's packages and derives from them the side effects
 * and the questions. The functions that deal with the questions read only the finished plan and a
 * front end's table, and change neither.
 */
#include "engine/Plan.h"

#include <algorithm>

#include "common/OptionValues.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/LazyAddonProcessor.h"
#include "components/QzComponent.h"
#include "engine/Session.h"
#include "installer/Installer.h"
#include "installer/SystemSpecificConfigurator.h"
#include "messages/CatalogText.h"
#include "packages/Repository.h"
#include "run/MicroUpdateManager.h"

namespace engine {

bool Plan::raises(Question question) const {
    return std::find(questions.begin(), questions.end(), question) != questions.end();
}

std::vector<std::string> package_texts(const cpkgs_t& packages) {
    std::vector<std::string> texts;
    texts.reserve(packages.size());
    for (const Package* package : packages)
        texts.push_back(std::string(package->name) + " " + package->getVersion()->asString() + " " + package->arch);
    return texts;
}

Meets Meeting::of(Question question) const {
    switch (question) {
        case Question::OLD_PATCH:
            return oldPatch;
        case Question::CONFLICT:
            return conflict;
        case Question::KERNEL:
            return kernel;
    }
    // Reached only by a value outside the enumerators, which is then let pass.
    return Meets::PASSES;
}

// The values stand in the order old patch, conflict, kernel: the command line refuses the first
// and the last and lets a conflict through.
const Meeting COMMAND_LINE{Meets::REFUSES, Meets::PASSES, Meets::REFUSES};
const Meeting TEXT_WIZARD{Meets::ASKS, Meets::GOES_BACK, Meets::ASKS};
const Meeting WEB_MODE{Meets::ASKS, Meets::GOES_BACK, Meets::PASSES};

// A plan that raises OLD_PATCH and CONFLICT gives one pair for the command line, OLD_PATCH with
// REFUSES, and two for the text wizard, with ASKS and GOES_BACK.
std::vector<std::pair<Question, Meets>> meet(const Plan& plan, const Meeting& meeting) {
    std::vector<std::pair<Question, Meets>> met;
    for (const Question question : plan.questions)
        if (meeting.of(question) != Meets::PASSES) met.emplace_back(question, meeting.of(question));
    return met;
}

bool meets(const Plan& plan, const Meeting& meeting, Question question) {
    return plan.raises(question) && meeting.of(question) != Meets::PASSES;
}

std::string question_words(const Plan& plan, Question question) {
    switch (question) {
        case Question::OLD_PATCH:
            return catalog_text("warning_old_patch_is_not_reinstalled");
        case Question::CONFLICT:
            return catalog_text("components_deny_implicit_remove") + "\n" + components_list(plan.refusingComponents);
        case Question::KERNEL:
            return catalog_text("err_kern_inst");
    }
    return {};
}

error question_refusal(const Plan& plan, Question question) {
    error e(5, 1, 1, 2);
    e << question_words(plan, question);
    return e;
}

void prepare(Session& session) {
    Repository& repository = *checked_pointer(session.repository());
    ComponentManager& components = *checked_pointer(session.components());
    SystemSpecificConfigurator* configurator = session.configurator();
    repository.getBriefInfo();
    // The walk gathers the names from the components first, so that the configurator prepares them
    // in one call, before the installed check below works with it.
    ComponentManager::PreparePackagesList names;
    components.accept(names);
    configurator->prepareAvailablePackagesList(names.names);
    ComponentManager::CheckInstalled installed(&repository, configurator);
    components.accept(installed);
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(&components);
        components.accept(remover);
        remover.finish();
    }
    // Read before the patches mark the components: a pending patch makes an up-to-date base read
    // as one to upgrade, and the patch step applies it without the base being selected.
    if (!components.nodes.empty()) {
        const QzComponent* base = components.getBaseComponent("");
        // A missing base counts as NOT_CHECKED, which fails the test below, so the selection is
        // left as it is and the null pointer is not used.
        const int mode = base == nullptr ? QzComponent::NOT_CHECKED : base->getInstallMode();
        if (mode == QzComponent::INSTALL || mode == QzComponent::UPGRADE) components.selectBaseComponent();
    }
    checked_pointer(session.patches())->markComponentsWithMicroUpdates();
}

void activate_addons(Session& session) {
    LazyAddonProcessor lazy(session.repository(), session.fetcher(), session.sources(), session.configurator());
    checked_pointer(session.components())->accept(lazy);
    // Has to follow the walk, which is what shows the processor the components.
    lazy.finish();
}

Plan resolve(Session& session) {
    Installer& installer = session.backEndToResolve();
    ComponentManager& components = *checked_pointer(session.components());
    MicroUpdateManager& patches = *checked_pointer(session.patches());
    const OptionValues& options = OptionValues::instance();
    Plan plan;
    plan.packages = installer.resolve();
    plan.packageTexts = package_texts(plan.packages);
    // An empty plan raises no question, not even about an old patch. packageTexts is set before
    // this return, so such a plan can still be compared with samePackages.
    if (plan.empty()) return plan;
    if (!options.reinstallPatch && !options.skipPatch && patches.offersOnlyOlderPatches())
        plan.questions.push_back(Question::OLD_PATCH);
    plan.addedComponents = components.needAlsoInstall(plan.packages);
    plan.removedComponents = components.needAlsoRemove(plan.packages, session.repository(), nullptr);
    for (QzComponent* component : plan.removedComponents)
        if (component->deny_implicit_removal) plan.refusingComponents.push_back(component);
    // One CONFLICT stands for any number of refusing components. The order in which the questions
    // are pushed matters: the run compares the list of a plan already shown with that of the plan
    // made again, and the same questions in another order would count as a changed plan and end
    // the run.
    if (!plan.refusingComponents.empty()) plan.questions.push_back(Question::CONFLICT);
    if (installer.hasKernelToInstall() && !options.allowKernelInstall) plan.questions.push_back(Question::KERNEL);
    return plan;
}

}  // namespace engine
