/*
 * Brings a location typed in any of several forms to one form that the rest of the program can
 * split and test. The constructor decides between local and network by prefix, then by what exists
 * on disk, and one of the two normalise methods finishes the text. The static helpers work on
 * location texts alone and need no object.
 */
#include "sources/SourceUrl.h"

#include <filesystem>
#include <system_error>

#include "common/Log.h"
#include "common/fileops.h"

namespace {

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool ends_with_text(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

SourceUrl::SourceUrl(const std::string& location) : url(location) {
    Log::Line(2) << "SourceUrl: original source url is " << location;
    // An empty location stays empty; the tests below may then read the first character.
    if (url.empty()) return;

    if (starts_with(url, "file://")) {
        Log::Line(3) << "DEBUG: SourceUrl: process as local source, 'file://' proto specified.";
        url.erase(0, 7);
        normaliseLocal();
    } else if (starts_with(url, "http://") || starts_with(url, "ftp://")) {
        Log::Line(3) << "DEBUG: SourceUrl: process as network source, 'http://' or 'ftp://' proto specified.";
        normaliseNetwork();
    } else if (url[0] == '/') {
        Log::Line(3) << "DEBUG: SourceUrl: process as local, '/' at begin is unix path.";
        normaliseLocal();
    } else if (url.size() >= 3 && url[1] == ':' && url[2] == '\\') {
        Log::Line(3) << "DEBUG: SourceUrl: process as local, <drive> letter and ':\\' at begin, seems windows path.";
        normaliseLocal();
    } else if (fileops::exists(url)) {
        Log::Line(3) << "DEBUG: SourceUrl: process as local because 'url' exist in filesystem.";
        normaliseLocal();
    } else {
        Log::Line(3) << "DEBUG: SourceUrl: process as network with hope on success.";
        // An https URL also ends up here, as no prefix above matches it; its scheme is found and
        // kept.
        normaliseNetwork();
    }
    Log::Line(2) << "SourceUrl: fixed url is " << url;
}

void SourceUrl::normaliseLocal() {
    // A path that does not exist is left as it is, even when relative.
    if (!fileops::exists(url)) return;
    if (url[0] != '/') {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (!ec) url = (cwd / url).string();
    }
    // The final slash keeps getDirUrl from cutting off the directory itself: "/mnt/src/" gives
    // "/mnt/src/", while "/mnt/src" would give "/mnt/".
    if (fileops::is_directory(url) && url.back() != '/') url += '/';
}

void SourceUrl::normaliseNetwork() {
    std::string::size_type scheme = url.find("://");
    if (scheme == std::string::npos) {
        url = "http://" + url;
        // The position of "://" after the added "http", so rest becomes 7, the start of the host.
        scheme = 4;
    }
    const std::string::size_type rest = scheme + 3;
    if (rest >= url.size()) {
        url.clear();
        return;
    }
    if (url.find('/', rest) != std::string::npos && ends_with_text(url, ".inf3")) return;
    if (url.back() != '/') url += '/';
}

bool SourceUrl::isLocal(const std::string& location) { return !location.empty() && location[0] == '/'; }

std::string SourceUrl::getDirUrl(const std::string& location) {
    const std::string::size_type slash = location.rfind('/');
    return (slash == std::string::npos ? std::string() : location.substr(0, slash)) + "/";
}

// A location ending in '/' gives an empty name.
std::string SourceUrl::getFileName(const std::string& location) {
    const std::string::size_type slash = location.rfind('/');
    return slash == std::string::npos ? location : location.substr(slash + 1);
}
