// A product release of the inventory. Releases are held by shared pointers; two pointers to one
// object are one release.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Version.h"
#include "inventory/BuildList.h"

class Opsys;
class Product;
class Repository;

class Release {
public:
    // States of the release against the installed system.
    enum { STATE_NOT_CHECKED = 0, STATE_NOT_ACTUAL = 1, STATE_ACTUAL = 2 };
    enum { MODE_NOT_CALCULATED = 0, MODE_INSTALL = 1, MODE_UPDATE = 2, MODE_UPGRADE = 3, MODE_UP2DATE = 4 };

    Release() = default;
    Release(std::shared_ptr<Product> product, std::string id, std::string name, std::string codename,
            const Version& version, const Version& upgradeAllowedFrom);

    // The name, or the id when the release has no name.
    const std::string& displayName() const;

    void addBuild(const std::shared_ptr<Build>& build);
    std::shared_ptr<Build> SelectBestBuild(const Opsys& os) const;
    bool hasSupportedBuild(const Opsys& os) const;

    void calculateState(const Repository* rep);
    std::string calculate_current_release(const Repository* rep) const;
    bool isActual() const;
    bool isInstalled() const;
    int getUpdateMode() const;
    std::string getUpdateModeName() const;
    std::string getActionName() const;
    int getUpdateGrade() const;
    void markComponentUpdatesAvailable();
    void markMicroUpdatesAvailable();
    void addNotInstalledComponent(const std::string& component);
    bool isIncompatibleWith(const Release& other) const;

    // The tag that a release without tags of its own counts as carrying.
    static const char* const DEFAULT_TAG;
    // A tag as releases hold and compare it: trimmed and lower-cased.
    static std::string normaliseTag(const std::string& text);

    bool showTags(int context) const;
    std::string getTierLabel() const;
    std::string getCaution() const;
    std::string getDetailsUrl() const;

    // Product id to a version of that product this release is best used with; ids may repeat.
    std::multimap<std::string, std::string> bestWith;
    std::shared_ptr<Product> product;
    // The release id; the build loader names a build's actions after it.
    std::string id;
    std::string name;
    std::string codename;
    // The product's version in this release; the loader always sets it from the description.
    Version version{"0"};
    Version upgrade_allowed_from{"0"};
    std::string details_url;
    std::string whp_api_version;
    std::string dispatcher_api_version;
    int state = STATE_NOT_CHECKED;
    int updateMode = MODE_NOT_CALCULATED;
    // The product version found installed by the last state calculation; empty when none.
    std::string installedVersion;
    std::string caution;
    BuildList builds;
    bool selected = false;
    std::set<std::string> tags;
    // Set when the releases are cropped by tags; shown instead of the tags.
    std::string tierLabel;
    // Bits of the hide_tags control words.
    int hideTagsPolicy = 0;
    std::vector<std::string> notInstalledComponents;
    bool componentUpdates = false;
    bool microUpdates = false;
};
