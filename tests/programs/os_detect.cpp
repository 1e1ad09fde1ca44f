// Detects the host as the installer does and prints what it found, for end-to-end tests.
//
//   os_detect [--override-os-name X] [--override-os-vendor X] [--override-os-version X]
//             [--override-os-arch X] [--override-environment X]
//
// Prints one "field=value" line for name, vendor, version, arch and environment, then
// "family=" (debian, redhat or other), "print=" with the printed description and "log=" with
// the detection's log line. Exit code 2 for a usage error.
#include <iostream>
#include <string>

#include "common/Log.h"
#include "common/Opsys.h"
#include "driver/Options.h"

namespace {

int usage() {
    std::cerr << "usage: os_detect [--override-os-name|--override-os-vendor|--override-os-version|"
                 "--override-os-arch|--override-environment VALUE]...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[i + 1];
        if (option == "--override-os-name") {
            osOverrides.name = value;
        } else if (option == "--override-os-vendor") {
            osOverrides.vendor = value;
        } else if (option == "--override-os-version") {
            osOverrides.version = value;
        } else if (option == "--override-os-arch") {
            osOverrides.arch = value;
        } else if (option == "--override-environment") {
            osOverrides.environment = value;
        } else {
            return usage();
        }
    }

    Opsys host;
    std::cout << "name=" << host.name() << "\n"
              << "vendor=" << host.vendor() << "\n"
              << "version=" << host.version() << "\n"
              << "arch=" << host.arch() << "\n"
              << "environment=" << host.environment() << "\n"
              << "family="
              << (host.isDebianLike()   ? "debian"
                  : host.isRedHatLike() ? "redhat"
                                        : "other")
              << "\n"
              << "print=" << host << "\n";

    const std::string logged = Log::pending.str();
    const auto start = logged.find("Got OS name");
    std::cout << "log=" << (start == std::string::npos ? "" : logged.substr(start, logged.find('\n', start) - start))
              << std::endl;
    return 0;
}
