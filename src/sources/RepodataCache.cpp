#include "sources/RepodataCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "common/BuildStamp.h"
#include "common/Digest.h"
#include "common/Log.h"
#include "common/RunState.h"
#include "common/SystemCmd.h"
#include "common/UniqueFd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "packages/PackageCache.h"

const char* const RepodataCache::defaultDirectory = "/var/cache/quorvatel_installer/repodata";

namespace {

// The first line names the layout: a file of another layout is parsed again, never read.
const char* const FORMAT_LINE = "# setwright yum primary cache 2\n";
const char* const END_MARK = "# end ";
// The last line is "# end COUNT SHA256" and a line feed: never longer than this.
constexpr std::size_t kMaxTrailer = 128;

// A directory that only this user can change: whoever else could write there could plant the
// packages of the next run.
bool private_directory(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 022) == 0;
}

std::string parent_of(const std::string& directory) { return directory.substr(0, directory.rfind('/')); }

// Exactly size bytes at the offset; false when the file has fewer (errno 0) or reading fails.
bool read_at(int fd, char* buffer, std::size_t size, off_t offset) {
    while (size > 0) {
        errno = 0;
        const ssize_t n = ::pread(fd, buffer, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Pieces of the kept file read at a time: few calls for a list of tens of megabytes, while the
// file is never held whole.
constexpr std::size_t kReadPiece = 256 * 1024;
// The most room set aside for the checksums before reading; a larger list grows it as it goes.
constexpr std::size_t kMaxChecksumRoom = std::size_t{256} << 20;

// The records of the kept file as a stdio stream over one range of it, read in pieces, so that
// the file is never held whole.
struct RangeStream {
    int fd;
    off_t at;
    off_t end;
    bool failed = false;
    std::string failure;

    static ssize_t read(void* cookie, char* buffer, std::size_t size) {
        auto* self = static_cast<RangeStream*>(cookie);
        const std::size_t want = std::min(size, static_cast<std::size_t>(self->end - self->at));
        if (want == 0) return 0;
        ssize_t n;
        do {
            n = ::pread(self->fd, buffer, want, self->at);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            self->failed = true;
            self->failure = n < 0 ? errno_text(errno) : "it is shorter than it was";
            return -1;
        }
        self->at += n;
        return n;
    }
};

// The digest of the header and the range of the file, read in pieces; empty when a read fails.
std::string digest_of(int fd, const std::string& head, off_t from, off_t to, std::string& failure) {
    digest::Context digest(digest::Algorithm::sha256);
    digest.update(head.data(), head.size());
    std::vector<char> buffer(kReadPiece);
    for (off_t at = from; at < to;) {
        const std::size_t want = std::min(buffer.size(), static_cast<std::size_t>(to - at));
        if (!read_at(fd, buffer.data(), want, at)) {
            failure = errno != 0 ? errno_text(errno) : "it is shorter than it was";
            return std::string();
        }
        digest.update(buffer.data(), want);
        at += static_cast<off_t>(want);
    }
    return digest.finishHex();
}

// What the file system says of a file's contents without reading them: any write, truncation,
// rename over it or change of mode gives another change time, which no caller can set back.
struct FileIdentity {
    unsigned long long device, inode;
    long long size, mtimeSec, mtimeNsec, ctimeSec, ctimeNsec;

    explicit FileIdentity(const struct stat& st)
        : device(st.st_dev),
          inode(st.st_ino),
          size(st.st_size),
          mtimeSec(st.st_mtim.tv_sec),
          mtimeNsec(st.st_mtim.tv_nsec),
          ctimeSec(st.st_ctim.tv_sec),
          ctimeNsec(st.st_ctim.tv_nsec) {}

    bool operator==(const FileIdentity&) const = default;

    // The line of the checked mark: the identity and the digest that was found to match.
    std::string line(const char* digestText) const {
        return std::to_string(device) + " " + std::to_string(inode) + " " + std::to_string(size) + " " +
               std::to_string(mtimeSec) + "." + std::to_string(mtimeNsec) + " " + std::to_string(ctimeSec) + "." +
               std::to_string(ctimeNsec) + " " + digestText + "\n";
    }
};

// Whether a change made from now on gives the file another change time than `st` holds. The
// file system stamps changes with a clock that may move in steps of milliseconds: a file changed
// within the current step could be changed again without a new change time.
bool changes_would_show(const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return st.st_ctim.tv_sec < now.tv_sec || (st.st_ctim.tv_sec == now.tv_sec && st.st_ctim.tv_nsec < now.tv_nsec);
}

}  // namespace

RepodataCache::RepodataCache(const std::string& directory, const std::string& location, const std::string& listKey,
                             int readerFormat, const std::string& host)
    : directory(directory), listKey(listKey), readerFormat(readerFormat), host(host) {
    // The location may carry a password: it names the file only through its digest. Without
    // libcrypto nothing is kept.
    try {
        file = directory + "/" + digest::of_text(digest::Algorithm::sha256, location).substr(0, 32) + ".primary";
        checkedMark = file + ".checked";
    } catch (const error& e) {
        Log::Line(2) << "The package list of the repository is not kept: " << e.getText();
        this->listKey.clear();
    }
}

std::string RepodataCache::header() const {
    return std::string(FORMAT_LINE) + "# program " + PROGRAM_VERSION + "\n# reader " + std::to_string(readerFormat) +
           "\n# primary " + listKey + "\n# host " + host + "\n";
}

bool RepodataCache::directoryUsable() const {
    const std::string parent = parent_of(directory);
    const mode_t previous = ::umask(077);
    try {
        // With its parents, as the installer's other caches are made.
        fileops::create_directory(directory);
    } catch (...) {
        ::umask(previous);
        return false;
    }
    ::umask(previous);
    return directoryTrusted();
}

bool RepodataCache::directoryTrusted() const {
    const std::string parent = parent_of(directory);
    return (parent.empty() || private_directory(parent)) && private_directory(directory);
}

bool RepodataCache::read(std::string& checksums, std::vector<KeptPackage>& packages) const {
    if (listKey.empty()) return false;
    auto ignored = [&](const std::string& why) {
        Log::Line(2) << "The kept package list " << file << " is not used (" << why << "); it is read again.";
        return false;
    };
    // Whoever could write into the directory could have put the file there, as write() refuses
    // to keep a list in such a place.
    if (!directoryTrusted()) {
        if (::access(file.c_str(), F_OK) == 0) return ignored(directory + " is not a directory of this user alone");
        return false;
    }
    const UniqueFd in(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0) return false;
    struct stat st {};
    // Written by this user for this user alone, as write() leaves it.
    if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
        return ignored("it is not a file of this user alone");
    const std::string head = header();
    const off_t size = st.st_size;
    std::string start(head.size(), '\0');
    // Made for another list, program version, reader, host or layout: parsed again, and then replaced.
    if (size < static_cast<off_t>(head.size()) || !read_at(in.get(), start.data(), start.size(), 0) || start != head) {
        Log::Line(3) << "DEBUG: SourceRepodata: the kept packages in " << file << " are of another list";
        return false;
    }

    // The last line: "# end COUNT SHA256", the digest of everything before it.
    const off_t tailSize = std::min<off_t>(size - static_cast<off_t>(head.size()), kMaxTrailer);
    std::string tail(static_cast<std::size_t>(tailSize), '\0');
    if (tail.empty() || !read_at(in.get(), tail.data(), tail.size(), size - tailSize) || tail.back() != '\n')
        return ignored("it is incomplete");
    const std::size_t lineStart = tail.size() < 2 ? std::string::npos : tail.rfind('\n', tail.size() - 2);
    // The whole tail is the last line only when it reaches back to the header (no records).
    if (lineStart == std::string::npos && tailSize < size - static_cast<off_t>(head.size()))
        return ignored("it is incomplete");
    const std::size_t within = lineStart == std::string::npos ? 0 : lineStart + 1;
    const std::string last = tail.substr(within);
    const off_t trailer = size - tailSize + static_cast<off_t>(within);
    std::size_t count = 0;
    char digestText[65] = {};
    int consumed = 0;
    if (!last.starts_with(END_MARK) ||
        std::sscanf(last.c_str(), "# end %zu %64[0-9a-f]\n%n", &count, digestText, &consumed) != 2 ||
        static_cast<std::size_t>(consumed) != last.size())
        return ignored("it is incomplete");

    // The packages and their checksums until the whole file is checked: the checksums in one
    // text, so that holding them leaves no trail of small blocks behind, and then handed on as it is.
    struct Held {
        std::vector<KeptPackage> packages;
        std::string checksums;
        std::vector<std::size_t> ends;
    } held;
    // The checksums are part of the records: room for all of them at once spares the copies of a
    // growing text. Room never written takes no memory.
    held.checksums.reserve(std::min<std::size_t>(static_cast<std::size_t>(trailer) - head.size(), kMaxChecksumRoom));
    try {
        // Only a file whose digest matches is parsed: a damaged one is set aside without a word
        // from the parser on the console. A digest that cannot be had matches nothing. The file
        // is digested once per change: the mark beside it names the file as it was when its
        // digest last matched, and a file that is no longer that file is digested again.
        const FileIdentity identity(st);
        if (!markedChecked(identity.line(digestText))) {
            std::string failure;
            const bool settled = changes_would_show(st);
            const std::string actual = digest_of(in.get(), head, static_cast<off_t>(head.size()), trailer, failure);
            if (!failure.empty()) return ignored(failure);
            if (actual != digestText) return ignored("its contents do not match their digest");
            struct stat after {};
            if (settled && ::fstat(in.get(), &after) == 0 && FileIdentity(after) == identity)
                markChecked(identity.line(digestText));
        }

        RangeStream range{in.get(), static_cast<off_t>(head.size()), trailer, false, {}};
        // A record takes more than a few bytes: a count beyond that is no reason to reserve.
        const std::size_t expected = std::min<std::size_t>(count, static_cast<std::size_t>(trailer) / 16);
        held.packages.reserve(expected);
        held.ends.reserve(expected);
        // The stream's buffer, given to it: the C library takes the size of a buffer of its own
        // from the file, and a stream over a cookie would read in pieces of 8 KiB.
        const std::unique_ptr<char[]> piece(new char[kReadPiece]);
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> records(
            ::fopencookie(&range, "r", cookie_io_functions_t{&RangeStream::read, nullptr, nullptr, nullptr}),
            std::fclose);
        if (!records) return ignored(errno_text(errno));
        std::setvbuf(records.get(), piece.get(), _IOFBF, kReadPiece);
        int lines = 0;
        package_cache::read_records(records.get(), lines, [&](Package* package, const std::string& spare) {
            held.packages.push_back(KeptPackage{std::unique_ptr<Package>(package), {}});
            const std::string_view line = spare;
            const std::string_view::size_type blank = line.find(' ');
            if (blank != std::string_view::npos) package->setFileName(line.substr(blank + 1));
            held.checksums.append(line.substr(0, blank));
            held.ends.push_back(held.checksums.size());
        });
        records.reset();
        if (range.failed) return ignored(range.failure);
        if (range.at != trailer) return ignored("it is incomplete");
    } catch (const interruption&) {
        throw;
    } catch (const error& e) {
        return ignored(e.getText());
    }
    if (held.packages.size() != count) return ignored("it holds another number of packages");
    checksums.swap(held.checksums);
    const std::string_view all = checksums;
    for (std::size_t i = 0, begin = 0; i < held.packages.size(); begin = held.ends[i++])
        held.packages[i].checksum = all.substr(begin, held.ends[i] - begin);
    packages.swap(held.packages);
    return true;
}

bool RepodataCache::markedChecked(const std::string& line) const {
    const UniqueFd in(::open(checkedMark.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0) return false;
    struct stat st {};
    // As trusted as the list itself: made by this user for this user alone.
    if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0 ||
        st.st_size != static_cast<off_t>(line.size()))
        return false;
    std::string text(line.size(), '\0');
    return read_at(in.get(), text.data(), text.size(), 0) && text == line;
}

void RepodataCache::markChecked(const std::string& line) const {
    try {
        fileops::replace_file(checkedMark, line, 0600);
    } catch (const error& e) {
        // The list is digested again by the next run.
        Log::Line(3) << "DEBUG: SourceRepodata: no mark of the checked list: " << e.getText();
    }
}

void RepodataCache::write(const std::string& records, std::size_t count) const {
    if (listKey.empty()) return;
    if (!directoryUsable()) {
        Log::Line(2) << "The package list of the repository is not kept: " << directory
                     << " is not a directory of this user alone.";
        return;
    }
    const std::string head = header();
    std::string trailer;
    try {
        digest::Context digest(digest::Algorithm::sha256);
        digest.update(head.data(), head.size());
        digest.update(records.data(), records.size());
        trailer = std::string(END_MARK) + std::to_string(count) + " " + digest.finishHex() + "\n";
    } catch (const error& e) {
        Log::Line(2) << "The package list of the repository is not kept: " << e.getText();
        return;
    }

    // The mark names the old file; gone first, it can never be taken for the new one's.
    if (::unlink(checkedMark.c_str()) != 0 && errno != ENOENT) {
        Log::Line(2) << "The package list of the repository is not kept: " << checkedMark << ": " << errno_text(errno);
        return;
    }
    try {
        // The whole new file or the old one: a reader never meets half a list.
        fileops::replace_file(file, head + records + trailer, 0600);
    } catch (const error& e) {
        Log::Line(2) << "The package list of the repository is not kept in " << file << ": " << e.getText();
        return;
    }
    Log::Line(3) << "DEBUG: SourceRepodata: " << count << " packages kept in " << file;
}
