// The installer's entry: runs the driver and turns its end into the process exit code.
#include "driver/Driver.h"
#include "webui/WebInterface.h"

int main(int argc, char** argv) {
    // Web mode's server process: this program run anew by the web interface.
    if (WebInterface::isChild(argc, argv)) WebInterface::runChild(argc, argv, web_server_entry);
    try {
        driver::run(argc, argv);
    } catch (const driver::SystemExit& exit) {
        return exit.code;
    } catch (...) {
        return driver::report_unexpected_exception();
    }
}
