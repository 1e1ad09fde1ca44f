/*
 * Answers questions about a loaded inventory and changes which releases are selected. The lookups
 * for a single result scan the shared releases list in inventory order and stop at the first
 * match, giving an empty text or null pointer when there is none; getLatestReleaseId instead
 * compares versions over the whole list. Loading leaves the release states uncalculated, so
 * calculateReleasesState has to run before the methods that ask isInstalled or isActual.
 * selectDefaultProductRelease is built from getLatestReleaseId and selectRelease, and accept hands
 * the same list to visitors.
 */
#include "inventory/BuildManager.h"

#include "common/Log.h"
#include "common/Version.h"
#include "common/error.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"

namespace {

const char* const DEFAULT_PRODUCT_ID = "velmo";
const char* const DEFAULT_SELECTION_LOG = "DEBUG: Selecting release of default product if no releases are current";

// A null release or one without a product matches no id, so the lookups built on this pass over it
// instead of dereferencing null.
bool of_product(const std::shared_ptr<Release>& release, const std::string& productId) {
    return release && release->product && release->product->id == productId;
}

}  // namespace

// Does nothing, so that a visitor with no work left after the builds of a release need not
// override it.
void BuildManager::Visitor::leaveRelease(std::shared_ptr<Release>) {}

BuildManager::Visitor::~Visitor() = default;

BuildManager::BuildManager() = default;

BuildManager::~BuildManager() = default;

// ---------------------------------------------------------------------------------------------
// Walk and state

void BuildManager::accept(Visitor& visitor) const {
    // The order is fixed: a release, its builds, its leave call, then the next release, with the
    // add-ons after the last release. A visitor must not add or remove releases during the walk,
    // because that would invalidate the iterators of this loop.
    for (const auto& release : releases) {
        visitor.visitRelease(release);
        for (const auto& build : release->builds) visitor.visitBuild(build.get());
        visitor.leaveRelease(release);
    }
    for (const auto& addon : addons) visitor.visitAddon(addon.get());
}

void BuildManager::calculateReleasesState(const Repository* rep) {
    for (const auto& release : releases) release->calculateState(rep);
}

// ---------------------------------------------------------------------------------------------
// Lookups

std::string BuildManager::getCurrentReleaseId(const std::string& productId) const {
    for (const auto& release : releases) {
        if (of_product(release, productId) && release->isInstalled()) return release->id;
    }
    return "";
}

std::string BuildManager::getCurrentReleaseVersion(const std::string& productId) const {
    // The installed release itself, not a lookup by its id: release ids may repeat across products.
    for (const auto& release : releases) {
        if (of_product(release, productId) && release->isInstalled()) return std::string(release->version.version());
    }
    return "";
}

std::string BuildManager::getInstalledVersion(const std::string& productId) const {
    for (const auto& release : releases) {
        // Asks for an actual release with a recorded installedVersion, not for isInstalled as
        // getCurrentReleaseVersion does, and returns the recorded text rather than the release's
        // own version.
        if (of_product(release, productId) && release->isActual() && !release->installedVersion.empty())
            return release->installedVersion;
    }
    return "";
}

std::shared_ptr<Product> BuildManager::getProduct(const std::string& productId) const {
    for (const auto& release : releases) {
        if (of_product(release, productId)) return release->product;
    }
    return nullptr;
}

std::shared_ptr<Release> BuildManager::findRelease(const std::string& releaseId) const {
    for (const auto& release : releases) {
        if (release && release->id == releaseId) return release;
    }
    return nullptr;
}

std::shared_ptr<Release> BuildManager::findReleaseByVersion(const std::string& productId,
                                                            const std::string& version) const {
    const Version wanted(version);
    for (const auto& release : releases) {
        if (of_product(release, productId) && release->version == wanted) return release;
    }
    return nullptr;
}

std::string BuildManager::getLatestReleaseId(const std::string& productId) const {
    // Keeps the highest version so far together with its id: 12.0, 12.5, 12.1 yields the id of
    // 12.5. The id stays empty when the product has no releases, which selectDefaultProductRelease
    // takes as nothing to select.
    Version best("0");
    std::string result;
    for (const auto& release : releases) {
        if (!of_product(release, productId)) continue;
        // An equal version later in the list does not replace the first one.
        if (best.version().empty() || release->version > best) {
            result = release->id;
            best = release->version;
        }
    }
    return result;
}

bool BuildManager::isProductSelected(const std::string& productId) const {
    for (const auto& release : releases) {
        if (of_product(release, productId) && release->selected) return true;
    }
    return false;
}

std::string BuildManager::getSelectedReleaseId(const std::string& productId) const {
    for (const auto& release : releases) {
        if (of_product(release, productId) && release->selected) return release->id;
    }
    return "";
}

std::string BuildManager::getSelectedVersion(const std::string& productId) const {
    for (const auto& release : releases) {
        if (of_product(release, productId) && release->selected) return std::string(release->version.version());
    }
    return "";
}

std::vector<std::string> BuildManager::getSelectedReleaseIds() const {
    std::vector<std::string> ids;
    for (const auto& release : releases) {
        if (release->selected) ids.push_back(release->id);
    }
    return ids;
}

std::vector<std::string> BuildManager::getInstalledProductIds() const {
    std::vector<std::string> ids;
    for (const auto& release : releases) {
        // Adds one entry per installed release, so an id repeats when two releases of a product
        // are installed, and a release without a product gives an empty id.
        if (release->isInstalled()) ids.push_back(release->product ? release->product->id : std::string());
    }
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Selection and editing

void BuildManager::unselectProduct(const std::string& productId) {
    for (const auto& release : releases) {
        if (of_product(release, productId)) release->selected = false;
    }
}

void BuildManager::unselectAll() {
    for (const auto& release : releases) release->selected = false;
}

// Selects within one product, or across the whole inventory when productId is empty. With releases
// a1 and a2 of product a and b1 of product b, selecting a2 in a clears a1, sets a2 and leaves b1
// as it was.
void BuildManager::selectRelease(const std::string& productId, const std::string& releaseId) {
    bool scanned = false;
    bool matched = false;
    for (const auto& release : releases) {
        if (!productId.empty() && !of_product(release, productId)) continue;
        scanned = true;
        // One assignment both sets the wanted release and clears the others it passes, so an
        // unknown id leaves the scanned releases unselected by the time the error is thrown.
        release->selected = release->id == releaseId;
        if (release->selected) matched = true;
    }
    if (scanned && matched) return;

    const std::string productText = productId.empty() ? format_text("<default=%s>", DEFAULT_PRODUCT_ID) : productId;
    error e(2, 1, 1, 2);
    // Nothing scanned means that the product has no releases here; scanned without a match means
    // that the product is present but the release id is not.
    if (!scanned) {
        e << catalog_text("err_no_product_id", productText);
    } else {
        e << catalog_text("err_no_release_id", releaseId, productText);
    }
    e << '\n' << catalog_text("err_no_prod_rel_id_advice");
    throw e;
}

void BuildManager::selectDefaultProductRelease() {
    Log::Line(3) << DEFAULT_SELECTION_LOG << "...";
    bool anyInstalled = false;
    // Every release is asked, so an inventory whose states are missing fails here whatever its order.
    for (const auto& release : releases) {
        if (release->isInstalled()) anyInstalled = true;
    }
    // An installed release of whatever product is enough to leave the selection alone, not just
    // one of the default product.
    if (anyInstalled) {
        Log::Line(3) << DEFAULT_SELECTION_LOG << ": nothing to do, there are current releases";
        return;
    }
    const std::string latest = getLatestReleaseId(DEFAULT_PRODUCT_ID);
    if (!latest.empty()) {
        selectRelease(DEFAULT_PRODUCT_ID, latest);
        Log::Line(3) << DEFAULT_SELECTION_LOG << ": done, selected " << DEFAULT_PRODUCT_ID << "/" << latest;
    } else {
        Log::Line(3) << DEFAULT_SELECTION_LOG << ": nothing to do, cannot select latest release id for "
                     << DEFAULT_PRODUCT_ID;
    }
}

void BuildManager::removeRelease(std::weak_ptr<Release> release) {
    // With an empty list the pointer is not converted at all, so even an expired one raises
    // nothing here.
    if (releases.empty()) return;
    // An expired pointer raises std::bad_weak_ptr and leaves the list as it is.
    const std::shared_ptr<Release> wanted(release);
    for (auto it = releases.begin(); it != releases.end(); ++it) {
        // Compares the objects and not their ids, which may repeat across products. The return
        // must follow the erase, since the iterator is invalid from then on.
        if (*it == wanted) {
            releases.erase(it);
            return;
        }
    }
}
