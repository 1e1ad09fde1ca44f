// Reads and updates the shared-memory status record for end-to-end tests.
//
//   status_reader [--log FILE] show            print the record as name=value lines
//   status_reader [--log FILE] stage N STEPS   start a stage
//   status_reader [--log FILE] step ID TITLE   move to the next step
//   status_reader [--log FILE] finish | fail TEXT | cookie VALUE | remove
//   status_reader [--log FILE] cookie-is VALUE exit 0 when the record's cookie is VALUE, else 1
//
// With --log the process appends its log, debug lines included, to FILE. The cookie itself is never printed.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "common/Log.h"
#include "common/Progress.h"
#include "common/ShmStatus.h"
#include "common/error.h"

namespace {

int usage() {
    std::cerr << "usage: status_reader [--log FILE] show | stage N STEPS | step ID TITLE | finish | fail TEXT |"
                 " cookie VALUE | cookie-is VALUE | remove\n";
    return 2;
}

template <std::size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, ::strnlen(field, N));
}

void show() {
    ShmStatus status;
    const StatusRecord& r = status.record();
    std::cout << "attached=" << (status.attached() ? 1 : 0) << "\n"
              << "stage=" << r.stage << "\n"
              << "stage_n=" << r.stage_n << "\n"
              << "stage_id=" << text(r.stage_id) << "\n"
              << "stage_title=" << text(r.stage_title) << "\n"
              << "step=" << r.step << "\n"
              << "step_n=" << r.step_n << "\n"
              << "step_id=" << text(r.step_id) << "\n"
              << "step_title=" << text(r.step_title) << "\n"
              << "finished=" << static_cast<int>(r.finished) << "\n"
              << "failed=" << static_cast<int>(r.failed) << "\n"
              << "error=" << text(r.error_text) << "\n"
              << "cookie_set=" << (r.cookie[0] != '\0' ? 1 : 0) << std::endl;
    status.detach();
}

bool cookie_is(const std::string& value) {
    ShmStatus status;
    const bool same = text(status.record().cookie) == value;
    status.detach();
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    if (argc > 2 && std::string(argv[1]) == "--log") {
        Log::fileLevel = 3;
        Log::open(argv[2], false);
        i = 3;
    }
    if (i >= argc) return usage();
    const std::string command = argv[i];
    const int rest = argc - i - 1;
    char** args = argv + i + 1;
    Progress progress;
    try {
        if (command == "show" && rest == 0) {
            show();
        } else if (command == "stage" && rest == 2) {
            progress.stage(std::strtoul(args[0], nullptr, 10), std::strtoul(args[1], nullptr, 10));
        } else if (command == "step" && rest == 2) {
            progress.step(args[0], args[1]);
        } else if (command == "finish" && rest == 0) {
            progress.finish();
        } else if (command == "fail" && rest == 1) {
            progress.fail(args[0]);
        } else if (command == "cookie" && rest == 1) {
            progress.setCookie(args[0]);
        } else if (command == "cookie-is" && rest == 1) {
            return cookie_is(args[0]) ? 0 : 1;
        } else if (command == "remove" && rest == 0) {
            ShmStatus status;
            status.remove();
            status.detach();
        } else {
            return usage();
        }
    } catch (const error& e) {
        std::cout << "error: " << e.getText();
        return 4;
    }
    return 0;
}
