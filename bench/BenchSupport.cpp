/*
 * Gives the benchmarks their timings, memory figures, child processes and content digests. A
 * Launcher forks a helper that stays in serve(). run() sends it a Command as length-prefixed
 * strings over one pipe, spawn_and_wait() starts and times the program, and output blocks, an
 * empty block and a Reply come back over the other pipe. The Launcher has to be created before
 * data is loaded, since the helper starts with the memory its parent had at the fork. Separately,
 * summarize() walks a Repository and hashes it through Digest, and DigestRecord compares digests
 * with those of earlier runs.
 */
#include "BenchSupport.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "HostIsolation.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/Repository.h"
#include "packages/StringPool.h"

extern char** environ;

namespace bench {

void run_apart_from_host(int argc, char** argv) {
    // The sources and the build, as the unit tests keep them: a benchmark starts its own
    // executable again for its whole-process pairs.
    std::vector<std::string> keep = host_isolation::folders_of(SETWRIGHT_CHECKOUT_DIRS);
    // Arguments that name no existing path, such as options, are passed over. A file stands for
    // its folder: "/tmp/a/in.txt" keeps "/tmp/a", and a bare "in.txt" keeps ".".
    for (int i = 1; i < argc; ++i) {
        struct stat st {};
        if (::stat(argv[i], &st) != 0) continue;
        std::string path = argv[i];
        if (!S_ISDIR(st.st_mode)) path = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
        // A file directly under the root leaves an empty path, which is dropped.
        if (!path.empty() && std::find(keep.begin(), keep.end(), path) == keep.end()) keep.push_back(path);
    }
    if (!host_isolation::enter(keep)) std::exit(1);
}

std::string self_path() {
    char self[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for the one set
    // below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) throw std::runtime_error("cannot find this program");
    self[n] = '\0';
    return self;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

long proc_status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    // With the colon in the prefix, a field cannot match a longer name that begins the same way.
    // stol then skips the blanks before the number and stops at the unit.
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

void reset_peak_rss() {
    // The text leaves the stream's buffer when out is destroyed, so the request has been made by
    // the time the function returns.
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

std::string ratio(double ours, double theirs) {
    std::ostringstream os;
    // A divisor of zero gives "0.00x" instead of infinity; 3 against 2 gives "1.50x".
    os << std::fixed << std::setprecision(2) << (theirs > 0 ? ours / theirs : 0) << "x";
    return os.str();
}

// pairs must be at least 1, because the medians, front() and back() need filled vectors. An odd
// count has a true middle element; with 4 pairs, index 2 takes the upper of the two middle ones.
PairedRuns paired_runs(Launcher& launcher, const Command& a, const Command& b, int pairs) {
    std::vector<RunResult> as, bs;
    std::vector<double> ratios;
    launcher.run(a);
    launcher.run(b);
    for (int i = 0; i < pairs; ++i) {
        as.push_back(launcher.run(a));
        bs.push_back(launcher.run(b));
        // Taken before the sorting, while the last two runs still belong together. The median
        // ratio can therefore differ from the ratio of the medians: A of 2, 6, 3 against B of 1,
        // 2, 3 gives ratios 2, 3, 1 with median 2, though the median times are 3 and 2.
        ratios.push_back(bs.back().seconds > 0 ? as.back().seconds / bs.back().seconds : 0);
    }
    auto by_time = [](const RunResult& x, const RunResult& y) { return x.seconds < y.seconds; };
    std::sort(as.begin(), as.end(), by_time);
    std::sort(bs.begin(), bs.end(), by_time);
    std::sort(ratios.begin(), ratios.end());
    PairedRuns result;
    result.a = as[as.size() / 2];
    result.b = bs[bs.size() / 2];
    result.ratio = ratios[ratios.size() / 2];
    result.minRatio = ratios.front();
    result.maxRatio = ratios.back();
    return result;
}

std::string to_string(const PairedRuns& runs) {
    std::ostringstream os;
    os << std::fixed << std::setprecision(3) << runs.a.seconds << " s / " << runs.b.seconds
       << " s = " << std::setprecision(2) << runs.ratio << "x (min " << runs.minRatio << "x, max " << runs.maxRatio
       << "x)";
    return os.str();
}

DigestRecord::DigestRecord(std::string file) : path(std::move(file)) {}

bool DigestRecord::check(const std::string& label, const std::string& input, const std::string& digest,
                         std::ostream& out) {
    std::ifstream in(path);
    // Fields are split at white space, so label, input and digest may neither hold any nor be
    // empty. The first line with the same label and input decides. A file that does not exist yet
    // yields no lines.
    for (std::string l, i, d; in >> l >> i >> d;) {
        if (l != label || i != input) continue;
        if (d == digest) {
            out << "  " << label << " contents as in the earlier run of the same input\n";
            return true;
        }
        // The file is left as it is, so later runs are still compared with the digest recorded
        // first and not with this one.
        out << "  " << label << " CONTENTS DIFFER from the earlier run of the same input (" << d << ", kept in " << path
            << ")\n";
        return false;
    }
    std::ofstream(path, std::ios::app) << label << " " << input << " " << digest << "\n";
    out << "  " << label << " digest recorded in " << path << " for later runs of the same input\n";
    return true;
}

namespace {

// What the launcher sends back after the program's output.
struct Reply {
    // A Reply crosses the pipe as raw bytes, which works because both ends are the same program
    // after a fork. Add only plain values to it, no strings or pointers. The -1 stays when the
    // program never started.
    int exitCode = -1;
    int spawnError = 0;
    double seconds = 0;
    long maxRssKb = 0;
};

// A pipe may take only part of the data in one call, so the loop goes on from where the last write
// stopped.
bool write_all(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= n;
    }
    return true;
}

// A read of zero bytes means that the other side closed the pipe. The result is then false even if
// some bytes have arrived, so callers must not use the data.
bool read_all(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= n;
    }
    return true;
}

// A block is its length followed by its bytes. A length of zero is a valid block with nothing
// after it.
bool write_block(int fd, const char* data, std::uint32_t size) {
    return write_all(fd, &size, sizeof size) && (size == 0 || write_all(fd, data, size));
}

// The count goes first, then one block for each string: "a" and "" travel as 2, 1, a, 0.
bool write_strings(int fd, const std::vector<std::string>& strings) {
    const std::uint32_t count = strings.size();
    if (!write_all(fd, &count, sizeof count)) return false;
    for (const auto& s : strings)
        if (!write_block(fd, s.data(), s.size())) return false;
    return true;
}

// False also covers the ordinary end of the pipe, which is how serve() learns that it should stop.
bool read_strings(int fd, std::vector<std::string>& strings) {
    std::uint32_t count = 0;
    if (!read_all(fd, &count, sizeof count)) return false;
    strings.assign(count, std::string());
    for (auto& s : strings) {
        std::uint32_t size = 0;
        if (!read_all(fd, &size, sizeof size)) return false;
        s.resize(size);
        if (size > 0 && !read_all(fd, s.data(), size)) return false;
    }
    return true;
}

// The inherited environment with each NAME=value of `extra` replacing any entry of that name.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& entry : extra) {
        // The name keeps its '=', so "PATH=x" replaces "PATH=..." but leaves "PATHS=..." alone.
        // Entries are handled in turn, so the last of two with the same name wins.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        env.erase(std::remove_if(env.begin(), env.end(),
                                 [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; }),
                  env.end());
        env.push_back(entry);
    }
    return env;
}

// Runs one program in the launcher; its output, if captured, goes to `out` in blocks as it comes,
// so the launcher itself stays small.
Reply spawn_and_wait(const Command& command, int out) {
    Reply reply;
    int capture[2] = {-1, -1};
    // Both ends close on exec, but the duplicate made on descriptor 1 does not, so the program
    // holds the pipe only as its standard output.
    if (command.captureOutput && pipe2(capture, O_CLOEXEC) != 0) {
        reply.spawnError = errno;
        return reply;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, command.input.empty() ? "/dev/null" : command.input.c_str(), O_RDONLY,
                                     0);
    if (command.captureOutput)
        posix_spawn_file_actions_adddup2(&actions, capture[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The pointer arrays borrow their text from command.argv and envText, which must stay
    // unchanged until the spawn. Both arrays need the closing null.
    std::vector<char*> args;
    for (const auto& a : command.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envText = environment_with(command.env);
    std::vector<char*> env;
    for (auto& e : envText) env.push_back(e.data());
    env.push_back(nullptr);

    // The clock covers the start, the passing on of any captured output and the exit.
    const auto start = Clock::now();
    pid_t child;
    // The error number is the return value and not errno. A name without a slash is looked up in
    // PATH.
    const int rc = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (command.captureOutput) {
        // The launcher's own write end has to go first, or the read loop below would never see the
        // end of the output.
        close(capture[1]);
        if (rc == 0) {
            char buffer[65536];
            // The output is drained before the wait, because a program that fills the pipe would
            // block and never exit.
            for (ssize_t n; (n = read(capture[0], buffer, sizeof buffer)) > 0;) write_block(out, buffer, n);
        }
        close(capture[0]);
    }
    if (rc != 0) {
        reply.spawnError = rc;
        return reply;
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, whereas getrusage for children would give the
    // largest peak of all those waited for so far.
    wait4(child, &status, 0, &usage);
    reply.seconds = seconds_since(start);
    reply.maxRssKb = usage.ru_maxrss;
    // A program ended by a signal gets 128 plus the signal number, as in a shell: signal 9 gives
    // 137.
    reply.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return reply;
}

// Handles one request per turn. The fields are the capture flag, the input path, the number of
// environment entries, those entries and then argv: a captured "ls -l" with A=b set is "1", "",
// "1", "A=b", "ls", "-l". A closed pipe or a request that is too short ends the loop, and with it
// the launcher process.
void serve(int in, int out) {
    for (;;) {
        std::vector<std::string> fields;
        if (!read_strings(in, fields) || fields.size() < 3) return;
        Command command;
        command.captureOutput = fields[0] == "1";
        command.input = fields[1];
        const std::size_t envCount = std::stoul(fields[2]);
        // The extra one stands for argv[0], without which there is nothing to start.
        if (fields.size() < 3 + envCount + 1) return;
        command.env.assign(fields.begin() + 3, fields.begin() + 3 + envCount);
        command.argv.assign(fields.begin() + 3 + envCount, fields.end());
        const Reply reply = spawn_and_wait(command, out);
        // The empty block is sent even when nothing was captured or the start failed, so run() can
        // always read up to it and then expect a Reply.
        if (!write_block(out, nullptr, 0) || !write_all(out, &reply, sizeof reply)) return;
    }
}

}  // namespace

Launcher::Launcher() {
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the programs started later from inheriting these ends and holding the
    // pipes open.
    if (pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        throw std::runtime_error("pipe failed");
    }
    pid = fork();
    if (pid < 0) {
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // If the child kept this write end, it would never see the end of its requests after the
        // destructor closes the parent's copy.
        close(toChild[1]);
        close(fromChild[0]);
        serve(toChild[0], fromChild[1]);
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(0);
    }
    close(toChild[0]);
    close(fromChild[1]);
    requests = toChild[1];
    replies = fromChild[0];
}

Launcher::~Launcher() {
    // The launcher ends when its request pipe closes.
    close(requests);
    // With the reading end gone, a launcher blocked on a full reply pipe fails its write instead
    // of keeping the wait below from returning.
    close(replies);
    waitpid(pid, nullptr, 0);
}

// The request is written completely before anything is read, and the launcher reads it completely
// before it answers, so neither blocks the other. Replies carry no identifier, so only one run may
// be under way at a time.
RunResult Launcher::run(const Command& command) {
    if (command.argv.empty()) throw std::runtime_error("no program to run");
    std::vector<std::string> fields = {command.captureOutput ? "1" : "0", command.input,
                                       std::to_string(command.env.size())};
    fields.insert(fields.end(), command.env.begin(), command.env.end());
    fields.insert(fields.end(), command.argv.begin(), command.argv.end());
    if (!write_strings(requests, fields)) throw std::runtime_error("the launcher failed");
    RunResult result;
    for (;;) {
        std::uint32_t size = 0;
        if (!read_all(replies, &size, sizeof size)) throw std::runtime_error("the launcher failed");
        if (size == 0) break;
        const std::size_t at = result.out.size();
        result.out.resize(at + size);
        if (!read_all(replies, result.out.data() + at, size)) throw std::runtime_error("the launcher failed");
    }
    Reply reply;
    if (!read_all(replies, &reply, sizeof reply)) throw std::runtime_error("the launcher failed");
    // Thrown only after the whole reply has been read, so the pipes stay in step and the launcher
    // can take the next command.
    if (reply.spawnError != 0)
        throw std::runtime_error("cannot start " + command.argv[0] + ": " + std::strerror(reply.spawnError));
    result.exitCode = reply.exitCode;
    result.seconds = reply.seconds;
    result.maxRssKb = reply.maxRssKb;
    return result;
}

RunResult Launcher::medianRun(const Command& command) {
    std::vector<RunResult> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(run(command));
    std::sort(runs.begin(), runs.end(), [](const RunResult& a, const RunResult& b) { return a.seconds < b.seconds; });
    // Exit code, memory and output all come from the run with the middle time; they are not
    // medians of their own.
    return runs[1];
}

}  // namespace bench

namespace bench {

namespace {

// Feeds fields into SHA-256, each ended by a separator that no field holds.
class Digest {
public:
    Digest() : context(EVP_MD_CTX_new()) {
        if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    ~Digest() { EVP_MD_CTX_free(context); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    Digest& operator<<(const std::string& text) {
        // The separator keeps field borders in the hash, so "ab", "c" and "a", "bc" differ. Text
        // gathers in the buffer to spare a library call for each field.
        buffer.append(text).push_back('\x1f');
        if (buffer.size() > 65536) flush();
        return *this;
    }
    // std::string cannot be built from a null pointer, so null is hashed as a text of its own.
    Digest& operator<<(const char* text) { return *this << std::string(text ? text : "(null)"); }
    Digest& operator<<(long long number) { return *this << std::to_string(number); }

    // Finishes the hash, so call it once and add nothing afterwards. Each byte gives two digits,
    // 64 in all for SHA-256.
    std::string hex() {
        flush();
        unsigned char bytes[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context, bytes, &size);
        std::ostringstream os;
        for (unsigned int i = 0; i < size; ++i) os << std::hex << std::setw(2) << std::setfill('0') << int(bytes[i]);
        return os.str();
    }

private:
    void flush() {
        EVP_DigestUpdate(context, buffer.data(), buffer.size());
        buffer.clear();
    }

    EVP_MD_CTX* context;
    std::string buffer;
};

// The type name tells version classes apart even where their texts agree, and hasEpoch separates
// an explicit epoch of 0 from none. Type names depend on the compiler, so digests compare only
// between builds that name types alike.
void add_version(Digest& d, const Version* v) {
    if (!v) {
        d << "-";
        return;
    }
    d << typeid(*v).name() << v->asString() << static_cast<long long>(v->hasEpoch) << static_cast<long long>(v->epoch)
      << std::string(v->version()) << std::string(v->release());
}

void add_dependency(Digest& d, const Dependency& dep, const std::map<const Package*, std::size_t>& position) {
    d << typeid(dep).name() << to_string(dep);
    // Owners go in as list positions, since addresses change from run to run. An owner outside the
    // package list becomes -1.
    auto owner = position.find(dep.owner);
    d << (owner == position.end() ? -1LL : static_cast<long long>(owner->second));
    if (const auto* logical = dynamic_cast<const DependencyLogical*>(&dep)) {
        d << logical->name() << static_cast<long long>(logical->relation());
        add_version(d, logical->version());
    } else if (const auto* file = dynamic_cast<const DependencyFile*>(&dep)) {
        d << file->directory << file->baseName << static_cast<long long>(file->mode) << file->md5Text()
          << file->digestText;
    }
}

// Where a capability stands: its owner's position and its place in the owner's provides.
std::string capability_place(const Dependency* capability, const std::map<const Package*, std::size_t>& position) {
    // The third provide of the first package reads "0/2", an owner outside the list gives "?" as
    // the position, and a capability that is not among its owner's provides ends in "/self". An
    // expired link arrives here as null.
    if (!capability) return "gone";
    auto owner = position.find(capability->owner);
    std::string place = owner == position.end() ? "?" : std::to_string(owner->second);
    const auto& provides = capability->owner->provideList;
    for (std::size_t i = 0; i < provides.size(); ++i)
        if (provides[i].get() == capability) return place + "/" + std::to_string(i);
    return place + "/self";
}

}  // namespace

RepositorySummary summarize(Repository& repository) {
    RepositorySummary summary;
    Digest d;
    std::map<const Package*, std::size_t> position;
    std::map<const Source*, std::size_t> sources;
    // The size is read before the insertion, so the first package gets 0.
    for (const Package* p : repository.packages) position.emplace(p, position.size());
    auto packages_text = [&](const std::vector<Package*>& list) {
        std::string text;
        for (const Package* p : list) text += std::to_string(position.count(p) ? position.at(p) : -1) + ",";
        return text;
    };

    summary.packages = repository.packages.size();
    for (const Package* p : repository.packages) {
        d << "package" << typeid(*p).name() << static_cast<long long>(p->type) << p->name << p->arch;
        add_version(d, p->version.get());
        // The explicit length of 16 keeps zero bytes in the raw MD5 from cutting it short.
        d << p->getFileName() << static_cast<long long>(p->size) << static_cast<long long>(p->buildTime)
          << static_cast<long long>(p->installTime) << std::string(reinterpret_cast<const char*>(p->md5), 16);
        // Sources are numbered by first appearance: S, T, S gives 0, 1, 0. This records which
        // packages share a source without hashing an address.
        d << static_cast<long long>(sources.emplace(p->source, sources.size()).first->second);
        for (const auto& [key, value] : p->getProperties()) d << key << value;
        const std::pair<const char*, const DependencyList*> lists[] = {
            {"R", &p->requireList}, {"P", &p->provideList}, {"C", &p->conflictList}, {"O", &p->obsoleteList}};
        for (const auto& [tag, list] : lists) {
            // Tag and length go in before the entries, so an entry that moves from the end of one
            // list to the start of the next changes the digest.
            d << tag << static_cast<long long>(list->size());
            summary.dependencies += list->size();
            for (const DependencyPtr& dep : *list) {
                add_dependency(d, *dep, position);
                if (*tag == 'P' && dynamic_cast<const DependencyFile*>(dep.get())) ++summary.files;
                // The resolver's links of a requirement.
                if (*tag == 'R') {
                    for (const auto& link : dep->resolvers) d << capability_place(link.lock().get(), position);
                }
            }
        }
    }
    d << "unresolved";
    for (const auto& [p, dep] : repository.unresolved) d << static_cast<long long>(position.at(p)) << to_string(*dep);

    // The indexes, in the order their lookups give.
    std::set<const char*> names;
    std::set<std::pair<std::string, const char*>> keys;
    for (Package* p : repository.packages) {
        if (names.insert(p->name).second) d << "name" << p->name << packages_text(repository.findByName(p->name));
        for (const DependencyPtr& provide : p->provideList) {
            const Dependency& entry = *provide;
            // Only the first provide of each type and name is looked up. The reference above makes
            // typeid give the entry's dynamic type.
            if (!keys.emplace(typeid(entry).name(), StringPool::intern(entry.getName())).second) continue;
            d << "providers" << provide->getName();
            for (const DependencyPtr& entry : repository.findProviders(provide))
                d << capability_place(entry.get(), position);
        }
    }
    // A lookup that finds nothing still adds an empty field, so a result cannot pass for that of
    // the neighbouring lookup.
    for (Package* p : repository.packages) {
        d << "links" << packages_text(repository.findConflicts(p)) << packages_text(repository.findObsoleted(p))
          << packages_text(repository.findRequired(p)) << packages_text(repository.findRequirers(p));
    }
    summary.digest = d.hex();
    return summary;
}

// The field separator is hashed along with the text, so a plain SHA-256 tool gives another value.
std::string text_digest(const std::string& text) {
    Digest d;
    d << text;
    return d.hex().substr(0, 16);
}

std::string files_digest(const std::vector<std::string>& paths) {
    Digest d;
    // Order and file borders count, but the paths do not: a moved file keeps its digest. An empty
    // file adds an empty field.
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        std::ostringstream text;
        text << in.rdbuf();
        d << text.str();
    }
    return d.hex().substr(0, 16);
}

std::string to_string(const RepositorySummary& summary) {
    return std::to_string(summary.packages) + " packages, " + std::to_string(summary.dependencies) + " dependencies, " +
           std::to_string(summary.files) + " files, digest " + summary.digest.substr(0, 16);
}

}  // namespace bench
