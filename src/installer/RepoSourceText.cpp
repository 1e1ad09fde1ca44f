/*
 * Turns a product source into the kind name and location that package tools see, and gives the
 * configurators a line-break check for configuration values and temporary files that are either
 * written in full or removed again.
 */
#include "installer/RepoSourceText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "common/error.h"
#include "common/fileops.h"
#include "sources/FileFetcher.h"
#include "sources/SourceVelmo.h"

namespace repo_source {

std::string source_kind_name(char kind) {
    switch (kind) {
        case 'b':
            return "dist";
        case 't':
            return "thirdparty";
        case 'u':
            return "updates";
        default:
            return "unkn";
    }
}

std::string base_url(const SourceVelmo& source) {
    const FileFetcher& fetcher = source.getFetcher();
    const std::string mirror = fetcher.mirrors.empty() ? std::string() : fetcher.mirrors.front();
    // No separator is added between the two; without mirrors the result is the offset alone.
    return mirror + fetcher.subdirsOffset;
}

void refuse_line_break(const std::string& value, const char* what) {
    if (value.find_first_of("\r\n") == std::string::npos) return;
    error e;
    e << "A value for " << what << " holds a line break: " << value;
    throw e;
}

std::string write_temp_file(const std::string& pathTemplate, const std::string& text, int mode) {
    // mkstemp writes the chosen name over the end of the template, so it needs a writable,
    // null-terminated copy.
    std::vector<char> path(pathTemplate.begin(), pathTemplate.end());
    path.push_back('\0');
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        error e(1, 1, 1, 2);
        e << "Unable to create a temporary file " << pathTemplate << ": " << std::generic_category().message(errno);
        throw e;
    }
    // fchmod sets the exact mode, whatever the umask; close is checked too, since a write error
    // may surface only there.
    const bool written = fileops::write_all(fd, text.data(), text.size()) && ::fchmod(fd, mode) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(path.data());
        error e(1, 1, 1, 2);
        e << "Unable to write the temporary file " << path.data();
        throw e;
    }
    return path.data();
}

}  // namespace repo_source
