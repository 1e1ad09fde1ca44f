// options.ini (component settings kept from earlier runs), "--set-option" and the
// descriptions of additional sources.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "common/Log.h"
#include "common/SecretArguments.h"
#include "common/SystemCmd.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/OptionErrors.h"
#include "driver/Options.h"
#include "driver/RcLine.h"
#include "inventory/SplitQuotedList.h"

using namespace options_detail;

namespace {

bool is_setting_id_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A setting line: an id as the settings allow it ("db-name", "2nd_host"), "=", and a value. A
// value in double quotes is read back as the options file writes it (\\, \" and \xHH); any other
// value is read as in the rc file. False for a blank or comment line.
bool parse_setting_line(const std::string& line, std::string& name, std::string& value) {
    std::string::size_type p = 0;
    const std::string::size_type n = line.size();
    while (p < n && (line[p] == ' ' || line[p] == '\t')) ++p;
    if (p == n || line[p] == '#' || line[p] == '\r') return parse_rc_line(line, name, value);
    std::string::size_type start = p;
    while (p < n && is_setting_id_char(line[p])) ++p;
    std::string::size_type idEnd = p;
    while (p < n && (line[p] == ' ' || line[p] == '\t')) ++p;
    // Anything else is judged, and refused with its message, by the rc-line reader.
    if (idEnd == start || p == n || line[p] != '=') return parse_rc_line(line, name, value);
    const std::string id = line.substr(start, idEnd - start);
    ++p;
    while (p < n && (line[p] == ' ' || line[p] == '\t')) ++p;
    const std::string::size_type valueStart = p;
    // Values other than one quoted text read as in the rc file.
    auto as_rc_value = [&]() {
        if (!parse_rc_line("v=" + line.substr(valueStart), name, value)) return false;
        name = id;
        return true;
    };
    if (p == n || line[p] != '"') return as_rc_value();
    std::string result;
    bool closed = false;
    for (++p; p < n; ++p) {
        char c = line[p];
        if (c == '"') {
            closed = true;
            ++p;
            break;
        }
        if (c == '\\' && p + 1 < n) {
            c = line[++p];
            if (c == 'x' && p + 2 < n && hex_digit(line[p + 1]) >= 0 && hex_digit(line[p + 2]) >= 0) {
                c = static_cast<char>(hex_digit(line[p + 1]) * 16 + hex_digit(line[p + 2]));
                p += 2;
            }
        }
        result += c;
    }
    if (!closed) throw error() << message("err_noquote_closed");
    while (p < n && (line[p] == ' ' || line[p] == '\t' || line[p] == '\r')) ++p;
    if (p < n && line[p] != '#') return as_rc_value();
    name = id;
    value = result;
    return true;
}

}  // namespace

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
            if (!parse_setting_line(line, name, value)) continue;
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
        if (!parse_setting_line(text, name, value)) return;
    } catch (error& e) {
        classify_as_user(e);
        throw;
    }
    const std::string product = productId.empty() ? std::string("velmo") : productId;
    componentSettings[product][name] = value;
    commandLineSettings[product].insert(name);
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
