// Benchmark of the rpm package step's grouping: synthetic product repositories whose packages
// form a chain (each needs the next) or a cycle (the last needs the first again), installed in
// the resolver's order with the rpm runs replaced by a no-op. Prints per case the time (median
// of three runs), the time per package (flat when the cost is linear), the number of groups, the
// resolvers made and the resolution attempts, and beside it testsolv installing the same
// packages (whole process, the same chain or cycle as a testcase) with the ratio.
//
// Usage: install_sequence_bench [SIZE]...   (default 500 1000 2000 4000)
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "common/Lock.h"
#include "common/Log.h"
#include "common/error.h"
#include "installer/Installer.h"
#include "packages/Repository.h"

namespace {

// The base back end with the start list set here and every rpm run a no-op.
class NoRpmInstaller : public Installer {
public:
    using Installer::Installer;
    cpkgs_t& resolve() override { return resolvedList; }
    cpkgs_t& resolved() { return resolvedList; }
    unsigned long groups = 0;

protected:
    int runCommand(const std::string&, std::string& output) override {
        ++groups;
        output.clear();
        return 0;
    }
};

// Package-cache text of n product packages p0 ... p(n-1), each needing the next; with the cycle
// the last needs the first.
std::string synthetic_cache(int n, bool cycle) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        const std::string name = "p" + std::to_string(i);
        text += "N:" + name + "\nV:1.0\nL:1\nA:x86_64\nF:" + name + "-1.0-1.x86_64.rpm\n";
        if (i + 1 < n) text += "R:p" + std::to_string(i + 1) + "\n";
        if (i + 1 == n && cycle) text += "R:p0\n";
        text += "P:" + name + " = 1.0-1\nX:\n";
    }
    // Installed packages that the tiny repository carries along.
    for (int i = 0; i < 50; ++i) {
        text += "N:sys" + std::to_string(i) + "\nV:1\nA:x86_64\nP:sys" + std::to_string(i) + "\nX:\n";
    }
    return text;
}

// The same packages for testsolv: the installed ones as the system, the chain as the repository,
// and a job that installs them all.
void write_testcase(const std::string& path, int n, bool cycle) {
    std::ofstream out(path);
    out << "repo system 0 testtags <inline>\n";
    for (int i = 0; i < 50; ++i) out << "#>=Pkg: sys" << i << " 1 1 x86_64\n";
    out << "repo available 0 testtags <inline>\n";
    for (int i = 0; i < n; ++i) {
        out << "#>=Pkg: p" << i << " 1.0 1 x86_64\n";
        if (i + 1 < n) out << "#>=Req: p" << i + 1 << "\n";
        if (i + 1 == n && cycle) out << "#>=Req: p0\n";
        out << "#>=Prv: p" << i << " = 1.0-1\n";
    }
    out << "system x86_64 rpm system\n";
    for (int i = 0; i < n; ++i) out << "job install name p" << i << "\n";
    out << "result transaction,problems <inline>\n";
}

void load(Repository& repository, const std::string& text) {
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (in == nullptr) throw std::runtime_error("fmemopen failed");
    repository.addFromCache(in, 'b', Repository::DUPS_APPEND, nullptr);
    std::fclose(in);
    for (Package* p : repository.packages) {
        if (std::string(p->name).rfind("sys", 0) == 0) p->setType('s');
    }
    repository.resolveRequires();
}

struct Result {
    double seconds = 0;
    unsigned long groups = 0;
    Installer::GroupingStats stats;
};

Result run_once(int n, bool cycle) {
    Repository repository;
    load(repository, synthetic_cache(n, cycle));
    Result result;
    {
        NoRpmInstaller installer(&repository, nullptr, nullptr);
        for (const Package* p : repository.packages) {
            if (p->getType() == 'b') installer.resolved().push_back(p);
        }
        const auto start = bench::Clock::now();
        installer.installPackages(installer.resolved(), false);
        result.seconds = bench::seconds_since(start);
        result.groups = installer.groups;
        result.stats = installer.getGroupingStats();
        for (const Package* p : installer.resolved()) {
            if (p->getType() != 's') throw std::runtime_error("a package was left out");
        }
    }
    std::set<Package*> owned(repository.packages.begin(), repository.packages.end());
    owned.insert(repository.removed.begin(), repository.removed.end());
    for (Package* p : owned) delete p;
    return result;
}

// The run with the median time of three, as the peer's: one run on a shared machine is noise.
Result run_case(int n, bool cycle) {
    std::vector<Result> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(run_once(n, cycle));
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
    return runs[1];
}

}  // namespace

int main(int argc, char** argv) {
    bench::run_apart_from_host(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {500, 1000, 2000, 4000};
    // Forked before any data is loaded, so that the peer's figures are its own.
    bench::Launcher launcher;

    char dir[] = "/tmp/install-sequence-bench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    Log::open(std::string(dir) + "/bench.log", true);
    Log::consoleLevel = -1;
    // Held for the whole run, as the installer does: every published step then reuses the open
    // lock file (the run is apart from the host, so the lock is private to it).
    const Lock running(Lock::SLOT_INSTALLER, false);

    std::cout << "case        packages   groups     seconds    us/package resolvers   attempts   testsolv s "
                 "ratio\n";
    int rc = 0;
    for (const bool cycle : {false, true}) {
        for (const int n : sizes) {
            try {
                const Result r = run_case(n, cycle);
                const std::string testcase = std::string(dir) + "/case.t";
                write_testcase(testcase, n, cycle);
                const bench::RunResult solv = launcher.medianRun(bench::Command{{"testsolv", "-r", testcase}});
                if (solv.exitCode != 0) throw std::runtime_error("testsolv failed");
                std::cout << std::left << std::setw(12) << (cycle ? "cycle" : "chain") << std::setw(11) << n
                          << std::setw(11) << r.groups << std::setw(11) << std::fixed << std::setprecision(3)
                          << r.seconds << std::setw(11) << std::setprecision(1) << r.seconds * 1e6 / n << std::setw(12)
                          << r.stats.resolvers << std::setw(11) << r.stats.attempts << std::setprecision(3)
                          << std::setw(11) << solv.seconds << bench::ratio(r.seconds, solv.seconds) << "\n"
                          << std::flush;
            } catch (const error& e) {
                std::cerr << (cycle ? "cycle " : "chain ") << n << ": " << e.getText();
                rc = 1;
            } catch (const std::exception& e) {
                std::cerr << (cycle ? "cycle " : "chain ") << n << ": " << e.what() << "\n";
                rc = 1;
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
