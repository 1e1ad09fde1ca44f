// Loading of the inventory: the top-level inventory file in its three forms, the product
// descriptions and the add-on descriptions it refers to.
#include <tinyxml.h>

#include <algorithm>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/MissingLibrary.h"
#include "common/RunState.h"
#include "common/Version.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/tinybind.h"
#include "common/utils.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/BuildInfFile.h"
#include "inventory/BuildManager.h"
#include "inventory/Product.h"
#include "inventory/Release.h"
#include "inventory/RequiredVersion.h"
#include "messages/CatalogText.h"
#include "sources/Downloader.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"

namespace {

// A malformed inventory file: the source is at fault and support may have to fix it.
error inventory_error(const char* key, const std::string& path) {
    error e(1, 1, 1, 3);
    e << catalog_text(key, path);
    return e;
}

// A product id names a section of options.ini: one holding ']' or a line break would end its
// header early and start sections of its own.
void check_product_id(const std::string& id, const std::string& path) {
    if (id.find_first_of("]\r\n") == std::string::npos) return;
    error e(1, 1, 1, 3);
    e << "Product id holding ']' or a line break in " << path;
    throw e;
}

error element_error(const char* key, const std::string& file, const std::string& position) {
    error e(1, 1, 1, 3);
    e << catalog_text(key, file, position);
    return e;
}

// The attribute's text, or null when the element lacks it (an empty text is present).
const std::string* find_attribute(TiXmlElement* element, const char* name) {
    // The pointer leads into the element, so it is valid no longer than the parsed document.
    return element->Attribute(std::string(name));
}

// Required means present: a missing attribute throws, while an empty value is returned like any
// other.
std::string required_attribute(TiXmlElement* element, const char* name, const char* key, const std::string& file,
                               const std::string& position) {
    const std::string* value = find_attribute(element, name);
    if (!value) throw element_error(key, file, position);
    return *value;
}

std::string fetch(FileFetcher& fetcher, const std::string& name) { return fetcher.getFile(name, "", name); }

// Where the candidates were looked for, for the message that none could be read: the source's
// directory and the names, without a password of the source's URL.
std::string candidates_location(const FileFetcher& fetcher, const std::vector<std::string>& candidates) {
    // Joins the parts as plain text, so a front mirror of /srv/ with no offset and two names reads
    // "/srv/products.inf3 or versions.inf3". Passwords are masked last, over the finished text.
    std::string location = fetcher.mirrors.empty() ? "" : fetcher.mirrors.front();
    location += fetcher.subdirsOffset;
    for (std::size_t i = 0; i < candidates.size(); ++i) location += (i == 0 ? "" : " or ") + candidates[i];
    return mask_url_passwords(location);
}

// The text with its empty lines and its last line end taken out: one message, not pieces.
std::string without_blank_lines(const std::string& text) {
    std::string out;
    std::string::size_type start = 0;
    // The bound includes the text's size so that a last line without a line end is read too.
    // "Failed\n\nretry\n" becomes "Failed\nretry": the empty middle line and the empty rest after
    // the last line end are both skipped.
    while (start <= text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos) out += (out.empty() ? "" : "\n") + line;
        // At the last line end equals the size, so start moves past it and the loop stops.
        start = end + 1;
    }
    return out;
}

std::string product_display_name(const std::string& id) {
    static const std::map<std::string, std::string> known = {
        {"velmo", "Velmo"}, {"webmolder", "WebMolder"}, {"kestrin", "KESTRIN"}};
    const auto it = known.find(id);
    // An id outside the table is shown as it is.
    return it == known.end() ? id : it->second;
}

std::set<std::string> parse_tags(const std::string& text) {
    std::vector<std::string> pieces;
    // Adjacent commas count as one separator, so "a,,b" gives two pieces. The set then folds
    // pieces that have the same normalised form.
    boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(","), boost::algorithm::token_compress_on);
    std::set<std::string> tags;
    for (const std::string& piece : pieces) tags.insert(Release::normaliseTag(piece));
    return tags;
}

// Combines the words of the attribute into one bit mask. "cli,web" gives 1 | 2 = 3, the same as
// "interactive"; "all" is 1 + 2 + 4 + 8 = 15, and "inanycase" is 256 + 512 + 1024 = 1792. Words
// must match the table exactly, case included.
int parseHideTags(const std::string& text) {
    static const std::map<std::string, int> words = {
        {"none", 0}, {"cli", 1},        {"web", 2},           {"interactive", 3},     {"query", 4},       {"other", 8},
        {"all", 15}, {"filtered", 256}, {"nonfiltered", 512}, {"autoassigned", 1024}, {"inanycase", 1792}};
    std::vector<std::string> pieces;
    // Every separator ends a word: adjacent separators leave an empty word between them.
    boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(", "), boost::algorithm::token_compress_off);
    int policy = 0;
    for (const std::string& word : pieces) {
        const auto it = words.find(word);
        if (it == words.end()) {
            // An unknown word is logged and adds no bits, so a misspelt policy does not stop the
            // load. The empty word between the comma and the space of "cli, web" also ends up
            // here.
            Log::Line(2) << "Unrecognized control word '" << word
                         << "' in display tag hide policy (hide_tags attribute)";
            continue;
        }
        policy |= it->second;
        Log::Line(3) << "Added control word '" << word << "' to display tag hide policy";
    }
    return policy;
}

}  // namespace

// Works in three steps: fetch the top-level file under one of its candidate names, read it into
// product and add-on references or a single build, then fetch and parse what the references name.
// Products go before add-ons, and releases fills up in the order of the references.
BuildManager::BuildManager(FileFetcher& fetcher, const std::string& source_filename) {
    Log::Line(3) << "BuildManager::BuildManager: source_filename=" << source_filename;

    std::vector<std::string> candidates;
    // A name given by the caller is the sole candidate; the two standard names are tried when none
    // is given.
    if (!source_filename.empty()) {
        candidates.push_back(source_filename);
    } else {
        candidates = {"products.inf3", "versions.inf3"};
    }
    // A local source that is not there at all and names no inventory file was given as the source's
    // directory: said so, not as a missing file.
    if (!source_filename.empty() && !ends_with(source_filename, ".inf3") && SourceUrl::isLocal(fetcher.mainSourceUrl) &&
        !fetcher.mirrors.empty()) {
        // Mirror, offset and name are joined without a separator, so the first two have to bring
        // their own slashes.
        const std::string path = fetcher.mirrors.front() + fetcher.subdirsOffset + source_filename;
        if (!fileops::exists(path)) {
            error e(1, 1, 1, 2);
            e << catalog_text("err_source_dir_missing", path);
            throw e;
        }
    }
    // A local directory without the inventory file, or not there: said once, in words of the
    // directory, not as the file that could not be read from itself.
    if (SourceUrl::isLocal(fetcher.mainSourceUrl) && !fetcher.mirrors.empty()) {
        const std::string directory = fetcher.mirrors.front() + fetcher.subdirsOffset;
        // One existing candidate is enough to go on to the fetch loop, whichever of the two names
        // it has.
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&directory](const std::string& name) { return fileops::exists(directory + name); })) {
            error e(1, 1, 1, 2);
            // Tells a directory that lacks the inventory file from a path that is no directory.
            if (fileops::is_directory(directory))
                e << catalog_text("err_source_no_inventory", directory, candidates.front());
            else
                e << catalog_text("err_source_dir_missing", directory);
            throw e;
        }
    }
    // Only the first name's failure is told: the second name is an old one that a source may still
    // use, and a source that has neither lacks the first.
    std::string failure;
    std::string localPath;
    bool fetched = false;
    for (const std::string& name : candidates) {
        // A name that fails is logged and the next one tried; the first success ends the loop. The
        // handlers are tested from top to bottom, so the special kinds of failure have to stand
        // before the general error.
        try {
            localPath = fetch(fetcher, name);
            fetched = true;
            break;
        } catch (const missing_library&) {
            // No other name can be fetched either; the run reports it alone.
            throw;
        } catch (const interruption&) {
            // An interruption is no failed candidate: passing it on keeps the second name from
            // being tried and the read error from taking its place.
            throw;
        } catch (const http_error& e) {
            Log::Line(2) << "Can't process " << name << ": " << e.getText();
            if (failure.empty()) failure = "Can't process " + name + ": " + e.getText();
            // A server that cannot be reached has no other name to offer either.
            if (e.unreachable) break;
        } catch (const error& e) {
            Log::Line(2) << "Can't process " << name << ": " << e.getText();
            if (failure.empty()) failure = "Can't process " + name + ": " + e.getText();
        }
    }
    // An empty path is treated as a failure even when the fetch itself raised nothing, since there
    // would be no file to parse.
    if (!fetched || localPath.empty()) {
        error e(1, 1, 1, 2);
        e << catalog_text("err_read_prodsinfo") << candidates_location(fetcher, {candidates.front()}) << ": "
          << without_blank_lines(failure);
        throw e;
    }

    // Parser failures that reach this level are turned into the program's own error type, with the
    // top-level file named.
    try {
        std::vector<ProductEntry> products;
        std::vector<ProductEntry> addonRefs;
        {
            // The document lives until the end of this block. The entries hold copies of its
            // strings, so the references can still be followed after it is gone.
            tinybind::Document document(localPath);
            TiXmlElement* root = document.root("");
            const std::string& rootName = root->ValueStr();
            if (rootName == "vendors") {
                // The version requirement is checked before the content is read, so that an
                // unsuitable inventory is refused on that ground and not for some element further
                // down.
                RequiredVersion::check_required_QZ_version(root);
                parseVendors(root, products, addonRefs);
            } else if (rootName == "product") {
                RequiredVersion::check_required_QZ_version(root);
                // The top-level file is itself a product description here. One entry refers back
                // to it by its base name, so the common loop below handles it through parseProduct
                // like a referenced product.
                ProductEntry entry;
                entry.id = tinybind::get_optional_attribute(root, "id");
                entry.name = tinybind::get_optional_attribute(root, "name");
                entry.hiddenToInstall = string_to_bool(tinybind::get_optional_attribute(root, "hidden_to_install"));
                entry.reference = path_basename(localPath);
                products.push_back(entry);
            } else if (rootName == "build" || rootName == "build_1") {
                // Adds its release directly and leaves both reference lists empty, so the loops
                // below have nothing to do.
                parseSingleBuild(localPath);
            } else {
                error e(1, 1, 1, 3);
                e << "Unsupported config file";
                throw e;
            }
        }
        // The ids of the whole list are checked before the first product file is fetched, so a bad
        // last id costs no downloads and leaves nothing half loaded.
        for (const ProductEntry& product : products) check_product_id(product.id, localPath);
        for (const ProductEntry& product : products) parseProduct(product, fetch(fetcher, product.reference));
        // The fetch runs before parseAddon is entered and so outside its handlers: an error while
        // fetching an add-on file ends the load, unlike an error in its content.
        for (const ProductEntry& addon : addonRefs) parseAddon(addon, fetch(fetcher, addon.reference));
    } catch (const tinybind::err& x) {
        error e(1, 1, 1, 2);
        e << "Can't parse " << localPath << ": " << tinybind::failure_text(x);
        throw e;
    }
}

void BuildManager::parseVendors(TiXmlElement* root, std::vector<ProductEntry>& products,
                                std::vector<ProductEntry>& addonRefs) {
    // Sorts the references of the vendors into two lists, in file order, so that the caller can
    // handle products first. Elements of other kinds are passed over.
    for (tinybind::child_iterator vendor(root, "vendor"); vendor; ++vendor) {
        const tinybind::Element list = tinybind::get_child_element(*vendor, "products");
        for (tinybind::child_iterator child(list, ""); child; ++child) {
            ProductEntry entry;
            entry.id = tinybind::get_optional_attribute(*child, "id");
            entry.name = tinybind::get_optional_attribute(*child, "name");
            entry.reference = tinybind::get_optional_attribute(*child, "reference");
            const std::string hidden = tinybind::get_optional_attribute(*child, "hidden_to_install");
            const std::string& kind = (*child)->ValueStr();
            if (kind == "product") {
                entry.hiddenToInstall = string_to_bool(hidden);
                parseIncompatibleWith(*child, entry);
                products.push_back(entry);
            } else if (kind == "addon" || kind == "lazy_addon") {
                // Both kinds of add-on share one list; this flag is what tells them apart, and
                // parseAddon passes it on to each Addon it makes.
                entry.lazy = kind == "lazy_addon";
                addonRefs.push_back(entry);
            }
        }
    }
}

void BuildManager::parseIncompatibleWith(TiXmlElement* entry, ProductEntry& product) {
    for (tinybind::child_iterator child(entry, "incompatible_with"); child; ++child)
        product.incompatibleProducts.push_back(tinybind::get_attribute(*child, "prod_id"));
}

// Builds one Product and its releases from a description file. The id, name, hidden flag and
// incompatible products come from the reference in the top-level file, not from the description,
// so the reference decides how the product is known to the rest of the program.
void BuildManager::parseProduct(const ProductEntry& reference, const std::string& localPath) {
    Log::Line(3) << "Try to read and parse " << localPath;
    // Set before the parsing starts, because parseRelease and parseBuild name this file in their
    // errors.
    currentDescriptionFile = localPath;

    // Held by pointer so that it can be opened inside the try block and still be alive for the
    // element pointers used afterwards.
    std::unique_ptr<tinybind::Document> document;
    try {
        document = std::make_unique<tinybind::Document>(localPath);
    } catch (const tinybind::err& x) {
        error e(1, 1, 1, 3);
        e << catalog_text("err_inf3_parse", localPath, tinybind::failure_text(x));
        throw e;
    }
    TiXmlElement* root = document->RootElement();
    if (!root) throw inventory_error("err_inf3_root", localPath);
    if (root->ValueStr() != "product") throw inventory_error("err_inf3_nonprod", localPath);
    // The description must have an id of its own, but its value is just tested for presence;
    // product->id is taken from the reference further down.
    const std::string* id = find_attribute(root, "id");
    if (!id || id->empty()) throw inventory_error("err_inf3_noid", localPath);

    RequiredVersion::check_required_QZ_version(root);

    // The releases of this description share this one object, so a change to it is seen through
    // each of them.
    auto product = std::make_shared<Product>();
    // Packages stay grouped while the codes of the groups run together. Two groups with packages
    // a, b and c and one upgrade code each give _keypackages of {{a, b}, {c}} and two entries in
    // upgradeCodes.
    for (tinybind::child_iterator group(root, "keypackages"); group; ++group) {
        std::vector<std::string> packages;
        for (tinybind::child_iterator package(*group, "keypackage"); package; ++package)
            packages.push_back(tinybind::get_text(*package, false));
        for (tinybind::child_iterator code(*group, "upgrade_code"); code; ++code)
            product->upgradeCodes.push_back(tinybind::get_text(*code, false));
        for (tinybind::child_iterator code(*group, "product_code"); code; ++code)
            product->productCodes.push_back(tinybind::get_text(*code, false));
        product->_keypackages.push_back(packages);
    }
    // The first group must name a package; later groups may be empty. The test for no groups has
    // to come first, as front on an empty vector is undefined.
    if (product->_keypackages.empty() || product->_keypackages.front().empty())
        throw inventory_error("err_prod_keypkg", localPath);

    product->id = reference.id;
    product->name = reference.name;
    product->hiddenToInstall = reference.hiddenToInstall;
    product->incompatibleProducts = reference.incompatibleProducts;
    // Pairs each optional element with the field that receives its src attribute, so a further
    // location needs one more row here.
    const std::pair<const char*, std::string*> locations[] = {
        {"active_icon", &product->activeIcon},
        {"disabled_icon", &product->disabledIcon},
        {"product_site", &product->productSite},
        {"kb_article_upgrade_from_not_supported_versions", &product->upgradeArticleLink}};
    for (const auto& [element, field] : locations) {
        TiXmlElement* child = root->FirstChildElement(element);
        // A missing element leaves the field at its default.
        if (child) *field = tinybind::get_optional_attribute(child, "src");
    }

    // The directory is taken from the reference and not from localPath, so the build paths made
    // from it are relative to the source rather than to the fetched copy.
    if (parseReleases(root, product, path_dirname(reference.reference)) == 0)
        throw inventory_error("err_inf3_norel", localPath);
}

int BuildManager::parseReleases(TiXmlElement* productElement, const std::shared_ptr<Product>& product,
                                const std::string& dir) {
    int count = 0;
    for (tinybind::child_iterator child(productElement, ""); child; ++child) {
        const std::string& name = (*child)->ValueStr();
        // Both spellings of the element are read alike; the other children of the product are
        // skipped.
        if (name != "release" && name != "release_1") continue;
        parseRelease(*child, product, dir);
        // Counts the elements found, including those that parseRelease leaves out for lack of
        // builds. The caller's error for a count of 0 therefore means that the description has no
        // release element.
        ++count;
    }
    return count;
}

void BuildManager::parseRelease(TiXmlElement* releaseElement, const std::shared_ptr<Product>& product,
                                const std::string& dir) {
    // Gives messages a place in the file, such as " (row 12, col 5)".
    const std::string position =
        " (row " + std::to_string(releaseElement->Row()) + ", col " + std::to_string(releaseElement->Column()) + ")";
    const std::string& file = currentDescriptionFile;
    // The required attributes are read one after another, so the error names the first one missing
    // in this order.
    const std::string id = required_attribute(releaseElement, "id", "err_inf3_relid", file, position);
    const std::string name = required_attribute(releaseElement, "name", "err_inf3_relname", file, position);
    const std::string codename = tinybind::get_optional_attribute(releaseElement, "codename");
    const std::string version = required_attribute(releaseElement, "version", "err_inf3_relver", file, position);
    const std::string upgradeFrom =
        required_attribute(releaseElement, "upgrade_allowed_from", "err_inf3_upgalw", file, position);

    auto release = std::make_shared<Release>(product, id, name, codename, Version(version), Version(upgradeFrom));

    // An absent attribute leaves the release's default in place, while one that is present
    // replaces it even when empty.
    if (const std::string* value = find_attribute(releaseElement, "details_url")) release->details_url = *value;
    if (const std::string* value = find_attribute(releaseElement, "tags")) release->tags = parse_tags(*value);
    if (const std::string* value = find_attribute(releaseElement, "hide_tags"))
        release->hideTagsPolicy = parseHideTags(*value);
    if (const std::string* value = find_attribute(releaseElement, "whp_api_version")) release->whp_api_version = *value;
    if (const std::string* value = find_attribute(releaseElement, "dispatcher_api_version"))
        release->dispatcher_api_version = *value;
    if (TiXmlElement* caution = releaseElement->FirstChildElement("caution")) {
        const std::string text = tinybind::get_text(caution, true);
        // An empty caution element is treated like a missing one.
        if (!text.empty()) release->caution = text;
    }

    for (tinybind::child_iterator child(releaseElement, "build"); child; ++child)
        release->addBuild(parseBuild(release, *child, dir));

    // A release without builds is logged and left out of releases, and the load goes on with the
    // next one.
    if (release->builds.empty()) {
        Log::Line(1) << "In release " << id << " no builds";
        return;
    }
    parseBestWith(releaseElement, release);
    // Comes last, so that an error in a build or in the compatibility information does not leave a
    // half-read release in the list.
    releases.push_back(release);
}

// Serves releases and add-ons alike; the parent is null for an add-on's build. Paths in the result
// are relative to the source, through the directory passed in.
std::shared_ptr<Build> BuildManager::parseBuild(const std::shared_ptr<Release>& parent, TiXmlElement* buildElement,
                                                const std::string& dir) {
    const std::string position = " (" + currentDescriptionFile + ": row " + std::to_string(buildElement->Row()) +
                                 ", col " + std::to_string(buildElement->Column()) + ")";
    const std::string& file = currentDescriptionFile;
    std::string os_name = required_attribute(buildElement, "os_name", "err_inf3_osname", file, position);
    std::string os_vendor = required_attribute(buildElement, "os_vendor", "err_inf3_vndr", file, position);
    std::string os_version = required_attribute(buildElement, "os_version", "err_inf3_osver", file, position);
    std::string os_arch = required_attribute(buildElement, "os_arch", "err_inf3_osarch", file, position);
    std::string environment = tinybind::get_optional_attribute(buildElement, "environment");
    std::string config = required_attribute(buildElement, "config", "err_inf3_bcfg", file, position);
    const std::string deprecated = tinybind::get_optional_attribute(buildElement, "deprecated");
    // With dir "velmo" and config "a.inf3" the result is "velmo/a.inf3". An empty dir adds
    // nothing, because a lone slash in front would turn the name into an absolute path. This has
    // to happen before config is moved into the build.
    if (!dir.empty()) config = dir + "/" + config;

    // The strings are moved from and must not be read below. The empty text stands in the place
    // where parseSingleBuild passes the system's release name, which the inventory element does
    // not supply.
    auto build = std::make_shared<Build>(parent, std::move(os_name), std::move(os_vendor), std::move(os_version),
                                         std::move(os_arch), std::string(), std::move(environment), std::move(config),
                                         deprecated);
    build->baseDir = dir;
    // The patch list is placed under dir by the same rule as config.
    if (const std::string* patches = find_attribute(buildElement, "patches"))
        build->patchLists.push_back(dir.empty() ? *patches : dir + "/" + *patches);
    return build;
}

void BuildManager::parseBestWith(TiXmlElement* releaseElement, const std::shared_ptr<Release>& release) {
    TiXmlElement* info = releaseElement->FirstChildElement("compatibility_info");
    // Compatibility information is optional for a release, whereas parseAddon rejects an add-on
    // without it.
    if (!info) {
        Log::Line(3) << "parseBestWith: no compatibility info in " << release->name;
        return;
    }
    for (tinybind::child_iterator bestWith(info, "best_with"); bestWith; ++bestWith) {
        const std::string productId = tinybind::get_optional_attribute(*bestWith, "product_id");
        // An entry that names no product cannot be used. The error is not caught on the way up
        // through parseProduct, so it ends the load.
        if (productId.empty()) {
            error e;
            e << "Empty prod_id in best_with";
            throw e;
        }
        for (tinybind::child_iterator version(*bestWith, "version"); version; ++version) {
            const std::string text = tinybind::get_text(*version, false);
            // An empty version is refused in the same way, with the product id in the message to
            // help find the entry.
            if (text.empty()) {
                error e;
                e << "Empty version in prod_id=" << productId << " in best_with";
                throw e;
            }
            Log::Line(3) << "parseBestWith: product " << release->name << " best with " << productId << " " << text;
            release->bestWith.emplace(productId, text);
        }
    }
}

void BuildManager::parseAddon(const ProductEntry& reference, const std::string& localPath) {
    Log::Line(3) << "DEBUG: BuildManager::parseAddon: " << localPath;
    // A broken add-on description costs only its own add-ons, never the load.
    try {
        tinybind::Document document(localPath);
        TiXmlElement* root = document.root("addon");
        // parseBuild takes the file name for its errors from this member, so it must be set before
        // the builds are read.
        currentDescriptionFile = localPath;
        const std::string dir = path_dirname(reference.reference);
        for (tinybind::child_iterator child(root, "release"); child; ++child) {
            auto addon = std::make_shared<Addon>(tinybind::get_optional_attribute(*child, "id"),
                                                 tinybind::get_optional_attribute(*child, "name"),
                                                 tinybind::get_optional_attribute(*child, "version"), reference.lazy);
            TiXmlElement* info = (*child)->FirstChildElement("compatibility_info");
            // The errors thrown in this loop go to the handlers at the end of the method: they are
            // logged, the rest of the file is skipped, and add-ons from earlier release elements
            // stay in the list.
            if (!info) {
                error e;
                e << "Absent compatibility_info in addon";
                throw e;
            }
            for (tinybind::child_iterator compatible(info, "compatible"); compatible; ++compatible) {
                addon->addCompatible(tinybind::get_optional_attribute(*compatible, "product_id"),
                                     tinybind::get_optional_attribute(*compatible, "from_version"),
                                     tinybind::get_optional_attribute(*compatible, "to_version"));
            }
            // A compatibility_info element is not enough by itself; the add-on must also have
            // taken something usable from it.
            if (!addon->hasCompatibilityInfo()) {
                error e;
                e << "Absent compatibility info in addon " << tinybind::get_optional_attribute(*child, "id");
                throw e;
            }
            addons.push_back(addon);
            for (tinybind::child_iterator buildElement(*child, "build"); buildElement; ++buildElement) {
                // There is no release to act as parent, so the build is reached through the
                // add-on's own list.
                std::shared_ptr<Build> build = parseBuild(nullptr, *buildElement, dir);
                addon->builds.push_back(build);
                Log::Line(3) << "Addon add " << *build;
            }
            // Unlike a release, an add-on without builds is kept and merely logged.
            if (addon->builds.empty()) Log::Line(1) << "In Addon " << addon->id << " no builds";
        }
    } catch (const interruption&) {
        // Stands before the general handler so that an interruption stops the load instead of
        // being logged as a broken description.
        throw;
    } catch (const error& e) {
        Log::Line(2) << "Error in parse " << localPath << ": " << e.getText();
    } catch (const tinybind::err& x) {
        Log::Line(2) << "Error in parse " << localPath << ": " << x.text;
    }
}

// Makes a product, a release and a build out of one build file, for a source whose top-level file
// describes nothing more. The result has the same shape as a full inventory, so lookups and
// filters need no special case.
void BuildManager::parseSingleBuild(const std::string& localPath) {
    const std::string ownName = path_basename(localPath);
    BuildInfFile description(localPath, ownName);
    // Only fields are copied out: the packages the description made go with it.
    struct FreeOwned {
        BuildInfFile& info;
        // Runs on the error paths too, such as a bad product id or version. Being declared after
        // description, the guard is destroyed first, while the object it refers to still exists.
        ~FreeOwned() { info.deleteOwnedObjects(); }
    } freeOwned{description};
    // These refer into description, so whatever outlives this method has to be copied out of them.
    const BuildInfFile::product_t& section = description.product;
    const BuildInfFile::config_t& config = description.config;

    // The constructor checks the ids of its product entries, and this form adds none, so the check
    // is made here.
    check_product_id(section.id, localPath);
    auto product = std::make_shared<Product>();
    product->id = section.id;
    // The name is derived from the id: "kestrin" is shown as KESTRIN, and an id not in the table
    // as itself.
    product->name = product_display_name(section.id);
    product->_keypackages = section.keypackages;
    product->upgradeCodes = section.upgrade_codes;
    product->productCodes = section.product_codes;

    auto release = std::make_shared<Release>(product, section.release_id, section.release_name, section.codename,
                                             Version(section.version), Version(section.upgrade_allowed_from));
    // The build's configuration is the top-level file itself, so its base name is passed without a
    // directory in front.
    release->addBuild(std::make_shared<Build>(release, config.os_name, config.os_vendor, config.os_version,
                                              config.os_arch, config.os_release_name, config.environment, ownName,
                                              config.deprecated));
    releases.push_back(release);
}
