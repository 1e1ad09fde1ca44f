// Imports a signing key as the package-tool configurators do, for end-to-end tests.
//
//   feed_keyimport [--vendor VENDOR] KEY_FILE
//
// With --vendor the host is taken to be of that vendor. Prints "manager=apt" or "manager=yum",
// then "imported", or "error=" with the message and "class="; the exit code is 0, 1 for a
// failure and 2 for a usage error.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "driver/Options.h"
#include "sources/GpgKeyManager.h"

// The log goes to standard error at the end, so the tests can read what the tools said.
struct LogToStderr {
    ~LogToStderr() { std::cerr << Log::pending.str(); }
};

int main(int argc, char** argv) {
    Log::consoleLevel = -1;
    Log::fileLevel = 3;
    std::string keyFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--vendor" && i + 1 < argc) {
            osOverrides.vendor = argv[++i];
        } else if (keyFile.empty()) {
            keyFile = arg;
        } else {
            keyFile.clear();
            break;
        }
    }
    std::ifstream in(keyFile);
    if (keyFile.empty() || !in) {
        std::cerr << "usage: feed_keyimport [--vendor VENDOR] KEY_FILE\n";
        return 2;
    }
    const LogToStderr log;
    std::ostringstream key;
    key << in.rdbuf();
    try {
        const auto manager = GpgKeyManager::create();
        std::cout << "manager=" << (dynamic_cast<YumGpgKeyManager*>(manager.get()) ? "yum" : "apt") << std::endl;
        manager->importKey(key.str());
        std::cout << "imported\n";
        return 0;
    } catch (const error& e) {
        std::cout << "error=" << e.lines.back() << "\nclass=" << e.e_class << "\n";
    }
    return 1;
}
