/*
 * Writes the vendor, version and config base name of the builds under selected releases, in the
 * build manager's own order; builds for the same system each get their line.
 */
#include "driver/OSListReporter.h"

#include <iomanip>

#include "common/fileops.h"
#include "components/OptionErrors.h"
#include "driver/Options.h"
#include "inventory/Build.h"
#include "inventory/BuildManager.h"
#include "inventory/Release.h"

std::ostream& OSListReporter::put(std::ostream& out) const {
    if (xmlOutput) throw error(2, 1, 1, 2) << options_detail::message("err_src_xmlblist");
    for (const auto& release : buildManager->releases) {
        if (!release->selected) continue;
        for (const auto& build : release->builds) {
            // The label is joined into one string first because setw pads only the next item
            // written; longer labels are not cut.
            out << std::right << std::setw(15) << build->os_vendor + build->os_version + ": "
                << path_basename(build->config) << "\n"
                << std::flush;
        }
    }
    return out;
}
