// Benchmark of the package sources on this machine's data: yum metadata of the APT lists' packages
// loaded into a Repository through SourceRepodata, against libsolv's rpmmd2solv on the same
// metadata in the same run; and the installed-package reader on this machine's dpkg database,
// against the bare dpkg-query listing it is built on.
//
// Usage: yum_bench --work DIR LIST...
// DIR is a private directory for the generated repository; each LIST a plain APT Packages file.
#include <openssl/evp.h>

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
#include "packages/DependencyFile.h"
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

// SHA-256 over the fields fed in, each ended by a NUL so that no two sequences run together.
class Digest {
public:
    Digest() : context(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context, EVP_sha256(), nullptr); }
    ~Digest() { EVP_MD_CTX_free(context); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    Digest& operator<<(const std::string& field) {
        EVP_DigestUpdate(context, field.c_str(), field.size() + 1);
        return *this;
    }
    Digest& operator<<(long long number) { return *this << std::to_string(number); }

    std::string hex() {
        unsigned char bytes[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context, bytes, &size);
        std::ostringstream os;
        for (unsigned int i = 0; i < size; ++i) os << std::hex << std::setw(2) << std::setfill('0') << int(bytes[i]);
        return os.str();
    }

private:
    EVP_MD_CTX* context;
};

// What the reader made of the metadata: the packages in repository order with every field it
// sets and every dependency as printed (file entries with their mode), and the checksum map.
struct Contents {
    std::size_t packages = 0;
    std::size_t dependencies = 0;
    std::size_t files = 0;
    std::string digest;
};

Contents contents_of(const Repository& repository, const SourceRepodata& source) {
    Contents result;
    Digest digest;
    std::map<const Package*, std::size_t> position;
    for (const Package* p : repository.packages) {
        position[p] = position.size();
        digest << p->name << p->version->asString() << p->arch << p->getType() << p->size << p->getBuildTime()
               << p->installTime << p->getFileName() << (p->source == &source);
        for (const auto* list : {&p->provideList, &p->conflictList, &p->obsoleteList, &p->requireList}) {
            digest << static_cast<long long>(list->size());
            for (const DependencyPtr& d : *list) {
                if (const auto* file = dynamic_cast<const DependencyFile*>(d.get())) {
                    digest << "file" << file->directory << file->baseName << file->mode << file->digestText;
                    ++result.files;
                } else {
                    digest << to_string(*d);
                    ++result.dependencies;
                }
                if (d->owner != p) digest << "foreign owner";
            }
        }
    }
    for (const auto& [checksum, package] : source.packagesByChecksum) {
        const auto found = position.find(package);
        digest << checksum << (found == position.end() ? -1LL : static_cast<long long>(found->second));
    }
    result.packages = repository.packages.size();
    result.digest = digest.hex();
    return result;
}

// The links that resolveRequires made from those contents, by package position.
std::string links_digest(const Repository& repository) {
    std::map<const Package*, std::size_t> position;
    for (const Package* p : repository.packages) position[p] = position.size();
    const auto at = [&](const Package* p) {
        const auto found = position.find(p);
        return found == position.end() ? -1LL : static_cast<long long>(found->second);
    };
    Digest digest;
    for (const auto& [from, to] : repository.required) digest << at(from) << at(to);
    for (const auto& [package, dependency] : repository.unresolved) digest << at(package) << to_string(*dependency);
    return digest.hex();
}

void row(const std::string& label, double seconds, long memoryKb, const std::string& note = "") {
    std::cout << "  " << std::left << std::setw(44) << label << std::right << std::fixed << std::setprecision(3)
              << std::setw(9) << seconds << " s " << std::setw(9) << memoryKb / 1024.0 << " MiB"
              << (note.empty() ? "" : "  ") << note << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string work;
    std::vector<std::string> lists;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--work" && i + 1 < argc)
            work = argv[++i];
        else
            lists.push_back(a);
    }
    if (work.empty() || lists.empty()) {
        std::cerr << "usage: yum_bench --work DIR LIST...\n";
        return 2;
    }
    // Forked before any data is loaded, so that the peers' peak memory is their own.
    bench::Launcher peers;
    launcher = &peers;
    // Only errors reach the console; the sources log every package at debug level.
    Log::consoleLevel = 0;
    Log::fileLevel = 0;

    try {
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
        const Contents read = contents_of(repository, *source);
        if (read.files != files.fileEntries)
            throw std::runtime_error("SourceRepodata read " + std::to_string(read.files) + " file entries");
        const Measure links = measure([&] { repository.resolveRequires(); });
        const std::string linksDigest = links_digest(repository);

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
                  << "  (process RSS after loading: " << proc_status_kb("VmRSS") / 1024 << " MiB)\n\n";
        // The same figures before and after a change of the reader mean the same packages.
        std::cout << "Read: " << read.packages << " packages, " << read.dependencies << " dependencies, " << read.files
                  << " files\n  contents digest " << read.digest << "\n  links digest    " << linksDigest << "\n\n";

        // The installed-package reader on this machine's dpkg database.
        Repository installed;
        SourceSysDeb reader(&installed);
        const Measure deb = measure([&] { reader.getFull(); });
        const RunResult query =
            median_run({"dpkg-query", "-W", "-f=${Package} ${Version} ${Architecture} ${Provides}\\n"}, "");
        std::cout << "Installed packages (dpkg database): " << installed.packages.size() << "\n";
        row("SourceSysDeb: brief + full", deb.seconds, deb.peakKb - deb.baseKb, "RSS growth");
        row("dpkg-query -W alone", query.seconds, query.maxRssKb, "child peak");
        std::cout << "\n  ratio SourceSysDeb/dpkg-query: time " << ratio(deb.seconds, query.seconds) << "\n";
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
    return 0;
}
