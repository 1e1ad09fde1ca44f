// The base back end for the tests: the start lists are set by the test, and every package-tool
// command is recorded and answered from a queue instead of being run.
#pragma once

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installer/Installer.h"

namespace insttest {

// The whole text of a file; empty when it cannot be read.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecordingInstaller : public Installer {
public:
    using Installer::Installer;
    using Installer::installOrder;

    cpkgs_t& resolve() override { return resolvedList; }

    int runCommand(const std::string& command, std::string& output) override {
        if (runForReal) return Installer::runCommand(command, output);
        commands.push_back(command);
        output = answer;
        if (codes.empty()) return 0;
        const int code = codes.front();
        codes.pop_front();
        return code;
    }

    cpkgs_t& resolved() { return resolvedList; }
    cpkgs_t& bootstrap() { return bootstrapPackages; }
    void setIgnoreSystemOnly(bool value) { ignoreSystemOnly = value; }

    std::vector<std::string> commands;
    // Exit codes of the next commands; 0 once empty.
    std::deque<int> codes;
    // The output every command gives.
    std::string answer;
    bool runForReal = false;
};

}  // namespace insttest
