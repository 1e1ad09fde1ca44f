#include "inventory/BuildManager.h"

#include "common/Version.h"
#include "inventory/Addon.h"
#include "inventory/Build.h"
#include "inventory/Product.h"
#include "inventory/Release.h"

void BuildManager::Visitor::leaveRelease(std::shared_ptr<Release>) {}

BuildManager::Visitor::~Visitor() = default;

BuildManager::BuildManager() = default;

BuildManager::~BuildManager() = default;

std::shared_ptr<Release> BuildManager::findReleaseByVersion(const std::string& productId,
                                                            const std::string& version) const {
    const Version wanted(version);
    for (const auto& release : releases) {
        if (release && release->product && release->product->id == productId && release->version == wanted)
            return release;
    }
    return nullptr;
}
