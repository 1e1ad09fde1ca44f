// The reader of the package-cache line format: one record per package, one "tag:value" line per
// field, ended by an X line.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/utils.h"
#include "messages/Messages.h"
#include "packages/DependencyFile.h"
#include "packages/DependencyLogical.h"
#include "packages/Package.h"

namespace {

bool is_once_tag(char tag) { return std::strchr("FNEVLAfsBMS", tag) != nullptr && tag != '\0'; }

error cache_error(const char* key) {
    static Messages msgs;
    error e(1, 1, 1, 3);
    e << msgs.getMessage(key);
    return e;
}

// One whole line without its newline, however long; false at the end of the stream.
bool read_line(std::FILE* stream, std::string& line) {
    char* buffer = nullptr;
    std::size_t capacity = 0;
    const ssize_t n = ::getline(&buffer, &capacity, stream);
    if (n < 0) {
        std::free(buffer);
        return false;
    }
    line.assign(buffer, std::strlen(buffer));
    std::free(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return true;
}

// Trimmed, with every "(none)" (rpm's mark of an absent value) deleted.
std::string clean_line(const std::string& raw) {
    std::string line = trim_copy(raw);
    for (std::string::size_type pos; (pos = line.find("(none)")) != std::string::npos;) line.erase(pos, 6);
    return line;
}

// The value after "T:", leading white space removed; raises for a line too short or without colon.
std::string value_of(const std::string& line) {
    if (line.size() < 2) throw cache_error("err_cache_shortline");
    if (line[1] != ':') throw cache_error("err_cache_semicolon");
    std::string::size_type start = 2;
    while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
    return line.substr(start);
}

}  // namespace

Package* Package::createFromCache(std::FILE* stream, int& lineCounter) {
    std::map<char, std::string> tags;
    std::unique_ptr<Package> package;
    std::string raw;
    for (;;) {
        if (!read_line(stream, raw)) {
            Log::Line(1) << "createFromCache(): package must terminated with 'X'";
            throw cache_error("err_cache_unexpend");
        }
        ++lineCounter;
        std::string line = trim_copy(raw);
        if (!line.empty() && line[0] == '#') continue;
        line = clean_line(line);
        try {
            const std::string value = value_of(line);
            const char tag = line[0];
            if (is_once_tag(tag)) {
                if (package) {
                    Log::Line(1) << "Invalid cache format: multi-occured fields mixed with single-occured fields";
                    Log::Line(2) << "Error in Package::createFromCache: input line  " << lineCounter << ':' << line;
                    throw cache_error("err_cache_semicolon");
                }
                auto it = tags.find(tag);
                if (it != tags.end() && !it->second.empty()) {
                    Log::Line(1) << "Invalid cache format: tag '" + std::string(1, tag) +
                                        "' occured twice, second in '" + line + "'";
                    throw cache_error("err_cache_multitag");
                }
                tags[tag] = value;
                continue;
            }
            switch (tag) {
                case 'R':
                case 'C':
                case 'O':
                    if (!package) package.reset(createFromTags(tags));
                    if (tag == 'R') package->addRequire(value.c_str());
                    if (tag == 'C') package->addConflict(value.c_str());
                    if (tag == 'O') package->addObsolete(value.c_str());
                    break;
                case 'P': {
                    if (!package) package.reset(createFromTags(tags));
                    const std::string path = value;
                    std::string modeText;
                    std::string digestText;
                    for (;;) {
                        const int next = std::fgetc(stream);
                        if (next == EOF) throw cache_error("err_cache_descend");
                        std::ungetc(next, stream);
                        if (next != 'm' && next != '5') break;
                        read_line(stream, raw);
                        ++lineCounter;
                        line = clean_line(raw);
                        const std::string detail = value_of(line);
                        (next == 'm' ? modeText : digestText) = detail;
                    }
                    if (!modeText.empty() || !digestText.empty()) {
                        const int mode = string_to_int(modeText);
                        package->addProvide(DependencyPtr(new DependencyFile(path, mode, digestText, package.get())));
                    } else {
                        package->addProvide(DependencyPtr(new DependencyLogical(path, package.get())));
                    }
                    break;
                }
                case 'X':
                    if (!package) package.reset(createFromTags(tags));
                    return package.release();
                default:
                    Log::Line(0) << "Warning: unknow tag in cache, whole line is: " + line + "'";
                    break;
            }
        } catch (error& e) {
            e.appendLine() << "Error in Package::createFromCache: input line  " << lineCounter << ": " << line;
            throw;
        }
    }
}

Package* Package::createFromTags(std::map<char, std::string> tags) {
    const std::string file = tags['F'];
    std::string packageName = tags['N'];
    const std::string epoch = tags['E'];
    const std::string upstream = tags['V'];
    const std::string release = tags['L'];
    std::string architecture = tags['A'];

    if (packageName.empty()) packageName = "nameless";
    if (upstream.empty()) {
        std::string listing;
        for (const auto& [tag, value] : tags) listing += " '" + std::string(1, tag) + "=" + value + "'";
        Log::Line(1) << listing;
        throw cache_error("err_cache_pkgvers");
    }
    std::string versionText = upstream;
    if (!epoch.empty()) versionText = epoch + ":" + versionText;
    if (!release.empty()) versionText += "-" + release;
    if (architecture.empty()) architecture = "all";
    const std::string fileName = file.empty() ? "dummy_filename_" + packageName + "-" + versionText + ".rpm" : file;

    std::unique_ptr<Package> package(createFromFile(packageName, versionText, fileName));
    package->setArch(architecture);
    if (!tags['f'].empty()) package->installTime = string_to_int(tags['f']);
    if (!tags['B'].empty()) package->setBuildTime(string_to_int(tags['B']));
    if (!tags['s'].empty()) package->setSize(tags['s']);
    if (!tags['M'].empty()) package->setMd5(tags['M'].c_str());
    return package.release();
}
