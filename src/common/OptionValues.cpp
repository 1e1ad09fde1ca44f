/*
 * Keeps the one process-wide options record and answers questions about the kind of run it
 * describes. The record is made on the first call of instance() by the installed factory, or from
 * plain defaults without one, so the factory has to be set before anything reads an option. The
 * run predicates only combine fields already filled in and change nothing.
 */
#include "common/OptionValues.h"

#include <algorithm>

#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"

bool xmlOutput = false;
std::string statusPrefix;
bool noClearScreen = false;
OsOverrides osOverrides;

int saved_argc = 0;
char** saved_argv = nullptr;

namespace {

// A static inside a function is constructed on first use, so initializers of other source files
// may call this in any order.
std::unique_ptr<OptionValues>& instance_holder() {
    static std::unique_ptr<OptionValues> holder;
    return holder;
}

OptionValues::Factory& installed_factory() {
    static OptionValues::Factory factory;
    return factory;
}

std::unique_ptr<OptionValues> make_defaults() {
    const OptionValues::Factory& factory = installed_factory();
    return factory.defaults ? factory.defaults() : std::make_unique<OptionValues>();
}

}  // namespace

// Does not touch a record already made; the new factory counts only for the next one built.
void OptionValues::setFactory(const Factory& factory) { installed_factory() = factory; }

OptionValues& OptionValues::instance() {
    static bool building = false;
    std::unique_ptr<OptionValues>& holder = instance_holder();
    if (!holder) {
        // Something that reads the options while they are being built would build them again.
        if (building) throw INTERNAL_ERROR;
        building = true;
        try {
            const Factory& factory = installed_factory();
            holder = factory.build ? factory.build() : make_defaults();
        } catch (...) {
            // The flag is cleared and defaults are stored before the rethrow, so code that handles
            // the failure can still read options, and later calls do not run the failing build
            // again.
            building = false;
            holder = make_defaults();
            throw;
        }
        building = false;
    }
    return *holder;
}

// Destroys the record, so references obtained from instance() earlier become invalid. The factory,
// saved_argc and saved_argv stay, and the next instance() builds from them.
void OptionValues::resetForTests() {
    instance_holder().reset();
    xmlOutput = false;
    statusPrefix.clear();
    noClearScreen = false;
    osOverrides = OsOverrides();
}

OptionValues::OptionValues() { setDefaults(); }

// Resets only the fields listed here: the work mode, command, selectors, product requests and
// proxy, among others, keep their values when this is called on a filled record.
void OptionValues::setDefaults() {
    useVelmoUpdates = true;
    truncateLog = false;
    separateLogs = false;
    sendExecutionSummary = false;
    debug = false;
    checkDiskSpace = true;
    noDaemon = false;
    downloadOnly = false;
    skipCleanup = false;
    disableSelfUpgrade = false;
    showHiddenComponents = false;
    skipExamine = false;
    allowKernelInstall = false;
    disableMajorUpdates = false;
    installSystemOnly = false;
    allowUp2date = true;
    useExistingPorts = false;
    upgradeSystemPackages = false;
    forceRemovePackagesTree = false;
    showOptions = false;
    removeEverything = false;
    interactiveUninstall = false;
    withoutSsl = false;
    openBrowser = true;
    reinstallPatch = false;
    skipPatch = false;
    abandonUnfinished = false;
    abandonEntry.clear();
    finishOnly = false;
    clearAbandoned = false;
    skipGpgCheck = false;
    target = get_home_dir() + "/quorvatel";
    tiers = {"stable", "release", "current"};
    tiersDefaulted = true;
    useYum = 2;
    downloadRetryCount = 3;
    interactionModeGiven = false;
    int width = get_terminal_width();
    // A width of zero or less counts as unknown and becomes 80.
    terminalWidth = width > 0 ? width : 80;
}

// noDaemon overrules everything; otherwise only a change with XML output qualifies.
bool OptionValues::runInBackground() const {
    if (noDaemon) return false;
    return command == CMD_CHANGE && xmlOutput;
}

bool OptionValues::readOnlyRun() const {
    // Relies on the numbering of Command: 1 to 8 count as read-only and CMD_CHANGE, 9, falls
    // outside. A new command numbered within the range becomes read-only too.
    return workMode == WM_COMMAND_LINE && command >= CMD_CHECK_UPDATES && command <= CMD_PACKAGES;
}

bool OptionValues::removalRun() const {
    if (workMode != WM_COMMAND_LINE || command != CMD_CHANGE) return false;
    if (commandName == "remove") return true;
    // Empty requests are turned away here because all_of is true for an empty range.
    if (!commandName.empty() || productRequests.empty()) return false;
    // One product that installs anything makes the whole run no removal. An explicit request
    // counts only if it names components to remove and none to install.
    return std::all_of(productRequests.begin(), productRequests.end(), [](const auto& entry) {
        const ProductRequest& request = entry.second;
        return request.action == ProductRequest::REMOVE_ALL ||
               (request.action == ProductRequest::EXPLICIT && request.componentsToInstall.empty() &&
                !request.componentsToRemove.empty());
    });
}

// Compares the product alone, so a selector of any kind counts, whichever release it asks for.
bool OptionValues::isProdIDSelected(const std::string& productId) const {
    bool found = std::any_of(selectors.begin(), selectors.end(),
                             [&](const Selector& selector) { return selector.productId == productId; });
    Log::Line(3, 1) << "Options::isProdIDSelected: " << productId << " " << (found ? "true" : "false");
    return found;
}
