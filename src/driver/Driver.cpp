#include "driver/Driver.h"

#include <openssl/rand.h>
#include <signal.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <boost/format.hpp>
#include <boost/program_options/errors.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/ChildProcess.h"
#include "common/ConsoleInput.h"
#include "common/Lock.h"
#include "common/Log.h"
#include "common/MissingLibrary.h"
#include "common/Progress.h"
#include "common/ReportError.h"
#include "common/Reporter.h"
#include "common/RunState.h"
#include "common/SecretArguments.h"
#include "common/ShmStatus.h"
#include "common/StopReport.h"
#include "common/SystemCmd.h"
#include "common/UniqueFd.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "driver/AddSourceReporters.h"
#include "driver/FlowServices.h"
#include "driver/FrontEndRegistry.h"
#include "driver/LockedListing.h"
#include "driver/LogSetup.h"
#include "driver/Options.h"
#include "driver/SelfUpgrade.h"
#include "driver/StatusReporter.h"
#include "driver/Usage.h"
#include "installer/DebianAPTConfigurator.h"
#include "installer/OpenWorkFinisher.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"
#include "packages/PkgManager.h"
#include "packages/Repository.h"
#include "run/StatusServer.h"
#include "sources/Downloader.h"

namespace {

const std::string& text(const char* key) {
    static Messages msgs;
    return msgs.getMessage(key);
}

// Ends the run at once with an error status; for failures that no flow is left to report.
[[noreturn]] void print_failure(const std::string& message, const char* errorClass) {
    Reporter(Reporter::CODE_ERROR, message, errorClass).put(std::cout);
    exit_with_error();
}

[[noreturn]] void report_error(const error& e, const std::string& report) {
    if (!e.hasFlag(error::FLAG_LOGGED)) Log::Line(1) << "Error: " << report;
    print_failure(report, e.getClassName());
}

// A library of the system that cannot be loaded ends a run before it has changed anything, as does
// any failure before the run began to install (an unreadable source, a broken option file): no
// package step ran, so none failed.
bool changed_nothing(const error& e) {
    return dynamic_cast<const missing_library*>(&e) != nullptr || !Progress::reached(Progress::STAGE_INST);
}

[[noreturn]] void report_error(const error& e) {
    report_error(e, changed_nothing(e) ? driver::listing_report(e) : e.getReport());
}

// A listing, a dry run or a feedback setting: a command-line run that installs nothing.
bool installs_nothing(const Options& options) {
    if (options.workMode != Options::WM_COMMAND_LINE || options.command == Options::CMD_CHANGE) return false;
    if (options.command != Options::CMD_NONE) return true;
    // The command syntax's list and upgrade get their command once the inventory is read.
    return options.commandName == "list" ||
           (options.commandName == "upgrade" && switch_on(options.commandOptions, "dry-run"));
}

// The packages that dpkg left between two states, as "name (iF)"; empty where there is no dpkg.
std::string packages_left_half_way() {
    if (::access("/usr/bin/dpkg-query", X_OK) != 0) return std::string();
    std::string left;
    try {
        for (const std::string& line :
             get_command_output("/usr/bin/dpkg-query", "-W -f '${db:Status-Abbrev}${Package}\\n'")) {
            // Three letters (wanted, state, error flag), then the name: unpacked, half-configured,
            // half-installed or waiting for triggers is half-way, as is a package that needs reinstalling.
            if (line.size() < 4) continue;
            const char state = line[1];
            if (state != 'U' && state != 'F' && state != 'H' && state != 'W' && state != 't' && line[2] != 'R')
                continue;
            if (!left.empty()) left += ", ";
            left += line.substr(3) + " (" + trim_copy(line.substr(0, 3)) + ")";
        }
    } catch (const error&) {
        // Only a help for the reader: the command to run is given either way.
    }
    return left;
}

// The work modes that install: the text wizard, web mode and the command line's installing commands.
bool installs(const Options& options) {
    const int mode = options.workMode;
    if (mode != Options::WM_TEXT_UI && mode != Options::WM_COMMAND_LINE && mode != Options::WM_WEB_UI) return false;
    return !installs_nothing(options);
}

// The failure of a run that installs nothing is not reported as a failed installation.
std::string flow_report(const error& e) {
    return installs_nothing(Options::instance()) || changed_nothing(e) ? driver::listing_report(e) : e.getReport();
}

// A fresh secret of 20 lower-case letters for the web interface, in WEB_SECRET.
void generate_web_secret() {
    std::string secret;
    while (secret.size() < 20) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) throw error(4, 1, 1, 2) << "Unable to generate the web secret.";
        // 234 = 9 * 26: taking only bytes below it keeps every letter equally likely.
        for (unsigned char b : bytes) {
            if (b < 234 && secret.size() < 20) secret += static_cast<char>('a' + b % 26);
        }
    }
    set_env("WEB_SECRET", secret);
}

void serve_service_mode() {
    if (Lock::holder(Lock::SLOT_INSTALLER) != 0) {
        StatusReporter(Reporter::CODE_BUSY, text("status_busy"), "").put(std::cout);
        return;
    }
    generate_web_secret();
    std::string secret = get_env("WEB_SECRET");
    // The copy and the shell that starts it run as long as web mode does: the secret reaches them
    // through a descriptor, not in their environment, which /proc shows for their whole run.
    unset_env("WEB_SECRET");
    const UniqueFd handed(hand_over_secret(secret));
    if (handed.get() < 0) throw error(4, 1, 1, 2) << "Unable to hand the web secret over.";
    set_env(HANDED_SECRET, std::to_string(handed.get()));
    // The detached copy inherits the environment with the arguments in it.
    const std::string command = get_service_command_line();
    try {
        // The copy is the installer: a Ctrl-C that reaches the caller's process group is its to handle.
        run_detached(command, nullptr, ShellExec::Start::SameGroup);
    } catch (...) {
        unset_env(HANDED_ARGUMENTS);
        unset_env(HANDED_SECRET);
        throw;
    }
    unset_env(HANDED_ARGUMENTS);
    unset_env(HANDED_SECRET);
    sleep_seconds(1);
    if (xmlOutput) {
        TiXmlElement data("data");
        data.SetAttribute("secret", secret);
        Reporter(Reporter::CODE_OK, text("status_daemon_launched"), "").printXml(std::cout, &data);
    } else {
        std::cout << text("status_daemon_launched") << "\n"
                  << "Secret: " << secret << std::flush;
    }
}

void serve_status_query() {
    if (const int holder = Lock::holder(Lock::SLOT_INSTALLER)) {
        // Programs read the XML form's fixed message; people get the process and its stage.
        const std::string message =
            xmlOutput ? text("status_locked_by_another") : locked_listing::busy_text(holder, false);
        StatusReporter(Reporter::CODE_BUSY, message, "").put(std::cout);
    } else {
        std::string message = text("status_not_locked");
        // What earlier runs left owed or gave up is the state of the installation too, told as the
        // next update would take it on what dpkg holds now.
        if (!xmlOutput) {
            Repository packages;
            create_system_package_reader(&packages, false);
            for (const std::string& line : OpenWorkFinisher::ledgerWords(packages)) message += "\n" + line;
        }
        StatusReporter reporter(Reporter::CODE_OK, message, "");
        reporter.noInstallerRunning = true;
        reporter.put(std::cout);
    }
}

// The modes that print something and end the run; other modes return.
void serve_one_shot_mode(Options& options) {
    switch (options.workMode) {
        case Options::WM_SERVICE:
            serve_service_mode();
            break;
        case Options::WM_VERSION:
            std::cout << text("Setwright") << " " << PROGRAM_VERSION << " (built on " << PROGRAM_BUILD_DATE << ")"
                      << std::endl;
            break;
        case Options::WM_USAGE:
            print_usage(std::cout);
            break;
        case Options::WM_ADD_SOURCE_TYPES:
            AddSourceTypesReporter().put(std::cout);
            break;
        case Options::WM_ADD_SOURCES:
            AddSourcesReporter(&options.additionalSources).put(std::cout);
            break;
        case Options::WM_COMMAND_HELP:
            print_command_help(options, std::cout);
            break;
        case Options::WM_COMMAND_LIST:
            print_command_list(std::cout);
            break;
        case Options::WM_QUERY_STATUS:
            serve_status_query();
            break;
        default:
            return;
    }
    exit_with_success();
}

// Options, the log, and the one-shot modes.
void start_up(const std::time_t* start, int argc, char** argv) {
    try {
        Options& options = Options::instance();
        const driver::FrontEndCalls* frontEnd = driver::registered_front_end(options.workMode);
        if (frontEnd != nullptr && frontEnd->prepare != nullptr) frontEnd->prepare(options);
        if (options.workMode == Options::WM_BINARY_VERSION) {
            std::cout << PROGRAM_VERSION << std::endl;
            exit_with_success();
        }
        setup_log_file(start);
        if (options.debug) {
            Log::Line(2) << "Debug mode is switched on: All output will be written to the log file.";
            Log::fileLevel = 3;
        }
        // Restarts into a newer verified installer from the cache when there is one.
        if (!options.disableSelfUpgrade) SelfUpgrade::run_cached_version();
        serve_one_shot_mode(options);
    } catch (const error& e) {
        report_error(e);
    } catch (const boost::program_options::error& e) {
        Log::Line(1) << "Options parsing error: " << e.what();
        const std::string hint = format_text(text("err_opt_parse_add"), argc > 1 && argv[1] != nullptr ? argv[1] : "");
        print_failure(std::string(e.what()) + "\n" + hint, "");
    }
}

// Help and the version texts need no root; every other run of another user is refused before
// anything is set up, with the one message that says why.
[[noreturn]] void refuse_non_root() {
    Options* options = nullptr;
    try {
        options = &Options::instance();
    } catch (...) {
        // Options that cannot be read change nothing: the refusal stands alone.
    }
    if (options != nullptr) {
        switch (options->workMode) {
            case Options::WM_BINARY_VERSION:
                std::cout << PROGRAM_VERSION << std::endl;
                exit_with_success();
            case Options::WM_VERSION:
            case Options::WM_USAGE:
            case Options::WM_COMMAND_HELP:
            case Options::WM_COMMAND_LIST:
                serve_one_shot_mode(*options);
                break;
            default:
                break;
        }
    }
    Log::Line(0) << text("err_not_root");
    if (options == nullptr) throw driver::SystemExit(1);
    exit_with_error();
}

// Another running installer ends this run before it changes anything; a listing that only reads
// goes on beside it.
void test_installer_lock(Options& options) {
    try {
        const int holder = Lock::holder(Lock::SLOT_INSTALLER);
        if (holder == 0) return;
        if (locked_listing::may_read_beside(options)) {
            locked_listing::read_beside(holder, options);
            return;
        }
        locked_listing::refuse(holder, options);
    } catch (error& e) {
        e.append(4, 1, 1, 2) << text("err_chk_exclusive");
        if (!e.hasFlag(error::FLAG_LOGGED)) Log::Line(1) << "Error: " << e.getReport();
        print_failure(e.getReport(), "");
    }
}

// An installation with XML output goes on in a background process; this one reports the start.
void continue_in_background() {
    Reporter(Reporter::CODE_OK, "Installation started", "").put(std::cout);
    std::cout.flush();
    Log::Line(2) << "Installer was successfully started. The packages are being installed in the background mode.";
    if (::daemon(0, 0) != 0) {
        // Going on in the foreground would run the installation where nobody waits for it.
        int err = errno;
        error e(4, 1, 1, 2);
        e << "Unable to continue the installation in the background: " << errno_text(err);
        report_error(e);
    }
}

void run_work_mode(const std::time_t* start, const Options& options) {
    try {
        // Released when this block is left, before a failure is printed. A listing beside the run
        // that holds it takes none.
        const bool beside = locked_listing::holder_read_beside() != 0;
        std::optional<Lock> lock;
        if (!beside) lock.emplace(Lock::SLOT_INSTALLER, false);
        setup_log_file(start);
        apply_proxy_settings(options.proxy);
        Progress progress;
        install_termination_handlers();
        // With the lock held no other run is using them: these are from a run that was killed.
        if (!beside) DebianAPTConfigurator::removeLeftovers();
        if (options.workMode == Options::WM_MIRROR) {
            Log::Line(0) << text("mirroring_mode_is_deprecated");
            run_mirror_mode();
        } else if (const driver::FrontEndCalls* frontEnd = driver::registered_front_end(options.workMode);
                   frontEnd != nullptr && frontEnd->run != nullptr) {
            frontEnd->run(progress);
        } else {
            throw error(3, 1, 1, 3) << text("err_undef_wmode");
        }
        Reporter(Reporter::CODE_OK, "", "").put(std::cout);
        exit_with_success();
    } catch (...) {
        driver::report_flow_failure();
    }
}

// A missing file on the vendor's own mirror is the vendor's fault, not the user's.
bool is_missing_on_default_source(const error& e) {
    const auto* http = dynamic_cast<const http_error*>(&e);
    return http != nullptr && http->code == 404 && http->url.rfind(DEFAULT_SOURCE_URL, 0) == 0;
}

}  // namespace

void driver::run_reported_flow(Progress& progress, void (*flow)()) {
    try {
        flow();
    } catch (error& e) {
        // A stop that was asked for is recorded as a stop, with what it left.
        if (dynamic_cast<const interruption*>(&e) != nullptr) {
            if (installs(Options::instance())) add_interruption_outcome(e);
            progress.stop(stop_report(flow_report(e), interruption_signal()));
            throw;
        }
        if (!is_interrupted() && !e.hasFlag(error::FLAG_EXPECTED)) {
            ReportError::makeMessage(-1) << "ERROR: "
                                         << "\n"
                                         << e.getReport() << "\n";
            ReportError::send_report(e.getText());
        }
        progress.fail(flow_report(e));
        throw;
    } catch (const driver::SystemExit&) {
        throw;
    } catch (...) {
        progress.fail("An unknown internal error has occurred.");
        throw;
    }
}

std::string driver::interruption_outcome() {
    // Pasted as it is, it runs: only secrets stand as placeholders that say what to type.
    const std::string again = pastable_command_line(saved_argc, saved_argv);
    std::string update = saved_argc > 0 && saved_argv != nullptr ? shell_quote(saved_argv[0]) : "installer";
    update += " update";
    const std::string source = Options::instance().source.getUrl();
    if (!source.empty()) update += " --source " + shell_quote(mask_url_passwords(source));
    return interrupted_run_summary(again, update);
}

void driver::add_interruption_outcome(error& e) {
    auto* stop = dynamic_cast<interruption*>(&e);
    if (stop == nullptr || stop->outcomeAdded) return;
    stop->outcomeAdded = true;
    // Prepended: the error's lines are printed newest first, and these come after its own.
    // A prepended line is filled in place: the error's stream operator writes to its last line.
    e.prepend(0, 0, 0, 0).lines.front() = interruption_outcome();
    if (package_step() == PackageStep::Started) {
        const std::string left = packages_left_half_way();
        if (!left.empty()) e.prepend(0, 0, 0, 0).lines.front() = catalog_text("stop_packages_left", left);
    }
}

std::string driver::listing_report(const error& e) {
    std::string report = e.getText();
    if (e.e_class == 2) return report;
    if (e.e_supp == 3) return report + text("error_supp_need");
    // Lines that context left empty would end the report with blank lines.
    while (!report.empty() && report.back() == '\n') report.pop_back();
    return report;
}

[[noreturn]] void driver::report_flow_failure() {
    try {
        throw;
    } catch (error& e) {
        if (is_missing_on_default_source(e)) e.e_supp = 3;
        const Options& options = Options::instance();
        if (installs(options)) add_interruption_outcome(e);
        if (dynamic_cast<const interruption*>(&e) != nullptr) {
            // A stop that was asked for is no failure: told in its own words, without the error's
            // word, in every mode (web mode's pages tell it in theirs too); the exit code still
            // says that the run did not finish.
            const std::string report = stop_report(flow_report(e), interruption_signal());
            if (!e.hasFlag(error::FLAG_LOGGED)) Log::Line(1) << report;
            if (xmlOutput)
                Reporter(Reporter::CODE_ERROR, report, e.getClassName()).put(std::cout);
            else
                std::cout << "\n" << report << "\n" << std::flush;
            exit_with_error();
        }
        report_error(e, flow_report(e));
    } catch (const tinybind::err& e) {
        Log::Line(1) << "An error occurred while parsing XML data: " << e.text;
        print_failure(e.text, "");
    } catch (const PkgManager::unhappy&) {
        print_failure("Unexpected 'unhappy' exception caught", "");
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        print_failure("Unexpected 'NeedSelfUpgrade' exception caught", "");
    } catch (const driver::SystemExit&) {
        throw;
    } catch (const std::exception& e) {
        log_selinux_state();
        const char* type = typeid(e).name();
        if (*type == '*') ++type;
        const std::string message = std::string("Unexpected '") + type + "' caught: " + e.what();
        Log::Line(1) << message;
        print_failure(message, "");
    } catch (...) {
        log_selinux_state();
        Log::Line(1) << "Unexpected exception caught";
        print_failure("Unexpected exception caught", "");
    }
}

std::string start_banner(std::time_t start, int argc, char** argv) {
    ::tzset();
    std::tm local{};
    ::localtime_r(&start, &local);
    char when[64] = "";
    ::asctime_r(&local, when);
    std::string banner = "\n\n" + text("Setwright") + " " + PROGRAM_VERSION + " (built on " + PROGRAM_BUILD_DATE +
                         " revision " + program_revision() + ") started at (timezone " + ::tzname[0] + ") " + when +
                         "Command line arguments: ";
    for (const std::string& argument : mask_secret_arguments(argc, argv)) banner += argument + " ";
    return banner + "\n";
}

[[noreturn]] void driver::run(int argc, char** argv) {
    // Before anything reads it: a prompt's wait must end at Ctrl+C whenever that comes.
    use_console_input();
    for (const auto& [mode, frontEnd] : registered_front_ends()) {
        if (frontEnd.takeOver != nullptr) frontEnd.takeOver(argc, argv);
    }
    // A detached service-mode copy finds its arguments in the environment.
    static std::vector<std::string> arguments = take_handed_arguments(argc, argv);
    static std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    argv = pointers.data();
    set_env("SETWRIGHT_VERSION", PROGRAM_VERSION);
    saved_argc = argc;
    saved_argv = argv;
    const std::time_t start = std::time(nullptr);
    ReportError::set_installer_version(PROGRAM_VERSION, PROGRAM_BUILD_DATE, program_revision());
    // Composed first: the first message lookup logs the locale it chose.
    const std::string banner = start_banner(start, argc, argv);
    Log::Line(1, 1) << banner;

    ::umask(022);
    if (::getuid() != 0 || ::geteuid() != 0) refuse_non_root();

    start_up(&start, argc, argv);
    Options& options = Options::instance();
    test_installer_lock(options);
    if (options.runInBackground()) continue_in_background();
    detach_from_cgroups();
    run_work_mode(&start, options);
    // run_work_mode ends every path by throwing.
    throw INTERNAL_ERROR;
}

int driver::report_unexpected_exception() {
    const char* const message = "Internal error: unexpected exception caught";
    Log::Line(1) << message;
    Reporter(Reporter::CODE_ERROR, message, "").put(std::cout);
    return 1;
}

void send_exit_notification(bool success) {
    const std::string address = Options::instance().notifyEmail;
    if (address.empty()) return;
    const std::string host = get_host_name();
    const std::string subject =
        (success ? "The Panel was successfully updated at " : "Failed to update the Panel at ") + host;
    std::string body;
    {
        std::lock_guard<std::recursive_mutex> guard(Log::mutex);
        body = Log::collected.str();
    }
    body += "\n\n---\n" + text("Setwright") + ".";
    send_mail(address, subject, body);
    Log::Line(1) << "A message was sent to " << address;
}

void wait_for_enter_at_exit() {
    const Options& options = Options::instance();
    if (!options.removeEverything || !options.interactiveUninstall) return;
    std::cout << text("press_enter_to_exit") << std::endl;
    std::cin.ignore(2147483647, '\n');
}

// The status server that a run which changed the system started outlives it: its last line says
// what stays and when it goes. A run that changed nothing leaves no server.
void note_status_server() {
    const int pid = finish_status_server();
    if (xmlOutput || pid == 0) return;
    std::cout << catalog_text("status_server_left_running", pid, STATUS_SERVER_LIFETIME_S / 60) << std::endl;
}

[[noreturn]] void exit_with_success() {
    note_status_server();
    send_exit_notification(true);
    Log::Line(3) << "Exit with success";
    wait_for_enter_at_exit();
    throw driver::SystemExit(0);
}

[[noreturn]] void exit_with_error() {
    note_status_server();
    send_exit_notification(false);
    if (xmlOutput) throw driver::SystemExit(0);
    Log::Line(3) << "Exit with error";
    wait_for_enter_at_exit();
    throw driver::SystemExit(1);
}

void handle_termination_signal(int signal_number) { request_interruption(signal_number); }

void install_termination_handlers() {
    struct sigaction action {};
    action.sa_handler = handle_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // What timeout(1) and service managers send: the run stops the same way, its child tree
    // signalled and the package tools' configuration restored.
    ::sigaction(SIGTERM, &action, nullptr);
}
