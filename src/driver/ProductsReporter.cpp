/*
 * Lists products from a vector of releases, as a text table or as XML. put walks the releases
 * once, prints a product at its first release, and asks installed_version for the version to show
 * beside it. Both forms end in the same error when the command verb is the upgrade one: the XML
 * form throws before writing anything, the text form after its table.
 */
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

// The version of the product that the state calculation found installed; empty when none.
std::string installed_version(const std::vector<std::shared_ptr<Release>>& releases, const Product& product) {
    // Products are compared by address, so a release counts only when it shares this very Product
    // object. The first one with a version decides.
    for (const auto& release : releases)
        if (release->product.get() == &product && !release->installedVersion.empty()) return release->installedVersion;
    return std::string();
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
            // insert yields false for an id already in the set, so a product with three releases
            // gives one element.
            if (!listed.insert(product.id).second) continue;
            TiXmlElement element("product");
            element.SetAttribute("id", xml_attribute_text(product.id));
            element.SetAttribute("description", xml_attribute_text(product.name));
            const std::string installed = installed_version(*releases, product);
            if (!installed.empty()) element.SetAttribute("installed_version", xml_attribute_text(installed));
            products.InsertEndChild(element);
        }
        return printXml(out, &products);
    }
    // std::left stays set on the stream and also aligns the rows below, while setw holds for one
    // item and is repeated.
    out << std::left << std::setw(12) << "--- prod_id"
        << " " << std::setw(40) << "(description) ---"
        << "\n";
    for (const auto& release : *releases) {
        const Product& product = *release->product;
        if (!listed.insert(product.id).second) continue;
        // An installed product says so, with its version: the listing is where an admin looks first.
        const std::string installed = installed_version(*releases, product);
        out << std::setw(12) << product.id << " " << std::setw(40) << "(" + product.name + ")";
        if (!installed.empty()) out << " [installed " << installed << "]";
        out << "\n";
    }
    out << std::flush;
    // Thrown after the flush, so the table is out before the error.
    if (verb == kUpgradeVerb) throw upgrade_refusal();
    return out;
}
