// Resolver scenarios: a repository filled from package-cache text in sections, each opened by a
// comment line "#@ <type letter>" (optionally followed by "downloadable"), the requirements
// linked, and a resolver over a start list picked by printed package names.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PackagesTestSupport.h"
#include "common/RunState.h"
#include "packages/PkgManager.h"
#include "packages/Repository.h"
#include "packages/Source.h"

namespace resolvertest {

using Strings = std::vector<std::string>;

// A registered source that only tells whether its packages must be downloaded.
class FlagSource : public Source {
public:
    FlagSource(Repository* repository, bool downloadable) : Source(repository), canDownload(downloadable) {}
    bool isDownloadable() const override { return canDownload; }

protected:
    void doGetBrief() override {}
    void doGetFull() override {}

private:
    bool canDownload;
};

inline std::string read_fixture(const std::string& name) {
    std::ifstream in(std::string(SETWRIGHT_TEST_FIXTURES) + "/resolver/" + name);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "name-version.arch~t", the printed form and the type letter.
inline std::string label(const Package* p) {
    std::ostringstream os;
    os << *p << "~" << static_cast<char>(p->getType());
    return os.str();
}

inline Strings labels(const cpkgs_t& list) {
    Strings result;
    for (const Package* p : list) result.push_back(label(p));
    return result;
}

class Scenario {
public:
    Scenario() = default;
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    ~Scenario() {
        // Sources first: they take their packages out of the repository when they go.
        sources.clear();
        std::set<Package*> owned(repository.packages.begin(), repository.packages.end());
        owned.insert(repository.removed.begin(), repository.removed.end());
        for (auto& entry : repository.removers) owned.insert(entry.second);
        for (Package* p : owned) delete p;
        // The resolver's process-wide records: the next test starts without them.
        PkgManager::gravityTable.clear();
        PkgManager::preferredPackages.clear();
        PkgManager::hardwiredRemovable.clear();
        PkgManager::obsoletedRemovable.clear();
        PkgManager::conflictRemovable.clear();
        reset_interruption();
    }

    // Loads the sections of the text and links every requirement to its providers.
    void load(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        std::string section;
        Package::type_t type = 'u';
        const Source* source = nullptr;
        bool records = false;
        auto flush = [&] {
            if (records) {
                pkgtest::TextStream stream(section);
                repository.addFromCache(stream.get(), type, Repository::DUPS_APPEND, source);
            }
            section.clear();
            records = false;
        };
        while (std::getline(in, line)) {
            if (line.rfind("#@ ", 0) == 0) {
                flush();
                type = line[3];
                source = nullptr;
                if (line.find("downloadable") != std::string::npos) {
                    sources.push_back(std::make_unique<FlagSource>(&repository, true));
                    source = sources.back().get();
                }
                continue;
            }
            if (!line.empty() && line[0] != '#') records = true;
            section += line + "\n";
        }
        flush();
        repository.resolveRequires();
    }
    void loadFixture(const std::string& name) { load(read_fixture(name)); }

    // The nth package (from 0, in load order) whose printed form is the text.
    const Package* pkg(const std::string& printed, int nth = 0) {
        for (const Package* p : repository.packages) {
            std::ostringstream os;
            os << *p;
            if (os.str() == printed && nth-- == 0) return p;
        }
        ADD_FAILURE() << "no package " << printed;
        throw std::runtime_error("no package " + printed);
    }

    cpkgs_t list(std::initializer_list<std::string> printed) {
        cpkgs_t result;
        for (const std::string& p : printed) result.push_back(pkg(p));
        return result;
    }

    // A resolver over the list, with the scenario's options and host architecture.
    std::unique_ptr<PkgManager> resolver(cpkgs_t& start) {
        auto manager = std::make_unique<PkgManager>(repository, start, options);
        manager->os_arch = osArch;
        return manager;
    }

    // Resolves the start list as the rpm back end does; the list holds the result.
    void resolve(cpkgs_t& start) {
        auto manager = resolver(start);
        manager->blackListUnresolved();
        manager->findNecessaryPackages(false);
    }

    pkgtest::LogCapture log;
    Repository repository;
    std::vector<std::unique_ptr<FlagSource>> sources;
    PkgManager::Options options;
    std::string osArch = "x86_64";
};

// The lines of the captured log without their time stamps; with pieces, only the lines that
// hold one of them.
inline Strings log_lines(const pkgtest::LogCapture& log, std::initializer_list<std::string> pieces = {}) {
    Strings result;
    std::istringstream in(log.text());
    std::string line;
    while (std::getline(in, line)) {
        // "[YYYY-MM-DD HH:MM:SS.ffffff] "
        if (line.size() > 22 && line[0] == '[' && line[5] == '-' && line[11] == ' ') {
            const auto end = line.find("] ");
            if (end != std::string::npos) line.erase(0, end + 2);
        }
        bool wanted = pieces.size() == 0;
        for (const std::string& piece : pieces) wanted = wanted || line.find(piece) != std::string::npos;
        if (wanted) result.push_back(line);
    }
    return result;
}

// One package-cache record; `lines` holds the further tag lines, each ended by a newline.
inline std::string record(const std::string& name, const std::string& version, const std::string& lines = "",
                          const std::string& arch = "x86_64") {
    return "N:" + name + "\nV:" + version + "\nA:" + arch + "\n" + lines + "X:\n";
}

}  // namespace resolvertest
