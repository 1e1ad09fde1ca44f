// The release filters that narrow a loaded inventory to what may be offered on this server, and
// the warnings about upgrades that the source cannot serve.
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/Version.h"
#include "common/error.h"
#include "common/utils.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"

namespace {

const char* const DEFAULT_PRODUCT_ID = "velmo";

// Releases without a product share the empty id, so the filters below treat them as one group.
std::string product_id(const Release& release) { return release.product ? release.product->id : std::string(); }

// Tags are held trimmed and lower-cased, so the wanted tag is looked up in the same form.
bool carries_tag(const Release& release, const std::string& tag) {
    const std::string wanted = Release::normaliseTag(tag);
    // A release without tags counts as carrying the default tag and no other.
    if (release.tags.empty()) return wanted == Release::DEFAULT_TAG;
    return release.tags.count(wanted) != 0;
}

bool carries_any_tag(const Release& release, const std::vector<std::string>& tags) {
    // An empty tag list matches no release, so getUpgradeWarnings finds no candidates with it,
    // while cropReleasesByTags returns early and keeps the whole list.
    return std::any_of(tags.begin(), tags.end(), [&](const std::string& tag) { return carries_tag(release, tag); });
}

// Collects, for every installed product, the releases of the products that conflict with it.
class to_remove : public BuildManager::Visitor {
public:
    explicit to_remove(const BuildManager* manager) : bm(manager) {}

    // Lets the filled visitor serve as the predicate of remove_if. The algorithm may copy it,
    // which is harmless because the set is complete by then.
    bool operator()(const std::shared_ptr<Release>& release) const { return drop.count(release) != 0; }

    void visitRelease(std::shared_ptr<Release> release) override {
        const std::string productId = product_id(*release);
        // The first release of a product in the walk stands for the product in the conflict
        // checks; its later releases return here.
        if (!processedProducts.insert(productId).second) return;
        const std::string installed = bm->getInstalledVersion(productId);
        if (installed.empty()) return;
        for (const auto& other : bm->releases) {
            if (product_id(*other) == productId) continue;
            // One side declaring the conflict is enough, so both directions are asked.
            if (!release->isIncompatibleWith(*other) && !other->isIncompatibleWith(*release)) continue;
            // A release that conflicts with two installed products is logged once, for the product
            // met first.
            if (drop.count(other) != 0) continue;
            Log::Line(3) << "DEBUG: drop " << other->id << " because version " << installed
                         << " of conflicting product '" << productId << "' is already installed.";
            drop.insert(other);
        }
    }
    void visitAddon(Addon*) override {}
    void visitBuild(Build*) override {}

private:
    // Not owned; the manager has to outlive the visitor, which holds for the local one in
    // removeNotActualReleases.
    const BuildManager* bm;
    std::set<std::shared_ptr<Release>, std::owner_less<std::shared_ptr<Release>>> drop;
    std::set<std::string> processedProducts;
};

// The releases for which keep holds, in their order. The list is rebuilt rather than edited in
// place so that a query that throws half-way leaves it whole.
template <class Keep>
std::vector<std::shared_ptr<Release>> kept_releases(const std::vector<std::shared_ptr<Release>>& releases, Keep keep) {
    std::vector<std::shared_ptr<Release>> result;
    for (const auto& release : releases) {
        if (keep(release)) result.push_back(release);
    }
    return result;
}

}  // namespace

// Rebuilds the warnings from scratch, so repeated calls do not pile them up. The first release
// with an installedVersion stands for its product, and the list of products seen is used again for
// the system warnings at the end.
void BuildManager::getUpgradeWarnings(const std::vector<std::string>& tierFilter) {
    upgradeWarnings.clear();
    std::vector<std::string> processed;
    for (const auto& installedRelease : releases) {
        if (installedRelease->installedVersion.empty()) continue;
        const std::string productId = product_id(*installedRelease);
        if (std::find(processed.begin(), processed.end(), productId) != processed.end()) continue;
        processed.push_back(productId);

        const Version installed(installedRelease->installedVersion);
        // Looks at newer releases of the same product with a wanted tag. One that cannot be
        // upgraded to directly is enough to clear reachable, while best collects the highest
        // actual one. With 11.0 installed, and 12.0 allowed from 10.0 and 17.0 allowed from 12.0
        // both actual, 17.0 clears reachable and the warning names 17.0.
        bool reachable = true;
        Version best("0");
        for (const auto& candidate : releases) {
            if (!carries_any_tag(*candidate, tierFilter) || product_id(*candidate) != productId ||
                !(candidate->version > installed))
                continue;
            if (installed < candidate->upgrade_allowed_from) reachable = false;
            if (candidate->isActual() && candidate->version > best) best = candidate->version;
        }
        // best is still 0 when no newer release is actual, and then there is no version to name
        // and no warning.
        if (!reachable && best > Version("0")) {
            const Product& product = *installedRelease->product;
            upgradeWarnings.push_back(catalog_text(
                "upgrade_from_not_supported_versions", product.name + " " + installedRelease->installedVersion,
                product.name + " " + std::string(best.version()), product.upgradeArticleLink));
        }
    }

    const Opsys host;
    if (Opsys("Windows-server", "Microsoft", "5.2", "", "").matches(host, true)) {
        upgradeWarnings.push_back(catalog_text("os_win2003_not_supported"));
    }
    if (Opsys("Windows-server", "Microsoft", "6.0", "", "").matches(host, true)) {
        // Installed here means that some release of the default product has a recorded
        // installedVersion, since that is what put its id in the list.
        const bool defaultInstalled =
            std::find(processed.begin(), processed.end(), DEFAULT_PRODUCT_ID) != processed.end();
        upgradeWarnings.push_back(catalog_text(defaultInstalled ? "os_win2008_not_supported_product_installed"
                                                                : "os_win2008_not_supported_product_not_installed"));
    }
}

// Refers to the member itself, so the next getUpgradeWarnings call changes what the caller sees.
const std::vector<std::string>& BuildManager::getWarnings() const { return upgradeWarnings; }

void BuildManager::removeNotActualReleases() {
    Log::Line(3) << "DEBUG: Removing not actual releases...";
    releases = kept_releases(releases, [](const std::shared_ptr<Release>& release) { return release->isActual(); });

    // Conflicts are collected after the first cut, so that dropped releases take no part in them.
    // The walk just fills the set and the erase follows, because accept is iterating over releases
    // meanwhile.
    to_remove conflicts(this);
    accept(conflicts);
    releases.erase(std::remove_if(releases.begin(), releases.end(), conflicts), releases.end());
    Log::Line(3) << "DEBUG: Removing not actual releases: done";
}

void BuildManager::removeHiddenProductsReleases() {
    Log::Line(3) << "DEBUG: Removing releases of products that are hidden for clean installation...";
    releases = kept_releases(releases, [](const std::shared_ptr<Release>& release) {
        // States must have been calculated before. The throw happens before the assignment, so
        // releases stays as it was. A hidden product loses the releases that would be a clean
        // installation and keeps those in other modes.
        const int mode = release->getUpdateMode();
        if (mode == Release::MODE_NOT_CALCULATED) throw internal_error("BuildManager", 50);
        return mode != Release::MODE_INSTALL || !release->product->hiddenToInstall;
    });
    Log::Line(3) << "DEBUG: Removing releases of products that are hidden for clean installation: done";
}

void BuildManager::cropReleasesByTags(const std::vector<std::string>& tierFilter,
                                      const std::vector<std::string>& keptReleaseIds) {
    Log::Line(3) << "DEBUG: Cropping releases by tags (" << tierFilter << ")";
    if (!keptReleaseIds.empty()) Log::Line(3) << "DEBUG: Keep releases (" << keptReleaseIds << ")";
    // Without wanted tags nothing is cropped, and keptReleaseIds has no effect.
    if (tierFilter.empty()) return;

    // Per product, the wanted tags that no earlier release of it has claimed yet.
    std::map<std::string, std::vector<std::string>> remaining;
    releases = kept_releases(releases, [&](const std::shared_ptr<Release>& release) {
        // The first release of a product gets a fresh copy of the whole filter; later ones see
        // what is left, so inventory order decides. With the filter x, y and releases tagged y,
        // then x and y, then x, the first claims y, the second claims x, and the third finds
        // nothing left and is dropped.
        auto entry = remaining.try_emplace(product_id(*release), tierFilter).first;
        std::vector<std::string>& tags = entry->second;
        bool keep = false;
        bool labelled = false;
        for (auto tag = tags.begin(); tag != tags.end();) {
            if (!carries_tag(*release, *tag)) {
                ++tag;
                continue;
            }
            keep = true;
            if (!labelled) {
                // The label is the first claimed tag in filter order, in the caller's spelling. It
                // is taken before the erase below, which ends the life of the string.
                release->tierLabel = *tag;
                labelled = true;
            }
            // Erase returns the next element, which is why the loop header does not advance the
            // iterator.
            tag = tags.erase(tag);
        }
        // Installed and explicitly kept releases stay even with no tag left to claim; in that case
        // their tierLabel is not touched.
        if (release->isInstalled()) keep = true;
        if (std::find(keptReleaseIds.begin(), keptReleaseIds.end(), release->id) != keptReleaseIds.end()) keep = true;
        return keep;
    });
}
