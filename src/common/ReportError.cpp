/*
 * Gathers what a failed run has to say and hands it to a separate sender program. Text streamed
 * into a Message is masked, logged and added to one buffer shared by the process, while the
 * setters store the context: versions, source URL and package reports. send_report joins context
 * and buffer, masks the result, starts the sender detached and empties the buffer. The sender is
 * embedded in the installer and written to disk ahead of time by install_report_tool or, failing
 * that, when a report needs it.
 */
#include "common/ReportError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/regex.hpp>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>

#include "common/ChildProcess.h"
#include "common/Feedback.h"
#include "common/Log.h"
#include "common/OptionValues.h"
#include "common/Reporter.h"
#include "common/RunState.h"
#include "common/SecretArguments.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

// The sender's executable, built with the installer and embedded by the build.
extern const unsigned char send_error_report_image[];
extern const std::size_t send_error_report_image_size;

const char* const ReportError::SENDER_PATH = "/opt/vmz/admin/bin/send-error-report";

std::string ReportError::installerVersion;
std::string ReportError::sourceUrl;
std::string ReportError::toInstallReport;
std::string ReportError::packagesReport;
// Stays empty until set_product_version meets a matching product; the sender then gets no
// --version.
std::string ReportError::productVersion;
std::stringstream ReportError::messages;
bool ReportError::senderWritten = false;

namespace {

const char* const MASK = "***";

// A key or option name that names a secret: one of the words as a whole part of the name
// ("PROXY_PASSWORD", "proxy-password", "web_secret"), not inside another word ("tokenizer").
const char* const SECRET_KEY =
    "[A-Za-z0-9_.-]*(?<![A-Za-z0-9])(?:password|passwd|pass|secret|token|cookie|auth|authorization)"
    "(?![A-Za-z0-9])[A-Za-z0-9_.-]*";
// A value: quoted, or a run up to a blank, quote or separator.
const char* const SECRET_VALUE = "(?:'[^'\\n]*'|\"[^\"\\n]*\"|[^\\s'\"&;,]+)";

// Group 1 holds the name and its separator, which the replacement keeps: PROXY_PASSWORD=abc
// becomes PROXY_PASSWORD=***.
const boost::regex& key_value() {
    static const boost::regex re(std::string("(") + SECRET_KEY + "[ \\t]*[=:][ \\t]*)" + SECRET_VALUE,
                                 boost::regex::perl | boost::regex::icase);
    return re;
}

// The (?!-) keeps a following option from being taken for the value: in "--password --verbose"
// nothing is masked.
const boost::regex& option_value() {
    static const boost::regex re(std::string("(--") + SECRET_KEY + "[ \\t]+)(?!-)" + SECRET_VALUE,
                                 boost::regex::perl | boost::regex::icase);
    return re;
}

// The same option as one word quoted for the shell: '--proxy-password' 'x' or '--proxy-password=x'.
const boost::regex& quoted_option_value() {
    // Group 1 runs up to the start of the value, and the match takes in the closing quote, which
    // mask_secrets has to put back.
    static const boost::regex re(std::string("('--") + SECRET_KEY + "(?:'[ \\t]+'|=))[^'\\n]*'",
                                 boost::regex::perl | boost::regex::icase);
    return re;
}

// Used with regex_match, so the whole word must be the option name, with one dash or two.
const boost::regex& secret_option() {
    static const boost::regex re(std::string("--?") + SECRET_KEY, boost::regex::perl | boost::regex::icase);
    return re;
}

// Logs the reason and returns the error for the caller to throw. The errno value comes as an
// argument because later calls may change errno.
error write_error(const char* key, const std::string& path, int err) {
    std::string reason = errno_text(err);
    Log::Line(2) << "Can't write the error report sender " << path << ": " << reason;
    error e(4, 1, 1, 2);
    e << catalog_text(key, path, reason);
    return e;
}

// The sender goes to a private file beside its path and takes its place only when complete, so a
// failed write never leaves a truncated executable that a later report would start.
void write_sender(const std::string& path) {
    // In the same directory, since rename cannot move a file to another file system. mkostemp
    // replaces the X's in name itself, which is then the name to rename or unlink.
    std::string name = path + ".XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw write_error("err_filewrite1", path, errno);
    // Saves errno first, as close and unlink may overwrite it, then removes the unfinished file.
    auto fail = [&](const char* key) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(name.c_str());
        return write_error(key, path, err);
    };
    if (!fileops::write_all(fd, send_error_report_image, send_error_report_image_size)) throw fail("err_filewrite2");
    // mkostemp creates the file for its owner only and not executable. The fsync comes before the
    // rename so that the final name does not reach the disk ahead of the contents.
    if (::fchmod(fd, 0755) != 0 || ::fsync(fd) != 0) throw fail("err_filewrite2");
    int closed = ::close(fd);
    // Marks the descriptor as gone even when close failed, so that fail does not close it a second
    // time.
    fd = -1;
    if (closed != 0) throw fail("err_filewrite2");
    if (::rename(name.c_str(), path.c_str()) != 0) throw fail("err_filewrite2");
}

}  // namespace

// The quoted form runs after key_value, which stops at a blank: '--password=a b' first becomes
// '--password=*** b', then '--password=***'. Masking text that already shows the mask leaves the
// mask in place, so text may pass through here more than once.
std::string mask_secrets(const std::string& text) {
    std::string masked = boost::regex_replace(mask_url_passwords(text), key_value(), std::string("$1") + MASK);
    masked = boost::regex_replace(masked, quoted_option_value(), std::string("$1") + MASK + "'");
    return boost::regex_replace(masked, option_value(), std::string("$1") + MASK);
}

void ReportError::set_installer_version(const std::string& version, const std::string& buildDate,
                                        const std::string& revision) {
    installerVersion = "Setwright " + version + " (built on " + buildDate + " revision " + revision + ")";
}

void ReportError::set_source_url(const std::string& url) { sourceUrl = url; }

// Rendered to text at once, so that sending a report later does not need the Reporter.
void ReportError::set_to_install_report(const Reporter& reporter) {
    std::ostringstream text;
    reporter.put(text);
    toInstallReport = text.str();
}

void ReportError::set_packages_report(const Reporter& reporter) {
    std::ostringstream text;
    text << "==== Packages ======================" << '\n';
    reporter.put(text);
    packagesReport = text.str();
}

// Keeps the version only of the product that feedback is filed under: with "wvx-sn" the version of
// "wvx" is stored, and other ids leave productVersion as it was.
void ReportError::set_product_version(const std::string& productId, const std::string& version) {
    Log::Line(3) << "ReportError::set_product_version(" << productId << ", " << version << ")";
    static const struct {
        const char* feedbackProduct;
        const char* productId;
    } filedUnder[] = {{"wvx-sn", "wvx"}, {"wvx-mn", "wvxmn"}, {"velmo", "velmo"}};
    std::string feedbackProduct = get_feedback_product();
    for (const auto& row : filedUnder) {
        if (feedbackProduct == row.feedbackProduct && productId == row.productId) {
            productVersion = version;
            return;
        }
    }
}

ReportError::Message ReportError::makeMessage(int level) { return Message(level); }

std::string ReportError::write_report_tool() {
    const std::string path = SENDER_PATH;
    if (senderWritten) return path;
    fileops::create_directory(fileops::path_dirname(path));
    write_sender(path);
    // Without SELinux chcon fails; only its own failure to run matters.
    check_exit_status("chcon system_u:object_r:bin_t:s0 " + shell_quote(path), false, false);
    // Set last, so that a write that threw is tried again at the next call.
    senderWritten = true;
    return path;
}

void ReportError::install_report_tool() {
    try {
        write_report_tool();
    } catch (const interruption&) {
        // An interruption must reach the caller, so it is caught ahead of the handlers that would
        // swallow it. Other failures are only logged, and the run goes on without the sender.
        throw;
    } catch (const std::exception& e) {
        Log::Line(2) << "Error occured while trying to install error report utility: " << e.what();
    } catch (...) {
        Log::Line(2) << "Unknown error occured while trying to install error report utility.";
    }
}

std::string ReportError::command_line() {
    std::string line;
    if (saved_argv == nullptr) return line;
    // Set after an option that names a secret and has no '=': the next word is its value and is
    // hidden whatever it looks like, even if it starts with a dash.
    bool maskNext = false;
    // The options' own masking knows every abbreviation the option parsers accept; the report
    // shows its own mask in place of theirs.
    const std::vector<std::string> shown = mask_secret_arguments(saved_argc, saved_argv);
    const std::string optionsMask = MASKED_SECRET;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::string text = shown[i];
        // Only a word that the options' masking changed gets its ending replaced; an argument that
        // merely ends in the same characters is left alone.
        if (text != saved_argv[i] && text.size() >= optionsMask.size() &&
            text.compare(text.size() - optionsMask.size(), optionsMask.size(), optionsMask) == 0)
            text.replace(text.size() - optionsMask.size(), optionsMask.size(), MASK);
        std::string::size_type equals = text.find('=');
        if (maskNext) {
            line += MASK;
            maskNext = false;
        } else if (!text.empty() && text[0] == '-' && equals != std::string::npos &&
                   boost::regex_match(text.substr(0, equals), secret_option())) {
            // Hides everything after the first '=', blanks included, where mask_secrets would stop
            // at the first blank of an unquoted value.
            line += text.substr(0, equals + 1) + MASK;
        } else {
            maskNext = boost::regex_match(text, secret_option());
            line += mask_secrets(text);
        }
        line += ' ';
    }
    return line;
}

void ReportError::send_report(const std::string& text) {
    try {
        if (is_feedback_enabled()) {
            try {
                std::string collected = messages.str();
                // Without collected messages there is nothing to report, and the sender is neither
                // written nor started.
                if (!collected.empty()) {
                    std::string sender = write_report_tool();
                    std::ostringstream report;
                    report << text << '\n'
                           << installerVersion << '\n'
                           << "Command line: " << command_line() << '\n'
                           << "Source URL:   " << sourceUrl << '\n'
                           << toInstallReport << packagesReport << std::string(36, '=') << '\n'
                           << '\n'
                           << collected;
                    std::string command = sender + " install";
                    if (!productVersion.empty()) command += " --version " + shell_quote(productVersion);
                    // Masked as a whole, because the caller's text, the source URL and the stored
                    // reports have not passed through Message.
                    std::string input = mask_secrets(report.str());
                    run_detached(command, &input);
                }
            } catch (const std::exception& e) {
                Log::Line(2) << "Error occured while trying to analyse error report: " << e.what();
            } catch (...) {
                Log::Line(2) << "Unknown error occured while trying to analyse error report.";
            }
        }
    } catch (...) {
        // Nothing may leave: the report is sent from the handlers of the run's own failure.
    }
    // Emptied even when feedback is off or sending failed, so that the next report does not repeat
    // these messages. str("") leaves the stream's error flags as they are; clear resets them.
    messages.str("");
    messages.clear();
}

// The other overloads end here, so their text is masked too. A negative level collects the text
// without logging it.
ReportError::Message& ReportError::Message::operator<<(const std::string& text) {
    std::string masked = mask_secrets(text);
    if (level >= 0) Log::Line(level, 0) << masked;
    if (!masked.empty()) messages << masked;
    return *this;
}

// Turns the manipulator into the characters it writes: std::endl becomes a line break in the log
// and the buffer.
ReportError::Message& ReportError::Message::operator<<(std::ostream& (*manip)(std::ostream&)) {
    std::ostringstream os;
    os << manip;
    return *this << os.str();
}

// Each element gets a leading blank and quotes: a and b come out as " 'a' 'b'", and an empty list
// adds nothing.
ReportError::Message& ReportError::Message::operator<<(const std::vector<std::string>& list) {
    for (const std::string& element : list) *this << std::string(" '") << element << std::string("'");
    return *this;
}

ReportError::Message& ReportError::Message::operator<<(const std::set<std::string>& list) {
    for (const std::string& element : list) *this << std::string(" '") << element << std::string("'");
    return *this;
}
