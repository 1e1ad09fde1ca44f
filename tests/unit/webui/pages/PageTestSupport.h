// Helpers of the page tests: an answer document parsed from text, and a JSON check.
#pragma once

#include <tinyxml.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <memory>
#include <sstream>
#include <string>

namespace page_test {

struct Answer {
    // Line breaks in texts are kept, as the tests of multi-line texts need them.
    explicit Answer(const std::string& xml) {
        const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
        TiXmlBase::SetCondenseWhiteSpace(false);
        document.Parse(xml.c_str());
        TiXmlBase::SetCondenseWhiteSpace(condensed);
    }
    const TiXmlElement* root() const { return document.RootElement(); }
    TiXmlDocument document;
};

// The document read by a JSON parser; throws when the text is not JSON.
inline boost::property_tree::ptree parse_json(const std::string& text) {
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

inline bool contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// Markup and script that hostile inventory texts carry.
inline const std::string HOSTILE = "<script>alert(1)</script>\"onmouseover=alert(2) '</script>&";

}  // namespace page_test
