// The error-report sender: a program of its own that ships inside the installer, which carries it
// as a byte image, writes it out to /opt/vmz/admin/bin/send-error-report and starts it detached
// with a report on its standard input (common/ReportError.h). It files the report in a spool
// directory.
//
//   send-error-report install [--version <product version>]
//
// Each report becomes one file /var/quorvatel/error-reports/report-<time>-<pid> (mode 0600): a
// header of "Name: value" lines (the action, the product version when given, the feedback
// product, "velmo" when unset, and the group id when set), an empty line, then the report
// exactly as received. The file appears complete or not at all.
// Exit codes: 0 filed (or nothing to file), 1 failure, 2 usage.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* const SPOOL = "/var/quorvatel/error-reports";

int usage() {
    std::fprintf(stderr, "usage: send-error-report install [--version <product version>]\n");
    return 2;
}

int failure(const std::string& what) {
    std::fprintf(stderr, "send-error-report: %s: %s\n", what.c_str(), std::strerror(errno));
    return 1;
}

// The trimmed content of a settings file, empty when it is missing.
std::string setting(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* const blanks = " \t\n\r\v\f";
    std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool read_all(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

bool write_all(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool make_directory(const std::string& path) {
    for (std::string::size_type i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        if (::mkdir(path.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "install") != 0) return usage();
    std::string version;
    bool versionGiven = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc && !versionGiven) {
            version = argv[++i];
            versionGiven = true;
        } else {
            return usage();
        }
    }

    std::string report;
    if (!read_all(0, report)) return failure("reading the report");
    if (report.empty()) return 0;

    std::string header = "Action: install\n";
    if (versionGiven) header += "Product-Version: " + version + "\n";
    std::string product = setting("/var/quorvatel/feedback-product");
    header += "Feedback-Product: " + (product.empty() ? std::string("velmo") : product) + "\n";
    std::string group = setting("/var/quorvatel/feedback-group-id");
    if (!group.empty()) header += "Feedback-Group-Id: " + group + "\n";
    header += "\n";

    ::umask(077);
    if (!make_directory(SPOOL)) return failure(std::string("creating ") + SPOOL);
    std::string temporary = std::string(SPOOL) + "/.incoming-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return failure("creating a file in " + std::string(SPOOL));
    if (!write_all(fd, header + report) || ::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(temporary.c_str());
        errno = err;
        return failure("writing " + temporary);
    }
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", std::gmtime(&now));
    std::string name = std::string(SPOOL) + "/report-" + stamp + "-" + std::to_string(::getpid());
    if (::rename(temporary.c_str(), name.c_str()) != 0) {
        int err = errno;
        ::unlink(temporary.c_str());
        errno = err;
        return failure("filing " + name);
    }
    return 0;
}
