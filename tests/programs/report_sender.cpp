// Plays the part of a failed run for end-to-end tests of the error report: collects the pieces
// that the flows collect and sends the report.
//
//   report_sender [option...]
//     --builds-allow            the loaded builds allow feedback
//     --consent-when-unset      the run takes an administrator without a choice as consenting
//     --source <url>            the installation source
//     --product <id> <version>  the product release of the run
//     --message <text>          a report-only line
//     --log-message <text>      a line for the log and the report
//     --log <file>              the log file
//     --text <text>             the text heading the report (default "Installation failed.")
//     --install-tool            put the sender in place first, as the flows do before installing
// Any other argument is only part of the command line that the report shows.
#include <cstring>
#include <ostream>
#include <string>

#include "common/Feedback.h"
#include "common/Log.h"
#include "common/ReportError.h"
#include "common/Reporter.h"
#include "driver/Options.h"

namespace {

// Stands in for the flows' reporters of the selection and of the package changes.
class FixedReporter : public Reporter {
public:
    explicit FixedReporter(const char* text_) : Reporter(0, "", ""), text(text_) {}
    std::ostream& put(std::ostream& out) const override { return out << text; }
    const char* text;
};

}  // namespace

int main(int argc, char** argv) {
    saved_argc = argc;
    saved_argv = argv;
    Log::consoleLevel = -1;
    ReportError::set_installer_version("3.18.12", "2017-08-22 17:18", "e2e");

    std::string text = "Installation failed.";
    bool installTool = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool more = i + 1 < argc;
        if (arg == "--builds-allow") {
            set_feedback_allowed(true);
        } else if (arg == "--consent-when-unset") {
            allow_feedback_when_unset();
        } else if (arg == "--source" && more) {
            ReportError::set_source_url(argv[++i]);
        } else if (arg == "--product" && i + 2 < argc) {
            std::string id = argv[++i];
            ReportError::set_product_version(id, argv[++i]);
        } else if (arg == "--message" && more) {
            ReportError::makeMessage(-1) << argv[++i] << "\n";
        } else if (arg == "--log-message" && more) {
            ReportError::makeMessage(2) << argv[++i] << "\n";
        } else if (arg == "--log" && more) {
            Log::open(argv[++i], true);
        } else if (arg == "--install-tool") {
            installTool = true;
        } else if (arg == "--text" && more) {
            text = argv[++i];
        }
    }

    ReportError::set_to_install_report(
        FixedReporter("==== Releases ======================\nVelmo 18.0.1\n"
                      "==== Components ====================\nbase\n"));
    ReportError::set_packages_report(FixedReporter(". [I] velmo-base 18.0.1\n"));
    if (installTool) ReportError::install_report_tool();
    ReportError::send_report(text);
    return 0;
}
