/*
 * Lists the releases held by the build manager, as a text table or as XML. put handles an empty
 * inventory first, then filters the releases by the selected products and writes one row or
 * element for each that remains. Installed releases get extra patch data in the XML form, combined
 * from the installed-patch database and the optional patch manager. Under the upgrade verb the
 * listing ends in an error: after the table in text form, before any output in XML form.
 */
#include "driver/ReleasesReporter.h"

#include <tinyxml.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <iomanip>

#include "components/OptionErrors.h"
#include "driver/Options.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "run/MUInstalledDB.h"
#include "run/MicroUpdateManager.h"

namespace pt = boost::posix_time;
using options_detail::message;

namespace {

// The display context of the command-line release table.
constexpr int kTableContext = 4;
constexpr int kUpgradeVerb = 3;

error upgrade_refusal() {
    error e(2, 1, 1, 2);
    e << message("err_cmd_upgrade_no_smth") + message("err_cmd_upgrade_no_release");
    return e;
}

// Rules out not-a-date-time and the infinities, which must neither be compared as dates nor
// printed as one.
bool ordinary_time(const pt::ptime& time) { return !time.is_special(); }

// The patch data of an installed release: what is installed, when, and what is available.
void add_patch_attributes(TiXmlElement& element, const Release& release, const MicroUpdateManager* patchManager) {
    const std::string productId = release.product->id;
    const std::string version = release.version.asStringNoRelease();
    const MUInstalledDB& db = MUInstalledDB::instance();
    const MUInstalledDB::patch_t* last = db.lastPatch(productId, version);
    pt::ptime updated = db.productInstalledAt(productId, version);
    if (last != nullptr) {
        element.SetAttribute("installed_patch", xml_attribute_text(last->version.asStringNoRelease()));
        // Keeps the later of the two times. A product installed on 1 March with a patch from 5
        // March shows 5 March; if the product has no usable time, that of the patch is taken.
        if (ordinary_time(last->installedAt) && (!ordinary_time(updated) || last->installedAt > updated))
            updated = last->installedAt;
    }
    if (ordinary_time(updated)) element.SetAttribute("last_update", pt::to_simple_string(updated));
    if (patchManager == nullptr) return;

    if (const auto latest = patchManager->getLatestPatch(productId, version))
        element.SetAttribute("available_patch", xml_attribute_text(latest->getVersion().asStringNoRelease()));
    // Added even when no patch is found, so with a patch manager an installed release has this
    // element, possibly empty.
    TiXmlElement patches("patches");
    for (const auto& patch : patchManager->getPatches(productId, version)) {
        TiXmlElement item("patch");
        item.SetAttribute("version", xml_attribute_text(patch->getVersion().asStringNoRelease()));
        if (!patch->getTimestamp().empty()) item.SetAttribute("timestamp", xml_attribute_text(patch->getTimestamp()));
        if (!patch->getType().empty()) item.SetAttribute("type", xml_attribute_text(patch->getType()));
        if (patch->isSecurity()) item.SetAttribute("security", "true");
        if (patch->isForced()) item.SetAttribute("forced", "true");
        patches.InsertEndChild(item);
    }
    element.InsertEndChild(patches);
}

void add_text_child(TiXmlElement& parent, const char* name, const std::string& text) {
    TiXmlElement child(name);
    // InsertEndChild stores a copy, so the text must be in the child before the child goes into
    // the parent.
    child.InsertEndChild(TiXmlText(xml_attribute_text(text)));
    parent.InsertEndChild(child);
}

}  // namespace

std::ostream& ReleasesReporter::put(std::ostream& out) const {
    const std::vector<std::shared_ptr<Release>>& releases = buildManager->releases;
    if (releases.empty()) {
        // Finding no updates is a normal result, whereas an empty plain list is reported as an
        // error. The test comes before the product filter, so a filter that matches nothing gives
        // just the heading or an empty element.
        if (listKind == LIST_UPDATES)
            Reporter(CODE_OK, options_detail::message("releases_reporter_no_updates"), "").put(out);
        else
            Reporter(CODE_ERROR, options_detail::message("releases_reporter_list_empty"), "").put(out);
        return out;
    }
    const Options& options = Options::instance();
    // Without selectors each release passes; otherwise its product must be among the selected
    // ones.
    auto listed = [&](const Release& release) {
        return options.selectors.empty() || options.isProdIDSelected(release.product->id);
    };

    if (!xmlOutput) {
        out << std::left << std::setw(12) << "--- prod_id"
            << " " << std::setw(20) << "release_id"
            << " " << std::setw(40) << "(description)"
            << " (tiers) ---\n";
        for (const auto& release : releases) {
            if (!listed(*release)) continue;
            out << std::setw(12) << release->product->id << " " << std::setw(20) << release->id << " " << std::setw(40)
                << "(" + release->name + ")";
            if (release->showTags(kTableContext)) out << " (" << release->getTierLabel() << ")";
            out << "\n";
        }
        out << std::flush;
        if (options.commandVerb == kUpgradeVerb) throw upgrade_refusal();
        return out;
    }

    if (options.commandVerb == kUpgradeVerb) throw upgrade_refusal();
    TiXmlElement list("releases");
    for (const auto& release : releases) {
        if (!listed(*release)) continue;
        // The update mode is asked only of an actual release; the others show "none".
        const std::string action = release->isActual() ? release->getUpdateModeName() : "none";
        // An update listing leaves out releases that are up to date, but keeps those with "none".
        if (listKind == LIST_UPDATES && action == "up2date") continue;
        TiXmlElement element("release");
        element.SetAttribute("id", xml_attribute_text(release->id));
        element.SetAttribute("action", action);
        if (listKind == LIST_UPDATES) {
            // Grades other than 1 and 2 add no attribute.
            const int grade = release->getUpdateGrade();
            if (grade == 1) element.SetAttribute("update_grade", "minor");
            if (grade == 2) element.SetAttribute("update_grade", "major");
        }
        if (release->isInstalled()) add_patch_attributes(element, *release, patchManager);
        add_text_child(element, "description", release->name);
        add_text_child(element, "version", release->version.asStringNoRelease());
        if (!release->whp_api_version.empty()) add_text_child(element, "whp_api_version", release->whp_api_version);
        if (!release->dispatcher_api_version.empty())
            add_text_child(element, "dispatcher_api_version", release->dispatcher_api_version);
        // The list takes a copy, so attributes and children have to be complete by now.
        list.InsertEndChild(element);
    }
    return printXml(out, &list);
}
