// The text of a request document as the back end gets it: no indentation, no line breaks.
#pragma once

#include <string>

class TiXmlDocument;
class TiXmlElement;

std::string compact_xml(const TiXmlDocument& document);

// A request element whose command child names the command; the caller adds the arguments.
TiXmlElement request_element(const char* command);

// The whole request document as it is sent: declaration, the request, a closing line break.
std::string request_text(const TiXmlElement& request);
