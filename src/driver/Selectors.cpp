// The selector stage of the command syntax: the free arguments are classified against the loaded
// inventory, then the command's handler turns them into release selectors, product requests and
// the command code.
#include <algorithm>
#include <boost/format.hpp>
#include <map>
#include <set>

#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/OptionValues.h"
#include "common/Version.h"
#include "common/utils.h"
#include "components/OptionErrors.h"
#include "driver/Options.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "messages/CatalogText.h"

using namespace options_detail;

namespace {

const char* const DEFAULT_PRODUCT = "velmo";
const char* const DEBUG_PREFIX = "Options::interpretSelectors(): ";

// Two catalog texts as one message, filled with the arguments in order.
template <class... Args>
error selector_error(const char* first, const char* second, const Args&... args) {
    // The arguments fill the placeholders of the joined text from left to right. By default
    // boost::format throws when their numbers differ, so the two texts together need exactly as
    // many placeholders as arguments are passed.
    boost::format f(message(first) + message(second));
    (f % ... % args);
    error e = user_error();
    e << f.str();
    return e;
}

// The ids of the installed products, each once, in inventory order: two installed releases of one
// product are still one product.
std::vector<std::string> installed_products(const BuildManager& inventory) {
    // A linear search instead of a set, because a set would sort the ids and lose the inventory
    // order.
    std::vector<std::string> ids;
    for (const std::string& id : inventory.getInstalledProductIds()) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

// Whether the ledger holds work that a run finishes or forgets: owed steps of the product (or of any
// entry, for an empty id; an unreadable ledger's of every product), or given-up steps that the run
// clears.
bool ledger_holds_work(const OpenWork::Ledger& ledger, const std::string& productId) {
    // Given-up steps count only when this run is to clear them. An entry with nothing remaining
    // but some steps given up is work with the option set, and none without it.
    const bool clears = OptionValues::instance().clearAbandoned;
    return std::any_of(ledger.begin(), ledger.end(), [&](const OpenWork::Record& entry) {
        const bool ofProduct = productId.empty() || entry.productId.empty() || entry.productId == productId;
        return ofProduct && (entry.remaining != 0 || (clears && entry.givenUp != 0));
    });
}

// The products whose entries owe steps.
std::set<std::string> products_owing(const OpenWork::Ledger& ledger) {
    // Entries without a product id are left out, as they name nothing that could be selected.
    std::set<std::string> products;
    for (const OpenWork::Record& entry : ledger)
        if (entry.remaining != 0 && !entry.productId.empty()) products.insert(entry.productId);
    return products;
}

// The one product to upgrade: the named one, else the only installed one, else none.
std::string product_to_upgrade(const std::string& selected, const BuildManager& inventory) {
    // With two products installed and none named the result is empty, which interpretUpgrade
    // treats as a reason to list the products.
    if (!selected.empty()) return selected;
    const std::vector<std::string> installed = installed_products(inventory);
    return installed.size() == 1 ? installed.front() : std::string();
}

}  // namespace

// The count comes first because reading an absent option with as<bool>() throws.
bool switch_on(const boost::program_options::variables_map& vm, const char* name) {
    return vm.count(name) != 0 && vm[name].as<bool>();
}

// Collects the known names, sorts each argument into one kind, stores the single choices, sets the
// tiers and then calls the command's handler. The handlers read selectedProductId,
// selectedReleaseId, selectedVersion and tiersDefaulted, so all of these must be settled before
// the dispatch.
void Options::interpretSelectors(const BuildManager& inventory) {
    std::set<std::string> productIds, tags, releaseIdSet, versions;
    for (const auto& release : inventory.releases) {
        // A release may lack a product; its id, tags and version can still be used as selectors.
        if (release->product) productIds.insert(release->product->id);
        tags.insert(release->tags.begin(), release->tags.end());
        releaseIdSet.insert(release->id);
        versions.insert(release->version.asString());
    }
    // Each line is written as one text: the log marks an empty piece.
    Log::Line(3) << DEBUG_PREFIX + std::string("valid product ids:") + quoted_list(productIds);
    Log::Line(3) << DEBUG_PREFIX + std::string("valid tags (tiers):") + quoted_list(tags);
    Log::Line(3) << DEBUG_PREFIX + std::string("valid release ids:") + quoted_list(releaseIdSet);
    Log::Line(3) << DEBUG_PREFIX + std::string("valid versions:") + quoted_list(versions);

    std::vector<std::string> givenProducts, givenTags, givenReleases, givenVersions;
    for (const std::string& argument : commandArgs) {
        // An argument must match exactly one kind. No match and several matches are both refused,
        // since guessing could select the wrong release. The word "all" counts as a tag even if no
        // release carries it, so a product with that id would be ambiguous.
        const bool isProduct = productIds.count(argument) != 0;
        const bool isTag = argument == "all" || tags.count(argument) != 0;
        const bool isRelease = releaseIdSet.count(argument) != 0;
        const bool isVersion = versions.count(argument) != 0;
        const int matches = int(isProduct) + int(isTag) + int(isRelease) + int(isVersion);
        if (matches == 0) throw selector_error("err_opt_selector_no_match", "err_opt_selector_use_list", argument);
        if (matches > 1) throw selector_error("err_opt_selector_ambigous", "err_opt_selector_use_list", argument);
        if (isProduct) givenProducts.push_back(argument);
        if (isTag) givenTags.push_back(argument);
        if (isRelease) givenReleases.push_back(argument);
        if (isVersion) givenVersions.push_back(argument);
    }
    Log::Line(3) << DEBUG_PREFIX + std::string("classified selectors: ") + "prod_ids = (" + quoted_list(givenProducts) +
                        "), tags = (" + quoted_list(givenTags) + "), " + "rel_ids = (" + quoted_list(givenReleases) +
                        "), versions = (" + quoted_list(givenVersions) + ")";

    // Products, releases and versions may each be given once; the vectors keep repeats, so the
    // same product named twice is refused too. Only tags may be several.
    if (givenProducts.size() > 1)
        throw selector_error("err_opt_selector_multiple_prod_ids", "err_opt_selector_only_one", joined(givenProducts));
    if (givenReleases.size() > 1)
        throw selector_error("err_opt_selector_multiple_rel_ids", "err_opt_selector_only_one", joined(givenReleases));
    if (givenVersions.size() > 1)
        throw selector_error("err_opt_selector_multiple_versions", "err_opt_selector_only_one", joined(givenVersions));
    // Each of the two picks a release by itself, so they are refused together even when they would
    // agree.
    if (!givenReleases.empty() && !givenVersions.empty()) {
        throw selector_error("err_opt_selector_rel_id_and_version", "err_opt_selector_only_one", givenReleases.front(),
                             givenVersions.front());
    }

    if (!givenProducts.empty()) selectedProductId = givenProducts.front();
    if (!givenReleases.empty()) selectedReleaseId = givenReleases.front();
    if (!givenVersions.empty()) selectedVersion = givenVersions.front();
    Log::Line(3) << DEBUG_PREFIX + std::string("prod_id_selector=") + selectedProductId + ", " +
                        "rel_id_selector=" + selectedReleaseId + ", " + "version_selector=" + selectedVersion;

    // One "all" among the tags overrides the others and clears the filter.
    bool allTiers = false;
    for (const std::string& tag : givenTags) allTiers = allTiers || tag == "all";
    if (allTiers) {
        setTiers("");
    } else if (!givenTags.empty()) {
        tiers = givenTags;
        // Records that the user chose the tiers. The handlers rely on it: list and upgrade then
        // act on the choice, while update, add and remove refuse it.
        tiersDefaulted = false;
    }

    using Stage = void (Options::*)(const BuildManager&);
    // add and remove share one handler, which tells them apart by commandName.
    static const std::map<std::string, Stage> stages = {
        {"list", &Options::interpretList},       {"install", &Options::interpretInstall},
        {"upgrade", &Options::interpretUpgrade}, {"update", &Options::interpretUpdate},
        {"add", &Options::interpretAddRemove},   {"remove", &Options::interpretAddRemove},
    };
    const auto stage = stages.find(commandName);
    // A command missing from the table has no selector stage of its own but still goes through the
    // tier and consistency steps below.
    if (stage != stages.end()) (this->*stage->second)(inventory);

    if (!commandName.empty()) {
        // These two come after the handler, so they work on the command, selectors and requests it
        // has set.
        applyServiceTiers();
        checkConsistency();
    }
}

// What is listed depends on how much was named: a release or version gives its components or
// presets, nothing at all gives the products, and a product or a tier gives releases.
void Options::interpretList(const BuildManager& inventory) {
    if (!selectedReleaseId.empty() || !selectedVersion.empty()) {
        // Must run before the lines below, which use selectedReleaseId: with only a version given,
        // that id is still empty here.
        resolveSelectedVersion(inventory);
        addSelector(Selector::BY_ID, selectedProductId, selectedReleaseId);
        releaseIds.push_back(selectedReleaseId);
        setCommand(commandName, switch_on(commandOptions, "presets") ? CMD_INSTALL_TYPES : CMD_COMPONENTS);
        return;
    }
    // Reached only when no release was named, and these three switches describe the contents of a
    // single release.
    if (switch_on(commandOptions, "presets") || switch_on(commandOptions, "components") ||
        switch_on(commandOptions, "options")) {
        throw user_error() << message("err_opt_list_requires_exact_release");
    }
    if (selectedProductId.empty()) {
        // A bare "list" shows the products. A tier without a product is a question about releases,
        // so the default product is filled in.
        if (tiersDefaulted) {
            setCommand(commandName, CMD_PRODUCTS);
            return;
        }
        selectedProductId = DEFAULT_PRODUCT;
    }
    setCommand(commandName, CMD_RELEASES);
    addSelector(Selector::INSTALLED, selectedProductId, "");
}

// Sets up two independent things: the release, by id or else the latest one, and the components,
// by preset, by explicit list or by the default type.
void Options::interpretInstall(const BuildManager& inventory) {
    // Comes before the default product is filled in and before selectedReleaseId is tested, so a
    // version given alone can still lead to a release id.
    resolveSelectedVersion(inventory);
    if (selectedProductId.empty()) selectedProductId = DEFAULT_PRODUCT;
    const std::string product = selectedProductId;
    if (!selectedReleaseId.empty()) {
        addSelector(Selector::BY_ID, product, selectedReleaseId);
        releaseIds.push_back(selectedReleaseId);
    } else {
        addSelector(Selector::LATEST, product, "");
    }

    // A preset takes precedence: when it is given, the "components" option is not looked at.
    // "with" and "without" adjust the preset and are read only in this branch.
    if (commandOptions.count("preset") != 0) {
        setProductAction(product, commandName, ProductRequest::INSTALL_TYPE);
        ProductRequest& request = productRequests[product];
        request.installationType = commandOptions["preset"].as<std::string>();
        request.componentsToInstall = getListOption(commandOptions, "with");
        request.componentsToRemove = getListOption(commandOptions, "without");
    } else if (commandOptions.count("components") != 0) {
        setProductAction(product, commandName, ProductRequest::EXPLICIT);
        productRequests[product].componentsToInstall = getListOption(commandOptions, "components");
    } else {
        // Neither a preset nor a component list was given, so the installation type "Custom" is
        // requested.
        setProductAction(product, commandName, ProductRequest::INSTALL_TYPE);
        productRequests[product].installationType = "Custom";
    }

    // Read apart from the branches above, so component options can go with a preset, a list or
    // neither.
    if (commandOptions.count("options") != 0) {
        for (const std::string& setting : commandOptions["options"].as<std::vector<std::string>>())
            setComponentOption(product, setting);
    }
}

// Changes something only when the goal is clear: a named release or version, or a known product
// with chosen tiers. Otherwise the command becomes a listing of products or releases, from which
// the user can pick.
void Options::interpretUpgrade(const BuildManager& inventory) {
    const std::string product = product_to_upgrade(selectedProductId, inventory);
    // The release to upgrade to, when one is named by id or by version.
    std::shared_ptr<Release> target;
    if (!selectedReleaseId.empty()) {
        // An id is enough to find the release, so this works without a named product even when
        // several are installed.
        target = inventory.findRelease(selectedReleaseId);
        if (!target) throw user_error() << formatted("err_opt_no_rel_id", selectedReleaseId);
    } else if (!selectedVersion.empty()) {
        if (product.empty()) {
            // A version has meaning only within a product. With none named and not exactly one
            // installed, the products are listed instead.
            setCommand(commandName, CMD_PRODUCTS);
        } else {
            target = inventory.findReleaseByVersion(product, selectedVersion);
            if (!target)
                throw user_error() << formatted("err_opt_no_rel_for_version_in_prod_id", selectedVersion, product);
        }
    } else if (product.empty()) {
        setCommand(commandName, CMD_PRODUCTS);
    } else if (tiersDefaulted) {
        // The product is known but the user chose neither release nor tier, so its releases are
        // listed and no product action is set.
        setCommand(commandName, CMD_RELEASES);
        addSelector(Selector::INSTALLED, product, "");
    } else {
        setCommand(commandName, CMD_CHANGE);
        setProductAction(product, commandName, ProductRequest::UPGRADE_INSTALLED);
        addSelector(Selector::LATEST, product, "");
    }
    if (target) {
        // Taken from the release itself and not from product, which can be empty when only a
        // release id was given.
        const std::string targetProduct = target->product ? target->product->id : std::string();
        // An older release is no upgrade; left to the release filter it would read as missing.
        const std::string installed = inventory.getInstalledVersion(targetProduct);
        // The comparison is strict: with 2.1 installed, a target of 2.0 is refused, while 2.1
        // itself passes. With nothing installed there is nothing to compare.
        if (!installed.empty() && target->version < Version(installed)) {
            throw user_error() << formatted("err_opt_rel_older_than_installed", target->version.asString(),
                                            targetProduct, installed);
        }
        setCommand(commandName, CMD_CHANGE);
        setProductAction(targetProduct, commandName, ProductRequest::UPGRADE_INSTALLED);
        addSelector(Selector::BY_ID, targetProduct, target->id);
        releaseIds.push_back(target->id);
    }
    // Has to stay last, since it looks at the command chosen above. Only a real change turns into
    // a package report; a listing stays a listing.
    if (switch_on(commandOptions, "dry-run") && command == CMD_CHANGE) setCommand(commandName, CMD_PACKAGES);
}

// Settles which products to update, then for each either picks the release that an unfinished
// installation owes or keeps to the installed one. When there is nothing to update but the ledger
// holds work, it only sets finishOnly.
void Options::interpretUpdate(const BuildManager& inventory) {
    const bool panelOnly = switch_on(commandOptions, "panel-only");
    if (panelOnly) {
        // The panel belongs to the default product, so naming that product as well is harmless,
        // and any other contradicts the switch.
        if (!selectedProductId.empty() && selectedProductId != DEFAULT_PRODUCT) {
            throw user_error() << formatted("err_opt_panel_only_requires_velmo", DEFAULT_PRODUCT, selectedProductId);
        }
        selectedProductId = DEFAULT_PRODUCT;
    }
    if (!selectedReleaseId.empty() || !selectedVersion.empty() || !tiersDefaulted)
        throw user_error() << formatted("err_opt_only_prod_id_selector", commandName);

    // An installation or upgrade that an earlier run left without its packages is the update of its
    // product: to the release it was installing (the newest such), also when nothing of the product
    // is installed yet, never back to a release older than the installed one. An entry that owes
    // only later steps is finished as dpkg holds its packages, whatever the update selects.
    const OpenWork::Ledger ledger = OpenWork().entries();
    std::map<std::string, std::shared_ptr<Release>> owedReleases;
    for (const OpenWork::Record& entry : ledger) {
        // remaining is a set of bits, and the mask picks the package step. An entry that owes
        // other steps but not this one does not influence the release.
        if (entry.kind != OpenWork::Kind::INSTALL || (entry.remaining & OpenWork::PACKAGES) == 0) continue;
        if (entry.productId.empty() || (!selectedProductId.empty() && selectedProductId != entry.productId)) continue;
        const std::string installed = inventory.getInstalledVersion(entry.productId);
        // An equal version is passed over too: with 2.0 installed, entries for 1.9 and 2.0 are
        // skipped and 2.1 is kept. With nothing installed, any version is kept.
        if (!installed.empty() && !(Version(installed) < Version(entry.version))) continue;
        const std::shared_ptr<Release> release = inventory.findReleaseByVersion(entry.productId, entry.version);
        // A release that the inventory does not know cannot be selected. The test stands before
        // the map access below, which would otherwise leave a null entry behind.
        if (!release) continue;
        // The access creates a null pointer for a new product, and the next line fills it at once.
        // Each entry therefore holds a release, which the loop at the end dereferences without a
        // check.
        auto& chosen = owedReleases[entry.productId];
        if (!chosen || chosen->version < release->version) chosen = release;
    }

    std::vector<std::string> products;
    if (!selectedProductId.empty()) {
        products.push_back(selectedProductId);
    } else {
        // Installed products come first, in inventory order; those known only from an unfinished
        // installation follow, sorted by id.
        products = installed_products(inventory);
        for (const auto& [product, release] : owedReleases) {
            if (std::find(products.begin(), products.end(), product) == products.end()) products.push_back(product);
        }
        // Narrows the ledger check below to this product. With several products the id stays empty
        // and the whole ledger counts.
        if (products.size() == 1) selectedProductId = products.front();
    }
    // Nothing of the products is installed or owed a release: the update only finishes or gives up
    // what the ledger holds.
    const bool anyToUpdate = std::any_of(products.begin(), products.end(), [&](const std::string& product) {
        return !inventory.getInstalledVersion(product).empty() || owedReleases.count(product) != 0;
    });
    // Returns without a product action or selector, so the run has no release to work on and is
    // left with the ledger entries.
    if (!anyToUpdate && ledger_holds_work(ledger, selectedProductId)) {
        finishOnly = true;
        Log::Line(3) << DEBUG_PREFIX + std::string("no product to update: the run only finishes what is owed");
        return;
    }
    // Reached with an empty list only if no product was named, none is installed or owed a
    // release, and the ledger holds no work either.
    if (products.empty()) throw user_error() << message("err_opt_no_installed_prods");
    for (const std::string& product : products) {
        setProductAction(product, commandName, ProductRequest::UPGRADE_INSTALLED);
        const auto owedRelease = owedReleases.find(product);
        if (owedRelease != owedReleases.end()) {
            Log::Line(3) << DEBUG_PREFIX + std::string("the unfinished installation selects release ") +
                                owedRelease->second->id;
            // Selecting by id takes the run to the release of the interrupted installation; the
            // INSTALLED selector of the other branch would not name it.
            addSelector(Selector::BY_ID, product, owedRelease->second->id);
            releaseIds.push_back(owedRelease->second->id);
        } else {
            addSelector(Selector::INSTALLED, product, "");
        }
        // With panelOnly the list holds just the default product, so no other request is narrowed.
        if (panelOnly) productRequests[product].componentClasses = {"aspect=panel"};
    }
}

// Finds the product first: the named one, else the only installed one, else the only one with owed
// steps. Then it requests exactly the listed components, or sets finishOnly when the product is
// not installed and the ledger has work for it.
void Options::interpretAddRemove(const BuildManager& inventory) {
    if (!selectedReleaseId.empty() || !selectedVersion.empty() || !tiersDefaulted)
        throw user_error() << formatted("err_opt_only_prod_id_selector", commandName);
    const OpenWork::Ledger ledger = OpenWork().entries();
    if (selectedProductId.empty()) {
        const std::vector<std::string> installed = installed_products(inventory);
        // With several products installed the choice is left to the user, and the message lists
        // them.
        if (installed.size() > 1) throw user_error() << formatted("err_opt_need_prod_id", joined(installed));
        if (installed.size() == 1) {
            selectedProductId = installed.front();
        } else {
            // Nothing is installed: the removal again of a product that is gone, or a run that only
            // finishes what the ledger owes.
            const std::set<std::string> owing = products_owing(ledger);
            // The same rule for products that are gone but still owe steps: two of them need a
            // name, a single one is taken.
            if (owing.size() > 1) throw user_error() << formatted("err_opt_need_prod_id", joined(owing));
            // If no entry with a product id owes steps but the ledger still holds work, such as
            // given-up steps to clear, the id stays empty and the check further down covers the
            // whole ledger.
            if (owing.size() == 1)
                selectedProductId = *owing.begin();
            else if (!ledger_holds_work(ledger, ""))
                throw user_error() << message("err_opt_no_installed_prods");
        }
    }
    // A product that is not installed has no components to add or remove: the command only
    // finishes or gives up what the ledger owes of it.
    if (inventory.getInstalledVersion(selectedProductId).empty() && ledger_holds_work(ledger, selectedProductId)) {
        // No request is made for the components given on the command line; the return skips that
        // part.
        finishOnly = true;
        Log::Line(3) << DEBUG_PREFIX + std::string("the product is not installed: the run only finishes what is owed");
        return;
    }
    // EXPLICIT goes with a plain component list, without an installation type. The INSTALLED
    // selector names no release id, as these commands accept none.
    setProductAction(selectedProductId, commandName, ProductRequest::EXPLICIT);
    addSelector(Selector::INSTALLED, selectedProductId, "");
    ProductRequest& request = productRequests[selectedProductId];
    // The one difference between the two commands here: the same "components" option fills the
    // install list for add and the removal list for remove.
    if (commandName == "add")
        request.componentsToInstall = getListOption(commandOptions, "components");
    else
        request.componentsToRemove = getListOption(commandOptions, "components");
}
