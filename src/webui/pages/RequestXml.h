// The text of a request document as the back end gets it: no indentation, no line breaks.
#pragma once

#include <string>

class TiXmlDocument;

std::string compact_xml(const TiXmlDocument& document);
