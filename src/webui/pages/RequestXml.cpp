/*
 * Builds a request as text: request_element starts the tree, the caller inserts its arguments, and
 * request_text puts a declaration before it and prints the whole through compact_xml.
 */
#include "webui/pages/RequestXml.h"

#include <tinyxml.h>

std::string compact_xml(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    return printer.Str();
}

TiXmlElement request_element(const char* command) {
    TiXmlElement request("request");
    TiXmlElement element("command");
    element.SetAttribute("value", command);
    // InsertEndChild stores a copy, so the attribute has to be set before this call.
    request.InsertEndChild(element);
    return request;
}

std::string request_text(const TiXmlElement& request) {
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "yes"));
    document.InsertEndChild(request);
    return compact_xml(document) + "\n";
}
