/*
 * Compares each visited release that is actual, selected and not installed with the selected, not
 * yet installed releases of other products in the inventory. Incompatible products go to the error
 * text; a better version of the other product goes to both the warning text and the records.
 * Release states must be calculated before the visits, since the state queries raise an error
 * otherwise. Findings pile up from visit to visit and are never cleared, so the results are read
 * after the last visit.
 */
#include "inventory/ReleasesCompatibilityChecker.h"

#include "common/Log.h"
#include "common/Version.h"
#include "common/error.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"

// The inventory is held by reference and must outlive the checker.
ReleasesCompatibilityChecker::ReleasesCompatibilityChecker(const BuildManager& inventory, const Repository* rep)
    : manager(inventory), repository(rep) {
    Log::Line(3) << "DEBUG: Checking selected releases for compatibility with each others.";
}

// Each pair is checked from the visited release's side only. The opposite direction is covered
// when the other release is visited in its turn.
void ReleasesCompatibilityChecker::visitRelease(std::shared_ptr<Release> release) {
    const Release& r = *release;
    if (!r.isActual()) {
        Log::Line(3) << r.name << " not actual, skip check";
        return;
    }
    if (r.isInstalled()) {
        Log::Line(3) << r.name << " is currently installed, skip check";
        return;
    }
    if (!r.selected) {
        Log::Line(3) << r.displayName() << " not checked, skip check";
        return;
    }
    Log::Line(3) << "ReleasesCompatibilityChecker: check " << r.name;
    for (const std::shared_ptr<Release>& other : manager.releases) {
        const Release& s = *other;
        // Skips the release itself along with its siblings, and keeps the precondition that
        // isBestWith enforces with an internal error.
        if (s.product->id == r.product->id) continue;
        if (s.isInstalled()) {
            Log::Line(3) << "  secondary " << s.name << " is current, skip";
            continue;
        }
        if (!s.selected) {
            Log::Line(3) << "  secondary " << s.name << " is not checked for install, skip";
            continue;
        }
        Log::Line(3) << "  secondary is " << s.name << " checked and current, check it";
        // The two checks are independent, so one pair can yield both an error and a warning.
        if (r.isIncompatibleWith(s)) reportIncompatible(r, s);
        if (isBestWith(r, s)) reportBest(r, s);
    }
}

void ReleasesCompatibilityChecker::visitAddon(Addon*) {}

void ReleasesCompatibilityChecker::visitBuild(Build*) {}

// There is no separate flag: a finding exists exactly when its text is not empty.
bool ReleasesCompatibilityChecker::isError() const { return !errorText.str().empty(); }

bool ReleasesCompatibilityChecker::isWarning() const { return !warningText.str().empty(); }

std::string ReleasesCompatibilityChecker::getErrorText() const { return errorText.str(); }

// Each warning is preceded by a line break, the first one too, while the error text has breaks
// only between its entries.
std::string ReleasesCompatibilityChecker::getWarningText() const { return warningText.str(); }

// Refers to the checker's own list, which later visits may still extend.
const std::vector<ReleasesCompatibilityChecker::record_t>& ReleasesCompatibilityChecker::getRecords() const {
    return records;
}

// Two products that list each other are reported twice, with the names swapped, if both releases
// are visited and pass the checks.
void ReleasesCompatibilityChecker::reportIncompatible(const Release& r, const Release& s) {
    if (!errorText.str().empty()) errorText << "\n";
    errorText << catalog_text("err_incompatible_products", r.product->name, s.product->name);
}

// Tells whether the product of r names the product of s at all. A yes may come from a sibling
// release, in which case reportBest finds no entry in r itself and reports nothing.
bool ReleasesCompatibilityChecker::isBestWith(const Release& r, const Release& s) const {
    Log::Line line(3);
    line << "debug: ReleasesCompatibilityChecker::isBestWith: have products " << r.displayName() << " and "
         << s.displayName() << " any best with link?... ";
    if (r.product->id == s.product->id) throw internal_error("ReleasesCompatibilityChecker", 98);
    // Any release of the product counts, not only the selected one.
    for (const std::shared_ptr<Release>& sibling : manager.releases) {
        if (sibling->product->id != r.product->id) continue;
        if (sibling->bestWith.count(s.product->id) != 0) {
            line << "yes";
            return true;
        }
    }
    line << "no";
    return false;
}

// Warns with the highest version that r names for the product of s, unless s matches one of the
// named versions exactly. If r names 2.0 and 3.0 and s is 2.5, the finding suggests 3.0 instead of
// 2.5; if s is 2.0, there is no finding.
void ReleasesCompatibilityChecker::reportBest(const Release& r, const Release& s) {
    Log::Line(3) << "  ReleasesCompatibilityChecker::reportBest: here I need report that " << r.displayName()
                 << " fit to " << s.displayName();
    // Stands for "nothing found yet", so an entry that names version 0.0 is treated as no entry.
    const Version none("0.0");
    Version best = none;
    Log::Line(3) << "    ReleasesCompatibilityChecker::reportBest: iterate by " << r.displayName()
                 << " best_with records";
    for (const auto& [productId, versionText] : r.bestWith) {
        Log::Line(3) << "   iter: " << productId << " - " << versionText;
        if (productId != s.product->id) continue;
        const Version current(versionText);
        Log::Line(3) << "    check: currVersion=" << current;
        // A match ends the search even if a higher version was seen before; nothing has been
        // written up to this point.
        if (current == s.version) {
            Log::Line(3) << "   currVersion == b->ver() == " << s.version << " - bestMatch set to true";
            return;
        }
        if (best == none) {
            best = current;
            Log::Line(3) << "     bestVersion is None, = currVersion, " << best;
        }
        if (current > best) {
            best = current;
            Log::Line(3) << "     currVersion > bestVersion, bestVersion = currVersion, " << best;
        }
    }
    if (best == none) return;

    std::ostringstream finding;
    finding << r.name << " works better with " << s.product->name << " " << best << ", but " << s.name
            << " was selected";
    Log::Line(3) << finding.str();
    warningText << "\n" << finding.str();
    recordFor(r.product->id, r.product->name, std::string(r.version.version()))
        .bestwith.push_back(
            bestwith_t{s.product->id, s.product->name, std::string(best.version()), std::string(s.version.version())});
}

// Finds the product's record or adds one. An existing record keeps the description and version of
// its first finding. Use the returned reference at once: adding another record may move the list's
// elements.
ReleasesCompatibilityChecker::record_t& ReleasesCompatibilityChecker::recordFor(const std::string& id,
                                                                                const std::string& description,
                                                                                const std::string& version) {
    for (record_t& record : records) {
        if (record.id == id) return record;
    }
    records.push_back(record_t{id, description, version, {}});
    return records.back();
}
