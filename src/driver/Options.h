// The driver's side of the option record: the parsers of the command line, the rc file, the
// environment and options.ini, the command syntax and its help, and the values that only the
// front ends read.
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

#include "common/OptionValues.h"
#include "sources/SourceUrl.h"

class BuildManager;
class error;

// The installation source used when neither the rc file nor the command line names one.
extern const char* const DEFAULT_SOURCE_URL;

class Options : public OptionValues {
public:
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

    void setTiers(const std::string& text);
    void applyServiceTiers();
    void checkConsistency();
    // Without a source of its own, a run that forgets given-up work takes the one its installation
    // was made from.
    void takeSourceOfGivenUp();

    // Setters with clash rules shared by both command-line syntaxes.
    void setWorkMode(const std::string& name, int mode);
    void setUserInteractionMode(const std::string& optionName, const std::string& value);
    void setCommand(const std::string& name, int code);
    void setProductAction(const std::string& productId, const std::string& name, int action);
    void addSelector(int kind, const std::string& productId, const std::string& releaseId);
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
    boost::program_options::options_description unfinishedOptions();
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

    // Read by the driver and the other front ends alone.
    SourceUrl source;
    // The source that the rc file names (its SOURCE), empty when none: the web preferences say
    // where a source that they may not change came from.
    std::string rcFileSource;
    boost::program_options::variables_map commandOptions;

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

// Marks a program restarted from the web-interface copy of service mode after its one-time secret
// was used: the secret is not handed on, yet the program is still that copy.
extern const char* const SERVICE_COPY;
// True in the web-interface copy that service mode started: a secret is handed over (through a
// descriptor, or in WEB_SECRET) or SERVICE_COPY is set.
bool started_by_service_mode();

// Whether a yes/no option of a command was given and is on.
bool switch_on(const boost::program_options::variables_map& vm, const char* name);
