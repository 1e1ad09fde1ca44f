#include "webui/pages/RequestXml.h"

#include <tinyxml.h>

std::string compact_xml(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    return printer.Str();
}
