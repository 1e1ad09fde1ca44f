/*
 * Constructs a release by moving its strings and product pointer into place, and chooses its
 * display text.
 */
#include "inventory/Release.h"

#include <utility>

#include "inventory/Build.h"
#include "inventory/Product.h"

Release::Release(std::shared_ptr<Product> releaseProduct, std::string releaseId, std::string releaseName,
                 std::string releaseCodename, const Version& releaseVersion, const Version& upgradeAllowedFrom)
    : product(std::move(releaseProduct)),
      id(std::move(releaseId)),
      name(std::move(releaseName)),
      codename(std::move(releaseCodename)),
      version(releaseVersion),
      upgrade_allowed_from(upgradeAllowedFrom) {}

// Returns a reference to a member, so it must not outlive the release.
const std::string& Release::displayName() const { return name.empty() ? id : name; }
