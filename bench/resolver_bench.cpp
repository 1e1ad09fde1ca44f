// Benchmark of the package model and the resolver on this machine's APT lists: conversion to the
// package-cache line format, loading into a Repository, and install requests resolved by
// PkgManager, by libsolv's testsolv and by apt-get --simulate on the same data in the same run.
//
// Usage: resolver_bench --work DIR --status FILE --apt-config FILE --arch ARCH [--digests FILE]
//                       [--expect LABEL=DIGEST]... LIST...
// DIR is a private directory for the converted data; FILE the dpkg status copy; the apt
// configuration points apt-get at a private state over the same lists and status. Every figure
// pairs whole processes (this program started again for one step) with the peer's; the
// in-process step figures stand beside them, labelled. A contents digest that differs from the
// expected one or from an earlier run's of the same input (the digest file), and an answer that
// differs from testsolv's where the version rules agree, fail the run.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "DebIndex.h"
#include "YumMetadata.h"
#include "common/Log.h"
#include "common/error.h"
#include "driver/FlowServices.h"
#include "packages/PkgManager.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"
#include "sources/SourceRepodata.h"
#include "sources/SourceSysStd.h"

namespace {

using bench::Clock;
using bench::proc_status_kb;
using bench::ratio;
using bench::reset_peak_rss;
using bench::RunResult;
using bench::seconds_since;

bench::Launcher* launcher = nullptr;

// label -> digest given with --expect; a mismatch fails the run at its end.
std::map<std::string, std::string> expected;
bool mismatch = false;

// Pairs of whole-process runs per figure.
constexpr int wholePairs = 3;

// Digests of earlier runs of the same input (--digests FILE), checked without being given.
std::unique_ptr<bench::DigestRecord> record;

void check_expected(const std::string& label, const bench::RepositorySummary& summary, const std::string& input) {
    if (record && !record->check(label, input, summary.digest, std::cout)) mismatch = true;
    auto it = expected.find(label);
    if (it == expected.end()) return;
    if (summary.digest.compare(0, it->second.size(), it->second) == 0 && !it->second.empty()) {
        std::cout << "  " << label << " contents as expected\n";
        return;
    }
    std::cout << "  " << label << " CONTENTS DIFFER from the expected digest " << it->second << "\n";
    mismatch = true;
}

bench::Command peer(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    bench::Command command;
    command.argv = argv;
    command.env = extraEnv;
    command.env.push_back("LC_ALL=C");
    command.captureOutput = true;
    return command;
}

// Runs the peer without a shell; standard output is captured, standard error discarded.
RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {}) {
    return launcher->run(peer(argv, extraEnv));
}

RunResult median_run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {}) {
    return launcher->medianRun(peer(argv, extraEnv));
}

struct Request {
    std::string label;
    std::vector<std::string> names;
};

// What a resolver decided: package name -> version to install, and names to remove.
struct Outcome {
    bool solved = false;
    std::map<std::string, std::string> install;
    std::set<std::string> remove;
    std::string note;
};

struct Data {
    std::vector<bench::DebRecord> installed;
    std::vector<bench::DebRecord> available;
    // name -> versions, to read package names back out of libsolv's "name-evr.arch@repo".
    std::map<std::string, std::set<std::string>> versions;
};

Outcome parse_testsolv(const RunResult& run, const Data& data) {
    Outcome outcome;
    std::istringstream in(run.out);
    std::string line;
    bool problem = false;
    auto name_of = [&](std::string word, std::string* version) {
        word = word.substr(0, word.rfind('@'));
        word = word.substr(0, word.rfind('.'));
        for (auto dash = word.find('-'); dash != std::string::npos; dash = word.find('-', dash + 1)) {
            auto it = data.versions.find(word.substr(0, dash));
            if (it != data.versions.end() && it->second.count(word.substr(dash + 1))) {
                if (version) *version = word.substr(dash + 1);
                return word.substr(0, dash);
            }
        }
        return word;
    };
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, a, b;
        words >> kind >> a >> b;
        std::string version;
        if (kind == "problem") {
            problem = true;
        } else if (kind == "install" || kind == "multiinstall") {
            const std::string name = name_of(a, &version);
            outcome.install[name] = version;
        } else if (kind == "upgrade" || kind == "downgrade" || kind == "change") {
            const std::string name = name_of(b, &version);
            outcome.install[name] = version;
        } else if (kind == "erase") {
            outcome.remove.insert(name_of(a, nullptr));
        }
    }
    outcome.solved = !problem && run.exitCode == 0;
    if (problem) outcome.note = "problems reported";
    return outcome;
}

Outcome parse_apt(const RunResult& run) {
    Outcome outcome;
    std::istringstream in(run.out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, next;
        words >> kind >> name;
        if (kind == "Inst") {
            std::string version;
            while (words >> next) {
                if (next[0] == '(') {
                    version = next.substr(1);
                    break;
                }
            }
            outcome.install[name] = version;
        } else if (kind == "Remv") {
            outcome.remove.insert(name);
        }
    }
    outcome.solved = run.exitCode == 0;
    if (!outcome.solved) outcome.note = "apt-get exit " + std::to_string(run.exitCode);
    return outcome;
}

bool same_outcome(const Outcome& a, const Outcome& b) {
    return a.solved == b.solved && (!a.solved || (a.install == b.install && a.remove == b.remove));
}

const char* const unexplainedDifference = "different choices among providers or versions (see the names above)";

// Why our outcome differs from testsolv's: the alternatives cut to the first, or the requested
// packages' requirements that the package model leaves unresolved (its version order is RPM's,
// where '~' sorts after the text before it, not before it as in Debian's).
std::string why_different(Repository& repository, const Request& request, const Outcome& ours, const Outcome& solv,
                          const Outcome& solvFirst) {
    if (same_outcome(ours, solv)) return "";
    if (same_outcome(ours, solvFirst)) return "alternatives cut to the first: testsolv agrees when it has only those";
    std::ostringstream os;
    for (const auto& name : request.names) {
        for (Package* p : repository.findByName(StringPool::intern(name))) {
            auto it = repository.unresolved.find(p);
            if (it == repository.unresolved.end()) continue;
            const std::string text = to_string(*it->second);
            os << (os.tellp() > 0 ? "; " : "") << "model leaves " << *p << " requiring '" << text << "' unresolved"
               << (text.find('~') != std::string::npos ? " ('~' in the model's RPM version order)" : "");
        }
    }
    if (os.tellp() > 0) return os.str();
    return unexplainedDifference;
}

// A difference that neither the cut alternatives nor the model's version order explains is a
// wrong answer: it fails the run.
void check_agreement(Repository& repository, const Request& request, const Outcome& ours, const Outcome& solv,
                     const Outcome& solvFirst, std::ostream& details) {
    const std::string why = why_different(repository, request, ours, solv, solvFirst);
    if (why.empty()) return;
    details << "\n  why: " << why;
    if (why == unexplainedDifference) {
        details << "\n  WRONG ANSWER: the version rules agree here, so the answers must too";
        mismatch = true;
    }
}

// Agreement of two outcomes, with the names that differ.
std::string compare(const Outcome& ours, const Outcome& peer) {
    if (!ours.solved || !peer.solved) {
        if (ours.solved == peer.solved) return "agree: no solution";
        return std::string("DISAGREE: ") + (ours.solved ? "peer found none" : "we found none");
    }
    std::vector<std::string> onlyOurs, onlyPeer, versionDiff;
    for (const auto& [name, version] : ours.install) {
        auto it = peer.install.find(name);
        if (it == peer.install.end())
            onlyOurs.push_back(name);
        else if (it->second != version)
            versionDiff.push_back(name + " " + version + "/" + it->second);
    }
    for (const auto& [name, version] : peer.install)
        if (!ours.install.count(name)) onlyPeer.push_back(name);
    std::vector<std::string> removeDiff;
    for (const auto& name : ours.remove)
        if (!peer.remove.count(name)) removeDiff.push_back("-" + name + "(ours)");
    for (const auto& name : peer.remove)
        if (!ours.remove.count(name)) removeDiff.push_back("-" + name + "(peer)");
    if (onlyOurs.empty() && onlyPeer.empty() && versionDiff.empty() && removeDiff.empty())
        return "agree: identical (" + std::to_string(ours.install.size()) + " installs)";
    std::ostringstream os;
    auto list = [&](const char* title, const std::vector<std::string>& names) {
        if (names.empty()) return;
        os << "\n      " << title << " (" << names.size() << "):";
        for (std::size_t i = 0; i < names.size() && i < 12; ++i) os << " " << names[i];
        if (names.size() > 12) os << " ...";
    };
    os << "differ: ours " << ours.install.size() << " installs, peer " << peer.install.size();
    list("only ours", onlyOurs);
    list("only peer", onlyPeer);
    list("other version ours/peer", versionDiff);
    list("removals", removeDiff);
    return os.str();
}

void write_testcase(const std::string& path, const Data& data, const std::string& arch, const Request& request,
                    bool firstOnly) {
    std::ofstream out(path);
    out << "repo system 0 testtags <inline>\n";
    for (const auto& r : data.installed) bench::write_testtags_record(out, r, firstOnly);
    out << "repo available 0 testtags <inline>\n";
    for (const auto& r : data.available) bench::write_testtags_record(out, r, firstOnly);
    out << "system " << arch << " deb system\n";
    for (const auto& name : request.names) out << "job install name " << name << "\n";
    out << "result transaction,problems <inline>\n";
}

// Resolves the request on the repository itself, as a run of the installer does.
Outcome resolve_in(Repository& repository, const std::string& arch, const Request& request, double& seconds) {
    Outcome outcome;
    cpkgs_t list;
    for (const auto& name : request.names) {
        Package* newest = repository.findNewest(name);
        // Installed at the newest version: there is nothing to ask for.
        const Package* installed = repository.findInstalled(StringPool::intern(name));
        if (newest && installed && !(*newest->getVersion() > *installed->getVersion())) continue;
        if (newest) list.push_back(newest);
    }
    const auto start = Clock::now();
    if (list.empty()) {
        seconds = seconds_since(start);
        outcome.solved = true;
        outcome.note = "nothing to install";
        return outcome;
    }
    try {
        PkgManager manager(repository, list, PkgManager::Options());
        manager.os_arch = arch;
        manager.blackListUnresolved();
        manager.findNecessaryPackages(false);
        PkgManager::Summary summary;
        manager.getSummary(summary);
        outcome.solved = true;
    } catch (const error& e) {
        outcome.note = e.getText();
        while (!outcome.note.empty() && outcome.note.back() == '\n') outcome.note.pop_back();
        const auto lf = outcome.note.find('\n');
        if (lf != std::string::npos) outcome.note.erase(lf);
    }
    seconds = seconds_since(start);
    if (!outcome.solved) return outcome;
    for (const Package* p : list) {
        if (p->getType() == 's') continue;
        const std::string name = p->name;
        if (p->getType() == 'd') {
            const std::string prefix = "dummy_obsoleter_";
            if (name.compare(0, prefix.size(), prefix) == 0) outcome.remove.insert(name.substr(prefix.size()));
            continue;
        }
        outcome.install[name] = p->getVersion()->asString();
    }
    return outcome;
}

Outcome resolve_ours(Repository& base, const std::string& arch, const Request& request, double& seconds) {
    // A copy per request: the resolver adds its removers to the repository it works on.
    Repository repository(base);
    return resolve_in(repository, arch, request, seconds);
}

// An outcome as lines ("install NAME VERSION", "remove NAME", "unsolved NOTE"), for the whole-
// process runs to hand theirs back.
std::string outcome_lines(const Outcome& outcome) {
    std::ostringstream os;
    if (!outcome.solved) os << "unsolved " << outcome.note << "\n";
    for (const auto& [name, version] : outcome.install) os << "install " << name << " " << version << "\n";
    for (const auto& name : outcome.remove) os << "remove " << name << "\n";
    return os.str();
}

Outcome parse_outcome_lines(const std::string& text) {
    Outcome outcome;
    outcome.solved = true;
    std::istringstream in(text);
    for (std::string kind; in >> kind;) {
        std::string rest;
        std::getline(in, rest);
        std::istringstream words(rest);
        std::string name, version;
        words >> name >> version;
        if (kind == "unsolved") {
            outcome.solved = false;
            outcome.note = rest.empty() ? rest : rest.substr(1);
        } else if (kind == "install") {
            outcome.install[name] = version;
        } else if (kind == "remove") {
            outcome.remove.insert(name);
        }
    }
    return outcome;
}

// The rpm path's data as the installer reads it: the installed set, then the yum repository
// through the repodata source (its primary list parsed once and then read from where it is kept,
// as the installer keeps it between runs), then the links.
void load_rpm_path(Repository& repository, std::unique_ptr<SourceRepodata>& source, const std::string& dir) {
    std::FILE* in = std::fopen((dir + "/installed.cache").c_str(), "r");
    if (!in) throw std::runtime_error("cannot reopen the installed packages");
    repository.addFromCache(in, 's', Repository::DUPS_APPEND, nullptr);
    std::fclose(in);
    source = std::make_unique<SourceRepodata>(&repository, dir + "/yumrepo", "", "", dir + "/target");
    source->cacheDirectory = dir + "/metadata-cache";
    source->getBrief();
    repository.resolveRequires();
}

struct LoadFigures {
    double loadSeconds = 0;
    double linkSeconds = 0;
    long growthKb = 0;
};

// addFromCache of the installed and the available packages, then resolveRequires.
LoadFigures load_into(Repository& repository, const std::string& installedPath, const std::string& cachePath) {
    LoadFigures figures;
    reset_peak_rss();
    const long before = proc_status_kb("VmRSS");
    auto start = Clock::now();
    std::FILE* in = std::fopen(installedPath.c_str(), "r");
    std::FILE* av = std::fopen(cachePath.c_str(), "r");
    if (!in || !av) throw std::runtime_error("cannot reopen the package cache");
    repository.addFromCache(in, 's', Repository::DUPS_APPEND, nullptr);
    repository.addFromCache(av, 'u', Repository::DUPS_APPEND, nullptr);
    std::fclose(in);
    std::fclose(av);
    figures.loadSeconds = seconds_since(start);
    start = Clock::now();
    repository.resolveRequires();
    figures.linkSeconds = seconds_since(start);
    figures.growthKb = proc_status_kb("VmHWM") - before;
    return figures;
}

// The same in a fresh run of this program (--load-only), started by the launcher: a cold start
// every time, as the peer has, in a process that holds nothing else.
LoadFigures load_in_fresh_process(const std::string& work, const std::string& installedPath,
                                  const std::string& cachePath) {
    const RunResult result = run({bench::self_path(), "--load-only", work, installedPath, cachePath});
    LoadFigures figures;
    std::istringstream in(result.out);
    if (result.exitCode != 0 || !(in >> figures.loadSeconds >> figures.linkSeconds >> figures.growthKb))
        throw std::runtime_error("the loading run failed");
    return figures;
}

// ---- the scaling series: the load at a quarter, half, once and twice the available packages

// The record with every name it holds (its own, its relations', its provides') given the suffix:
// a second, disjoint universe of the same shape, so that twice the data is twice the same work.
bench::DebRecord renamed(bench::DebRecord record, const std::string& suffix) {
    record.name += suffix;
    for (auto& alternatives : record.depends)
        for (auto& relation : alternatives) relation.name += suffix;
    for (auto& relation : record.provides) relation.name += suffix;
    for (auto& relation : record.conflicts) relation.name += suffix;
    return record;
}

// The available packages at the scale (in quarters): the first part of the lists below one, the
// lists and their renamed copies above it.
std::vector<bench::DebRecord> scaled(const std::vector<bench::DebRecord>& available, int quarters) {
    if (quarters <= 4) return {available.begin(), available.begin() + available.size() * quarters / 4};
    std::vector<bench::DebRecord> records = available;
    for (int copy = 2; copy * 4 <= quarters; ++copy)
        for (const auto& r : available) records.push_back(renamed(r, ".copy" + std::to_string(copy)));
    return records;
}

// Our whole-process load of the package cache against testsolv reading the same packages, at
// each size: time and peak memory of both, paired.
void scaling_series(const Data& data, const std::string& arch, const std::string& work) {
    std::cout << "Scaling series, whole processes paired (this program loading the cache / testsolv reading the "
                 "testcase), medians of "
              << wholePairs << " pairs:\n"
              << std::left << std::setw(7) << "size" << std::right << std::setw(10) << "packages" << std::setw(10)
              << "ours s" << std::setw(12) << "testsolv s" << std::setw(30) << "time ratio (min, max)" << std::setw(10)
              << "ours MiB" << std::setw(14) << "testsolv MiB" << std::setw(14) << "memory ratio"
              << "\n";
    const std::string installedPath = work + "/installed.cache";
    for (const int quarters : {1, 2, 4, 8}) {
        const std::string tag = std::to_string(quarters) + "q";
        Data part;
        part.installed = data.installed;
        part.available = scaled(data.available, quarters);
        bench::Offers offers;
        bench::add_offers(offers, part.installed);
        bench::add_offers(offers, part.available);
        const std::string cachePath = work + "/scaled-" + tag + ".cache";
        {
            bench::ConversionStats stats;
            std::ofstream out(cachePath);
            for (const auto& r : part.available) bench::write_cache_record(out, r, false, offers, stats);
        }
        const std::string testcase = work + "/scaled-" + tag + ".t";
        write_testcase(testcase, part, arch, Request{"load", {}}, false);
        const bench::PairedRuns runs =
            bench::paired_runs(*launcher, peer({bench::self_path(), "--load-only", work, installedPath, cachePath}, {}),
                               peer({"testsolv", "-r", testcase}, {}), wholePairs);
        std::ostringstream time;
        time << std::fixed << std::setprecision(2) << runs.ratio << "x (" << runs.minRatio << ", " << runs.maxRatio
             << ")";
        const std::string size = quarters == 1 ? "1/4" : quarters == 2 ? "1/2" : std::to_string(quarters / 4) + "x";
        std::cout << std::left << std::setw(7) << size << std::right << std::setw(10)
                  << part.available.size() + part.installed.size() << std::setw(10) << runs.a.seconds << std::setw(12)
                  << runs.b.seconds << std::setw(30) << time.str() << std::setw(10) << runs.a.maxRssKb / 1024
                  << std::setw(14) << runs.b.maxRssKb / 1024 << std::setw(14) << ratio(runs.a.maxRssKb, runs.b.maxRssKb)
                  << "\n";
        if (runs.a.exitCode != 0 || runs.b.exitCode != 0) {
            std::cout << "  LOAD FAILED at size " << size << " (exit " << runs.a.exitCode << " / " << runs.b.exitCode
                      << ")\n";
            mismatch = true;
        }
        std::filesystem::remove(cachePath);
        std::filesystem::remove(testcase);
    }
    std::cout << "\n";
}

// ---- the rpm path: the same packages as a yum repository, read by the repodata source

struct Evr {
    std::string epoch;
    std::string version;
    std::string release;
};

// Split as the yum metadata is written: epoch before ':', release after the last '-'.
Evr split_evr(const std::string& debian) {
    Evr evr;
    evr.version = debian;
    if (const auto colon = evr.version.find(':'); colon != std::string::npos) {
        evr.epoch = evr.version.substr(0, colon);
        evr.version.erase(0, colon + 1);
    }
    if (const auto dash = evr.version.rfind('-'); dash != std::string::npos) {
        evr.release = evr.version.substr(dash + 1);
        evr.version.erase(dash);
    }
    return evr;
}

std::string rpm_arch(const std::string& arch) {
    if (arch == "all") return "noarch";
    if (arch == "amd64") return "x86_64";
    return arch;
}

std::string rpm_relation(const bench::DebRelation& r) {
    if (r.op.empty()) return r.name;
    const std::string op = r.op == "<<" ? "<" : r.op == ">>" ? ">" : r.op;
    return r.name + " " + op + " " + r.version;
}

// rpm wants a release and no '-' in the version; a Debian native package has no revision, so
// such installed packages cannot stand in an rpm database as they are in the repository.
bool representable_in_rpm(const bench::DebRecord& r) {
    const Evr evr = split_evr(r.version);
    return !evr.release.empty() && evr.version.find('-') == std::string::npos;
}

// The installed package as SourceSysRPM's brief read gives it.
void write_rpm_installed(std::ostream& out, const bench::DebRecord& r) {
    const Evr evr = split_evr(r.version);
    out << "F:system_installed_brief_" << r.name << "-" << evr.version << "-" << evr.release << ".rpm\nN:" << r.name
        << "\n";
    if (!evr.epoch.empty()) out << "E:" << evr.epoch << "\n";
    out << "V:" << evr.version << "\nL:" << evr.release << "\nA:" << rpm_arch(r.arch) << "\nP:" << r.name << " = "
        << r.version << "\n";
    for (const auto& p : r.provides) out << "P:" << rpm_relation(p) << "\n";
    out << "X:\n";
}

void write_rpm_testtags(std::ostream& out, const bench::DebRecord& r) {
    const Evr evr = split_evr(r.version);
    out << "#>=Pkg: " << r.name << " " << (evr.epoch.empty() ? "" : evr.epoch + ":") << evr.version << " "
        << evr.release << " " << rpm_arch(r.arch) << "\n#>=Prv: " << r.name << " = " << r.version << "\n";
    for (const auto& p : r.provides) out << "#>=Prv: " << rpm_relation(p) << "\n";
}

// One spec whose subpackages are the installed packages, each with its own version and provides.
void write_installed_spec(const std::string& path, const std::vector<bench::DebRecord>& installed) {
    std::ofstream out(path);
    out << "Name: setwright-bench-installed\nVersion: 1\nRelease: 1\nSummary: s\nLicense: l\n%description\nd\n";
    for (const auto& r : installed) {
        const Evr evr = split_evr(r.version);
        out << "%package -n " << r.name << "\nVersion: " << evr.version << "\nRelease: " << evr.release << "\n";
        if (!evr.epoch.empty()) out << "Epoch: " << evr.epoch << "\n";
        // A subpackage is built for the main package's (the host's) architecture or for noarch.
        out << "Summary: s\n" << (rpm_arch(r.arch) == "noarch" ? "BuildArch: noarch\n" : "");
        for (const auto& p : r.provides) out << "Provides: " << rpm_relation(p) << "\n";
        out << "%description -n " << r.name << "\nd\n%files -n " << r.name << "\n";
    }
}

// dnf's own copy of the repository: primary only, and a release "0" for the packages that have
// none (Debian native packages), without which dnf fails while it prints the transaction.
void write_dnf_repo(const std::string& primaryPlain, const std::string& repo) {
    std::filesystem::create_directories(repo + "/repodata");
    std::ifstream in(primaryPlain);
    std::ofstream out(repo + "/repodata/primary.xml");
    const std::string head = "  <version epoch=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, head.size(), head) == 0 && line.find(" rel=\"") == std::string::npos && line.size() > 2 &&
            line.compare(line.size() - 2, 2, "/>") == 0)
            line.insert(line.size() - 2, " rel=\"0\"");
        out << line << "\n";
    }
    std::ofstream index(repo + "/repodata/repomd.xml");
    index << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<repomd xmlns=\"http://linux.duke.edu/metadata/repo\">\n"
          << "  <data type=\"primary\">\n    <location href=\"repodata/primary.xml\"/>\n  </data>\n</repomd>\n";
}

// dnf's release "0" of a package that has none in the repository.
Outcome without_added_release(Outcome outcome, const Data& data) {
    for (auto& [name, version] : outcome.install) {
        const std::string bare = version.size() > 2 ? version.substr(0, version.size() - 2) : version;
        auto known = data.versions.find(name);
        if (version.size() > 2 && version.compare(version.size() - 2, 2, "-0") == 0 && known != data.versions.end() &&
            known->second.count(bare))
            version = bare;
    }
    return outcome;
}

std::string without_zero_epoch(const std::string& version) {
    return version.compare(0, 2, "0:") == 0 ? version.substr(2) : version;
}

Outcome normalized(Outcome outcome) {
    std::map<std::string, std::string> install;
    for (const auto& [name, version] : outcome.install) install[name] = without_zero_epoch(version);
    outcome.install = install;
    return outcome;
}

// dnf --assumeno prints the transaction as a table; a name too long for its column stands on a
// line of its own and the rest of the row follows on the next.
Outcome parse_dnf(const RunResult& run) {
    Outcome outcome;
    std::istringstream in(run.out);
    std::string line;
    std::string section;
    std::string pending;
    bool resolved = false;
    while (std::getline(in, line)) {
        if (line.rfind("Dependencies resolved.", 0) == 0) resolved = true;
        if (line.empty() || line[0] == '=') continue;
        if (line[0] != ' ') {
            section = line.back() == ':' ? line : "";
            if (line.rfind("Transaction Summary", 0) == 0) section.clear();
            continue;
        }
        if (section.empty()) continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0] == "replacing") continue;
        if (w.size() == 1) {
            pending = w[0];
            continue;
        }
        if (!pending.empty()) {
            w.insert(w.begin(), pending);
            pending.clear();
        }
        if (w.size() < 3) continue;
        if (section.rfind("Removing", 0) == 0)
            outcome.remove.insert(w[0]);
        else
            outcome.install[w[0]] = w[2];
    }
    outcome.solved = resolved;
    if (!resolved) outcome.note = "dnf exit " + std::to_string(run.exitCode) + ", no transaction";
    return outcome;
}

void rpm_path(const Data& data, const std::vector<Request>& requests, const std::string& work) {
    namespace fs = std::filesystem;
    const std::string dir = work + "/rpm";
    fs::create_directories(dir);
    const std::string arch = "x86_64";
    std::vector<bench::DebRecord> available;
    {
        std::set<std::string> seen;
        for (const auto& r : data.available)
            if (seen.insert(r.name + " " + r.version + " " + r.arch).second) available.push_back(r);
    }
    std::vector<bench::DebRecord> installed;
    std::size_t leftOut = 0;
    for (const auto& r : data.installed) {
        if (representable_in_rpm(r))
            installed.push_back(r);
        else
            ++leftOut;
    }
    auto start = Clock::now();
    const bench::YumRepoFiles files = bench::write_yum_repo(available, dir + "/yumrepo", dir);
    const double writeSeconds = seconds_since(start);
    {
        std::ofstream out(dir + "/installed.cache");
        for (const auto& r : installed) write_rpm_installed(out, r);
    }
    std::cout << "\nThe rpm path: " << files.packages << " packages as a yum repository (written in " << writeSeconds
              << " s), " << installed.size() << " installed as rpm packages; " << leftOut
              << " installed Debian packages left out of every installed set here (no revision, or a '-' in the "
                 "upstream version: no rpm release to give them)\n";

    // Ours: the installed set as the rpm reader gives it, the repository through the repodata source.
    Repository repository;
    std::unique_ptr<SourceRepodata> source;
    const bench::Measure load = bench::measure([&] { load_rpm_path(repository, source, dir); });
    std::cout << "  ours, in-process step: installed cache + SourceRepodata brief read (primary list parsed and "
                 "kept; the whole-process runs below read the kept list) + resolveRequires "
              << load.seconds << " s, RSS +" << (load.peakKb - load.baseKb) / 1024 << " MiB, "
              << repository.packages.size() << " packages\n";

    // testsolv: the installed set in testtags, the repository as rpmmd2solv makes it of primary.xml.
    const RunResult convert = launcher->run(bench::Command{{"rpmmd2solv"}, files.primaryPlain, {}, true});
    {
        std::ofstream out(dir + "/available.solv", std::ios::binary);
        out << convert.out;
    }
    auto write_rpm_testcase = [&](const std::string& path, const Request& request) {
        std::ofstream out(path);
        out << "repo system 0 testtags <inline>\n";
        for (const auto& r : installed) write_rpm_testtags(out, r);
        // Relative to the testcase.
        out << "repo available 0 solv available.solv\n";
        out << "system " << arch << " rpm system\n";
        for (const auto& name : request.names) out << "job install name " << name << "\n";
        out << "result transaction,problems <inline>\n";
    };
    write_rpm_testcase(dir + "/load.t", Request{"load", {}});
    const RunResult solvLoad = median_run({"testsolv", "-r", dir + "/load.t"});
    std::cout << "  rpmmd2solv of primary.xml " << convert.seconds << " s (" << convert.maxRssKb / 1024
              << " MiB); testsolv reading the installed set and the .solv (no job) " << solvLoad.seconds << " s ("
              << solvLoad.maxRssKb / 1024 << " MiB)\n";

    // dnf: an rpm database of the installed set in a private root, the repository as a local one.
    bool dnfReady = false;
    const std::string root = dir + "/root";
    const std::string conf = dir + "/dnf.conf";
    try {
        write_installed_spec(dir + "/installed.spec", installed);
        const RunResult build = run({"rpmbuild", "-bb", "--quiet", "--define", "_topdir " + dir + "/rpmbuild",
                                     "--define", "_build_id_links none", dir + "/installed.spec"});
        std::vector<std::string> rpms;
        if (fs::exists(dir + "/rpmbuild/RPMS"))
            for (const auto& entry : fs::recursive_directory_iterator(dir + "/rpmbuild/RPMS"))
                if (entry.path().extension() == ".rpm") rpms.push_back(entry.path().string());
        std::vector<std::string> install = {"rpm",      "--root",      root,           "-i",           "--justdb",
                                            "--nodeps", "--noscripts", "--notriggers", "--ignorearch", "--ignoreos"};
        install.insert(install.end(), rpms.begin(), rpms.end());
        fs::create_directories(root);
        const RunResult initdb = run({"rpm", "--root", root, "--initdb"});
        const RunResult db = rpms.empty() ? RunResult{} : run(install);
        write_dnf_repo(files.primaryPlain, dir + "/dnfrepo");
        std::ofstream out(conf);
        out << "[main]\ngpgcheck=0\nplugins=0\nreposdir=" << dir << "/no-repos\ncachedir=/var/cache/bench-dnf\n"
            << "install_weak_deps=False\nbest=True\n[available]\nname=available\nbaseurl=file://" << dir
            << "/dnfrepo\nenabled=1\ngpgcheck=0\n";
        dnfReady = build.exitCode == 0 && initdb.exitCode == 0 && db.exitCode == 0 && rpms.size() == installed.size();
        std::cout << "  dnf: rpm database of " << rpms.size() << " packages (rpmbuild exit " << build.exitCode
                  << ", rpm exit " << db.exitCode << ")" << (dnfReady ? "" : " - not usable, dnf left out") << "\n";
    } catch (const std::runtime_error& e) {
        // rpmbuild, rpm or dnf missing: the other peers still run.
        std::cout << "  dnf left out: " << e.what() << "\n";
    }
    auto dnf_args = [&](const Request& request) {
        std::vector<std::string> args = {"dnf",          "-c", conf,         "--installroot", root,
                                         "--releasever", "1",  "--assumeno", "install"};
        args.insert(args.end(), request.names.begin(), request.names.end());
        return args;
    };
    if (dnfReady) {
        try {
            // The first call turns the metadata into dnf's own cache; the requests then reuse it.
            const RunResult cold = run(dnf_args(Request{"cold", {"make"}}));
            std::cout << "  dnf first call (reads the metadata into its cache) " << cold.seconds << " s ("
                      << cold.maxRssKb / 1024 << " MiB)\n";
        } catch (const std::runtime_error& e) {
            dnfReady = false;
            std::cout << "  dnf left out: " << e.what() << "\n";
        }
    }

    std::cout << "\nWhole processes, paired (ours: this program loading the installed set and the yum repository\n"
                 "and resolving the request; testsolv: its testcase with the .solv; dnf: its warm cache), medians of "
              << wholePairs << " pairs;\nthe in-process step is our resolution alone, on data already loaded.\n"
              << std::left << std::setw(15) << "request" << std::right << std::setw(10) << "ours s" << std::setw(12)
              << "testsolv s" << std::setw(10) << "dnf s" << std::setw(12) << "ours/solv" << std::setw(12) << "ours/dnf"
              << std::setw(14) << "in-process s"
              << "\n";
    std::ostringstream details;
    const std::string self = bench::self_path();
    for (const Request& request : requests) {
        std::vector<double> ourTimes(3);
        Outcome ours;
        for (double& t : ourTimes) ours = resolve_ours(repository, arch, request, t);
        std::sort(ourTimes.begin(), ourTimes.end());
        ours = normalized(ours);
        const std::string testcase = dir + "/" + std::to_string(&request - &requests[0]) + ".t";
        write_rpm_testcase(testcase, request);
        std::vector<std::string> oursArgs = {self, "--rpm-request", dir, arch};
        oursArgs.insert(oursArgs.end(), request.names.begin(), request.names.end());
        const bench::PairedRuns vsSolv =
            bench::paired_runs(*launcher, peer(oursArgs, {}), peer({"testsolv", "-r", testcase}, {}), wholePairs);
        const Outcome solv = normalized(parse_testsolv(vsSolv.b, data));
        const Outcome oursWhole = normalized(parse_outcome_lines(vsSolv.a.out));
        bench::PairedRuns vsDnf;
        Outcome dnf;
        if (dnfReady) {
            vsDnf = bench::paired_runs(*launcher, peer(oursArgs, {}), peer(dnf_args(request), {}), wholePairs);
            dnf = without_added_release(normalized(parse_dnf(vsDnf.b)), data);
        }
        std::cout << std::left << std::setw(15) << request.label << std::right << std::setw(10) << vsSolv.a.seconds
                  << std::setw(12) << vsSolv.b.seconds << std::setw(10) << vsDnf.b.seconds << std::setw(12)
                  << ratio(vsSolv.ratio, 1) << std::setw(12) << (dnfReady ? ratio(vsDnf.ratio, 1) : "-")
                  << std::setw(14) << ourTimes[1] << "\n";
        details << request.label << ":\n  ours: "
                << (ours.solved ? std::to_string(ours.install.size()) + " installs, " +
                                      std::to_string(ours.remove.size()) + " removals"
                                : "no solution: " + ours.note)
                << "\n  vs testsolv: " << compare(ours, solv);
        check_agreement(repository, request, ours, solv, solv, details);
        if (vsSolv.a.exitCode != 0 || !same_outcome(oursWhole, ours)) {
            details << "\n  THE WHOLE-PROCESS RUN ANSWERED OTHERWISE (exit " << vsSolv.a.exitCode
                    << "): " << compare(oursWhole, ours);
            mismatch = true;
        }
        if (dnfReady) details << "\n  vs dnf: " << compare(ours, dnf);
        details << "\n  peak memory: ours " << vsSolv.a.maxRssKb / 1024 << " MiB, testsolv " << vsSolv.b.maxRssKb / 1024
                << " MiB, dnf " << vsDnf.b.maxRssKb / 1024 << " MiB\n";
    }
    {
        // What the end of a run saves: the model kept to the exit instead of freed object by object.
        std::vector<std::string> kept = {self, "--rpm-request", dir, arch};
        kept.insert(kept.end(), requests.front().names.begin(), requests.front().names.end());
        std::vector<std::string> freed = kept;
        freed[1] = "--rpm-request-freed";
        const bench::PairedRuns ending = bench::paired_runs(*launcher, peer(kept, {}), peer(freed, {}), wholePairs);
        std::cout << "rpm path, " << requests.front().label
                  << ", whole processes paired (model kept to the exit / freed object by object): "
                  << bench::to_string(ending) << "\n";
    }
    std::cout << "\n" << details.str();
}

}  // namespace

int main(int argc, char** argv) {
    bench::run_apart_from_host(argc, argv);
    // One load for the measurement: seconds of addFromCache and resolveRequires, RSS growth in kB.
    // --load-summary adds the contents line, for checking a change to the readers on kept data.
    if (argc == 5 && (std::string(argv[1]) == "--load-only" || std::string(argv[1]) == "--load-summary")) {
        try {
            Log::open(std::string(argv[2]) + "/resolver-load.log", true);
            Repository repository;
            const LoadFigures figures = load_into(repository, argv[3], argv[4]);
            std::cout << figures.loadSeconds << " " << figures.linkSeconds << " " << figures.growthKb << "\n";
            if (std::string(argv[1]) == "--load-summary")
                std::cout << bench::to_string(bench::summarize(repository)) << "\n";
            return 0;
        } catch (...) {
            return 1;
        }
    }
    // Whole-process runs, timed from outside against the peers: a request resolved after the load
    // (the Debian data or the rpm path's), and the dpkg reader alone.
    if (argc >= 6 && std::string(argv[1]) == "--deb-request") {
        try {
            Log::open(std::string(argv[2]) + "/resolver-request.log", true);
            Repository repository;
            load_into(repository, argv[3], argv[4]);
            double seconds = 0;
            std::cout << outcome_lines(resolve_in(repository, argv[5], Request{"", {argv + 6, argv + argc}}, seconds));
            return 0;
        } catch (...) {
            return 1;
        }
    }
    // --rpm-request ends as the installer's run does, its model kept to the exit; --rpm-request-freed
    // frees it object by object, for the comparison.
    if (argc >= 4 && (std::string(argv[1]) == "--rpm-request" || std::string(argv[1]) == "--rpm-request-freed")) {
        try {
            Log::open(std::string(argv[2]) + "/request.log", true);
            auto repository = std::make_unique<Repository>();
            std::unique_ptr<SourceRepodata> source;
            load_rpm_path(*repository, source, argv[2]);
            double seconds = 0;
            std::cout << outcome_lines(resolve_in(*repository, argv[3], Request{"", {argv + 4, argv + argc}}, seconds));
            if (std::string(argv[1]) == "--rpm-request") {
                keep_until_exit(std::unique_ptr<Source>(std::move(source)));
                keep_until_exit(std::move(repository));
            }
            return 0;
        } catch (...) {
            return 1;
        }
    }
    if (argc == 3 && std::string(argv[1]) == "--dpkg-only") {
        try {
            Log::open(std::string(argv[2]) + "/dpkg-read.log", true);
            Repository installed;
            SourceSysDeb reader(&installed);
            reader.getFull();
            std::cout << installed.packages.size() << " packages\n";
            return 0;
        } catch (...) {
            return 1;
        }
    }
    std::string work, statusPath, aptConfig, arch = "amd64";
    std::vector<std::string> lists;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--work" && i + 1 < argc)
            work = argv[++i];
        else if (a == "--status" && i + 1 < argc)
            statusPath = argv[++i];
        else if (a == "--apt-config" && i + 1 < argc)
            aptConfig = argv[++i];
        else if (a == "--arch" && i + 1 < argc)
            arch = argv[++i];
        else if (a == "--digests" && i + 1 < argc)
            record = std::make_unique<bench::DigestRecord>(argv[++i]);
        else if (a == "--expect" && i + 1 < argc) {
            const std::string e = argv[++i];
            expected[e.substr(0, e.find('='))] = e.find('=') == std::string::npos ? "" : e.substr(e.find('=') + 1);
        } else
            lists.push_back(a);
    }
    if (work.empty() || statusPath.empty() || aptConfig.empty() || lists.empty()) {
        std::cerr << "usage: resolver_bench --work DIR --status FILE --apt-config FILE [--arch ARCH] [--digests FILE] "
                     "[--expect LABEL=DIGEST]... LIST...\n";
        return 2;
    }
    // Forked before any data is loaded, so that the peers' peak memory is their own.
    bench::Launcher peers;
    launcher = &peers;
    Log::open(work + "/resolver.log", true);

    const std::vector<Request> requests = {
        {"small tool", {"nginx"}},   {"server stack", {"nginx", "mariadb-server", "php-fpm", "php-mysql", "postfix"}},
        {"desktop", {"gnome-core"}}, {"unsatisfiable", {"postfix", "exim4-daemon-light"}},
        {"installed", {"make"}},
    };

    try {
        std::cout << std::fixed << std::setprecision(3);
        // The installed-package reader on this machine's dpkg database, against dpkg-query alone; read
        // first, as at start-up. Whole processes of some tens of milliseconds: fifteen pairs.
        {
            // The median of three reads, as for the peer.
            std::vector<bench::Measure> reads;
            for (int i = 0; i < 3; ++i) {
                Repository scratch;
                SourceSysDeb reader(&scratch);
                reads.push_back(bench::measure([&] { reader.getFull(); }));
            }
            std::sort(reads.begin(), reads.end(),
                      [](const bench::Measure& a, const bench::Measure& b) { return a.seconds < b.seconds; });
            const bench::Measure deb = reads[1];
            Repository installed;
            SourceSysDeb reader(&installed);
            reader.getFull();
            const bench::PairedRuns whole = bench::paired_runs(
                *launcher, peer({bench::self_path(), "--dpkg-only", work}, {}),
                peer({"dpkg-query", "-W", "-f=${Package} ${Version} ${Architecture} ${Provides}\\n"}, {}), 15);
            const RunResult& query = whole.b;
            const bench::RepositorySummary read = bench::summarize(installed);
            std::cout << "dpkg reader, whole processes paired (this program reading the database / dpkg-query -W "
                         "alone): "
                      << bench::to_string(whole) << "; peak memory " << whole.a.maxRssKb / 1024 << " / "
                      << query.maxRssKb / 1024 << " MiB\n  in-process step: SourceSysDeb " << deb.seconds << " s (RSS +"
                      << (deb.peakKb - deb.baseKb) / 1024 << " MiB), ratio to the whole dpkg-query "
                      << ratio(deb.seconds, query.seconds) << "\n  contents: " << bench::to_string(read)
                      << " (input: dpkg-query's listing " << bench::text_digest(query.out) << ")\n";
            check_expected("dpkg", read, bench::text_digest(query.out));
        }

        // Conversion: APT lists and dpkg status into the package-cache line format.
        Data data;
        bench::ConversionStats stats;
        const std::string cachePath = work + "/packages.cache";
        auto start = Clock::now();
        data.installed = bench::read_deb_index(statusPath, true);
        for (const auto& path : lists) {
            auto records = bench::read_deb_index(path, false);
            for (auto& r : records) data.available.push_back(std::move(r));
        }
        const double parseSeconds = seconds_since(start);
        start = Clock::now();
        bench::Offers offers;
        bench::add_offers(offers, data.installed);
        bench::add_offers(offers, data.available);
        {
            std::ofstream out(work + "/installed.cache");
            for (const auto& r : data.installed) bench::write_cache_record(out, r, true, offers, stats);
        }
        bench::ConversionStats available;
        {
            std::ofstream out(cachePath);
            for (const auto& r : data.available) bench::write_cache_record(out, r, false, offers, available);
        }
        const double writeSeconds = seconds_since(start);
        for (const auto& r : data.installed) data.versions[r.name].insert(r.version);
        for (const auto& r : data.available) data.versions[r.name].insert(r.version);

        std::cout << "Data: " << data.available.size() << " available packages (" << available.atoms
                  << " dependency atoms) in " << lists.size() << " lists, " << data.installed.size() << " installed\n"
                  << "  alternatives cut to the first: " << available.cutAlternatives
                  << ", self-conflicts dropped: " << available.selfConflicts << "\n"
                  << "Conversion: read lists " << parseSeconds << " s, write package cache " << writeSeconds << " s\n";

        // Loading into the repository, installed packages first as at start-up: three times in a
        // fresh process each, then here for the requests.
        std::vector<LoadFigures> trials;
        for (int i = 0; i < 3; ++i) trials.push_back(load_in_fresh_process(work, work + "/installed.cache", cachePath));
        std::sort(trials.begin(), trials.end(), [](const LoadFigures& a, const LoadFigures& b) {
            return a.loadSeconds + a.linkSeconds < b.loadSeconds + b.linkSeconds;
        });
        const LoadFigures median = trials[1];
        Repository repository;
        const LoadFigures here = load_into(repository, work + "/installed.cache", cachePath);
        const double loadSeconds = median.loadSeconds;
        const double linkSeconds = median.linkSeconds;
        std::cout << "Load (median of 3 fresh processes): addFromCache " << loadSeconds << " s, resolveRequires "
                  << linkSeconds << " s, peak RSS +" << median.growthKb / 1024 << " MiB; here: " << here.loadSeconds
                  << " s + " << here.linkSeconds << " s, " << repository.packages.size() << " packages, "
                  << repository.unresolved.size() << " with unresolved requirements\n";
        const bench::RepositorySummary loaded = bench::summarize(repository);
        const std::string cacheInput = bench::files_digest({work + "/installed.cache", cachePath});
        std::cout << "  contents: " << bench::to_string(loaded) << " (input " << cacheInput << ")\n";
        check_expected("cache", loaded, cacheInput);

        // apt-get builds its binary cache once; the requests then reuse it.
        const std::vector<std::string> aptEnv = {"APT_CONFIG=" + aptConfig};
        const RunResult aptCold = run({"apt-get", "--simulate", "-q", "check"}, aptEnv);
        const RunResult aptWarm = median_run({"apt-get", "--simulate", "-q", "check"}, aptEnv);
        std::cout << "apt-get cache: build " << aptCold.seconds << " s (" << aptCold.maxRssKb / 1024
                  << " MiB), warm start " << aptWarm.seconds << " s, exit " << aptCold.exitCode << "/"
                  << aptWarm.exitCode << "\n";
        // testsolv reads the whole testcase on every call: an empty job measures that part.
        write_testcase(work + "/load.t", data, arch, Request{"load", {}}, false);
        const RunResult solvLoad = median_run({"testsolv", "-r", work + "/load.t"});
        std::cout << "testsolv: reading the testcase (no job) " << solvLoad.seconds << " s ("
                  << solvLoad.maxRssKb / 1024 << " MiB)\n"
                  << "  ratio ours (addFromCache + resolveRequires) / testsolv reading the same data: time "
                  << ratio(loadSeconds + linkSeconds, solvLoad.seconds) << ", memory (our growth / its peak) "
                  << ratio(median.growthKb, solvLoad.maxRssKb) << " (in-process steps)\n";
        const std::string self = bench::self_path();
        const bench::PairedRuns loadWhole =
            bench::paired_runs(*launcher, peer({self, "--load-only", work, work + "/installed.cache", cachePath}, {}),
                               peer({"testsolv", "-r", work + "/load.t"}, {}), wholePairs);
        std::cout << "  whole processes, paired (this program loading the cache / testsolv reading the testcase): "
                  << bench::to_string(loadWhole) << "; peak memory " << loadWhole.a.maxRssKb / 1024 << " / "
                  << loadWhole.b.maxRssKb / 1024 << " MiB = " << ratio(loadWhole.a.maxRssKb, loadWhole.b.maxRssKb)
                  << "\n\n";
        scaling_series(data, arch, work);

        std::cout << "Whole processes, paired (ours: this program loading the cache and resolving the request;\n"
                     "testsolv: its testcase; apt-get: its warm binary cache), medians of "
                  << wholePairs << " pairs; the in-process step is\nour resolution alone, on data already loaded; "
                  << "(net) = testsolv time minus its no-job run.\n"
                  << std::left << std::setw(15) << "request" << std::right << std::setw(10) << "ours s" << std::setw(12)
                  << "testsolv s" << std::setw(10) << "apt s" << std::setw(12) << "ours/solv" << std::setw(12)
                  << "ours/apt" << std::setw(14) << "in-process s" << std::setw(10) << "(net)"
                  << "\n";
        std::ostringstream details;
        for (const Request& request : requests) {
            std::vector<double> ourTimes(3);
            Outcome ours;
            for (double& t : ourTimes) ours = resolve_ours(repository, arch, request, t);
            std::sort(ourTimes.begin(), ourTimes.end());
            const double ourSeconds = ourTimes[1];

            const std::string testcase = work + "/" + std::to_string(&request - &requests[0]) + ".t";
            write_testcase(testcase, data, arch, request, false);
            std::vector<std::string> oursArgs = {self, "--deb-request", work, work + "/installed.cache", cachePath,
                                                 arch};
            oursArgs.insert(oursArgs.end(), request.names.begin(), request.names.end());
            const bench::PairedRuns vsSolv =
                bench::paired_runs(*launcher, peer(oursArgs, {}), peer({"testsolv", "-r", testcase}, {}), wholePairs);
            const RunResult& solvRun = vsSolv.b;
            const Outcome solv = parse_testsolv(solvRun, data);
            const Outcome oursWhole = parse_outcome_lines(vsSolv.a.out);
            const std::string sameModel = work + "/" + std::to_string(&request - &requests[0]) + "-first.t";
            write_testcase(sameModel, data, arch, request, true);
            const Outcome solvFirst = parse_testsolv(run({"testsolv", "-r", sameModel}), data);

            std::vector<std::string> aptArgs = {"apt-get", "--simulate", "-q", "install"};
            for (const auto& n : request.names) aptArgs.push_back(n);
            const bench::PairedRuns vsApt =
                bench::paired_runs(*launcher, peer(oursArgs, {}), peer(aptArgs, aptEnv), wholePairs);
            const RunResult& aptRun = vsApt.b;
            const Outcome apt = parse_apt(aptRun);

            const double solvNet = solvRun.seconds - solvLoad.seconds;
            std::cout << std::left << std::setw(15) << request.label << std::right << std::setw(10) << vsSolv.a.seconds
                      << std::setw(12) << solvRun.seconds << std::setw(10) << aptRun.seconds << std::setw(12)
                      << ratio(vsSolv.ratio, 1) << std::setw(12) << ratio(vsApt.ratio, 1) << std::setw(14) << ourSeconds
                      << std::setw(10) << solvNet << "\n";
            details << request.label << " (";
            for (const auto& n : request.names) details << (&n == &request.names[0] ? "" : " ") << n;
            details << "):\n  ours: "
                    << (ours.solved ? std::to_string(ours.install.size()) + " installs, " +
                                          std::to_string(ours.remove.size()) + " removals"
                                    : "no solution: " + ours.note)
                    << "\n  vs testsolv: " << compare(ours, solv)
                    << "\n  vs testsolv, first alternatives only: " << compare(ours, solvFirst);
            check_agreement(repository, request, ours, solv, solvFirst, details);
            if (vsSolv.a.exitCode != 0 || !same_outcome(oursWhole, ours)) {
                details << "\n  THE WHOLE-PROCESS RUN ANSWERED OTHERWISE (exit " << vsSolv.a.exitCode
                        << "): " << compare(oursWhole, ours);
                mismatch = true;
            }
            details << "\n  vs apt-get: " << compare(ours, apt) << "\n  peak memory: testsolv "
                    << solvRun.maxRssKb / 1024 << " MiB, apt-get " << aptRun.maxRssKb / 1024 << " MiB\n";
        }
        std::cout << "\n" << details.str();
        // On the rpm path the version rules agree with the peers' for every request, so requests
        // through several levels of requirements show whether the answers really agree.
        std::vector<Request> rpmRequests = requests;
        rpmRequests.push_back({"web server", {"apache2"}});
        rpmRequests.push_back({"python library", {"python3-requests"}});
        rpmRequests.push_back({"sync and web", {"rsync", "apache2", "python3-requests"}});
        rpm_path(data, rpmRequests, work);
    } catch (const error& e) {
        std::cerr << "error: " << e.getText() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    return mismatch ? 1 : 0;
}
