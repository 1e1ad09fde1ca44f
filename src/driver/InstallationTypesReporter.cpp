/*
 * Writes the recorded installation types to a stream, as an XML tree or as indented plain text, as
 * the global xmlOutput decides. Both forms walk the same nested data, products and then the types
 * of each, in the stored order. An empty product list raises an error before either form begins,
 * so nothing has reached the stream by then.
 */
#include "driver/InstallationTypesReporter.h"

#include <tinyxml.h>

#include "components/InstTypes.h"
#include "driver/Options.h"

std::ostream& InstallationTypesReporter::put(std::ostream& out) const {
    // Types are recorded only for products that are not installed yet.
    if (instTypes->products.empty())
        throw error(2, 1, 1, 1) << "Installation types may be shown only for not yet installed products.\n";
    if (xmlOutput) {
        TiXmlElement products("products");
        for (const InstTypes::product_t& product : instTypes->products) {
            TiXmlElement element("product");
            element.SetAttribute("id", xml_attribute_text(product.id));
            element.SetAttribute("name", xml_attribute_text(product.name));
            TiXmlElement types("installation_types");
            for (const InstTypes::insttype_t& type : product.types) {
                TiXmlElement item("type");
                item.SetAttribute("name", xml_attribute_text(type.name));
                item.SetAttribute("description", xml_attribute_text(type.description));
                types.InsertEndChild(item);
            }
            // TinyXML's InsertEndChild stores a copy, so each element has to be complete before it
            // goes into its parent: types into the product first, then the product into the list.
            element.InsertEndChild(types);
            products.InsertEndChild(element);
        }
        return printXml(out, &products);
    }
    for (const InstTypes::product_t& product : instTypes->products) {
        out << "Installation types for " << product.name << ":\n";
        for (const InstTypes::insttype_t& type : product.types)
            out << "    " << type.name << " - " << type.description << "\n";
    }
    return out;
}
