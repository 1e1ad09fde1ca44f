// Benchmark of the package sources on this machine's data: yum metadata of the APT lists' packages
// loaded into a Repository through SourceRepodata, against libsolv's rpmmd2solv on the same
// metadata in the same run; and the installed-package reader on this machine's dpkg database,
// against dpkg-query's bare listing of the same database.
//
// Usage: yum_bench --work DIR [--digests FILE] [--expect contents=DIGEST] [--expect map=DIGEST] LIST...
// DIR is a private directory for the generated repository; each LIST a plain APT Packages file.
// The digests (or their leading digits) of an earlier run check that the reader still makes the
// same packages and checksum map from the same lists; a difference fails the run. The digest file
// keeps every run's digests by input, and a later run of the same input must match them.
#include <malloc.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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
#include "common/tinybind.h"
#include "packages/Repository.h"
#include "sources/SourceRepodata.h"
#include "sources/SourceSysStd.h"

namespace {

using bench::Clock;
using bench::Measure;
using bench::measure;
using bench::proc_status_kb;
using bench::ratio;
using bench::RunResult;
using bench::seconds_since;

bench::Launcher* launcher = nullptr;

// The run with the median time of three, standard input from a file; a failing peer ends the run.
RunResult median_run(const std::vector<std::string>& argv, const std::string& input) {
    bench::Command command;
    command.argv = argv;
    command.input = input;
    const RunResult result = launcher->medianRun(command);
    if (result.exitCode != 0) throw std::runtime_error(argv[0] + " failed with " + std::to_string(result.exitCode));
    return result;
}

// label -> digest prefix given with --expect; a mismatch fails the run at its end.
std::map<std::string, std::string> expected;
bool mismatch = false;

// Digests of earlier runs of the same input (--digests FILE), checked without being given.
std::unique_ptr<bench::DigestRecord> record;
std::string inputDigest;

void check_expected(const std::string& label, const std::string& digest) {
    if (record && !record->check("yum-" + label, inputDigest, digest, std::cout)) mismatch = true;
    const auto it = expected.find(label);
    if (it == expected.end()) return;
    if (!it->second.empty() && digest.compare(0, it->second.size(), it->second) == 0) {
        std::cout << "  " << label << " as expected\n";
        return;
    }
    std::cout << "  " << label << " DIFFERS from the expected digest " << it->second << "\n";
    mismatch = true;
}

// The source's checksum map as positions in the repository's package list.
std::string checksum_map_digest(const Repository& repository, const SourceRepodata& source) {
    std::map<const Package*, std::size_t> position;
    for (const Package* p : repository.packages) position.emplace(p, position.size());
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    std::string text;
    for (const auto& [checksum, package] : source.packagesByChecksum()) {
        const auto found = position.find(package);
        text += checksum + "=" + (found == position.end() ? "-" : std::to_string(found->second)) + "\n";
    }
    EVP_Digest(text.data(), text.size(), bytes, &size, EVP_sha256(), nullptr);
    std::ostringstream os;
    for (unsigned int i = 0; i < size; ++i) os << std::hex << std::setw(2) << std::setfill('0') << int(bytes[i]);
    return os.str();
}

void row(const std::string& label, double seconds, long memoryKb, const std::string& note = "") {
    std::cout << "  " << std::left << std::setw(44) << label << std::right << std::fixed << std::setprecision(3)
              << std::setw(9) << seconds << " s " << std::setw(9) << memoryKb / 1024.0 << " MiB"
              << (note.empty() ? "" : "  ") << note << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    bench::run_apart_from_host(argc, argv);
    // A whole-process read, timed from outside against rpmmd2solv: index, primary and file lists.
    // A fourth argument names the directory of the kept primary list.
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--read-only") {
        try {
            Log::consoleLevel = 0;
            Log::fileLevel = 0;
            Repository repository;
            SourceRepodata source(&repository, std::string(argv[2]) + "/yumrepo", "", "",
                                  std::string(argv[2]) + "/target");
            if (argc == 4) source.cacheDirectory = argv[3];
            source.getBrief();
            source.getFull();
            std::cout << repository.packages.size() << " packages\n";
            return 0;
        } catch (...) {
            return 1;
        }
    }
    std::string work;
    std::vector<std::string> lists;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--work" && i + 1 < argc) {
            work = argv[++i];
        } else if (a == "--digests" && i + 1 < argc) {
            record = std::make_unique<bench::DigestRecord>(argv[++i]);
        } else if (a == "--expect" && i + 1 < argc) {
            const std::string e = argv[++i];
            const auto equals = e.find('=');
            expected[e.substr(0, equals)] = equals == std::string::npos ? "" : e.substr(equals + 1);
        } else {
            lists.push_back(a);
        }
    }
    if (work.empty() || lists.empty()) {
        std::cerr << "usage: yum_bench --work DIR [--digests FILE] [--expect contents=DIGEST] [--expect map=DIGEST] "
                     "LIST...\n";
        return 2;
    }
    // Forked before any data is loaded, so that the peers' peak memory is their own.
    bench::Launcher peers;
    launcher = &peers;
    // Only errors reach the console; the sources log every package at debug level.
    Log::consoleLevel = 0;
    Log::fileLevel = 0;

    try {
        inputDigest = bench::files_digest(lists);
        std::vector<bench::DebRecord> records;
        {
            std::set<std::string> seen;
            for (const auto& list : lists) {
                for (auto& r : bench::read_deb_index(list, false)) {
                    // One record per name, version and architecture, as a yum repository has.
                    if (seen.insert(r.name + " " + r.version + " " + r.arch).second) records.push_back(std::move(r));
                }
            }
        }
        const std::string root = work + "/yumrepo";
        const auto generateStart = Clock::now();
        const bench::YumRepoFiles files = bench::write_yum_repo(records, root, work);
        const double generateSeconds = seconds_since(generateStart);
        records.clear();
        records.shrink_to_fit();
        // Freed heap pages would otherwise be reused without showing as growth of the readers.
        malloc_trim(0);

        std::cout << "Yum metadata from the APT lists: " << files.packages << " packages, " << files.dependencyEntries
                  << " dependency entries, " << files.fileEntries << " file entries (written in " << std::fixed
                  << std::setprecision(2) << generateSeconds << " s)\n\n";
        std::cout << "  " << std::left << std::setw(44) << "step" << std::right << std::setw(11) << "time"
                  << std::setw(14) << "peak RSS"
                  << "\n";

        // Ours: index, primary (brief read) and filelists (full read), each gunzipped by zcat first.
        Repository repository;
        std::unique_ptr<SourceRepodata> source;
        const Measure brief = measure([&] {
            source = std::make_unique<SourceRepodata>(&repository, root, "", "", work + "/target");
            source->getBrief();
        });
        const Measure full = measure([&] { source->getFull(); });
        if (repository.packages.size() != files.packages)
            throw std::runtime_error("SourceRepodata read " + std::to_string(repository.packages.size()) + " packages");
        const std::string checksums = checksum_map_digest(repository, *source);
        const Measure links = measure([&] { repository.resolveRequires(); });
        const bench::RepositorySummary read = bench::summarize(repository);
        if (read.files != files.fileEntries)
            throw std::runtime_error("SourceRepodata read " + std::to_string(read.files) + " file entries");

        // The peer on the same metadata, uncompressed, and zcat alone for what our side spends on it.
        const RunResult zcat = median_run({"zcat", root + "/" + files.primaryHref}, "");
        const RunResult solvPrimary = median_run({"rpmmd2solv"}, files.primaryPlain);
        const RunResult solvAll = median_run({"rpmmd2solv"}, files.primaryWithFilesPlain);

        row("SourceRepodata: index + primary (brief)", brief.seconds, brief.peakKb - brief.baseKb, "RSS growth");
        row("SourceRepodata: filelists (full)", full.seconds, full.peakKb - full.baseKb, "RSS growth");
        row("SourceRepodata: brief + full", brief.seconds + full.seconds,
            std::max(brief.peakKb, full.peakKb) - brief.baseKb, "RSS growth");
        row("Repository::resolveRequires afterwards", links.seconds, links.peakKb - links.baseKb, "RSS growth");
        row("zcat of primary.xml.gz (part of ours)", zcat.seconds, zcat.maxRssKb, "child peak");
        row("rpmmd2solv < primary.xml", solvPrimary.seconds, solvPrimary.maxRssKb, "child peak");
        row("rpmmd2solv < primary with files", solvAll.seconds, solvAll.maxRssKb, "child peak");
        std::cout << "\n  ratio ours/rpmmd2solv, primary only: time " << ratio(brief.seconds, solvPrimary.seconds)
                  << ", memory " << ratio(brief.peakKb - brief.baseKb, solvPrimary.maxRssKb) << "\n"
                  << "  ratio ours/rpmmd2solv, with files:   time "
                  << ratio(brief.seconds + full.seconds, solvAll.seconds) << ", memory "
                  << ratio(std::max(brief.peakKb, full.peakKb) - brief.baseKb, solvAll.maxRssKb) << "\n"
                  << "  (process RSS after loading: " << proc_status_kb("VmRSS") / 1024 << " MiB)\n";
        bench::Command ours{{bench::self_path(), "--read-only", work}, "", {}, false};
        bench::Command solv{{"rpmmd2solv"}, files.primaryWithFilesPlain, {}, false};
        const bench::PairedRuns whole = bench::paired_runs(*launcher, ours, solv, 3);
        std::cout << "  whole processes, paired (this program reading index, primary and file lists / rpmmd2solv "
                     "< primary with files): "
                  << bench::to_string(whole) << "; peak memory " << whole.a.maxRssKb / 1024 << " / "
                  << whole.b.maxRssKb / 1024 << " MiB\n\n";
        // The same figures before and after a change of the reader mean the same packages.
        std::cout << "Read: " << bench::to_string(read) << "\n  contents digest " << read.digest
                  << "\n  checksum map digest " << checksums << "\n";
        check_expected("contents", read.digest);
        check_expected("map", checksums);
        std::cout << "\n";

        // The same reads with the parsed primary list kept between runs: once parsed and kept, then
        // read from the kept list. Both must give the packages and checksum map of the parse.
        {
            const std::string cache = work + "/metadata-cache";
            std::cout << "With the primary list kept in " << cache << ":\n";
            for (const char* step : {"parsed and kept", "read from the kept list"}) {
                Repository again;
                std::unique_ptr<SourceRepodata> kept;
                const Measure m = measure([&] {
                    kept = std::make_unique<SourceRepodata>(&again, root, "", "", work + "/target");
                    kept->cacheDirectory = cache;
                    kept->getBrief();
                });
                kept->getFull();
                again.resolveRequires();
                const bench::RepositorySummary summary = bench::summarize(again);
                const bool same = summary.digest == read.digest && checksum_map_digest(again, *kept) == checksums;
                row(std::string("SourceRepodata: index + primary, ") + step, m.seconds, m.peakKb - m.baseKb,
                    same ? "RSS growth; same contents and map" : "RSS growth; CONTENTS DIFFER");
                if (!same) mismatch = true;
            }
            bench::Command warm{{bench::self_path(), "--read-only", work, cache}, "", {}, false};
            bench::Command solvWarm{{"rpmmd2solv"}, files.primaryWithFilesPlain, {}, false};
            const bench::PairedRuns kept = bench::paired_runs(*launcher, warm, solvWarm, 3);
            std::cout << "  whole processes, paired (this program reading index, kept primary list and file lists "
                         "/ rpmmd2solv < primary with files): "
                      << bench::to_string(kept) << "; peak memory " << kept.a.maxRssKb / 1024 << " / "
                      << kept.b.maxRssKb / 1024 << " MiB\n\n";
        }

        // The installed-package reader on this machine's dpkg database.
        Repository installed;
        SourceSysDeb reader(&installed);
        const Measure deb = measure([&] { reader.getFull(); });
        const RunResult query =
            median_run({"dpkg-query", "-W", "-f=${Package} ${Version} ${Architecture} ${Provides}\\n"}, "");
        std::cout << "Installed packages (dpkg database): " << installed.packages.size() << "\n";
        row("SourceSysDeb: brief + full", deb.seconds, deb.peakKb - deb.baseKb, "RSS growth");
        row("dpkg-query -W alone", query.seconds, query.maxRssKb, "child peak");
        std::cout << "\n  ratio SourceSysDeb/dpkg-query (in-process step, read from a process of "
                  << proc_status_kb("VmRSS") / 1024 << " MiB; the whole-process figure is resolver_bench's): time "
                  << ratio(deb.seconds, query.seconds) << "\n";
    } catch (const error& e) {
        std::cerr << "yum_bench: " << e.getText();
        return 1;
    } catch (const tinybind::err& e) {
        std::cerr << "yum_bench: " << e.text << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "yum_bench: " << e.what() << "\n";
        return 1;
    }
    return mismatch ? 1 : 0;
}
