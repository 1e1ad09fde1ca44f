// The one record of what a run was asked to do, built once from the defaults, the rc file,
// the environment, options.ini and the command line, and read by every subsystem.
#pragma once

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sources/SourceUrl.h"

class BuildManager;
class error;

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

// The installation source used when neither the rc file nor the command line names one.
extern const char* const DEFAULT_SOURCE_URL;

class Options {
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

    // One command of the command syntax: its own option group, syntax line and help text.
    using GroupBuilder = boost::program_options::options_description (Options::*)();
    struct CommandInfo {
        std::string name;
        GroupBuilder builder = nullptr;
        std::string syntax;
        std::string description;
    };

    // What a command's help page shows and what its command line is parsed against.
    struct CommandDescription {
        CommandDescription() : options(80, 40) {}
        boost::program_options::options_description options;
        boost::program_options::positional_options_description positional;
        std::string syntax;
        std::string description;
        std::string hint;
    };

    using Handler = void (Options::*)();

    // The process-wide record, built from saved_argc and saved_argv on first use. When building
    // fails, a record of defaults becomes the process-wide one and the failure propagates.
    static Options& instance();
    // Drops the process-wide record, the clash memories and the process-wide values.
    static void resetForTests();

    Options();
    Options(int argc, char** argv);

    void setDefaults();
    void setTiers(const std::string& text);
    void applyServiceTiers();
    void checkConsistency();
    bool runInBackground() const;

    // Setters with clash rules shared by both command-line syntaxes.
    void setWorkMode(const std::string& name, int mode);
    void setUserInteractionMode(const std::string& optionName, const std::string& value);
    void setCommand(const std::string& name, int code);
    void setProductAction(const std::string& productId, const std::string& name, int action);
    void addSelector(int kind, const std::string& productId, const std::string& releaseId);
    bool isProdIDSelected(const std::string& productId) const;
    // Turns selectedVersion into selectedReleaseId through the inventory of the run.
    void resolveSelectedVersion(const BuildManager& inventory);

    // Extended option interface: long options only, plus -h and -v.
    void parseExtendedOptions(int argc, char** argv);

    // rc file and environment.
    static std::vector<std::string> getRcFileCandidates();
    // The first candidate that is a file which only root or the running user can have written;
    // candidates that others could have written are skipped with a warning.
    static std::string findRcFile();
    void readRcFile();
    void readRcFile(const std::string& path);
    static bool readRcLine(std::istream& in, std::string& name, std::string& value);
    static bool parseRcBool(const std::string& name, const std::string& value);
    void readEnvironment();
    // The proxy password that the installer which started this copy handed over.
    void takeHandedSecrets();

    // options.ini and additional sources.
    static std::string getComponentSettingsPath();
    void readComponentSettings();
    void readComponentSettings(const std::string& path);
    void setComponentOption(const std::string& productId, const std::string& text);
    void addSource(const std::string& spec, bool fromCommandLine);

    // Command syntax: grammar, option groups and parsing.
    static std::map<std::string, CommandInfo> commandTable();
    CommandDescription getCommandDescription(const std::string& command, unsigned int verbosity);
    boost::program_options::options_description upgradeCommandOptions();
    boost::program_options::options_description updateCommandOptions();
    boost::program_options::options_description installCommandOptions();
    boost::program_options::options_description addRemoveCommandOptions();
    boost::program_options::options_description listCommandOptions();
    boost::program_options::options_description downloadOptions(bool full);
    boost::program_options::options_description proxyOptions();
    boost::program_options::options_description patchOptions(bool full);
    boost::program_options::options_description skipOptions(bool full);
    boost::program_options::options_description environmentOptions();
    boost::program_options::options_description generalOptions(bool full);
    boost::program_options::options_description basicGeneralOptions(bool full);
    std::pair<boost::program_options::options_description, boost::program_options::positional_options_description>
    commandPositional();
    std::pair<boost::program_options::options_description, boost::program_options::positional_options_description>
    commandSelectorPositional();
    bool parseCommandOptions(int argc, char** argv, boost::program_options::variables_map& vm);
    static void checkConflictingOptions(const boost::program_options::variables_map& vm, const std::string& first,
                                        const std::string& second);
    static std::vector<std::string> getListOption(const boost::program_options::variables_map& vm,
                                                  const std::string& name);

    // Command dispatch: the command word, its option parse and its first-stage handler.
    void dispatchCommand(int argc, char** argv);
    static std::map<std::string, Handler> handlerTable();
    void onVersionCommand();
    void onHelpCommand();
    void onUpgradeCommand();
    void onListCommand();
    void onListAllCommand();
    void onInstallCommand();
    void onUpdateCommand();
    void onAddRemoveCommand();

    // Selector stage of the command syntax, once the inventory of the run is loaded: classifies
    // the free arguments and turns them into release selectors, product requests and the command.
    void interpretSelectors(const BuildManager& inventory);
    void interpretList(const BuildManager& inventory);
    void interpretInstall(const BuildManager& inventory);
    void interpretUpgrade(const BuildManager& inventory);
    void interpretUpdate(const BuildManager& inventory);
    void interpretAddRemove(const BuildManager& inventory);

    std::map<std::string, std::map<std::string, std::string>> componentSettings;
    // The setting ids of componentSettings given on the command line, per product: those must name
    // a setting of the release, while the options file may keep settings of other releases.
    std::map<std::string, std::set<std::string>> commandLineSettings;
    int workMode = WM_TEXT_UI;
    int command = CMD_NONE;
    int commandVerb = 0;
    std::vector<Selector> selectors;
    std::map<std::string, ProductRequest> productRequests;
    SourceUrl source;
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
    std::string feedbackProduct;
    std::string feedbackGroupId;
    std::string statusCookie;
    bool interactionModeGiven = false;
    int downloadRetryCount = 3;
    bool skipGpgCheck = false;
    std::string commandName;
    std::vector<std::string> commandArgs;
    boost::program_options::variables_map commandOptions;
    std::string selectedProductId;
    std::string selectedReleaseId;
    std::string selectedVersion;
    int terminalWidth = 80;

private:
    // While a command line is parsed the OS-override group must not trigger host detection,
    // so that the overrides given on that line still reach it.
    bool showDetectedDefaults = true;
};

// Line length of the option groups: the terminal width, but never so narrow that the option
// library cannot lay out a description column.
unsigned int option_line_length(int terminalWidth);

// A positive 32-bit decimal number (optional sign, nothing else), or a copy of failure is raised.
int readPositiveInt(const std::string& text, const error& failure);
// Appends the items of a quoted comma list; a malformed text appends nothing.
void appendQuotedList(std::vector<std::string>& list, const std::string& text);

// Raises the command syntax's option error when name was given without "preset".
void check_option_requires(const boost::program_options::variables_map& vm, const std::string& name);

// The arguments without the proxy password options and their values, for starting a copy of the
// installer: a command line is seen by every user. The password they carry goes to the
// environment variable HANDED_PROXY_PASSWORD, which the copy inherits and takes it from.
std::vector<std::string> hand_over_secrets(int argc, char** argv);
extern const char* const HANDED_PROXY_PASSWORD;

// The saved arguments after hand_over_secrets, each quoted for /bin/sh and followed by a blank.
std::string get_command_line();
// The command line with which service mode starts its detached web-interface copy: the program
// and the copy's own options. The saved arguments, which may carry secrets (URL passwords, values
// of settings) and a command line is seen by every user, go to the environment variable
// HANDED_ARGUMENTS, which only root can read; the copy takes them with take_handed_arguments.
std::string get_service_command_line();
extern const char* const HANDED_ARGUMENTS;
// The arguments with those handed over in HANDED_ARGUMENTS put after the program name, and the
// variable removed; malformed handed arguments are left out.
std::vector<std::string> take_handed_arguments(int argc, char** argv);

// Whether a setting name looks like it carries a secret (a password, a secret, a token).
bool is_secret_setting_name(const std::string& name);
// Records a setting of the build descriptions, for the masking of setting values given as options.
void note_defined_setting(const std::string& id, bool secret);
// Whether the value given for a setting of this id may be shown: only once a setting of the id is
// defined and none of that id is secret.
bool may_show_setting_value(const std::string& name);
// Forgets the recorded settings (for tests).
void forget_defined_settings();
// The text that stands in for a secret in logs and messages.
extern const char* const MASKED_SECRET;
// The arguments with every secret they carry (proxy password, setting values unless
// may_show_setting_value, URL passwords) masked, for the banner and the error report.
std::vector<std::string> mask_secret_arguments(int argc, char** argv);
