// The process-wide collector of the error report that a failed run sends to the maker (banner,
// command line, source, selection, package changes and the messages written along the way), and
// the writer and starter of the error-report sender that delivers it.
#pragma once

#include <boost/format.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

class Reporter;

class ReportError {
public:
    class Message;

    static const char* const SENDER_PATH;

    // The banner "Setwright <version> (built on <date> revision <revision>)".
    static void set_installer_version(const std::string& version, const std::string& buildDate,
                                      const std::string& revision);
    static void set_source_url(const std::string& url);
    // Keep the text that the reporter's put writes (a ToInstallReporter).
    static void set_to_install_report(const Reporter& reporter);
    // Keep a heading line followed by the text that the reporter's put writes (a PackagesReporter).
    static void set_packages_report(const Reporter& reporter);
    // Keeps the version when the product is the one that reports are filed under.
    static void set_product_version(const std::string& productId, const std::string& version);

    // Level 0 or more: writes go to the log at that level and into the report; negative: the
    // report only.
    static Message makeMessage(int level);

    // Writes the sender once per process and returns its path. A failed write raises an error
    // and leaves no partial file at the path.
    static std::string write_report_tool();
    // write_report_tool with its failures logged; the run goes on.
    static void install_report_tool();
    // The saved arguments, argument 0 first, each followed by a blank; secrets masked.
    static std::string command_line();
    // Sends the report headed by text when feedback is enabled and messages were written, then
    // empties the messages. Never throws.
    static void send_report(const std::string& text);

    static std::string installerVersion;
    static std::string sourceUrl;
    static std::string toInstallReport;
    static std::string packagesReport;
    static std::string productVersion;
    static std::stringstream messages;
    static bool senderWritten;
};

// A handle on the report, copied freely; values are formatted as for a log line.
class ReportError::Message {
public:
    explicit Message(int level_) : level(level_) {}

    Message& operator<<(const std::string& text);

    template <class T>
    Message& operator<<(const T& value) {
        std::ostringstream os;
        if constexpr (std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
            if (value == nullptr) return *this << std::string("0");
            os << static_cast<const void*>(value);
        } else {
            os << value;
        }
        return *this << os.str();
    }
    Message& operator<<(const char* text) { return *this << (text ? std::string(text) : std::string()); }
    Message& operator<<(char* text) { return *this << static_cast<const char*>(text); }
    Message& operator<<(bool value) { return *this << std::string(value ? "true" : "false"); }
    Message& operator<<(std::ostream& (*manip)(std::ostream&));
    Message& operator<<(const std::vector<std::string>& list);
    Message& operator<<(const std::set<std::string>& list);

    int level;
};

// The text with secrets replaced by "***": the password of credentials in URLs, values given
// to keys and options that name a password, secret, token, cookie or authentication.
std::string mask_secrets(const std::string& text);
