/*
 * Decides which product releases an add-on fits. Records of product id and version range are
 * gathered first, and a release is later tested against them in the order they were added; the
 * first fitting record settles it.
 */
#include "inventory/Addon.h"

#include <utility>

#include "common/Log.h"
#include "common/error.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

Addon::Addon(std::string addonId, std::string addonName, std::string addonVersion, bool isLazy)
    : id(std::move(addonId)), name(std::move(addonName)), version(std::move(addonVersion)), lazy(isLazy) {}

Addon::~Addon() = default;

// Both versions are built before the record is stored, so a bad one leaves the list unchanged. The
// error gains a line naming the record and goes on to the caller.
void Addon::addCompatible(const std::string& productId, const std::string& from, const std::string& to) {
    Log::Line(3) << "DEBUG: Addon::addCompatible: prod_id=" << productId << ", from=" << from << ", to=" << to;
    try {
        compatibility.push_back(compat_t{productId, Version(from), Version(to)});
    } catch (error& e) {
        e.appendLine() << "Wrong addon's compat info: " << productId << "  from " << from << " to " << to;
        throw;
    }
}

bool Addon::hasCompatibilityInfo() const { return !compatibility.empty(); }

bool Addon::applicableTo(const Release& release) const {
    // The reader refuses an add-on without records, and every release has a product.
    if (compatibility.empty()) throw internal_error("Addon", 56);
    if (!release.product) throw INTERNAL_ERROR;
    for (const compat_t& record : compatibility) {
        if (record.prod_id != release.product->id) continue;
        Log::Line(3) << "Addon::applicableTo: release " << release.version << ", addon applicable from " << record.from
                     << " to " << record.to;
        // A miss moves on to the next record, since one product may have several ranges: with 1.0
        // to 1.5 and 2.0 to 2.3, release 2.1 is too high for the first and fits the second.
        if (release.version < record.from) {
            Log::Line(3) << "DEBUG: Addon::applicableTo: version too low for " << id;
            continue;
        }
        if (release.version > record.to) {
            Log::Line(3) << "DEBUG: Addon::applicableTo: version too high for " << id;
            continue;
        }
        Log::Line(3) << "DEBUG: Addon::applicableTo: merge addon " << id << " because it fit for release "
                     << release.displayName();
        return true;
    }
    return false;
}

std::ostream& operator<<(std::ostream& os, const Addon& addon) { return os << addon.id; }
