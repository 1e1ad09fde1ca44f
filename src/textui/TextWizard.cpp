// Work mode 0: the interactive wizard on the console. It owns every object of the run and walks
// the user through the steps (welcome, releases, loading, installation types, components, disk
// space, settings, packages, installation); the work of a step is redone only when an earlier
// choice changed.
#include <exception>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/StopReport.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "driver/Driver.h"
#include "driver/FlowServices.h"
#include "driver/FrontEndRegistry.h"
#include "driver/LockedListing.h"
#include "driver/Options.h"
#include "driver/PackagesReporter.h"
#include "driver/SelfUpgrade.h"
#include "driver/ToInstallReporter.h"
#include "engine/Plan.h"
#include "engine/Run.h"
#include "engine/Session.h"
#include "installer/Installer.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/ProductInf3FileGuard.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"
#include "run/ComponentsExamine.h"
#include "run/MicroUpdateManager.h"
#include "sources/SourceUrl.h"
#include "textui/Dialog.h"
#include "textui/SimplePages.h"
#include "textui/TextDlgComponents.h"
#include "textui/TextDlgInstTypes.h"
#include "textui/TextDlgPackages.h"
#include "textui/TextDlgReleases.h"
#include "textui/WizardQuestions.h"

namespace {

// Shows the caution text of every selected release on a message page.
class CautionCollector : public BuildManager::Visitor {
public:
    explicit CautionCollector(DlgMaker* maker) : maker(maker) {}
    void visitRelease(std::shared_ptr<Release> release) override {
        if (!release->selected || release->getCaution().empty()) return;
        std::unique_ptr<Dialog> page(maker->makeMessage(release->getCaution()));
        page->run();
    }
    void visitAddon(Addon*) override {}
    void visitBuild(Build*) override {}

    DlgMaker* maker;
};

// The inventory could not be read: the wizard ends with its error once the user has seen the
// installer settings. The error keeps its own type: a download failure carries what the driver
// judges it by.
struct InventoryFailed {
    std::exception_ptr cause;
    std::string report;
};

class Wizard {
public:
    Wizard() : options(Options::instance()), session({!options.skipCleanup, false}) {}
    ~Wizard();

    void run();

private:
    // A step of the wizard and where its page's forward and back lead (see STEPS).
    struct Step {
        const char* name;
        int forward;
        int back;
    };
    static const Step STEPS[];

    // Runs the step of the current index.
    void runStep();
    // Moves the index by the last result through the table; false when the wizard ends.
    bool dispatch();
    void step1();
    void step2();
    void step3();
    void step4();
    void step5();
    void step5Work();
    void step6();
    void step7();
    void step8();
    void step9();
    void patchOnly();
    // The run's steps once the admin has confirmed (or nothing was there to ask).
    void runSteps();
    void sayFinished();
    void setUpInventory();
    void loadBuilds();
    [[noreturn]] void selfUpgrade();
    int ask(Dialog* page);
    // False when the wizard ends; true when it goes on at the releases step.
    bool handle(error& e);

    const Options& options;
    Progress progress;
    std::string source;
    std::string target;

    engine::Session session;
    // The plan of the components chosen last, shown on the pages and handed to the run.
    std::optional<engine::Plan> plan;
    // The packages page asks about the kernel.
    bool kernelOnPackages = false;
    TextDlgMaker maker;
    std::unique_ptr<Dialog> hello;
    std::unique_ptr<Dialog> advSettings;
    std::unique_ptr<TextDlgReleases> releases;
    std::unique_ptr<TextDlgInstTypes> instTypes;
    std::unique_ptr<TextDlgComponents> componentsPage;
    std::unique_ptr<Dialog> optionsPage;
    std::unique_ptr<Dialog> packagesPage;
    std::unique_ptr<Dialog> diskSpace;
    std::vector<std::string> chosenReleases;
    std::vector<std::pair<std::string, std::string>> chosenTypes;
    std::vector<std::string> chosenComponents;

    std::set<std::string> customize;
    bool customizeUsed = false;
    int index = 1;
    int last = 0;
    int done = 0;
    bool finished = false;
    // The last line that tells the outcome has been written.
    bool saidFinished = false;
    // The admin confirmed the installation (or it only applies patches): the run may change the system.
    bool changesSystem = false;
};

Wizard::~Wizard() {
    chosenComponents.clear();
    chosenTypes.clear();
    chosenReleases.clear();
    diskSpace.reset();
    packagesPage.reset();
    optionsPage.reset();
    componentsPage.reset();
    instTypes.reset();
    releases.reset();
    advSettings.reset();
    hello.reset();
    plan.reset();
    // Settings are kept for the next run by a run that went on to change the system; a quit before
    // that leaves the settings file as it found it, as its last line says. The session releases the
    // rest.
    if (changesSystem) session.saveSettings();
}

int Wizard::ask(Dialog* page) {
    std::unique_ptr<Dialog> owned(page);
    return owned->run();
}

// The steps in order and the page transitions: where forward and back lead from each step. Quit
// ends the wizard; any other result (a question answered, a message acknowledged) stays on the
// step. A step without a page passes the result of the step before it on, so the wizard moves
// through it in the direction of travel.
const Wizard::Step Wizard::STEPS[] = {
    {"welcome", 2, 1},
    {"releases", 3, 1},
    {"loading", 4, 2},
    {"installation types", 5, 3},
    {"components", 6, 4},
    {"disk space", 7, 5},
    {"settings", 8, 6},
    // Back from the packages leads to the component page.
    {"packages", 9, 5},
    // Ends the wizard when the installation is done.
    {"installation", 9, 8},
};

// A switch, not a member-function pointer read from the table: g++ 12's bounds sanitizer
// evaluates the array index of such a call on one branch only and indexes with garbage on the
// other, so the sanitized build stopped at the first step.
void Wizard::runStep() {
    static_assert(std::size(STEPS) == 9, "one case for each step");
    switch (index) {
        case 1:
            return step1();
        case 2:
            return step2();
        case 3:
            return step3();
        case 4:
            return step4();
        case 5:
            return step5();
        case 6:
            return step6();
        case 7:
            return step7();
        case 8:
            return step8();
        case 9:
            changesSystem = true;
            return step9();
        default:
            throw INTERNAL_ERROR;
    }
}

bool Wizard::dispatch() {
    const Step& step = STEPS[index - 1];
    switch (last) {
        case Dialog::DLG_FORWARD:
            index = step.forward;
            return true;
        case Dialog::DLG_BACK:
            index = step.back;
            return true;
        case Dialog::DLG_QUIT:
            return false;
        default:
            return true;
    }
}

void Wizard::selfUpgrade() {
    const SourceUrl location(source);
    SelfUpgrade::get_new_version(location);
    char** argv =
        SelfUpgrade::get_arguments_with_state("textUI", location, target, Downloader::getProxy(), session.inventory());
    SelfUpgrade::restart(argv);
}

void Wizard::step1() {
    if (!hello) hello.reset(maker.makeHello());
    last = hello->run();
    if (last != Dialog::DLG_FORWARD) return;
    if (done == 0) {
        try {
            check_hostname();
        } catch (const interruption&) {
            throw;
        } catch (const error& e) {
            Log::Line(1) << "Hostname check failed: " << e.getText();
            if (ask(maker.makeYesNoNoDefault(catalog_text("hostname_check_failed") + "\n" +
                                             catalog_text("question_continue"))) != Dialog::DLG_YES) {
                finished = true;
                return;
            }
            set_env("VELMO_DISABLE_HOSTNAME_CHECKING", "1");
        }
        done = 1;
    }
}

void Wizard::setUpInventory() {
    advSettings.reset(maker.makeAdvSettings(source, target, options.proxy));
    try {
        plan.reset();
        create_inventory(SourceUrl(source), target, session);
        session.inventory()->selectDefaultProductRelease();
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        selfUpgrade();
    } catch (const interruption&) {
        // A stop is no unreadable source: no question, the wizard ends as stopped.
        throw;
    } catch (const error& e) {
        const int answer = ask(maker.makeYesNo(e.getText() + "\n" + catalog_text("question_show_settings")));
        if (answer == Dialog::DLG_YES) {
            auto* page = dynamic_cast<DlgAdvSettings*>(advSettings.get());
            if (page) page->noBack = true;
            advSettings->run();
        }
        throw InventoryFailed{std::current_exception(), e.getReport()};
    }
    releases.reset(static_cast<TextDlgReleases*>(maker.makeReleases(session.inventory(), session.repository())));
    releases->advSettings = advSettings.get();
}

void Wizard::step2() {
    if (done <= 1) setUpInventory();
    BuildManager* inventory = session.inventory();
    for (const std::string& warning : inventory->getWarnings()) ask(maker.makeMessage(warning));
    last = releases->run();
    if (last != Dialog::DLG_FORWARD) return;
    const std::vector<std::string> ids = inventory->getSelectedReleaseIds();
    if (ids == chosenReleases && done > 1) return;
    if (ids != chosenReleases) done = 1;
    chosenReleases = ids;
    Log::Line(2) << "Product page: selected releases: " << quoted_list(ids);
    for (const auto& release : inventory->releases)
        if (release->selected)
            ReportError::set_product_version(release->product->id, release->version.asStringNoRelease());
    done = 2;
}

void Wizard::loadBuilds() {
    try {
        session.loadBuilds();
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        selfUpgrade();
    }
}

void Wizard::step3() {
    if (done > 2) return;
    plan.reset();
    loadBuilds();
    CautionCollector cautions(&maker);
    session.inventory()->accept(cautions);
    locked_listing::refuse_if_beside();
    // Nothing that a quit would leave behind before the admin confirms the installation.
    session.setUpPackageSystem(options.additionalSources, engine::Session::Tools::DEFERRED);
    const std::string problem = get_system_configuration_problem(session.configurator());
    if (!problem.empty() &&
        ask(maker.makeYesNo(problem + "\n" + catalog_text("question_continue"))) == Dialog::DLG_NO) {
        error e(1, 1, 1, 2);
        e << catalog_text("err_stopped_by_user");
        e.setFlag(error::FLAG_EXPECTED);
        throw e;
    }
    done = 3;
}

void Wizard::step4() {
    ComponentManager* components = session.components();
    BuildManager* inventory = session.inventory();
    if (done < 4) {
        engine::prepare(session);
        instTypes.reset(static_cast<TextDlgInstTypes*>(maker.makeInstTypes(0, &components->instTypes)));
    }
    if (instTypes->chosenTypes.empty()) {
        customize = get_selected_install_product_ids(inventory);
        return;
    }
    last = instTypes->run();
    if (last != Dialog::DLG_FORWARD) return;
    if (instTypes->chosenTypes == chosenTypes && !instTypes->customize && !customizeUsed && done > 3) return;
    done = 3;
    chosenTypes = instTypes->chosenTypes;
    customize = get_selected_install_product_ids(inventory);
    customizeUsed = false;
    for (const auto& [productId, typeName] : chosenTypes) {
        Log::Line(2) << "Installation types page: product: " << productId << ", installation type: " << typeName;
        set_product_components_request(components->nodes.begin(), components->nodes.end(), QzComponent::REQ_LEAVE,
                                       productId, false);
        select_components_by_install_type(components, typeName, productId);
        if (components->instTypes.getProduct(productId).getType(typeName).kind == InstTypes::KIND_CUSTOM)
            customize.insert(productId);
        else
            customize.erase(productId);
        if (instTypes->customize) {
            customize.insert(productId);
            customizeUsed = true;
        }
    }
    ReportError::set_to_install_report(ToInstallReporter(inventory, components));
    done = 4;
}

void Wizard::step5() {
    ComponentManager* components = session.components();
    if (done < 5)
        componentsPage.reset(static_cast<TextDlgComponents*>(maker.makeComponents(components, session.inventory())));
    if (customize.empty()) {
        if (done >= 5) return;
    } else {
        componentsPage->productIds = customize;
        last = componentsPage->run();
        if (last != Dialog::DLG_FORWARD) return;
        const std::vector<std::string> selection = components->getSelection();
        if (selection != chosenComponents) done = 4;
        if (selection == chosenComponents && done > 4) return;
    }
    step5Work();
    // Without a component page a declined question would come back at once: go back instead.
    if (customize.empty() && last == Dialog::DLG_NO) last = Dialog::DLG_BACK;
}

void Wizard::step5Work() {
    ComponentManager& components = *session.components();
    chosenComponents = components.getSelection();
    Log::Line(2) << "The following components were selected: " << quoted_list(chosenComponents);
    engine::activate_addons(session);
    plan.reset();
    kernelOnPackages = false;
    ComponentsExamine& examine = session.examineAnew();
    if (!options.skipExamine && !examine.doPreExamine()) {
        const std::string results = ExamineResultFormatter().format(examine.pre_results);
        last = ask(maker.makeYesNoNoDefault(catalog_text("examine_unpassed") + "\n" + results + "\n" +
                                            catalog_text("examine_skip_yesno") + "\n" +
                                            catalog_text("question_continue")));
        ReportError::makeMessage(-1) << catalog_text("examine_unpassed") << "\n"
                                     << results << "\n"
                                     << "User continued installation: " << (last == Dialog::DLG_NO ? "No" : "Yes")
                                     << "\n";
        ReportError::send_report(catalog_text("examine_unpassed") + "\n");
        if (last == Dialog::DLG_NO) {
            error e(4, 1, 1, 2);
            e << catalog_text("err_stopped_by_user") + catalog_text("err_examine_stopped");
            e.setFlag(error::FLAG_EXPECTED);
            throw e;
        }
    }
    session.params()->init(&components);
    session.params()->loadFromOptions();
    ReportError::set_to_install_report(ToInstallReporter(session.inventory(), &components));
    plan = engine::resolve(session);
    ReportError::set_packages_report(PackagesReporter(&plan->packages, session.repository(), false));
    if (plan->empty()) {
        changesSystem = true;
        patchOnly();
        return;
    }
    session.installer()->checkPackageSet(options.holdPackages);
    if (!plan->addedComponents.empty()) {
        ask(maker.makeMessage(catalog_text("need_also_message") + joined(plan->addedComponents)));
    }
    // The plan's questions as the wizard meets them (textui/WizardQuestions.h).
    const WizardAnswers met = meet_in_wizard(*plan, engine::TEXT_WIZARD, maker, last);
    last = met.last;
    kernelOnPackages = met.kernelOnPackages;
    if (met.goesBack) return;
    if (!plan->removedComponents.empty()) {
        last =
            ask(maker.makeYesNo(catalog_text("need_also_remove_message") + "\n" +
                                components_list(plan->removedComponents) + "\n" + catalog_text("question_continue")));
        if (last != Dialog::DLG_YES) return;
        last = Dialog::DLG_FORWARD;
    }
    if (plan->removedComponents.empty() && last == Dialog::DLG_YES) last = Dialog::DLG_FORWARD;
    done = 5;
}

void Wizard::step6() {
    if (done > 5) return;
    const unsigned downloadKb = SourceUrl::isLocal(source) ? 0 : session.installer()->getRequiredSpaceKb();
    std::map<std::string, std::int64_t> byComponents;
    if (options.checkDiskSpace) session.components()->getDiskSpaceRequirements(byComponents);
    const std::map<std::string, int> required = disk_space_requirements(target, downloadKb, byComponents);
    diskSpace.reset(maker.makeDiskSpace(required));
    if (required.empty()) {
        done = 6;
        last = Dialog::DLG_FORWARD;
        return;
    }
    last = diskSpace->run();
    if (last == Dialog::DLG_FORWARD) done = 6;
}

void Wizard::step7() {
    if (session.params()->countComponentsWithParams() == 0) {
        Log::Line(3) << "DEBUG: Skipping the component options page because no components need to be set up";
        return;
    }
    Log::Line(2) << "Custom configuration page: create";
    optionsPage.reset(maker.makeOptions(session.params(), session.repository()));
    last = optionsPage->run();
    Log::Line(2) << "Custom configuration page: close";
}

void Wizard::step8() {
    packagesPage.reset(maker.makePackages(&plan->packages, session.repository(), kernelOnPackages));
    last = packagesPage->run();
}

void Wizard::step9() { runSteps(); }

void Wizard::runSteps() {
    engine::FrontEnd frontEnd;
    frontEnd.holdPackages = options.holdPackages;
    frontEnd.systemOnly = options.installSystemOnly;
    frontEnd.giveUp = owed_steps::GiveUp::of(options.abandonUnfinished, options.abandonEntry);
    // The pages showed the plan, and the admin confirmed it.
    switch (engine::run(session, frontEnd, plan)) {
        case engine::Outcome::FINISHED:
            Log::Line(0) << catalog_text("install_ok");
            break;
        case engine::Outcome::NOTHING:
            Log::Line(0) << catalog_text("components_allready_installed");
            break;
        case engine::Outcome::INSTALLED:
        case engine::Outcome::STOPPED:
            break;
    }
    sayFinished();
    finished = true;
}

void Wizard::sayFinished() {
    // The outcome above goes to the log and the error stream; the wizard's own output, which may be
    // all a user watches, ends with where to read what was done.
    std::cout << "\n" << catalog_text("wizard_finished_log", Log::getFileName()) << std::endl;
    saidFinished = true;
}

void Wizard::patchOnly() { runSteps(); }

bool Wizard::handle(error& e) {
    // A stop ends the wizard: it asks nothing more.
    if (dynamic_cast<const interruption*>(&e) != nullptr) {
        // Recorded with what the stop left, as the run's last words tell it.
        driver::add_interruption_outcome(e);
        progress.stop(stop_report(e.getText(), interruption_signal()));
        return false;
    }
    if (!is_interrupted() && !e.hasFlag(error::FLAG_EXPECTED)) {
        ReportError::makeMessage(-1) << "ERROR: "
                                     << "\n"
                                     << e.getReport() << "\n";
        ReportError::send_report(e.getText());
    }
    if (ProductInf3FileGuard::buildChanged) {
        std::cout << e.getReport() << "\n";
        if (ask(maker.makeYesNo(catalog_text("install_again"))) == Dialog::DLG_YES) {
            Log::Line(2) << "The product configuration was changed. This could happen because there is a new "
                            "version available.";
            index = 2;
            return last != Dialog::DLG_QUIT;
        }
        return false;
    }
    progress.fail(e.getReport());
    return false;
}

void Wizard::run() {
    progress.stage(Progress::STAGE_PREP, 10);
    progress.step("check_system_packages", catalog_text("check_system_packages"));
    source = options.source.getUrl();
    ReportError::set_source_url(source);
    target = options.target;
    if (options.interactionModeGiven) {
        if (options.selectors.empty()) {
            index = 2;
            done = 1;
            last = Dialog::DLG_FORWARD;
        } else {
            advSettings.reset(maker.makeAdvSettings(source, target, options.proxy));
            create_inventory(SourceUrl(source), target, session);
            releases.reset(
                static_cast<TextDlgReleases*>(maker.makeReleases(session.inventory(), session.repository())));
            releases->advSettings = advSettings.get();
            select_releases_from_options(session.inventory());
            index = 3;
            done = 2;
            last = Dialog::DLG_FORWARD;
        }
    }
    while (!finished) {
        try {
            runStep();
            if (finished || !dispatch()) break;
        } catch (const InventoryFailed& failed) {
            // Nothing can be installed without an inventory: the run ends with its error.
            progress.fail(failed.report);
            std::rethrow_exception(failed.cause);
        } catch (error& e) {
            if (!handle(e)) throw;
        }
    }
    // Quit, or a question declined: the run ends with success, and says that it changed nothing.
    if (!saidFinished)
        std::cout << "\n" << catalog_text("wizard_quit_nothing_installed", Log::getFileName()) << std::endl;
}

// The text wizard's front end: the log may overwrite its progress lines on the console.
void run_text_wizard(Progress& progress) {
    Log::textMode = true;
    Wizard wizard;
    wizard.run();
    progress.finish();
}

const driver::FrontEndRegistration textWizard(Options::WM_TEXT_UI, {.run = run_text_wizard});

}  // namespace
