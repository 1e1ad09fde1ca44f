// The installer's entry: runs the driver and turns its end into the process exit code. The front
// ends are linked in whole and have registered themselves with the driver before this runs.
#include "driver/Driver.h"

int main(int argc, char** argv) {
    try {
        driver::run(argc, argv);
    } catch (const driver::SystemExit& exit) {
        return exit.code;
    } catch (...) {
        return driver::report_unexpected_exception();
    }
}
