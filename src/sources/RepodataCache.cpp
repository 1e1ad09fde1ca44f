#include "sources/RepodataCache.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "packages/Package.h"
#include "packages/PackageCache.h"

const char* const RepodataCache::defaultDirectory = "/var/cache/quorvatel_installer/repodata";

namespace {

// The first line names the layout: a file of another layout is parsed again, never read.
const char* const FORMAT_LINE = "# setwright yum primary cache 1\n";
const char* const END_MARK = "# end ";

class Sha256 {
public:
    Sha256() : context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    void update(const void* data, std::size_t size) { EVP_DigestUpdate(context.get(), data, size); }
    std::string hex() {
        unsigned char bytes[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context.get(), bytes, &size);
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < size; ++i) {
            text.push_back(digits[bytes[i] >> 4]);
            text.push_back(digits[bytes[i] & 15]);
        }
        return text;
    }

private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context;
};

std::string text_digest(std::string_view text) {
    Sha256 digest;
    digest.update(text.data(), text.size());
    return digest.hex();
}

// A directory that only this user can change: whoever else could write there could plant the
// packages of the next run.
bool private_directory(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 022) == 0;
}

// A file read whole through a private mapping.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        // Written by this user for this user alone, as write() leaves it.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0 &&
            st.st_size > 0) {
            void* at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                data = static_cast<char*>(at);
                size = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data) ::munmap(data, size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view text() const { return data ? std::string_view(data, size) : std::string_view(); }

private:
    char* data = nullptr;
    std::size_t size = 0;
};

}  // namespace

RepodataCache::RepodataCache(const std::string& directory, const std::string& location, const std::string& indexDigest,
                             const std::string& host)
    : directory(directory),
      // The location may carry a password: it names the file only through its digest.
      file(directory + "/" + text_digest(location).substr(0, 32) + ".primary"),
      indexDigest(indexDigest),
      host(host) {}

std::string RepodataCache::header() const {
    return std::string(FORMAT_LINE) + "# index sha256 " + indexDigest + "\n# host " + host + "\n";
}

std::string RepodataCache::fileDigest(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    Sha256 digest;
    char buffer[1 << 16];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) digest.update(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return n < 0 ? "" : digest.hex();
}

bool RepodataCache::directoryUsable() const {
    const std::string parent = directory.substr(0, directory.rfind('/'));
    const mode_t previous = ::umask(077);
    try {
        // With its parents, as the installer's other caches are made.
        fileops::create_directory(directory);
    } catch (...) {
        ::umask(previous);
        return false;
    }
    ::umask(previous);
    return (parent.empty() || private_directory(parent)) && private_directory(directory);
}

bool RepodataCache::read(const std::function<void(Package*, const std::string& spare)>& take) const {
    if (indexDigest.empty()) return false;
    const MappedFile mapped(file);
    const std::string_view text = mapped.text();
    if (text.empty()) return false;
    const std::string head = header();
    // Made for another index, host or layout: parsed again, and then replaced.
    if (text.substr(0, head.size()) != head) {
        Log::Line(3) << "DEBUG: SourceRepodata: the kept packages in " << file << " are of another index";
        return false;
    }
    auto ignored = [&](const std::string& why) {
        Log::Line(2) << "The kept package list " << file << " is not used (" << why << "); it is read again.";
        return false;
    };
    // The last line: "# end COUNT SHA256", the digest of everything before it.
    if (text.back() != '\n') return ignored("it is incomplete");
    const std::size_t trailer = text.rfind('\n', text.size() - 2) + 1;
    if (trailer <= head.size() || text.substr(trailer, 6) != END_MARK) return ignored("it is incomplete");
    std::size_t count = 0;
    char digestText[65] = {};
    const std::string last(text.substr(trailer));
    int consumed = 0;
    if (std::sscanf(last.c_str(), "# end %zu %64[0-9a-f]\n%n", &count, digestText, &consumed) != 2 ||
        static_cast<std::size_t>(consumed) != last.size())
        return ignored("it is incomplete");
    if (text_digest(text.substr(0, trailer)) != digestText) return ignored("its contents do not match their digest");

    std::vector<std::pair<std::unique_ptr<Package>, std::string>> packages;
    packages.reserve(count);
    const std::string_view records = text.substr(head.size(), trailer - head.size());
    std::FILE* in = ::fmemopen(const_cast<char*>(records.data()), records.size(), "r");
    if (!in) return ignored(errno_text(errno));
    try {
        int lines = 0;
        package_cache::read_records(in, lines, [&](Package* package, const std::string& spare) {
            packages.emplace_back(std::unique_ptr<Package>(package), spare);
        });
    } catch (const error& e) {
        std::fclose(in);
        return ignored(e.getText());
    }
    std::fclose(in);
    if (packages.size() != count) return ignored("it holds another number of packages");
    for (auto& [package, spare] : packages) take(package.release(), spare);
    return true;
}

void RepodataCache::write(const std::string& records, std::size_t count) const {
    if (indexDigest.empty()) return;
    if (!directoryUsable()) {
        Log::Line(2) << "The package list of the repository is not kept: " << directory
                     << " is not a directory of this user alone.";
        return;
    }
    const std::string head = header();
    Sha256 digest;
    digest.update(head.data(), head.size());
    digest.update(records.data(), records.size());
    const std::string trailer = std::string(END_MARK) + std::to_string(count) + " " + digest.hex() + "\n";

    try {
        // The whole new file or the old one: a reader never meets half a list.
        fileops::replace_file(file, head + records + trailer, 0600);
    } catch (const error& e) {
        Log::Line(2) << "The package list of the repository is not kept in " << file << ": " << e.getText();
        return;
    }
    Log::Line(3) << "DEBUG: SourceRepodata: " << count << " packages kept in " << file;
}
