#include "driver/ProductsReporter.h"

#include <tinyxml.h>

#include <iomanip>
#include <set>
#include <string>

#include "components/OptionErrors.h"
#include "driver/Options.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

using options_detail::message;

namespace {

constexpr int kUpgradeVerb = 3;

error upgrade_refusal() {
    error e(2, 1, 1, 2);
    e << message("err_cmd_upgrade_no_smth") + message("err_cmd_upgrade_no_product");
    return e;
}

}  // namespace

std::ostream& ProductsReporter::put(std::ostream& out) const {
    if (releases->empty()) {
        Reporter(CODE_ERROR, options_detail::message("releases_reporter_list_empty"), "").put(out);
        return out;
    }
    const int verb = Options::instance().commandVerb;
    std::set<std::string> listed;
    if (xmlOutput) {
        if (verb == kUpgradeVerb) throw upgrade_refusal();
        TiXmlElement products("products");
        for (const auto& release : *releases) {
            const Product& product = *release->product;
            if (!listed.insert(product.id).second) continue;
            TiXmlElement element("product");
            element.SetAttribute("id", xml_attribute_text(product.id));
            element.SetAttribute("description", xml_attribute_text(product.name));
            products.InsertEndChild(element);
        }
        return printXml(out, &products);
    }
    out << std::left << std::setw(12) << "--- prod_id"
        << " " << std::setw(40) << "(description) ---"
        << "\n";
    for (const auto& release : *releases) {
        const Product& product = *release->product;
        if (!listed.insert(product.id).second) continue;
        out << std::setw(12) << product.id << " " << std::setw(40) << "(" + product.name + ")"
            << "\n";
    }
    out << std::flush;
    if (verb == kUpgradeVerb) throw upgrade_refusal();
    return out;
}
