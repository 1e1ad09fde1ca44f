// Measurement helpers shared by the benchmarks: wall time, this process's memory per phase, and
// peer programs run from a small launcher process so that their peak memory is their own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class Repository;

namespace bench {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start);

// Enters private mount and IPC namespaces with an empty /tmp, keeping the directories under /tmp
// that the arguments name (or hold the files named), so the installer code that the benchmark
// runs takes its own lock file and status record, never the machine's. Exits when it cannot.
void run_apart_from_host(int argc, char** argv);

// The path of the running benchmark, for a fresh run of itself.
std::string self_path();

// A kB figure from /proc/self/status ("VmRSS", "VmHWM"); -1 when the field is missing.
long proc_status_kb(const char* field);

// Starts the peak-RSS count afresh, so that one phase can be measured on its own.
void reset_peak_rss();

// One phase of this process: its time, the RSS before it and the peak RSS during it.
struct Measure {
    double seconds = 0;
    long baseKb = 0;
    long peakKb = 0;
};

template <class F>
Measure measure(F work) {
    reset_peak_rss();
    Measure m;
    m.baseKb = proc_status_kb("VmRSS");
    const auto start = Clock::now();
    work();
    m.seconds = seconds_since(start);
    m.peakKb = proc_status_kb("VmHWM");
    return m;
}

// A peer program, run without a shell; its standard error always goes to /dev/null.
struct Command {
    std::vector<std::string> argv;
    // File for standard input; empty: /dev/null.
    std::string input;
    // NAME=value entries set over the inherited environment.
    std::vector<std::string> env;
    // Standard output into RunResult::out; otherwise to /dev/null.
    bool captureOutput = false;
};

struct RunResult {
    int exitCode = -1;
    double seconds = 0;
    long maxRssKb = 0;
    std::string out;
};

// Starts the peers from a small process forked before any data is loaded. A child's ru_maxrss
// counts the high-water RSS of the address space it was started from (posix_spawn shares the
// parent's until exec, and fork copies its counters), so peers started from the loaded benchmark
// would all show the benchmark's own size.
class Launcher {
public:
    Launcher();
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Throws when the program cannot be started; a non-zero exit is only reported.
    RunResult run(const Command& command);
    // The run with the median time of three: the first call of a peer pays for a cold page cache.
    RunResult medianRun(const Command& command);

private:
    pid_t pid = -1;
    int requests = -1;
    int replies = -1;
};

// ours/theirs as "1.23x".
std::string ratio(double ours, double theirs);

// Two whole processes timed in turn (A B A B ...), so that a drift of the shared machine's speed
// falls on both: the median run of each and the median of the pair-by-pair time ratios A/B. Each
// runs once untimed first, so that what only a first run pays (a kept file checked and marked, a
// file read for the first time, what the previous step left behind) counts for neither side.
struct PairedRuns {
    RunResult a;
    RunResult b;
    double ratio = 0;
    double minRatio = 0;
    double maxRatio = 0;
};
PairedRuns paired_runs(Launcher& launcher, const Command& a, const Command& b, int pairs = 5);
// "A s / B s = median ratio (min ..., max ...)"
std::string to_string(const PairedRuns& runs);

// Contents digests kept from earlier runs, one "LABEL INPUT DIGEST" line each in a file that
// outlives the run: a digest made again of the same input must be the same.
class DigestRecord {
public:
    explicit DigestRecord(std::string path);
    // Prints the verdict; false when an earlier run of the same input made another digest. A new
    // label or input is recorded.
    bool check(const std::string& label, const std::string& input, const std::string& digest, std::ostream& out);

private:
    std::string path;
};

// What a reader put into a repository: counts and a SHA-256 over every package field, every
// dependency, the resolver's links and the indexes, in list order, so that a faster reader can
// be checked to build exactly the same repository. Builds the lazy indexes it reads.
struct RepositorySummary {
    std::size_t packages = 0;
    // Requires, provides, conflicts and obsoletes entries.
    std::size_t dependencies = 0;
    // File entries among the provides.
    std::size_t files = 0;
    std::string digest;
};
RepositorySummary summarize(Repository& repository);

// The first 16 hexadecimal digits of the SHA-256 of the text, or of the files one after the other:
// the input that a contents digest belongs to.
std::string text_digest(const std::string& text);
std::string files_digest(const std::vector<std::string>& paths);

// "N packages, N dependencies, N files, digest HEX"
std::string to_string(const RepositorySummary& summary);

}  // namespace bench
