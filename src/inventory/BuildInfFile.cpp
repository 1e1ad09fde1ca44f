#include "inventory/BuildInfFile.h"

#include <tinyxml.h>

#include <boost/format.hpp>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "messages/CatalogText.h"
#include "messages/Messages.h"

namespace {

error description_error(const char* key, const std::string& a = std::string(), const std::string& b = std::string()) {
    error e(1, 1, 1, 3);
    e << catalog_text(key, a, b);
    return e;
}

std::string required_attribute(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    if (!value) throw description_error("err_missing_attr", name);
    return *value;
}

std::string optional_attribute(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value ? *value : std::string();
}

bool gpg_check_wanted(const std::string& value) {
    if (value == "yes" || value == "true") return true;
    if (value == "deb") return Opsys().isDebianLike();
    if (value == "rpm") return Opsys().isRedHatLike();
    return false;
}

// Text nodes keep their line breaks: an armored key joined into one line cannot be imported.
// Attributes are never condensed, so only element texts see the difference.
bool load_keeping_line_breaks(TiXmlDocument& document) {
    const bool condensing = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    const bool loaded = document.LoadFile();
    TiXmlBase::SetCondenseWhiteSpace(condensing);
    return loaded;
}

// The key's lines without the indentation of the description and without blank lines around it.
std::string armored_key_text(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        const auto first = line.find_first_not_of(" \t\r");
        line =
            first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string result;
    for (const std::string& line : lines) {
        if (result.empty() && line.empty()) continue;
        if (!result.empty()) result += '\n';
        result += line;
    }
    return result;
}

}  // namespace

BuildInfFile::BuildInfFile(const std::string& path, const std::string& location) : config_location(location) {
    if (path.empty()) throw description_error("err_inf_fname");
    Log::Line(3) << "Load and parse component list from " << path;

    TiXmlDocument document(path);
    if (!load_keeping_line_breaks(document)) throw description_error("err_config_parse", path, document.ErrorDesc());
    TiXmlElement* root = document.RootElement();
    if (!root) throw description_error("err_inf3_root", path);
    if (root->ValueStr() != "build" && root->ValueStr() != "build_1") throw description_error("err_binf3_build", path);

    config.os_release_name = optional_attribute(root, "os_release_name");

    // The product section is optional: whatever is wrong in it costs only its own fields.
    try {
        tinybind::Element product_element = tinybind::get_child_element(root, "product");
        tinybind::Element release = tinybind::get_child_element(product_element, "release");
        product.release_id = tinybind::get_optional_attribute(release, "id");
    } catch (const error& e) {
        Log::Line(1) << "Warning: There is some error during read optional config section 'product': " << e.getText();
    } catch (const tinybind::err& e) {
        Log::Line(1) << "Warning: There is some error during read optional config section 'product': " << e.text;
    }

    build.dir = required_attribute(root, "build_dir");
    build.headers_file = optional_attribute(root, "headers_file");

    try {
        if (const TiXmlElement* section = root->FirstChildElement("updates")) {
            updates.dir = required_attribute(section, "updates_dir");
            updates.headers_file = optional_attribute(section, "headers_file");
        } else {
            Log::Line(1) << "No updates section in this build";
        }
        if (const TiXmlElement* section = root->FirstChildElement("thirdparty")) {
            thirdparty.dir = required_attribute(section, "thirdparty_dir");
            thirdparty.headers_file = optional_attribute(section, "headers_file");
        } else {
            Log::Line(1) << "No thirdparty section in this build";
        }
        if (const TiXmlElement* section = root->FirstChildElement("preferred_packages")) {
            for (const TiXmlElement* p = section->FirstChildElement("package"); p; p = p->NextSiblingElement("package"))
                preferred_packages.push_back(required_attribute(p, "name"));
        } else {
            Log::Line(1) << "No preferrers section in this build.";
        }
        config.gpgcheck = gpg_check_wanted(optional_attribute(root, "gpgcheck"));
        if (TiXmlElement* key = root->FirstChildElement("gpg_public_key"))
            config.gpg_public_key = armored_key_text(tinybind::get_text(tinybind::Element(key), false));
    } catch (error& e) {
        e.lines.back() += ". Error while parse " + path;
        throw;
    }

    config.apt_repository = optional_attribute(root, "apt_repository");
    config.apt_source = optional_attribute(root, "apt_source");
}
