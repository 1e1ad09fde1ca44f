// options.ini (component settings kept from earlier runs), "--set-option" and the
// descriptions of additional sources.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "driver/OptionErrors.h"
#include "driver/Options.h"
#include "driver/RcLine.h"
#include "driver/SplitQuotedList.h"

using namespace options_detail;

std::string Options::getComponentSettingsPath() { return get_home_dir() + "/.setwright/options.ini"; }

void Options::readComponentSettings() { readComponentSettings(getComponentSettingsPath()); }

void Options::readComponentSettings(const std::string& path) {
    if (!fileops::exists(path)) return;
    Log::Line(2, 1) << "Read component settings from " << path;
    std::ifstream in(path.c_str());
    if (!in.is_open()) {
        int code = errno;
        Log::Line(1, 1) << "ERROR: " << formatted("err_fileread2", path, errno_text(code));
        return;
    }

    std::string productId;
    char c;
    while (in >> std::ws && in.get(c)) {
        if (c == '[') {
            std::string id;
            bool closed = false;
            while (in.get(c)) {
                if (c == ']') {
                    closed = true;
                    break;
                }
                if (!std::isspace(static_cast<unsigned char>(c))) id += c;
            }
            // A header cut off by the end of the file ends the reading.
            if (!closed) break;
            std::string rest;
            std::getline(in, rest);
            productId = id;
            Log::Line(2, 1) << "read options.ini: prod_id=" << productId;
            continue;
        }
        std::string line(1, c);
        std::string rest;
        std::getline(in, rest);
        line += rest;
        std::string name;
        std::string value;
        try {
            if (!parse_rc_line(line, name, value)) continue;
        } catch (error& e) {
            classify_as_user(e);
            throw;
        }
        Log::Line(2, 1) << "read options.ini: '" << name << "' = '"
                        << (is_secret_setting_name(name) ? std::string(MASKED_SECRET) : value) << "'";
        if (productId.empty()) {
            throw error(3, 1, 1, 2) << "broken component options.ini file: [prod_id] must precede any name=val lines";
        }
        componentSettings[productId][name] = value;
    }
}

void Options::setComponentOption(const std::string& productId, const std::string& text) {
    std::string name;
    std::string value;
    try {
        if (!parse_rc_line(text, name, value)) return;
    } catch (error& e) {
        classify_as_user(e);
        throw;
    }
    componentSettings[productId.empty() ? std::string("velmo") : productId][name] = value;
}

void Options::addSource(const std::string& spec, bool fromCommandLine) {
    std::vector<std::string> items = split_quoted_list(spec);
    if (items.size() != 3 && items.size() != 5) throw user_error() << message("err_bad_src_nargs");

    SourceSpec source;
    source.type = items[0];
    source.priority = string_to_int(items[1]);
    source.url = items[2];
    if (items.size() == 5) {
        source.user = items[3];
        source.password = items[4];
    }
    if (source.priority < 1 || source.priority > 999) throw user_error() << message("err_src_priority");
    // On the command line the fifth item names the variable that holds the password, so that
    // the password itself never shows in the process list.
    if (fromCommandLine && !source.password.empty()) {
        const char* password = std::getenv(source.password.c_str());
        if (password == nullptr) {
            throw error() << "Can't get password from environment variable " << source.password
                          << " - variable is not defined";
        }
        source.password = password;
    }
    for (SourceSpec& existing : additionalSources) {
        if (existing.url == source.url) {
            existing = source;
            return;
        }
    }
    additionalSources.push_back(source);
}
