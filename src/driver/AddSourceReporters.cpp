/*
 * Prints two reports: the types of additional sources on offer for the system's vendor, and the
 * sources already given. Each comes as an XML element tree or as a left-aligned table, depending
 * on xmlOutput. For the types, put asks typesFor with the detected vendor and hands the result to
 * putTypes, which does the formatting for whatever list it receives.
 */
#include "driver/AddSourceReporters.h"

#include <tinyxml.h>

#include <iomanip>

#include "common/Opsys.h"
#include "common/utils.h"

namespace {

// Indexed by urlKind, so the order must follow the values of its constants, and a new kind needs
// an entry here.
const char* const urlKindNames[] = {"network", "local"};

}  // namespace

std::vector<AdditionalSourceType> AddSourceTypesReporter::typesFor(const std::string& vendor) {
    // An empty list still yields output: an empty sources element or the bare table heading.
    if (vendor == "Debian" || vendor == "Ubuntu") return {};
    return {{"repomd", AdditionalSourceType::URL_NETWORK, true}, {"directory", AdditionalSourceType::URL_LOCAL, false}};
}

std::ostream& AddSourceTypesReporter::put(std::ostream& out) const { return putTypes(out, typesFor(Opsys().vendor())); }

std::ostream& AddSourceTypesReporter::putTypes(std::ostream& out,
                                               const std::vector<AdditionalSourceType>& types) const {
    if (xmlOutput) {
        TiXmlElement sources("sources");
        for (const AdditionalSourceType& type : types) {
            TiXmlElement source("source");
            source.SetAttribute("type", xml_attribute_text(type.name));
            source.SetAttribute("url_type", urlKindNames[type.urlKind]);
            source.SetAttribute("auth", type.authentication ? "possible" : "impossible");
            // InsertEndChild stores a copy, so the attributes must be set before this call.
            sources.InsertEndChild(source);
        }
        return printXml(out, &sources);
    }
    // std::left stays set on the stream, but setw holds for one output only and is repeated for
    // each column.
    out << std::left << std::setw(16) << "Typename" << std::setw(16) << "Type of URL" << std::setw(20)
        << "Authentification"
        << "\n";
    for (const AdditionalSourceType& type : types) {
        out << std::setw(16) << type.name << std::setw(16) << urlKindNames[type.urlKind] << std::setw(20)
            << (type.authentication ? "possible" : "impossible") << "\n";
    }
    return out;
}

std::ostream& AddSourcesReporter::put(std::ostream& out) const {
    if (xmlOutput) {
        TiXmlElement list("sources");
        for (const Options::SourceSpec& spec : *sources) {
            TiXmlElement source("source");
            source.SetAttribute("type", xml_attribute_text(spec.type));
            source.SetAttribute("priority", std::to_string(spec.priority));
            // Masking runs on the raw URL, before the conversion for XML.
            source.SetAttribute("url", xml_attribute_text(mask_url_passwords(spec.url)));
            list.InsertEndChild(source);
        }
        return printXml(out, &list);
    }
    out << std::left << std::setw(16) << "Type" << std::setw(16) << "Priority" << std::setw(16) << "URL"
        << "\n";
    // User names and passwords are never shown.
    for (const Options::SourceSpec& spec : *sources) {
        // The width is a minimum: a type of 18 characters is printed whole and pushes the later
        // columns right.
        out << std::setw(16) << spec.type << std::setw(16) << spec.priority << std::setw(16)
            << mask_url_passwords(spec.url) << "\n";
    }
    return out;
}
