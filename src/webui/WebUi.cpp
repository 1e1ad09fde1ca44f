// Work mode 2: the back end of the web interface. One loop on the main thread: a processing half
// brings the run's objects up to date with what the last commands asked for, a communication half
// sends the answer of the previous request, waits for the next one on the local socket and
// dispatches its command. The installation runs on a background thread.
#include "webui/WebUi.h"

#include <sys/stat.h>
#include <sys/timerfd.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/Bootstrapper.h"
#include "common/DiskSpace.h"
#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/RunState.h"
#include "common/UniqueFd.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/md5.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/ParamManager.h"
#include "components/QzComponent.h"
#include "driver/Driver.h"
#include "driver/FlowServices.h"
#include "driver/LockedListing.h"
#include "driver/Options.h"
#include "driver/SelfUpgrade.h"
#include "driver/ToInstallReporter.h"
#include "engine/Plan.h"
#include "engine/Session.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildLoader.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "inventory/ReleasesCompatibilityChecker.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "packages/Repository.h"
#include "run/ComponentsExamine.h"
#include "run/MicroUpdateManager.h"
#include "sources/DownloadUrl.h"
#include "sources/Downloader.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"
#include "webui/BackendProtocol.h"
#include "webui/InstallationThread.h"
#include "webui/ProtocolUtils.h"
#include "webui/WebInterface.h"
#include "webui/WebJobWords.h"
#include "webui/WebPageHistory.h"
#include "webui/WebParamLoader.h"
#include "webui/WebQuestions.h"
#include "webui/WebSignals.h"
#include "webui/WebStages.h"
#include "webui/WebStop.h"
#include "webui/WebStopRules.h"
#include "webui/WebUiTransport.h"

namespace {

// A command that asks for a page the dialogue has not reached: answered with the current page.
struct bad_page {};

error internal_text(const std::string& text) {
    error e(3, 1, 1, 3);
    e << text;
    return e;
}

const char* const JOB_IN_PROGRESS = "background installation task in progress";

// What the package databases look like from outside: a model read earlier still stands as long as
// this has not changed (a package installed or removed by hand since changes it).
std::string package_state_mark() {
    std::string mark;
    for (const char* path : {"/var/lib/dpkg/status", "/var/lib/rpm/rpmdb.sqlite", "/var/lib/rpm/Packages"}) {
        struct stat st {};
        if (::stat(path, &st) != 0) continue;
        mark += std::string(path) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ";";
    }
    return mark;
}

std::string quoted_list(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += " '" + item + "'";
    return text;
}

// Collects the caution texts of the selected releases.
class CautionCollector : public BuildManager::Visitor {
public:
    void visitRelease(std::shared_ptr<Release> release) override {
        if (release->selected && !release->getCaution().empty()) cautions.push_back(release->getCaution());
    }
    void visitAddon(Addon*) override {}
    void visitBuild(Build*) override {}

    std::vector<std::string> cautions;
};

template <class T>
struct Finally {
    T action;
    ~Finally() { action(); }
};
template <class T>
Finally(T) -> Finally<T>;

class WebLoop {
public:
    // outcome: the failure of the last job once it did not succeed, null otherwise.
    explicit WebLoop(std::exception_ptr& outcome);
    void run();

private:
    // Processing half.
    void process();
    bool guarded(const std::function<void()>& stage);
    void sendAnswer();
    void processingError(const error& e);
    void recreate();
    void commandLinePreselection();
    void requestedReleases();
    void loadBuilds();
    void presetsAndAnswers();
    void sendOpenWork();
    void componentChoice();
    void examination();
    // Moves the choice on by the stage table, showing the page of the stage it enters.
    void move(web_stages::Event event);
    void startJob(bool abandonUnfinished = false);
    void refreshAfterJob();
    // The finished job's outcome becomes the one that web mode ends with.
    void takeJobOutcome();
    // The failed job left work owed, and the model that a job giving it up runs on is read.
    bool canGiveUp() const;
    WebFailure failureOf(const InstallationThread& ended, bool offersGiveUp) const;
    void cmdGiveUpUnfinished();

    // The job's end as the page is told of it: once the model has been read anew (a stop that
    // ends web mode reads nothing).
    bool jobEnded() const;
    // The finished job's end has been taken in: the model was read anew for the summary.
    bool jobEndTaken() const { return stage == web_stages::Stage::ENDED || stage == web_stages::Stage::SUMMED; }
    void startSelfUpgrade();
    void dropModel();
    void dropAll();
    // The model, the inventory and the sources; the job and its outcome stay.
    void dropLoaded();

    // Communication half.
    void communicate();
    // While a stop waits for the job: one wait of at most the time, and the answer to what came.
    void serveWhileStopping(int milliseconds);
    void dispatchWhileStopping(const std::string& command);
    void dispatch(const std::string& command, const tinybind::Element& request);
    void dispatchSelfUpgrade(const std::string& command, const tinybind::Element& request);
    void restartSelfUpgrade();
    bool jobExists() const { return job.get() != nullptr; }
    bool jobRunning() const { return stop.jobRunning(); }
    void refuseWhileJob() const {
        if (jobExists()) throw internal_text(JOB_IN_PROGRESS);
    }
    void needModel() const {
        pages.throwPendingError();
        if (!session.components()) throw internal_text("releases not selected yet");
    }
    void answerComponents();

    void cmdGetReleasesList();
    void cmdProductSelection(const tinybind::Element& request, bool typeSelection);
    void cmdGetComponentsForUpdate();
    void cmdComponentSelection(const tinybind::Element& request);
    void cmdProgress(bool delta);
    void cmdCancel();
    void cmdClear();
    void cmdGetPreferences();
    void cmdSetPreferences(const tinybind::Element& request);
    void cmdGetProductIcon(const tinybind::Element& request);

    // How the last job ended: web mode's exit status says it. Null after a success or without a job.
    std::exception_ptr& lastJobFailure;
    // First in, last out: the handlers stay for the whole tear-down.
    WebSignals signals;
    const Options& options;
    Progress progress;
    std::string source;
    std::string target;
    std::string defaultPage;
    const std::string startSource;

    // Destroyed in the reverse order: the web-server process first, the session last.
    engine::Session session;
    // Joins the job's thread before the objects it uses go.
    checked_autoclean_pointer<InstallationThread> job;
    checked_autoclean_pointer<SelfUpgradeJob> selfUpgrade;
    BackendProtocol protocol;
    std::unique_ptr<WebUiTransport> transport;
    std::unique_ptr<WebInterface> web;
    driver::WebPages snapshot;
    driver::WebPages pages;
    // Ends and restarts web mode; it only refers to the parts above.
    WebStop stop{{signals, web, transport, job, selfUpgrade, [this] { session.restorePackageTools(); }}};

    std::vector<ProductSelection> requested;
    std::vector<driver::selection_t> componentSelections;
    std::vector<driver::selection_t> lastAnsweredSelection;
    settings_values_t settingsValues;
    std::vector<std::string> showList;
    bool preselectionApplied = false;
    bool releasesAnswerPending = false;
    bool componentsAnswerPending = false;
    // Where the choice of components stands on its way to a job (webui/WebStages.h).
    web_stages::Stage stage = web_stages::Stage::CHOOSING;
    // The admin's answer to the old-patch question, once given.
    std::optional<bool> reinstallAnswer;
    // The plan of the components chosen last, handed to the job with the admin's answers.
    std::optional<engine::Plan> chosenPlan;
    std::string summaryMark;
    std::string summarySource;
    // What the installed packages and the source's lists (the inventory, the patch lists) looked
    // like when the model was read: OK's summary reads it anew once either has changed since.
    std::string summaryState() const;
    // The releases the job was started for: its progress names them after the model is read anew.
    std::vector<std::shared_ptr<Release>> jobReleases;
    // The ways out of the work that the failed job left owed, as the decision names them once the
    // job has ended.
    WebWays failedWays;
    // What the job started by the failure page's give-up gives up.
    std::optional<WebOwedWork> givingUp;
    bool exitRequested = false;
    // The pending error went out as the answer of a releases list.
    bool pendingErrorShown = false;
    bool answered = false;
    bool haveAnswer = false;
    // A request has come whose answer has not gone out yet.
    bool answerOwed = false;
    std::string lastConfigurationProblem;
    bool configurationProblemReported = false;
};

WebLoop::WebLoop(std::exception_ptr& outcome)
    : lastJobFailure(outcome),
      options(Options::instance()),
      startSource(Options::instance().source.getUrl()),
      session({!Options::instance().skipCleanup, false}) {
    transport =
        std::make_unique<WebUiTransport>(1, WebUiTransport::Waiting{{}, signals.interruptionCheck(), signals.wakeFd()});
    web = std::make_unique<WebInterface>();
    source = startSource;
    ReportError::set_source_url(source);
    target = options.target;
    defaultPage = options.webDefaultPage;
    // The first pass may answer (a preselection's cautions, a failed load) before any request has
    // come; what it says stays queued or pending for the requests that follow.
    protocol.beginAnswer();
    stop.serveWhileStopping([this](int milliseconds) { serveWhileStopping(milliseconds); });
}

// --- processing ------------------------------------------------------------------------------------

void WebLoop::processingError(const error& e) {
    Log::Line(0) << "Error: " << e.getText();
    snapshot.pages = pages.pages;
    pages.pendingError = e.getText();
    pendingErrorShown = false;
}

// Whatever a stage raises becomes the pending error; only a termination signal or an exit of the
// program leaves the loop.
bool WebLoop::guarded(const std::function<void()>& stage) {
    try {
        stage();
        return true;
    } catch (...) {
        switch (stop.after(std::current_exception(), exitRequested)) {
            case WebStop::Next::SelfUpgrade:
                guarded([this] { startSelfUpgrade(); });
                break;
            case WebStop::Next::Answer:
                processingError(failure_as_error());
                break;
            default:
                break;
        }
    }
    return false;
}

void WebLoop::startSelfUpgrade() {
    selfUpgrade.reset(new SelfUpgradeJob(source));
    try {
        selfUpgrade->start();
    } catch (...) {
        // A job without its thread would be answered as running for ever.
        selfUpgrade.reset(nullptr);
        throw;
    }
}

// What refers to the component model goes before it; the configurator restores the package tools
// while its objects still exist.
void WebLoop::dropModel() {
    // A stage left over would lead a later pass into work without the model it needs.
    move(web_stages::Event::DROPPED);
    // Its packages go with the model.
    chosenPlan.reset();
    session.dropModel();
}

void WebLoop::dropAll() {
    job.reset(nullptr);
    dropLoaded();
}

void WebLoop::dropLoaded() {
    dropModel();
    session.closeInventory();
}

void WebLoop::recreate() {
    driver::pages_reset(pages);
    pages.pendingError.clear();
    requested.clear();
    componentSelections.clear();
    settingsValues.clear();
    showList.clear();
    progress.stage(Progress::STAGE_INIT, 0);
    if (!defaultPage.empty()) {
        driver::pages_set_current(pages, defaultPage);
        defaultPage.clear();
    }
    dropModel();
    Log::Line(3) << "DEBUG: web_ui: create Repository and FileFetcher, source=" << mask_url_passwords(source);
    create_inventory(SourceUrl(source), target, session);
    BuildManager& inventory = *session.inventory();
    Log::Line(3) << "DEBUG: web_ui: select current releases";
    for (const auto& release : inventory.releases)
        if (release->isInstalled()) inventory.selectRelease(release->product->id, release->id);
    commandLinePreselection();
}

void WebLoop::commandLinePreselection() {
    const std::string page = last_or_empty(pages.pages);
    if (preselectionApplied || options.selectors.empty() || (page != "installation-types" && page != "releases"))
        return;
    Log::Line(3) << "DEBUG: web_ui: select releases based on command line options";
    std::map<std::string, ProductSelection> byProduct;
    for (const Options::Selector& selector : options.selectors) {
        ProductSelection selection;
        selection.releaseId = resolve_release_id(selector, session.inventory());
        selection.productId = selector.productId;
        if (selection.productId.empty()) {
            const auto release = session.inventory()->findRelease(selection.releaseId);
            if (release) selection.productId = release->product->id;
        }
        byProduct[selection.productId] = selection;
    }
    for (const auto& entry : byProduct) requested.push_back(entry.second);
    preselectionApplied = true;
}

void WebLoop::requestedReleases() {
    BuildManager* inventory = session.inventory();
    Log::Line(3) << "DEBUG: web_ui: select requested releases";
    const std::vector<std::string> before = inventory->getSelectedReleaseIds();
    inventory->unselectAll();
    bool someNotInstalled = false;
    try {
        for (const ProductSelection& selection : requested) {
            inventory->selectRelease(selection.productId, selection.releaseId);
            if (inventory->getInstalledVersion(selection.productId).empty()) someNotInstalled = true;
        }
    } catch (const error&) {
        // Half a selection would be loaded as if it had been asked for: the one in force stays.
        requested.clear();
        move(web_stages::Event::RELEASES_REFUSED);
        inventory->unselectAll();
        for (const std::string& id : before)
            if (const auto release = inventory->findRelease(id)) inventory->selectRelease(release->product->id, id);
        throw;
    }
    if (stage == web_stages::Stage::RELEASES_SENT) {
        if (someNotInstalled) {
            driver::pages_set_current(pages, "installation-types");
            move(web_stages::Event::RELEASES_NEW);
        } else {
            driver::pages_set_current(pages, "releases");
            move(web_stages::Event::RELEASES_INSTALLED);
        }
    } else if (!someNotInstalled) {
        move(web_stages::Event::RELEASES_INSTALLED);
    }
    const std::vector<std::string> now = inventory->getSelectedReleaseIds();
    if (now == before) {
        Log::Line(3) << "DEBUG: web_ui:  builds selection not changed";
        return;
    }
    Log::Line(3) << "DEBUG: web_ui: builds selection changed: new selection is " << quoted_list(now)
                 << ", re-create objects";
    dropModel();
    // An answer given stands as a no for the new selection.
    if (reinstallAnswer) reinstallAnswer = false;
    session.repository()->keepSystemPackagesOnly();
    ReleasesCompatibilityChecker checker(*inventory, session.repository());
    inventory->accept(checker);
    if (checker.isError()) {
        protocol.sendReleasesList(inventory, nullptr);
        protocol.sendBestWithInfo(checker.getRecords());
        requested.clear();
        move(web_stages::Event::RELEASES_REFUSED);
        answered = true;
        return;
    }
    if (checker.isWarning()) {
        requested.clear();
        move(web_stages::Event::RELEASES_REFUSED);
        inventory->unselectAll();
        protocol.sendReleasesList(inventory, nullptr);
        protocol.addWarning(checker.getWarningText());
        answered = true;
        return;
    }
    CautionCollector cautions;
    inventory->accept(cautions);
    if (!cautions.cautions.empty()) {
        protocol.sendReleasesList(inventory, nullptr);
        for (const std::string& text : cautions.cautions) protocol.addWarning(text);
        requested.clear();
        move(web_stages::Event::RELEASES_REFUSED);
        answered = true;
    }
}

void WebLoop::loadBuilds() {
    BuildManager& inventory = *session.inventory();
    const std::vector<std::string> ids = inventory.getSelectedReleaseIds();
    Log::Line(3) << "DEBUG: web_ui: load builds from selected releases: " << quoted_list(ids);
    for (const auto& release : inventory.releases)
        if (release->selected)
            ReportError::set_product_version(release->product->id, release->version.asStringNoRelease());
    try {
        session.loadBuilds();
        locked_listing::refuse_if_beside();
        session.setUpPackageSystem(options.additionalSources, engine::Session::Tools::CONFIGURED);
        const std::string problem = get_system_configuration_problem(session.configurator());
        if (!problem.empty() && (!configurationProblemReported || problem != lastConfigurationProblem)) {
            protocol.pushWarning(problem);
            lastConfigurationProblem = problem;
            configurationProblemReported = true;
        }
        engine::prepare(session);
        // The components page offers the installed components' upgrades, and what they need, chosen.
        ComponentManager& components = *session.components();
        {
            ComponentManager::MarkComponentsForUpgrade upgrade({});
            components.accept(upgrade);
            upgrade.apply(&components);
        }
        ComponentManager::MarkNeedForRequired required(&components);
        components.accept(required);
        ReportError::set_to_install_report(ToInstallReporter(&inventory, &components));
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        requested.clear();
        const std::string page = last_or_empty(pages.pages);
        set_env("QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE", page);
        Log::Line(3) << "DEBUG: web_ui: caught NeedSelfUpgrade - set QZ_WEB_UI_DEFAULT_PAGE_OVERRIDE to " << page;
        dropModel();
        startSelfUpgrade();
    } catch (const BuildLoader::ErrLoadRelease& e) {
        const std::shared_ptr<Release> release = e.release.lock();
        dropModel();
        if (source != DEFAULT_SOURCE_URL && release && release->isInstalled()) {
            Log::Line(2) << "Info: Recover on error during working without current release in repository.\n(Error was: "
                         << e.getText() << ")";
            inventory.removeRelease(release);
            return;
        }
        processingError(e);
        protocol.sendError(e.getText(), e.getClassName());
    } catch (const error& e) {
        dropModel();
        if (!is_interrupted()) {
            ReportError::makeMessage(-1) << "Error: "
                                         << "\n"
                                         << e.getReport() << "\n";
            ReportError::send_report(e.getText());
        }
        processingError(e);
    }
}

// What earlier runs left owed or gave up is the installation's state: the summary names it, as the
// command line's listing does, until it is finished or forgotten.
void WebLoop::sendOpenWork() {
    std::vector<std::pair<std::string, std::string>> entries;
    bool update = false;
    try {
        const std::vector<WebLedgerLine> lines = web_ledger_lines(session.repository());
        for (const WebLedgerLine& line : lines) entries.emplace_back(line.state, line.text);
        update = web_update_finishes(lines);
    } catch (const error& e) {
        Log::Line(2) << "Error: " << e.getText();
    }
    protocol.sendOpenWork(entries, update);
}

void WebLoop::answerComponents() {
    needModel();
    protocol.sendComponents(session.components(), showList);
    if (!jobExists()) {
        driver::pages_reset(pages);
        driver::pages_set_current(pages, "components");
    }
}

void WebLoop::presetsAndAnswers() {
    ComponentManager* components = session.components();
    BuildManager* inventory = session.inventory();
    if (components && stage == web_stages::Stage::PRESETTING && !requested.empty()) {
        Log::Line(3) << "DEBUG: web_ui: select components by product install types preset";
        showList.clear();
        bool customizes = false;
        for (const ProductSelection& selection : requested) {
            if (!selection.installationType.empty()) {
                set_product_components_request(components->nodes.begin(), components->nodes.end(),
                                               QzComponent::REQ_LEAVE, selection.productId, false);
                select_components_by_install_type(components, selection.installationType, selection.productId);
            }
            if (selection.customize || selection.installationType == "Custom")
                customizes = true;
            else
                showList.push_back(selection.productId);
        }
        driver::pages_set_current(pages, "components");
        if (customizes) {
            move(web_stages::Event::PRESET_APPLIED);
        } else {
            engine::activate_addons(session);
            move(web_stages::Event::CHOICE_MADE);
        }
        ReportError::set_to_install_report(ToInstallReporter(inventory, components));
        requested.clear();
    }
    if (releasesAnswerPending && !pages.pendingError.empty()) {
        // Without this the page would show an empty list, and the reason only the log.
        releasesAnswerPending = false;
        answered = true;
        pendingErrorShown = true;
        try {
            pages.throwPendingError();
        } catch (const error& e) {
            protocol.sendError(e.getText(), e.getClassName());
        }
    }
    if (releasesAnswerPending) {
        Log::Line(3) << "DEBUG: web_ui: cmd_get_releases, send release list.";
        if (!inventory) throw INTERNAL_ERROR;
        protocol.sendReleasesList(inventory, components ? &components->instTypes : nullptr);
        for (const std::string& warning : inventory->getWarnings()) protocol.addWarning(warning);
        sendOpenWork();
        releasesAnswerPending = false;
        answered = true;
    }
    if (componentsAnswerPending) {
        componentsAnswerPending = false;
        answered = true;
        try {
            answerComponents();
        } catch (const error& e) {
            protocol.sendError(e.getText(), e.getClassName());
            snapshot.pages = pages.pages;
        }
    }
}

void WebLoop::componentChoice() {
    if (!pages.pendingError.empty()) {
        if (!contains_string(snapshot.pages, "components")) return;
        pages.pendingError.clear();
    }
    move(web_stages::Event::CHOICE_SENT);
    ComponentManager& components = *session.components();
    Log::Line(3) << "DEBUG: web_ui: select specified components";
    for (const driver::selection_t& selection : componentSelections) {
        set_product_components_request(components.nodes.begin(), components.nodes.end(), QzComponent::REQ_LEAVE,
                                       selection.productId, false);
        ComponentManager::MarkSpecifiedNamesComponents install(&components, selection.productId, selection.install,
                                                               QzComponent::REQ_INSTALL);
        components.accept(install);
        install.finish();
        ComponentManager::MarkSpecifiedNamesComponents remove(&components, selection.productId, selection.remove,
                                                              QzComponent::REQ_REMOVE);
        components.accept(remove);
        remove.finish();
    }
    ComponentsChangeset changes;
    components.getCurrentChanges(&changes);
    components.resolveComponents(&changes);
    engine::activate_addons(session);
    chosenPlan.reset();
    // The plan of the choice: the components that its packages take away are its changes too. The
    // job takes the plan of the choice the admin confirmed.
    engine::Plan plan = engine::resolve(session);
    for (QzComponent* c : plan.removedComponents) changes.requests[c] = QzComponent::REQ_REMOVE;
    bool applied = false;
    if (changes.hasImpliedChanges() || !changes.getConflictingNames().empty()) {
        // The user confirms implied changes by sending the same selection again; a removal that
        // a component refuses, or a conflict, can never be confirmed.
        if (!changes.getDeniedImplicitRemovals().empty() || !changes.getConflictingNames().empty() ||
            componentSelections != lastAnsweredSelection) {
            protocol.sendComponents(&components, showList);
            protocol.sendComponentsDependenciesInfo(&components, changes);
            lastAnsweredSelection = componentSelections;
            componentSelections.clear();
            answered = true;
            return;
        }
        components.applyChangeset(changes);
        applied = true;
    }
    componentSelections.clear();
    lastAnsweredSelection.clear();
    // The confirmed changes make a plan of their own.
    if (applied) plan = engine::resolve(session);
    const auto goBack = [&](const std::string& words) {
        protocol.sendComponents(&components, showList);
        protocol.sendComponentsDependenciesInfo(&components, changes);
        protocol.addWarning(words);
    };
    if (!web_meets_plan(plan, engine::WEB_MODE, reinstallAnswer, protocol, goBack)) {
        answered = true;
        return;
    }
    chosenPlan = std::move(plan);
    move(web_stages::Event::CHOICE_MADE);
}

void WebLoop::move(web_stages::Event event) {
    const std::optional<web_stages::Stage> to = web_stages::next(stage, event);
    if (!to) throw INTERNAL_ERROR;
    stage = *to;
    const std::string page = web_stages::row(stage).page;
    if (!page.empty()) driver::pages_set_current(pages, page);
}

void WebLoop::examination() {
    using web_stages::Event;
    using web_stages::Stage;
    ComponentManager* components = session.components();
    ParamManager* params = session.params();
    if (!components) return;
    if (stage == Stage::CHOSEN) {
        // An installation that an earlier run left unfinished is the job's to finish.
        if (!components->isAnySelected() && OpenWork().remaining() == 0) {
            move(Event::NOTHING_CHOSEN);
            error e(2, 1, 1, 1);
            e << catalog_text("components_allready_installed");
            e.setFlag(error::FLAG_EXPECTED);
            throw e;
        }
        move(Event::EXAMINATION_BEGUN);
        ComponentsExamine& examine = session.examineAnew();
        if (options.skipExamine || examine.doPreExamine()) {
            move(Event::EXAMINATION_PASSED);
        } else {
            ReportError::makeMessage(-1) << catalog_text("examine_unpassed") << "\n"
                                         << ExamineResultFormatter().format(examine.pre_results) << "\n";
            ReportError::send_report(catalog_text("examine_unpassed") + "\n");
        }
    }
    if (stage == Stage::EXAMINED) {
        Log::Line(3) << "DEBUG: web_ui: pre examine passed, go to params page.";
        params->init(components);
        params->loadFromOptions();
        if (params->countComponentsWithParams() < 1) {
            Log::Line(3) << "DEBUG: web_ui: all comp params have answer, jump to installation.";
            move(Event::NO_SETTINGS);
        } else {
            move(Event::SETTINGS_SHOWN);
        }
    }
    if (stage == Stage::SETTINGS_SENT) {
        Log::Line(3) << "DEBUG: web_ui: apply 'component_params' values from user.";
        WebParamLoader loader(settingsValues);
        params->accept(loader, nullptr, true);
        settingsValues.clear();
        if (!loader.errors.empty()) {
            Log::Line(3) << "DEBUG: web_ui: error while processing component_params, stay on params page.";
            move(Event::SETTINGS_REFUSED);
            protocol.sendComponentParams(params);
            answered = true;
            return;
        }
        move(Event::SETTINGS_TAKEN);
    }
}

void WebLoop::startJob(bool abandonUnfinished) {
    Log::Line(3) << "DEBUG: web_ui: start background installation job here.";
    // A start that fails is not tried again by every later pass; the user chooses again.
    if (stage == web_stages::Stage::SET) move(web_stages::Event::JOB_STARTING);
    BuildManager& inventory = *session.inventory();
    ComponentManager& components = *session.components();
    ReportError::set_to_install_report(ToInstallReporter(&inventory, &components));
    progress.stage(Progress::STAGE_RESOLV, 3);
    if (options.checkDiskSpace) {
        std::map<std::string, std::int64_t> required;
        components.getDiskSpaceRequirements(required);
        if (!required.empty()) {
            std::ostringstream report;
            check_disk_space(disk_requirement_of(required), report);
            Log::Line(0) << report.str();
        }
    }
    // A host whose package system fits no back end starts no job.
    session.backEnd();
    // The job takes the plan the admin confirmed, with the answer about an old patch; a give-up
    // after a failed job resolves its own.
    std::optional<engine::Plan> plan;
    if (!abandonUnfinished) plan = std::exchange(chosenPlan, std::nullopt);
    // What the admin chose, read before the job changes the model: the words of a stop's outcome.
    const WebJobCounts counts = web_job_counts(inventory, components);
    job.reset(nullptr);
    job.reset(new InstallationThread(&session));
    job->kind = web_job_kind(counts);
    job->removable = counts.removable;
    job->abandonUnfinished = abandonUnfinished;
    job->plan = std::move(plan);
    failedWays = WebWays();
    givingUp.reset();
    // A failed action that the banner names as the cause is this job's.
    Bootstrapper::forgetFailed();
    try {
        job->start();
    } catch (...) {
        // A job without its thread would be waited for as running.
        job.reset(nullptr);
        throw;
    }
    if (abandonUnfinished) move(web_stages::Event::GIVE_UP_STARTED);
    jobReleases.clear();
    for (const auto& release : inventory.releases)
        if (release->selected) jobReleases.push_back(release);
    stop.jobStarted();
    Log::Line(0) << "Installation started in background";
    driver::pages_set_current(pages, "installation");
}

std::string WebLoop::summaryState() const {
    std::string state = package_state_mark();
    FileFetcher* fetcher = session.fetcher();
    const BuildManager* inventory = session.inventory();
    if (!fetcher || !inventory) return state;
    std::vector<std::string> lists{SourceUrl::getFileName(source)};
    for (const auto& release : inventory->releases)
        for (const auto& build : release->builds)
            if (build) lists.insert(lists.end(), build->patchLists.begin(), build->patchLists.end());
    for (const std::string& list : lists) {
        try {
            state += list + ":" + get_file_md5(fetcher->getFile(list, "", "")) + ";";
        } catch (const error&) {
            state += list + ":unreadable;";
        }
    }
    return state;
}

bool WebLoop::jobEnded() const {
    return job->finished.load(std::memory_order_acquire) && (jobEndTaken() || stop.stopping() || signals.count() > 0);
}

// The job changed what is installed, so the summary that the page's OK leads to needs the model
// read anew, which takes long on a busy machine. It is read now, before the page learns that the
// job has ended: OK then shows the summary at once, and the web server, which waits for the answer
// of each page, is never held up by it.
void WebLoop::refreshAfterJob() {
    move(web_stages::Event::JOB_ENDED);
    takeJobOutcome();
    // A cancel's request has done its work; a signal's never comes here.
    reset_interruption();
    // What the reading logs is not the job's: the progress page's console ends with the job.
    const int captured = Log::messageBufferLevel;
    Log::messageBufferLevel = -1;
    Finally<std::function<void()>> restore{[captured] { Log::messageBufferLevel = captured; }};
    Log::Line(3) << "DEBUG: web_ui: the job has ended; reading the model for the summary";
    // The page stays the run's until OK leads to the summary.
    const std::vector<std::string> reached = pages.pages;
    summaryMark = package_state_mark();
    dropLoaded();
    const bool created = guarded([this] { recreate(); });
    // What dpkg holds now decides the ways out of what the job left owed.
    if (!job->succeeded.load(std::memory_order_acquire) && job->owed)
        failedWays = web_ways_of(job->owed->first, session.repository());
    if (created && session.inventory() && !session.inventory()->getSelectedReleaseIds().empty() && !selfUpgrade) {
        if (!guarded([this] { loadBuilds(); })) dropModel();
    }
    if (created && pages.pendingError.empty() && session.inventory() && !selfUpgrade) {
        move(web_stages::Event::SUMMARY_READ);
        summarySource = summaryState();
    }
    pages.pages = reached;
}

void WebLoop::process() {
    answered = false;
    if (selfUpgrade) return;
    if (jobExists() && !jobEndTaken() && job->finished.load(std::memory_order_acquire) && !stop.stopping() &&
        signals.count() == 0) {
        refreshAfterJob();
        return;
    }
    bool created = true;
    const BuildManager* inventory = session.inventory();
    if (!session.repository() || !session.fetcher() || !inventory) {
        created = guarded([this] { recreate(); });
        inventory = session.inventory();
    }
    if (created && pages.pendingError.empty()) {
        if (!requested.empty() && inventory) {
            guarded([this] { requestedReleases(); });
            if (answered || selfUpgrade) return;
        }
        // A failed selection loads nothing; the pass goes on with the answers. What loadBuilds does
        // not handle itself leaves no half-loaded model behind.
        if (pages.pendingError.empty() && inventory && !session.components() &&
            !inventory->getSelectedReleaseIds().empty() && !jobExists()) {
            if (!guarded([this] { loadBuilds(); })) dropModel();
            if (selfUpgrade) return;
        }
    }
    // A failed re-creation still answers a pending releases list, with its reason.
    guarded([this] { presetsAndAnswers(); });
    if (answered || !created) return;
    if (session.components() && !componentSelections.empty()) {
        guarded([this] { componentChoice(); });
        if (answered || !pages.pendingError.empty()) return;
    }
    if (!pages.pendingError.empty() || jobExists()) return;
    guarded([this] { examination(); });
    if (answered || !pages.pendingError.empty()) return;
    if (stage == web_stages::Stage::SET && !jobExists()) guarded([this] { startJob(); });
}

// --- communication ---------------------------------------------------------------------------------

// An answer that the transport refuses (longer than a frame may be) is replaced by an error.
void WebLoop::sendAnswer() {
    answerOwed = false;
    try {
        transport->sendAnswer(protocol.getAnswer());
    } catch (const error& e) {
        Log::Line(0) << "Error: " << e.getText();
        protocol.beginAnswer();
        protocol.sendError(e.getText(), e.getClassName());
        transport->sendAnswer(protocol.getAnswer());
    }
}

void WebLoop::communicate() {
    if (haveAnswer) sendAnswer();
    protocol.beginAnswer();
    haveAnswer = true;
    for (;;) {
        try {
            transport->waitCommand(web ? web->endedFd() : -1);
            break;
        } catch (const WebUiTransport::watched_ready&) {
            stop.webServerEnded();
        }
    }
    const std::string text = transport->getCommand();
    answerOwed = true;
    // Masking parses the whole request: only for a debug log that takes it.
    if (Log::writes(3))
        Log::Line(3) << "DEBUG: web_ui: command arrives:\n"
                     << mask_request_for_log(text, session.params()) << "\n  =======";
    try {
        TiXmlDocument document;
        tinybind::parse_text(document, text);
        // A document the parser gave up on is no request, whatever it read before failing.
        TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
        if (!root) throw internal_text("no XML root node in request package");
        if (root->ValueStr() != "request") throw internal_text("XML root node in request must have named 'request'.");
        const tinybind::Element request(root);
        const tinybind::Element command = tinybind::get_child_element(request, "command");
        const std::string name = tinybind::get_optional_attribute(command, "value");
        // The browser's session, for a web-server process of a restarted back end to take over.
        if (name == "get_releases_list" && web)
            web->sessionId = tinybind::get_optional_attribute(command, "session_id");
        // The web server reports that its one-time secret let a browser in.
        if (web && tinybind::get_optional_attribute(command, "web_secret_used") == "true") web->secretUsed();
        if (selfUpgrade)
            dispatchSelfUpgrade(name, request);
        else
            dispatch(name, request);
    } catch (const bad_page&) {
        exitRequested = false;
        protocol.sendBadPage(last_or_empty(pages.pages));
    } catch (...) {
        exitRequested = false;
        if (stop.afterCommand(std::current_exception()) != WebStop::Next::Answer) return;
        try {
            throw;
        } catch (const tinybind::err& e) {
            protocol.sendError(e.text, "user");
        } catch (...) {
            const error e = failure_as_error();
            protocol.sendError(e.getText(), e.getClassName());
        }
    }
}

// The run stops: the browser keeps its progress page, which shows what the stop waits for and how
// the run ended; nothing new is started.
void WebLoop::serveWhileStopping(int milliseconds) {
    if (answerOwed) sendAnswer();
    // The wait ends at the latest with this timer, so that the job's end is seen.
    UniqueFd timer(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    if (timer.get() < 0) {
        signals.waitForSignal(milliseconds);
        return;
    }
    itimerspec when{};
    when.it_value.tv_sec = milliseconds / 1000;
    when.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    ::timerfd_settime(timer.get(), 0, &when, nullptr);
    protocol.beginAnswer();
    try {
        transport->waitCommand(timer.get());
    } catch (const WebUiTransport::watched_ready&) {
        return;
    } catch (const WebStopRules::StopRequested&) {
        return;
    } catch (const WebUiTransport::timeout&) {
        return;
    }
    const std::string text = transport->getCommand();
    answerOwed = true;
    try {
        TiXmlDocument document;
        tinybind::parse_text(document, text);
        TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
        if (!root || root->ValueStr() != "request") throw internal_text("no request");
        const tinybind::Element command = tinybind::get_child_element(tinybind::Element(root), "command");
        dispatchWhileStopping(tinybind::get_optional_attribute(command, "value"));
    } catch (...) {
        protocol.beginAnswer();
        protocol.sendError(catalog_text("web_installer_stopping"), "user");
    }
    sendAnswer();
}

void WebLoop::dispatchWhileStopping(const std::string& command) {
    if (command == "ping" || command == "cancel") {
        // A cancel has nothing left to ask for: the run already stops.
        protocol.sendOk();
    } else if (command == "get_current_page") {
        protocol.sendCurrentPage(last_or_empty(pages.pages));
    } else if ((command == "get_progress" || command == "get_progress_delta") && jobExists()) {
        cmdProgress(command == "get_progress_delta");
    } else {
        protocol.sendError(catalog_text("web_installer_stopping"), "user");
    }
}

void WebLoop::dispatch(const std::string& command, const tinybind::Element& request) {
    if (command == "ping") {
        protocol.sendOk();
    } else if (command == "get_current_page") {
        protocol.sendCurrentPage(last_or_empty(pages.pages));
    } else if (command == "set_locale") {
        refuseWhileJob();
        const std::string name = protocol.parseSetLocale(request);
        Log::Line(3) << "DEBUG: web_ui: set locale command. Try to set new locale: " << name;
        Messages::setLocale(name);
    } else if (command == "get_releases_list") {
        cmdGetReleasesList();
    } else if (command == "get_preferences") {
        cmdGetPreferences();
    } else if (command == "set_preferences") {
        cmdSetPreferences(request);
    } else if (command == "product_selection" || command == "installation_type_selection") {
        cmdProductSelection(request, command == "installation_type_selection");
    } else if (command == "get_components_list") {
        answerComponents();
    } else if (command == "get_components_for_update") {
        cmdGetComponentsForUpdate();
    } else if (command == "component_selection") {
        cmdComponentSelection(request);
    } else if (command == "get_pre_examine" || command == "set_pre_examine") {
        pages.throwPendingError();
        if (!session.components()) throw internal_text("releases not selected yet");
        if (!contains_string(pages.pages, "examine")) throw bad_page();
        if (command == "get_pre_examine") {
            if (!session.examine()) throw INTERNAL_ERROR;
            protocol.sendExamineResults(session.examine());
        } else {
            if (!web_stages::takes(stage, command)) throw bad_page();
            if (protocol.parsePreExamine(request, session.examine())) move(web_stages::Event::EXAMINATION_IGNORED);
        }
    } else if (command == "get_components_settings") {
        needModel();
        protocol.sendComponentParams(session.params());
        if (!jobExists()) {
            driver::pages_reset(pages);
            driver::pages_set_current(pages, "components");
            driver::pages_set_current(pages, "params");
        }
    } else if (command == "set_component_params") {
        refuseWhileJob();
        if (!contains_string(pages.pages, "params") || !web_stages::takes(stage, command)) throw bad_page();
        settingsValues = protocol.parseComponentParams(request);
        move(web_stages::Event::SETTINGS_SENT);
    } else if (command == "get_progress" || command == "get_progress_delta") {
        if (!jobExists()) throw bad_page();
        cmdProgress(command == "get_progress_delta");
    } else if (command == "get_log") {
        if (!jobExists()) throw bad_page();
        protocol.sendLog(job->console.get_log(protocol.parseLogSize(request)));
    } else if (command == "get_product_icon") {
        cmdGetProductIcon(request);
    } else if (command == "cancel") {
        if (!jobExists()) throw bad_page();
        cmdCancel();
    } else if (command == "clear") {
        if (jobExists()) throw bad_page();
        cmdClear();
    } else if (command == "give_up_unfinished") {
        cmdGiveUpUnfinished();
    } else if (command == "exit") {
        if (jobRunning()) {
            protocol.sendError("Unable to exit now. Background job is active", "user");
            return;
        }
        exitRequested = true;
    } else if (command == "another_command") {
        throw internal_text("not implemented yet");
    } else {
        throw internal_text("Unknown command '" + command + "'");
    }
}

void WebLoop::cmdGetReleasesList() {
    Log::Line(3) << "DEBUG: web_ui: get_releases_list command arrives.";
    if (jobExists()) {
        if (!jobEnded()) throw bad_page();
        if (!job->final_status_asked) {
            job->final_status_asked = true;
            throw bad_page();
        }
        driver::pages_reset(pages);
        showList.clear();
        jobReleases.clear();
        reinstallAnswer.reset();
        // Packages changed by hand since then, or lists the vendor published meanwhile, make the
        // model stale: it is read anew.
        if (stage == web_stages::Stage::SUMMED && summaryMark == package_state_mark() &&
            summarySource == summaryState()) {
            Log::Line(3) << "DEBUG: web_ui: clean-up bg_installation_job; the model read after it stays.";
            job.reset(nullptr);
        } else {
            Log::Line(3) << "DEBUG: web_ui: clean-up bg_installation_job and all objects.";
            dropAll();
        }
        move(web_stages::Event::JOB_CLEARED);
        releasesAnswerPending = true;
        return;
    }
    if (!session.fetcher() || !session.inventory()) pages.throwPendingError();
    if (!pages.pendingError.empty() && pendingErrorShown) {
        // The summary has shown the failure once; now it starts over, since the cause (an
        // unreachable package index, say) may be gone, and the answer tells what the new attempt
        // found.
        Log::Line(3) << "DEBUG: web_ui: an error is pending, re-create all objects.";
        showList.clear();
        dropAll();
        reinstallAnswer.reset();
    }
    releasesAnswerPending = true;
}

void WebLoop::cmdProductSelection(const tinybind::Element& request, bool typeSelection) {
    refuseWhileJob();
    pages.throwPendingError();
    requested = protocol.parseProductSelection(request);
    move(typeSelection ? web_stages::Event::TYPE_SENT : web_stages::Event::RELEASES_SENT);
    driver::pages_reset(pages);
}

void WebLoop::cmdGetComponentsForUpdate() {
    pages.throwPendingError();
    if (jobExists()) throw bad_page();
    BuildManager* inventory = session.inventory();
    if (!inventory) throw internal_text("releases not selected yet");
    const std::vector<std::string> before = inventory->getSelectedReleaseIds();
    inventory->unselectAll();
    for (const auto& release : inventory->releases)
        if (release->isInstalled()) inventory->selectRelease(release->product->id, release->id);
    if (inventory->getSelectedReleaseIds() != before) {
        dropModel();
        reinstallAnswer.reset();
    }
    componentsAnswerPending = true;
}

void WebLoop::cmdComponentSelection(const tinybind::Element& request) {
    refuseWhileJob();
    if (!contains_string(pages.pages, "components") && !contains_string(pages.pages, "params")) throw bad_page();
    Log::Line(3) << "DEBUG: web_ui: component_select = wur.parseComponentSelection(root)  - before";
    componentSelections = protocol.parseComponentSelection(request);
    Log::Line(3) << "DEBUG: web_ui: component_select = wur.parseComponentSelection(root)  - after";
    if (bool confirmed = false; protocol.parseReinstallOldPatch(request, confirmed)) reinstallAnswer = confirmed;
    if (contains_string(pages.pages, "params")) {
        driver::pages_reset(pages);
        driver::pages_set_current(pages, "components");
    }
}

void WebLoop::cmdProgress(bool delta) {
    Log::Line(3) << "DEBUG: web_ui: begin of 'get_progress' command processing.";
    const bool finished = jobEnded();
    // Read after finished: what the job logged before it ended is all in this text (the delta
    // hands out every complete line), so the answer that first says finished is complete.
    const std::string text = delta ? js_quote(job->console.getLine()) : nl2br(job->console.getAll());
    const bool succeeded = job->succeeded.load(std::memory_order_acquire);
    // The stop's outcome is written before finished, which the acquire above has seen.
    protocol.sendProgress(text, finished, succeeded, jobReleases, finished ? job->stopOutcome : std::string());
    if (!delta) {
        const WebJobHeading heading = web_job_heading(job->kind, job->removable);
        protocol.sendJobHeading(heading.heading, heading.caption);
    }
    if (finished && !succeeded && job->stopOutcome.empty()) {
        // A failure (not a stop as asked) that left work owed: the page offers to give it up. Only
        // once the model is read anew, which the job that gives it up runs on.
        const bool offersGiveUp = canGiveUp();
        if (offersGiveUp) protocol.sendOwedWork(job->owed->release, job->owed->steps);
        const WebFailureWords words = web_failure_words(failureOf(*job.get(), offersGiveUp));
        protocol.sendFailure(words.reason, words.state, words.way);
    }
    // A job that gave owed work up did not do that work: the page names it instead of a success.
    if (finished && succeeded && job->givenUp)
        protocol.sendGivenUp(web_given_up_words(givingUp ? *givingUp : *job->givenUp));
    Log::Line(3) << "DEBUG: web_ui: bg_installation_job: finished = " << finished;
    stop.progressAsked(finished);
    if (finished) {
        // A stop that waited for the job ends the run with its interruption, and so does a signal
        // that came while the page asked.
        if (!stop.stopping() && signals.count() == 0) reset_interruption();
        job->final_status_asked = true;
        Log::Line(3) << "DEBUG: web_ui: bg_installation_job->final_status_asked = true in get_progress.";
    }
    Log::Line(3) << "DEBUG: web_ui: end of 'get_progress' command processing.";
}

void WebLoop::cmdCancel() {
    request_interruption(0);
    for (int i = 0; i < 20 && !job->finished.load(std::memory_order_acquire); ++i) sleep_seconds(1);
    if (job->finished.load(std::memory_order_acquire)) return;
    // The cancel stands: a step that is not cut short (the package tool, a patch) ends first.
    protocol.sendError(catalog_text(interruption_deferred() ? "cancel_waits_for_step" : "not_canceled_yet"), "user");
}

// The failure page's confirmed choice: the run starts again on the model read after the failed
// job, giving up what was owed, as a command line with --abandon-unfinished does.
void WebLoop::cmdGiveUpUnfinished() {
    if (!jobExists() || !jobEnded()) throw bad_page();
    if (job->succeeded.load(std::memory_order_acquire) || !canGiveUp()) throw bad_page();
    if (!session.components() || !session.params()) {
        // The run that gives up changes nothing else: it runs on what is installed, as an update
        // does, which may be nothing at all.
        BuildManager& inventory = *session.inventory();
        inventory.unselectAll();
        for (const auto& release : inventory.releases)
            if (release->isInstalled()) inventory.selectRelease(release->product->id, release->id);
        dropModel();
        if (inventory.getSelectedReleaseIds().empty()) {
            // Nothing is installed: a run on no product, with no product source to configure.
            session.loadBuilds();
            session.setUpPackageSystem(options.additionalSources, engine::Session::Tools::UNTOUCHED);
        } else if (!guarded([this] { loadBuilds(); })) {
            dropModel();
        }
        pages.throwPendingError();
        if (!session.components() || !session.params()) throw internal_text("the installed releases were not read");
    }
    Log::Line(0) << catalog_text("web_give_up_started", job->owed->release, job->owed->steps);
    driver::pages_reset(pages);
    // What this give-up gives up, and not what earlier runs gave up before it.
    const std::optional<WebOwedWork> owed = job->owed;
    startJob(true);
    givingUp = owed;
}

// What the failure page says comes from what the job ended with and from the ledger, not from the
// words of the error, which are the command line's.
WebFailure WebLoop::failureOf(const InstallationThread& ended, bool offersGiveUp) const {
    WebFailure failure;
    failure.kind = ended.kind;
    failure.removable = ended.removable;
    failure.owed = ended.owed;
    failure.ways = failedWays;
    failure.cause = Bootstrapper::lastFailed();
    failure.givenUp = givingUp ? givingUp : ended.givenUp;
    failure.offersGiveUp = offersGiveUp && ended.owed;
    if (!ended.failure) return failure;
    try {
        std::rethrow_exception(ended.failure);
    } catch (const error& e) {
        failure.errorClass = e.getClassName();
        failure.errorText = e.getText();
        failure.nothingChanged = e.hasFlag(error::FLAG_NOTHING_CHANGED);
    } catch (...) {
    }
    return failure;
}

bool WebLoop::canGiveUp() const {
    // A job that changed nothing left no model read after it: the give-up reads the installed one.
    return jobExists() && job->finished.load(std::memory_order_acquire) && job->owed &&
           stage == web_stages::Stage::SUMMED && session.inventory() && !selfUpgrade;
}

void WebLoop::takeJobOutcome() {
    if (job->succeeded.load(std::memory_order_acquire)) {
        lastJobFailure = nullptr;
        return;
    }
    lastJobFailure = job->failure;
    if (!lastJobFailure) {
        error e(3, 1, 1, 2);
        e << "An unknown internal error has occurred.";
        e.setFlag(error::FLAG_LOGGED);
        lastJobFailure = std::make_exception_ptr(e);
    }
}

void WebLoop::cmdClear() {
    dropAll();
    driver::pages_reset(pages);
    showList.clear();
    reinstallAnswer.reset();
}

void WebLoop::cmdGetPreferences() {
    const bool locked = source == startSource && source != DEFAULT_SOURCE_URL;
    // The page says where the source came from, and so how to change it.
    const bool fromRcFile = !options.rcFileSource.empty() && options.rcFileSource == startSource;
    protocol.sendPreferences(source, locked, target, Downloader::getProxy(),
                             fromRcFile ? "configuration" : "command_line");
}

void WebLoop::cmdSetPreferences(const tinybind::Element& request) {
    refuseWhileJob();
    const tinybind::Element element = tinybind::get_child_element(request, "preferences");
    const ProxySettings current = Downloader::getProxy();
    driver::WebPreferences wanted;
    wanted.source = source;
    wanted.target = target;
    wanted.proxyHost = current.host;
    wanted.proxyPort = current.host.empty() ? 3128 : current.port;
    wanted.proxyUser = current.user;
    wanted.proxyPassword = current.password;
    if (!protocol.parsePreferences(wanted, element)) return;
    bool changed = false;
    if (!wanted.source.empty() && wanted.source != source) {
        source = SourceUrl(wanted.source).getUrl();
        ReportError::set_source_url(source);
        changed = true;
    }
    if (!wanted.target.empty() && wanted.target != target) {
        target = wanted.target;
        changed = true;
    }
    ProxySettings proxy;
    proxy.host = wanted.proxyHost;
    proxy.port = wanted.proxyPort;
    proxy.user = wanted.proxyUser;
    proxy.password = wanted.proxyPassword;
    if (!changed && proxy == current) {
        apply_proxy_settings(proxy);
        driver::pages_reset(pages);
        return;
    }
    // The repository goes too: it may still list packages of the builds being dropped.
    dropAll();
    reinstallAnswer.reset();
    apply_proxy_settings(proxy);
    driver::pages_reset(pages);
}

void WebLoop::cmdGetProductIcon(const tinybind::Element& request) {
    const BuildManager* inventory = session.inventory();
    if (!inventory) throw INTERNAL_ERROR;
    std::string productId;
    bool enabled = false;
    protocol.parseProductIcon(request, productId, enabled);
    const std::shared_ptr<Product> product = inventory->getProduct(productId);
    const std::string url = product ? (enabled ? product->activeIcon : product->disabledIcon) : std::string();
    if (url.empty()) {
        error e(3, 1, 1, 1);
        e << "A URL for a product icon is not defined.";
        throw e;
    }
    const std::vector<std::uint8_t> bytes = DownloadUrl(url);
    protocol.sendData(std::string(bytes.begin(), bytes.end()));
}

void WebLoop::dispatchSelfUpgrade(const std::string& command, const tinybind::Element& request) {
    if (command == "set_locale") {
        const std::string name = protocol.parseSetLocale(request);
        Log::Line(3) << "DEBUG: web_ui: set locale command (during bg_prepareselfupgrade_job). Try to set new locale: "
                     << name;
        Messages::setLocale(name);
        return;
    }
    const int state = selfUpgrade->state();
    // A fetch that failed or still runs must not keep the installer from ending when asked to.
    if (command == "exit" && state != SelfUpgradeJob::DONE && !jobRunning()) {
        exitRequested = true;
        return;
    }
    switch (state) {
        case SelfUpgradeJob::RUNNING:
            protocol.sendPrepareSelfUpgrade();
            return;
        case SelfUpgradeJob::FAILED:
            protocol.sendError(catalog_text("err_self_upgrade_failed") + selfUpgrade->errorText(),
                               selfUpgrade->errorClass());
            return;
        default:
            restartSelfUpgrade();
    }
}

void WebLoop::restartSelfUpgrade() {
    protocol.sendStartSelfUpgrade();
    sendAnswer();
    haveAnswer = false;
    stop.restartSelfUpgrade(source, target, session.inventory());
}

void WebLoop::run() {
    for (;;) {
        process();
        // A signal during the stages ends web mode here.
        stop.after(nullptr, false);
        try {
            communicate();
        } catch (const WebUiTransport::timeout&) {
            // Idle beside a running job: a pass of the processing half, then the wait again.
            if (stop.after(std::current_exception(), false) == WebStop::Next::GoOn) {
                haveAnswer = false;
                continue;
            }
        } catch (const WebStopRules::StopRequested&) {
            stop.after(std::current_exception(), false);
        }
        if (stop.after(nullptr, exitRequested) == WebStop::Next::Leave) break;
    }
    // The web-server process learns that the exit was accepted before it is stopped.
    sendAnswer();
    sleep_seconds(1);
    stop.finishBackground();
    if (jobExists() && job->finished.load(std::memory_order_acquire) && !jobEndTaken()) takeJobOutcome();
}

}  // namespace

std::exception_ptr web_ui() {
    std::exception_ptr failed;
    try {
        WebLoop loop(failed);
        loop.run();
    } catch (const WebUiTransport::timeout&) {
        Log::consoleLevel = 0;
        Log::Line(0) << catalog_text("webinterface_exit_by_timeout");
        // Idle after a failed job, web mode still ends as that job did.
        if (!failed) throw driver::SystemExit(0);
    }
    return failed;
}
