// The values of what a run was asked to do, as every subsystem reads them. The driver fills the
// record from the defaults, the rc file, the environment, options.ini and the command line; its
// parsers, usage and help stay with the driver.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Proxy settings of the downloads: host (empty for none), port and credentials.
struct ProxySettings {
    std::string host;
    int port = 3128;
    std::string user;
    std::string password;
};

// Values that replace the detected operating system's; an empty text keeps the detected one.
struct OsOverrides {
    std::string name;
    std::string vendor;
    std::string version;
    std::string arch;
    std::string environment;
};

// Process-wide values written by the option parsers and read outside the record.
extern bool xmlOutput;
extern std::string statusPrefix;
extern bool noClearScreen;
extern OsOverrides osOverrides;

// The argument count and vector of main, kept by the start-up sequence; the options of the run
// and the program's own command line for restarts are made from them.
extern int saved_argc;
extern char** saved_argv;

class OptionValues {
public:
    struct Selector {
        enum { LATEST = 0, INSTALLED = 1, BY_ID = 2 };
        std::string productId;
        int kind = LATEST;
        std::string releaseId;
    };

    struct ProductRequest {
        enum { NONE = 0, INSTALL_ALL = 1, REMOVE_ALL = 2, UPGRADE_INSTALLED = 3, INSTALL_TYPE = 4, EXPLICIT = 5 };
        int action = NONE;
        std::vector<std::string> componentsToInstall;
        std::vector<std::string> componentsToRemove;
        std::vector<std::string> componentClasses;
        std::string installationType;
    };

    struct SourceSpec {
        std::string type;
        int priority = 0;
        std::string url;
        std::string user;
        std::string password;
    };

    enum WorkMode {
        WM_TEXT_UI = 0,
        WM_COMMAND_LINE = 1,
        WM_WEB_UI = 2,
        WM_MIRROR = 3,
        WM_SERVICE = 4,
        WM_VERSION = 5,
        WM_BINARY_VERSION = 6,
        WM_USAGE = 7,
        WM_ADD_SOURCE_TYPES = 8,
        WM_ADD_SOURCES = 9,
        WM_COMMAND_HELP = 10,
        WM_COMMAND_LIST = 11,
        WM_QUERY_STATUS = 12
    };

    enum Command {
        CMD_NONE = 0,
        CMD_CHECK_UPDATES = 1,
        CMD_ALL_RELEASES = 2,
        CMD_OS_LIST = 3,
        CMD_RELEASES = 4,
        CMD_PRODUCTS = 5,
        CMD_INSTALL_TYPES = 6,
        CMD_COMPONENTS = 7,
        CMD_PACKAGES = 8,
        CMD_CHANGE = 9,
        CMD_ENABLE_FEEDBACK = 10,
        CMD_DISABLE_FEEDBACK = 11,
        CMD_FEEDBACK_PRODUCT = 12,
        CMD_FEEDBACK_GROUP_ID = 13
    };

    // Makes the process-wide record: the driver's reads the command line of saved_argc and
    // saved_argv; the other makes a record of defaults.
    struct Factory {
        std::unique_ptr<OptionValues> (*build)() = nullptr;
        std::unique_ptr<OptionValues> (*defaults)() = nullptr;
    };
    // The driver installs its factory at start-up; without one the record holds the defaults.
    static void setFactory(const Factory& factory);

    // The process-wide record, made on first use. When making it fails, a record of defaults
    // becomes the process-wide one and the failure propagates.
    static OptionValues& instance();
    // Drops the process-wide record and the process-wide values.
    static void resetForTests();

    OptionValues();
    virtual ~OptionValues() = default;
    OptionValues(const OptionValues&) = default;
    OptionValues& operator=(const OptionValues&) = default;

    void setDefaults();
    bool runInBackground() const;
    // A listing or a dry run of the command line: it may read the package system, never change it.
    bool readOnlyRun() const;
    // A command-line run that only removes components or products.
    bool removalRun() const;
    bool isProdIDSelected(const std::string& productId) const;

    std::map<std::string, std::map<std::string, std::string>> componentSettings;
    // The setting ids of componentSettings given on the command line, per product: those must name
    // a setting of the release, while the options file may keep settings of other releases.
    std::map<std::string, std::set<std::string>> commandLineSettings;
    int workMode = WM_TEXT_UI;
    int command = CMD_NONE;
    int commandVerb = 0;
    std::vector<Selector> selectors;
    std::map<std::string, ProductRequest> productRequests;
    bool useVelmoUpdates = true;
    std::vector<SourceSpec> additionalSources;
    std::string freebsdPortsUrl;
    std::string freebsdPortsIndexUrl;
    std::string freebsdMasterSite;
    std::string freebsdPkgSites;
    std::string cvsupHost;
    std::string downloadSkipText;
    std::string portupgradeArgs;
    std::string target;
    std::vector<std::string> tiers;
    bool tiersDefaulted = true;
    std::vector<std::string> releaseIds;
    ProxySettings proxy;
    bool truncateLog = false;
    bool separateLogs = false;
    bool sendExecutionSummary = false;
    std::string notifyEmail;
    unsigned int verboseHelp = 0;
    bool debug = false;
    bool checkDiskSpace = true;
    bool noDaemon = false;
    bool downloadOnly = false;
    std::string webDefaultPage;
    bool skipCleanup = false;
    bool disableSelfUpgrade = false;
    bool showHiddenComponents = false;
    std::string extCatalogUrl;
    std::vector<std::string> holdPackages;
    bool skipExamine = false;
    bool allowKernelInstall = false;
    bool disableMajorUpdates = false;
    bool installSystemOnly = false;
    bool allowUp2date = true;
    bool useExistingPorts = false;
    bool upgradeSystemPackages = false;
    bool forceRemovePackagesTree = false;
    bool showOptions = false;
    bool removeEverything = false;
    bool interactiveUninstall = false;
    int useYum = 2;
    std::string sslCertFile;
    std::string sslProtocols;
    std::string sslCiphers;
    bool withoutSsl = false;
    bool openBrowser = true;
    std::vector<std::pair<std::string, std::string>> mirrorBuilds;
    std::vector<std::string> packagesToRemove;
    bool reinstallPatch = false;
    bool skipPatch = false;
    // What an earlier run left unfinished is given up: its owed steps are never taken.
    bool abandonUnfinished = false;
    // Of one entry only (--abandon-unfinished=PRODUCT:RELEASE, or the path of a kept ledger);
    // empty: of every entry.
    std::string abandonEntry;
    // The command only finishes or gives up what the ledger owes: none of its products is
    // installed, so it selects no release and changes nothing of its own.
    bool finishOnly = false;
    // What an earlier --abandon-unfinished gave up is no longer named: the admin has seen to it.
    bool clearAbandoned = false;
    std::string feedbackProduct;
    std::string feedbackGroupId;
    std::string statusCookie;
    bool interactionModeGiven = false;
    int downloadRetryCount = 3;
    bool skipGpgCheck = false;
    std::string commandName;
    std::vector<std::string> commandArgs;
    std::string selectedProductId;
    std::string selectedReleaseId;
    std::string selectedVersion;
    int terminalWidth = 80;
};
